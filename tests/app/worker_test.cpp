// The printer worker on its real thread: requests queued from the GUI thread, real
// ports, the exact status texts.
#include "hexbytes.h"
#include "workcontroller.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMetaMethod>
#include <QMetaType>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>

namespace {

VQIOPortConfiguration FilePort(const QString& path)
{
    VQIOPortConfiguration port;
    port.portType = PortTypeValue(PortType::FILE);
    VQIOPortConfiguration::SetText(port.description, path.toUtf8().constData());
    VQIOPortConfiguration::SetText(port.filePath, path.toUtf8().constData());
    return port;
}

VQIOPortConfiguration TypedPort(PortType type, const char* name)
{
    VQIOPortConfiguration port;
    port.portType = PortTypeValue(type);
    VQIOPortConfiguration::SetText(port.description, name);
    switch (type) {
    case PortType::LPT:
        VQIOPortConfiguration::SetText(port.lptName, name);
        break;
    case PortType::DRIVER:
        VQIOPortConfiguration::SetText(port.driverPrinterName, name);
        break;
    case PortType::FILE:
        VQIOPortConfiguration::SetText(port.filePath, name);
        break;
    default:
        break;
    }
    return port;
}

QByteArray Raw(const Bytes& bytes) { return QByteArray(reinterpret_cast<const char*>(bytes.data()), int(bytes.size())); }

std::string Hex(const QByteArray& bytes)
{
    return ToHex(reinterpret_cast<const unsigned char*>(bytes.constData()), size_t(bytes.size()));
}

QByteArray FileBytes(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

bool WaitUntil(const std::function<bool()>& done, int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    QCoreApplication::processEvents();
    return true;
}

// A controller with its worker thread; collects what the worker reports, on the GUI thread.
class WorkerFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        controller = std::make_unique<WorkController>();
        WorkObject* w = &controller->worker;
        QObject::connect(w, &WorkObject::onMessage, &receiver, [this](QString m) { messages << m; });
        QObject::connect(w, &WorkObject::onAlertDialog, &receiver, [this](QString m) { alerts << m; });
        QObject::connect(w, &WorkObject::onReadedPrinterFontFileList, &receiver,
                         [this](QStringList l) { fileLists << l; });
        QObject::connect(w, &WorkObject::onReadedPrinterFontFamilies, &receiver,
                         [this](QStringList l) { families << l; });
        QObject::connect(w, &WorkObject::onReadedPrinterFontDirFreeSpace, &receiver,
                         [this](int64_t v) { freeSpace << qint64(v); });
        ASSERT_TRUE(dir.isValid());
    }

    void TearDown() override { controller.reset(); }

    // Waits until every request emitted so far has finished and its reports arrived.
    void Settle(int ms = 60000)
    {
        auto done = std::make_shared<std::atomic<bool>>(false);
        QMetaObject::invokeMethod(&controller->worker, [done] { *done = true; }, Qt::QueuedConnection);
        ASSERT_TRUE(WaitUntil([&] { return done->load(); }, ms)) << "worker did not finish";
    }

    QString Path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

    QTemporaryDir dir;
    QObject receiver;
    std::unique_ptr<WorkController> controller;
    QStringList messages;
    QStringList alerts;
    QList<QStringList> fileLists;
    QList<QStringList> families;
    QList<qint64> freeSpace;
};

QStringList WriteSequence(const QString& description, bool writeOk = true)
{
    return {QStringLiteral("Opening...") + description, QStringLiteral("Open Success...") + description,
            QStringLiteral("Writting..."), writeOk ? QStringLiteral("Write Success") : QStringLiteral("Write Failed")};
}

TEST_F(WorkerFixture, FilePortAppendsEveryRequestInOrder)
{
    QString path = Path("data.bin");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("\x01\x02", 2);
    }
    const Bytes first = HexBytes("1B 40 0A");
    const Bytes second = HexBytes("1D 56 00 FF");
    const Bytes third = HexBytes("00");
    emit controller->doWriteData(FilePort(path), Raw(first));
    emit controller->doWriteData(FilePort(path), Raw(second));
    emit controller->doWriteData(FilePort(path), Raw(third));
    Settle();
    EXPECT_EQ(Hex(FileBytes(path)), "01 02 1B 40 0A 1D 56 00 FF 00");
    QStringList expected = WriteSequence(path) + WriteSequence(path) + WriteSequence(path);
    EXPECT_EQ(messages, expected);
    EXPECT_TRUE(alerts.isEmpty());
}

TEST_F(WorkerFixture, LargeRequestReachesTheFileWhole)
{
    // More than one write piece of the transport.
    QByteArray data(200000, '\0');
    for (int i = 0; i < data.size(); ++i)
        data[i] = char(i * 7);
    QString path = Path("big.bin");
    emit controller->doWriteData(FilePort(path), data);
    Settle();
    EXPECT_EQ(FileBytes(path), data);
    EXPECT_EQ(messages, WriteSequence(path));
}

TEST_F(WorkerFixture, FailedOpenEndsTheRequest)
{
    QString missing = Path("no-such-dir/data.bin");
    emit controller->doWriteData(FilePort(missing), Raw(HexBytes("1B 40")));
    VQIOPortConfiguration none;
    emit controller->doWriteData(none, Raw(HexBytes("1B 40")));
    Settle();
    EXPECT_EQ(messages, (QStringList{QStringLiteral("Opening...") + missing, QStringLiteral("Open Failed...") + missing,
                                     QStringLiteral("Opening..."), QStringLiteral("Open Failed...")}));
    EXPECT_FALSE(QFile::exists(missing));
}

TEST_F(WorkerFixture, EmptyRequestOpensNoPort)
{
    QString path = Path("empty.bin");
    emit controller->doWriteData(FilePort(path), QByteArray());
    emit controller->doStudyLabelSensorStrength(FilePort(path), QByteArray());
    emit controller->doWritePrinterFontFileData(FilePort(path), QByteArray());
    Settle();
    EXPECT_EQ(messages, (QStringList{QStringLiteral("Write Failed"), QStringLiteral("Write Failed"),
                                     QStringLiteral("Write Failed")}));
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(WorkerFixture, ReadRequestsRefuseWriteOnlyPorts)
{
    QString path = Path("never.bin");
    const std::vector<VQIOPortConfiguration> ports = {FilePort(path), TypedPort(PortType::LPT, "lp-none"),
                                                      TypedPort(PortType::DRIVER, "queue-none")};
    for (const VQIOPortConfiguration& port : ports) {
        messages.clear();
        emit controller->doReadPrinterParameters(port);
        emit controller->doReadPrinterFontFileList(port);
        emit controller->doReadPrinterFontFamilies(port);
        emit controller->doWritePrinterFontFileData(port, Raw(HexBytes("1F 28 10 0B")));
        Settle();
        const QString refusal = QStringLiteral("Selected port not support reading data");
        EXPECT_EQ(messages, (QStringList{refusal, refusal, refusal, refusal})) << port.description;
    }
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(WorkerFixture, LabelStudyOnWriteOnlyPortOnlyWrites)
{
    QString path = Path("label.bin");
    emit controller->doStudyLabelSensorStrength(FilePort(path), Raw(HexBytes("1F 63 01")));
    Settle();
    EXPECT_EQ(messages, WriteSequence(path));
    EXPECT_EQ(Hex(FileBytes(path)), "1F 63 01");
    EXPECT_TRUE(alerts.isEmpty());
}

TEST(WorkerTypes, SixtyFourBitCountTravelsUnderItsDeclaredName)
{
    WorkController controller;
    // The name in the signal's signature must resolve to the platform's own type.
    EXPECT_EQ(QMetaType::type("int64_t"), qMetaTypeId<int64_t>());
    EXPECT_NE(QMetaType::type("VQIOPortConfiguration"), int(QMetaType::UnknownType));

    // A queued call by signature copies the value through that registration.
    struct Sink : QObject {
        qint64 got = 0;
        void take(int64_t v) { got = v; }
    } sink;
    QObject::connect(&controller.worker, &WorkObject::onReadedPrinterFontDirFreeSpace, &sink, &Sink::take,
                     Qt::QueuedConnection);
    int index = controller.worker.metaObject()->indexOfSignal("onReadedPrinterFontDirFreeSpace(int64_t)");
    ASSERT_GE(index, 0);
    QMetaMethod method = controller.worker.metaObject()->method(index);
    EXPECT_EQ(method.parameterType(0), qMetaTypeId<int64_t>());
    const int64_t big = int64_t(5) << 32;
    QMetaObject::invokeMethod(&controller.worker, [&controller, big] {
        emit controller.worker.onReadedPrinterFontDirFreeSpace(big);
    }, Qt::QueuedConnection);
    ASSERT_TRUE(WaitUntil([&] { return sink.got != 0; }, 10000));
    EXPECT_EQ(sink.got, big);
}

} // namespace
