#pragma once
// What the two MQTT pages share: their forms give the widgets both have the same
// object names, so every button works through one function here, found by name.
#include <QString>

#include <cstdint>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QWidget;

// Defaults of the stored values and initial texts of the forms.
extern const char kMqttDefaultServerAddress[];
extern const char kMqttDefaultTestWeb[];
extern const char kMqttDefaultNtpServer[];
extern const char kMqttPlusDefaultAliyunServer[];

// The value the printer's firmware checks before it clears its stored tickets. Not
// known yet: a printer that expects another value ignores Clear Ticket.
constexpr uint32_t kClearTicketConfirmation = 0;

// The widgets both MQTT forms have (null where a page lacks one: only the MQTT-plus
// page has the publish check boxes, only the MQTT page the receipt, QoS and QR boxes).
struct MqttWidgets {
    explicit MqttWidgets(QWidget* page);

    QWidget* page;
    QLineEdit* testWeb;
    QLineEdit* ntpServer;
    QLineEdit* dateZone;
    QComboBox* subscribeTopic;
    QComboBox* publishReceiptInfo;
    QComboBox* publishQos;
    QLineEdit* heartbeatInterval;
    QLineEdit* heartbeatTopic;
    QCheckBox* publishHeartbeat;
    QLineEdit* ticketReplayTopic;
    QCheckBox* publishTicketReply;
    QLineEdit* keepAliveInterval;
    QLineEdit* childSubTopic;
    QComboBox* qrcodeFormat;
    QComboBox* tlsOption;
    QLineEdit* caCrt;
    QLineEdit* clientCrt;
    QLineEdit* clientKey;
    QLineEdit* clientKeyPassword;
};

// What an MQTT page says when it refuses a request, in its own words (its tr): a
// typed number outside its field ("%1" the field, "%2" and "%3" the least and most
// it takes), a text too long for its request ("%1" the field, "%2" the request's
// bytes) and a TLS file beyond the request ("%1" the file, "%2" the bytes the
// files may have together).
struct MqttRefusals {
    QString outOfRange;
    QString tooLong;
    QString filesTooLarge;
};

// The connection tabs; the MQTT-plus page's Aliyun tab has a server of its own.
enum class MqttConnection {
    Mqtt,
    LoginEncrypt,
    Aliyun,
    AliyunWithServer,
    Baidu,
    Microsoft,
    Tencent,
    Google,
};

// The buttons of the settings group and the two small groups below it.
enum class MqttSetting {
    TestWeb,
    NtpServer,
    SubscribeTopic,
    PublishReceiptInfo,
    PublishQos,
    HeartbeatInterval,
    HeartbeatPublishTopic,
    TicketReplayPublishTopic,
    KeepAliveInterval,
    ChildSubscribeTopic,
    QrcodeFormat,
};

enum class MqttTlsFile { CaCertificate, ClientCertificate, ClientKey };

// Platform select, server, credential pair and client identifier of one tab as one
// request; a port that is no 16-bit number refuses it.
void sendMqttConnection(QWidget* page, MqttConnection connection, const MqttRefusals& refusals);
// The standby server: over-long texts warn and send nothing.
void sendMqttStandbyConnection(QWidget* page, const MqttRefusals& refusals);
// One setting's command (the MQTT-plus page adds the publish flag to the two topics).
void sendMqttSetting(QWidget* page, MqttSetting setting, const MqttRefusals& refusals);
// 0 hides the file and password rows, 1 shows the CA row only, 2 shows all; any
// other option changes nothing.
void applyMqttTlsRows(QWidget* page, int option);
void chooseMqttTlsFile(QWidget* page, MqttTlsFile file);
// The TLS option with the files its mode needs, read within the request's room.
void sendMqttTls(QWidget* page, const MqttRefusals& refusals);
void sendMqttClearTicket(QWidget* page);
