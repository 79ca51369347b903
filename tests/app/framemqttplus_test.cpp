// The MQTT-plus page: its Aliyun server, the publish flags, its views and stored
// values, its texts; what it shares with the MQTT page runs in framemqtt_test.cpp.
#include "framemqtt.h"
#include "framemqttplus.h"
#include "mqttcommon.h"
#include "pagefixture.h"

#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

namespace {

using FrameMqttPlusTest = StoredPageTest<FrameMqttPlus>;

// Fills the four editable Aliyun fields with one-letter values so the expected frame stays short,
// then compares the whole byte sequence the connection button emits. The second half checks how a
// bad stored port is kept and refused.
TEST_F(FrameMqttPlusTest, AliyunSendsItsServerFirst)
{
    // The port is not set here. Its field is disabled on a fresh page, so only a stored value can
    // change it, as the second half shows.
    SetText(page.get(), "lineEditAliyunServerDomain", "d");
    SetText(page.get(), "lineEditAliyunProductKey", "k");
    SetText(page.get(), "lineEditAliyunDeviceName", "n");
    SetText(page.get(), "lineEditAliyunDeviceSecret", "s");
    // Only the second member of ClickOnce's pair is compared, as spaced upper-case hex. Any change
    // in the page's hex formatting breaks this literal.
    EXPECT_EQ(ClickOnce("btnSetAliyunConnection").second,
              "1F 28 54 03 00 41 01 40 1F 28 54 05 00 53 64 00 07 5B 1F 28 51 03 00 6B 00 73 1F 28 54 03 00 43 6E 00");

    // Only a damaged store puts another port into the disabled field.
    auto settings = store();
    // 65536 is one past the largest TCP port number, 65535.
    settings->setValue("MqttPlus/AliyunServerPort", "65536");
    // Restore copies the out-of-range value into the field as it is. It neither rejects the value
    // nor enables the field, as the next two checks show.
    page->restoreSettings(settings.get());
    EXPECT_FALSE(Child<QLineEdit>(page.get(), "lineEditAliyunServerPort")->isEnabled());
    EXPECT_EQ(Child<QLineEdit>(page.get(), "lineEditAliyunServerPort")->text(), "65536");
    // While the field holds that port, the button must refuse to send rather than emit a frame.
    ExpectRefusedClick("btnSetAliyunConnection", "stored port 65536");
    // Saving writes the text back unchanged, so a damaged entry survives a round trip instead of
    // becoming the default 1883.
    page->saveSettings(settings.get());
    EXPECT_EQ(settings->value("MqttPlus/AliyunServerPort").toString(), "65536");
}

// Each publish row pairs a check box, a topic edit and a set button. The expected frame is a fixed
// prefix plus one final flag byte that follows the box: 01 when checked, 00 when not.
TEST_F(FrameMqttPlusTest, PublishFlagsFollowTheirBoxes)
{
    // One row of the table below. All four members are literals, so the table can be a plain const
    // array.
    struct Row {
        const char* box;
        const char* edit;
        const char* button;
        // Holds the expected frame up to but not including the flag byte. Its trailing space lets
        // "01" or "00" be appended directly.
        const char* topic;
    };
    const Row rows[] = {
        {"checkBoxPublishHeartBeatInfoToTopic", "lineEditMqttHeartbeatPublishTopic", "btnMqttSetHeartbeatPublishTopic",
         "1F 28 54 0B 00 68 68 65 61 72 74 62 65 61 74 00 1F 28 54 02 00 80 "},
        {"checkBoxPublishTicketReplyInfoToTopic", "lineEditMqttTicketReplayPublishTopic",
         "btnMqttSetTicketReplayPublishTopic", "1F 28 54 0B 00 72 68 65 61 72 74 62 65 61 74 00 1F 28 54 02 00 81 "},
    };
    // Each row runs the same sequence: set text, send checked, uncheck, send, re-check. Each row
    // ends with its box checked again.
    for (const Row& row : rows) {
        auto* edit = Child<QLineEdit>(page.get(), row.edit);
        SetText(page.get(), row.edit, "heartbeat");
        // The fixture page starts with both boxes checked, as the first-run checks in the next
        // test confirm, so the edit is enabled here.
        EXPECT_TRUE(edit->isEnabled());
        EXPECT_EQ(ClickOnce(row.button).second, std::string(row.topic) + "01");
        // Unchecking disables the edit but leaves its text in place.
        SetChecked(page.get(), row.box, false);
        EXPECT_FALSE(edit->isEnabled()) << row.box;
        // A disabled edit does not stop the send; only the last byte changes to 00.
        EXPECT_EQ(ClickOnce(row.button).second, std::string(row.topic) + "00") << "a disabled edit still sends";
        SetChecked(page.get(), row.box, true);
        EXPECT_TRUE(edit->isEnabled());
        // The text typed before the box was cleared is still there after re-enabling.
        EXPECT_EQ(edit->text(), "heartbeat");
    }
}

// Checks which widgets each tab shows: on first run, after switching tabs by hand, and after
// restoring the tab index from stored values, valid or not.
TEST_F(FrameMqttPlusTest, ViewsFollowTheTabAndTheBoxes)
{
    // These widgets are shown only while the MQTT tab, index 0, is current.
    const char* serverRows[] = {"labelMqttSubscribeTopic", "cbxMqttSubscribeTopic", "btnMqttSetSubscribeTopic",
                                "groupBoxTLS"};
    // These widgets are shown only while the Aliyun tab, index 1, is current, so the two sets are
    // never shown together.
    const char* aliyunRows[] = {"labelMqttChildSubTopic", "lineEditMqttChildSubTopic", "btnSetMqttChildSubTopic"};
    // Uses isHidden rather than isVisible, because isVisible is false on a page that was never
    // shown. The what string labels each failure.
    const auto expectView = [&](QWidget* shown, bool server, const std::string& what) {
        for (const char* name : serverRows)
            EXPECT_EQ(!Child<QWidget>(shown, name)->isHidden(), server) << what << " " << name;
        for (const char* name : aliyunRows)
            EXPECT_EQ(!Child<QWidget>(shown, name)->isHidden(), !server) << what << " " << name;
    };
    // First run.
    EXPECT_EQ(Child<QTabWidget>(page.get(), "tabWidget")->currentIndex(), 0);
    expectView(page.get(), true, "first run");
    for (const char* box : {"checkBoxPublishHeartBeatInfoToTopic", "checkBoxPublishTicketReplyInfoToTopic"})
        EXPECT_TRUE(Child<QCheckBox>(page.get(), box)->isChecked()) << box;
    for (const char* edit : {"lineEditMqttHeartbeatPublishTopic", "lineEditMqttTicketReplayPublishTopic"}) {
        EXPECT_TRUE(Child<QLineEdit>(page.get(), edit)->isEnabled()) << edit;
        EXPECT_EQ(Child<QLineEdit>(page.get(), edit)->text(), "") << edit;
    }
    // The first-run TLS option is index 1. With it, the CA certificate edit shows and the client
    // certificate edit stays hidden.
    EXPECT_EQ(Child<QComboBox>(page.get(), "comboBoxTLSOption")->currentIndex(), 1);
    EXPECT_FALSE(Child<QLineEdit>(page.get(), "lineEditCaCrt")->isHidden());
    EXPECT_TRUE(Child<QLineEdit>(page.get(), "lineEditClientCrt")->isHidden());

    auto* tabs = Child<QTabWidget>(page.get(), "tabWidget");
    tabs->setCurrentIndex(1);
    expectView(page.get(), false, "Aliyun");
    tabs->setCurrentIndex(0);
    expectView(page.get(), true, "back to MQTT");

    auto settings = store();
    // Each pair is a stored value and the tab it should select. 1 selects Aliyun, while the
    // out-of-range 5 and the non-number "x" both fall back to tab 0.
    for (const auto& row : std::vector<std::pair<QVariant, int>>{{1, 1}, {5, 0}, {"x", 0}}) {
        settings->setValue("MqttPlus/DefaultYunServer", row.first);
        // A fresh page for each row, so no tab state carries over from the previous iteration.
        FrameMqttPlus restored;
        restored.restoreSettings(settings.get());
        const std::string what = row.first.toString().toStdString();
        EXPECT_EQ(Child<QTabWidget>(&restored, "tabWidget")->currentIndex(), row.second) << what;
        // row.second == 0 turns the expected tab index into the server flag that expectView takes.
        expectView(&restored, row.second == 0, what);
    }

    // The box was unchecked already, so no state change comes: restore itself disables the edit.
    settings->setValue("MqttPlus/PublishHeartBeatInfoToTopic", false);
    settings->setValue("MqttPlus/MqttHeartbeatPublishTopic", "beat");
    // -1 is not a valid combo index. Restore falls back to index 1, and the save below writes 1
    // back rather than -1.
    settings->setValue("MqttPlus/comboBoxTLSOption", -1);
    FrameMqttPlus restored;
    Child<QCheckBox>(&restored, "checkBoxPublishHeartBeatInfoToTopic")->setChecked(false);
    restored.restoreSettings(settings.get());
    EXPECT_FALSE(Child<QLineEdit>(&restored, "lineEditMqttHeartbeatPublishTopic")->isEnabled());
    // The heartbeat key does not touch the ticket reply row, whose edit stays enabled.
    EXPECT_TRUE(Child<QLineEdit>(&restored, "lineEditMqttTicketReplayPublishTopic")->isEnabled());
    EXPECT_EQ(Child<QComboBox>(&restored, "comboBoxTLSOption")->currentIndex(), 1);
    // The heartbeat edit is disabled, yet save still writes its text, so "beat" survives.
    restored.saveSettings(settings.get());
    EXPECT_EQ(settings->value("MqttPlus/MqttHeartbeatPublishTopic").toString(), "beat");
    EXPECT_EQ(settings->value("MqttPlus/comboBoxTLSOption").toInt(), 1);
}

// Checks every MqttPlus binding: its key, widget, kind and first-run value. It then checks that
// the page's keys sit beside the MQTT page's keys without overlap.
TEST_F(FrameMqttPlusTest, StoredKeysApartFromTheMqttPage)
{
    // SecretText marks the three fields whose stored values SecretsAreSealed checks.
    const BindingKind text = BindingKind::Text, secret = BindingKind::SecretText;
    // These first-run values differ from the bare form. For example, the heartbeat topic is empty
    // here but "heartbeat" before restore, and both publish boxes are true here but unchecked on a
    // fresh form.
    CheckStoredKeys<FrameMqttPlus>({
        {"MqttPlus/DefaultYunServer", "tabWidget", BindingKind::TabIndex, "0"},
        {"MqttPlus/MqttYunServerIP", "lineEditMqttYunServerIP", text, kMqttDefaultServerAddress},
        {"MqttPlus/MqttYunServerPort", "lineEditMqttYunServerPort", text, "1883"},
        {"MqttPlus/MqttYunUsername", "lineEditMqttYunUsername", text, "kvor"},
        {"MqttPlus/MqttYunPassword", "lineEditMqttYunPassword", secret, "kvor"},
        {"MqttPlus/MqttYunClientID", "lineEditMqttYunClientID", text, ""},
        {"MqttPlus/AliyunServerDomain", "lineEditAliyunServerDomain", text, kMqttPlusDefaultAliyunServer},
        {"MqttPlus/AliyunServerPort", "lineEditAliyunServerPort", text, "1883"},
        {"MqttPlus/AliyunProductKey", "lineEditAliyunProductKey", text, ""},
        {"MqttPlus/AliyunDeviceName", "lineEditAliyunDeviceName", text, ""},
        {"MqttPlus/AliyunDeviceSecret", "lineEditAliyunDeviceSecret", secret, ""},
        {"MqttPlus/MqttTestWeb", "lineEditMqttTestWeb", text, kMqttDefaultTestWeb},
        {"MqttPlus/MqttNtpServer", "lineEditMqttNtpServer", text, kMqttDefaultNtpServer},
        {"MqttPlus/MqttDateZone", "lineEditMqttDateZone", text, "8"},
        {"MqttPlus/MqttSubscribeTopic", "cbxMqttSubscribeTopic", BindingKind::ComboIndex, "0"},
        {"MqttPlus/MqttChildSubscribeTopic", "lineEditMqttChildSubTopic", text, "data"},
        {"MqttPlus/MqttHeartbeatInterval", "lineEditMqttHeartbeatInterval", text, "30"},
        {"MqttPlus/PublishHeartBeatInfoToTopic", "checkBoxPublishHeartBeatInfoToTopic", BindingKind::Checked, true},
        {"MqttPlus/MqttHeartbeatPublishTopic", "lineEditMqttHeartbeatPublishTopic", text, ""},
        {"MqttPlus/PublishTicketReplyInfoToTopic", "checkBoxPublishTicketReplyInfoToTopic", BindingKind::Checked, true},
        {"MqttPlus/MqttTicketReplayPublishTopic", "lineEditMqttTicketReplayPublishTopic", text, ""},
        {"MqttPlus/MqttKeepAliveInterval", "lineEditMqttKeepAliveInterval", text, "30"},
        {"MqttPlus/comboBoxTLSOption", "comboBoxTLSOption", BindingKind::ComboIndex, 1},
        {"MqttPlus/lineEditCaCrt", "lineEditCaCrt", text, ""},
        {"MqttPlus/lineEditClientCrt", "lineEditClientCrt", text, ""},
        {"MqttPlus/lineEditClientKey", "lineEditClientKey", text, ""},
        {"MqttPlus/lineEditClientKeyPassword", "lineEditClientKeyPassword", secret, ""},
    });

    auto settings = store();
    // Cleared so the counts below hold only what the two pages write.
    settings->clear();
    // The plain MQTT page is restored from the empty store before saving, so it writes its
    // first-run values.
    FrameMqtt mqtt;
    mqtt.restoreSettings(settings.get());
    mqtt.saveSettings(settings.get());
    page->saveSettings(settings.get());
    int plain = 0, plus = 0;
    for (const QString& key : settings->allKeys()) {
        // "MqttPlus/" does not start with "Mqtt/", since the slash differs, so no key is counted
        // twice.
        plain += key.startsWith("Mqtt/");
        plus += key.startsWith("MqttPlus/");
    }
    // 53 plus 27 makes 80, so no key falls outside the two prefixes. 27 matches the rows listed
    // above.
    EXPECT_EQ(plain, 53);
    EXPECT_EQ(plus, 27);
    EXPECT_EQ(settings->allKeys().size(), 80);
}

TEST_F(FrameMqttPlusTest, SecretsAreSealed)
{
    // The same three keys bound as SecretText in the table above.
    CheckSealedSecrets<FrameMqttPlus>(
        {"MqttPlus/MqttYunPassword", "MqttPlus/AliyunDeviceSecret", "MqttPlus/lineEditClientKeyPassword"});
}

// With an empty page-type list, the tab host offers exactly one tab named mqtt and none named
// mqttplus, and its save writes no MqttPlus key.
TEST_F(FrameMqttPlusTest, TheTabHostNeverShowsIt)
{
    auto settings = store();
    settings->clear();
    // Called before ParaForm is constructed, so the form is built under this setting.
    ParaForm::setPageTypesForTest({});
    ParaForm form;
    form.restoreSettings(settings.get());
    auto* tabs = form.findChild<QTabWidget*>("tabs");
    // ASSERT ends the test on null, so the loop never dereferences a missing widget.
    ASSERT_NE(tabs, nullptr);
    int mqttTabs = 0;
    for (int i = 0; i < tabs->count(); ++i) {
        EXPECT_NE(tabs->widget(i)->property("TabName").toString(), "mqttplus");
        // The bool adds as 0 or 1, counting the tabs whose TabName is mqtt.
        mqttTabs += tabs->widget(i)->property("TabName").toString() == "mqtt";
    }
    EXPECT_EQ(mqttTabs, 1);
    form.saveSettings(settings.get());
    // The plain page's tab key is present, so the host did save its pages, yet none under
    // MqttPlus.
    EXPECT_TRUE(settings->contains("Mqtt/DefaultYunServer"));
    for (const QString& key : settings->allKeys())
        EXPECT_FALSE(key.startsWith("MqttPlus/")) << key.toStdString();
    // The title matches the plain page's, which is why the loop above tells them apart by the
    // TabName property.
    EXPECT_EQ(page->windowTitle(), "MQTT");
}

// Checks the page as constructed, before any restore: size, defaults, echo modes, label alignment
// and the child order of the settings group.
TEST_F(FrameMqttPlusTest, FormBeforeRestore)
{
    FrameMqttPlus fresh;
    EXPECT_EQ(fresh.size(), QSize(793, 629));
    EXPECT_FALSE(Child<QLineEdit>(&fresh, "lineEditAliyunServerPort")->isEnabled());
    EXPECT_EQ(Child<QLineEdit>(&fresh, "lineEditAliyunServerDomain")->text(), kMqttPlusDefaultAliyunServer);
    EXPECT_EQ(Child<QLineEdit>(&fresh, "lineEditMqttYunServerIP")->text(), kMqttDefaultServerAddress);
    EXPECT_EQ(Child<QLineEdit>(&fresh, "lineEditMqttTestWeb")->text(), kMqttDefaultTestWeb);
    EXPECT_EQ(Child<QLineEdit>(&fresh, "lineEditMqttNtpServer")->text(), kMqttDefaultNtpServer);
    // The built-in topic texts differ from the empty first-run values in the stored-key table.
    EXPECT_EQ(Child<QLineEdit>(&fresh, "lineEditMqttHeartbeatPublishTopic")->text(), "heartbeat");
    EXPECT_EQ(Child<QLineEdit>(&fresh, "lineEditMqttTicketReplayPublishTopic")->text(), "PrintSuccess");
    // Unchecked here, though checked after a first-run restore, so the checked state comes from
    // restore.
    EXPECT_FALSE(Child<QCheckBox>(&fresh, "checkBoxPublishHeartBeatInfoToTopic")->isChecked());
    EXPECT_EQ(Child<QCheckBox>(&fresh, "checkBoxPublishHeartBeatInfoToTopic")->layoutDirection(), Qt::RightToLeft);
    // Hidden before restore. A first-run restore with TLS index 1 shows it.
    EXPECT_TRUE(Child<QLineEdit>(&fresh, "lineEditCaCrt")->isHidden());
    EXPECT_EQ(Child<QLabel>(&fresh, "labelMqttYunServerIP")->minimumWidth(), 120);
    EXPECT_EQ(Child<QPushButton>(&fresh, "btnSelectCaCrt")->minimumWidth(), 130);
    EXPECT_EQ(Child<QLineEdit>(&fresh, "lineEditMqttDateZone")->maximumWidth(), 60);
    // Counts the Password-mode edits across all children. Together with the named check below,
    // this pins exactly these three and no others.
    int masked = 0;
    for (QLineEdit* edit : fresh.findChildren<QLineEdit*>())
        masked += edit->echoMode() == QLineEdit::Password;
    EXPECT_EQ(masked, 3);
    for (const char* name : {"lineEditMqttYunPassword", "lineEditAliyunDeviceSecret", "lineEditClientKeyPassword"})
        EXPECT_EQ(Child<QLineEdit>(&fresh, name)->echoMode(), QLineEdit::Password) << name;
    const QList<QLabel*> labels = fresh.findChildren<QLabel*>();
    // Exactly 19 labels, each right-aligned and vertically centred.
    EXPECT_EQ(labels.size(), 19);
    for (QLabel* label : labels)
        EXPECT_EQ(label->alignment(), Qt::AlignRight | Qt::AlignTrailing | Qt::AlignVCenter)
            << label->objectName().toStdString();
    // children() returns creation order, not screen order. isWidgetType skips non-widget children,
    // so adding or re-creating any widget in the group changes this list.
    QStringList settingsOrder;
    for (QObject* object : Child<QWidget>(&fresh, "groupBoxMqttSettings")->children())
        if (object->isWidgetType())
            settingsOrder << object->objectName();
    EXPECT_EQ(settingsOrder,
              QStringList({"btnMqttSetHeartbeatPublishTopic", "btnMqttSetNtpServer",
                           "checkBoxPublishTicketReplyInfoToTopic", "lineEditMqttHeartbeatInterval",
                           "lineEditMqttNtpServer", "labelMqttDateZone", "lineEditMqttDateZone",
                           "btnMqttSetSubscribeTopic", "lineEditMqttTestWeb", "labelMqttHeartbeatInterval",
                           "btnMqttSetKeepAliveInterval", "lineEditMqttKeepAliveInterval", "cbxMqttSubscribeTopic",
                           "labelMqttNtpServer", "lineEditMqttHeartbeatPublishTopic",
                           "btnMqttSetTicketReplayPublishTopic", "labelMqttTestWeb",
                           "checkBoxPublishHeartBeatInfoToTopic", "btnMqttSetTestWeb",
                           "lineEditMqttTicketReplayPublishTopic", "btnMqttSetHeartbeatInterval",
                           "labelMqttSubscribeTopic", "labelMqttKeepAliveInterval", "labelMqttChildSubTopic",
                           "lineEditMqttChildSubTopic", "btnSetMqttChildSubTopic"}));
}

TEST_F(FrameMqttPlusTest, ShowsItsTexts)
{
    // The unique_ptr owns the translated page and deletes it at the end of the test.
    const std::unique_ptr<FrameMqttPlus> translated = TranslatedPage<FrameMqttPlus>();
    EXPECT_EQ(translated->windowTitle(), "MQTT");
    auto* tabs = Child<QTabWidget>(translated.get(), "tabWidget");
    EXPECT_EQ(tabs->tabText(0), "MQTT");
    // fromUtf8 is needed because the literal holds non-ASCII text.
    EXPECT_EQ(tabs->tabText(1), QString::fromUtf8("阿里云"));
    // Some texts stay English after translation, and the checks hold them as they are. The group
    // box title is expected to be empty.
    ExpectTexts(translated.get(), {
                                      {"labelMqttYunServerIP", "服务器地址"},
                                      {"labelMqttYunServerPort", "端口"},
                                      {"labelAliyunServerPort", "端口"},
                                      {"labelMqttYunUsername", "用户名"},
                                      {"labelMqttYunPassword", "密码"},
                                      {"labelMqttYunClientID", "客户端ID"},
                                      {"btnSetAliyunConnection", "设置"},
                                      {"labelTLSOption", "TLS选项"},
                                      {"btnSetTLSOption", "设置TLS选项"},
                                      {"checkBoxPublishHeartBeatInfoToTopic", "Publish heartbeat Info To Topic"},
                                      {"checkBoxPublishTicketReplyInfoToTopic", "Publish TicketReply Info To Topic"},
                                      {"labelAliyunServerDomain", "Server Domain"},
                                      {"labelAliyunDeviceSecret", "Device Secret"},
                                      {"groupBoxTLS", "TLS"},
                                      {"groupBoxMqttSettings", ""},
                                  });
    // The three options read no TLS, one-way TLS and two-way TLS. The first-run index 1 is
    // one-way.
    auto* tls = Child<QComboBox>(translated.get(), "comboBoxTLSOption");
    EXPECT_EQ(tls->itemText(0), QString::fromUtf8("不使用TLS认证"));
    EXPECT_EQ(tls->itemText(1), QString::fromUtf8("使用TLS单向认证"));
    EXPECT_EQ(tls->itemText(2), QString::fromUtf8("使用TLS双向认证"));
    auto* topic = Child<QComboBox>(translated.get(), "cbxMqttSubscribeTopic");
    // Only item 2 is checked, and it stays in English.
    EXPECT_EQ(topic->itemText(2), "Generate From IMEI Number");
    // Compared as exact text, trailing space included.
    EXPECT_EQ(topic->styleSheet(), "QAbstractItemView::item { min-height: 30px; } ");
}

// The page has no tab in this build: shown on its own, both of its tabs.
TEST_F(FrameMqttPlusTest, Screenshots)
{
    // Saved before any tab switch, so the first image shows the MQTT tab.
    SaveScreenshot(page.get(), "framemqttplus-mqtt.png");
    Child<QTabWidget>(page.get(), "tabWidget")->setCurrentIndex(1);
    // Taken after selecting tab 1, the Aliyun view. The page stays on that tab afterwards.
    SaveScreenshot(page.get(), "framemqttplus-aliyun.png");
}

} // namespace
