// The Wi-Fi page: both station forms, the direct connection and AirKiss to exact
// bytes, station input the commands cannot carry refused, the real worker into a
// FILE port, stored and sealed keys, the professional view, the form and its texts.
#include "framewifi.h"
#include "pagefixture.h"

#include <QCheckBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMetaMethod>
#include <QPushButton>
#include <QRadioButton>

#include <memory>

namespace {

// SecretText marks the four passwords and keys. The professional form keeps its own keys under
// Wifi/ and checks no-encryption by default, so its first send is open; the simple form defaults
// to the key 58207391.
const SettingBindings kExpectedKeys = {
    {"FrameWiFi/lineEditWiFiSTASSID", "lineEditWiFiSTASSID", BindingKind::Text, "TPLINK"},
    {"FrameWiFi/lineEditWiFiSTAPassword", "lineEditWiFiSTAPassword", BindingKind::SecretText, "58207391"},
    {"FrameWiFi/lineEditWiFiP2PSSIDPostfix", "lineEditWiFiP2PSSIDPostfix", BindingKind::Text, ""},
    {"FrameWiFi/lineEditWiFiP2PPassword", "lineEditWiFiP2PPassword", BindingKind::SecretText, ""},
    {"Wifi/WifiSsid", "lineEditWifiSsid", BindingKind::Text, "TPLINK"},
    {"Wifi/WifiWpaAuthenticationType", "comboBoxWifiWpaAuthenticationType", BindingKind::ComboIndex, 1},
    {"Wifi/WifiWpaEncryptionAlgorithm", "comboBoxWifiWpaEncryptionAlgorithm", BindingKind::ComboIndex, 1},
    {"Wifi/WifiWepAuthenticationType", "comboBoxWifiWepAuthenticationType", BindingKind::ComboIndex, 1},
    {"Wifi/WifiWpaSecretKey", "lineEditWifiWpaSecretKey", BindingKind::SecretText, "58207391"},
    {"Wifi/WifiWepSecretKey", "lineEditWifiWepSecretKey", BindingKind::SecretText, "58207391"},
    {"Wifi/radioButtonWifiNoEncryption", "radioButtonWifiNoEncryption", BindingKind::Checked, true},
    {"Wifi/radioButtonWifiWpaEncryption", "radioButtonWifiWpaEncryption", BindingKind::Checked, false},
    {"Wifi/radioButtonWifiWepEncryption", "radioButtonWifiWepEncryption", BindingKind::Checked, false},
    {"FrameWiFi/checkBoxShowProfessionalSettings", "checkBoxShowProfessionalSettings", BindingKind::Checked, false},
};

// Names of the simple station, professional station and direct connection send buttons.
const char kStation[] = "btnSetWiFiSTASSIDPSK";
const char kProfessional[] = "btnWifiSetSsid";
const char kDirect[] = "btnSetWiFiP2PSSIDPSK";

// TPLINK with WPA2-PSK/AES and the shared default key, as both station forms send it.
const char kDefaultStation[] = "1F 28 0F 15 00 1F 77 06 54 50 4C 49 4E 4B 03 01 08 35 38 32 30 37 33 39 31 63";
// TPLINK without security.
const char kOpenStation[] = "1F 28 0F 0D 00 1F 77 06 54 50 4C 49 4E 4B 00 00 00 6A";

using FrameWiFiTest = StoredPageTest<FrameWiFi>;

// Unchecked means all three radio buttons are cleared. In the refusal test it also selects the
// simple form.
enum Security { None, Wpa, Wep, Unchecked };

// Checks the radio button that matches the chosen security, or clears all three for Unchecked.
void ChooseSecurity(QWidget* page, Security security)
{
    auto* none = Child<QRadioButton>(page, "radioButtonWifiNoEncryption");
    auto* wpa = Child<QRadioButton>(page, "radioButtonWifiWpaEncryption");
    auto* wep = Child<QRadioButton>(page, "radioButtonWifiWepEncryption");
    if (security == Unchecked) {
        // An exclusive group cannot be emptied by unchecking its checked button.
        for (QRadioButton* radio : {none, wpa, wep})
            radio->setAutoExclusive(false);
        for (QRadioButton* radio : {none, wpa, wep}) {
            // Each button gets its exclusivity back only after it is cleared, so the group ends
            // with none checked.
            radio->setChecked(false);
            radio->setAutoExclusive(true);
        }
        return;
    }
    (security == None ? none : security == Wpa ? wpa : wep)->setChecked(true);
}

// Station frames are 1F 28 0F, a two-byte length, 1F 77, the name length and name, two security
// bytes, the key length and key, and the XOR of all bytes after the length. For the open frame,
// 1F^77^06^TPLINK gives 6A, and the three zeros leave it unchanged.
TEST_F(FrameWiFiTest, EachButtonSendsItsBytes)
{
    struct Row {
        const char* name;
        std::function<void(QWidget*)> set;
        const char* button;
        const char* bytes;
    };
    // text and security build a row's setting step. security picks the radio button and sets the
    // three combo positions.
    auto text = [](const char* edit, QString value) { return [=](QWidget* p) { SetText(p, edit, value); }; };
    auto security = [](Security s, int wpaAuthentication, int cipher, int wepAuthentication) {
        return [=](QWidget* p) {
            ChooseSecurity(p, s);
            SetIndex(p, "comboBoxWifiWpaAuthenticationType", wpaAuthentication);
            SetIndex(p, "comboBoxWifiWpaEncryptionAlgorithm", cipher);
            SetIndex(p, "comboBoxWifiWepAuthenticationType", wepAuthentication);
        };
    };
    // The 150-byte WPA key is cut to 99. The length 70 is 112 (2 + 1 + 6 + 2 + 1 + 99 + 1), and
    // the key length byte 63 is 99; that row has no bytes, so the loop builds this frame itself.
    const QString key150(150, QLatin1Char('k'));
    const std::string key99 = Hex(QByteArray(99, 'k'));
    // The security pairs are: WPA-PSK/TPIK 02 00, WPA2-PSK/AES 03 01, WEP OPEN 00 01, WEP SHARE 01
    // 00. No-encryption and no checked button send 00 00 and an empty key. Direct frames are 1F 28
    // 10 05, a length, then postfix and password each ending in 00, with no checksum. The postfix
    // loses its blanks and gains one leading hyphen unless it already starts with one.
    const std::vector<Row> rows = {
        {"first run, simple form", [](QWidget*) {}, kStation, kDefaultStation},
        {"empty password", text("lineEditWiFiSTAPassword", ""), kStation, kOpenStation},
        {"first run, professional form (NONE)", [](QWidget*) {}, kProfessional, kOpenStation},
        {"WPA-PSK, TPIK", security(Wpa, 0, 0, 1), kProfessional,
         "1F 28 0F 15 00 1F 77 06 54 50 4C 49 4E 4B 02 00 08 35 38 32 30 37 33 39 31 63"},
        {"WPA2-PSK, AES", security(Wpa, 1, 1, 1), kProfessional, kDefaultStation},
        {"WEP, OPEN", security(Wep, 1, 1, 0), kProfessional,
         "1F 28 0F 15 00 1F 77 06 54 50 4C 49 4E 4B 00 01 08 35 38 32 30 37 33 39 31 60"},
        {"WEP, SHARE", security(Wep, 1, 1, 1), kProfessional,
         "1F 28 0F 15 00 1F 77 06 54 50 4C 49 4E 4B 01 00 08 35 38 32 30 37 33 39 31 60"},
        {"no choice checked", security(Unchecked, 1, 1, 1), kProfessional, kOpenStation},
        // Of the WPA key only the first 99 bytes go.
        {"a 150-byte key",
         [&](QWidget* p) {
             security(Wpa, 1, 1, 1)(p);
             SetText(p, "lineEditWifiWpaSecretKey", key150);
         },
         kProfessional, nullptr},
        {"direct connection, both empty", [](QWidget*) {}, kDirect, "1F 28 10 05 02 00 00 00"},
        {"postfix with blanks around it", text("lineEditWiFiP2PSSIDPostfix", " abc "), kDirect,
         "1F 28 10 05 06 00 2D 61 62 63 00 00"},
        {"postfix with its own hyphen", text("lineEditWiFiP2PSSIDPostfix", "-x"), kDirect,
         "1F 28 10 05 04 00 2D 78 00 00"},
        {"AirKiss on", [](QWidget*) {}, "btnEnableAirkiss", "1F 28 0F 04 00 1F 4B 01 55"},
        {"AirKiss off", [](QWidget*) {}, "btnDisableAirkiss", "1F 28 0F 04 00 1F 4B 00 54"},
    };
    // Each row uses a fresh page restored from the store, and the request list is cleared just
    // before the click.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FrameWiFi fresh;
        auto settings = store();
        fresh.restoreSettings(settings.get());
        row.set(&fresh);
        requests.clear();
        Click(&fresh, row.button);
        ASSERT_EQ(requests.size(), 1u);
        // A row without bytes is the long-key case, checked against the frame built from key99.
        if (row.bytes)
            EXPECT_EQ(Hex(requests[0].data), row.bytes);
        else
            EXPECT_EQ(Hex(requests[0].data), "1F 28 0F 70 00 1F 77 06 54 50 4C 49 4E 4B 03 01 63 " + key99 + " 60");
    }
    // The edit keeps what was typed; only the command carries the hyphen.
    SetText(page.get(), "lineEditWiFiP2PSSIDPostfix", " abc ");
    Click(page.get(), kDirect);
    EXPECT_EQ(Child<QLineEdit>(page.get(), "lineEditWiFiP2PSSIDPostfix")->text(), " abc ");
    EXPECT_TRUE(messages.empty());
}

// Each field of the direct connection goes in at most 128 bytes, the added hyphen
// counted, and never cut inside a character.
TEST_F(FrameWiFiTest, DirectConnectionCutsOnCharacters)
{
    // 64 of these characters are 128 bytes, or 129 with the hyphen, so one character drops and the
    // postfix is 127 bytes. The 130-byte password is cut to 128, so the length 01 01 is 257 (127 +
    // 1 + 128 + 1).
    const QString e64(64, QChar(0xE9)); // 128 bytes
    SetText(page.get(), "lineEditWiFiP2PSSIDPostfix", e64);
    SetText(page.get(), "lineEditWiFiP2PPassword", QString(130, QLatin1Char('p')));
    Click(page.get(), kDirect);
    ASSERT_EQ(requests.size(), 1u);
    const QByteArray sent = requests[0].data;
    const QByteArray postfix = "-" + QString(63, QChar(0xE9)).toUtf8();
    const QByteArray expected = postfix + '\0' + QByteArray(128, 'p') + '\0';
    EXPECT_EQ(Hex(sent.left(6)), "1F 28 10 05 01 01");
    EXPECT_EQ(sent.mid(6), expected);
}

// The station commands carry the name in 255 bytes and name plus key in 294: longer
// input gets one warning and nothing is sent.
TEST_F(FrameWiFiTest, StationInputTheCommandsCannotCarryIsRefused)
{
    struct Row {
        const char* name;
        int nameBytes, keyBytes;
        Security security; // the simple form when Unchecked
        bool sent;
    };
    // On the simple form 254 + 40 = 294 goes and 255 + 40 is refused. The professional form cuts
    // the WPA key to 99 before the sum, so 195 + 99 goes and 196 fails, with WEP as well. Under
    // no-encryption the key is not counted, so a 255-byte name goes.
    const std::vector<Row> rows = {
        {"simple 254 + 40", 254, 40, Unchecked, true},
        {"simple 255 + 40", 255, 40, Unchecked, false},
        {"simple 256-byte name", 256, 0, Unchecked, false},
        {"simple 255 + 39", 255, 39, Unchecked, true},
        {"simple 0 + 255", 0, 255, Unchecked, true},
        {"simple 0 + 256", 0, 256, Unchecked, false},
        {"professional 195 + 150 cut to 99", 195, 150, Wpa, true},
        {"professional 196 + 150 cut to 99", 196, 150, Wpa, false},
        {"professional WEP 196 + 99", 196, 99, Wep, false},
        {"professional 255 with NONE", 255, 150, None, true},
        {"professional 256 with NONE", 256, 0, None, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FrameWiFi fresh;
        auto settings = store();
        fresh.restoreSettings(settings.get());
        const QString name(row.nameBytes, QLatin1Char('n'));
        const QString key(row.keyBytes, QLatin1Char('k'));
        const bool simple = row.security == Unchecked;
        if (simple) {
            SetText(&fresh, "lineEditWiFiSTASSID", name);
            SetText(&fresh, "lineEditWiFiSTAPassword", key);
        } else {
            ChooseSecurity(&fresh, row.security);
            SetText(&fresh, "lineEditWifiSsid", name);
            SetText(&fresh, "lineEditWifiWpaSecretKey", key);
            SetText(&fresh, "lineEditWifiWepSecretKey", key);
        }
        requests.clear();
        messages.clear();
        Click(&fresh, simple ? kStation : kProfessional);
        if (row.sent) {
            ASSERT_EQ(requests.size(), 1u);
            // The expected size is six frame bytes (five header bytes and the checksum), 1F 77,
            // the name length byte, the name, two security bytes, the key length byte and the key.
            const int keySent = row.security == None ? 0 : std::min(row.keyBytes, simple ? 255 : 99);
            EXPECT_EQ(requests[0].data.size(), 6 + 2 + 1 + row.nameBytes + 2 + 1 + keySent);
            EXPECT_TRUE(messages.empty());
        } else {
            // The refusal message uses each form's own word for the key.
            const char* key = simple ? "Password" : "Secret Key";
            ExpectRefused(&fresh, row.name, "WiFi",
                          (QString("SSID and %1 are too long: each takes at most 255 bytes, both together at most 294 "
                                   "bytes.")
                               .arg(key))
                              .toUtf8()
                              .constData());
        }
    }
}

// A stored position outside its list restores the default: never the security pair 01 FF.
TEST_F(FrameWiFiTest, StoredPositionOutsideTheListRestoresTheDefault)
{
    // -1 and 7 lie outside the two-item lists, so restoring maps both back to index 1.
    // WPA2-PSK/AES then goes out as 03 01 rather than a pair ending in FF.
    auto settings = store();
    settings->setValue("Wifi/WifiWpaEncryptionAlgorithm", -1);
    settings->setValue("Wifi/WifiWpaAuthenticationType", 7);
    settings->setValue("Wifi/radioButtonWifiNoEncryption", false);
    settings->setValue("Wifi/radioButtonWifiWpaEncryption", true);
    FrameWiFi stored;
    stored.restoreSettings(settings.get());
    Click(&stored, kProfessional);
    EXPECT_EQ(TakeOnlyRequest(), kDefaultStation);
}

// The three frames must reach the file through the worker in click order, all from restored
// defaults.
TEST_F(FrameWiFiTest, ButtonsReachAFilePortThroughTheWorker)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray written = WriteThroughFilePort(dir.filePath("wifi.bin"), [&] {
        Click(page.get(), kStation);
        Click(page.get(), "btnEnableAirkiss");
        Click(page.get(), kDirect);
    });
    EXPECT_EQ(Hex(written), std::string(kDefaultStation) + " 1F 28 0F 04 00 1F 4B 01 55 1F 28 10 05 02 00 00 00");
}

// CheckSealedSecrets gets exactly the four SecretText keys from kExpectedKeys.
TEST_F(FrameWiFiTest, StoredKeys)
{
    CheckStoredKeys<FrameWiFi>(kExpectedKeys);
    CheckSealedSecrets<FrameWiFi>({"FrameWiFi/lineEditWiFiSTAPassword", "FrameWiFi/lineEditWiFiP2PPassword",
                                   "Wifi/WifiWpaSecretKey", "Wifi/WifiWepSecretKey"});
}

// The check box decides which station group shows, now and after a restart.
TEST_F(FrameWiFiTest, ProfessionalViewFollowsTheCheckBox)
{
    // isHidden reads the widget's own hidden flag, so the check works whether or not the page is
    // on screen.
    auto shown = [](QWidget* p, const char* group) { return !Child<QWidget>(p, group)->isHidden(); };
    EXPECT_TRUE(shown(page.get(), "groupBoxWiFiSTA"));
    EXPECT_FALSE(shown(page.get(), "groupBoxWiFiSTAPRO"));
    SetChecked(page.get(), "checkBoxShowProfessionalSettings", true);
    EXPECT_FALSE(shown(page.get(), "groupBoxWiFiSTA"));
    EXPECT_TRUE(shown(page.get(), "groupBoxWiFiSTAPRO"));
    // The P2P and AirKiss groups stay shown in both views.
    for (const char* group : {"groupBoxWiFiP2P", "groupBoxAirkiss"})
        EXPECT_TRUE(shown(page.get(), group)) << group;

    // Saving and restoring into a new page must bring back the check box and the group it shows.
    // Unchecking it again must swap the groups back.
    auto settings = store();
    page->saveSettings(settings.get());
    FrameWiFi again;
    again.restoreSettings(settings.get());
    EXPECT_TRUE(Child<QCheckBox>(&again, "checkBoxShowProfessionalSettings")->isChecked());
    EXPECT_FALSE(shown(&again, "groupBoxWiFiSTA"));
    EXPECT_TRUE(shown(&again, "groupBoxWiFiSTAPRO"));
    SetChecked(&again, "checkBoxShowProfessionalSettings", false);
    EXPECT_TRUE(shown(&again, "groupBoxWiFiSTA"));
    EXPECT_FALSE(shown(&again, "groupBoxWiFiSTAPRO"));
}

TEST_F(FrameWiFiTest, FormAsDesigned)
{
    // The form itself leaves all three radio buttons unchecked; the checked one comes only from
    // restoring.
    FrameWiFi fresh;
    EXPECT_EQ(fresh.objectName(), "FrameWiFi");
    EXPECT_EQ(fresh.size(), QSize(807, 626));
    for (const char* radio : {"radioButtonWifiNoEncryption", "radioButtonWifiWpaEncryption", "radioButtonWifiWepEncryption"}) {
        EXPECT_FALSE(Child<QRadioButton>(&fresh, radio)->isChecked()) << radio;
        EXPECT_EQ(Child<QRadioButton>(&fresh, radio)->parentWidget()->objectName(), "groupBoxWiFiSTAPRO");
    }
    const std::vector<std::pair<const char*, QStringList>> combos = {
        {"comboBoxWifiWpaAuthenticationType", {"WPA-PSK", "WPA2-PSK"}},
        {"comboBoxWifiWpaEncryptionAlgorithm", {"TPIK", "AES"}},
        {"comboBoxWifiWepAuthenticationType", {"OPEN", "SHARE"}},
    };
    for (const auto& [name, items] : combos) {
        auto* box = Child<QComboBox>(&fresh, name);
        QStringList texts;
        for (int i = 0; i < box->count(); ++i)
            texts << box->itemText(i);
        EXPECT_EQ(texts, items) << name;
        // Every combo gets the same stylesheet for taller list items.
        EXPECT_EQ(box->styleSheet(), "QAbstractItemView::item { min-height: 30px; } ") << name;
    }
    for (const char* secret : {"lineEditWiFiSTAPassword", "lineEditWiFiP2PPassword", "lineEditWifiWpaSecretKey",
                               "lineEditWifiWepSecretKey"})
        EXPECT_EQ(Child<QLineEdit>(&fresh, secret)->echoMode(), QLineEdit::Password) << secret;

    struct Cell {
        const char* layout;
        const char* widget;
        int row, column, rowSpan, columnSpan, minimumHeight;
    };
    // Each cell gives the layout, position, span and minimum height of one widget, as the form
    // places it.
    const std::vector<Cell> cells = {
        {"gridLayout", "lineEditWiFiSTASSID", 0, 1, 1, 1, 24},
        {"gridLayout", "btnSetWiFiSTASSIDPSK", 3, 0, 1, 2, 28},
        {"gridLayout_3", "lineEditWifiSsid", 0, 1, 1, 4, 28},
        {"gridLayout_3", "radioButtonWifiWpaEncryption", 2, 0, 1, 3, 0},
        {"gridLayout_3", "comboBoxWifiWpaEncryptionAlgorithm", 3, 4, 1, 1, 28},
        {"gridLayout_3", "lineEditWifiWpaSecretKey", 4, 2, 1, 1, 28},
        {"gridLayout_3", "lineEditWifiWepSecretKey", 6, 4, 1, 1, 28},
        {"gridLayout_3", "btnWifiSetSsid", 7, 0, 1, 5, 28},
        {"gridLayout_2", "lineEditWiFiP2PPassword", 1, 1, 1, 1, 24},
        {"gridLayout_2", "btnSetWiFiP2PSSIDPSK", 2, 0, 1, 2, 28},
    };
    for (const Cell& cell : cells) {
        SCOPED_TRACE(cell.widget);
        auto* grid = Child<QGridLayout>(&fresh, cell.layout);
        QWidget* widget = Child<QWidget>(&fresh, cell.widget);
        ASSERT_TRUE(grid && widget);
        int row, column, rowSpan, columnSpan;
        grid->getItemPosition(grid->indexOf(widget), &row, &column, &rowSpan, &columnSpan);
        EXPECT_EQ(std::vector<int>({row, column, rowSpan, columnSpan}),
                  std::vector<int>({cell.row, cell.column, cell.rowSpan, cell.columnSpan}));
        EXPECT_EQ(widget->minimumHeight(), cell.minimumHeight);
    }
    EXPECT_EQ(Child<QLabel>(&fresh, "labelWiFiSTASSID")->alignment(), Qt::AlignLeading | Qt::AlignLeft | Qt::AlignVCenter);
    EXPECT_EQ(Child<QLabel>(&fresh, "labelWifiWepSecretKey")->alignment(),
              Qt::AlignRight | Qt::AlignTrailing | Qt::AlignVCenter);

    // The six slots must be declared in this order.
    EXPECT_EQ(SlotNames(&fresh), (QStringList{"on_btnSetWiFiSTASSIDPSK_clicked", "on_btnSetWiFiP2PSSIDPSK_clicked",
                                      "on_btnEnableAirkiss_clicked", "on_btnDisableAirkiss_clicked",
                                      "on_checkBoxShowProfessionalSettings_stateChanged", "on_btnWifiSetSsid_clicked"}));
}

// The combo items stay untranslated even on the translated page.
TEST_F(FrameWiFiTest, ShowsItsTexts)
{
    const std::unique_ptr<FrameWiFi> translated = TranslatedPage<FrameWiFi>();
    EXPECT_EQ(translated->windowTitle(), "WiFi");
    ExpectTexts(translated.get(), {
                                      {"checkBoxShowProfessionalSettings", "显示专业设置"},
                                      {"groupBoxWiFiSTA", "STA"},
                                      {"groupBoxWiFiSTAPRO", "STA专业设置"},
                                      {"labelWiFiSTASSID", "SSID"},
                                      {"labelWiFiSTAPassword", "密码"},
                                      {"btnSetWiFiSTASSIDPSK", "设置"},
                                      {"labelWifiSsid", "SSID"},
                                      {"radioButtonWifiNoEncryption", "不开启无线安全"},
                                      {"radioButtonWifiWpaEncryption", "WPA-PSK/WPA2-PSK"},
                                      {"radioButtonWifiWepEncryption", "WEP"},
                                      {"labelWifiWpaAuthenticationType", "认证类型"},
                                      {"labelWifiWpaEncryptionAlgorithm", "加密算法"},
                                      {"labelWifiWpaSecretKey", "秘钥"},
                                      {"labelWifiWepSecretKey", "秘钥"},
                                      {"btnWifiSetSsid", "设置"},
                                      {"groupBoxWiFiP2P", "P2P"},
                                      {"labelWiFiP2PSSIDPostfix", "SSID后缀"},
                                      {"labelWiFiP2PPassword", "密码"},
                                      {"groupBoxAirkiss", "Airkiss"},
                                      {"btnEnableAirkiss", "启用Airkiss"},
                                      {"btnDisableAirkiss", "禁用Airkiss"},
                                  });
    EXPECT_EQ(Child<QComboBox>(translated.get(), "comboBoxWifiWpaEncryptionAlgorithm")->itemText(0), "TPIK");
    EXPECT_EQ(Child<QComboBox>(translated.get(), "comboBoxWifiWepAuthenticationType")->itemText(1), "SHARE");

    // The screenshots are taken after a restore, first of the simple view and then of the
    // professional view.
    auto settings = store();
    translated->restoreSettings(settings.get());
    SaveScreenshot(translated.get(), "framewifi.png");
    SetChecked(translated.get(), "checkBoxShowProfessionalSettings", true);
    SaveScreenshot(translated.get(), "framewifi-professional.png");
}

} // namespace
