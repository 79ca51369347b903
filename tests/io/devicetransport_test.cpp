// Parallel and USB transports: by path on FIFOs and ptys, by ids and by strings
// against a fixture sysfs tree whose usblp nodes are ptys.
#include "debuglog.h"
#include "findusbprinterpath.h"
#include "heldreceive.h"
#include "hexbytes.h"
#include "ptypair.h"
#include "quillomat.h"
#include "sysfstree.h"
#include "tempdir.h"
#include "vqlptio_linux.h"
#include "vqusbbaseonvidpidio_linux.h"
#include "vqusbio_linux.h"
#include "vqusbproductserialnumberio_linux.h"

#include "waituntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <deque>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <regex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Bytes written by the transport arrive on the pty master, and back.
void ExpectBothWays(VQIO& io, PtyPair& pty)
{
    Bytes out = HexBytes("1B 40 1D 56 00");
    EXPECT_EQ(io.Write(out.data(), int(out.size()), 1000), int(out.size()));
    EXPECT_EQ(ToHex(pty.ReadMaster(out.size())), ToHex(out));
    Bytes in = HexBytes("53 01 02 03 04 05 06 07");
    pty.WriteMaster(in);
    unsigned char buffer[8] = {};
    EXPECT_EQ(io.ReadFully(buffer, 8, 3000), 8);
    EXPECT_EQ(ToHex(buffer, 8), ToHex(in));
}

// Every log file in dir, joined.
std::string LogText(const std::string& dir, int* files = nullptr)
{
    std::string text;
    int count = 0;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            std::string name = e->d_name;
            if (std::regex_match(name, std::regex(R"(log-\d{8}-\d{9}\.txt)"))) {
                text += ReadFileText(dir + "/" + name);
                ++count;
            }
        }
        closedir(d);
    }
    if (files)
        *files = count;
    return text;
}

TEST(ParallelPort, WritesAFifoAndCannotRead)
{
    SysfsTree tree;
    const std::string fifo = tree.MakeFifo("lp0");
    int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    VQLptIO_linux lpt;
    ASSERT_TRUE(lpt.Open("lp0"));  // a bare name is under /dev
    EXPECT_TRUE(lpt.IsReadEnd());
    EXPECT_TRUE(lpt.IsReadCanceled());
    Bytes out = HexBytes("1B 40 41 42 0A");
    EXPECT_EQ(lpt.Write(out.data(), int(out.size()), 1000), int(out.size()));
    unsigned char buffer[16];
    EXPECT_EQ(read(reader, buffer, sizeof buffer), ssize_t(out.size()));
    EXPECT_EQ(ToHex(buffer, out.size()), ToHex(out));
    EXPECT_EQ(lpt.Read(buffer, 1, 100), -1);
    EXPECT_FALSE(lpt.IsReceiveThreadAlive());
    lpt.Close();
    ASSERT_TRUE(lpt.Open(fifo.c_str()));
    lpt.Close();
    close(reader);
}

TEST(DeviceTransports, NeverOpenARegularFileOrDirectory)
{
    TempDir dir;
    const std::string file = dir / "printer.bin";
    int fd = open(file.c_str(), O_CREAT | O_WRONLY, 0600);
    close(fd);
    VQLptIO_linux lpt;
    VQUsbIO_linux usb;
    VQUsbProductSerialNumberIO_linux byName;
    for (const std::string& path : {file, dir.Path(), dir / "missing"}) {
        EXPECT_FALSE(lpt.Open(path.c_str())) << path;
        EXPECT_FALSE(usb.Open(path.c_str())) << path;
        EXPECT_FALSE(byName.Open(path.c_str())) << path;
        unsigned char b = 0x41;
        EXPECT_EQ(lpt.Write(&b, 1, 10), -1);
        EXPECT_EQ(usb.Write(&b, 1, 10), -1);
    }
    struct stat st {};
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_size, 0);
    // A device path must be absolute: a bare name is not looked up anywhere.
    EXPECT_FALSE(usb.Open("printer.bin"));
    EXPECT_FALSE(usb.Open(""));
    EXPECT_FALSE(usb.Open(static_cast<const char*>(nullptr)));
}

TEST(UsbPath, BytesBothWaysAndTheDebugLog)
{
    TempDir dir;
    const std::string logs = dir / "logs.old";  // a dot in the name still is a directory
    PtyPair pty;
    VQUsbIO_linux usb;
    usb.SetLogDir(logs.c_str());
    ASSERT_TRUE(usb.Open(pty.SlavePath().c_str()));
    EXPECT_TRUE(usb.IsReceiveThreadAlive());
    ExpectBothWays(usb, pty);
    usb.Close();
    EXPECT_FALSE(usb.Open((dir / "nothing").c_str()));

    int files = 0;
    const std::string text = LogText(logs, &files);
    EXPECT_EQ(files, 1);
    const std::string stamp = R"(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2} \d{3} )";
    const std::string slave = pty.SlavePath();
    const std::regex expected(stamp + "Opening\\.\\.\\. " + slave + "\r\n" + stamp + "Open success\\. " + slave +
                              "\r\n(" + stamp + "[^\r]*\r\n)*" + stamp + "Closed\r\n" + stamp +
                              "Opening\\.\\.\\. " + dir.Path() + "/nothing\r\n" + stamp + "Open failed\\. " +
                              dir.Path() + "/nothing\r\n");
    EXPECT_TRUE(std::regex_match(text, expected)) << text;
}

TEST(UsbPath, SecondOpenIsRefusedAndHangUpClosesOnce)
{
    PtyPair pty;
    VQUsbIO_linux first, second;
    std::atomic<int> closes{0};
    first.SetOnClosed([](void* user) { ++*static_cast<std::atomic<int>*>(user); }, &closes);
    ASSERT_TRUE(first.Open(pty.SlavePath().c_str()));
    EXPECT_FALSE(second.Open(pty.SlavePath().c_str()));
    pty.CloseSlave();
    pty.CloseMaster();
    EXPECT_TRUE(WaitUntil([&] { return !first.IsOpened(); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(closes.load(), 1);
    first.Close();
    EXPECT_EQ(closes.load(), 1);
}

TEST(UsbPath, SetLogDirStartsANewFileAndNullStops)
{
    TempDir dir;
    PtyPair pty;
    VQUsbIO_linux usb;
    usb.SetLogDir(dir.Path().c_str());
    ASSERT_TRUE(usb.Open(pty.SlavePath().c_str()));
    usb.Close();
    usb.SetLogDir(dir.Path().c_str());
    ASSERT_TRUE(usb.Open(pty.SlavePath().c_str()));
    usb.Close();
    int files = 0;
    LogText(dir.Path(), &files);
    EXPECT_EQ(files, 2);
    usb.SetLogDir(nullptr);
    const std::string before = LogText(dir.Path());
    ASSERT_TRUE(usb.Open(pty.SlavePath().c_str()));
    usb.Close();
    EXPECT_EQ(LogText(dir.Path()), before);
    // A directory that does not fit is ignored, not cut: logging stays off.
    usb.SetLogDir((dir / std::string(300, 'x')).c_str());
    ASSERT_TRUE(usb.Open(pty.SlavePath().c_str()));
    usb.Close();
    EXPECT_EQ(LogText(dir.Path()), before);
}

// Every read of the device engine goes through here while one exists: the errors
// queued are returned first (one per read), then reads reach the device again. A
// usblp node's errors cannot be made on a pty.
class ScriptedReadErrors {
public:
    explicit ScriptedReadErrors(std::initializer_list<int> errors)
    {
        std::lock_guard<std::mutex> lock(mutex);
        queued.assign(errors.begin(), errors.end());
        calls = 0;
        AsyncFileIOBase_linux::SetDeviceReadForTest(&Read);
    }
    ~ScriptedReadErrors() { AsyncFileIOBase_linux::SetDeviceReadForTest(nullptr); }
    static int Calls() { return calls; }

private:
    static long Read(int fd, void* buffer, unsigned long length)
    {
        ++calls;
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (!queued.empty()) {
                errno = queued.front();
                queued.pop_front();
                return -1;
            }
        }
        return long(::read(fd, buffer, length));
    }
    static std::mutex mutex;
    static std::deque<int> queued;
    static std::atomic<int> calls;
};
std::mutex ScriptedReadErrors::mutex;
std::deque<int> ScriptedReadErrors::queued;
std::atomic<int> ScriptedReadErrors::calls{0};

size_t CountOf(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++n;
    return n;
}

TEST(UsbPath, PrinterWithoutAWayBackStaysOpenForWriting)
{
    PtyPair pty;
    ScriptedReadErrors reads({EINVAL});
    VQUsbIO_linux usb;
    std::atomic<int> closes{0};
    usb.SetOnClosed([](void* user) { ++*static_cast<std::atomic<int>*>(user); }, &closes);
    ASSERT_TRUE(usb.Open(pty.SlavePath().c_str()));
    ASSERT_TRUE(WaitUntil([&] { return usb.IsReadEnd() || !usb.IsOpened(); }));
    EXPECT_TRUE(usb.IsOpened());
    EXPECT_FALSE(usb.IsError());
    EXPECT_TRUE(WaitUntil([&] { return !usb.IsReceiveThreadAlive(); }));
    Bytes out = HexBytes("1B 40 41 42");
    EXPECT_EQ(usb.Write(out.data(), int(out.size()), 1000), int(out.size()));
    EXPECT_EQ(ToHex(pty.ReadMaster(out.size())), ToHex(out));
    unsigned char b = 0;
    EXPECT_EQ(usb.Read(&b, 1, 1000), -1) << "nothing can be read from this printer";
    EXPECT_EQ(closes.load(), 0);
    usb.Close();
    EXPECT_EQ(closes.load(), 1);
}

TEST(UsbPath, OneReadErrorIsRetriedTwoInARowClose)
{
    {
        PtyPair pty;
        ScriptedReadErrors reads({EIO});
        VQUsbIO_linux usb;
        ASSERT_TRUE(usb.Open(pty.SlavePath().c_str()));
        // The second read is the retry: the connection has survived the first.
        ASSERT_TRUE(WaitUntil([] { return ScriptedReadErrors::Calls() >= 2; }));
        EXPECT_TRUE(usb.IsOpened());
        EXPECT_FALSE(usb.IsError());
        pty.WriteMaster(HexBytes("53 01 02"));
        unsigned char buffer[3] = {};
        EXPECT_EQ(usb.ReadFully(buffer, 3, 3000), 3);
        EXPECT_EQ(ToHex(buffer, 3), "53 01 02");
        usb.Close();
    }
    {
        PtyPair pty;
        ScriptedReadErrors reads({EIO, EIO});
        VQUsbIO_linux usb;
        std::atomic<int> closes{0};
        usb.SetOnClosed([](void* user) { ++*static_cast<std::atomic<int>*>(user); }, &closes);
        // The error close may already have run when the open returns.
        usb.Open(pty.SlavePath().c_str());
        EXPECT_TRUE(WaitUntil([&] { return closes == 1 && !usb.IsOpened(); }));
    }
}

TEST(UsbPath, CancelIsLoggedOnlyForAReadThatWasWaiting)
{
    const std::string canceled = "Read canceled by application. Readed bytes 0.\r\n";
    TempDir dir;
    PtyPair pty;
    ScriptedReadErrors reads({});
    VQUsbIO_linux usb;
    usb.SetLogDir(dir.Path().c_str());
    ASSERT_TRUE(usb.Open(pty.SlavePath().c_str()));
    // The receive thread has read the silent printer once: it is waiting now.
    ASSERT_TRUE(WaitUntil([] { return ScriptedReadErrors::Calls() >= 1; }));
    usb.Close();
    EXPECT_EQ(CountOf(LogText(dir.Path()), canceled), 1u) << LogText(dir.Path());

    // A read that begins once the close has begun was never waiting: no text.
    HeldReceive held;
    usb.SetOnReceived(&HeldReceive::OnReceived, &held);
    ASSERT_TRUE(usb.Open(pty.SlavePath().c_str()));
    pty.WriteMaster(HexBytes("41"));
    ASSERT_TRUE(WaitUntil([&] { return held.entered.load(); }));
    std::thread closer([&] { usb.Close(); });
    ASSERT_TRUE(WaitUntil([&] { return usb.IsReadCanceled(); }));
    unsigned char buffer[8];
    EXPECT_EQ(usb.BaseRead(buffer, 8, 0), 0);
    held.Release();
    closer.join();
    EXPECT_EQ(CountOf(LogText(dir.Path()), canceled), 1u) << LogText(dir.Path());
}

TEST(UsbPath, TerminalNodeCarriesBytesUnchangedAndEchoesNothing)
{
    PtyPair pty(false);  // a terminal as the system sets it up, as a ttyACM node is
    VQUsbIO_linux usb;
    ASSERT_TRUE(usb.Open(pty.SlavePath().c_str()));
    Bytes out = HexBytes("1B 40 41 0A 42 0D 0A 09 7F 00");
    ASSERT_EQ(usb.Write(out.data(), int(out.size()), 1000), int(out.size()));
    EXPECT_EQ(ToHex(pty.ReadMaster(out.size())), ToHex(out));

    Bytes in = HexBytes("53 0D 41 0A 7F 00 0D");
    pty.WriteMaster(in);
    unsigned char buffer[7] = {};
    EXPECT_EQ(usb.ReadFully(buffer, 7, 3000), 7);
    EXPECT_EQ(ToHex(buffer, 7), ToHex(in));
    // Nothing of the reply went back to the printer: the next bytes it sees are these.
    Bytes marker = HexBytes("1D 56 00");
    ASSERT_EQ(usb.Write(marker.data(), int(marker.size()), 1000), int(marker.size()));
    EXPECT_EQ(ToHex(pty.ReadMaster(marker.size())), ToHex(marker));
    usb.Close();
}

TEST(UsbPath, CloseWaitsForTheLastWriteAndLogsWhenItDoesNotComplete)
{
    TempDir dir;
    PtyPair pty;
    VQUsbIO_linux usb;
    usb.SetLogDir(dir.Path().c_str());
    ASSERT_TRUE(usb.Open(pty.SlavePath().c_str()));
    // Nobody reads the master: the line fills, the write returns at its timeout
    // with the rest still queued, and the close gives it that long again.
    Bytes big(1 << 20, 0x55);
    int n = usb.Write(big.data(), int(big.size()), 300);
    ASSERT_GE(n, 0);
    ASSERT_LT(n, int(big.size()));
    auto start = std::chrono::steady_clock::now();
    usb.Close();
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GE(ms, 290);
    EXPECT_NE(LogText(dir.Path()).find("Close: last write not completed within 300 ms\r\n"), std::string::npos)
        << LogText(dir.Path());

    // A printer that takes what was written: the close neither waits long nor complains.
    TempDir other;
    usb.SetLogDir(other.Path().c_str());
    PtyPair drained;
    ASSERT_TRUE(usb.Open(drained.SlavePath().c_str()));
    Bytes job(64 * 1024, 0x2A);
    Bytes got;
    std::thread printer([&] { got = drained.ReadMaster(job.size(), 10000); });
    EXPECT_EQ(usb.Write(job.data(), int(job.size()), 10000), int(job.size()));
    start = std::chrono::steady_clock::now();
    usb.Close();
    ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    printer.join();
    EXPECT_EQ(got.size(), job.size());
    EXPECT_LT(ms, 5000);
    EXPECT_EQ(LogText(other.Path()).find("not completed"), std::string::npos);
}

// The standard fixture with a pty behind each usblp node.
struct UsbFixture {
    SysfsTree tree;
    std::vector<std::unique_ptr<PtyPair>> ptys;
    UsbFixture()
    {
        tree.AddStandardDevices();
        for (int i = 0; i <= 5; ++i) {
            ptys.emplace_back(new PtyPair);
            tree.LinkDevNode("usb/lp" + std::to_string(i), ptys.back()->SlavePath());
        }
    }
    std::string Node(int i) const { return tree.DevPath("usb/lp" + std::to_string(i)); }
};

TEST(FindUsbPrinterPath, MatchesIdsAndInterfaceNumber)
{
    UsbFixture f;
    struct Row {
        int vid, pid, mi;
        int node;  // -1: none
    };
    const Row rows[] = {
        {0x1a2b, 0x3c4d, -1, 0},  {0x11a2b, 0x23c4d, -1, 0},  // low 16 bits
        {0x1a2b, 0x3c4d, 0, -1},  // a single-interface device has no interface number
        {0x0fe6, 0x811e, -1, 1},  {0x0fe6, 0x811e, 10, 1},   {0x0fe6, 0x811e, 0, -1},
        {0x4b43, 0x3538, -1, 4},  {0x4b43, 0x3538, 1, 5},    {0x4b43, 0x3538, 0, 4},
        {0x1111, 0x2222, -1, 3},  {0x1a2b, 0x0000, -1, -1},  {0x28e9, 0x0289, -1, 2},
    };
    for (const Row& r : rows) {
        char out[260] = "untouched";
        bool found = FindUsbPrinterPath(r.vid, r.pid, r.mi, out, sizeof out);
        EXPECT_EQ(found, r.node >= 0) << std::hex << r.vid << ":" << r.pid << " mi " << std::dec << r.mi;
        if (r.node >= 0) {
            EXPECT_EQ(std::string(out), f.Node(r.node));
        }
    }
    char small[8];
    EXPECT_FALSE(FindUsbPrinterPath(0x1a2b, 0x3c4d, -1, small, sizeof small));
}

TEST(UsbVidPid, OpensByIdsAndByName)
{
    UsbFixture f;
    struct Row {
        const char* name;
        int node;  // -1: does not open
    };
    const Row rows[] = {
        {"VID:0x1A2B,PID:0x3C4D", 0},       {"VID:0x4B43,PID:0x3538,MI:01", 5},
        {"VID:0x0FE6,PID:0x811E,MI:10", 1}, {"VID:0x0FE6,PID:0x811E", 1},
        {"VID:0x1A2B,PID:0x3C4D ", -1},     {"VID:0x1A2B,PID:0x3C4D,MI:0", -1},
        {"VID:0x9999,PID:0x9999", -1},      {"", -1},
    };
    for (const Row& r : rows) {
        VQUsbBaseOnVidPidIO_linux usb;
        EXPECT_EQ(usb.Open(r.name), r.node >= 0) << r.name;
        if (r.node >= 0) {
            EXPECT_EQ(std::string(usb.DevicePath()), f.Node(r.node)) << r.name;
            EXPECT_TRUE(usb.IsReceiveThreadAlive());
        }
        usb.Close();
    }
    VQUsbBaseOnVidPidIO_linux usb;
    ASSERT_TRUE(usb.Open(0x28e9, 0x0289));
    ExpectBothWays(usb, *f.ptys[2]);
    usb.Close();
}

TEST(UsbVidPid, MissingDeviceLogsAnEmptyPath)
{
    UsbFixture f;
    TempDir dir;
    VQUsbBaseOnVidPidIO_linux usb;
    usb.SetLogDir(dir.Path().c_str());
    EXPECT_FALSE(usb.Open(0x1a2b, 0x9999, 3));
    const std::string text = LogText(dir.Path());
    EXPECT_NE(text.find(" Opening... VID:0x1A2B,PID:0x9999,MI:3\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find(" Open failed. \r\n"), std::string::npos) << text;
}

TEST(UsbProductSerial, OpensByStrings)
{
    UsbFixture f;
    // A device whose product string is empty must not be taken for every name.
    f.tree.AddUsbDevice({"3-1", "2222", "3333", "00", 1, nullptr, "", "E1"});
    f.tree.AddUsbInterface("3-1", 1, "00", "07", 6);
    PtyPair extra;
    f.tree.LinkDevNode("usb/lp6", extra.SlavePath());
    struct Row {
        const char* name;
        int node;  // -1: does not open
    };
    const Row rows[] = {
        {"Receipt 80\\SN0001", 0},
        {"Label 58\\ZL-77,MI:10", 1},
        {"Label 58\\ZL-77", 1},      // no exact match: the product followed by the separator
        {"Ticket\\", 2},             // no serial
        {"Twin\\TW-2,MI:01", 5},
        {"Twin\\TW-2,MI:00", 4},
        {"Receipt 80\\OTHER", 0},
        {"Receipt 80X\\SN0001", -1},  // the product must end at the separator
        {"Receipt 80", -1},
        {"\\E1", 6},                 // exact: empty product, serial E1
        {"Nothing\\here", -1},      // not the device with the empty product either
        {"", -1},
    };
    for (const Row& r : rows) {
        VQUsbProductSerialNumberIO_linux usb;
        EXPECT_EQ(usb.Open(r.name), r.node >= 0) << r.name;
        if (r.node >= 0) {
            EXPECT_EQ(std::string(usb.DevicePath()), f.Node(r.node)) << r.name;
        }
        usb.Close();
    }
    // An absolute device path opens as itself; its remembered path stays empty.
    VQUsbProductSerialNumberIO_linux usb;
    ASSERT_TRUE(usb.Open(extra.SlavePath().c_str()));
    EXPECT_STREQ(usb.DevicePath(), "");
    ExpectBothWays(usb, extra);
    usb.Close();
}

TEST(UsbTransports, LibraryLogDirectoryCreatesTheChain)
{
    TempDir dir;
    const std::string logs = dir / "a/.qlogs";
    ZK_Logger_SetDebugLogToDir(logs.c_str());
    std::string configured;
    ASSERT_TRUE(GetDebugLogDirectory(&configured));
    PtyPair pty;
    VQUsbIO_linux usb;
    usb.SetLogDir(configured.c_str());
    ZK_Logger_SetDebugLogToDir(nullptr);
    ASSERT_TRUE(usb.Open(pty.SlavePath().c_str()));
    usb.Close();
    EXPECT_NE(LogText(logs).find("Open success. " + pty.SlavePath() + "\r\n"), std::string::npos);
}

} // namespace
