// The MQTT pages: what both pages send through the shared MQTT code (one table run
// against each), then the MQTT page's own tabs, buttons, stored values and texts.
#include "framemqtt.h"
#include "framemqttplus.h"
#include "mqttcommon.h"
#include "pagefixture.h"
#include "tempdir.h"

#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>

#include <type_traits>

#include <sys/stat.h>

namespace {

// One field to fill: the widget's object name and the text SetText puts into it.
struct Field {
    const char* name;
    QString text;
};

// The combo box's item texts in index order.
QStringList ItemTexts(const QComboBox* box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts << box->itemText(i);
    return texts;
}

// Fills the fields in vector order, so a later entry for the same widget wins.
void SetFields(QWidget* page, const std::vector<Field>& fields)
{
    for (const Field& field : fields)
        SetText(page, field.name, field.text);
}

// Typed fixture: each TYPED_TEST below runs once with FrameMqtt and once with FrameMqttPlus, both
// sending through the shared MQTT code. dir holds the TLS files the tests write.
template <class Page>
class MqttPagesTest : public StoredPageTest<Page> {
protected:
    TempDir dir;

    // Writes the bytes to name inside dir and returns the path. A failed open is reported, but the
    // path is still returned so the row can go on.
    QString Write(const char* name, const QByteArray& bytes)
    {
        const QString path = QString::fromStdString(dir / name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // The publish flag that follows a topic: only the MQTT-plus page sends one (its boxes start checked).
    static std::string Flag(const char* flag)
    {
        return std::is_same<Page, FrameMqttPlus>::value ? std::string(" 1F 28 54 02 00 ") + flag + " 01" : "";
    }

    // Clicks the button after filling the fields; "" expects the refusal.
    void ExpectBytes(const char* button, const std::vector<Field>& fields, const std::string& expected)
    {
        SetFields(this->page.get(), fields);
        // The label names the button and every field with its text, so a failing table row
        // identifies itself.
        std::string what = button;
        for (const Field& field : fields)
            what += std::string(" ") + field.name + "=\"" + field.text.toStdString() + "\"";
        // An empty expected string means the click must be refused; ExpectRefusedClick checks this
        // under the same label.
        if (expected.empty()) {
            this->ExpectRefusedClick(button, what);
            return;
        }
        // Messages are cleared first, so the check afterwards sees only what this click produced.
        this->messages.clear();
        EXPECT_EQ(this->ClickOnce(button).second, expected) << what;
        EXPECT_TRUE(this->messages.empty()) << what;
    }

    // Sets the TLS mode by combo index, then the three paths and the password, and clicks once.
    // Requests and messages are emptied just before, so callers can take the single request or the
    // single warning.
    void SendTls(int mode, const QString& ca, const QString& certificate, const QString& key,
                 const QString& password = QString())
    {
        SetIndex(this->page.get(), "comboBoxTLSOption", mode);
        SetFields(this->page.get(),
                  {{"lineEditCaCrt", ca}, {"lineEditClientCrt", certificate}, {"lineEditClientKey", key}});
        SetText(this->page.get(), "lineEditClientKeyPassword", password);
        this->requests.clear();
        this->messages.clear();
        Click(this->page.get(), "btnSetTLSOption");
    }

    // A file that cannot be read must send nothing and give exactly one warning with this title
    // and text. The warning is then cleared so the next row starts empty.
    void ExpectReadWarning(const QString& text, const std::string& what)
    {
        EXPECT_TRUE(this->requests.empty()) << what;
        ASSERT_EQ(this->messages.size(), 1u) << what;
        EXPECT_EQ(this->messages[0].kind, PageMessageKind::Warning) << what;
        EXPECT_EQ(this->messages[0].title, "Wraning") << what;
        EXPECT_EQ(this->messages[0].text, text) << what;
        this->messages.clear();
    }
};

using MqttPages = ::testing::Types<FrameMqtt, FrameMqttPlus>;
TYPED_TEST_SUITE(MqttPagesTest, MqttPages);

// Frames that open every connection on the MQTT tab, and the frame sent for an empty client
// identifier.
const char kSelectMqtt[] = "1F 28 54 03 00 41 00 41";
const char kNoClientId[] = "1F 28 54 04 00 43 00 00 00 00";

TYPED_TEST(MqttPagesTest, MqttTabConnection)
{
    struct Row {
        QString port, user, password, client;
        std::string expected; // "" refused
    };
    // The user and password frame: after the little-endian length 03 00 come u (75), a zero byte
    // and p (70).
    const std::string pair = " 1F 28 51 03 00 75 00 70 ";
    // The port text becomes two bytes, high byte first: 1883 is 07 5B and 65535 is FF FF. Spaces
    // around the text and a leading plus are accepted. Empty, fractional, negative or non-numeric
    // text is refused, as is anything above 65535. A client identifier c turns the last frame into
    // 43 63 00, and an empty user and password send a one-byte pair frame.
    const std::vector<Row> rows = {
        {"1883", "u", "p", "", std::string(kSelectMqtt) + " 1F 28 54 05 00 53 68 00 07 5B" + pair + kNoClientId},
        {"0", "", "", "c", std::string(kSelectMqtt) + " 1F 28 54 05 00 53 68 00 00 00 1F 28 51 01 00 00 "
                                                      "1F 28 54 03 00 43 63 00"},
        {" +1883 ", "u", "p", "", std::string(kSelectMqtt) + " 1F 28 54 05 00 53 68 00 07 5B" + pair + kNoClientId},
        {"abc", "", "", "c", ""},
        {"", "u", "p", "", ""},
        {"18.83", "u", "p", "", ""},
        {"65535", "u", "p", "", std::string(kSelectMqtt) + " 1F 28 54 05 00 53 68 00 FF FF" + pair + kNoClientId},
        {"65536", "u", "p", "", ""},
        {"65537", "u", "p", "", ""},
        {"-1", "u", "p", "", ""},
    };
    // Every row uses server h, which appears as 68 00 after the 53 byte of the server frame.
    for (const Row& row : rows)
        this->ExpectBytes("btnSetMqttYunConnection",
                          {{"lineEditMqttYunServerIP", "h"}, {"lineEditMqttYunServerPort", row.port},
                           {"lineEditMqttYunUsername", row.user}, {"lineEditMqttYunPassword", row.password},
                           {"lineEditMqttYunClientID", row.client}},
                          row.expected);
}

TYPED_TEST(MqttPagesTest, SettingsGroup)
{
    // On FrameMqtt both flags are "", so the expectations of the two runs differ only in these
    // tails.
    const std::string flag80 = this->Flag("80"), flag81 = this->Flag("81");
    struct Row {
        const char* button;
        std::vector<Field> fields;
        std::string expected; // "" refused
    };
    const char* heartbeat = "btnMqttSetHeartbeatInterval";
    const char* keepAlive = "btnMqttSetKeepAliveInterval";
    const char* ntp = "btnMqttSetNtpServer";
    const auto beat = [](const char* text) { return std::vector<Field>{{"lineEditMqttHeartbeatInterval", text}}; };
    const auto zone = [](const char* text) {
        return std::vector<Field>{{"lineEditMqttNtpServer", ""}, {"lineEditMqttDateZone", text}};
    };
    // Interval texts go out as four bytes, high byte first, over the signed 32-bit range: 30 is 00
    // 00 00 1E, -1 is FF FF FF FF, and 2147483648 is refused. The time zone goes out as one byte
    // holding four times its value: 8 gives 20, -5 gives EC (-20), 31 gives 7C and -32 gives 80.
    // So 32, -33 and 64 are refused, and so is 536870912, whose quadruple 2147483648 lies past the
    // int range.
    const std::vector<Row> rows = {
        {heartbeat, beat("30"), "1F 28 54 05 00 48 00 00 00 1E"},
        {heartbeat, beat("0"), "1F 28 54 05 00 48 00 00 00 00"},
        {heartbeat, beat("abc"), ""},
        {heartbeat, beat(""), ""},
        {heartbeat, beat("-1"), "1F 28 54 05 00 48 FF FF FF FF"},
        {heartbeat, beat("2147483647"), "1F 28 54 05 00 48 7F FF FF FF"},
        {heartbeat, beat("-2147483648"), "1F 28 54 05 00 48 80 00 00 00"},
        {heartbeat, beat("2147483648"), ""},
        {heartbeat, beat("-2147483649"), ""},
        {keepAlive, {{"lineEditMqttKeepAliveInterval", "30"}}, "1F 28 54 05 00 50 00 00 00 1E"},
        {keepAlive, {{"lineEditMqttKeepAliveInterval", "2147483648"}}, ""},
        {keepAlive, {{"lineEditMqttKeepAliveInterval", "30s"}}, ""},
        {ntp, zone("8"), "1F 28 54 03 00 54 00 20"},
        {ntp, zone("-5"), "1F 28 54 03 00 54 00 EC"},
        {ntp, zone("0"), "1F 28 54 03 00 54 00 00"},
        {ntp, zone("5.5"), ""},
        {ntp, zone(" "), ""},
        {ntp, zone("31"), "1F 28 54 03 00 54 00 7C"},
        {ntp, zone("-32"), "1F 28 54 03 00 54 00 80"},
        {ntp, zone("32"), ""},
        {ntp, zone("-33"), ""},
        {ntp, zone("64"), ""},
        {ntp, zone("536870912"), ""},
        {ntp, {{"lineEditMqttNtpServer", "n"}, {"lineEditMqttDateZone", "8"}}, "1F 28 54 04 00 54 6E 00 20"},
        {"btnMqttSetTestWeb", {{"lineEditMqttTestWeb", ""}}, "1F 28 54 02 00 44 00"},
        {"btnMqttSetTestWeb", {{"lineEditMqttTestWeb", " w"}}, "1F 28 54 04 00 44 20 77 00"},
        {"btnMqttSetHeartbeatPublishTopic", {{"lineEditMqttHeartbeatPublishTopic", ""}},
         "1F 28 54 04 00 68 00 00 00 00" + flag80},
        {"btnMqttSetHeartbeatPublishTopic", {{"lineEditMqttHeartbeatPublishTopic", "heartbeat"}},
         "1F 28 54 0B 00 68 68 65 61 72 74 62 65 61 74 00" + flag80},
        {"btnMqttSetTicketReplayPublishTopic", {{"lineEditMqttTicketReplayPublishTopic", ""}},
         "1F 28 54 04 00 72 00 00 00 00" + flag81},
        {"btnSetMqttChildSubTopic", {{"lineEditMqttChildSubTopic", ""}}, "1F 28 54 04 00 69 00 00 00 00"},
        {"btnSetMqttChildSubTopic", {{"lineEditMqttChildSubTopic", "data"}}, "1F 28 54 06 00 69 64 61 74 61 00"},
    };
    // The test web text is sent as typed: " w" keeps its leading space (20) before w (77) and the
    // terminating zero.
    for (const Row& row : rows)
        this->ExpectBytes(row.button, row.fields, row.expected);

    // Index 1 of the subscribe topic box sends two frames in one click.
    SetIndex(this->page.get(), "cbxMqttSubscribeTopic", 1);
    EXPECT_EQ(this->ClickOnce("btnMqttSetSubscribeTopic").second,
              "1F 28 54 03 00 54 01 55 1F 28 54 03 00 49 01 48");
}

TYPED_TEST(MqttPagesTest, TlsModesSendTheirFrames)
{
    // Mode 0 ignores the CA path. Its frame holds only the mode byte and four zero lengths, nine
    // bytes in all.
    this->SendTls(0, "ignored", "", "");
    EXPECT_EQ(this->TakeOnlyRequest(), "1F 28 10 07 09 00 00 00 00 00 00 00 00 00 00");
    // In mode 1 an empty path sends NPK with no file bytes. Mode 2 with nothing filled in sends
    // the nine-byte frame with mode 02.
    this->SendTls(1, "", "", "");
    EXPECT_EQ(this->TakeOnlyRequest(), "1F 28 54 03 00 4E 50 4B");
    this->SendTls(2, "", "", "");
    EXPECT_EQ(this->TakeOnlyRequest(), "1F 28 10 07 09 00 02 00 00 00 00 00 00 00 00");

    const QString a = this->Write("a.crt", "A"), b = this->Write("b.crt", "BB"), c = this->Write("c.key", "CCC");
    // Mode 2 sends the mode byte, then four two-byte little-endian lengths (CA 1, certificate 2,
    // key 3, password 2), then the contents in that order: 9 + 8 = 17 = 0x11 bytes. The password "
    // pw " loses its surrounding spaces.
    this->SendTls(2, a, b, c, QString::fromUtf8(" pw "));
    EXPECT_EQ(this->TakeOnlyRequest(),
              "1F 28 10 07 11 00 02 01 00 02 00 03 00 02 00 41 42 42 43 43 43 70 77");
    // The password counts in UTF-8 bytes: é is C3 A9, length 2, so the frame is 9 + 1 + 2 = 12 =
    // 0x0C bytes.
    this->SendTls(2, a, "", "", QString::fromUtf8("\xc3\xa9"));
    EXPECT_EQ(this->TakeOnlyRequest(), "1F 28 10 07 0C 00 02 01 00 00 00 00 00 02 00 41 C3 A9");
    this->SendTls(2, a, "", "");
    EXPECT_EQ(this->TakeOnlyRequest(), "1F 28 10 07 0A 00 02 01 00 00 00 00 00 00 00 41");
    EXPECT_TRUE(this->messages.empty());

    // A real certificate goes out unchanged behind the frame's head.
    const QString crt = QString::fromStdString(this->dir / "ca.crt");
    // Needs the openssl command on the path. A fresh certificate is made in dir, and openssl is
    // given a minute to finish.
    QProcess openssl;
    openssl.start("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout",
                              QString::fromStdString(this->dir / "ca.key"), "-out", crt, "-subj", "/CN=broker", "-days",
                              "1"});
    ASSERT_TRUE(openssl.waitForFinished(60000));
    ASSERT_EQ(openssl.exitCode(), 0) << openssl.readAllStandardError().toStdString();
    QFile file(crt);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray certificate = file.readAll();
    this->SendTls(1, crt, "", "");
    ASSERT_EQ(this->requests.size(), 1u);
    // The two-byte little-endian length covers NPK and the certificate, so a certificate of 1000
    // bytes gives 1003.
    const int n = certificate.size() + 3;
    EXPECT_EQ(this->requests[0].data,
              QByteArray("\x1F\x28\x54", 3) + char(n & 0xFF) + char(n >> 8) + "NPK" + certificate);
}

TYPED_TEST(MqttPagesTest, TlsFilesThatCannotBeReadWarn)
{
    const QString good = this->Write("good.crt", "abc");
    const QString empty = this->Write("empty.crt", "");
    const QString fifo = QString::fromStdString(this->dir / "fifo.crt");
    // The FIFO row only finishes if the page does not block while reading a file that has no
    // writer.
    ASSERT_EQ(mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    const QString missing = QString::fromStdString(this->dir / "missing.crt");
    const QString missingKey = QString::fromStdString(this->dir / "missing.key");
    struct Row {
        int mode;
        QString ca, certificate, key, warning;
    };
    // Mode 1 warnings have a space before the path and mode 2 warnings have none; each row expects
    // its own form. An empty file counts as unreadable. A path of three spaces is not taken as
    // empty. /dev/zero as the key also warns.
    const std::vector<Row> rows = {
        {1, missing, "", "", "Unable read file " + missing},
        {1, empty, "", "", "Unable read file " + empty},
        {1, fifo, "", "", "Unable read file " + fifo},
        {1, "   ", "", "", "Unable read file    "},
        {2, missing, good, missingKey, "Unable read file " + missing}, // the first failure stops
        {2, good, empty, good, "Unable read file" + empty},
        {2, good, good, missingKey, "Unable read file" + missingKey},
        {2, good, "", "/dev/zero", "Unable read file/dev/zero"},
    };
    for (const Row& row : rows) {
        this->SendTls(row.mode, row.ca, row.certificate, row.key);
        // The row's warning doubles as its label.
        this->ExpectReadWarning(row.warning, row.warning.toStdString());
    }
}

TYPED_TEST(MqttPagesTest, TlsFilesBeyondTheRequestAreRefused)
{
    // Refused for its size, naming the file and the room the files have.
    const auto expectRefused = [this](const QString& path, int room) {
        const QString text = QString("%1 is too large: the TLS files together may have at most %2 bytes.").arg(path).arg(room);
        this->ExpectRefused(this->page.get(), path.toStdString(), nullptr, text.toUtf8().constData());
    };
    // In mode 1 the request has 5 head bytes (1F 28 54 and the length) plus NPK. That leaves 65536
    // - 8 = 65528 bytes for the certificate, so 65528 fits exactly and 65529 is refused, naming
    // that room.
    this->SendTls(1, this->Write("fit.crt", QByteArray(65528, 'c')), "", "");
    ASSERT_EQ(this->requests.size(), 1u);
    EXPECT_EQ(this->requests[0].data.size(), 65536);
    const QString over = this->Write("over.crt", QByteArray(65529, 'c'));
    this->SendTls(1, over, "", "");
    expectRefused(over, 65528);

    // Mode 2: the three files and the password share 65521 bytes.
    const QString ca = this->Write("ca.crt", QByteArray(30000, 'a'));
    const QString certificate = this->Write("client.crt", QByteArray(30000, 'b'));
    // 30000 + 30000 + 5519 + 2 bytes of pw makes exactly 65521. That is the 65536-byte request
    // less its 15 fixed bytes: the 4-byte head, the 2-byte length, the mode byte and 8 length
    // bytes.
    this->SendTls(2, ca, certificate, this->Write("fit.key", QByteArray(65521 - 60002, 'k')), "pw");
    ASSERT_EQ(this->requests.size(), 1u);
    EXPECT_EQ(this->requests[0].data.size(), 65536);
    // One more key byte overflows. The room in the message is 65519: the shared 65521 less the two
    // password bytes.
    const QString overKey = this->Write("over.key", QByteArray(65521 - 60001, 'k'));
    this->SendTls(2, ca, certificate, overKey, "pw");
    expectRefused(overKey, 65519);
}

TYPED_TEST(MqttPagesTest, TlsRowsAndFileChoices)
{
    QWidget* page = this->page.get();
    const char* caRow[] = {"btnSelectCaCrt", "lineEditCaCrt"};
    const char* clientRows[] = {"btnSelectClientCrt", "lineEditClientCrt", "btnSelectClientKey",
                                "lineEditClientKey", "labelClientKeyPassword", "lineEditClientKeyPassword"};
    // For each combo index, checks which rows are visible. The CA row shows with modes 1 and 2 and
    // the client rows only with mode 2. The mode label, box and button always show. Index -1, no
    // item, hides both groups of rows like mode 0.
    const auto expectRows = [&](bool ca, bool client, const char* what) {
        for (const char* name : caRow)
            EXPECT_EQ(!Child<QWidget>(page, name)->isHidden(), ca) << what << " " << name;
        for (const char* name : clientRows)
            EXPECT_EQ(!Child<QWidget>(page, name)->isHidden(), client) << what << " " << name;
        for (const char* name : {"labelTLSOption", "comboBoxTLSOption", "btnSetTLSOption"})
            EXPECT_FALSE(Child<QWidget>(page, name)->isHidden()) << what << " " << name;
    };
    expectRows(true, false, "first run");
    SetIndex(page, "comboBoxTLSOption", 2);
    expectRows(true, true, "2");
    SetIndex(page, "comboBoxTLSOption", 1);
    expectRows(true, false, "2 to 1");
    SetIndex(page, "comboBoxTLSOption", 0);
    expectRows(false, false, "1 to 0");
    SetIndex(page, "comboBoxTLSOption", -1);
    expectRows(false, false, "no item");

    std::vector<std::pair<QString, QString>> asked;
    // Stub: checks that the page is the dialog parent and the caption is Select File. It records
    // the start path and filter, and answers with the start path plus .new.
    setPageFileDialogForTest([&](PageFileDialogKind, QWidget* parent, const QString& caption, const QString& start,
                                 const QString& filter) {
        EXPECT_EQ(parent, page);
        EXPECT_EQ(caption, "Select File");
        asked.push_back({start, filter});
        return QStringList{start + ".new"};
    });
    SetFields(page, {{"lineEditCaCrt", "/a"}, {"lineEditClientCrt", "/b"}, {"lineEditClientKey", "/c"}});
    Click(page, "btnSelectCaCrt");
    Click(page, "btnSelectClientCrt");
    Click(page, "btnSelectClientKey");
    const QString crt = "crt file(*.crt *.CRT);;All File(*)", key = "key file(*.key *.KEY);;All File(*)";
    // Each select button opens the dialog at its own field's text, with the crt filter for the two
    // certificate rows and the key filter for the key row.
    EXPECT_EQ(asked, (std::vector<std::pair<QString, QString>>{{"/a", crt}, {"/b", crt}, {"/c", key}}));
    // The answer goes back into the field whose button was clicked.
    EXPECT_EQ(Child<QLineEdit>(page, "lineEditClientKey")->text(), "/c.new");
}

// ---- The MQTT page's own tabs and buttons.

using FrameMqttTest = StoredPageTest<FrameMqtt>;

TEST_F(FrameMqttTest, EachPlatformSelectsItselfAndSendsItsFieldsInOrder)
{
    struct Row {
        const char* button;
        std::vector<Field> fields;
        std::string expected;
    };
    // Each platform button first sends a frame that selects it (41 and two bytes), then its
    // fields. An empty expectation means the click must be refused.
    const std::vector<Row> rows = {
        {"btnSetMqttLoginEncryptYunConnection",
         {{"lineEditMqttLoginEncryptYunServerIP", "h"}, {"lineEditMqttLoginEncryptYunServerPort", "1883"},
          {"lineEditMqttLoginEncryptYunUsername", "u"}, {"lineEditMqttLoginEncryptYunPassword", "p"},
          {"lineEditMqttLoginEncryptYunClientID", "c"}},
         "1F 28 54 03 00 41 63 22 1F 28 54 05 00 53 68 00 07 5B 1F 28 51 03 00 75 00 70 1F 28 54 03 00 43 63 00"},
        {"btnSetAliyunConnection",
         {{"lineEditAliyunProductKey", "k"}, {"lineEditAliyunDeviceSecret", "s"}, {"lineEditAliyunDeviceName", "n"}},
         "1F 28 54 03 00 41 01 40 1F 28 51 03 00 6B 00 73 1F 28 54 03 00 43 6E 00"},
        {"btnSetBaiduYunConnection",
         {{"lineEditBaiduYunHostName", "h"}, {"lineEditBaiduYunPort", "1883"}, {"lineEditBaiduYunUsername", "u"},
          {"lineEditBaiduYunPassword", "p"}, {"lineEditBaiduYunClientID", ""}},
         "1F 28 54 03 00 41 02 43 1F 28 54 05 00 53 68 00 07 5B 1F 28 51 03 00 75 00 70 " + std::string(kNoClientId)},
        {"btnSetBaiduYunConnection", {{"lineEditBaiduYunPort", "65536"}}, ""},
        {"btnSetBaiduYunConnection", {{"lineEditBaiduYunPort", "abc"}}, ""},
        // Its port starts empty, and empty sends port 0.
        {"btnSetBaiduYunConnection", {{"lineEditBaiduYunPort", ""}},
         "1F 28 54 03 00 41 02 43 1F 28 54 05 00 53 68 00 00 00 1F 28 51 03 00 75 00 70 " + std::string(kNoClientId)},
        {"btnSetMicrosoftYunConnection",
         {{"lineEditMicrosoftYunHostName", "h"}, {"lineEditMicrosoftYunDeviceID", "d"},
          {"lineEditMicrosoftYunse", "e"}, {"lineEditMicrosoftYunsig", "g"}},
         "1F 28 54 03 00 41 03 42 1F 28 54 05 00 53 68 00 00 00 1F 28 51 03 00 65 00 67 1F 28 54 03 00 43 64 00"},
        {"btnSetTencentYunConnection",
         {{"lineEditTencentYunProductID", "k"}, {"lineEditTencentYunDeviceSecret", "s"},
          {"lineEditTencentYunDeviceName", "n"}},
         "1F 28 54 03 00 41 05 44 1F 28 51 03 00 6B 00 73 1F 28 54 03 00 43 6E 00"},
    };
    for (const Row& row : rows) {
        SetFields(page.get(), row.fields);
        if (row.expected.empty())
            ExpectRefusedClick(row.button, row.button);
        else
            EXPECT_EQ(ClickOnce(row.button).second, row.expected) << row.button;
    }

    // Google: the port from the editable box, the client identifier before the pair.
    SetFields(page.get(), {{"lineEditGoogleYunProjectID", "g"}, {"lineEditGoogleYunDeviceID", "d"},
                           {"lineEditGoogleYunRegion", "r"}, {"lineEditGoogleYunRegistry", "y"}});
    auto* port = Child<QComboBox>(page.get(), "cbxGoogleYunServerPort");
    const std::string google = "1F 28 54 03 00 41 06 47 1F 28 54 05 00 53 67 00 ";
    const std::string tail = " 1F 28 54 03 00 43 64 00 1F 28 51 03 00 72 00 79";
    // Item 1 is 443, sent as 01 BB.
    port->setCurrentIndex(1);
    EXPECT_EQ(ClickOnce("btnSetGoogleYunConnection").second, google + "01 BB" + tail);
    // Typed text replaces the chosen item: " 0" is accepted, while 65536, -1, letters and empty
    // text are refused.
    for (const auto& typed : std::vector<std::pair<QString, std::string>>{
             {"1884", "07 5C"}, {" 0", "00 00"}, {"65535", "FF FF"}, {"65536", ""}, {"-1", ""}, {"abc", ""}, {"", ""}}) {
        port->setEditText(typed.first);
        if (typed.second.empty())
            ExpectRefusedClick("btnSetGoogleYunConnection", typed.first.toStdString());
        else
            EXPECT_EQ(ClickOnce("btnSetGoogleYunConnection").second, google + typed.second + tail);
    }
}

TEST_F(FrameMqttTest, StandbyProfileChecksLengthsFirst)
{
    const auto fields = [](const QString& address, const QString& port, const QString& user, const QString& password,
                           const QString& client) {
        return std::vector<Field>{{"lineEditMqtt2YunServerIP", address}, {"lineEditMqtt2YunServerPort", port},
                                  {"lineEditMqtt2YunUsername", user}, {"lineEditMqtt2YunPassword", password},
                                  {"lineEditMqtt2YunClientID", client}};
    };
    // With every text empty and port 1883, the frame is 12 bytes: five head bytes, FF, the port 07
    // 5B and four zero terminators.
    SetFields(page.get(), fields("", "1883", "", "", ""));
    EXPECT_EQ(ClickOnce("btnSetMqtt2YunConnection").second, "1F 28 51 07 00 FF 07 5B 00 00 00 00");

    // The longest accepted texts are 59 bytes for the address, user and password, and 31 for the
    // client identifier. They add 3 * 59 + 31 = 208 bytes to the 12, 220 in all.
    const QString a59(59, 'a'), c31(31, 'c'), u59(59, 'u'), p59(59, 'p');
    SetFields(page.get(), fields(a59, "65535", u59, p59, c31));
    ASSERT_EQ(ClickOnce("btnSetMqtt2YunConnection").second.size(), (8u + 212u) * 3 - 1);
    EXPECT_TRUE(messages.empty());

    // The limits count UTF-8 bytes, not characters.
    const QString chinese20 = QString(20, QChar(0x4E2D)); // 60 bytes in UTF-8
    struct Row {
        std::vector<Field> fields;
        const char* what;
    };
    // One byte over any limit gives the same warning. In the last row the port -1 is bad too, but
    // the length warning is the one shown.
    const std::vector<Row> over = {
        {fields(QString(60, 'a'), "1883", "", "", ""), "address of 60"},
        {fields("", "1883", "", "", QString(32, 'c')), "client identifier of 32"},
        {fields("", "1883", chinese20, "", ""), "20 Chinese characters"},
        {fields("", "1883", "", QString(60, 'p'), ""), "password of 60"},
        {fields(QString(60, 'a'), "-1", QString(60, 'u'), QString(60, 'p'), QString(32, 'c')), "all over"},
    };
    for (const Row& row : over) {
        SetFields(page.get(), row.fields);
        requests.clear();
        Click(page.get(), "btnSetMqtt2YunConnection");
        EXPECT_TRUE(requests.empty()) << row.what;
        ASSERT_EQ(messages.size(), 1u) << row.what;
        EXPECT_EQ(messages[0].title, "Wraning");
        EXPECT_EQ(messages[0].text, "String exceeds length limit");
        EXPECT_EQ(messages[0].parent, page.get());
        messages.clear();
    }
    // Texts within their limits leave bad ports to the usual refusal.
    for (const char* bad : {"65536", "65537", "-1"}) {
        SetFields(page.get(), fields("", bad, "", "", ""));
        ExpectRefusedClick("btnSetMqtt2YunConnection", bad);
    }
}

TEST_F(FrameMqttTest, ByteCommandsQrFormatAndClearTicket)
{
    // Each QoS item and each receipt item sends its own three-byte frame.
    SetIndex(page.get(), "cbxMqttPublishQos", 1);
    EXPECT_EQ(ClickOnce("btnMqttSetPublishQos").second, "1F 28 54 03 00 51 02 53");
    SetIndex(page.get(), "cbxMqttPublishQos", 0);
    EXPECT_EQ(ClickOnce("btnMqttSetPublishQos").second, "1F 28 54 03 00 51 01 50");
    SetIndex(page.get(), "cbxMqttPublishReceiptInfo", 1);
    EXPECT_EQ(ClickOnce("btnMqttSetPublishReceiptInfo").second, "1F 28 54 03 00 52 01 53");
    // The QR format index ends up in the last byte of its frame.
    SetIndex(page.get(), "comboBoxAliyunSubTopicQrcodeFormat", 1);
    EXPECT_EQ(ClickOnce("btnSetAliyunSubTopicQrcodeFormat").second, "1F 28 10 16 02 00 01 01");
    SetIndex(page.get(), "comboBoxAliyunSubTopicQrcodeFormat", 0);
    EXPECT_EQ(ClickOnce("btnSetAliyunSubTopicQrcodeFormat").second, "1F 28 10 16 02 00 01 00");

    // The confirmation constant is 0, so each press sends the clear frame at once: the same bytes
    // both times, with no message.
    EXPECT_EQ(kClearTicketConfirmation, 0u);
    for (int press = 0; press < 2; ++press)
        EXPECT_EQ(ClickOnce("btnMqttClearTicket").second, "03 FF D1 00 00 00 00 00 00 00 2D 00");
    EXPECT_TRUE(messages.empty());
}

TEST_F(FrameMqttTest, FirstRunAndStoredViews)
{
    auto* tabs = Child<QTabWidget>(page.get(), "tabWidget");
    auto* child = Child<QGroupBox>(page.get(), "groupBoxMqttChildSubTopic");
    auto* qr = Child<QGroupBox>(page.get(), "groupBoxAliyunSubTopicQrcodeFormat");
    // On first run tab 0 is shown, and the two groups that depend on the tab are hidden.
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_TRUE(child->isHidden());
    EXPECT_TRUE(qr->isHidden());
    for (const char* profile : {"MqttYun", "MqttLoginEncryptYun", "Mqtt2Yun"}) {
        const QString p = QString::fromLatin1(profile);
        EXPECT_EQ(page->findChild<QLineEdit*>("lineEdit" + p + "ServerIP")->text(), kMqttDefaultServerAddress);
        EXPECT_EQ(page->findChild<QLineEdit*>("lineEdit" + p + "ServerPort")->text(), "1883");
        EXPECT_EQ(page->findChild<QLineEdit*>("lineEdit" + p + "Username")->text(), "kvor");
        EXPECT_EQ(page->findChild<QLineEdit*>("lineEdit" + p + "Password")->text(), "kvor");
        EXPECT_EQ(page->findChild<QLineEdit*>("lineEdit" + p + "ClientID")->text(), "");
    }
    // Only direct children of each platform tab are checked; on first run they are all empty.
    for (const char* tab : {"tabAliYun", "tabBaiduYun", "tabMicrosoftYun", "tabTencentYun", "tabGoogleYun"})
        for (QLineEdit* edit : Child<QWidget>(page.get(), tab)->findChildren<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly))
            EXPECT_EQ(edit->text(), "") << edit->objectName().toStdString();
    EXPECT_EQ(Child<QComboBox>(page.get(), "cbxGoogleYunServerPort")->currentText(), "8883");
    EXPECT_EQ(Child<QLineEdit>(page.get(), "lineEditMqttTestWeb")->text(), kMqttDefaultTestWeb);
    EXPECT_EQ(Child<QLineEdit>(page.get(), "lineEditMqttNtpServer")->text(), kMqttDefaultNtpServer);
    EXPECT_EQ(Child<QLineEdit>(page.get(), "lineEditMqttDateZone")->text(), "8");
    EXPECT_EQ(Child<QLineEdit>(page.get(), "lineEditMqttHeartbeatInterval")->text(), "30");
    EXPECT_EQ(Child<QLineEdit>(page.get(), "lineEditMqttKeepAliveInterval")->text(), "30");
    EXPECT_EQ(Child<QLineEdit>(page.get(), "lineEditMqttChildSubTopic")->text(), "data");
    // On first run the TLS box shows its second item, one-way authentication.
    EXPECT_EQ(Child<QComboBox>(page.get(), "comboBoxTLSOption")->currentText(), "Use tls one-way authentication");
    EXPECT_EQ(Child<QComboBox>(page.get(), "comboBoxAliyunSubTopicQrcodeFormat")->currentText(), "Default Format");

    // The group rule follows the tab actually shown.
    auto settings = store();
    // Each row gives the stored tab value, the tab then shown, and whether the child topic group
    // and the QR format group are visible. Index 3 shows both groups, 5 only the child group. 9,
    // -1 and a non-number fall back to tab 0 with both hidden.
    for (const auto& row : std::vector<std::tuple<QVariant, int, bool, bool>>{
             {3, 3, true, true}, {5, 5, true, false}, {9, 0, false, false}, {-1, 0, false, false}, {"x", 0, false, false}}) {
        settings->setValue("Mqtt/DefaultYunServer", std::get<0>(row));
        FrameMqtt restored;
        restored.restoreSettings(settings.get());
        const std::string what = std::get<0>(row).toString().toStdString();
        EXPECT_EQ(Child<QTabWidget>(&restored, "tabWidget")->currentIndex(), std::get<1>(row)) << what;
        EXPECT_EQ(!Child<QGroupBox>(&restored, "groupBoxMqttChildSubTopic")->isHidden(), std::get<2>(row)) << what;
        EXPECT_EQ(!Child<QGroupBox>(&restored, "groupBoxAliyunSubTopicQrcodeFormat")->isHidden(), std::get<3>(row))
            << what;
    }
    // Switching tabs by hand follows the same rule: tab 4 shows only the child group, and tab 2
    // hides it again.
    tabs->setCurrentIndex(4);
    EXPECT_FALSE(child->isHidden());
    EXPECT_TRUE(qr->isHidden());
    tabs->setCurrentIndex(2);
    EXPECT_TRUE(child->isHidden());

    // A port that is no item goes into the edit field and back into the store.
    settings->setValue("Mqtt/GoogleYunServerPort", "1884");
    // A stored TLS index past the last item falls back to 1. Saving then writes 1, not the stored
    // 7.
    settings->setValue("Mqtt/comboBoxTLSOption", 7);
    FrameMqtt restored;
    restored.restoreSettings(settings.get());
    EXPECT_EQ(Child<QComboBox>(&restored, "cbxGoogleYunServerPort")->currentText(), "1884");
    EXPECT_EQ(Child<QComboBox>(&restored, "comboBoxTLSOption")->currentIndex(), 1);
    restored.saveSettings(settings.get());
    EXPECT_EQ(settings->value("Mqtt/GoogleYunServerPort").toString(), "1884");
    EXPECT_EQ(settings->value("Mqtt/comboBoxTLSOption").toInt(), 1);
}

TEST_F(FrameMqttTest, StoredKeys)
{
    const char* const server = kMqttDefaultServerAddress;
    const BindingKind text = BindingKind::Text, secret = BindingKind::SecretText, index = BindingKind::ComboIndex;
    // Each row: the stored key, its widget, how the value is bound, and the value on first run.
    // Some key names differ from their widgets, as the Azure keys bound to the Microsoft edits do;
    // the table fixes both names. Passwords and secrets use SecretText.
    CheckStoredKeys<FrameMqtt>({
        {"Mqtt/DefaultYunServer", "tabWidget", BindingKind::TabIndex, 0},
        {"Mqtt/MqttYunServerIP", "lineEditMqttYunServerIP", text, server},
        {"Mqtt/MqttYunServerPort", "lineEditMqttYunServerPort", text, "1883"},
        {"Mqtt/MqttYunUsername", "lineEditMqttYunUsername", text, "kvor"},
        {"Mqtt/MqttYunPassword", "lineEditMqttYunPassword", secret, "kvor"},
        {"Mqtt/MqttYunClientID", "lineEditMqttYunClientID", text, ""},
        {"Mqtt/MqttLoginEncryptYunServerIP", "lineEditMqttLoginEncryptYunServerIP", text, server},
        {"Mqtt/MqttLoginEncryptYunServerPort", "lineEditMqttLoginEncryptYunServerPort", text, "1883"},
        {"Mqtt/MqttLoginEncryptYunUsername", "lineEditMqttLoginEncryptYunUsername", text, "kvor"},
        {"Mqtt/MqttLoginEncryptYunPassword", "lineEditMqttLoginEncryptYunPassword", secret, "kvor"},
        {"Mqtt/MqttLoginEncryptYunClientID", "lineEditMqttLoginEncryptYunClientID", text, ""},
        {"Mqtt/Mqtt2YunServerIP", "lineEditMqtt2YunServerIP", text, server},
        {"Mqtt/Mqtt2YunServerPort", "lineEditMqtt2YunServerPort", text, "1883"},
        {"Mqtt/Mqtt2YunUsername", "lineEditMqtt2YunUsername", text, "kvor"},
        {"Mqtt/Mqtt2YunPassword", "lineEditMqtt2YunPassword", secret, "kvor"},
        {"Mqtt/Mqtt2YunClientID", "lineEditMqtt2YunClientID", text, ""},
        {"Mqtt/AliyunProductKey", "lineEditAliyunProductKey", text, ""},
        {"Mqtt/AliyunDeviceSecret", "lineEditAliyunDeviceSecret", secret, ""},
        {"Mqtt/AliyunDeviceName", "lineEditAliyunDeviceName", text, ""},
        {"Mqtt/BaiduYunHostName", "lineEditBaiduYunHostName", text, ""},
        {"Mqtt/BaiduYunPort", "lineEditBaiduYunPort", text, ""},
        {"Mqtt/BaiduYunUsername", "lineEditBaiduYunUsername", text, ""},
        {"Mqtt/BaiduYunPassword", "lineEditBaiduYunPassword", secret, ""},
        {"Mqtt/BaiduYunClientID", "lineEditBaiduYunClientID", text, ""},
        {"Mqtt/AzureYunHostName", "lineEditMicrosoftYunHostName", text, ""},
        {"Mqtt/AzureYunDeviceID", "lineEditMicrosoftYunDeviceID", text, ""},
        {"Mqtt/AzureYunSASTokense", "lineEditMicrosoftYunse", text, ""},
        {"Mqtt/AzureYunSASTokensig", "lineEditMicrosoftYunsig", secret, ""},
        {"Mqtt/TencentYunProductID", "lineEditTencentYunProductID", text, ""},
        {"Mqtt/TencentYunDeviceSecret", "lineEditTencentYunDeviceSecret", secret, ""},
        {"Mqtt/TencentYunDeviceName", "lineEditTencentYunDeviceName", text, ""},
        {"Mqtt/GoogleYunProjectID", "lineEditGoogleYunProjectID", text, ""},
        {"Mqtt/GoogleYunDeviceID", "lineEditGoogleYunDeviceID", text, ""},
        {"Mqtt/GoogleYunRegion", "lineEditGoogleYunRegion", text, ""},
        {"Mqtt/GoogleYunRegistry", "lineEditGoogleYunRegistry", text, ""},
        {"Mqtt/GoogleYunServerPort", "cbxGoogleYunServerPort", BindingKind::ComboText, "8883"},
        {"Mqtt/MqttTestWeb", "lineEditMqttTestWeb", text, kMqttDefaultTestWeb},
        {"Mqtt/MqttNtpServer", "lineEditMqttNtpServer", text, kMqttDefaultNtpServer},
        {"Mqtt/MqttDateZone", "lineEditMqttDateZone", text, "8"},
        {"Mqtt/MqttSubscribeTopic", "cbxMqttSubscribeTopic", index, "0"},
        {"Mqtt/MqttPublishReceiptInfo", "cbxMqttPublishReceiptInfo", index, "0"},
        {"Mqtt/MqttPublishQos", "cbxMqttPublishQos", index, "0"},
        {"Mqtt/MqttHeartbeatInterval", "lineEditMqttHeartbeatInterval", text, "30"},
        {"Mqtt/MqttHeartbeatPublishTopic", "lineEditMqttHeartbeatPublishTopic", text, ""},
        {"Mqtt/MqttTicketReplayPublishTopic", "lineEditMqttTicketReplayPublishTopic", text, ""},
        {"Mqtt/MqttKeepAliveInterval", "lineEditMqttKeepAliveInterval", text, "30"},
        {"Mqtt/MqttChildSubscribeTopic", "lineEditMqttChildSubTopic", text, "data"},
        {"Mqtt/comboBoxTLSOption", "comboBoxTLSOption", index, 1},
        {"Mqtt/lineEditCaCrt", "lineEditCaCrt", text, ""},
        {"Mqtt/lineEditClientCrt", "lineEditClientCrt", text, ""},
        {"Mqtt/lineEditClientKey", "lineEditClientKey", text, ""},
        {"Mqtt/lineEditClientKeyPassword", "lineEditClientKeyPassword", secret, ""},
        {"Mqtt/comboBoxAliyunSubTopicQrcodeFormat", "comboBoxAliyunSubTopicQrcodeFormat", index, 0},
    });
}

TEST_F(FrameMqttTest, SecretsAreSealed)
{
    // The eight keys are exactly the SecretText rows of StoredKeys.
    CheckSealedSecrets<FrameMqtt>({"Mqtt/MqttYunPassword", "Mqtt/MqttLoginEncryptYunPassword", "Mqtt/Mqtt2YunPassword",
                                   "Mqtt/AliyunDeviceSecret", "Mqtt/BaiduYunPassword", "Mqtt/AzureYunSASTokensig",
                                   "Mqtt/TencentYunDeviceSecret", "Mqtt/lineEditClientKeyPassword"});
}

// A connection, a setting and a CA certificate through the real worker: the port gets exactly their bytes.
TEST_F(FrameMqttTest, ThroughTheWorkerIntoAFile)
{
    TempDir dir;
    const QString ca = QString::fromStdString(dir / "ca.crt");
    QFile file(ca);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("CERT");
    file.close();
    SetFields(page.get(), {{"lineEditMqttYunServerIP", "h"}, {"lineEditMqttYunServerPort", "1883"},
                           {"lineEditMqttYunUsername", "u"}, {"lineEditMqttYunPassword", "p"},
                           {"lineEditMqttYunClientID", ""}, {"lineEditMqttKeepAliveInterval", "30"},
                           {"lineEditCaCrt", ca}});
    SetIndex(page.get(), "comboBoxTLSOption", 1);
    // The three clicks run inside WriteThroughFilePort, which returns what reached port.bin. The
    // frames arrive in click order, and the CA's four bytes CERT follow NPK with length 07 = 3 +
    // 4.
    const QByteArray written = WriteThroughFilePort(QString::fromStdString(dir / "port.bin"), [&] {
        Click(page.get(), "btnSetMqttYunConnection");
        Click(page.get(), "btnMqttSetKeepAliveInterval");
        Click(page.get(), "btnSetTLSOption");
    });
    EXPECT_EQ(Hex(written), std::string(kSelectMqtt) + " 1F 28 54 05 00 53 68 00 07 5B 1F 28 51 03 00 75 00 70 " +
                                kNoClientId + " 1F 28 54 05 00 50 00 00 00 1E 1F 28 54 07 00 4E 50 4B 43 45 52 54");
    EXPECT_TRUE(messages.empty());
}

// The form as the constructor leaves it, before any value is restored.
TEST_F(FrameMqttTest, FormBeforeRestore)
{
    // Built directly rather than taken from the fixture, so nothing has been restored into it yet.
    FrameMqtt fresh;
    EXPECT_EQ(fresh.size(), QSize(776, 770));
    EXPECT_EQ(fresh.styleSheet(), "");
    // isVisibleTo asks whether the group would show together with the page, since the page itself
    // is never shown here.
    EXPECT_TRUE(Child<QGroupBox>(&fresh, "groupBoxMqttChildSubTopic")->isVisibleTo(&fresh));
    // With TLS index 0 the CA path and the key password rows start hidden.
    EXPECT_TRUE(Child<QLineEdit>(&fresh, "lineEditCaCrt")->isHidden());
    EXPECT_TRUE(Child<QLineEdit>(&fresh, "lineEditClientKeyPassword")->isHidden());
    EXPECT_EQ(Child<QComboBox>(&fresh, "comboBoxTLSOption")->currentIndex(), 0);

    // The initial texts are the shared defaults.
    EXPECT_EQ(Child<QLineEdit>(&fresh, "lineEditMqttYunServerIP")->text(), kMqttDefaultServerAddress);
    EXPECT_EQ(Child<QLineEdit>(&fresh, "lineEditMqtt2YunServerIP")->text(), kMqttDefaultServerAddress);
    EXPECT_EQ(Child<QLineEdit>(&fresh, "lineEditMqttTestWeb")->text(), kMqttDefaultTestWeb);
    EXPECT_EQ(Child<QLineEdit>(&fresh, "lineEditMqttNtpServer")->text(), kMqttDefaultNtpServer);
    // The sample secrets of the form, masked; restoring puts the stored values (empty by default) in their place.
    const std::vector<std::pair<const char*, const char*>> samples = {
        {"lineEditAliyunDeviceSecret", "Zq4hWm2VnR8tYk6LpX3cBf9JsD1gHe7A"},
        {"lineEditTencentYunDeviceSecret", "Zq4hWm2VnR8tYk6LpX3cBf9JsD1gHe7A"},
        {"lineEditBaiduYunPassword", "Hn7Ak6Ns5Ny9Hq4Pu5Vs9Ao3Gf9Bt2Bh//cGd7Xy8Ni="},
        {"lineEditMicrosoftYunsig", "Px7Ld2Vq9Kw4Rz1Tb6Nm3Hc8Ys5Gf0Ju2Ea7Wo4Xi9Q"},
    };
    for (const auto& [name, sample] : samples)
        EXPECT_EQ(Child<QLineEdit>(&fresh, name)->text(), sample) << name;
    // Restoring from the empty store replaces each sample with the empty default.
    auto settings = store();
    fresh.restoreSettings(settings.get());
    for (const auto& [name, sample] : samples)
        EXPECT_EQ(Child<QLineEdit>(&fresh, name)->text(), "") << name;

    // Exactly eight edits mask their text; the loop below names them, and they are the eight
    // fields whose keys are sealed.
    int masked = 0;
    for (QLineEdit* edit : fresh.findChildren<QLineEdit*>())
        masked += edit->echoMode() == QLineEdit::Password;
    EXPECT_EQ(masked, 8);
    for (const char* name : {"lineEditMqttYunPassword", "lineEditMqttLoginEncryptYunPassword", "lineEditMqtt2YunPassword",
                             "lineEditBaiduYunPassword", "lineEditAliyunDeviceSecret", "lineEditTencentYunDeviceSecret",
                             "lineEditMicrosoftYunsig", "lineEditClientKeyPassword"})
        EXPECT_EQ(Child<QLineEdit>(&fresh, name)->echoMode(), QLineEdit::Password) << name;
    // Of the 49 labels, 47 are aligned right and vertically centred.
    int right = 0;
    const QList<QLabel*> labels = fresh.findChildren<QLabel*>();
    for (QLabel* label : labels)
        right += label->alignment() == (Qt::AlignRight | Qt::AlignTrailing | Qt::AlignVCenter);
    EXPECT_EQ(labels.size(), 49);
    EXPECT_EQ(right, 47);
    auto* zone = Child<QLineEdit>(&fresh, "lineEditMqttDateZone");
    EXPECT_EQ(zone->minimumWidth(), 60);
    EXPECT_EQ(zone->maximumWidth(), 60);
    EXPECT_EQ(zone->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    EXPECT_EQ(Child<QComboBox>(&fresh, "comboBoxAliyunSubTopicQrcodeFormat")->sizePolicy().verticalPolicy(),
              QSizePolicy::Fixed);
    EXPECT_TRUE(Child<QComboBox>(&fresh, "cbxGoogleYunServerPort")->isEditable());
    EXPECT_EQ(Child<QComboBox>(&fresh, "comboBoxTLSOption")->minimumHeight(), 23);
    // The page has 24 buttons and 5 group boxes in all.
    EXPECT_EQ(fresh.findChildren<QPushButton*>().size(), 24);
    EXPECT_EQ(fresh.findChildren<QGroupBox*>().size(), 5);

    const auto items = [&](const char* name) {
        auto* box = Child<QComboBox>(&fresh, name);
        // Every combo box checked here carries the same item-height style sheet.
        EXPECT_EQ(box->styleSheet(), "QAbstractItemView::item { min-height: 30px; } ") << name;
        return ItemTexts(box);
    };
    EXPECT_EQ(items("cbxMqttSubscribeTopic"),
              QStringList({"Generate From CPU UUID", "Generate From MAC Address", "Generate From IMEI Number"}));
    EXPECT_EQ(items("cbxMqttPublishReceiptInfo"), QStringList({"Don't Publish Receipt Info", "Publish Receipt Info"}));
    EXPECT_EQ(items("cbxMqttPublishQos"), QStringList({"1", "2"}));
    EXPECT_EQ(items("cbxGoogleYunServerPort"), QStringList({"8883", "443"}));
    EXPECT_EQ(items("comboBoxAliyunSubTopicQrcodeFormat"), QStringList({"Default Format", "Format 1"}));

    // Creation order, which is also the focus order: children in the order they were made.
    const auto order = [](QWidget* parent) {
        QStringList names;
        for (QObject* object : parent->children())
            if (object->isWidgetType())
                names << object->objectName();
        return names;
    };
    // These orders follow creation, not the layout on screen, so moving a widget in the form
    // changes them even when nothing looks different.
    EXPECT_EQ(order(Child<QWidget>(&fresh, "groupBoxTLS")),
              QStringList({"lineEditCaCrt", "comboBoxTLSOption", "lineEditClientCrt", "btnSelectCaCrt",
                           "btnSelectClientCrt", "labelClientKeyPassword", "lineEditClientKey", "labelTLSOption",
                           "lineEditClientKeyPassword", "btnSelectClientKey", "btnSetTLSOption"}));
    EXPECT_EQ(order(Child<QWidget>(&fresh, "groupBoxMqttSettings")),
              QStringList({"labelMqttPublishReceiptInfo", "btnMqttSetHeartbeatPublishTopic", "labelMqttSubscribeTopic",
                           "lineEditMqttTicketReplayPublishTopic", "lineEditMqttKeepAliveInterval",
                           "labelMqttTicketReplayPublishTopic", "cbxMqttPublishQos", "lineEditMqttHeartbeatInterval",
                           "lineEditMqttHeartbeatPublishTopic", "cbxMqttPublishReceiptInfo", "labelMqttPublishQos",
                           "labelMqttTestWeb", "lineEditMqttTestWeb", "btnMqttSetKeepAliveInterval",
                           "btnMqttSetHeartbeatInterval", "cbxMqttSubscribeTopic", "btnMqttSetPublishReceiptInfo",
                           "labelMqttKeepAliveInterval", "labelMqttHeartbeatPublishTopic", "btnMqttSetSubscribeTopic",
                           "labelMqttHeartbeatInterval", "btnMqttSetTicketReplayPublishTopic", "btnMqttSetTestWeb",
                           "btnMqttSetNtpServer", "btnMqttSetPublishQos", "lineEditMqttNtpServer", "labelMqttDateZone",
                           "lineEditMqttDateZone", "labelMqttNtpServer"}));
    EXPECT_EQ(order(Child<QWidget>(&fresh, "tabGoogleYun")),
              QStringList({"labelGoogleYunProjectID", "lineEditGoogleYunProjectID", "labelGoogleYunDeviceID",
                           "lineEditGoogleYunDeviceID", "labelGoogleYunRegion", "lineEditGoogleYunRegion",
                           "labelGoogleYunRegistry", "lineEditGoogleYunRegistry", "labelGoogleYunServerPort",
                           "btnSetGoogleYunConnection", "cbxGoogleYunServerPort"}));
}

TEST_F(FrameMqttTest, ShowsItsTexts)
{
    // The page is built with the translation loaded; the window title stays MQTT.
    const std::unique_ptr<FrameMqtt> translated = TranslatedPage<FrameMqtt>();
    EXPECT_EQ(translated->windowTitle(), "MQTT");
    QStringList tabs;
    auto* tabWidget = Child<QTabWidget>(translated.get(), "tabWidget");
    for (int i = 0; i < tabWidget->count(); ++i)
        tabs << tabWidget->tabText(i);
    EXPECT_EQ(tabs, QStringList({"MQTT", QString::fromUtf8("MQTT(登录加密)"), QString::fromUtf8("MQTT(备用)"),
                                 QString::fromUtf8("阿里云"), QString::fromUtf8("百度云"), QString::fromUtf8("微软云"),
                                 QString::fromUtf8("腾讯云"), QString::fromUtf8("谷歌云")}));
    // Some texts stay in English or empty in the translated page, and these rows fix them as they
    // are.
    ExpectTexts(translated.get(), {
                                      {"btnSetMqttYunConnection", "设置"},
                                      {"btnMqttSetTestWeb", "设置"},
                                      {"labelAliyunSubTopicQrcodeFormat", "阿里云订阅主题二维码格式"},
                                      {"labelTLSOption", "TLS选项"},
                                      {"btnSetTLSOption", "设置TLS选项"},
                                      {"groupBoxMqttOtherSettings", "其他"},
                                      {"btnMqttClearTicket", "清空单据"},
                                      {"labelMqttTestWeb", "TEST WEB"},
                                      {"labelClientKeyPassword", "Client Key Password"},
                                      {"groupBoxTLS", "TLS"},
                                      {"btnSelectCaCrt", "select ca.crt"},
                                      {"btnSelectClientCrt", "select client.crt"},
                                      {"btnSelectClientKey", "select client.key"},
                                      {"labelMqttYunServerIP", "Server Address"},
                                      {"groupBoxMqttSettings", ""},
                                      {"groupBoxMqttChildSubTopic", ""},
                                      {"groupBoxAliyunSubTopicQrcodeFormat", ""},
                                  });
    const auto items = [&](const char* name) { return ItemTexts(Child<QComboBox>(translated.get(), name)); };
    EXPECT_EQ(items("comboBoxTLSOption"), QStringList({QString::fromUtf8("不使用TLS认证"),
                                                       QString::fromUtf8("使用TLS单向认证"),
                                                       QString::fromUtf8("使用TLS双向认证")}));
    EXPECT_EQ(items("comboBoxAliyunSubTopicQrcodeFormat"),
              QStringList({QString::fromUtf8("默认格式"), QString::fromUtf8("格式1")}));
    // The first items of these two boxes, the QoS items and the port items are not translated.
    EXPECT_EQ(items("cbxMqttSubscribeTopic").first(), "Generate From CPU UUID");
    EXPECT_EQ(items("cbxMqttPublishReceiptInfo").first(), "Don't Publish Receipt Info");
    EXPECT_EQ(items("cbxMqttPublishQos"), QStringList({"1", "2"}));
    EXPECT_EQ(items("cbxGoogleYunServerPort"), QStringList({"8883", "443"}));
}

} // namespace
