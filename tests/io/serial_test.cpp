// The serial transport on pseudo-terminals.
#include "heldreceive.h"
#include "hexbytes.h"
#include "ptypair.h"
#include "sysfstree.h"
#include "termiosspeed.h"
#include "vqcomio_linux.h"

#include "waituntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <mutex>
#include <sys/ioctl.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Failed opens pause between their tries; tests that do not look at the pause skip it.
struct FastRetries {
    // Sets the pause between failed open tries to 1 and puts it back to 500 on destruction.
    // MissingPortTriesThreeTimesHalfASecondApart uses no FastRetries and counts on that 500.
    FastRetries() { VQComIO_linux::SetOpenRetryDelayForTest(1); }
    ~FastRetries() { VQComIO_linux::SetOpenRetryDelayForTest(500); }
};

// Collects what the receive callback delivers. The callback runs on the transport's receive
// thread, so the bytes are guarded by the mutex and the close count is atomic.
struct Received {
    std::mutex mutex;
    Bytes bytes;
    std::atomic<int> closes{0};
    static void OnReceived(const unsigned char* data, int length, void* user)
    {
        auto* self = static_cast<Received*>(user);
        std::lock_guard<std::mutex> lock(self->mutex);
        self->bytes.insert(self->bytes.end(), data, data + length);
    }
    static void OnClosed(void* user) { ++static_cast<Received*>(user)->closes; }
    size_t Size()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return bytes.size();
    }
};

TEST(SerialPort, BytesBothWays)
{
    PtyPair pty(false);
    VQComIO_linux com;
    Received seen;
    com.SetOnReceived(Received::OnReceived, &seen);
    ASSERT_TRUE(com.Open(pty.SlavePath().c_str(), 115200, 8, 0, 0, 0));
    pty.CloseSlave();
    EXPECT_TRUE(com.IsOpened());
    // IsReadEnd is false for the open port, where the memory and file transports report true.
    EXPECT_FALSE(com.IsReadEnd());

    // Raw line: CR, LF and control bytes pass unchanged in both directions.
    Bytes out = HexBytes("1B 40 0A 0D 11 13 7F FF 00");
    // The whole write goes out within the 1000 ms timeout and returns the full count.
    EXPECT_EQ(com.Write(out.data(), int(out.size()), 1000), int(out.size()));
    EXPECT_EQ(ToHex(pty.ReadMaster(out.size())), ToHex(out));

    Bytes in = HexBytes("10 04 01 0D 0A 12 00 FF");
    pty.WriteMaster(in);
    unsigned char buffer[16] = {};
    // ReadFully waits up to 3000 ms for all 8 bytes. The same bytes also reached the receive
    // callback, so each received byte goes both to the callback and to ReadFully.
    ASSERT_EQ(com.ReadFully(buffer, int(in.size()), 3000), int(in.size()));
    EXPECT_EQ(ToHex(buffer, in.size()), ToHex(in));
    EXPECT_EQ(seen.Size(), in.size());
    com.Close();
    EXPECT_FALSE(com.IsOpened());
}

TEST(SerialPort, LineSettingsMapTheCodes)
{
    struct Row {
        int dataBits, parity, stopBits, flow;
        tcflag_t size;
        tcflag_t parityBits;  // of PARENB | PARODD | CMSPAR
        bool twoStops, xonxoff, rtscts;
    };
    // Parity codes 0 to 4 map to none, odd, even, PARENB|PARODD|CMSPAR and PARENB|CMSPAR. Stop-bit
    // codes 1 and 2 set CSTOPB. Flow code 1 sets IXON|IXOFF, 2 sets CRTSCTS and 3 sets neither.
    // The last two rows show out-of-range codes falling back to 8 data bits, no parity, one stop
    // bit and no flow control.
    const Row rows[] = {
        {8, 0, 0, 0, CS8, 0, false, false, false},
        {7, 1, 0, 1, CS7, PARENB | PARODD, false, true, false},
        {6, 2, 1, 2, CS6, PARENB, true, false, true},
        {5, 3, 2, 3, CS5, PARENB | PARODD | CMSPAR, true, false, false},  // DSR: no termios form
        {8, 4, 0, 0, CS8, PARENB | CMSPAR, false, false, false},
        {9, 7, 3, 4, CS8, 0, false, false, false},  // out of range: the defaults
        {4, -1, -1, -1, CS8, 0, false, false, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.dataBits << r.parity << r.stopBits << r.flow);
        termios t{};
        // The starting flags hold settings no row asks for all at once, so each row proves that
        // MakeLineSettings clears what it does not set rather than leaving it.
        t.c_cflag = CS7 | PARENB | CSTOPB | CRTSCTS;
        t.c_iflag = IXON | IXOFF | ICRNL;
        t.c_lflag = ICANON | ECHO;
        VQComIO_linux::MakeLineSettings(&t, r.dataBits, r.parity, r.stopBits, r.flow);
        EXPECT_EQ(t.c_cflag & CSIZE, r.size);
        EXPECT_EQ(t.c_cflag & (PARENB | PARODD | CMSPAR), r.parityBits);
        // Input parity checking follows whether any parity is set.
        EXPECT_EQ((t.c_iflag & INPCK) != 0, r.parityBits != 0);
        EXPECT_EQ((t.c_cflag & CSTOPB) != 0, r.twoStops);
        EXPECT_EQ((t.c_iflag & (IXON | IXOFF)) == (IXON | IXOFF), r.xonxoff);
        EXPECT_EQ((t.c_cflag & CRTSCTS) != 0, r.rtscts);
        // In every row CLOCAL and CREAD are set and the line is raw: no CR translation, no
        // canonical mode and no echo.
        EXPECT_EQ(t.c_cflag & (CLOCAL | CREAD), tcflag_t(CLOCAL | CREAD));
        EXPECT_EQ(t.c_iflag & ICRNL, 0u);
        EXPECT_EQ(t.c_lflag & (ICANON | ECHO), 0u);
        // VMIN and VTIME of 0 make a read return at once with whatever is waiting.
        EXPECT_EQ(t.c_cc[VMIN], 0);
        EXPECT_EQ(t.c_cc[VTIME], 0);
    }
}

TEST(SerialPort, LineSettingsReadBackOnTheSlave)
{
    FastRetries fast;
    struct Row {
        int baud, dataBits, parity, stopBits, flow;
        bool twoStops, xonxoff, rtscts;
    };
    // Every row asks for 8 data bits and no parity, or for out-of-range codes that fall back to
    // the same, so what the pty keeps matches what was asked.
    const Row rows[] = {
        {9600, 8, 0, 0, 0, false, false, false},
        {19200, 8, 0, 0, 1, false, true, false},
        {38400, 8, 0, 2, 2, true, false, true},
        {250000, 8, 0, 1, 3, true, false, false},  // a rate outside the Bxxx table
        {2400, 9, 7, 3, 4, false, false, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.baud);
        PtyPair pty(false);
        VQComIO_linux com;
        ASSERT_TRUE(com.Open(pty.SlavePath().c_str(), r.baud, r.dataBits, r.parity, r.stopBits, r.flow));
        termios t{};
        ASSERT_EQ(tcgetattr(pty.Slave(), &t), 0);
        EXPECT_EQ(t.c_cflag & CSIZE, tcflag_t(CS8));
        EXPECT_EQ(t.c_cflag & (PARENB | PARODD | CMSPAR), 0u);
        EXPECT_EQ((t.c_cflag & CSTOPB) != 0, r.twoStops);
        EXPECT_EQ((t.c_iflag & (IXON | IXOFF)) == (IXON | IXOFF), r.xonxoff);
        EXPECT_EQ((t.c_cflag & CRTSCTS) != 0, r.rtscts);
        EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ISIG), 0u);
        EXPECT_EQ(t.c_cc[VMIN], 0);
        EXPECT_EQ(t.c_cc[VTIME], 0);
        // GetLineSpeed reads back the speed the slave was set to, 250000 included, even though
        // that rate has no Bxxx constant.
        EXPECT_EQ(GetLineSpeed(pty.Slave()), r.baud);
        com.Close();
    }
}

TEST(SerialPort, OpenFailsWhenTheLineSettingsDoNotApply)
{
    FastRetries fast;
    // A pty keeps 8 data bits and no parity whatever is asked: those opens must fail.
    const int rows[][3] = {{7, 0, 0}, {8, 1, 0}, {8, 2, 0}, {8, 3, 0}, {8, 4, 0}, {5, 0, 1}};
    for (const auto& r : rows) {
        PtyPair pty(false);
        VQComIO_linux com;
        // Open reads the settings back and fails when they differ, leaving the transport closed.
        EXPECT_FALSE(com.Open(pty.SlavePath().c_str(), 9600, r[0], r[1], r[2], 0)) << r[0] << r[1];
        EXPECT_FALSE(com.IsOpened());
    }
}

TEST(SerialPort, BareNameIsUnderDevAndOpensWithDefaults)
{
    SysfsTree tree;
    PtyPair pty(false);
    // The tree links ttyUSB7 and usb/ttyACM2 to the pty slave, so a bare name resolves under the
    // tree's dev folder.
    tree.LinkDevNode("ttyUSB7", pty.SlavePath());
    tree.LinkDevNode("usb/ttyACM2", pty.SlavePath());
    VQComIO_linux com;
    ASSERT_TRUE(com.Open("ttyUSB7"));  // 9600 baud, 8 data bits, no parity, one stop bit
    EXPECT_EQ(GetLineSpeed(pty.Slave()), 9600);
    termios t{};
    ASSERT_EQ(tcgetattr(pty.Slave(), &t), 0);
    // The defaults leave 8 data bits, no parity, no second stop bit and no hardware flow control,
    // and the next check shows no software flow control either.
    EXPECT_EQ(t.c_cflag & (CSIZE | PARENB | CSTOPB | CRTSCTS), tcflag_t(CS8));
    EXPECT_EQ(t.c_iflag & (IXON | IXOFF), 0u);
    com.Close();
    const WChar wide[] = u"usb/ttyACM2";
    // OpenW takes a UTF-16 name, here one with a subfolder under dev.
    EXPECT_TRUE(com.OpenW(wide, 19200, 8, 0, 0, 0));
    EXPECT_EQ(GetLineSpeed(pty.Slave()), 19200);
    com.Close();
}

TEST(SerialPort, SetBaudrateAppliesToTheOpenPortOnly)
{
    PtyPair pty(false);
    VQComIO_linux com;
    // With no port open, SetBaudrate fails.
    EXPECT_FALSE(com.SetBaudrate(9600));
    ASSERT_TRUE(com.Open(pty.SlavePath().c_str(), 9600, 8, 0, 0, 0));
    EXPECT_TRUE(com.SetBaudrate(57600));
    EXPECT_EQ(GetLineSpeed(pty.Slave()), 57600);
    EXPECT_TRUE(com.SetBaudrate(921600));
    EXPECT_EQ(GetLineSpeed(pty.Slave()), 921600);
    // Speed 0 would hang the line up: refused, the speed stays.
    EXPECT_FALSE(com.SetBaudrate(0));
    // A negative rate is refused as well, and the line keeps 921600.
    EXPECT_FALSE(com.SetBaudrate(-9600));
    EXPECT_EQ(GetLineSpeed(pty.Slave()), 921600);
    com.Close();
    // After Close, SetBaudrate fails again.
    EXPECT_FALSE(com.SetBaudrate(9600));
}

// Reports the speed in effect off by g_speedPermille, as a USB serial converter
// reports the rate its divider achieves.
std::atomic<int> g_speedPermille{0};
// Adds permille thousandths of the actual speed in 64-bit arithmetic. At 115200, 20 permille gives
// 115200 + 2304 = 117504, and 21 gives 115200 + 2419 = 117619.
int AdapterSpeed(int, int actual) { return int(actual + int64_t(actual) * g_speedPermille / 1000); }

struct AdapterRounding {
    // Installs the reader for the test's scope, then removes it and zeroes the offset, so later
    // tests read the real speed.
    AdapterRounding() { SetLineSpeedReaderForTest(&AdapterSpeed); }
    ~AdapterRounding()
    {
        SetLineSpeedReaderForTest(nullptr);
        g_speedPermille = 0;
    }
};

TEST(SerialPort, SpeedRoundedByTheAdapterWithinTwoPercentIsAccepted)
{
    FastRetries fast;
    AdapterRounding adapter;
    struct Row {
        int permille;
        bool accepted;
    };
    // Offsets of up to 20 permille, 2 percent, pass in either direction; 21, -25 and 100 fail.
    const Row rows[] = {{0, true}, {16, true}, {-16, true}, {20, true}, {-20, true}, {21, false}, {-25, false}, {100, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE("read back off by " + std::to_string(r.permille) + " permille");
        g_speedPermille = r.permille;
        PtyPair pty(false);
        VQComIO_linux com;
        // Open checks the read-back speed against the request and fails once it is past the
        // tolerance.
        EXPECT_EQ(com.Open(pty.SlavePath().c_str(), 115200, 8, 0, 0, 0), r.accepted);
        g_speedPermille = 0;
        if (!com.IsOpened())
            continue;
        g_speedPermille = r.permille;
        EXPECT_EQ(com.SetBaudrate(57600), r.accepted);
        // The opposite sign checks the tolerance on the other side for a change of rate too.
        g_speedPermille = -r.permille;
        EXPECT_EQ(com.SetBaudrate(230400), r.accepted);
        com.Close();
    }
    // Only the speed has a tolerance: a pty that keeps 8 data bits still fails a 7-bit open.
    g_speedPermille = 16;
    PtyPair pty(false);
    VQComIO_linux com;
    EXPECT_FALSE(com.Open(pty.SlavePath().c_str(), 115200, 7, 0, 0, 0));
}

TEST(SerialPort, SetBaudrateKeepsOffADescriptorBeingClosed)
{
    PtyPair pty(false);
    VQComIO_linux com;
    // HeldReceive keeps the receive thread inside its callback until Release is called.
    HeldReceive held;
    com.SetOnReceived(&HeldReceive::OnReceived, &held);
    ASSERT_TRUE(com.Open(pty.SlavePath().c_str(), 9600, 8, 0, 0, 0));
    // One byte from the master makes the receive thread enter the callback and stay there.
    pty.WriteMaster(HexBytes("41"));
    ASSERT_TRUE(WaitUntil([&] { return held.entered.load(); }));
    // The close has begun and waits for the receive thread; its descriptor is
    // about to be released, and its number may go to another file at once.
    std::thread closer([&] { com.Close(); });
    // IsReadCanceled turning true shows that the close has started and is waiting on the held
    // thread.
    ASSERT_TRUE(WaitUntil([&] { return com.IsReadCanceled(); }));
    // In this window SetBaudrate refuses and leaves the line at 9600.
    EXPECT_FALSE(com.SetBaudrate(57600));
    EXPECT_EQ(GetLineSpeed(pty.Slave()), 9600);
    // Releasing the callback lets the receive thread end and the close finish.
    held.Release();
    closer.join();
    EXPECT_FALSE(com.IsOpened());
}

// The exclusive mode of the tty, as the kernel keeps it for every holder.
int ExclusiveMode(int fd)
{
    int on = -1;
    // TIOCGEXCL reports whether the tty is in exclusive mode; a failed ioctl gives -1.
    return ioctl(fd, TIOCGEXCL, &on) == 0 ? on : -1;
}

TEST(SerialPort, SecondOpenIsRefused)
{
    FastRetries fast;
    PtyPair pty(false);
    VQComIO_linux first, second;
    ASSERT_TRUE(first.Open(pty.SlavePath().c_str(), 9600, 8, 0, 0, 0));
    // Open puts the tty into exclusive mode, so the second open below is refused.
    EXPECT_EQ(ExclusiveMode(pty.Slave()), 1);
    EXPECT_FALSE(second.Open(pty.SlavePath().c_str(), 9600, 8, 0, 0, 0));
    EXPECT_FALSE(second.IsOpened());
    // The test still holds the tty: the exclusive mode must end with our close, or
    // only root could open the port again (root is not stopped by it).
    first.Close();
    EXPECT_EQ(ExclusiveMode(pty.Slave()), 0);
    // With the mode cleared the second transport opens, and its own close clears the mode again.
    EXPECT_TRUE(second.Open(pty.SlavePath().c_str(), 9600, 8, 0, 0, 0));
    second.Close();
    EXPECT_EQ(ExclusiveMode(pty.Slave()), 0);
}

TEST(SerialPort, MissingPortTriesThreeTimesHalfASecondApart)
{
    VQComIO_linux com;
    auto start = Clock::now();
    EXPECT_FALSE(com.Open("/dev/pts/does-not-exist", 9600, 8, 0, 0, 0));
    auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    // No FastRetries is used here, so the 500 ms pause applies; 1450 ms leaves 50 ms of slack
    // under three such pauses.
    EXPECT_GE(elapsed, 1450);
    EXPECT_FALSE(com.IsOpened());
}

TEST(SerialPort, OnlyTerminalsOpen)
{
    FastRetries fast;
    char dir[] = "/tmp/serial-XXXXXX";
    ASSERT_TRUE(mkdtemp(dir));
    const std::string file = std::string(dir) + "/file", fifo = std::string(dir) + "/fifo";
    // Sets up the kinds of path the open must refuse: a regular file, a FIFO and the folder
    // itself.
    int fd = open(file.c_str(), O_CREAT | O_WRONLY, 0600);
    close(fd);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    VQComIO_linux com;
    EXPECT_FALSE(com.Open(file.c_str(), 9600, 8, 0, 0, 0));  // a regular file is no device
    EXPECT_FALSE(com.Open(fifo.c_str(), 9600, 8, 0, 0, 0));  // a FIFO has no line settings
    EXPECT_FALSE(com.Open(dir, 9600, 8, 0, 0, 0));
    // A null name and a 250-character name are refused too.
    EXPECT_FALSE(com.Open(static_cast<const char*>(nullptr), 9600, 8, 0, 0, 0));
    EXPECT_FALSE(com.Open(std::string(250, 'a').c_str(), 9600, 8, 0, 0, 0));
    PtyPair pty(false);
    // Even on a real terminal, a speed of 0 fails the open.
    EXPECT_FALSE(com.Open(pty.SlavePath().c_str(), 0, 8, 0, 0, 0));  // speed 0 is a hang-up
    unlink(file.c_str());
    unlink(fifo.c_str());
    // Removes the file, the FIFO and the folder the test made.
    rmdir(dir);
}

TEST(SerialPort, HangUpClosesTheTransportOnce)
{
    PtyPair pty(false);
    VQComIO_linux com;
    Received seen;
    com.SetOnClosed(Received::OnClosed, &seen);
    ASSERT_TRUE(com.Open(pty.SlavePath().c_str(), 9600, 8, 0, 0, 0));
    // Closing both ends of the pair hangs the line up under the open transport.
    pty.CloseSlave();
    pty.CloseMaster();
    // The transport notices the hang-up by itself and ends up closed without any call to Close.
    EXPECT_TRUE(WaitUntil([&] { return !com.IsOpened(); }));
    // The pause gives a second closed callback time to show before the count is checked.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(seen.closes.load(), 1);
    unsigned char b = 0;
    // A write after the hang-up fails with -1, and the Close that follows does not call the
    // callback again.
    EXPECT_EQ(com.Write(&b, 1, 100), -1);
    com.Close();
    EXPECT_EQ(seen.closes.load(), 1);
}

// A printer holding the line (CTS low, a full buffer) for a few seconds: a write
// waits for it up to the caller's timeout, however short the write.
TEST(SerialPort, HeldLineIsWaitedForUpToTheCallsTimeout)
{
    PtyPair pty(false);
    VQComIO_linux com;
    ASSERT_TRUE(com.Open(pty.SlavePath().c_str(), 115200, 8, 0, 0, 0));
    Bytes fill(1 << 20, 0x55);
    // With nobody reading the master, a 1 MiB write with a 200 ms timeout stops once the pty's
    // buffer is full and returns how much went out.
    const int filled = com.Write(fill.data(), int(fill.size()), 200);
    ASSERT_GT(filled, 0);
    ASSERT_LT(filled, int(fill.size())) << "the line never filled up";
    // The master must later yield the filled bytes followed by the tail, in order.
    Bytes expected(fill.begin(), fill.begin() + filled);
    const Bytes tail = HexBytes("1B 40 1D 56 00");
    expected.insert(expected.end(), tail.begin(), tail.end());

    Bytes got;
    // The reader waits 3 s before draining the master, which keeps the line full that long.
    std::thread reader([&] {
        std::this_thread::sleep_for(std::chrono::seconds(3));
        got = pty.ReadMaster(expected.size(), 5000);
    });
    auto start = Clock::now();
    // The 5-byte tail must wait for room and still go out whole within the 20000 ms timeout.
    EXPECT_EQ(com.Write(tail.data(), int(tail.size()), 20000), int(tail.size()));
    // At least 2500 ms must pass, a margin below the reader's 3 s that allows for scheduling.
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(2500));
    reader.join();
    // Comparing the whole contents shows that no byte was lost or repeated across the two writes.
    EXPECT_TRUE(got == expected) << "received " << got.size() << " of " << expected.size() << " bytes";
    com.Close();
}

TEST(SerialPort, StalledWriteReturnsWhatWentOut)
{
    PtyPair pty(false);
    VQComIO_linux com;
    ASSERT_TRUE(com.Open(pty.SlavePath().c_str(), 115200, 8, 0, 0, 0));
    // Nobody reads the master: the line fills and the write gives up at its timeout.
    Bytes big(1 << 20, 0x55);
    // The 200 ms timeout ends the write; n counts what reached the line, possibly 0.
    int n = com.Write(big.data(), int(big.size()), 200);
    EXPECT_GE(n, 0);
    EXPECT_LT(n, int(big.size()));
    // All n bytes can be read from the master.
    EXPECT_EQ(pty.ReadMaster(size_t(n), 3000).size(), size_t(n));
    // A write timeout does not close the port.
    EXPECT_TRUE(com.IsOpened());
    com.Close();
}

TEST(SerialPort, CloseEndsAWaitingReceiveThreadAndReopens)
{
    PtyPair pty(false);
    VQComIO_linux com;
    for (int round = 0; round < 3; ++round) {
        // The same object opens the same pty three times, so each Close must leave it reusable.
        ASSERT_TRUE(com.Open(pty.SlavePath().c_str(), 9600, 8, 0, 0, 0)) << round;
        unsigned char b;
        com.Close();
        EXPECT_FALSE(com.IsOpened());
        // A closed port refuses reads with -1.
        EXPECT_EQ(com.Read(&b, 1, 0), -1);
    }
}

TEST(SerialPort, DestroyedWhileOpen)
{
    PtyPair pty(false);
    auto* com = new VQComIO_linux;
    ASSERT_TRUE(com->Open(pty.SlavePath().c_str(), 9600, 8, 0, 0, 0));
    // Deleted without Close, so the destructor must release the port.
    delete com;
    // The device was released: it opens again.
    VQComIO_linux again;
    // As SecondOpenIsRefused shows, an exclusive mode still held refuses another opener, so this
    // open also checks that the destructor ended the first holder's exclusive mode.
    EXPECT_TRUE(again.Open(pty.SlavePath().c_str(), 9600, 8, 0, 0, 0));
    again.Close();
}

} // namespace
