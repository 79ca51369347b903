// Discovery, configuration and AirKiss against a fake printer, inside the network
// namespace the test runner made (veth v0 192.0.2.1, v1 192.0.2.2).
#include "airkiss.h"
#include "hexbytes.h"
#include "netdatagrams.h"
#include "quillomat.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <climits>
#include <cstring>
#include <functional>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <set>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// The MAC carried in the fake answers, reported as 00-11-22-33-44-55 in found rows.
const unsigned char kMac[6] = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55};

// Binds a UDP socket on all addresses with address reuse and broadcast enabled, so the fake
// printer receives broadcasts on a port the library may also use. Returns -1 when bind fails.
int BoundSocket(int port)
{
    int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(uint16_t(port));
    a.sin_addr.s_addr = htonl(INADDR_ANY);
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// A printer that answers on the given ports until stopped; `reply` decides what to
// send back for each datagram it receives (nothing when it returns an empty one).
class FakePrinter {
public:
    using Reply = std::function<std::vector<Datagram>(const Datagram& got, int port)>;
    // Every socket is bound before the thread starts, so Run sees the full descriptor list.
    FakePrinter(std::vector<int> ports, Reply reply) : reply(std::move(reply))
    {
        for (int p : ports) {
            int fd = BoundSocket(p);
            if (fd < 0)
                ADD_FAILURE() << "cannot bind port " << p;
            fds.push_back({fd, p});
        }
        thread = std::thread([this] { Run(); });
    }
    // Stop is set and the thread joined before the sockets are closed, so poll never sees a closed
    // descriptor. Run checks stop at least every 20 ms, which bounds how long the join waits.
    ~FakePrinter()
    {
        stop = true;
        thread.join();
        for (auto& f : fds)
            close(f.first);
    }
    // Returns a copy taken under the lock, so callers get a consistent snapshot while the thread
    // keeps appending.
    std::vector<Datagram> Received()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return received;
    }

private:
    // The poll list is rebuilt each pass in the same order as fds, so index i names both the
    // socket and its port. Each datagram is recorded before reply runs. Every answer goes back to
    // the sender from the receiving socket, so its source port is the port that was queried.
    void Run()
    {
        while (!stop) {
            std::vector<pollfd> p;
            for (auto& f : fds)
                p.push_back({f.first, POLLIN, 0});
            if (poll(p.data(), p.size(), 20) <= 0)
                continue;
            for (size_t i = 0; i < p.size(); ++i) {
                if (!(p[i].revents & POLLIN))
                    continue;
                unsigned char buf[2048];
                sockaddr_in from{};
                socklen_t len = sizeof from;
                ssize_t n = recvfrom(p[i].fd, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &len);
                if (n < 0)
                    continue;
                Datagram got(buf, buf + n);
                {
                    std::lock_guard<std::mutex> lock(mutex);
                    received.push_back(got);
                }
                for (const Datagram& r : reply(got, fds[i].second))
                    sendto(p[i].fd, r.data(), r.size(), 0, reinterpret_cast<sockaddr*>(&from), len);
            }
        }
    }
    Reply reply;
    // Pairs of descriptor and port.
    std::vector<std::pair<int, int>> fds;
    std::thread thread;
    std::atomic<bool> stop{false};
    // Guards received only.
    std::mutex mutex;
    std::vector<Datagram> received;
};

// A 184-byte answer with the marker text at 0, the MAC at 14 and the name at 56. The zero fill
// ends the name when it is shorter than the space left.
Datagram EpsonAnswer(const char* name)
{
    Datagram d(184, 0);
    std::memcpy(d.data(), "EPSONq", 6);
    std::memcpy(d.data() + 14, kMac, 6);
    std::memcpy(d.data() + 56, name, std::strlen(name));
    return d;
}

// A 302-byte answer with the MAC at 78. Byte 83 is the MAC's last byte (78 + 5), and setting it to
// 0x66 makes this printer report 00-11-22-33-44-66, distinct from the other dialect's.
Datagram StrAnswer()
{
    Datagram d(302, 0);
    std::memcpy(d.data(), "STR_BCAST", 9);
    std::memcpy(d.data() + 78, kMac, 6);
    d[83] = 0x66;
    return d;
}

// A set holds the rows because answers can arrive once per network, and the mutex covers callbacks
// arriving from another thread.
struct Found {
    std::mutex mutex;
    std::set<std::string> rows;  // "local|mac|ip|name"
};

// The four strings are joined with | so the test can match each part by substring.
void OnFound(const char* local, const char* mac, const char* ip, const char* name, void* user)
{
    auto* f = static_cast<Found*>(user);
    std::lock_guard<std::mutex> lock(f->mutex);
    f->rows.insert(std::string(local) + "|" + mac + "|" + ip + "|" + name);
}

double Seconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

TEST(NetDiscovery, FindsBothDialectsOnEveryNetwork)
{
    Datagram queryA = BuildDiscoveryQueryA(), queryB = BuildDiscoveryQueryB();
    FakePrinter printer({3289, 22222}, [&](const Datagram& got, int port) -> std::vector<Datagram> {
        if (port == 3289 && got == queryA)
            return {EpsonAnswer("Kitchen"), Datagram(183, 'E')};
        if (port == 22222 && got == queryB)
            return {StrAnswer()};
        return {};
    });
    Found found;
    int cancel = 0;
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(ZK_Port_EnumNetPrinter(1000, &cancel, &OnFound, &found), 0);
    double took = Seconds(start);
    // With a 1000 ms timeout the call returns 0 only after 0.9 to 4 s, so the search runs for its
    // whole timeout rather than ending at the first answer.
    EXPECT_GT(took, 0.9);
    EXPECT_LT(took, 4.0);
    bool sawA = false, sawB = false;
    for (const std::string& row : found.rows) {
        SCOPED_TRACE(row);
        // The local address of each row must be one of the two veth addresses.
        EXPECT_TRUE(row.rfind("192.0.2.1|", 0) == 0 || row.rfind("192.0.2.2|", 0) == 0);
        if (row.find("|00-11-22-33-44-55|") != std::string::npos && row.size() > 8 &&
            row.substr(row.size() - 8) == "|Kitchen")
            sawA = true;
        if (row.find("|00-11-22-33-44-66|192.0.2.") != std::string::npos)
            sawB = true;
    }
    EXPECT_TRUE(sawA);
    EXPECT_TRUE(sawB);
    // Both query forms went out, byte for byte.
    std::set<Datagram> kinds;
    for (const Datagram& d : printer.Received())
        kinds.insert(d);
    // The distinct datagrams received must be exactly the two queries: both were sent and nothing
    // else was.
    EXPECT_EQ(kinds, (std::set<Datagram>{queryA, queryB}));
}

TEST(NetDiscovery, CancelEndsTheSearchSoon)
{
    Found found;
    int cancel = 0;
    std::thread canceler([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        // The release store pairs with the library reading the flag while the search runs.
        __atomic_store_n(&cancel, 1, __ATOMIC_RELEASE);
    });
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(ZK_Port_EnumNetPrinter(20000, &cancel, &OnFound, &found), 0);
    canceler.join();
    // The call ends within 3 s of a 20 s timeout, so the flag is checked during the search and not
    // only at its end.
    EXPECT_LT(Seconds(start), 3.0);
}

// Builds a reply of payload + 14 bytes: the marker text, request bytes 6 to 9 copied back, the
// payload length at 13, and the request's MAC at macAt. With rightMac false the last MAC byte is
// flipped, so a payload of 23 gives a 37-byte reply from a different printer.
Datagram ConfigReply(const Datagram& sent, int payload, int macAt, bool rightMac)
{
    Datagram d(size_t(payload + 14), 0);
    std::memcpy(d.data(), "EPSONs", 6);
    std::memcpy(d.data() + 6, sent.data() + 6, 4);
    d[13] = uint8_t(payload);
    std::memcpy(d.data() + macAt, sent.data() + macAt, 6);
    if (!rightMac)
        d[macAt + 5] ^= 0xFF;
    return d;
}

TEST(NetConfig, RetriesUntilTheRightPrinterAnswers)
{
    Datagram expected = BuildConfigIPDatagram("00-11-22-33-44-55", 1, "192.0.2.50", "255.255.255.0", "192.0.2.254");
    std::atomic<int> count{0};
    // The first request gets the wrong MAC (count 1) and later ones the right one, so success
    // needs at least two sends.
    FakePrinter printer({3289}, [&](const Datagram& got, int) -> std::vector<Datagram> {
        // The first answer comes from another printer (other MAC): it must be ignored.
        return {ConfigReply(got, 23, 15, ++count >= 2)};
    });
    EXPECT_EQ(ZK_UDPBroadcast_ConfigIP("192.0.2.1", 0, "255.255.255.255", 3289, "00-11-22-33-44-55", 1, "192.0.2.50",
                                       "255.255.255.0", "192.0.2.254", 200, 3000),
              1);
    std::vector<Datagram> got = printer.Received();
    ASSERT_GE(got.size(), 2u);
    // Every resend must match the helper-built datagram byte for byte.
    for (const Datagram& d : got)
        EXPECT_EQ(ToHex(d), ToHex(expected));
}

TEST(NetConfig, ConfirmAndNameAnswered)
{
    FakePrinter printer({3289}, [&](const Datagram& got, int) -> std::vector<Datagram> {
        // Confirm requests are 25 bytes and name requests 148. Their MAC sits at 14, where the IP
        // request's sits at 15.
        if (got.size() == 25)
            return {ConfigReply(got, 11, 14, true)};
        if (got.size() == 148)
            return {ConfigReply(got, 134, 14, true)};
        return {};
    });
    EXPECT_EQ(ZK_UDPBroadcast_ConfirmConfiguration("192.0.2.1", 0, "255.255.255.255", 3289, "00-11-22-33-44-55",
                                                   200, 3000),
              1);
    EXPECT_EQ(ZK_UDPBroadcast_ConfigName("192.0.2.1", 0, "255.255.255.255", 3289, "00-11-22-33-44-55", "Bar", 200,
                                         3000),
              1);
}

TEST(NetConfig, NoAnswerAndBadText)
{
    FakePrinter printer({3289}, [](const Datagram&, int) { return std::vector<Datagram>{}; });
    auto start = std::chrono::steady_clock::now();
    // An interval of 100 ms against a 500 ms timeout yields at least three sends before the call
    // gives up with 0.
    EXPECT_EQ(ZK_UDPBroadcast_ConfigName("192.0.2.1", 0, "255.255.255.255", 3289, "00-11-22-33-44-55", "Bar", 100,
                                         500),
              0);
    EXPECT_LT(Seconds(start), 2.5);
    size_t sent = printer.Received().size();
    EXPECT_GE(sent, 3u);
    // An address or MAC that does not parse sends nothing (and never broadcasts).
    EXPECT_EQ(ZK_UDPBroadcast_ConfirmConfiguration("192.0.2.1", 0, "printer.lan", 3289, "00-11-22-33-44-55", 100,
                                                   300),
              0);
    EXPECT_EQ(ZK_UDPBroadcast_ConfirmConfiguration("192.0.2.1", 0, "255.255.255.255", 3289, "00:11:22:33:44", 100,
                                                   300),
              0);
    EXPECT_EQ(ZK_UDPBroadcast_ConfigIP("192.0.2.1", 0, "255.255.255.255", 3289, "00-11-22-33-44-55", 1, "1.2.3",
                                       "255.0.0.0", "1.1.1.1", 100, 300),
              0);
    // Leaves time for any stray datagram to arrive before the count is compared.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(printer.Received().size(), sent);
}

TEST(Airkiss, DeviceEchoesTheRandomByte)
{
    AirkissSender& sender = AirkissSender::Instance();
    sender.SetTargetForTest("255.255.255.255", 10010, 10011);
    // The random byte is fixed so the device can echo a known value.
    sender.SetNextRandomByteForTest(0x5A);
    std::atomic<int> datagrams{0};
    FakePrinter device({10010}, [&](const Datagram& got, int) -> std::vector<Datagram> {
        // Every payload byte is zero; only the datagram lengths carry data.
        for (unsigned char b : got)
            if (b != 0)
                ADD_FAILURE() << "payload must be zero bytes";
        // After a while the device has decoded the byte: one echo byte per datagram.
        if (++datagrams > 40)
            return {Datagram(1, 0x5A)};
        return {};
    });
    EXPECT_EQ(ZK_Airkiss_ConfigWireless("abc", "password", 20000), 1);
    EXPECT_GT(datagrams.load(), 40);
    // The first datagrams are the guide field: lengths 1, 2, 3, 4.
    std::vector<Datagram> got = device.Received();
    ASSERT_GE(got.size(), 4u);
    EXPECT_EQ(got[0].size(), 1u);
    EXPECT_EQ(got[1].size(), 2u);
    EXPECT_EQ(got[2].size(), 3u);
    EXPECT_EQ(got[3].size(), 4u);
    // Clears the test target so later tests start from the default.
    sender.SetTargetForTest("", 0, 0);
}

TEST(Airkiss, NoDeviceTimesOutAndCancelStops)
{
    AirkissSender& sender = AirkissSender::Instance();
    // Sent to its own port: our zero-filled datagrams come back and must not count.
    sender.SetTargetForTest("255.255.255.255", 10020, 10020);
    auto start = std::chrono::steady_clock::now();
    // Even with a timeout of 1 the call runs between 0.9 and 3.5 s before returning 0.
    EXPECT_EQ(ZK_Airkiss_ConfigWireless("abc", "pw", 1), 0);
    double took = Seconds(start);
    EXPECT_GT(took, 0.9);
    EXPECT_LT(took, 3.5);
    // The chosen byte is nonzero, so the zero-filled datagrams looping back cannot pass for an
    // echo.
    EXPECT_NE(sender.LastRandomByte(), 0);

    std::thread canceler([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        // Cancelling from another thread must end a 30 s attempt within 3 s.
        ZK_Airkiss_CancelConfig();
    });
    start = std::chrono::steady_clock::now();
    EXPECT_EQ(ZK_Airkiss_ConfigWireless("abc", "pw", 30000), 0);
    canceler.join();
    EXPECT_LT(Seconds(start), 3.0);
    sender.SetTargetForTest("", 0, 0);
}

// Short intervals are raised to 10 ms; longer ones are kept.
TEST(NetConfig, IntervalHasA10MsFloor)
{
    struct Row {
        unsigned intervalMs;
        size_t most;  // datagrams in 300 ms
        size_t least;
    };
    // A floor of 10 ms allows about 30 sends in 300 ms, bounded here by 32 with 10 as slack for
    // slow scheduling. At 100 ms the sends fall near 0, 100, 200 and possibly 300, giving 3 or 4.
    const Row rows[] = {
        /*0*/ {0, 32, 10},
        /*1*/ {1, 32, 10},
        /*2*/ {9, 32, 10},
        /*3*/ {100, 4, 3},
    };
    for (size_t i = 0; i < sizeof rows / sizeof rows[0]; ++i) {
        SCOPED_TRACE("row " + std::to_string(i));
        // A fresh fake printer per row keeps the counts from adding up.
        FakePrinter printer({3289}, [](const Datagram&, int) { return std::vector<Datagram>{}; });
        EXPECT_EQ(ZK_UDPBroadcast_ConfirmConfiguration("192.0.2.1", 0, "255.255.255.255", 3289, "00-11-22-33-44-55",
                                                       rows[i].intervalMs, 300),
                  0);
        // Lets datagrams still in flight be recorded before counting.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        size_t sent = printer.Received().size();
        EXPECT_LE(sent, rows[i].most);
        EXPECT_GE(sent, rows[i].least);
    }
}

// The call ends at its timeout even when the interval is longer.
TEST(NetConfig, IntervalLongerThanTheTimeoutEndsAtTheTimeout)
{
    FakePrinter printer({3289}, [](const Datagram&, int) { return std::vector<Datagram>{}; });
    // UINT_MAX also covers the largest interval the parameter can hold.
    for (unsigned interval : {15000u, UINT_MAX}) {
        SCOPED_TRACE(interval);
        auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(ZK_UDPBroadcast_ConfigName("192.0.2.1", 0, "255.255.255.255", 3289, "00-11-22-33-44-55", "Bar",
                                             interval, 300),
                  0);
        EXPECT_LT(Seconds(start), 1.5);
    }
    // Each call sends once even though its interval exceeds the timeout.
    EXPECT_GE(printer.Received().size(), 2u) << "one datagram per call at least";
}

// A socket that holds AirKiss's fixed port 10000: AirKiss must either share it (the
// holder allows reuse) and hear the device's answer there, or fail at once.
int PortHolder(bool reuse)
{
    int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    int on = 1;
    // Under Linux, a second bind to the same UDP port succeeds only when both sockets set
    // SO_REUSEADDR, so this choice decides whether AirKiss can share the port.
    if (reuse)
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
    // The 20 ms receive timeout lets the device thread see its stop flag.
    timeval tv{0, 20000};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(10000);
    a.sin_addr.s_addr = htonl(INADDR_ANY);
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

TEST(Airkiss, SharesItsFixedPortOrFailsAtOnce)
{
    // An empty target restores the default ports, so the fixed port 10000 is in play.
    AirkissSender::Instance().SetTargetForTest("", 0, 0);
    {
        SCOPED_TRACE("holder allows reuse: the device answers to port 10000 and is heard");
        int fd = PortHolder(true);
        ASSERT_GE(fd, 0);
        std::atomic<bool> stop{false};
        // The device: after 40 datagrams it broadcasts the random byte to port 10000,
        // as devices do, not to the port the datagrams came from.
        std::thread device([&] {
            int zeros = 0;
            unsigned char buf[1024];
            sockaddr_in to{};
            to.sin_family = AF_INET;
            to.sin_port = htons(10000);
            to.sin_addr.s_addr = htonl(INADDR_BROADCAST);
            while (!stop) {
                ssize_t n = recv(fd, buf, sizeof buf, 0);
                // Skips timeouts and nonzero datagrams, including this thread's own 0x6B echo
                // looping back to port 10000.
                if (n <= 0 || buf[0] != 0)
                    continue;
                if (++zeros > 40) {
                    unsigned char echo = 0x6B;
                    sendto(fd, &echo, 1, 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
                }
            }
        });
        AirkissSender::Instance().SetNextRandomByteForTest(0x6B);
        EXPECT_EQ(ZK_Airkiss_ConfigWireless("abc", "password", 3000), 1);
        // Stop is set only after the call returns, so the device keeps echoing until AirKiss has
        // heard it.
        stop = true;
        device.join();
        close(fd);
    }
    {
        SCOPED_TRACE("holder owns the port: nothing is sent and the call ends at once");
        int fd = PortHolder(false);
        ASSERT_GE(fd, 0);
        auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(ZK_Airkiss_ConfigWireless("abc", "password", 5000), 0);
        EXPECT_LT(Seconds(start), 1.0);
        unsigned char buf[1024];
        // The nonblocking receive must fail, showing that no datagram reached the holder.
        EXPECT_LT(recv(fd, buf, sizeof buf, MSG_DONTWAIT), 0) << "nothing may leave from another port";
        close(fd);
    }
}

// SSID + password + 1 over 255 would wrap the length fields: refused, nothing sent.
TEST(Airkiss, TooLongForItsLengthFieldsSendsNothing)
{
    AirkissSender::Instance().SetTargetForTest("255.255.255.255", 10030, 10031);
    FakePrinter device({10030}, [](const Datagram&, int) { return std::vector<Datagram>{}; });
    auto start = std::chrono::steady_clock::now();
    // Here 200 + 55 + 1 = 256 and below 0 + 256 + 1 = 257, both past 255, so each call must return
    // 0 at once without sending.
    EXPECT_EQ(ZK_Airkiss_ConfigWireless(std::string(200, 's').c_str(), std::string(55, 'p').c_str(), 5000), 0);
    EXPECT_EQ(ZK_Airkiss_ConfigWireless("", std::string(256, 'p').c_str(), 5000), 0);
    EXPECT_LT(Seconds(start), 1.0);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(device.Received().empty());
    AirkissSender::Instance().SetTargetForTest("", 0, 0);
}

} // namespace
