/*
 * Drives the full MQTT page. It sends connection profiles for a plain broker, a login-encrypt
 * broker, a standby broker and several cloud platforms, and it sends the shared MQTT settings, the
 * TLS option and files, and a ticket clear. Every button hands the page to a helper from
 * mqttcommon, with a profile or setting value and the page's refusal texts. A binding table saves
 * and restores the widgets. After a restore, the tab and TLS handlers are called by hand, so that
 * group and row visibility match the restored values.
 */
#include "framemqtt.h"
#include "ui_framemqtt.h"

#include "mqttcommon.h"
#include "pagewidgets.h"
#include "settingsbinding.h"

#include <QSettings>

namespace {

// Keys live under "Mqtt/" and name their widgets. TabIndex stores the chosen tab. ComboIndex
// stores a position in a combo's item list. ComboText stores the Google port combo's text, so a
// typed port survives. SecretText marks the password, secret and key-password rows. The TLS option
// defaults to index 1.
const SettingBindings kBindings = {
    {"Mqtt/DefaultYunServer", "tabWidget", BindingKind::TabIndex, 0},
    {"Mqtt/MqttYunServerIP", "lineEditMqttYunServerIP", BindingKind::Text, kMqttDefaultServerAddress},
    {"Mqtt/MqttYunServerPort", "lineEditMqttYunServerPort", BindingKind::Text, "1883"},
    {"Mqtt/MqttYunUsername", "lineEditMqttYunUsername", BindingKind::Text, "kvor"},
    {"Mqtt/MqttYunPassword", "lineEditMqttYunPassword", BindingKind::SecretText, "kvor"},
    {"Mqtt/MqttYunClientID", "lineEditMqttYunClientID", BindingKind::Text, ""},
    {"Mqtt/MqttLoginEncryptYunServerIP", "lineEditMqttLoginEncryptYunServerIP", BindingKind::Text,
     kMqttDefaultServerAddress},
    {"Mqtt/MqttLoginEncryptYunServerPort", "lineEditMqttLoginEncryptYunServerPort", BindingKind::Text, "1883"},
    {"Mqtt/MqttLoginEncryptYunUsername", "lineEditMqttLoginEncryptYunUsername", BindingKind::Text, "kvor"},
    {"Mqtt/MqttLoginEncryptYunPassword", "lineEditMqttLoginEncryptYunPassword", BindingKind::SecretText, "kvor"},
    {"Mqtt/MqttLoginEncryptYunClientID", "lineEditMqttLoginEncryptYunClientID", BindingKind::Text, ""},
    {"Mqtt/Mqtt2YunServerIP", "lineEditMqtt2YunServerIP", BindingKind::Text, kMqttDefaultServerAddress},
    {"Mqtt/Mqtt2YunServerPort", "lineEditMqtt2YunServerPort", BindingKind::Text, "1883"},
    {"Mqtt/Mqtt2YunUsername", "lineEditMqtt2YunUsername", BindingKind::Text, "kvor"},
    {"Mqtt/Mqtt2YunPassword", "lineEditMqtt2YunPassword", BindingKind::SecretText, "kvor"},
    {"Mqtt/Mqtt2YunClientID", "lineEditMqtt2YunClientID", BindingKind::Text, ""},
    {"Mqtt/AliyunProductKey", "lineEditAliyunProductKey", BindingKind::Text, ""},
    {"Mqtt/AliyunDeviceSecret", "lineEditAliyunDeviceSecret", BindingKind::SecretText, ""},
    {"Mqtt/AliyunDeviceName", "lineEditAliyunDeviceName", BindingKind::Text, ""},
    {"Mqtt/BaiduYunHostName", "lineEditBaiduYunHostName", BindingKind::Text, ""},
    {"Mqtt/BaiduYunPort", "lineEditBaiduYunPort", BindingKind::Text, ""},
    {"Mqtt/BaiduYunUsername", "lineEditBaiduYunUsername", BindingKind::Text, ""},
    {"Mqtt/BaiduYunPassword", "lineEditBaiduYunPassword", BindingKind::SecretText, ""},
    {"Mqtt/BaiduYunClientID", "lineEditBaiduYunClientID", BindingKind::Text, ""},
    {"Mqtt/AzureYunHostName", "lineEditMicrosoftYunHostName", BindingKind::Text, ""},
    {"Mqtt/AzureYunDeviceID", "lineEditMicrosoftYunDeviceID", BindingKind::Text, ""},
    {"Mqtt/AzureYunSASTokense", "lineEditMicrosoftYunse", BindingKind::Text, ""},
    {"Mqtt/AzureYunSASTokensig", "lineEditMicrosoftYunsig", BindingKind::SecretText, ""},
    {"Mqtt/TencentYunProductID", "lineEditTencentYunProductID", BindingKind::Text, ""},
    {"Mqtt/TencentYunDeviceSecret", "lineEditTencentYunDeviceSecret", BindingKind::SecretText, ""},
    {"Mqtt/TencentYunDeviceName", "lineEditTencentYunDeviceName", BindingKind::Text, ""},
    {"Mqtt/GoogleYunProjectID", "lineEditGoogleYunProjectID", BindingKind::Text, ""},
    {"Mqtt/GoogleYunDeviceID", "lineEditGoogleYunDeviceID", BindingKind::Text, ""},
    {"Mqtt/GoogleYunRegion", "lineEditGoogleYunRegion", BindingKind::Text, ""},
    {"Mqtt/GoogleYunRegistry", "lineEditGoogleYunRegistry", BindingKind::Text, ""},
    {"Mqtt/GoogleYunServerPort", "cbxGoogleYunServerPort", BindingKind::ComboText, "8883"},
    {"Mqtt/MqttTestWeb", "lineEditMqttTestWeb", BindingKind::Text, kMqttDefaultTestWeb},
    {"Mqtt/MqttNtpServer", "lineEditMqttNtpServer", BindingKind::Text, kMqttDefaultNtpServer},
    {"Mqtt/MqttDateZone", "lineEditMqttDateZone", BindingKind::Text, "8"},
    {"Mqtt/MqttSubscribeTopic", "cbxMqttSubscribeTopic", BindingKind::ComboIndex, 0},
    {"Mqtt/MqttPublishReceiptInfo", "cbxMqttPublishReceiptInfo", BindingKind::ComboIndex, 0},
    {"Mqtt/MqttPublishQos", "cbxMqttPublishQos", BindingKind::ComboIndex, 0},
    {"Mqtt/MqttHeartbeatInterval", "lineEditMqttHeartbeatInterval", BindingKind::Text, "30"},
    {"Mqtt/MqttHeartbeatPublishTopic", "lineEditMqttHeartbeatPublishTopic", BindingKind::Text, ""},
    {"Mqtt/MqttTicketReplayPublishTopic", "lineEditMqttTicketReplayPublishTopic", BindingKind::Text, ""},
    {"Mqtt/MqttKeepAliveInterval", "lineEditMqttKeepAliveInterval", BindingKind::Text, "30"},
    {"Mqtt/MqttChildSubscribeTopic", "lineEditMqttChildSubTopic", BindingKind::Text, "data"},
    {"Mqtt/comboBoxTLSOption", "comboBoxTLSOption", BindingKind::ComboIndex, 1},
    {"Mqtt/lineEditCaCrt", "lineEditCaCrt", BindingKind::Text, ""},
    {"Mqtt/lineEditClientCrt", "lineEditClientCrt", BindingKind::Text, ""},
    {"Mqtt/lineEditClientKey", "lineEditClientKey", BindingKind::Text, ""},
    {"Mqtt/lineEditClientKeyPassword", "lineEditClientKeyPassword", BindingKind::SecretText, ""},
    {"Mqtt/comboBoxAliyunSubTopicQrcodeFormat", "comboBoxAliyunSubTopicQrcodeFormat", BindingKind::ComboIndex, 0},
};

// The page's words for what its requests refuse.
MqttRefusals refusals()
{
    // Built on every call, so the three templates are translated under FrameMqtt's context at the
    // moment of the click. Their order is the one MqttRefusals takes: range, length, then total
    // TLS file size.
    return {FrameMqtt::tr("%1 takes a whole number from %2 to %3."), FrameMqtt::tr("%1 is too long: its command must fit in %2 bytes."),
            FrameMqtt::tr("%1 is too large: the TLS files together may have at most %2 bytes.")};
}

} // namespace

FrameMqtt::FrameMqtt(QWidget* parent) : QWidget(parent, Qt::WindowFlags()), ui(new Ui_FrameMqtt)
{
    // setupUi must run first, because every line below reaches widgets through ui.
    ui->setupUi(this);
    for (QComboBox* box : {ui->cbxMqttSubscribeTopic, ui->cbxMqttPublishReceiptInfo, ui->cbxMqttPublishQos,
                           ui->cbxGoogleYunServerPort, ui->comboBoxTLSOption, ui->comboBoxAliyunSubTopicQrcodeFormat})
        applyComboItemStyle(box);
    // The stored ComboIndex values refer to this item order, so inserting or reordering items
    // changes what a saved index selects.
    for (const char* item : {"Generate From CPU UUID", "Generate From MAC Address", "Generate From IMEI Number"})
        ui->cbxMqttSubscribeTopic->addItem(QString::fromLatin1(item));
    for (const char* item : {"Don't Publish Receipt Info", "Publish Receipt Info"})
        ui->cbxMqttPublishReceiptInfo->addItem(QString::fromLatin1(item));
    // Index 0 is the text "1" and index 1 is "2", so the saved index is one less than the shown
    // value.
    for (const char* item : {"1", "2"})
        ui->cbxMqttPublishQos->addItem(QString::fromLatin1(item));
    // Editable so that a port outside the two listed ones can be typed. Its binding is ComboText,
    // so that text is what gets saved.
    ui->cbxGoogleYunServerPort->setEditable(true);
    for (const char* item : {"8883", "443"})
        ui->cbxGoogleYunServerPort->addItem(QString::fromLatin1(item));
    // The first item makes index 0 current, which hides the TLS file rows.
    ui->comboBoxTLSOption->addItems({tr("Don't use tls authentication"), tr("Use tls one-way authentication"),
                                     tr("Use tls bidirectional authentication")});
    // Index 0 is the default format, which matches the binding's default of 0.
    ui->comboBoxAliyunSubTopicQrcodeFormat->addItems({tr("Default Format"), tr("Format 1")});
}

FrameMqtt::~FrameMqtt() { delete ui; }

void FrameMqtt::restoreSettings(QSettings* settings)
{
    // The bindings go first, so the two calls below see the restored tab and TLS option rather
    // than the constructor's state.
    restoreBindings(this, settings, kBindings);
    // No change signal comes when the stored tab or option is already current.
    on_tabWidget_currentChanged(ui->tabWidget->currentIndex());
    applyMqttTlsRows(this, ui->comboBoxTLSOption->currentIndex());
}

// Writes the same table that restoreSettings reads, so a key added to kBindings is both saved and
// restored.
void FrameMqtt::saveSettings(QSettings* settings) { saveBindings(this, settings, kBindings); }

// Each connection button passes one MqttConnection value to sendMqttConnection, which picks the
// profile whose fields are sent.
void FrameMqtt::on_btnSetMqttYunConnection_clicked() { sendMqttConnection(this, MqttConnection::Mqtt, refusals()); }

void FrameMqtt::on_btnSetMqttLoginEncryptYunConnection_clicked()
{
    sendMqttConnection(this, MqttConnection::LoginEncrypt, refusals());
}

// The standby profile has its own helper and takes no MqttConnection value.
void FrameMqtt::on_btnSetMqtt2YunConnection_clicked() { sendMqttStandbyConnection(this, refusals()); }

void FrameMqtt::on_btnSetAliyunConnection_clicked() { sendMqttConnection(this, MqttConnection::Aliyun, refusals()); }

void FrameMqtt::on_btnSetBaiduYunConnection_clicked() { sendMqttConnection(this, MqttConnection::Baidu, refusals()); }

void FrameMqtt::on_btnSetMicrosoftYunConnection_clicked() { sendMqttConnection(this, MqttConnection::Microsoft, refusals()); }

void FrameMqtt::on_btnSetTencentYunConnection_clicked() { sendMqttConnection(this, MqttConnection::Tencent, refusals()); }

void FrameMqtt::on_btnSetGoogleYunConnection_clicked() { sendMqttConnection(this, MqttConnection::Google, refusals()); }

// The settings buttons each pass one MqttSetting value to sendMqttSetting, along with the page's
// refusal texts.
void FrameMqtt::on_btnMqttSetTestWeb_clicked() { sendMqttSetting(this, MqttSetting::TestWeb, refusals()); }

void FrameMqtt::on_btnMqttSetNtpServer_clicked() { sendMqttSetting(this, MqttSetting::NtpServer, refusals()); }

void FrameMqtt::on_btnMqttSetSubscribeTopic_clicked() { sendMqttSetting(this, MqttSetting::SubscribeTopic, refusals()); }

void FrameMqtt::on_btnMqttSetPublishReceiptInfo_clicked() { sendMqttSetting(this, MqttSetting::PublishReceiptInfo, refusals()); }

void FrameMqtt::on_btnMqttSetPublishQos_clicked() { sendMqttSetting(this, MqttSetting::PublishQos, refusals()); }

void FrameMqtt::on_btnMqttSetHeartbeatInterval_clicked() { sendMqttSetting(this, MqttSetting::HeartbeatInterval, refusals()); }

void FrameMqtt::on_btnMqttSetHeartbeatPublishTopic_clicked()
{
    sendMqttSetting(this, MqttSetting::HeartbeatPublishTopic, refusals());
}

void FrameMqtt::on_btnMqttSetTicketReplayPublishTopic_clicked()
{
    sendMqttSetting(this, MqttSetting::TicketReplayPublishTopic, refusals());
}

void FrameMqtt::on_btnMqttSetKeepAliveInterval_clicked() { sendMqttSetting(this, MqttSetting::KeepAliveInterval, refusals()); }

void FrameMqtt::on_btnSetMqttChildSubTopic_clicked() { sendMqttSetting(this, MqttSetting::ChildSubscribeTopic, refusals()); }

// The child topic belongs to the cloud platforms, the QR-code format to Aliyun only.
void FrameMqtt::on_tabWidget_currentChanged(int index)
{
    // Tabs 0 to 2 show neither group. Index 3 shows both groups, and index 5 shows only the child
    // topic.
    ui->groupBoxMqttChildSubTopic->setVisible(index > 2);
    ui->groupBoxAliyunSubTopicQrcodeFormat->setVisible(index == 3);
}

// Also called from restoreSettings, so the TLS file rows follow the option both on change and
// after a restore.
void FrameMqtt::on_comboBoxTLSOption_currentIndexChanged(int index) { applyMqttTlsRows(this, index); }

// Each chooser passes a MqttTlsFile value naming which path row chooseMqttTlsFile fills.
void FrameMqtt::on_btnSelectCaCrt_clicked() { chooseMqttTlsFile(this, MqttTlsFile::CaCertificate); }

void FrameMqtt::on_btnSelectClientCrt_clicked() { chooseMqttTlsFile(this, MqttTlsFile::ClientCertificate); }

void FrameMqtt::on_btnSelectClientKey_clicked() { chooseMqttTlsFile(this, MqttTlsFile::ClientKey); }

// The TLS option and the chosen files go through sendMqttTls, whose size refusal is the third
// template.
void FrameMqtt::on_btnSetTLSOption_clicked() { sendMqttTls(this, refusals()); }

void FrameMqtt::on_btnSetAliyunSubTopicQrcodeFormat_clicked() { sendMqttSetting(this, MqttSetting::QrcodeFormat, refusals()); }

// The only sender that gets no refusal texts.
void FrameMqtt::on_btnMqttClearTicket_clicked() { sendMqttClearTicket(this); }
