// The WebSocket page: certificate and key files to one exact frame, files that
// cannot be read or do not fit, the file choices, the stored paths, its texts.
#include "framewebsocket.h"
#include "pagefixture.h"
#include "tempdir.h"

#include <QFile>
#include <QGroupBox>
#include <QProcess>
#include <QPushButton>
#include <QTranslator>

#include <memory>

#include <sys/stat.h>

namespace {

// The fixture owns a temporary directory for the files it writes. Send types both paths into the
// page and presses the SSL button.
class FrameWebSocketTest : public StoredPageTest<FrameWebSocket> {
protected:
    TempDir dir;

    // Writes the bytes to a file of that name in the temporary directory and returns its path. A
    // failed open is recorded as a test failure, but the path is still returned.
    QString Write(const char* name, const QByteArray& bytes)
    {
        const QString path = QString::fromStdString(dir / name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    void Send(const QString& certificate, const QString& key)
    {
        SetText(page.get(), "lineEditServerCrt", certificate);
        SetText(page.get(), "lineEditServerKey", key);
        Click(page.get(), "btnSetWebSocketSSLOption");
    }
};

// The frame is 1F 28 10 16, a two-byte little-endian length, 04, then the certificate and key
// lengths in two little-endian bytes each. Two zero bytes follow, then the certificate and then
// the key. With files of 3 and 2 bytes the length is 0C (7 + 5); empty paths send only the seven
// fixed bytes.
TEST_F(FrameWebSocketTest, FilesGoOutBehindTheirLengths)
{
    Send("", "");
    EXPECT_EQ(TakeOnlyRequest(), "1F 28 10 16 07 00 04 00 00 00 00 00 00");
    Send(Write("a.crt", "\x01\x02\x03"), Write("a.key", "\x04\x05"));
    EXPECT_EQ(TakeOnlyRequest(), "1F 28 10 16 0C 00 04 03 00 02 00 00 00 01 02 03 04 05");
    EXPECT_TRUE(messages.empty());
}

// A real certificate and key made by openssl must arrive byte for byte, with their PEM text
// unchanged. The test needs the openssl tool on the path and waits up to a minute for it.
TEST_F(FrameWebSocketTest, PemFilesGoOutUnchanged)
{
    const QString crt = QString::fromStdString(dir / "server.crt");
    const QString key = QString::fromStdString(dir / "server.key");
    QProcess openssl;
    openssl.start("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", crt, "-subj",
                              "/CN=printer", "-days", "1"});
    ASSERT_TRUE(openssl.waitForFinished(60000));
    ASSERT_EQ(openssl.exitCode(), 0) << openssl.readAllStandardError().toStdString();
    QFile c(crt), k(key);
    ASSERT_TRUE(c.open(QIODevice::ReadOnly) && k.open(QIODevice::ReadOnly));
    const QByteArray certificate = c.readAll(), privateKey = k.readAll();
    Send(crt, key);
    ASSERT_EQ(requests.size(), 1u);
    const QByteArray& data = requests[0].data;
    // n counts the seven fixed bytes after the length plus both files, and every length is split
    // low byte first.
    const int a = certificate.size(), b = privateKey.size(), n = a + b + 7;
    const QByteArray header = QByteArray("\x1F\x28\x10\x16", 4) + char(n & 0xFF) + char(n >> 8) + char(4) +
                              char(a & 0xFF) + char(a >> 8) + char(b & 0xFF) + char(b >> 8) + QByteArray(2, '\0');
    EXPECT_EQ(data, header + certificate + privateKey);
}

TEST_F(FrameWebSocketTest, FilesThatCannotBeReadWarnAndSendNothing)
{
    const QString good = Write("good.crt", "abc");
    const QString empty = Write("empty.key", "");
    const QString fifo = QString::fromStdString(dir / "fifo.key");
    // The named pipe must be made, or its row would only test a missing file.
    ASSERT_EQ(mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    const QString missing = QString::fromStdString(dir / "missing.crt");
    struct Row {
        QString certificate, key, named;
    };
    // The rows are a missing certificate, a missing key, an empty key, a named pipe, a device with
    // no end and a directory. Each warning must name the failing path.
    const std::vector<Row> rows = {
        {missing, good, missing}, // the key is not looked at
        {good, QString::fromStdString(dir / "missing.key"), QString::fromStdString(dir / "missing.key")},
        {good, empty, empty},
        {fifo, good, fifo},
        {good, "/dev/zero", "/dev/zero"},
        {QString::fromStdString(dir.Path()), "", QString::fromStdString(dir.Path())},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.named.toStdString());
        Send(row.certificate, row.key);
        ExpectRefused(page.get(), row.named.toStdString(), "Wraning", ("Unable read file" + row.named).toUtf8().constData());
    }
}

// Certificate and key share the request's room: 65523 bytes together.
TEST_F(FrameWebSocketTest, FilesTogetherOverTheRequestAreRefused)
{
    // 33000 + 33000 is 66000, past the 65523 bytes of room, and the message names the key's path.
    const QString big = Write("big.key", QByteArray(33000, 'k'));
    Send(Write("big.crt", QByteArray(33000, 'c')), big);
    ExpectRefused(page.get(), "big", nullptr,
                  (big + " is too large: the certificate and the key together may have at most 65523 bytes.")
                      .toUtf8()
                      .constData());

    // 33000 + 32523 fills the room exactly. 6 header bytes + 7 fixed bytes + 65523 is 65536, while
    // the length field reaches 65530 and still fits two bytes.
    Send(Write("fit.crt", QByteArray(33000, 'c')), Write("fit.key", QByteArray(65523 - 33000, 'k')));
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].data.size(), 65536);
    EXPECT_TRUE(messages.empty());
}

TEST_F(FrameWebSocketTest, FileChoicesAndStoredPaths)
{
    std::vector<std::pair<QString, QString>> asked;
    QStringList answer{"/certs/server.crt"};
    // The hook stands in for the file dialog: it checks the parent and caption, records the start
    // path and filter, and returns answer.
    setPageFileDialogForTest([&](PageFileDialogKind, QWidget* parent, const QString& caption, const QString& start,
                                 const QString& filter) {
        EXPECT_EQ(parent, page.get());
        EXPECT_EQ(caption, "Select File");
        asked.push_back({start, filter});
        return answer;
    });
    SetText(page.get(), "lineEditServerCrt", "/old/a.crt");
    Click(page.get(), "btnSelectServerCrt");
    answer = QStringList{"/certs/server.key"};
    Click(page.get(), "btnSelectServerKey");
    // An empty answer stands for a cancelled dialog. The key edit must keep the earlier choice,
    // which is also where this third dialog opened.
    answer.clear();
    Click(page.get(), "btnSelectServerKey");
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[0], std::make_pair(QString("/old/a.crt"), QString("crt file(*.crt *.CRT);;All File(*)")));
    EXPECT_EQ(asked[1], std::make_pair(QString(""), QString("key file(*.key *.KEY);;All File(*)")));
    EXPECT_EQ(asked[2].first, "/certs/server.key");
    EXPECT_EQ(Child<QLineEdit>(page.get(), "lineEditServerCrt")->text(), "/certs/server.crt");
    EXPECT_EQ(Child<QLineEdit>(page.get(), "lineEditServerKey")->text(), "/certs/server.key");

    // These keys begin with a slash and have no default value.
    CheckStoredKeys<FrameWebSocket>({
        {"/FrameWebSocket/lineEditServerCrt", "lineEditServerCrt", BindingKind::Text, QVariant()},
        {"/FrameWebSocket/lineEditServerKey", "lineEditServerKey", BindingKind::Text, QVariant()},
    });
}

// The second frame carries only the three-byte certificate, so its length is 0A (7 + 3) and its
// key length is 00 00.
TEST_F(FrameWebSocketTest, SendReachesAFilePortThroughTheWorker)
{
    const QString crt = Write("e.crt", "\x01\x02\x03");
    const QByteArray written = WriteThroughFilePort(QString::fromStdString(dir / "ws.bin"), [&] {
        Send("", "");
        Send(crt, "");
    });
    EXPECT_EQ(Hex(written), "1F 28 10 16 07 00 04 00 00 00 00 00 00 1F 28 10 16 0A 00 04 03 00 00 00 00 00 01 02 03");
}

// The texts here are English even on the translated page, and the select buttons keep a minimum
// width of 130.
TEST_F(FrameWebSocketTest, ShowsItsTexts)
{
    auto translated = TranslatedPage<FrameWebSocket>();
    EXPECT_EQ(translated->windowTitle(), "WebSocket");
    EXPECT_EQ(translated->size(), QSize(499, 330));
    ExpectTexts(translated.get(), {{"groupBoxWebSocketSSL", "WebSocket SSL"},
                                   {"btnSetWebSocketSSLOption", "Set WebSocket SSL Option"},
                                   {"btnSelectServerKey", "select server.key"},
                                   {"btnSelectServerCrt", "select server.crt"}});
    EXPECT_EQ(Child<QPushButton>(translated.get(), "btnSelectServerCrt")->minimumWidth(), 130);
}

} // namespace
