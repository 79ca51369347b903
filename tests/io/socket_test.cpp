// TCP and UDP transports against peers on the loopback network (127.0.0.0/8 only).
#include "hexbytes.h"
#include "rundetached.h"
#include "syscallwait.h"
#include "vqtcpclientio_linux.h"
#include "vqudpclientio_linux.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/time.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

long ElapsedMs(Clock::time_point since)
{
    // Truncates to whole milliseconds on the steady clock, so wall-clock jumps do not skew the
    // time measurements.
    return long(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count());
}

// Checks the condition every 1 ms. It returns false only if the condition is still false once ms
// (default 5000) have passed, and a condition that is already true returns at once.
bool WaitFor(const std::function<bool()>& condition, int ms = 5000)
{
    auto end = Clock::now() + std::chrono::milliseconds(ms);
    while (!condition()) {
        if (Clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Despite its name, this takes any dotted IPv4 literal. The port is put in network order, so 9100
// is stored as htons(9100).
sockaddr_in Loopback(const char* address, int port)
{
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(uint16_t(port));
    inet_pton(AF_INET, address, &sa.sin_addr);
    return sa;
}

// Reads back the port the kernel chose after a bind to port 0; the result is 0 if getsockname
// fails.
int PortOf(int fd)
{
    sockaddr_in sa{};
    socklen_t len = sizeof sa;
    getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &len);
    return ntohs(sa.sin_port);
}

// A socket the test owns, closed at the end of its scope.
struct Fd {
    int fd = -1;
    Fd() = default;
    explicit Fd(int f) : fd(f) {}
    // Moving leaves the source at -1, so only one Fd ever closes a given socket.
    Fd(Fd&& o) noexcept : fd(o.fd) { o.fd = -1; }
    Fd& operator=(Fd&& o) noexcept
    {
        // The socket held before the assignment is closed first, so it is not leaked.
        Reset();
        fd = o.fd;
        o.fd = -1;
        return *this;
    }
    ~Fd() { Reset(); }
    void Reset()
    {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
};

// Waits up to ms for the socket to become readable.
bool Readable(int fd, int ms)
{
    pollfd p{fd, POLLIN, 0};
    // Only a positive count means readable: a timeout (0) and a poll error (-1) both give false.
    return ::poll(&p, 1, ms) > 0;
}

// The printer end of a TCP connection.
struct TcpPrinter {
    Fd listener;
    int port = 0;

    // wantedPort 0 lets the kernel choose a port. A small backlog lets tests fill the accept
    // queue. SO_REUSEADDR lets a fixed port such as 9100 be bound again while an earlier
    // connection lingers. On failure the listener is reset, port stays 0 and Ok() is false.
    explicit TcpPrinter(int wantedPort = 0, int backlog = 8)
    {
        listener = Fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
        int on = 1;
        setsockopt(listener.fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in sa = Loopback("127.0.0.1", wantedPort);
        if (::bind(listener.fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 ||
            ::listen(listener.fd, backlog) != 0) {
            listener.Reset();
            return;
        }
        port = PortOf(listener.fd);
    }
    bool Ok() const { return listener.fd >= 0; }
    Fd Accept(int ms = 3000)
    {
        // Polling first means a connection that never comes yields an empty Fd after ms, instead
        // of blocking in accept.
        if (!Readable(listener.fd, ms))
            return Fd();
        return Fd(::accept4(listener.fd, nullptr, nullptr, SOCK_CLOEXEC));
    }
};

// Reads what arrives until n bytes came, the peer closed or ms passed.
Bytes ReceiveFrom(int fd, size_t n, int ms = 3000)
{
    // Polls in 50 ms slices so the deadline is checked even while nothing arrives. A recv of 0
    // (peer closed) or an error stops early. Each recv takes up to 4096 bytes, so the result can
    // exceed n.
    Bytes got;
    auto end = Clock::now() + std::chrono::milliseconds(ms);
    while (got.size() < n && Clock::now() < end) {
        if (!Readable(fd, 50))
            continue;
        unsigned char buf[4096];
        ssize_t r = ::recv(fd, buf, sizeof buf, 0);
        if (r <= 0)
            break;
        got.insert(got.end(), buf, buf + r);
    }
    return got;
}

// True once the peer's side reads end of stream (or reset) within ms.
bool SeesClose(int fd, int ms = 3000)
{
    // Data that arrives is read and thrown away until recv returns 0 (end of stream) or an error
    // (reset).
    auto end = Clock::now() + std::chrono::milliseconds(ms);
    while (Clock::now() < end) {
        if (!Readable(fd, 50))
            continue;
        unsigned char buf[256];
        if (::recv(fd, buf, sizeof buf, 0) <= 0)
            return true;
    }
    return false;
}

// MSG_NOSIGNAL turns a send to a closed peer into an error instead of SIGPIPE. A failing ASSERT
// here returns only from this helper, not from the calling test.
void SendAll(int fd, const Bytes& b) { ASSERT_EQ(::send(fd, b.data(), b.size(), MSG_NOSIGNAL), ssize_t(b.size())); }

int IntOption(int fd, int level, int name)
{
    // Starting at -1 means a failed getsockopt reads back as -1.
    int v = -1;
    socklen_t len = sizeof v;
    getsockopt(fd, level, name, &v, &len);
    return v;
}

class TestTcp : public VQTcpClientIO_linux {
public:
    // closeWaitMs bounds how long Close waits for the printer to close its side (see the graceful
    // and silent close tests).
    explicit TestTcp(int waitMs = 3000) { closeWaitMs = waitMs; }
    ~TestTcp() override { CloseSilently(); }
    // Returns -1 once the transport is closed, as the tests check.
    int Fd() const { return socket; }
};

class TestUdp : public VQUdpClientIO_linux {
public:
    ~TestUdp() override { CloseSilently(); }
    int Fd() const { return socket; }
    // The remote address is kept in network order; the tests compare it with htonl values.
    uint32_t Remote() const { return remoteAddress; }
    uint16_t RemotePort() const { return remotePort; }
};

// Shared by the transport's threads and the test thread. received is guarded by mutex, closed
// counts the close callbacks, and closedOn holds the thread that ran the last one.
struct Events {
    std::mutex mutex;
    Bytes received;
    std::atomic<int> closed{0};
    std::thread::id closedOn;
    size_t ReceivedSize()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return received.size();
    }
    Bytes Received()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return received;
    }
};

void OnReceived(const unsigned char* data, int length, void* user)
{
    auto* e = static_cast<Events*>(user);
    std::lock_guard<std::mutex> lock(e->mutex);
    // Appending under the lock lets Received() return a consistent copy while the receive thread
    // is still adding.
    e->received.insert(e->received.end(), data, data + length);
}

void OnClosed(void* user)
{
    auto* e = static_cast<Events*>(user);
    // The thread id is stored before the count is raised, so a test that waits for closed already
    // sees it.
    e->closedOn = std::this_thread::get_id();
    ++e->closed;
}

template <typename T>
void Watch(T& io, Events& events)
{
    // The callbacks are set before Open so that nothing delivered from the first moment is missed.
    io.SetOnReceived(&OnReceived, &events);
    io.SetOnClosed(&OnClosed, &events);
}

// Opens io to the printer with the callbacks watched and returns the printer's end.
Fd ConnectWatched(TcpPrinter& printer, TestTcp& io, Events& events)
{
    Watch(io, events);
    // An empty Fd means either Open failed or no connection was accepted within 3 s.
    if (!io.Open(nullptr, "127.0.0.1", printer.port, 2000))
        return Fd();
    return printer.Accept();
}

std::atomic<int> g_threadsAllowed{0};
// fetch_sub returns the earlier value, so a counter of N allows the first N thread starts. With 0,
// the very first start is refused and the counter goes on falling below zero.
bool LimitedThreads() { return g_threadsAllowed.fetch_sub(1) > 0; }

// ---- TCP --------------------------------------------------------------------

TEST(TcpClient, WritesAndReadsThroughTheRing)
{
    TcpPrinter printer;
    ASSERT_TRUE(printer.Ok());
    TestTcp io;
    Events events;
    Fd peer = ConnectWatched(printer, io, events);
    ASSERT_GE(peer.fd, 0);

    const Bytes command = HexBytes("1B 40 1D 56 00");
    ASSERT_EQ(io.Write(command.data(), int(command.size()), 1000), int(command.size()));
    EXPECT_EQ(ToHex(ReceiveFrom(peer.fd, command.size())), ToHex(command));

    SendAll(peer.fd, HexBytes("14 00 00 0F"));
    unsigned char reply[4] = {};
    // The reply is read back through the ring, and the same bytes reach OnReceived too: data goes
    // to both.
    ASSERT_EQ(io.Read(reply, 4, 2000), 4);
    EXPECT_EQ(ToHex(reply, 4), "14 00 00 0F");
    EXPECT_EQ(ToHex(events.Received()), "14 00 00 0F");
    peer.Reset();
    io.Close();
    // Close after the peer is gone runs the close callback exactly once and gives up the socket.
    EXPECT_EQ(events.closed, 1);
    EXPECT_EQ(io.Fd(), -1);
}

struct TcpOpenRow {
    const char* local;
    const char* host;
    bool opens;
};

TEST(TcpClient, AddressForms)
{
    const TcpOpenRow rows[] = {
        /*0*/ {nullptr, "127.0.0.1", true},
        /*1*/ {"", "localhost", true},
        /*2*/ {"0.0.0.0", "127.0.0.1", true},
        /*3*/ {"127.0.0.1", "127.0.0.1", true},
        /*4 not an address of this host */ {"192.0.2.77", "127.0.0.1", false},
        /*5 bad local text */ {"local", "127.0.0.1", false},
        /*6 a literal that does not parse */ {nullptr, "300.1.2.3", false},
        /*7 */ {nullptr, "127.0.0", false},
        /*8 */ {nullptr, "", false},
        /*9 */ {nullptr, nullptr, false},
    };
    TcpPrinter printer;
    ASSERT_TRUE(printer.Ok());
    for (size_t i = 0; i < sizeof rows / sizeof rows[0]; ++i) {
        const TcpOpenRow& r = rows[i];
        SCOPED_TRACE("row " + std::to_string(i));
        TestTcp io;
        EXPECT_EQ(io.Open(r.local, r.host, printer.port, 2000), r.opens);
        EXPECT_EQ(io.IsOpened(), r.opens);
        // Rows that must fail wait only 100 ms, just enough to confirm that nothing connected.
        Fd peer = printer.Accept(r.opens ? 3000 : 100);
        EXPECT_EQ(peer.fd >= 0, r.opens);
        peer.Reset();
        if (!r.opens) {
            EXPECT_EQ(io.Fd(), -1);
        }
        io.Close();
    }
}

TEST(TcpClient, WideOpenConvertsBothAddresses)
{
    TcpPrinter printer;
    ASSERT_TRUE(printer.Ok());
    TestTcp io;
    ASSERT_TRUE(io.OpenW(u"127.0.0.1", u"localhost", printer.port, 2000));
    EXPECT_GE(printer.Accept().fd, 0);
    io.Close();
    // A lone high surrogate cannot be converted from UTF-16, so the wide open fails before any
    // connect.
    const WChar unpaired[] = {0xD800, 0};
    EXPECT_FALSE(io.OpenW(nullptr, unpaired, printer.port, 2000));
    EXPECT_FALSE(io.IsOpened());
}

TEST(TcpClient, NameOpenUsesPort9100)
{
    // The one-argument Open uses port 9100. The test is skipped rather than failed when another
    // process holds it.
    TcpPrinter printer(9100);
    if (!printer.Ok())
        GTEST_SKIP() << "127.0.0.1:9100 is in use";
    for (const char* name : {"127.0.0.1", "localhost"}) {
        SCOPED_TRACE(name);
        TestTcp io;
        ASSERT_TRUE(io.Open(name));
        EXPECT_GE(printer.Accept().fd, 0);
        io.Close();
    }
}

TEST(TcpClient, PeerCloseDeliversTheAnswerThenEnds)
{
    TcpPrinter printer;
    ASSERT_TRUE(printer.Ok());
    TestTcp io;
    Events events;
    {
        Fd peer = ConnectWatched(printer, io, events);
        ASSERT_GE(peer.fd, 0);
        SendAll(peer.fd, HexBytes("53 70 65 65 64"));
    }
    // Closing the peer's Fd at the end of the scope sends end of stream after the five bytes.
    ASSERT_TRUE(WaitFor([&] { return io.IsReadEnd(); }));
    // Reaching the end of the stream alone neither closes the plain transport nor counts as an
    // error.
    EXPECT_TRUE(io.IsOpened());
    EXPECT_FALSE(io.IsError());
    unsigned char buf[16] = {};
    // Asking for 16 bytes returns the 5 that were buffered; the next Read gives -1 because the
    // ring is empty and the stream has ended.
    ASSERT_EQ(io.Read(buf, 16, 2000), 5);
    EXPECT_EQ(ToHex(buf, 5), "53 70 65 65 64");
    EXPECT_EQ(io.Read(buf, 16, 1000), -1);

    // Writing to a closed peer fails without a signal ending the process.
    int result = 0;
    // The first writes after the peer's close can still be taken by the kernel until the peer's
    // reset comes back. So the loop tries up to 50 times, 10 ms apart, until a write gives -1.
    for (int i = 0; i < 50 && result >= 0; ++i) {
        result = io.Write(buf, 5, 500);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(result, -1);
    EXPECT_TRUE(io.IsOpened());
    io.Close();
    EXPECT_EQ(events.closed, 1);
}

// With close-on-peer-end on (the handles' TCP), the end of the printer's stream and a
// failed send each close the transport through the close path, once.
TEST(TcpClient, CloseOnPeerEndClosesOnHangUpAndOnAFailedSend)
{
    enum class Cause { PeerCloses, SendFails };
    struct Row {
        Cause cause;
        bool closeOnPeerEnd;
    };
    const Row rows[] = {
        /*0*/ {Cause::PeerCloses, true},
        /*1*/ {Cause::SendFails, true},
        /*2*/ {Cause::SendFails, false},
    };
    TcpPrinter printer;
    ASSERT_TRUE(printer.Ok());
    for (size_t i = 0; i < sizeof rows / sizeof rows[0]; ++i) {
        SCOPED_TRACE("row " + std::to_string(i));
        // A 200 ms close wait keeps each row's final Close short.
        TestTcp io(200);
        io.SetCloseOnPeerEnd(rows[i].closeOnPeerEnd);
        Events events;
        Fd peer = ConnectWatched(printer, io, events);
        ASSERT_GE(peer.fd, 0);
        unsigned char b = 0x1B;
        if (rows[i].cause == Cause::PeerCloses) {
            peer.Reset();
        } else {
            // Our own sending side shut: the send fails while the read side still works.
            ASSERT_EQ(::shutdown(io.Fd(), SHUT_WR), 0);
            EXPECT_EQ(io.Write(&b, 1, 500), -1);
        }
        if (rows[i].closeOnPeerEnd) {
            EXPECT_TRUE(WaitFor([&] { return !io.IsOpened(); }));
            EXPECT_TRUE(WaitFor([&] { return events.closed == 1; }));
        } else {
            // 200 ms gives a wrongly started close time to show itself.
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            EXPECT_TRUE(io.IsOpened()) << "the plain transport keeps its read-side rule";
            EXPECT_EQ(events.closed, 0);
        }
        io.Close();
        // A Close after the transport closed itself must not run the callback again. In row 2,
        // Close is the first close and brings the count to 1.
        EXPECT_EQ(events.closed, 1);
    }
}

// A printer that stops reading is slow, not gone: a send whose timeout passes with
// nothing taken reports 0 and leaves the connection as it was (also for the handles,
// which close on a failed send); what was taken before the timeout counts; a stall
// shorter than the call's timeout does not fail it; a reset is an error at once.
TEST(TcpClient, PrinterThatStopsReadingIsNoProgressNotAnError)
{
    TcpPrinter printer;
    ASSERT_TRUE(printer.Ok());
    for (bool closeOnPeerEnd : {false, true}) {
        SCOPED_TRACE(closeOnPeerEnd ? "close on peer end" : "plain");
        TestTcp io(200);
        io.SetCloseOnPeerEnd(closeOnPeerEnd);
        Events events;
        Fd peer = ConnectWatched(printer, io, events);
        ASSERT_GE(peer.fd, 0);

        // Far more than the socket buffers hold while nobody reads.
        Bytes big(32 << 20);
        // The pattern varies by position and by 64 KiB block, so lost, repeated or reordered bytes
        // change the comparison.
        for (size_t i = 0; i < big.size(); ++i)
            big[i] = static_cast<unsigned char>(i * 7 + (i >> 16));
        // The buffers keep growing for a while; at last a send takes nothing.
        int taken = 0;
        int last = -1;
        // last starts at -1 so the loop runs. It stops on the first write that takes nothing, when
        // all 32 MiB are taken, or after 50 tries.
        for (int i = 0; i < 50 && last != 0 && taken < int(big.size()); ++i) {
            last = io.Write(big.data() + taken, int(big.size()) - taken, 300);
            ASSERT_GE(last, 0);
            taken += last;
        }
        ASSERT_EQ(last, 0);
        ASSERT_GT(taken, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_TRUE(io.IsOpened());
        EXPECT_FALSE(io.IsError());

        // The printer must end up with exactly the bytes accepted before the stall, followed by
        // the whole tail.
        Bytes expected(big.begin(), big.begin() + taken);
        const Bytes tail(1 << 20, 0xA5);
        expected.insert(expected.end(), tail.begin(), tail.end());
        Bytes got;
        std::thread reader([&] {
            // The reader starts 1.5 s late, so WriteFully stalls for that long and must still
            // finish within its 10 s.
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
            got = ReceiveFrom(peer.fd, expected.size(), 20000);
        });
        EXPECT_EQ(io.WriteFully(tail.data(), int(tail.size()), 10000), int(tail.size()));
        reader.join();
        EXPECT_TRUE(got == expected) << "the printer holds " << got.size() << " of " << expected.size() << " bytes";

        // SO_LINGER {1, 0} makes the close send a reset instead of end of stream. The writes that
        // follow must then turn into -1 within 2 s.
        linger hard{1, 0};
        setsockopt(peer.fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
        peer.Reset();
        const Bytes more = HexBytes("1B 40");
        int result = 0;
        auto start = Clock::now();
        while (result >= 0 && ElapsedMs(start) < 2000)
            result = io.Write(more.data(), int(more.size()), 300);
        EXPECT_EQ(result, -1);
        io.Close();
    }
}

TEST(TcpClient, GracefulCloseEndsAsSoonAsThePrinterCloses)
{
    TcpPrinter printer;
    ASSERT_TRUE(printer.Ok());
    TestTcp io;  // waits up to 3000 ms
    ASSERT_TRUE(io.Open(nullptr, "127.0.0.1", printer.port, 2000));
    Fd peer = printer.Accept();
    ASSERT_GE(peer.fd, 0);
    std::atomic<bool> sawEnd{false};
    std::thread answer([&] {
        // The printer side closes as soon as it sees end of stream from io, which lets Close
        // return before its 3000 ms wait.
        sawEnd = SeesClose(peer.fd, 5000);
        peer.Reset();
    });
    auto start = Clock::now();
    io.Close();
    long ms = ElapsedMs(start);
    answer.join();
    EXPECT_TRUE(sawEnd);
    EXPECT_LT(ms, 3000) << "the close waited for its deadline although the printer closed";
    EXPECT_FALSE(io.IsReceiveThreadAlive());
}

TEST(TcpClient, SilentPrinterIsClosedByForceAfterTheWait)
{
    TcpPrinter printer;
    ASSERT_TRUE(printer.Ok());
    TestTcp io(1000);
    Events events;
    Fd peer = ConnectWatched(printer, io, events);
    ASSERT_GE(peer.fd, 0);
    auto start = Clock::now();
    io.Close();
    long ms = ElapsedMs(start);
    // The printer never closes, so Close waits the full 1000 ms and then closes by force. 4000 ms
    // is the margin for a slow machine.
    EXPECT_GE(ms, 1000);
    EXPECT_LE(ms, 4000);
    EXPECT_FALSE(io.IsReceiveThreadAlive());
    EXPECT_EQ(io.Fd(), -1);
    EXPECT_EQ(events.closed, 1);
    EXPECT_TRUE(SeesClose(peer.fd));
}

// Connects to a listener that does not accept until its queue is full: further
// connection attempts then get no answer at all. The last client is the one left
// unanswered. False when the system answers every attempt.
bool FillAcceptQueue(const TcpPrinter& printer, std::vector<Fd>* queued)
{
    // A non-blocking connect returns at once, and writability within 300 ms means the handshake
    // completed. The first attempt that stays unwritable shows the queue is full. Every socket is
    // kept in queued so it keeps its place. The function gives up after 16 attempts.
    for (int i = 0; i < 16; ++i) {
        Fd c(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
        sockaddr_in sa = Loopback("127.0.0.1", printer.port);
        ::connect(c.fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
        pollfd p{c.fd, POLLOUT, 0};
        bool full = ::poll(&p, 1, 300) == 0;
        queued->push_back(std::move(c));
        if (full)
            return true;
    }
    return false;
}

TEST(TcpClient, ConnectIsBoundedByTheTimeout)
{
    // A backlog of 0 keeps the accept queue as short as the system allows.
    TcpPrinter printer(0, 0);
    ASSERT_TRUE(printer.Ok());
    std::vector<Fd> queued;
    if (!FillAcceptQueue(printer, &queued))
        GTEST_SKIP() << "this system answers every connection attempt";
    TestTcp io;
    auto start = Clock::now();
    EXPECT_FALSE(io.Open(nullptr, "127.0.0.1", printer.port, 1000));
    long ms = ElapsedMs(start);
    // The failed open must last about the 1000 ms timeout, not as long as the kernel would go on
    // retrying a connect by itself.
    EXPECT_GE(ms, 900);
    EXPECT_LE(ms, 5000);
    EXPECT_FALSE(io.IsOpened());
    EXPECT_EQ(io.Fd(), -1);
}

TEST(TcpClient, OpenWithoutATimeoutWaitsTheDefaultBound)
{
    TcpPrinter printer(0, 0);
    ASSERT_TRUE(printer.Ok());
    std::vector<Fd> queued;
    if (!FillAcceptQueue(printer, &queued))
        GTEST_SKIP() << "this system answers every connection attempt";
    queued.back().Reset();  // its retries would compete for the place made below
    TestTcp io;
    std::atomic<int> tid{0};
    std::atomic<bool> done{false};
    std::atomic<bool> opened{false};
    std::thread opener([&] {
        tid = CurrentThreadId();
        // A timeout of 0 must give the connect a default bound, not no time at all.
        opened = io.Open(nullptr, "127.0.0.1", printer.port, 0);
        done = true;
    });
    // The first attempt went unanswered, as on a network with any delay, and the
    // open waits: the printer now takes the queued connections, and the retry of
    // the attempt is answered.
    EXPECT_TRUE(WaitFor([&] { return done || (tid != 0 && InSyscall(tid, {SYS_poll, SYS_ppoll})); }));
    // Accepting in 50 ms slices frees queue places so the retried attempt is answered. Accepted
    // sockets are kept open in queued.
    while (!done) {
        Fd taken = printer.Accept(50);
        if (taken.fd >= 0)
            queued.push_back(std::move(taken));
    }
    opener.join();
    EXPECT_TRUE(opened) << "a timeout of 0 gave the connect no time";
    EXPECT_TRUE(io.IsOpened());
    // Closing the printer's ends lets io.Close see end of stream instead of waiting its full 3000
    // ms.
    queued.clear();  // the printer closes its side: the close need not wait
    io.Close();
}

TEST(TcpClient, RefusedConnectionFails)
{
    // The port of a listener that is already closed, so the connect is refused.
    int port = 0;
    {
        TcpPrinter gone;
        ASSERT_TRUE(gone.Ok());
        port = gone.port;
    }
    TestTcp io;
    EXPECT_FALSE(io.Open(nullptr, "127.0.0.1", port, 2000));
    EXPECT_FALSE(io.IsOpened());
}

struct KeepAliveRow {
    int timeMs, intervalMs;
    // Milliseconds are not truncated: 1500 ms reads back as 2 s and 500 ms as 1 s.
    int idle, interval;  // seconds the socket reports
};

TEST(TcpClient, KeepAliveValuesReadBack)
{
    const KeepAliveRow rows[] = {
        /*0*/ {6000, 2000, 6, 2},
        /*1*/ {1500, 500, 2, 1},
    };
    TcpPrinter printer;
    ASSERT_TRUE(printer.Ok());
    for (size_t i = 0; i < sizeof rows / sizeof rows[0]; ++i) {
        SCOPED_TRACE("row " + std::to_string(i));
        TestTcp io;
        ASSERT_TRUE(io.Open(nullptr, "127.0.0.1", printer.port, 2000));
        Fd peer = printer.Accept();
        // The probe count passed below (3) must leave TCP_KEEPCNT as it was.
        int countBefore = IntOption(io.Fd(), IPPROTO_TCP, TCP_KEEPCNT);
        ASSERT_TRUE(io.SetKeepAliveValues(true, rows[i].timeMs, rows[i].intervalMs, 3));
        EXPECT_EQ(IntOption(io.Fd(), SOL_SOCKET, SO_KEEPALIVE), 1);
        EXPECT_EQ(IntOption(io.Fd(), IPPROTO_TCP, TCP_KEEPIDLE), rows[i].idle);
        EXPECT_EQ(IntOption(io.Fd(), IPPROTO_TCP, TCP_KEEPINTVL), rows[i].interval);
        EXPECT_EQ(IntOption(io.Fd(), IPPROTO_TCP, TCP_KEEPCNT), countBefore);
        ASSERT_TRUE(io.SetKeepAlive(false));
        EXPECT_EQ(IntOption(io.Fd(), SOL_SOCKET, SO_KEEPALIVE), 0);
        peer.Reset();
        io.Close();
        // With no socket after Close, the setting fails.
        EXPECT_FALSE(io.SetKeepAlive(true));
    }
    VQTcpClientIO plain;
    // The base VQTcpClientIO rejects both keep-alive values and Open here.
    EXPECT_FALSE(plain.SetKeepAliveValues(true, 6000, 2000, 3));
    EXPECT_FALSE(plain.Open(nullptr, "127.0.0.1", printer.port, 100));
}

TEST(SocketIO, OptionsReachTheSocket)
{
    TcpPrinter printer;
    ASSERT_TRUE(printer.Ok());
    TestTcp io;
    EXPECT_FALSE(io.SetReuseAddr(true)) << "no socket yet";
    ASSERT_TRUE(io.Open(nullptr, "127.0.0.1", printer.port, 2000));
    Fd peer = printer.Accept();
    const int fd = io.Fd();
    // Open itself sets TCP_NODELAY.
    EXPECT_EQ(IntOption(fd, IPPROTO_TCP, TCP_NODELAY), 1) << "short command frames must not wait for Nagle";

    ASSERT_TRUE(io.SetLinger(true, 5));
    linger l{};
    socklen_t len = sizeof l;
    getsockopt(fd, SOL_SOCKET, SO_LINGER, &l, &len);
    EXPECT_EQ(l.l_onoff, 1);
    EXPECT_EQ(l.l_linger, 5);

    ASSERT_TRUE(io.SetReuseAddr(true));
    EXPECT_EQ(IntOption(fd, SOL_SOCKET, SO_REUSEADDR), 1);
    ASSERT_TRUE(io.SetReuseAddr(false));
    EXPECT_EQ(IntOption(fd, SOL_SOCKET, SO_REUSEADDR), 0);
    ASSERT_TRUE(io.SetSendBufferSize(32768));
    // At least the requested size, because Linux reports back double the value it was given.
    EXPECT_GE(IntOption(fd, SOL_SOCKET, SO_SNDBUF), 32768);
    ASSERT_TRUE(io.SetRecvBufferSize(65536));
    EXPECT_GE(IntOption(fd, SOL_SOCKET, SO_RCVBUF), 65536);

    ASSERT_TRUE(io.SetSendTimeout(1500));
    timeval tv{};
    len = sizeof tv;
    getsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, &len);
    // 1500 ms is stored as 1 s plus 500000 µs and is converted back to 1500.
    EXPECT_EQ(tv.tv_sec * 1000 + tv.tv_usec / 1000, 1500);
    EXPECT_FALSE(io.SetRecvTimeout(-1));
    peer.Reset();
    io.Close();

    // Once closed, every option call fails and Write returns -1.
    EXPECT_FALSE(io.SetLinger(true, 1));
    EXPECT_FALSE(io.SetSendTimeout(100));
    EXPECT_FALSE(io.Bind("127.0.0.1", 0));
    unsigned char b = 0;
    EXPECT_EQ(io.Write(&b, 1, 100), -1);

    VQSocketIO plain;
    // A VQSocketIO that never opened has no socket, so bind and option calls fail.
    EXPECT_FALSE(plain.BindW(u"127.0.0.1", 0));
    EXPECT_FALSE(plain.SetRecvBufferSize(1024));
}

int SendTimeoutMs(int fd)
{
    timeval tv{};
    socklen_t len = sizeof tv;
    getsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, &len);
    // Converts the stored timeval back to whole milliseconds.
    return int(tv.tv_sec * 1000 + tv.tv_usec / 1000);
}

// The timeout a socket already has is not set again, but every write still runs
// with its own, on a new connection too.
TEST(SocketIO, EveryWriteHasItsOwnSendTimeout)
{
    TcpPrinter printer;
    ASSERT_TRUE(printer.Ok());
    TestTcp io;
    const unsigned char b = 0x1B;
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(io.Open(nullptr, "127.0.0.1", printer.port, 2000)) << round;
        Fd peer = printer.Accept();
        // The repeated 700 exercises a write whose timeout is already set; the change to 2500 and
        // back checks that each write applies its own. The second round checks that a new socket
        // does not reuse a value cached from the old one.
        for (unsigned ms : {700u, 700u, 2500u, 700u}) {
            ASSERT_EQ(io.Write(&b, 1, ms), 1);
            EXPECT_EQ(SendTimeoutMs(io.Fd()), int(ms)) << round;
        }
        peer.Reset();
        io.Close();
    }
}

TEST(TcpClient, ResetClosesFromTheErrorThreadAndReopens)
{
    TcpPrinter printer;
    ASSERT_TRUE(printer.Ok());
    TestTcp io;
    Events events;
    {
        Fd peer = ConnectWatched(printer, io, events);
        ASSERT_GE(peer.fd, 0);
        SendAll(peer.fd, HexBytes("01"));
        unsigned char first = 0;
        ASSERT_EQ(io.Read(&first, 1, 2000), 1);
        // Unread data at close makes the peer reset the connection.
        unsigned char b = 0x55;
        // The return value is not needed; the byte only has to sit unread at the printer.
        io.Write(&b, 1, 1000);
        // 50 ms lets the byte reach the printer's receive buffer before the hard close turns it
        // into a reset.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        linger hard{1, 0};
        setsockopt(peer.fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
    }
    ASSERT_TRUE(WaitFor([&] { return events.closed == 1; }));
    EXPECT_FALSE(io.IsOpened());
    // The reset is noticed, and the close callback run, on a transport thread, not the test
    // thread.
    EXPECT_NE(events.closedOn, std::this_thread::get_id());
    EXPECT_EQ(io.Fd(), -1);
    io.Close();
    // Close after the transport closed itself adds no second callback.
    EXPECT_EQ(events.closed, 1);

    // The same object must open again; its second close brings the count to 2.
    ASSERT_TRUE(io.Open(nullptr, "127.0.0.1", printer.port, 2000));
    Fd peer = printer.Accept();
    ASSERT_GE(peer.fd, 0);
    SendAll(peer.fd, HexBytes("02 03"));
    unsigned char buf[2] = {};
    ASSERT_EQ(io.Read(buf, 2, 2000), 2);
    EXPECT_EQ(ToHex(buf, 2), "02 03");
    peer.Reset();
    io.Close();
    EXPECT_EQ(events.closed, 2);
}

TEST(TcpClient, DestroyedWhileOpenReleasesTheConnectionSilently)
{
    TcpPrinter printer;
    ASSERT_TRUE(printer.Ok());
    Events events;
    auto* io = new TestTcp;
    Watch(*io, events);
    ASSERT_TRUE(io->Open(nullptr, "127.0.0.1", printer.port, 2000));
    Fd peer = printer.Accept();
    ASSERT_GE(peer.fd, 0);
    // The destructor closes without running the close callback, yet the printer still sees the
    // connection end.
    delete io;
    EXPECT_EQ(events.closed, 0);
    EXPECT_TRUE(SeesClose(peer.fd));
}

TEST(TcpClient, OpenFailsAndDisconnectsWhenNoReceiveThreadStarts)
{
    TcpPrinter printer;
    ASSERT_TRUE(printer.Ok());
    TestTcp io;
    g_threadsAllowed = 0;
    // The gate refuses the first thread start, so the receive thread never runs. It is cleared
    // right after Open so later tests can start threads.
    SetRunDetachedGateForTest(&LimitedThreads);
    bool opened = io.Open(nullptr, "127.0.0.1", printer.port, 2000);
    SetRunDetachedGateForTest(nullptr);
    EXPECT_FALSE(opened);
    EXPECT_FALSE(io.IsOpened());
    EXPECT_EQ(io.Fd(), -1);
    // The connect completed before the thread start failed, so the printer accepts the connection
    // and then sees it closed.
    Fd peer = printer.Accept();
    ASSERT_GE(peer.fd, 0);
    EXPECT_TRUE(SeesClose(peer.fd));
}

// ---- UDP --------------------------------------------------------------------

struct UdpPeer {
    Fd fd;
    int port = 0;
    explicit UdpPeer(const char* address = "127.0.0.1", int wantedPort = 0)
    {
        fd = Fd(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
        sockaddr_in sa = Loopback(address, wantedPort);
        if (::bind(fd.fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) {
            fd.Reset();
            return;
        }
        port = PortOf(fd.fd);
    }
    bool Ok() const { return fd.fd >= 0; }
    void SendTo(const Bytes& b, int toPort)
    {
        sockaddr_in to = Loopback("127.0.0.1", toPort);
        ASSERT_EQ(::sendto(fd.fd, b.data(), b.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to),
                  ssize_t(b.size()));
    }
    // One datagram and its sender's port, or nothing after ms.
    Bytes Receive(int* fromPort = nullptr, int ms = 3000)
    {
        // Returns one datagram of at most 2048 bytes, or empty on timeout or error; fromPort is
        // left unchanged in those cases.
        if (!Readable(fd.fd, ms))
            return {};
        unsigned char buf[2048];
        sockaddr_in from{};
        socklen_t len = sizeof from;
        ssize_t n = ::recvfrom(fd.fd, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &len);
        if (n < 0)
            return {};
        if (fromPort)
            *fromPort = ntohs(from.sin_port);
        return Bytes(buf, buf + n);
    }
};

TEST(UdpClient, TalksToTheRemoteAndIgnoresOtherSenders)
{
    UdpPeer printer;
    UdpPeer stranger("127.0.0.2");
    ASSERT_TRUE(printer.Ok());
    ASSERT_TRUE(stranger.Ok());
    TestUdp io;
    Events events;
    Watch(io, events);
    ASSERT_TRUE(io.Open("127.0.0.1", 0, "127.0.0.1", printer.port));
    // Open sets SO_BROADCAST even for a unicast remote.
    EXPECT_EQ(IntOption(io.Fd(), SOL_SOCKET, SO_BROADCAST), 1);
    const int myPort = PortOf(io.Fd());

    const Bytes request = HexBytes("03 01 00 00 00 00 00 00 00 00 02 00");
    ASSERT_EQ(io.Write(request.data(), int(request.size()), 1000), int(request.size()));
    int from = 0;
    EXPECT_EQ(ToHex(printer.Receive(&from)), ToHex(request));
    EXPECT_EQ(from, myPort);

    // The stranger sends first, yet only the printer's byte comes out: datagrams from anyone but
    // the remote are dropped, both for Read and for the callback.
    stranger.SendTo(HexBytes("BB BB"), myPort);
    printer.SendTo(HexBytes("CC"), myPort);
    unsigned char buf[4] = {};
    ASSERT_EQ(io.Read(buf, 1, 2000), 1);
    EXPECT_EQ(buf[0], 0xCC);
    EXPECT_EQ(ToHex(events.Received()), "CC");
    io.Close();
    EXPECT_EQ(events.closed, 1);
}

TEST(UdpClient, BroadcastRemoteTakesRepliesFromAnyone)
{
    UdpPeer stranger("127.0.0.2");
    ASSERT_TRUE(stranger.Ok());
    TestUdp io;
    // Nothing is written: only the reply side is exercised.
    ASSERT_TRUE(io.Open("127.0.0.1", 0, "255.255.255.255", 9));
    EXPECT_EQ(io.Remote(), htonl(INADDR_BROADCAST));
    stranger.SendTo(HexBytes("DD"), PortOf(io.Fd()));
    unsigned char b = 0;
    ASSERT_EQ(io.Read(&b, 1, 2000), 1);
    EXPECT_EQ(b, 0xDD);
    io.Close();
}

struct UdpOpenRow {
    bool threaded;
    const char* local;
    const char* remote;
    bool opens;
};

TEST(UdpClient, AddressForms)
{
    // Threaded opens resolve names and fail when the local bind fails. Unthreaded opens accept
    // literals only and still open after a failed bind.
    const UdpOpenRow rows[] = {
        /*0*/ {true, "127.0.0.1", "127.0.0.1", true},
        /*1*/ {true, nullptr, "localhost", true},
        /*2*/ {true, "0.0.0.0", "255.255.255.255", true},
        /*3 never a broadcast for bad text */ {true, "127.0.0.1", "300.1.2.3", false},
        /*4*/ {true, "127.0.0.1", "", false},
        /*5*/ {true, "127.0.0.1", nullptr, false},
        /*6 local address not on this host */ {true, "192.0.2.77", "127.0.0.1", false},
        /*7*/ {false, "127.0.0.1", "127.0.0.1", true},
        /*8*/ {false, "127.0.0.1", "255.255.255.255", true},
        /*9 unthreaded: literals only */ {false, "127.0.0.1", "localhost", false},
        /*10*/ {false, "127.0.0.1", "1.2.3.4.5", false},
        /*11 unthreaded: a missing local address still opens */ {false, "192.0.2.77", "127.0.0.1", true},
    };
    for (size_t i = 0; i < sizeof rows / sizeof rows[0]; ++i) {
        const UdpOpenRow& r = rows[i];
        SCOPED_TRACE("row " + std::to_string(i));
        TestUdp io;
        bool ok = r.threaded ? io.Open(r.local, 0, r.remote, 4321) : io.OpenUnthreaded(r.local, 0, r.remote, 4321);
        EXPECT_EQ(ok, r.opens);
        EXPECT_EQ(io.IsOpened(), r.opens);
        // A receive thread runs only for a successful threaded open.
        EXPECT_EQ(io.IsReceiveThreadAlive(), r.opens && r.threaded);
        if (r.opens) {
            EXPECT_EQ(io.RemotePort(), 4321);
        } else {
            EXPECT_EQ(io.Fd(), -1);
        }
        io.Close();
    }
}

TEST(UdpClient, NameOpenUsesPort5100)
{
    TestUdp io;
    // The one-argument Open uses port 5100 and resolves localhost to the loopback address.
    ASSERT_TRUE(io.Open("localhost"));
    EXPECT_EQ(io.Remote(), htonl(INADDR_LOOPBACK));
    EXPECT_EQ(io.RemotePort(), 5100);
    EXPECT_EQ(IntOption(io.Fd(), SOL_SOCKET, SO_BROADCAST), 1);
    UdpPeer printer("127.0.0.1", 5100);
    // The write is checked only when port 5100 is free for the test's own peer.
    if (printer.Ok()) {
        unsigned char b = 0x42;
        ASSERT_EQ(io.Write(&b, 1, 1000), 1);
        EXPECT_EQ(ToHex(printer.Receive()), "42");
    }
    io.Close();
    ASSERT_TRUE(io.OpenW(nullptr, 0, u"127.0.0.1", 5100));
    io.Close();
}

TEST(UdpClient, UnthreadedOpenLeavesReadingToTheCaller)
{
    UdpPeer printer;
    ASSERT_TRUE(printer.Ok());
    TestUdp io;
    ASSERT_TRUE(io.OpenUnthreaded("192.0.2.77", 0, "127.0.0.1", printer.port));
    // The bind failed yet the open succeeded. Writes then go out from a port the kernel chooses,
    // which from records.
    EXPECT_TRUE(io.BindFailed()) << "not an address of this host";
    EXPECT_EQ(IntOption(io.Fd(), SOL_SOCKET, SO_REUSEADDR), 1) << "set before the bind";
    EXPECT_FALSE(io.IsReceiveThreadAlive());
    unsigned char b = 0x10;
    ASSERT_EQ(io.Write(&b, 1, 1000), 1);
    int from = 0;
    EXPECT_EQ(ToHex(printer.Receive(&from)), "10");
    // Without a receive thread there is no ring, so Read fails.
    EXPECT_EQ(io.Read(&b, 1, 1000), -1) << "no ring without a receive thread";

    ASSERT_TRUE(io.SetRecvTimeout(2000));
    printer.SendTo(HexBytes("20 21"), from);
    printer.SendTo(HexBytes("30"), from);
    char buf[8] = {};
    // Each call returns one datagram: 2 bytes, then 1. The sender's address and port come back in
    // network order.
    EXPECT_EQ(io.socket_recvfrom(buf, sizeof buf, nullptr, nullptr), 2);
    unsigned address = 0;
    unsigned short port = 0;
    EXPECT_EQ(io.socket_recvfrom(buf, sizeof buf, &address, &port), 1);
    EXPECT_EQ(buf[0], 0x30);
    EXPECT_EQ(address, htonl(INADDR_LOOPBACK));
    EXPECT_EQ(port, htons(uint16_t(printer.port)));
    ASSERT_TRUE(io.SetRecvTimeout(100));
    // A receive timeout returns 0 and does not set the error state.
    EXPECT_EQ(io.socket_recvfrom(buf, sizeof buf, nullptr, nullptr), 0) << "a timeout is not a failure";
    EXPECT_FALSE(io.IsError());
    io.Close();
    EXPECT_EQ(io.Write(&b, 1, 100), -1);
}

TEST(UdpClient, CloseEndsARecvfromThatWaitsWithoutTimeout)
{
    TestUdp io;
    ASSERT_TRUE(io.OpenUnthreaded("127.0.0.1", 0, "127.0.0.1", 9));
    // The reader blocks in recvfrom until something ends it.
    ASSERT_TRUE(io.SetRecvTimeout(0));  // no limit
    const int port = PortOf(io.Fd());
    std::atomic<int> tid{0};
    std::atomic<bool> returned{false};
    std::atomic<int> result{1};
    std::thread reader([&] {
        tid = CurrentThreadId();
        char buffer[16];
        result = io.socket_recvfrom(buffer, sizeof buffer, nullptr, nullptr);
        returned = true;
    });
    // Waits until the reader really is blocked inside recvfrom before closing.
    ASSERT_TRUE(WaitFor([&] { return tid != 0 && InSyscall(tid, {SYS_recvfrom}); }));
    std::atomic<bool> closed{false};
    // Close runs on its own thread so that a hanging Close cannot block the test thread; it gets
    // 10 s.
    std::thread closer([&] {
        io.Close();
        closed = true;
    });
    const bool ended = WaitFor([&] { return closed && returned; }, 10000);
    if (!ended) {
        // Let the test end: a datagram releases the reader, and with it the close.
        UdpPeer nudge;
        nudge.SendTo(HexBytes("00"), port);
    }
    closer.join();
    reader.join();
    EXPECT_TRUE(ended) << "the close waited behind a recvfrom without timeout";
    // A recvfrom ended by Close returns 0, as a timeout does.
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(io.IsOpened());
    EXPECT_EQ(io.Fd(), -1);
}

TEST(UdpClient, DestroyedWhileOpenDoesNotHang)
{
    Events events;
    auto* io = new TestUdp;
    Watch(*io, events);
    ASSERT_TRUE(io->Open("127.0.0.1", 0, "127.0.0.1", 4321));
    // Deleting the open transport must end its receive thread without hanging and without running
    // the close callback.
    delete io;
    EXPECT_EQ(events.closed, 0);
}

} // namespace
