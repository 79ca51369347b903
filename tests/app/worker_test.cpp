// The printer worker on its real thread: requests queued from the GUI thread, real
// ports, the exact status texts.
#include "cupsserver.h"
#include "hexbytes.h"
#include "protopackage.h"
#include "ptypair.h"
#include "simprinter.h"
#include "sysfstree.h"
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

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

// Failing rows show the texts, not their code units.
void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

// Builds a file port whose shown description is the path itself, so the expected "Opening..." and
// "Open Success..." texts end in that same path.
VQIOPortConfiguration FilePort(const QString& path)
{
    VQIOPortConfiguration port;
    port.portType = PortTypeValue(PortType::FILE);
    VQIOPortConfiguration::SetText(port.description, path.toUtf8().constData());
    VQIOPortConfiguration::SetText(port.filePath, path.toUtf8().constData());
    return port;
}

// Builds a port of the given type whose description and type-specific name field both hold `name`;
// a type without a case here gets only the description.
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

// Copies a Bytes vector into a QByteArray of the same length, the form the controller's request
// signals take.
QByteArray Raw(const Bytes& bytes) { return QByteArray(reinterpret_cast<const char*>(bytes.data()), int(bytes.size())); }

// Renders the bytes as spaced hexadecimal text, the same form HexBytes reads, so failing
// comparisons show readable bytes.
std::string Hex(const QByteArray& bytes)
{
    return ToHex(reinterpret_cast<const unsigned char*>(bytes.constData()), size_t(bytes.size()));
}

// Returns an empty array when the file cannot be opened, so a missing file compares unequal to any
// expected non-empty content.
QByteArray FileBytes(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

// Keeps only the permission, setuid, setgid and sticky bits (mask 07777) and drops the file-type
// bits; a failed stat reports 0, so a missing file never matches 0600 or 0644.
unsigned FileMode(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? unsigned(st.st_mode & 07777) : 0u;
}

// A loopback socket bound to an ephemeral port; closed with the object.
class LoopbackSocket {
public:
    // Binds to port 0 of `address` so the kernel picks a free port; on any failure `port` stays 0,
    // which the tests check before relying on the socket.
    LoopbackSocket(int type, const char* address = "127.0.0.1")
    {
        // SOCK_CLOEXEC keeps the descriptor out of processes started while it is open, such as the
        // scheduler in the spooler test.
        fd = ::socket(AF_INET, type | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        ::inet_pton(AF_INET, address, &a.sin_addr);
        if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a)) != 0)
            return;
        // Only stream sockets listen; the backlog of 4 lets the kernel complete connections nobody
        // has accepted yet, which the shutdown test depends on.
        if (type == SOCK_STREAM && ::listen(fd, 4) != 0)
            return;
        // Reads the bound address back to learn which ephemeral port the kernel chose.
        socklen_t n = sizeof(a);
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
        port = ntohs(a.sin_port);
    }
    ~LoopbackSocket()
    {
        if (fd >= 0)
            ::close(fd);
    }
    LoopbackSocket(const LoopbackSocket&) = delete;
    LoopbackSocket& operator=(const LoopbackSocket&) = delete;

    // True when a connection or datagram is waiting within `ms` milliseconds; with 0 it checks
    // without waiting.
    bool Readable(int ms) const
    {
        pollfd p{fd, POLLIN, 0};
        return ::poll(&p, 1, ms) == 1;
    }
    // The next connection, or -1 when none came in time.
    int Accept(int ms) const { return Readable(ms) ? ::accept4(fd, nullptr, nullptr, SOCK_CLOEXEC) : -1; }

    int fd = -1;
    int port = 0;
};

// Polls `done` until it holds or more than `ms` milliseconds pass, pumping this thread's event
// loop meanwhile so reports queued by the worker reach the fixture's lists.
bool WaitUntil(const std::function<bool()>& done, int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > ms)
            return false;
        // Spends at most 10 ms in the event loop, then sleeps 2 ms so the loop does not spin when
        // nothing is queued.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    // One last pass delivers reports that were queued just before `done` became true.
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
        // Each report is connected with `receiver`, an object of the test thread, as context, so
        // these lambdas run on the test thread and the lists need no lock.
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

    // Resetting the controller first ends its worker thread before the rest of the fixture is
    // destroyed.
    void TearDown() override { controller.reset(); }

    // Waits until every request emitted so far has finished and its reports arrived.
    void Settle(int ms = 60000)
    {
        // Shared ownership keeps the flag alive for the queued lambda even when the wait below
        // times out and the test returns first.
        auto done = std::make_shared<std::atomic<bool>>(false);
        // The lambda runs from the worker object's own event queue, behind whatever was queued
        // there earlier; once it sets the flag, WaitUntil's final pass delivers the reports sent
        // before it.
        QMetaObject::invokeMethod(&controller->worker, [done] { *done = true; }, Qt::QueuedConnection);
        ASSERT_TRUE(WaitUntil([&] { return done->load(); }, ms)) << "worker did not finish";
    }

    // Every test file lives in the fixture's temporary directory and is removed with it.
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

// The four messages of a write request that opens `description`: opening, opened, writing, then
// success or failure; WriteSequence("a", false) ends in "Write Failed".
QStringList WriteSequence(const QString& description, bool writeOk = true)
{
    return {QStringLiteral("Opening...") + description, QStringLiteral("Open Success...") + description,
            QStringLiteral("Writting..."), writeOk ? QStringLiteral("Write Success") : QStringLiteral("Write Failed")};
}

TEST_F(WorkerFixture, FilePortAppendsEveryRequestInOrder)
{
    // The file is created with 01 02 and mode 0644 before the three requests, so the expected
    // content shows that writes append and keep their order.
    QString path = Path("data.bin");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("\x01\x02", 2);
    }
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0644), 0);
    const Bytes first = HexBytes("1B 40 0A");
    const Bytes second = HexBytes("1D 56 00 FF");
    const Bytes third = HexBytes("00");
    // Each request opens the file anew, as the three full open sequences in the expected messages
    // show.
    emit controller->doWriteData(FilePort(path), Raw(first));
    emit controller->doWriteData(FilePort(path), Raw(second));
    emit controller->doWriteData(FilePort(path), Raw(third));
    Settle();
    EXPECT_EQ(Hex(FileBytes(path)), "01 02 1B 40 0A 1D 56 00 FF 00");
    // A file that was there keeps its mode.
    EXPECT_EQ(FileMode(path), 0644u);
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
    // Requests carry secrets: a file the worker makes is the user's alone.
    EXPECT_EQ(FileMode(path), 0600u);
    EXPECT_EQ(messages, WriteSequence(path));
}

// A file whose writes fail (a full disk) ends the request at once instead of
// retrying an error as if it were a short write; the next request runs normally.
TEST_F(WorkerFixture, FailingFileWriteEndsTheRequestAtOnce)
{
    // Writes to /dev/full fail with ENOSPC while its open succeeds, so the first request fails in
    // the write step, not the open.
    if (access("/dev/full", W_OK) != 0)
        GTEST_SKIP() << "no /dev/full";
    const QString full = QStringLiteral("/dev/full");
    const QString good = Path("good.bin");
    // 100000 bytes need more than one write piece, so a retried error would keep the worker busy
    // until its write limit.
    emit controller->doWriteData(FilePort(full), QByteArray(100000, 'x'));
    emit controller->doWriteData(FilePort(good), Raw(HexBytes("1B 40")));
    // Far below the worker's 180 s write limit that a retried error runs into.
    Settle(10000);
    EXPECT_EQ(messages, WriteSequence(full, false) + WriteSequence(good));
    EXPECT_EQ(Hex(FileBytes(good)), "1B 40");
}

TEST_F(WorkerFixture, FailedOpenEndsTheRequest)
{
    // The directory does not exist, so the open fails; the check at the end shows the worker
    // creates no directories.
    QString missing = Path("no-such-dir/data.bin");
    emit controller->doWriteData(FilePort(missing), Raw(HexBytes("1B 40")));
    // A default-constructed configuration cannot be opened; its messages carry no description
    // after "Opening..." and "Open Failed...".
    VQIOPortConfiguration none;
    emit controller->doWriteData(none, Raw(HexBytes("1B 40")));
    Settle();
    EXPECT_EQ(messages, (QStringList{QStringLiteral("Opening...") + missing, QStringLiteral("Open Failed...") + missing,
                                     QStringLiteral("Opening..."), QStringLiteral("Open Failed...")}));
    EXPECT_FALSE(QFile::exists(missing));
}

TEST_F(WorkerFixture, EmptyRequestOpensNoPort)
{
    // Each of the three request kinds reports "Write Failed" alone, with no open messages, and the
    // file is never created.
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
    // File, parallel and spooler ports can only be written; the font download is refused as well,
    // because it first reads the printer's free space, as FontDownloadNeedsOneMebibyteLeft shows.
    QString path = Path("never.bin");
    const std::vector<VQIOPortConfiguration> ports = {FilePort(path), TypedPort(PortType::LPT, "lp-none"),
                                                      TypedPort(PortType::DRIVER, "queue-none")};
    for (const VQIOPortConfiguration& port : ports) {
        // Cleared per port so each row's four refusals are checked on their own.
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
    // On a port that cannot be read the study sends its command and reports only the write, with
    // no read step and no alert.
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
    // The signal is looked up by its normalized signature text, so the check below sees the
    // parameter type exactly as declared.
    int index = controller.worker.metaObject()->indexOfSignal("onReadedPrinterFontDirFreeSpace(int64_t)");
    ASSERT_GE(index, 0);
    QMetaMethod method = controller.worker.metaObject()->method(index);
    EXPECT_EQ(method.parameterType(0), qMetaTypeId<int64_t>());
    // 5 << 32 is 21474836480, whose low 32 bits are all zero; a copy narrowed to 32 bits would
    // leave `sink.got` at 0 and the wait below would time out.
    const int64_t big = int64_t(5) << 32;
    // The emission runs on the worker's thread and the sink lives on the test thread, so the
    // queued connection must copy the argument through its registered metatype.
    QMetaObject::invokeMethod(&controller.worker, [&controller, big] {
        emit controller.worker.onReadedPrinterFontDirFreeSpace(big);
    }, Qt::QueuedConnection);
    // `got` starts at 0, so any delivery ends the wait.
    ASSERT_TRUE(WaitUntil([&] { return sink.got != 0; }, 10000));
    EXPECT_EQ(sink.got, big);
}

} // namespace

namespace {

// Description and address both hold the host; `netTcpPort` takes any int, including the
// out-of-range values of TcpPortOutsideItsRangeFailsTheOpen.
VQIOPortConfiguration NetPort(const char* host, int port)
{
    VQIOPortConfiguration config;
    config.portType = PortTypeValue(PortType::NET);
    VQIOPortConfiguration::SetText(config.description, host);
    VQIOPortConfiguration::SetText(config.netAddress, host);
    config.netTcpPort = port;
    return config;
}

// What a peer sends until `limit` bytes came, it closed (*closed true) or the time ran out.
QByteArray ReadUpTo(int fd, int limit, int ms, bool* closed = nullptr)
{
    QByteArray all;
    QElapsedTimer timer;
    timer.start();
    char chunk[65536];
    // `closed` becomes true only when read returns 0, the peer's orderly end; a timeout, reaching
    // the limit or a read error leave it false.
    if (closed)
        *closed = false;
    while (all.size() < limit && timer.elapsed() < ms) {
        pollfd p{fd, POLLIN, 0};
        // Short 50 ms polls keep the loop checking the time limit while the peer is silent.
        if (::poll(&p, 1, 50) != 1)
            continue;
        // Reads no more than is still missing, so at most `limit` bytes are taken even when more
        // are waiting.
        ssize_t n = ::read(fd, chunk, size_t(std::min<int>(limit - all.size(), int(sizeof(chunk)))));
        // EAGAIN and EINTR are retried; any other error ends the read like an end of stream.
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            continue;
        if (n <= 0) {
            if (closed)
                *closed = n == 0;
            break;
        }
        all.append(chunk, int(n));
    }
    return all;
}

// Everything a peer sends until it closes (*closed true) or the time runs out.
QByteArray ReadToEnd(int fd, int ms, bool* closed = nullptr) { return ReadUpTo(fd, INT_MAX, ms, closed); }

// A printer that stops reading for a while, as it does while it erases its flash:
// takes `before` bytes, nothing for pauseMs, then up to `total` bytes or the end.
QByteArray ReadWithPause(int fd, int before, int pauseMs, int total = INT_MAX)
{
    // 20 s for the first part, the pause, then up to 30 s for the rest; `total - got.size()` keeps
    // the sum within `total`, e.g. 1 MiB total after 64 KiB leaves 983040 bytes for the second
    // read.
    QByteArray got = ReadUpTo(fd, before, 20000);
    // While this thread sleeps nothing drains the socket, pty or FIFO, so the sender's buffers
    // fill and its writes stall for the whole pause.
    QThread::msleep(unsigned(pauseMs));
    return got + ReadUpTo(fd, total - got.size(), 30000);
}

// Bytes in which a lost, doubled or reordered piece shows.
QByteArray Firmware(int size)
{
    QByteArray data(size, '\0');
    // An xorshift generator: three shift-and-xor steps per byte from a fixed seed, so a given size
    // always yields the same bytes; each byte is the top 8 bits of the state.
    uint32_t x = 2463534242u;
    for (int i = 0; i < size; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        data[i] = char(x >> 24);
    }
    return data;
}

// Takes connections one after another and keeps what each sent until it closed.
class TcpSink {
public:
    explicit TcpSink(int connections)
    {
        // Accepts `connections` connections in turn and reads each until its peer closes; an
        // accept that waits more than 20 s ends the thread early, leaving fewer entries.
        thread = std::thread([this, connections] {
            for (int i = 0; i < connections; ++i) {
                int peer = listener.Accept(20000);
                if (peer < 0)
                    return;
                QByteArray got = ReadToEnd(peer, 20000);
                ::close(peer);
                received << got;
            }
        });
    }
    // Joining here keeps the thread from outliving the listener and list it uses.
    ~TcpSink() { Wait(); }
    // Once every connection has been taken and closed.
    QList<QByteArray> Received()
    {
        // Joining first means the thread no longer touches `received` while it is copied.
        Wait();
        return received;
    }

    // Constructed before the constructor body starts the accepting thread; public so tests can
    // read its port.
    LoopbackSocket listener{SOCK_STREAM};

private:
    void Wait()
    {
        if (thread.joinable())
            thread.join();
    }

    QList<QByteArray> received;
    std::thread thread;
};

TEST_F(WorkerFixture, NetPortConnectsAnewForEveryRequest)
{
    TcpSink sink(2);
    // A zero port means the listener failed to bind or listen.
    ASSERT_GT(sink.listener.port, 0);
    emit controller->doWriteData(NetPort("127.0.0.1", sink.listener.port), Raw(HexBytes("1B 40")));
    emit controller->doWriteData(NetPort("127.0.0.1", sink.listener.port), Raw(HexBytes("0A 0A")));
    Settle();
    EXPECT_EQ(messages, WriteSequence("127.0.0.1") + WriteSequence("127.0.0.1"));
    // Two connections, each closed at the end of its request.
    QList<QByteArray> got = sink.Received();
    ASSERT_EQ(got.size(), 2);
    // Entries follow accept order, so the first connection must carry the first request.
    EXPECT_EQ(Hex(got[0]), "1B 40");
    EXPECT_EQ(Hex(got[1]), "0A 0A");
}

TEST_F(WorkerFixture, TcpPortOutsideItsRangeFailsTheOpen)
{
    LoopbackSocket listener(SOCK_STREAM);
    ASSERT_GT(listener.port, 0);
    // The first would reach the listener if the number were cut to 16 bits.
    for (int bad : {listener.port + 65536, 65536, 0, -1}) {
        messages.clear();
        // For a listener on 40000 the first value is 105536, whose low 16 bits are 40000 again, so
        // a narrowing cast would connect; 65536 would narrow to 0, and 0 and -1 are out of range
        // as they stand.
        emit controller->doWriteData(NetPort("127.0.0.1", bad), Raw(HexBytes("1B 40")));
        Settle();
        EXPECT_EQ(messages, (QStringList{QStringLiteral("Opening...127.0.0.1"), QStringLiteral("Open Failed...127.0.0.1")}))
            << bad;
    }
    // Checks the backlog without waiting; a pending connection would mean one of the values
    // reached the listener.
    EXPECT_FALSE(listener.Readable(0)) << "a connection reached the listener";
}

// A network printer that stops reading for seconds in the middle of a firmware
// download is slow, not gone: the request waits for it and every byte arrives in order.
TEST_F(WorkerFixture, NetPrinterPausingMidDownloadTakesTheWholeRequest)
{
    LoopbackSocket listener(SOCK_STREAM);
    ASSERT_GT(listener.port, 0);
    // 32 MiB is far more than loopback socket buffers hold, so the worker is still writing when
    // the printer stops reading.
    const QByteArray firmware = Firmware(32 << 20);
    QByteArray got;
    std::thread printer([&] {
        int peer = listener.Accept(20000);
        if (peer < 0)
            return;
        // Takes 4 MiB, stops reading for 6 s, then reads until the worker closes or 30 s pass.
        got = ReadWithPause(peer, 4 << 20, 6000);
        ::close(peer);
    });
    emit controller->doWriteData(NetPort("127.0.0.1", listener.port), firmware);
    Settle();
    // Joined after Settle: the printer thread ends once the worker closes the connection after its
    // last byte.
    printer.join();
    EXPECT_EQ(messages, WriteSequence("127.0.0.1"));
    // Compared with == so a mismatch prints sizes rather than 32 MiB of bytes.
    EXPECT_TRUE(got == firmware) << "the printer holds " << got.size() << " of " << firmware.size() << " bytes";
}

// A reset is a real error: the request fails at once, not at the end of its time.
TEST_F(WorkerFixture, WriteCutOffByThePeerFails)
{
    LoopbackSocket listener(SOCK_STREAM);
    // Written on the worker's thread by the direct connection below and read on the test thread,
    // hence atomic.
    std::atomic<qint64> failedAt{0};
    QElapsedTimer clock;
    clock.start();
    // DirectConnection runs the lambda on the worker's thread at the moment of emission, so the
    // time is taken when the failure is reported, not when the test thread next runs events.
    QObject::connect(&controller->worker, &WorkObject::onMessage, &controller->worker,
                     [&](QString m) {
                         if (m == QStringLiteral("Write Failed"))
                             failedAt = clock.elapsed();
                     },
                     Qt::DirectConnection);
    // Far more than the socket buffers hold, so the write is still running when the peer resets.
    emit controller->doWriteData(NetPort("127.0.0.1", listener.port), Firmware(32 << 20));
    int peer = listener.Accept(20000);
    ASSERT_GE(peer, 0);
    // Taking a first 4 MiB shows the write is under way before the reset.
    EXPECT_EQ(ReadUpTo(peer, 4 << 20, 20000).size(), 4 << 20);
    // Linger on with a zero timeout makes close discard unsent data and send a reset instead of an
    // orderly end.
    linger reset{1, 0};
    ::setsockopt(peer, SOL_SOCKET, SO_LINGER, &reset, sizeof(reset));
    ::close(peer);
    const qint64 resetAt = clock.elapsed();
    Settle();
    EXPECT_EQ(messages, WriteSequence("127.0.0.1", false));
    // Zero would mean no "Write Failed" was seen at all.
    ASSERT_GT(failedAt.load(), 0);
    // A bound on retrying an error, not a speed check.
    EXPECT_LT(failedAt.load() - resetAt, 3000);
}

// Shutdown while a request blocks: the request ends early, later requests do not
// run, and the connection is closed once the thread has finished.
TEST(WorkerShutdown, StopsTheRunningRequestThenClosesThePort)
{
    struct Row {
        const char* name;
        bool read;
    };
    // Two rows: a 64 MiB write to a peer that never reads, and a label study that waits for an
    // answer that never comes.
    for (const Row& row : {Row{"blocked write", false}, Row{"waiting for a reply", true}}) {
        SCOPED_TRACE(row.name);
        QTemporaryDir dir;
        LoopbackSocket listener(SOCK_STREAM);
        // Created with new so it can be deleted at a chosen moment, while the request blocks.
        auto* controller = new WorkController;
        // The direct connection below records messages on the worker's thread while `saw` reads
        // them on the test thread, so both go through this lock.
        std::mutex lock;
        QStringList seen;
        QElapsedTimer clock;
        clock.start();
        // Time of the last message, used to bound how long after the deletion the request kept
        // reporting.
        qint64 lastAt = 0;
        QObject::connect(&controller->worker, &WorkObject::onMessage, &controller->worker,
                         [&](QString m) {
                             std::lock_guard<std::mutex> g(lock);
                             seen << m;
                             lastAt = clock.elapsed();
                         },
                         Qt::DirectConnection);
        auto saw = [&](const char* text) {
            std::lock_guard<std::mutex> g(lock);
            return seen.contains(QString::fromLatin1(text));
        };
        // The listener never accepts before the deletion: the kernel completes the connection, a
        // read gets no answer, and the large write stalls once the buffers fill.
        if (row.read)
            emit controller->doStudyLabelSensorStrength(NetPort("127.0.0.1", listener.port), Raw(HexBytes("1F 63 01")));
        else
            emit controller->doWriteData(NetPort("127.0.0.1", listener.port), QByteArray(64 << 20, 'x'));
        QString later = dir.filePath(QStringLiteral("later.bin"));
        // Queued behind the blocking request; the absence of its file afterwards is what shows it
        // never ran.
        emit controller->doWriteData(FilePort(later), Raw(HexBytes("01")));
        // Waiting for the step's message, then 300 ms more, puts the worker inside the blocking
        // write or read when the controller is deleted.
        ASSERT_TRUE(WaitUntil([&] { return saw(row.read ? "Reading..." : "Writting..."); }, 20000));
        QThread::msleep(300);

        const qint64 stopAt = clock.elapsed();
        // The time this delete takes is the first bound checked below.
        delete controller;
        // Bounds on hanging, not speed checks: the write alone may last 180 s. The
        // request ends within about a second; the close after it may wait for the peer.
        EXPECT_LT(clock.elapsed() - stopAt, 30000);
        EXPECT_LT(lastAt - stopAt, 3000);
        // The worker thread has ended by now, so `seen` is read without the lock.
        EXPECT_EQ(seen.last(), row.read ? QStringLiteral("Read failed") : QStringLiteral("Write Failed"));
        EXPECT_FALSE(QFile::exists(later));
        // The connection made before shutdown is still in the backlog; reading it to end of stream
        // shows the worker closed its side.
        int peer = listener.Accept(1000);
        ASSERT_GE(peer, 0);
        bool closed = false;
        ReadToEnd(peer, 20000, &closed);
        EXPECT_TRUE(closed);
        ::close(peer);
    }
}

} // namespace

namespace {

// The string's bytes, with a trailing zero when `zero` is set; the cut-off tests show the worker
// treats a reply without that zero as incomplete.
Bytes Text(const std::string& text, bool zero = false)
{
    Bytes b(text.begin(), text.end());
    if (zero)
        b.push_back(0);
    return b;
}

bool Contains(const Bytes& haystack, const QByteArray& needle)
{
    // True when the needle's bytes appear in the haystack as one contiguous run.
    return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end()) != haystack.end();
}

// COM ports also get 115200 baud; USB and LPT get only their name field; other types keep just the
// description.
VQIOPortConfiguration DevicePort(PortType type, const std::string& name)
{
    VQIOPortConfiguration config;
    config.portType = PortTypeValue(type);
    VQIOPortConfiguration::SetText(config.description, name.c_str());
    switch (type) {
    case PortType::COM:
        VQIOPortConfiguration::SetText(config.comName, name.c_str());
        config.comBaudrate = 115200;
        break;
    case PortType::USB:
        VQIOPortConfiguration::SetText(config.usbName, name.c_str());
        break;
    case PortType::LPT:
        VQIOPortConfiguration::SetText(config.lptName, name.c_str());
        break;
    default:
        break;
    }
    return config;
}

// One printer on every road: a serial line (the transport opens the pty's slave),
// and a network printer whose port is its TCP service and which answers the
// communication test on its UDP service.
class PrinterFixture : public WorkerFixture {
protected:
    void SetUp() override
    {
        // Starts the simulator's TCP, UDP and pty services before any request; `path` keeps the
        // pty's path, the description serial requests show.
        WorkerFixture::SetUp();
        ASSERT_TRUE(printer.StartTcp());
        ASSERT_TRUE(printer.StartUdp());
        ASSERT_TRUE(printer.StartPty());
        path = QString::fromStdString(printer.PtyPath());
        // Points the worker's communication test at the simulator's UDP port.
        controller->worker.setCommunicationTestTargetForTest(QString(), printer.UdpPort());
    }
    VQIOPortConfiguration Port() const { return NetPort("127.0.0.1", printer.TcpPort()); }
    VQIOPortConfiguration Serial() const { return DevicePort(PortType::COM, printer.PtyPath()); }
    // The two open messages, then the rest of the request's messages.
    static QStringList Opened(const QStringList& rest = {}, const QString& on = QStringLiteral("127.0.0.1"))
    {
        // Opened(rest, path) gives the messages of a serial request; the default `on` fits network
        // ports.
        return QStringList{QStringLiteral("Opening...") + on, QStringLiteral("Open Success...") + on} + rest;
    }

    SimPrinter printer;
    QString path;
};

// A network printer is tested by UDP and asked for its parameters over TCP; a
// serial printer answers both on its line.
TEST_F(PrinterFixture, ParametersAfterTheCommunicationTest)
{
    struct Row {
        const char* name;
        bool network;
        SimRoad testRoad;
        SimRoad requestRoad;
    };
    // The second test shows that without "Para_Readable" in the answer the worker stops after the
    // communication test.
    printer.SetDeviceInfo("SIM-80 V1.00 Para_Readable");
    printer.SetParameterText("Model:SIM-80\nSpeedLimit:150\n");
    for (const Row& row : {Row{"network", true, SimRoad::Udp, SimRoad::Tcp}, Row{"serial", false, SimRoad::Pty, SimRoad::Pty}}) {
        SCOPED_TRACE(row.name);
        messages.clear();
        alerts.clear();
        // Cleared per row so the frame counts below cover only that row's request.
        printer.ClearRecord();
        emit controller->doReadPrinterParameters(row.network ? Port() : Serial());
        Settle();
        EXPECT_EQ(messages, Opened({QStringLiteral("Communication testing..."),
                                    QStringLiteral("Communication success\nSIM-80 V1.00 Para_Readable"),
                                    QStringLiteral("Reading printer parameters..."),
                                    QStringLiteral("Read printer parameters success")},
                                   row.network ? QStringLiteral("127.0.0.1") : path));
        EXPECT_EQ(alerts, QStringList{QStringLiteral("Model:SIM-80\nSpeedLimit:150\n")});
        // One test frame and one parameter request per row, each on the road the row names.
        std::vector<SimFrame> proto = printer.Frames(SimFrameKind::Proto);
        ASSERT_EQ(proto.size(), 1u);
        EXPECT_EQ(proto[0].road, row.testRoad);
        EXPECT_EQ(ToHex(proto[0].bytes), "03 FF 20 00 00 00 00 00 08 00 D4 18 44 45 56 49 43 45 3F 3F");
        std::vector<SimFrame> request = printer.Frames(SimFrameKind::ParameterRequest);
        ASSERT_EQ(request.size(), 1u);
        EXPECT_EQ(request[0].road, row.requestRoad);
        EXPECT_EQ(ToHex(request[0].bytes), "1F 28 70 00 00");
    }
}

TEST_F(PrinterFixture, PrinterWithoutParameterReadingIsReportedWithItsAnswer)
{
    printer.SetDeviceInfo("SIM-58 V2.10");
    emit controller->doReadPrinterParameters(Port());
    Settle();
    EXPECT_EQ(messages, Opened({QStringLiteral("Communication testing..."),
                                               QStringLiteral("Communication success\nSIM-58 V2.10"),
                                               QStringLiteral("Printer not support read parameters\nSIM-58 V2.10")}));
    EXPECT_TRUE(alerts.isEmpty());
    EXPECT_TRUE(printer.Frames(SimFrameKind::ParameterRequest).empty());
}

TEST_F(PrinterFixture, SilentPrinterFailsTheCommunicationTest)
{
    // The worker sends its test frame three times before reporting "Communication failed".
    printer.SetSilent(true);
    emit controller->doReadPrinterParameters(Port());
    Settle();
    EXPECT_EQ(messages, Opened({QStringLiteral("Communication testing..."),
                                               QStringLiteral("Communication failed")}));
    EXPECT_EQ(printer.Frames(SimFrameKind::Proto).size(), 3u);
}

// An answer from any other address is not the printer's, however well it is formed.
TEST_F(PrinterFixture, CommunicationTestTakesOnlyThePrinterAnswer)
{
    LoopbackSocket udpPrinter(SOCK_DGRAM);
    LoopbackSocket stranger(SOCK_DGRAM, "127.0.0.2");
    ASSERT_GT(udpPrinter.port, 0);
    ASSERT_GT(stranger.port, 0);
    controller->worker.setCommunicationTestTargetForTest(QStringLiteral("127.0.0.1"), udpPrinter.port);
    std::thread answer([&] {
        if (!udpPrinter.Readable(10000))
            return;
        unsigned char request[64];
        sockaddr_in from{};
        socklen_t fromLength = sizeof(from);
        // The request's source address is where both replies are sent.
        if (::recvfrom(udpPrinter.fd, request, sizeof(request), 0, reinterpret_cast<sockaddr*>(&from), &fromLength) <= 0)
            return;
        auto reply = [](const char* text) {
            // Room for the text plus 12 more bytes that BuildProtoPackage writes around it.
            Bytes frame(12 + std::strlen(text));
            BuildProtoPackage(0xFE, 0x20, 0, uint16_t(std::strlen(text)),
                              reinterpret_cast<const unsigned char*>(text), frame.data());
            return frame;
        };
        Bytes forged = reply("FORGED Para_Readable");
        ::sendto(stranger.fd, forged.data(), forged.size(), 0, reinterpret_cast<sockaddr*>(&from), fromLength);
        // The gap lets the forged reply arrive first; had the worker taken it, the messages would
        // show "FORGED Para_Readable" and a parameter read.
        QThread::msleep(100);
        Bytes real = reply("SIM-58");
        ::sendto(udpPrinter.fd, real.data(), real.size(), 0, reinterpret_cast<sockaddr*>(&from), fromLength);
    });
    emit controller->doReadPrinterParameters(Port());
    Settle();
    answer.join();
    EXPECT_EQ(messages, Opened({QStringLiteral("Communication testing..."),
                                               QStringLiteral("Communication success\nSIM-58"),
                                               QStringLiteral("Printer not support read parameters\nSIM-58")}));
    EXPECT_TRUE(alerts.isEmpty());
}

TEST_F(PrinterFixture, UnreachableTestTargetFailsWithoutDescription)
{
    // A host that does not resolve: the UDP transport does not open.
    controller->worker.setCommunicationTestTargetForTest(QStringLiteral("host.invalid"), printer.UdpPort());
    emit controller->doReadPrinterParameters(Port());
    Settle();
    // The open failure carries no description after its text.
    EXPECT_EQ(messages, Opened({QStringLiteral("Open Failed...")}));
}

TEST_F(PrinterFixture, FontFileListThenFreeSpace)
{
    // Each reply ends in a zero byte; "a.ttf\nsong.otf\n" yields two names, the trailing newline
    // adding no empty entry.
    printer.AddReply(HexBytes("1F 28 10 08"), Text("a.ttf\nsong.otf\n", true));
    printer.AddReply(HexBytes("1F 28 10 0E"), Text("2097152", true));
    // A good list is followed by a free-space query, hence four progress messages from one
    // request.
    emit controller->doReadPrinterFontFileList(Port());
    Settle();
    EXPECT_EQ(messages, Opened({QStringLiteral("Reading printer font file list..."),
                                               QStringLiteral("Read printer font file list success"),
                                               QStringLiteral("Reading printer font dir free space..."),
                                               QStringLiteral("Read printer font dir free space success")}));
    ASSERT_EQ(fileLists.size(), 1);
    EXPECT_EQ(fileLists[0], (QStringList{QStringLiteral("a.ttf"), QStringLiteral("song.otf")}));
    // The text "2097152" arrives as the number 2097152, reported once.
    EXPECT_EQ(freeSpace, QList<qint64>{2097152});
}

TEST_F(PrinterFixture, FontFileListCutOffBeforeItsEndFails)
{
    // No zero byte: the reply ends by the timeout, so it may be incomplete.
    printer.AddReply(HexBytes("1F 28 10 08"), Text("a.ttf\nsong.otf"));
    printer.AddReply(HexBytes("1F 28 10 0E"), Text("2097152", true));
    emit controller->doReadPrinterFontFileList(Port());
    Settle();
    // The list fails, and the free-space query that follows a good list is never made.
    EXPECT_EQ(messages, Opened({QStringLiteral("Reading printer font file list..."),
                                               QStringLiteral("Read printer font file list failed")}));
    EXPECT_TRUE(fileLists.isEmpty());
    EXPECT_TRUE(freeSpace.isEmpty());
}

TEST_F(PrinterFixture, FontFamilies)
{
    // Spaces around names and empty lines are dropped: "  Song\n\nHei Ti\n " gives "Song" and "Hei
    // Ti", with the inner space kept.
    printer.AddReply(HexBytes("1F 28 10 10 01 00 00"), Text("  Song\n\nHei Ti\n ", true));
    emit controller->doReadPrinterFontFamilies(Port());
    Settle();
    // Font families report progress with the same texts as the file list.
    EXPECT_EQ(messages, Opened({QStringLiteral("Reading printer font file list..."),
                                               QStringLiteral("Read printer font file list success")}));
    ASSERT_EQ(families.size(), 1);
    EXPECT_EQ(families[0], (QStringList{QStringLiteral("Song"), QStringLiteral("Hei Ti")}));
    std::vector<SimFrame> vendor = printer.Frames(SimFrameKind::Vendor);
    ASSERT_EQ(vendor.size(), 1u);
    EXPECT_EQ(ToHex(vendor[0].bytes), "1F 28 10 10 01 00 00");
}

TEST_F(PrinterFixture, FontFamiliesCutOffBeforeTheirZeroByteFail)
{
    // No zero byte: the reply ends by the timeout, so it may be incomplete.
    printer.AddReply(HexBytes("1F 28 10 10 01 00 00"), Text("Song\nHei Ti"));
    emit controller->doReadPrinterFontFamilies(Port());
    Settle();
    EXPECT_EQ(messages, Opened({QStringLiteral("Reading printer font file list..."),
                                               QStringLiteral("Read printer font file list failed")}));
    EXPECT_TRUE(families.isEmpty());
}

TEST_F(PrinterFixture, FontDownloadNeedsOneMebibyteLeft)
{
    struct Row {
        const char* free;
        bool downloaded;
    };
    QByteArray command = Raw(HexBytes("1F 28 10 0B 01 00 5E 00 00 00 61"));
    // Pads the 11-byte command with filler bytes to exactly 100 bytes.
    while (command.size() < 100)
        command.append(char(0x30 + command.size() % 10));
    // The rows sit on either side of the limit: 1048676 - 100 = 1048576 leaves one mebibyte and
    // downloads; 1048675 leaves 1048575 and is cancelled.
    for (const Row& row : {Row{"1048676", true}, Row{"1048675", false}}) {
        SCOPED_TRACE(row.free);
        messages.clear();
        alerts.clear();
        freeSpace.clear();
        // A separate simulator per row so Received() holds only that row's bytes.
        SimPrinter printer;
        ASSERT_TRUE(printer.StartTcp());
        printer.AddReply(HexBytes("1F 28 10 0E"), Text(row.free, true));
        emit controller->doWritePrinterFontFileData(NetPort("127.0.0.1", printer.TcpPort()), command);
        Settle();
        const qint64 free = QByteArray(row.free).toLongLong();
        QStringList freeRead = {QStringLiteral("Reading printer font dir free space..."),
                                QStringLiteral("Read printer font dir free space success")};
        if (row.downloaded) {
            QStringList written = {QStringLiteral("Writting..."), QStringLiteral("Write Success")};
            // On success free space is read before the write and again after it, hence two values.
            EXPECT_EQ(messages, Opened(freeRead + written + freeRead));
            EXPECT_EQ(freeSpace, (QList<qint64>{free, free}));
            EXPECT_TRUE(alerts.isEmpty());
            EXPECT_TRUE(Contains(printer.Received(), command));
        } else {
            EXPECT_EQ(messages, Opened() + freeRead);
            EXPECT_EQ(freeSpace, QList<qint64>{free});
            EXPECT_EQ(alerts, QStringList{QStringLiteral("Download cancelled, less than 1M free space if download.")});
            EXPECT_FALSE(Contains(printer.Received(), command));
        }
    }
}

TEST_F(PrinterFixture, FreeSpaceUnknownStopsTheDownload)
{
    // No reply is registered for the free-space query, so it fails and the download stops without
    // an alert.
    QByteArray command = Raw(HexBytes("1F 28 10 0B 01 00 01 00 00 00 61 61 61"));
    emit controller->doWritePrinterFontFileData(Port(), command);
    Settle();
    EXPECT_EQ(messages, Opened({QStringLiteral("Reading printer font dir free space..."),
                                               QStringLiteral("Read printer font dir free space failed")}));
    EXPECT_TRUE(freeSpace.isEmpty());
    EXPECT_FALSE(Contains(printer.Received(), command));
}

} // namespace

namespace {

// The SimPrinter takes bytes on its own thread; bounded wait until it holds `count`.
bool WaitForBytes(SimPrinter& printer, size_t count)
{
    QElapsedTimer timer;
    timer.start();
    // Received() grows on the simulator's thread; polled every 5 ms for at most 5 s.
    while (printer.Received().size() < count) {
        if (timer.elapsed() > 5000)
            return false;
        QThread::msleep(5);
    }
    return true;
}

TEST_F(PrinterFixture, WritesWithFixedCharacterFormat)
{
    VQIOPortConfiguration port = Serial();
    // The data and stop bits asked for below are ignored by the worker, as the line settings read
    // back at the end show.
    port.comBaudrate = 19200;
    // The worker always opens 8 data bits and one stop bit. A pty forces 8 data bits,
    // so asking it for 5 would fail the transport's read-back of the line settings.
    port.comDataBits = 5;
    port.comStopBits = 2;
    emit controller->doWriteData(port, Raw(HexBytes("1B 40")));
    emit controller->doWriteData(port, Raw(HexBytes("1D 56 00")));
    Settle();
    EXPECT_EQ(messages, WriteSequence(path) + WriteSequence(path));
    // The bytes reach the simulator through its own thread, so the test waits before comparing.
    ASSERT_TRUE(WaitForBytes(printer, 5));
    EXPECT_EQ(ToHex(printer.Received()), "1B 40 1D 56 00");

    // Opens the slave after the worker has closed it; CSTOPB clear in the settings left on the
    // line means one stop bit was set.
    int fd = ::open(printer.PtyPath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    termios t{};
    ASSERT_EQ(::tcgetattr(fd, &t), 0);
    ::close(fd);
    EXPECT_EQ(t.c_cflag & CSTOPB, tcflag_t(0));
}

TEST_F(PrinterFixture, ParameterRequestUnansweredFailsAfterThreeTries)
{
    // The simulator never answers the parameter request; the three tries are each recorded as a
    // frame.
    printer.SetParameterAnswer(false);
    emit controller->doReadPrinterParameters(Serial());
    Settle();
    EXPECT_EQ(messages, Opened({QStringLiteral("Communication testing..."),
                                QStringLiteral("Communication success\nSIM-80 V1.00 Para_Readable"),
                                QStringLiteral("Reading printer parameters..."),
                                QStringLiteral("Read printer parameters failed")},
                               path));
    EXPECT_TRUE(alerts.isEmpty());
    EXPECT_EQ(printer.Frames(SimFrameKind::ParameterRequest).size(), 3u);
}

TEST_F(PrinterFixture, LabelSensorStudyShowsTheAnswerLine)
{
    printer.AddReply(HexBytes("1F 28 4C 03 00 6C"), Text("Reflect:1234\n"));
    emit controller->doStudyLabelSensorStrength(Serial(), Raw(HexBytes("1F 28 4C 03 00 6C FE 92")));
    Settle();
    EXPECT_EQ(messages, Opened({QStringLiteral("Writting..."), QStringLiteral("Write Success"),
                                QStringLiteral("Reading..."), QStringLiteral("Read success")},
                               path));
    // The answer line has no trailing zero yet is still reported whole as the alert.
    EXPECT_EQ(alerts, QStringList{QStringLiteral("Reflect:1234\n")});
}

TEST_F(PrinterFixture, UsbByDevicePathPadsEveryWrite)
{
    VQIOPortConfiguration port = DevicePort(PortType::USB, printer.PtyPath());
    emit controller->doWriteData(port, Raw(HexBytes("1B 40 0A")));
    Settle();
    EXPECT_EQ(messages, WriteSequence(path));
    Bytes expected = HexBytes("1B 40 0A");
    // The 3 bytes are padded with zeros to 64.
    expected.resize(64, 0x00);
    ASSERT_TRUE(WaitForBytes(printer, 64));
    EXPECT_EQ(ToHex(printer.Received()), ToHex(expected));
}

TEST_F(PrinterFixture, UsbByVendorAndProductIdOpensOnTheSecondTransport)
{
    SysfsTree tree;
    tree.AddStandardDevices();
    // Links the fake tree's usb/lp0 device node to the pty, so a device found by its vendor and
    // product ids leads to the simulator.
    tree.LinkDevNode("usb/lp0", printer.PtyPath());
    const std::string name = "VID:0x1A2B,PID:0x3C4D";
    QByteArray data(70, '\x41');
    emit controller->doWriteData(DevicePort(PortType::USB, name), data);
    Settle();
    EXPECT_EQ(messages, WriteSequence(QString::fromStdString(name)));
    // 70 bytes pad to 128, the next multiple of 64: 70 data bytes followed by 58 zeros.
    ASSERT_TRUE(WaitForBytes(printer, 128));
    Bytes got = printer.Received();
    ASSERT_EQ(got.size(), 128u);
    EXPECT_EQ(Bytes(got.begin(), got.begin() + 70), Bytes(70, 0x41));
    EXPECT_EQ(Bytes(got.begin() + 70, got.end()), Bytes(58, 0x00));
}

// Serial, USB and parallel printers that stop reading for a few seconds: the pieces
// that take nothing meanwhile are waited through, and every byte arrives in order.
TEST_F(WorkerFixture, DevicePrinterPausingMidDownloadTakesTheWholeRequest)
{
    // More than a pty or a pipe holds, and a multiple of the USB padding.
    const QByteArray firmware = Firmware(1 << 20);
    for (PortType type : {PortType::COM, PortType::USB, PortType::LPT}) {
        SCOPED_TRACE(int(PortTypeValue(type)));
        messages.clear();
        std::unique_ptr<PtyPair> pty;
        std::string name;
        int readFd = -1;
        // LPT writes into a FIFO; COM and USB write into a pty whose master side plays the
        // printer.
        if (type == PortType::LPT) {
            name = Path("lp-pause").toStdString();
            ASSERT_EQ(::mkfifo(name.c_str(), 0600), 0);
            // Opened for reading first and nonblocking, so the worker's open for writing finds a
            // reader.
            readFd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        } else {
            pty = std::make_unique<PtyPair>(false);
            name = pty->SlavePath();
            readFd = pty->Master();
        }
        ASSERT_GE(readFd, 0);
        QByteArray got;
        // Takes 64 KiB, pauses 3 s, then reads until exactly firmware.size() bytes or the time
        // limit.
        std::thread printer([&] { got = ReadWithPause(readFd, 64 << 10, 3000, firmware.size()); });
        emit controller->doWriteData(DevicePort(type, name), firmware);
        Settle();
        printer.join();
        // The FIFO reader is closed here; the pty's descriptors go with its PtyPair at the end of
        // the row.
        if (type == PortType::LPT)
            ::close(readFd);
        EXPECT_EQ(messages, WriteSequence(QString::fromStdString(name)));
        EXPECT_TRUE(got == firmware) << "the printer holds " << got.size() << " of " << firmware.size() << " bytes";
    }
}

TEST_F(WorkerFixture, ParallelPortOnAFifo)
{
    // At first nothing exists at this path, so the open fails.
    std::string fifo = Path("lp0").toStdString();
    QString shown = QString::fromStdString(fifo);
    emit controller->doWriteData(DevicePort(PortType::LPT, fifo), Raw(HexBytes("1B 40")));
    Settle();
    EXPECT_EQ(messages, (QStringList{QStringLiteral("Opening...") + shown, QStringLiteral("Open Failed...") + shown}));

    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The reader is opened before the requests so the worker's opens find it; the FIFO holds the
    // bytes until they are read.
    int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    messages.clear();
    emit controller->doWriteData(DevicePort(PortType::LPT, fifo), Raw(HexBytes("1B 40 0A")));
    emit controller->doWriteData(DevicePort(PortType::LPT, fifo), Raw(HexBytes("1D 56 00")));
    Settle();
    EXPECT_EQ(messages, WriteSequence(shown) + WriteSequence(shown));
    // Reads until the last writer has closed, or for 1 s.
    EXPECT_EQ(Hex(ReadToEnd(reader, 1000)), "1B 40 0A 1D 56 00");
    ::close(reader);
}

} // namespace

namespace {

// The spooler port: a raw queue of a private scheduler.
TEST_F(WorkerFixture, SpoolerPortMakesOneJobPerRequest)
{
    // Skipped on machines without the scheduler.
    if (!CupsServer::Installed())
        GTEST_SKIP() << "cupsd is not installed";
    CupsServer server;
    std::string error;
    // Starts a private scheduler with one raw queue; "nowhere" is no queue of it, so its request
    // fails to open.
    ASSERT_TRUE(server.Start(&error)) << error;
    ASSERT_TRUE(server.AddRawQueue("receipt", &error)) << error;

    emit controller->doWriteData(TypedPort(PortType::DRIVER, "receipt"), Raw(HexBytes("1B 40 0A")));
    emit controller->doWriteData(TypedPort(PortType::DRIVER, "receipt"), Raw(HexBytes("1D 56 00")));
    emit controller->doWriteData(TypedPort(PortType::DRIVER, "nowhere"), Raw(HexBytes("1B 40")));
    Settle();
    QStringList refused = {QStringLiteral("Opening...nowhere"), QStringLiteral("Open Failed...nowhere")};
    EXPECT_EQ(messages, WriteSequence("receipt") + WriteSequence("receipt") + refused);
    // One job per successful request, in the order sent.
    std::vector<CupsServer::Job> jobs = server.Jobs("receipt");
    ASSERT_EQ(jobs.size(), 2u);
    // Document returns the job's bytes as a string; Text turns them into Bytes for the hex
    // comparison.
    EXPECT_EQ(ToHex(Text(server.Document(jobs[0].id))), "1B 40 0A");
    EXPECT_EQ(ToHex(Text(server.Document(jobs[1].id))), "1D 56 00");
}

} // namespace
