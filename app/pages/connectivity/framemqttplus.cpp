/*
 * Drives the compact MQTT page. It has one MQTT server tab and one Aliyun tab that carries its own
 * server domain and port. It also holds the shared MQTT settings, two publish check boxes that
 * gate their topic fields, and the TLS option with its files. As on the full page, each button
 * hands the page to a helper from mqttcommon with a profile or setting value and the refusal
 * texts. A binding table under "MqttPlus/" saves and restores the widgets. After a restore, the
 * tab and check-box handlers are called by hand, so visibility and enabled states match.
 */
#include "framemqttplus.h"
#include "ui_framemqttplus.h"

#include "mqttcommon.h"
#include "pagewidgets.h"
#include "settingsbinding.h"

#include <QSettings>

namespace {

// Keys sit under "MqttPlus/", apart from the full page's "Mqtt/" keys, so the two pages never read
// each other's values. The two Checked rows default to true, so both publish topics start enabled.
const SettingBindings kBindings = {
    {"MqttPlus/DefaultYunServer", "tabWidget", BindingKind::TabIndex, 0},
    {"MqttPlus/MqttYunServerIP", "lineEditMqttYunServerIP", BindingKind::Text, kMqttDefaultServerAddress},
    {"MqttPlus/MqttYunServerPort", "lineEditMqttYunServerPort", BindingKind::Text, "1883"},
    {"MqttPlus/MqttYunUsername", "lineEditMqttYunUsername", BindingKind::Text, "kvor"},
    {"MqttPlus/MqttYunPassword", "lineEditMqttYunPassword", BindingKind::SecretText, "kvor"},
    {"MqttPlus/MqttYunClientID", "lineEditMqttYunClientID", BindingKind::Text, ""},
    {"MqttPlus/AliyunServerDomain", "lineEditAliyunServerDomain", BindingKind::Text, kMqttPlusDefaultAliyunServer},
    {"MqttPlus/AliyunServerPort", "lineEditAliyunServerPort", BindingKind::Text, "1883"},
    {"MqttPlus/AliyunProductKey", "lineEditAliyunProductKey", BindingKind::Text, ""},
    {"MqttPlus/AliyunDeviceName", "lineEditAliyunDeviceName", BindingKind::Text, ""},
    {"MqttPlus/AliyunDeviceSecret", "lineEditAliyunDeviceSecret", BindingKind::SecretText, ""},
    {"MqttPlus/MqttTestWeb", "lineEditMqttTestWeb", BindingKind::Text, kMqttDefaultTestWeb},
    {"MqttPlus/MqttNtpServer", "lineEditMqttNtpServer", BindingKind::Text, kMqttDefaultNtpServer},
    {"MqttPlus/MqttDateZone", "lineEditMqttDateZone", BindingKind::Text, "8"},
    {"MqttPlus/MqttSubscribeTopic", "cbxMqttSubscribeTopic", BindingKind::ComboIndex, 0},
    {"MqttPlus/MqttChildSubscribeTopic", "lineEditMqttChildSubTopic", BindingKind::Text, "data"},
    {"MqttPlus/MqttHeartbeatInterval", "lineEditMqttHeartbeatInterval", BindingKind::Text, "30"},
    {"MqttPlus/PublishHeartBeatInfoToTopic", "checkBoxPublishHeartBeatInfoToTopic", BindingKind::Checked, true},
    {"MqttPlus/MqttHeartbeatPublishTopic", "lineEditMqttHeartbeatPublishTopic", BindingKind::Text, ""},
    {"MqttPlus/PublishTicketReplyInfoToTopic", "checkBoxPublishTicketReplyInfoToTopic", BindingKind::Checked, true},
    {"MqttPlus/MqttTicketReplayPublishTopic", "lineEditMqttTicketReplayPublishTopic", BindingKind::Text, ""},
    {"MqttPlus/MqttKeepAliveInterval", "lineEditMqttKeepAliveInterval", BindingKind::Text, "30"},
    {"MqttPlus/comboBoxTLSOption", "comboBoxTLSOption", BindingKind::ComboIndex, 1},
    {"MqttPlus/lineEditCaCrt", "lineEditCaCrt", BindingKind::Text, ""},
    {"MqttPlus/lineEditClientCrt", "lineEditClientCrt", BindingKind::Text, ""},
    {"MqttPlus/lineEditClientKey", "lineEditClientKey", BindingKind::Text, ""},
    {"MqttPlus/lineEditClientKeyPassword", "lineEditClientKeyPassword", BindingKind::SecretText, ""},
};

// The page's words for what its requests refuse.
MqttRefusals refusals()
{
    // The same three templates as the full page, but translated under FrameMqttPlus's context and
    // built again on each call.
    return {FrameMqttPlus::tr("%1 takes a whole number from %2 to %3."), FrameMqttPlus::tr("%1 is too long: its command must fit in %2 bytes."),
            FrameMqttPlus::tr("%1 is too large: the TLS files together may have at most %2 bytes.")};
}

} // namespace

// The base is QFrame, matching the header, while the full page derives from QWidget.
FrameMqttPlus::FrameMqttPlus(QWidget* parent) : QFrame(parent, Qt::WindowFlags()), ui(new Ui_FrameMqttPlus)
{
    ui->setupUi(this);
    // Only two combos here, so the style is applied to each one directly.
    applyComboItemStyle(ui->cbxMqttSubscribeTopic);
    applyComboItemStyle(ui->comboBoxTLSOption);
    // The saved ComboIndex counts from this order: index 0 is the CPU UUID item.
    for (const char* item : {"Generate From CPU UUID", "Generate From MAC Address", "Generate From IMEI Number"})
        ui->cbxMqttSubscribeTopic->addItem(QString::fromLatin1(item));
    // The first item makes index 0 current, which hides the TLS file rows.
    ui->comboBoxTLSOption->addItems({tr("Don't use tls authentication"), tr("Use tls one-way authentication"),
                                     tr("Use tls bidirectional authentication")});
}

FrameMqttPlus::~FrameMqttPlus() { delete ui; }

void FrameMqttPlus::restoreSettings(QSettings* settings)
{
    // The bindings must come first, so the handlers below read the restored tab and check states.
    restoreBindings(this, settings, kBindings);
    // No change signal comes for a tab or a check state that was already so.
    on_tabWidget_currentChanged(ui->tabWidget->currentIndex());
    // The argument is ignored: each check-box slot reads its box's isChecked itself, so 0 is
    // passed as a placeholder.
    on_checkBoxPublishHeartBeatInfoToTopic_stateChanged(0);
    on_checkBoxPublishTicketReplyInfoToTopic_stateChanged(0);
}

void FrameMqttPlus::saveSettings(QSettings* settings) { saveBindings(this, settings, kBindings); }

void FrameMqttPlus::on_btnSetMqttYunConnection_clicked() { sendMqttConnection(this, MqttConnection::Mqtt, refusals()); }

// AliyunWithServer differs from the full page's Aliyun profile, because this tab also carries a
// server domain and port.
void FrameMqttPlus::on_btnSetAliyunConnection_clicked() { sendMqttConnection(this, MqttConnection::AliyunWithServer, refusals()); }

// The subscribe topic and TLS belong to the MQTT server, the child topic to Aliyun.
void FrameMqttPlus::on_tabWidget_currentChanged(int index)
{
    // Only tab 0 counts as the server. Any other index shows the child topic row instead of the
    // subscribe topic row.
    const bool server = index == 0;
    // The casts give the braced list a single QWidget* element type, because the label, combo and
    // button have different types.
    for (QWidget* widget : {static_cast<QWidget*>(ui->labelMqttSubscribeTopic),
                            static_cast<QWidget*>(ui->cbxMqttSubscribeTopic),
                            static_cast<QWidget*>(ui->btnMqttSetSubscribeTopic)})
        widget->setVisible(server);
    for (QWidget* widget : {static_cast<QWidget*>(ui->labelMqttChildSubTopic),
                            static_cast<QWidget*>(ui->lineEditMqttChildSubTopic),
                            static_cast<QWidget*>(ui->btnSetMqttChildSubTopic)})
        widget->setVisible(!server);
    // The whole TLS group is hidden on the Aliyun tab.
    ui->groupBoxTLS->setVisible(server);
}

void FrameMqttPlus::on_btnMqttSetTestWeb_clicked() { sendMqttSetting(this, MqttSetting::TestWeb, refusals()); }

void FrameMqttPlus::on_btnMqttSetNtpServer_clicked() { sendMqttSetting(this, MqttSetting::NtpServer, refusals()); }

void FrameMqttPlus::on_btnMqttSetSubscribeTopic_clicked() { sendMqttSetting(this, MqttSetting::SubscribeTopic, refusals()); }

void FrameMqttPlus::on_btnSetMqttChildSubTopic_clicked() { sendMqttSetting(this, MqttSetting::ChildSubscribeTopic, refusals()); }

void FrameMqttPlus::on_btnMqttSetHeartbeatInterval_clicked()
{
    sendMqttSetting(this, MqttSetting::HeartbeatInterval, refusals());
}

void FrameMqttPlus::on_checkBoxPublishHeartBeatInfoToTopic_stateChanged(int)
{
    // The topic field follows the box: an unchecked box disables it, and the field's text is still
    // saved.
    ui->lineEditMqttHeartbeatPublishTopic->setEnabled(ui->checkBoxPublishHeartBeatInfoToTopic->isChecked());
}

void FrameMqttPlus::on_btnMqttSetHeartbeatPublishTopic_clicked()
{
    sendMqttSetting(this, MqttSetting::HeartbeatPublishTopic, refusals());
}

void FrameMqttPlus::on_checkBoxPublishTicketReplyInfoToTopic_stateChanged(int)
{
    // Same rule as the heartbeat box, applied to the ticket-reply topic field.
    ui->lineEditMqttTicketReplayPublishTopic->setEnabled(ui->checkBoxPublishTicketReplyInfoToTopic->isChecked());
}

void FrameMqttPlus::on_btnMqttSetTicketReplayPublishTopic_clicked()
{
    sendMqttSetting(this, MqttSetting::TicketReplayPublishTopic, refusals());
}

void FrameMqttPlus::on_btnMqttSetKeepAliveInterval_clicked()
{
    sendMqttSetting(this, MqttSetting::KeepAliveInterval, refusals());
}

// Shares applyMqttTlsRows with the full page, so both pages show or hide the TLS file rows the
// same way for a given index.
void FrameMqttPlus::on_comboBoxTLSOption_currentIndexChanged(int index) { applyMqttTlsRows(this, index); }

void FrameMqttPlus::on_btnSelectCaCrt_clicked() { chooseMqttTlsFile(this, MqttTlsFile::CaCertificate); }

void FrameMqttPlus::on_btnSelectClientCrt_clicked() { chooseMqttTlsFile(this, MqttTlsFile::ClientCertificate); }

void FrameMqttPlus::on_btnSelectClientKey_clicked() { chooseMqttTlsFile(this, MqttTlsFile::ClientKey); }

// Sends the TLS option and files with the compact page's refusal texts.
void FrameMqttPlus::on_btnSetTLSOption_clicked() { sendMqttTls(this, refusals()); }
