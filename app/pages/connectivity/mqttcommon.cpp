/*
 * Shared logic for MQTT pages. Widgets are found by object name at call time, so one function
 * serves any page that uses the expected names; a missing widget gives empty text or a null
 * pointer. sendMqttConnection picks a row from kConnections and sends the platform byte, server,
 * credentials and client id in one request. sendMqttSetting sends the one setting named by
 * MqttSetting, and sendMqttTls reads up to three files into one 65536-byte request. Refusal texts
 * come from the caller through MqttRefusals, and each send function builds a fresh CommandRequest
 * and sends it once.
 */
#include "mqttcommon.h"

#include "commandrequest.h"
#include "pagedialogs.h"
#include "pagefiles.h"
#include "pagewidgets.h"
#include "settingsbinding.h"
#include "vqioprotopackage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>
#include <climits>

// An address from the documentation range: the form must never point a printer at
// somebody's server by accident.
const char kMqttDefaultServerAddress[] = "198.51.100.10";
const char kMqttDefaultTestWeb[] = "www.example.com";
const char kMqttDefaultNtpServer[] = "pool.ntp.org";
const char kMqttPlusDefaultAliyunServer[] = "iot-as-mqtt.cn-shanghai.aliyuncs.com";

namespace {

// Capacity of the TLS request. The file budgets in sendMqttTls subtract frame headers from it.
constexpr unsigned kTlsRequestBytes = 65536;
// Header bytes of the certificate frame and of the mode frame.
constexpr qint64 kCaFrameHeader = 8;
// Mode 2 header; the password's bytes come out of the same budget as the files.
constexpr qint64 kTlsFrameHeader = 15;

template <class T>
T* named(QWidget* page, const char* name)
{
    // findChild searches all descendants and returns nullptr when no child matches both name and
    // type.
    return page->findChild<T*>(QString::fromLatin1(name));
}

QByteArray textOf(QWidget* page, const char* name)
{
    // Line edits are tried before combo boxes. A name matching neither gives empty bytes.
    if (auto* edit = named<QLineEdit>(page, name))
        return edit->text().toUtf8();
    if (auto* box = named<QComboBox>(page, name))
        return box->currentText().toUtf8();
    return QByteArray();
}

// What a field is called: its label, found by the forms' naming (lineEditX and
// cbxX beside labelX), or the check box that publishes to a topic without one.
QString nameOf(QWidget* page, const QString& widget)
{
    QString base = widget;
    // Example: "cbxGoogleYunServerPort" loses "cbx", and the lookup becomes
    // "labelGoogleYunServerPort".
    for (const char* kind : {"lineEdit", "cbx", "comboBox"})
        if (base.startsWith(QLatin1String(kind)))
            base = base.mid(int(qstrlen(kind)));
    if (auto* label = page->findChild<QLabel*>(QStringLiteral("label") + base))
        return fieldName(label);
    // The two topic edits have no label and are named by the check box beside them. Any other
    // unmatched widget falls back to its object name.
    const char* const publishes[][2] = {
        {"lineEditMqttHeartbeatPublishTopic", "checkBoxPublishHeartBeatInfoToTopic"},
        {"lineEditMqttTicketReplayPublishTopic", "checkBoxPublishTicketReplyInfoToTopic"},
    };
    for (const auto& pair : publishes)
        if (widget == QLatin1String(pair[0]))
            return fieldName(named<QWidget>(page, pair[1]));
    return widget;
}

QString nameOf(QWidget* page, const QWidget* widget) { return nameOf(page, widget->objectName()); }

QString tooLong(const MqttRefusals& refusals, const QString& name) { return tooLongRefusal(refusals.tooLong, name); }

// A port as typed: a number outside 0..65535, or no number, refuses the request.
int readPort(CommandRequest& request, QWidget* page, const char* name, const MqttRefusals& refusals,
             EmptyNumber empty = EmptyNumber::Refused)
{
    // The label names the field in the range message. Empty input follows the caller's choice and
    // is refused by default.
    NumberField field(nameOf(page, QString::fromLatin1(name)), refusals.outOfRange);
    field.empty = empty;
    return int(request.number(QString::fromUtf8(textOf(page, name)), 0, 65535, field));
}

qint64 readInt32(CommandRequest& request, QWidget* page, const QLineEdit* edit, const MqttRefusals& refusals)
{
    if (!edit)
        return 0;
    // A page without this edit gets 0 and no refusal. Otherwise the range is the signed 32-bit
    // range.
    return request.number(edit->text(), INT_MIN, INT_MAX, {nameOf(page, edit), refusals.outOfRange});
}

// One row per MqttConnection value: the platform byte sent first, the object names of the server,
// port and three credential fields, and whether the client id command goes before the user and
// password pair.
struct ConnectionRow {
    MqttConnection connection;
    int platform;
    const char* server; // null: no server command
    const char* port;   // null: port 0
    const char* first;
    const char* second;
    const char* clientId;
    bool clientBeforePair;
    // The port field starts empty, and empty sends port 0.
    EmptyNumber emptyPort = EmptyNumber::Refused;
};

// Scanned in order; the first row whose connection matches is used. Two rows share the same
// credential fields and differ only in whether a server and port are sent. One row lets an empty
// port through as 0.
const ConnectionRow kConnections[] = {
    {MqttConnection::Mqtt, 0x00, "lineEditMqttYunServerIP", "lineEditMqttYunServerPort", "lineEditMqttYunUsername",
     "lineEditMqttYunPassword", "lineEditMqttYunClientID", false},
    {MqttConnection::LoginEncrypt, 0x63, "lineEditMqttLoginEncryptYunServerIP",
     "lineEditMqttLoginEncryptYunServerPort", "lineEditMqttLoginEncryptYunUsername",
     "lineEditMqttLoginEncryptYunPassword", "lineEditMqttLoginEncryptYunClientID", false},
    {MqttConnection::Aliyun, 0x01, nullptr, nullptr, "lineEditAliyunProductKey", "lineEditAliyunDeviceSecret",
     "lineEditAliyunDeviceName", false},
    {MqttConnection::AliyunWithServer, 0x01, "lineEditAliyunServerDomain", "lineEditAliyunServerPort",
     "lineEditAliyunProductKey", "lineEditAliyunDeviceSecret", "lineEditAliyunDeviceName", false},
    {MqttConnection::Baidu, 0x02, "lineEditBaiduYunHostName", "lineEditBaiduYunPort", "lineEditBaiduYunUsername",
     "lineEditBaiduYunPassword", "lineEditBaiduYunClientID", false, EmptyNumber::Zero},
    {MqttConnection::Microsoft, 0x03, "lineEditMicrosoftYunHostName", nullptr, "lineEditMicrosoftYunse",
     "lineEditMicrosoftYunsig", "lineEditMicrosoftYunDeviceID", false},
    {MqttConnection::Tencent, 0x05, nullptr, nullptr, "lineEditTencentYunProductID", "lineEditTencentYunDeviceSecret",
     "lineEditTencentYunDeviceName", false},
    {MqttConnection::Google, 0x06, "lineEditGoogleYunProjectID", "cbxGoogleYunServerPort", "lineEditGoogleYunRegion",
     "lineEditGoogleYunRegistry", "lineEditGoogleYunDeviceID", true},
};

// 1F 28 54 03 00 L v (L XOR v).
CommandFrame byteCommand(unsigned letter, unsigned value)
{
    return XorCheckedFrame(0x54, CommandFrame().Byte(letter).Byte(value));
}

// 1F 28 54 05 00 L, the interval as 32 bits, high byte first.
CommandFrame intervalCommand(unsigned letter, qint64 value)
{
    // Values come from readInt32, so a negative one wraps on the uint32_t conversion. For example,
    // -1 goes out as FF FF FF FF.
    return VendorFrame(0x54, CommandFrame().Byte(letter).U32BE(uint32_t(value)));
}

// 1F 28 54 02 00 F c: whether the printer publishes to the topic just set.
CommandFrame publishFlag(unsigned flag, const QCheckBox* box)
{
    return VendorFrame(0x54, CommandFrame().Byte(flag).Byte(box->isChecked() ? 1 : 0));
}

// A file part of the TLS request: an empty path is an empty part. False when the
// page warned or refused; room shrinks by what was read.
bool readTlsPart(QWidget* page, const QLineEdit* edit, const QString& warning, const MqttRefusals& refusals,
                 qint64 filesRoom, qint64* room, QByteArray* bytes)
{
    // filesRoom is only quoted in the refusal. *room is the live budget given to readWholeFile.
    const QString path = edit->text();
    if (path.isEmpty())
        return true;
    const FileReadResult result = readWholeFile(path, *room, bytes);
    if (result == FileReadResult::TooLarge) {
        showPageRefusal(page, refusals.filesTooLarge.arg(path).arg(filesRoom));
        return false;
    }
    if (result != FileReadResult::Ok) {
        showPageWarning(page, QStringLiteral("Wraning"), warning + path);
        return false;
    }
    *room -= bytes->size();
    return true;
}

const unsigned char* data(const QByteArray& bytes) { return reinterpret_cast<const unsigned char*>(bytes.constData()); }

} // namespace

// Every form widget is looked up once, and a widget the page lacks stays null. In this file, only
// the interval edits and the publish check boxes are tested for null before use.
MqttWidgets::MqttWidgets(QWidget* owner)
    : page(owner), testWeb(named<QLineEdit>(owner, "lineEditMqttTestWeb")),
      ntpServer(named<QLineEdit>(owner, "lineEditMqttNtpServer")),
      dateZone(named<QLineEdit>(owner, "lineEditMqttDateZone")),
      subscribeTopic(named<QComboBox>(owner, "cbxMqttSubscribeTopic")),
      publishReceiptInfo(named<QComboBox>(owner, "cbxMqttPublishReceiptInfo")),
      publishQos(named<QComboBox>(owner, "cbxMqttPublishQos")),
      heartbeatInterval(named<QLineEdit>(owner, "lineEditMqttHeartbeatInterval")),
      heartbeatTopic(named<QLineEdit>(owner, "lineEditMqttHeartbeatPublishTopic")),
      publishHeartbeat(named<QCheckBox>(owner, "checkBoxPublishHeartBeatInfoToTopic")),
      ticketReplayTopic(named<QLineEdit>(owner, "lineEditMqttTicketReplayPublishTopic")),
      publishTicketReply(named<QCheckBox>(owner, "checkBoxPublishTicketReplyInfoToTopic")),
      keepAliveInterval(named<QLineEdit>(owner, "lineEditMqttKeepAliveInterval")),
      childSubTopic(named<QLineEdit>(owner, "lineEditMqttChildSubTopic")),
      qrcodeFormat(named<QComboBox>(owner, "comboBoxAliyunSubTopicQrcodeFormat")),
      tlsOption(named<QComboBox>(owner, "comboBoxTLSOption")), caCrt(named<QLineEdit>(owner, "lineEditCaCrt")),
      clientCrt(named<QLineEdit>(owner, "lineEditClientCrt")), clientKey(named<QLineEdit>(owner, "lineEditClientKey")),
      clientKeyPassword(named<QLineEdit>(owner, "lineEditClientKeyPassword"))
{
}

void sendMqttConnection(QWidget* page, MqttConnection connection, const MqttRefusals& refusals)
{
    // A connection value with no row sends nothing and shows nothing.
    for (const ConnectionRow& row : kConnections) {
        if (row.connection != connection)
            continue;
        // The secret is always the row's second credential field. It is checked before any command
        // is built.
        if (refuseUnopenedSecrets(page, {named<QLineEdit>(page, row.second)}))
            return;
        CommandRequest request;
        auto name = [&](const char* widget) { return nameOf(page, QString::fromLatin1(widget)); };
        request.add(byteCommand(0x41, unsigned(row.platform)));
        if (row.server) {
            // The port is read only where the row has a server; a row with a server but no port
            // field sends 0.
            const int port = row.port ? readPort(request, page, row.port, refusals, row.emptyPort) : 0;
            request.add(request.package().SetMqttServer(textOf(page, row.server).constData(), port),
                        tooLong(refusals, name(row.server)));
        }
        const QByteArray first = textOf(page, row.first), second = textOf(page, row.second);
        const QByteArray clientId = textOf(page, row.clientId);
        // The pair's refusal text joins both field names with ", ".
        const QString pair = tooLong(refusals, name(row.first) + QStringLiteral(", ") + name(row.second));
        // Only the row with clientBeforePair set adds the client id before the username and
        // password pair; all other rows add it after.
        if (row.clientBeforePair)
            request.add(request.package().SetMqttClientId(clientId.constData()), tooLong(refusals, name(row.clientId)));
        request.add(request.package().SetMqttUsernameAndPassword(first.constData(), second.constData()), pair);
        if (!row.clientBeforePair)
            request.add(request.package().SetMqttClientId(clientId.constData()), tooLong(refusals, name(row.clientId)));
        request.send(page);
        // Stops at the first match, so a later row with the same connection would never be used.
        return;
    }
}

void sendMqttStandbyConnection(QWidget* page, const MqttRefusals& refusals)
{
    if (refuseUnopenedSecrets(page, {named<QLineEdit>(page, "lineEditMqtt2YunPassword")}))
        return;
    const QByteArray address = textOf(page, "lineEditMqtt2YunServerIP");
    const QByteArray username = textOf(page, "lineEditMqtt2YunUsername");
    const QByteArray password = textOf(page, "lineEditMqtt2YunPassword");
    const QByteArray clientId = textOf(page, "lineEditMqtt2YunClientID");
    // The printer keeps the standby profile in fixed fields.
    if (address.size() > 59 || clientId.size() > 31 || username.size() > 59 || password.size() > 59) {
        showPageWarning(page, QStringLiteral("Wraning"), QStringLiteral("String exceeds length limit"));
        return;
    }
    CommandRequest request;
    // An empty port is refused here.
    const int port = readPort(request, page, "lineEditMqtt2YunServerPort", refusals);
    request.add(request.package().SetMqtt2YunConnection(address.constData(), port, username.constData(),
                                                        password.constData(), clientId.constData()));
    request.send(page);
}

void sendMqttSetting(QWidget* page, MqttSetting setting, const MqttRefusals& refusals)
{
    // Exactly one case runs. Each case adds one command, plus a publish flag for the two topic
    // settings when the page has the check box.
    const MqttWidgets form(page);
    CommandRequest request;
    VQIOSettingPackage& package = request.package();
    auto text = [](const QLineEdit* edit) { return edit->text().toUtf8(); };
    auto tooLongText = [&](const QLineEdit* edit) { return tooLong(refusals, nameOf(page, edit)); };
    switch (setting) {
    case MqttSetting::TestWeb:
        request.add(package.SetMqttTestWeb(text(form.testWeb).constData()), tooLongText(form.testWeb));
        break;
    case MqttSetting::NtpServer: {
        // The zone byte is signed: four times the zone must lie in -128..127.
        const qint64 zone =
            request.number(form.dateZone->text(), -32, 31, {nameOf(page, form.dateZone), refusals.outOfRange});
        request.add(package.SetMqttNtpServer(text(form.ntpServer).constData(), int(4 * zone)),
                    tooLongText(form.ntpServer));
        break;
    }
    case MqttSetting::SubscribeTopic:
        // Combo indices are sent as they are, so the item order is the value the printer gets.
        request.add(package.SetMqttSubscribeTopic(form.subscribeTopic->currentIndex()));
        break;
    case MqttSetting::PublishReceiptInfo:
        request.add(byteCommand(0x52, unsigned(form.publishReceiptInfo->currentIndex())));
        break;
    case MqttSetting::PublishQos:
        // The QoS is parsed from the combo's visible text, not its index, and must be 0..255.
        request.add(byteCommand(0x51, unsigned(request.number(form.publishQos->currentText(), 0, 255,
                                                              {nameOf(page, form.publishQos), refusals.outOfRange}))));
        break;
    case MqttSetting::HeartbeatInterval:
        request.add(intervalCommand(0x48, readInt32(request, page, form.heartbeatInterval, refusals)));
        break;
    case MqttSetting::HeartbeatPublishTopic:
        request.add(package.SetMqttHeartbeatPublishTopic(text(form.heartbeatTopic).constData()),
                    tooLongText(form.heartbeatTopic));
        // The flag command follows the topic command: 0x80 here, 0x81 for the ticket reply topic.
        if (form.publishHeartbeat)
            request.add(publishFlag(0x80, form.publishHeartbeat));
        break;
    case MqttSetting::TicketReplayPublishTopic:
        request.add(package.SetMqttTicketReplayPublishTopic(text(form.ticketReplayTopic).constData()),
                    tooLongText(form.ticketReplayTopic));
        if (form.publishTicketReply)
            request.add(publishFlag(0x81, form.publishTicketReply));
        break;
    case MqttSetting::KeepAliveInterval:
        request.add(intervalCommand(0x50, readInt32(request, page, form.keepAliveInterval, refusals)));
        break;
    case MqttSetting::ChildSubscribeTopic:
        request.add(package.SetMqttChildSubscribeTopic(text(form.childSubTopic).constData()),
                    tooLongText(form.childSubTopic));
        break;
    case MqttSetting::QrcodeFormat:
        // 1F 28 10 16 02 00 01 v: item 01 of function 16 is the QR-code format.
        request.add(FunctionFrame(0x16, CommandFrame().Byte(0x01).Byte(unsigned(form.qrcodeFormat->currentIndex()))));
        break;
    }
    request.send(page);
}

void applyMqttTlsRows(QWidget* page, int option)
{
    // Any other index, including -1 from an empty combo, leaves visibility unchanged.
    if (option < 0 || option > 2)
        return;
    const MqttWidgets form(page);
    // Option 0 hides all the rows, option 1 shows the CA row only, and option 2 shows the CA and
    // client rows.
    const bool ca = option >= 1, client = option == 2;
    // These buttons and the label must exist on the page, because their pointers are used without
    // a check.
    named<QWidget>(page, "btnSelectCaCrt")->setVisible(ca);
    form.caCrt->setVisible(ca);
    for (const char* name : {"btnSelectClientCrt", "btnSelectClientKey", "labelClientKeyPassword"})
        named<QWidget>(page, name)->setVisible(client);
    form.clientCrt->setVisible(client);
    form.clientKey->setVisible(client);
    form.clientKeyPassword->setVisible(client);
}

void chooseMqttTlsFile(QWidget* page, MqttTlsFile file)
{
    const MqttWidgets form(page);
    switch (file) {
    case MqttTlsFile::CaCertificate:
        chooseFileInto(page, form.caCrt, kCrtFileFilter);
        break;
    case MqttTlsFile::ClientCertificate:
        chooseFileInto(page, form.clientCrt, kCrtFileFilter);
        break;
    case MqttTlsFile::ClientKey:
        chooseFileInto(page, form.clientKey, kKeyFileFilter);
        break;
    }
}

void sendMqttTls(QWidget* page, const MqttRefusals& refusals)
{
    const MqttWidgets form(page);
    CommandRequest request(kTlsRequestBytes);
    // Index 2 sends the CA, client certificate, key and password together. Index 1 sends only the
    // CA, with its own command. Any other index, including 0 and -1, sends mode 0 with no data.
    const int mode = form.tlsOption->currentIndex();
    const QString caWarning = QStringLiteral("Unable read file ");
    const QString warning = QStringLiteral("Unable read file");
    if (mode == 2) {
        if (refuseUnopenedSecrets(page, {form.clientKeyPassword}))
            return;
        // The password is trimmed before it is encoded.
        const QByteArray password = form.clientKeyPassword->text().trimmed().toUtf8();
        // Example: a 10-byte password leaves 65536 - 15 - 10 = 65511 bytes for all three files.
        // std::max keeps the budget from going below 0.
        const qint64 filesRoom = std::max<qint64>(0, kTlsRequestBytes - kTlsFrameHeader - password.size());
        qint64 room = filesRoom;
        QByteArray ca, certificate, key;
        // Short-circuit evaluation reads the files in order (CA, certificate, key), each from what
        // the previous one left. The first failure stops the rest, and nothing is sent.
        if (!readTlsPart(page, form.caCrt, caWarning, refusals, filesRoom, &room, &ca) ||
            !readTlsPart(page, form.clientCrt, warning, refusals, filesRoom, &room, &certificate) ||
            !readTlsPart(page, form.clientKey, warning, refusals, filesRoom, &room, &key))
            return;
        request.add(request.package().SetMqttTlsOption(2, data(ca), unsigned(ca.size()), data(certificate),
                                                       unsigned(certificate.size()), data(key), unsigned(key.size()),
                                                       password.constData()));
    } else if (mode == 1) {
        // 65536 - 8 = 65528 bytes for the CA alone. The same value serves as both the budget and
        // the limit quoted in the refusal.
        qint64 room = kTlsRequestBytes - kCaFrameHeader;
        QByteArray ca;
        if (!readTlsPart(page, form.caCrt, caWarning, refusals, room, &room, &ca))
            return;
        request.add(request.package().SetMqttTlsCaCertificate(data(ca), unsigned(ca.size())));
    } else {
        request.add(request.package().SetMqttTlsOption(0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr));
    }
    request.send(page);
}

void sendMqttClearTicket(QWidget* page)
{
    CommandRequest request;
    // The package is built on the request's transport instead of using request.package().
    VQIOProtoPackage package(request.transport());
    request.add(package.SendPackage(0xFF, 0xD1, kClearTicketConfirmation, 0, nullptr, 3000));
    request.send(page);
}
