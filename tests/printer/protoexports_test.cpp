// The protocol exports on a handle: the firmware download with its frames,
// acknowledgements, progress and failures, flash reads, the generic exchanges and
// the setting packages, against the simulated printer.
#include "handleregistry.h"
#include "hexbytes.h"
#include "packetbytes.h"
#include "porthandle.h"
#include "protopackage.h"
#include "quillomat.h"
#include "simhandle.h"
#include "tempdir.h"
#include "waituntil.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <mutex>
#include <string>
#include <vector>

namespace {

using Road = SimHandle::Road;

// Collects what a progress callback receives. The mutex guards both vectors because Report runs
// inside the export's call chain, not in the test's own code.
struct Progress {
    std::mutex mutex;
    std::vector<std::string> texts;
    std::vector<std::string> tags;
    int* cancelAfter = nullptr; // set *cancelAfter to 1 after the first report
    // Matches the callback shape the update and flash-read exports take, with the Progress object
    // passed through user. When cancelAfter is set, every report writes 1 to it. The download sees
    // the flag before its next package, so it stops after one data package.
    static void Report(const char* tag, const char* text, void* user)
    {
        auto* p = static_cast<Progress*>(user);
        std::lock_guard<std::mutex> lock(p->mutex);
        p->tags.push_back(tag);
        p->texts.push_back(text);
        if (p->cancelAfter)
            *p->cancelAfter = 1;
    }
};

// Fills each byte with i*7+3, truncated to eight bits, so the content is not uniform. For example,
// byte 0 is 3, byte 1 is 10, and byte 40 is 283 mod 256, which is 27.
Bytes Image(size_t n)
{
    Bytes b(n);
    for (size_t i = 0; i < n; ++i)
        b[i] = uint8_t(i * 7 + 3);
    return b;
}

// One Proto frame reduced to subcommand, parameter and data length. Vectors of these can then be
// compared whole with EXPECT_EQ.
struct Sent {
    uint16_t sub;
    uint32_t param;
    size_t length;
    bool operator==(const Sent& o) const { return sub == o.sub && param == o.param && length == o.length; }
};

// Lets gtest print a mismatching Sent as sub/param/length.
std::ostream& operator<<(std::ostream& os, const Sent& s)
{
    return os << s.sub << "/" << s.param << "/" << s.length;
}

// Keeps only Proto frames, in the order the simulator recorded them.
std::vector<Sent> Packages(SimPrinter& printer)
{
    std::vector<Sent> out;
    for (const SimFrame& f : printer.Frames(SimFrameKind::Proto))
        out.push_back({f.subCommand, f.parameter, f.data.size()});
    return out;
}

// A 600-byte image in 256-byte chunks. It goes out as a begin package, data packages at offsets 0,
// 256 and 512 (the last holding 600-512 = 88 bytes), then an end package.
TEST(FirmwareUpdate, SixHundredBytes)
{
    SimHandle s;
    ASSERT_TRUE(s.Open(Road::Tcp));
    const Bytes image = Image(600);
    Progress progress;
    // The null cancel pointer means the download cannot be cancelled.
    EXPECT_EQ(ZK_Proto_UpdateProgramFromData(s.handle, image.data(), image.size(), nullptr, Progress::Report,
                                             &progress),
              1);
    // The begin and end packages both use subcommand 47. Parameter 0 marks the beginning and
    // 0xFFFFFFFF the end, and neither carries data.
    EXPECT_EQ(Packages(s.printer), (std::vector<Sent>{{47, 0, 0}, {46, 0, 256}, {46, 256, 256}, {46, 512, 88},
                                                      {47, 0xFFFFFFFF, 0}}));
    EXPECT_EQ(ToHex(s.printer.FirmwareImage()), ToHex(image));
    EXPECT_TRUE(s.printer.FirmwareEnded());
    // One report comes before each data package and one after the last, each giving bytes sent
    // over 600. For example, 256/600 is 42.67% and 512/600 is 85.33%.
    EXPECT_EQ(progress.texts, (std::vector<std::string>{"0.00%", "42.67%", "85.33%", "100.00%"}));
    EXPECT_EQ(progress.tags, std::vector<std::string>(4, "WriteData"));
    // Twelve bytes with no data. The check byte D3 is the XOR of the ten header bytes: 03^FF^2F
    // gives D3. The final 00 is the data XOR, which is 0 for no data.
    EXPECT_EQ(ToHex(s.printer.Frames(SimFrameKind::Proto)[0].bytes), "03 FF 2F 00 00 00 00 00 00 00 D3 00");
    EXPECT_EQ(ToHex(s.printer.Frames(SimFrameKind::Proto)[4].bytes), "03 FF 2F 00 FF FF FF FF 00 00 D3 00");
    // The work flag reads 1 once this download has succeeded on the TCP handle.
    EXPECT_EQ(ZK_Proto_IsWorkEnabled(s.handle), 1);

    // From a file, the same image; an empty image sends begin and end only.
    TempDir dir;
    {
        // Writes the same image to a file, so the file path must produce an identical flash image.
        int fd = open((dir / "fw.bin").c_str(), O_WRONLY | O_CREAT, 0600);
        ASSERT_EQ(write(fd, image.data(), image.size()), ssize_t(image.size()));
        close(fd);
    }
    // Clears the record so the next comparison covers only the file download.
    s.printer.ClearRecord();
    EXPECT_EQ(ZK_Proto_UpdateProgramFromFile(s.handle, (dir / "fw.bin").c_str(), nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(ToHex(s.printer.FirmwareImage()), ToHex(image));
    s.printer.ClearRecord();
    Progress none;
    // A null pointer with length 0 counts as an empty image, not a refusal. The expectation is
    // that no progress is reported at all.
    EXPECT_EQ(ZK_Proto_UpdateProgramFromData(s.handle, nullptr, 0, nullptr, Progress::Report, &none), 1);
    EXPECT_EQ(Packages(s.printer), (std::vector<Sent>{{47, 0, 0}, {47, 0xFFFFFFFF, 0}}));
    EXPECT_TRUE(none.texts.empty());
}

// A package the printer never acknowledges is sent six times, 100 ms apart; the
// download then fails and no end package follows.
TEST(FirmwareUpdate, UnacknowledgedPackageFailsWithoutEnd)
{
    // Six tries at 100 ms apart means this test takes over half a second.
    SimHandle s;
    ASSERT_TRUE(s.Open(Road::Tcp));
    // The simulator ignores only the data package at offset 256, so the package at 0 succeeds
    // first.
    s.printer.SetNoAck(46, 256);
    const Bytes image = Image(600);
    EXPECT_EQ(ZK_Proto_UpdateProgramFromData(s.handle, image.data(), image.size(), nullptr, nullptr, nullptr), 0);
    int tries = 0;
    for (const Sent& p : Packages(s.printer)) {
        EXPECT_FALSE(p.sub == 47 && p.param == 0xFFFFFFFF) << "end package sent";
        EXPECT_FALSE(p.sub == 46 && p.param == 512) << "package after the failure";
        if (p.sub == 46 && p.param == 256)
            ++tries;
    }
    // Counts every send of the offset-256 package. Packages past it and the end package must be
    // absent.
    EXPECT_EQ(tries, 6);
    EXPECT_FALSE(s.printer.FirmwareEnded());
}

// Cancellation through the flag that the progress callback sets.
TEST(FirmwareUpdate, CancelStopsBeforeTheNextPackage)
{
    SimHandle s;
    ASSERT_TRUE(s.Open(Road::Tcp));
    int cancel = 0;
    Progress progress;
    // Points the callback at the same int that is passed as the cancel flag below.
    progress.cancelAfter = &cancel;
    const Bytes image = Image(600);
    // A cancelled download returns 0, like a failed one.
    EXPECT_EQ(ZK_Proto_UpdateProgramFromData(s.handle, image.data(), image.size(), &cancel, Progress::Report,
                                             &progress),
              0);
    // The second report carries the text Canceled in place of a percentage.
    EXPECT_EQ(progress.texts, (std::vector<std::string>{"0.00%", "Canceled"}));
    // Only the begin package and the first data package go out, and no end package follows.
    EXPECT_EQ(Packages(s.printer), (std::vector<Sent>{{47, 0, 0}, {46, 0, 256}}));
}

// Each call below is made while the rows array is initialised, in declaration order. The loop then
// only checks results.
TEST(FirmwareUpdate, RefusedImages)
{
    SimHandle s;
    ASSERT_TRUE(s.Open(Road::Tcp));
    TempDir dir;
    const std::string big = dir / "big.bin";
    {
        int fd = open(big.c_str(), O_WRONLY | O_CREAT, 0600);
        // Makes a file one byte past 64 MiB by extending it, without writing data.
        ASSERT_EQ(ftruncate(fd, (off_t(64) << 20) + 1), 0);
        close(fd);
    }
    const std::string empty = dir / "empty.bin";
    // Creates a zero-length file and closes it at once.
    close(open(empty.c_str(), O_WRONLY | O_CREAT, 0600));
    const std::string fifo = dir / "fw.fifo";
    // A FIFO is not a regular file; opening or reading it for an image would block.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    unsigned char one = 0;
    // Every refusal must return 0, and the final check shows that none of them sent even a begin
    // package.
    struct Row {
        const char* what;
        int result;
    } rows[] = {
        {"missing file", ZK_Proto_UpdateProgramFromFile(s.handle, (dir / "none.bin").c_str(), nullptr, nullptr, nullptr)},
        {"empty file", ZK_Proto_UpdateProgramFromFile(s.handle, empty.c_str(), nullptr, nullptr, nullptr)},
        {"file over 64 MiB", ZK_Proto_UpdateProgramFromFile(s.handle, big.c_str(), nullptr, nullptr, nullptr)},
        {"directory", ZK_Proto_UpdateProgramFromFile(s.handle, dir.Path().c_str(), nullptr, nullptr, nullptr)},
        // Neither would ever end: only regular files are read.
        {"fifo", ZK_Proto_UpdateProgramFromFile(s.handle, fifo.c_str(), nullptr, nullptr, nullptr)},
        {"device", ZK_Proto_UpdateProgramFromFile(s.handle, "/dev/zero", nullptr, nullptr, nullptr)},
        {"null path", ZK_Proto_UpdateProgramFromFile(s.handle, nullptr, nullptr, nullptr, nullptr)},
        {"null data", ZK_Proto_UpdateProgramFromData(s.handle, nullptr, 10, nullptr, nullptr, nullptr)},
        // Refused on the length alone, before a byte is read.
        {"data over 64 MiB", ZK_Proto_UpdateProgramFromData(s.handle, &one, (size_t(64) << 20) + 1, nullptr, nullptr,
                                                            nullptr)},
        {"data beyond 32-bit offsets", ZK_Proto_UpdateProgramFromData(s.handle, &one, size_t(1) << 33, nullptr,
                                                                      nullptr, nullptr)},
        {"null handle", ZK_Proto_UpdateProgramFromData(nullptr, &one, 1, nullptr, nullptr, nullptr)},
    };
    for (const Row& r : rows)
        EXPECT_EQ(r.result, 0) << r.what;
    // No package from any refused call, so each refusal happens before the begin package.
    EXPECT_TRUE(Packages(s.printer).empty());
}

// A transport that cannot read can never bring an answer: flash reads and firmware
// downloads fail at once instead of after six tries.
TEST(ProtoExports, WriteOnlyHandlesFailAtOnce)
{
    TempDir dir;
    // Three handles with no read side: a memory buffer, a hex command generator and a file.
    void* handles[] = {ZK_Port_OpenMemoryBuffer(4096), ZK_Port_OpenHexCmdGenerator(4096),
                       ZK_Port_OpenFile((dir / "out.bin").c_str())};
    const Bytes image = Image(300);
    unsigned char flash[16];
    for (void* h : handles) {
        ASSERT_NE(h, nullptr);
        auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(ZK_Proto_ReadFlash(h, 0, flash, sizeof flash, nullptr, nullptr, nullptr), 0);
        EXPECT_EQ(ZK_Proto_UpdateProgramFromData(h, image.data(), image.size(), nullptr, nullptr, nullptr), 0);
        // Half a second is under the six 100 ms tries a missing acknowledgement would cost, so the
        // two calls must fail without waiting.
        EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 0.5);
        ZK_Port_Close(h);
    }
}

// Over the PTY the work flag starts at 0. While it is 0, the generic exports return 0 without
// sending a byte or touching the out length.
TEST(ProtoExports, WorkFlagGatesTheGenericExports)
{
    SimHandle s;
    ASSERT_TRUE(s.Open(Road::ProtoPty));
    unsigned char buffer[64] = {};
    int length = -1;
    EXPECT_EQ(ZK_Proto_IsWorkEnabled(s.handle), 0);
    EXPECT_EQ(ZK_Proto_CommunicationTest(s.handle, 0xFF, 1000, 1000, sizeof buffer, buffer, &length, 1), 0);
    EXPECT_EQ(ZK_Proto_ClearParameters(s.handle, 0xFF, 1000, 1000, 1), 0);
    EXPECT_EQ(ZK_Proto_StopAtBootBySenda(s.handle), 0);
    // Still -1, because the refused CommunicationTest wrote nothing to length.
    EXPECT_EQ(length, -1);
    EXPECT_TRUE(s.printer.Received().empty());

    // The return value here is 0 even though the flag was off before and is on afterwards.
    EXPECT_EQ(ZK_Proto_SetWorkEnabled(s.handle, 1), 0);
    EXPECT_EQ(ZK_Proto_IsWorkEnabled(s.handle), 1);
    EXPECT_EQ(ZK_Proto_CommunicationTest(s.handle, 0xFF, 1000, 1000, sizeof buffer, buffer, &length, 1), 1);
    // The simulator's device reply text, with length set to its byte count.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), size_t(length)), "SIM-80 V1.00 Para_Readable");
    EXPECT_EQ(ToHex(s.printer.Frames(SimFrameKind::Proto)[0].bytes),
              "03 FF 20 00 00 00 00 00 08 00 D4 18 44 45 56 49 43 45 3F 3F");
    EXPECT_EQ(ZK_Proto_ClearParameters(s.handle, 0xFF, 1000, 1000, 1), 1);
    // Only the out length: 0 bytes reported.
    length = -1;
    // The caller gives capacity 0 and a null buffer. The exchange still succeeds, but no reply
    // bytes are copied, so the reported length is 0.
    EXPECT_EQ(ZK_Proto_SendPackageAndRecvResponseWithRetry(s.handle, 0xFF, 32, 0, 8,
                                                           reinterpret_cast<const unsigned char*>("DEVICE??"), 1000,
                                                           1000, 0, nullptr, &length, 1),
              1);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(ZK_Proto_SetWorkEnabled(s.handle, 0), 0);
    EXPECT_EQ(ZK_Proto_IsWorkEnabled(s.handle), 0);
    // A null handle returns 0 from both the setter and the getter.
    EXPECT_EQ(ZK_Proto_SetWorkEnabled(nullptr, 1), 0);
    EXPECT_EQ(ZK_Proto_IsWorkEnabled(nullptr), 0);
}

// The work flag is turned on first, so each generic row is refused on its arguments and not on the
// flag.
TEST(ProtoExports, BadArgumentsFail)
{
    SimHandle s;
    ASSERT_TRUE(s.Open(Road::Tcp));
    ZK_Proto_SetWorkEnabled(s.handle, 1);
    unsigned char buffer[8];
    int length = 0;
    unsigned count = 0;
    // The expected column differs by export. Query exports report failure as -1, while the others
    // report it as 0.
    struct Row {
        const char* what;
        int result;
        int expected;
    } rows[] = {
        {"null data", ZK_Proto_SendPackageAndRecvResponseWithRetry(s.handle, 0xFF, 32, 0, 5, nullptr, 100, 100, 8,
                                                                   buffer, &length, 1), 0},
        {"negative length", ZK_Proto_SendPackageAndRecvResponseWithRetry(s.handle, 0xFF, 32, 0, -1, buffer, 100, 100,
                                                                         8, buffer, &length, 1), 0},
        {"length over 16 bits", ZK_Proto_SendPackageAndRecvResponseWithRetry(s.handle, 0xFF, 32, 0, 70000, buffer, 100,
                                                                             100, 8, buffer, &length, 1), 0},
        {"negative capacity", ZK_Proto_SendPackageAndRecvResponseWithRetry(s.handle, 0xFF, 32, 0, 0, nullptr, 100, 100,
                                                                           -1, buffer, &length, 1), 0},
        {"send null data", ZK_Proto_SendDataWithRetry(s.handle, 0xFF, 46, 0, 10, nullptr, 256, 100, 100, 1), 0},
        {"send past 32-bit offsets", ZK_Proto_SendDataWithRetry(s.handle, 0xFF, 46, 0xFFFFFFF0u, 32, buffer, 256, 100,
                                                                100, 1), 0},
        {"send chunk 0", ZK_Proto_SendDataWithRetry(s.handle, 0xFF, 46, 0, 8, buffer, 0, 100, 100, 1), 0},
        {"recv past 32-bit offsets", ZK_Proto_RecvDataWithRetry(s.handle, 0xFF, 44, 0xFFFFFF00u, 100, 100, 512, buffer,
                                                                &count, 1), 0},
        {"flash null buffer", ZK_Proto_ReadFlash(s.handle, 0, nullptr, 16, nullptr, nullptr, nullptr), 0},
        {"serial negative capacity", ZK_Proto_QuerySerialNumber(s.handle, buffer, -1, 100), -1},
        {"battery dead handle", ZK_Proto_QueryBatteryLevel(nullptr, 100), -1},
        {"serial dead handle", ZK_Proto_QuerySerialNumber(nullptr, buffer, 8, 100), -1},
        {"name null", ZK_Proto_SetBluetoothNameAndPassword(s.handle, nullptr, "x"), 0},
        {"serial null", ZK_Proto_SetSystemNameAndSerialNumber(s.handle, "x", nullptr), 0},
        {"basic dead handle", ZK_Proto_SetPTPBasicParameters(nullptr, 9600, 0, 0, 0, 0, 0, 0, 0, 0), 0},
        {"baud dead handle", ZK_Proto_SetComBaudrate(nullptr, 9600), 0},
        {"baud on TCP", ZK_Proto_SetComBaudrate(s.handle, 9600), 0},
    };
    for (const Row& r : rows)
        EXPECT_EQ(r.result, r.expected) << r.what;
    // None of the rejected calls may have reached the simulator with a package.
    EXPECT_TRUE(Packages(s.printer).empty());
}

// Flash content is placed at 0x1000 in the simulator and read back through ReadFlash.
TEST(ProtoExports, DataBothWays)
{
    SimHandle s;
    ASSERT_TRUE(s.Open(Road::Tcp));
    Bytes flash = Image(600);
    s.printer.SetFlash(0x1000, flash);
    Progress progress;
    Bytes got(600);
    EXPECT_EQ(ZK_Proto_ReadFlash(s.handle, 0x1000, got.data(), unsigned(got.size()), nullptr, Progress::Report,
                                 &progress),
              1);
    EXPECT_EQ(ToHex(got), ToHex(flash));
    EXPECT_EQ(progress.tags.front(), "ReadData");
    EXPECT_EQ(progress.texts.back(), "100.00%");

    // Data the caller sends, acknowledged package by package.
    s.printer.ClearRecord();
    // Subcommand 50, start offset 100, ten bytes in chunks of four.
    EXPECT_EQ(ZK_Proto_SendDataWithRetry(s.handle, 0xFF, 50, 100, 10, flash.data(), 4, 1000, 1000, 1), 1);
    // Offsets step by the chunk size from 100. The last package holds the remaining 10-8 = 2
    // bytes.
    EXPECT_EQ(Packages(s.printer), (std::vector<Sent>{{50, 100, 4}, {50, 104, 4}, {50, 108, 2}}));

    unsigned count = 0;
    Bytes two(300);
    // Reads 300 bytes from 0x1000 with subcommand 44. These must equal the first 300 bytes that
    // were placed there.
    EXPECT_EQ(ZK_Proto_RecvDataWithRetry(s.handle, 0xFF, 44, 0x1000, 1000, 1000, 300, two.data(), &count, 1), 1);
    EXPECT_EQ(count, 300u);
    EXPECT_EQ(ToHex(two), ToHex(Bytes(flash.begin(), flash.begin() + 300)));
}

// A caller whose port-received callback takes longer than the package gap, with a
// reply coming a byte every 10 ms: the time the callback runs is no silence, so the
// package is read whole.
std::atomic<bool> g_slowCallback{false};
// Registered globally for every port. It only sleeps while the atomic flag is set, so other tests
// running with it registered see no delay.
void SlowPortReceived(void*, const unsigned char*, int, void*)
{
    if (g_slowCallback)
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
}

TEST(ProtoExports, SlowPortReceivedCallbackKeepsADrippedReply)
{
    SimHandle s;
    ASSERT_TRUE(s.Open(Road::Tcp));
    // The callback list is process-wide, so the test removes its entry before returning.
    ZK_Port_AddOnPortReceivedEvent(&SlowPortReceived, nullptr);
    g_slowCallback = true;
    ZK_Proto_SetWorkEnabled(s.handle, 1);
    // Only 16 bytes of flash are set at 256, so the read of 256 bytes should report a count of 16.
    s.printer.SetFlash(256, TextBytes("abcdefghijklmnop"), 16);
    // The simulator sends the reply one byte every 10 ms.
    s.printer.SetDrip(10);
    unsigned count = 0;
    Bytes got(256);
    // Each delivered byte triggers a 250 ms callback, which is longer than the gap between bytes
    // of a package.
    const int result = ZK_Proto_RecvDataWithRetry(s.handle, 0xFF, 44, 256, 1000, 3000, 256, got.data(), &count, 1);
    // The flag is cleared before the callback is removed, so no late delivery sleeps.
    g_slowCallback = false;
    ZK_Port_RemoveOnPortReceivedEvent(&SlowPortReceived);
    EXPECT_EQ(result, 1);
    ASSERT_EQ(count, 16u);
    EXPECT_EQ(std::string(got.begin(), got.begin() + 16), "abcdefghijklmnop");
}

// Windows far past the bound of the received-package list: every acknowledgement is
// kept for the window, so each package goes out once and the window succeeds.
TEST(ProtoExports, WindowsOfTwoThousandPackages)
{
    // 2000 packages of 8 bytes, then a read of 2000*256 bytes.
    SimHandle s;
    ASSERT_TRUE(s.Open(Road::Tcp));
    ZK_Proto_SetWorkEnabled(s.handle, 1);
    const unsigned packages = 2000;
    const Bytes data = Image(packages * 8);
    // One frame recorded per package, in offset order, shows that no package was resent.
    EXPECT_EQ(ZK_Proto_SendDataWithRetry(s.handle, 0xFF, 50, 0, unsigned(data.size()), data.data(), 8, 5000, 10000, 3),
              1);
    std::vector<SimFrame> sent = s.printer.Frames(SimFrameKind::Proto);
    ASSERT_EQ(sent.size(), packages) << "one send of each package";
    for (unsigned i = 0; i < packages; ++i)
        ASSERT_EQ(sent[i].parameter, i * 8) << i;

    const Bytes flash = Image(packages * 256);
    s.printer.SetFlash(0, flash);
    s.printer.ClearRecord();
    Bytes got(flash.size());
    unsigned count = 0;
    // The read asks for 512000 bytes from offset 0 and expects exactly 2000 request frames.
    EXPECT_EQ(ZK_Proto_RecvDataWithRetry(s.handle, 0xFF, 44, 0, 5000, 10000, unsigned(got.size()), got.data(), &count,
                                         3),
              1);
    EXPECT_EQ(count, flash.size());
    EXPECT_TRUE(got == flash);
    EXPECT_EQ(s.printer.Frames(SimFrameKind::Proto).size(), packages);
}

// A header that checks and announces 65535 data bytes: noise the parser would wait on.
Bytes PhantomHeader()
{
    // The ten header bytes carry FF FF as the data length, which announces 65535 bytes.
    Bytes b = HexBytes("03 FF 20 00 00 00 00 00 FF FF");
    unsigned char x = 0;
    for (unsigned char c : b)
        x ^= c;
    // The XOR of the ten bytes makes the header check pass.
    b.push_back(x);
    // One trailing 0 byte, far short of the announced length.
    b.push_back(0);
    return b;
}

// A complete package with command 0xFE and subcommand 32 carrying the text. This is what the
// printer sends unasked, and the handle stores it as device info.
Bytes DevicePackage(const std::string& text)
{
    ProtoPackage p;
    p.command = 0xFE;
    p.subCommand = 32;
    p.parameter = 0;
    p.data.assign(text.begin(), text.end());
    return BuildProtoPackage(p);
}

// Returns an empty string for a handle that no longer resolves.
std::string DeviceInfo(void* handle)
{
    HandleReference ref(handle);
    if (!ref)
        return "";
    std::lock_guard<std::mutex> lock(ref->packageMutex);
    // Reads deviceInfo under packageMutex as a C string, so it relies on the stored text being
    // zero-terminated.
    return reinterpret_cast<const char*>(ref->deviceInfo);
}

// Bytes the receive threads handed on (noise that looks like a package never reaches
// the ring, so arrival is counted here).
std::atomic<int> receivedBytes{0};
// Runs on the receive threads, hence the atomic counter.
void CountReceived(void*, const unsigned char*, int length, void*) { receivedBytes += length; }

// After a stray byte or a noise burst the next real package is read: a datagram
// starts afresh, a new exchange starts afresh, and so does a package after 200 ms of
// silence inside it.
TEST(ProtoExports, NoiseDoesNotSwallowTheNextPackage)
{
    {
        SCOPED_TRACE("UDP: one datagram holding 03, then a package in the next datagram");
        SimPrinter printer;
        ASSERT_TRUE(printer.StartUdp());
        // The local port is 0, while the remote side is the simulator's UDP port.
        void* h = ZK_Proto_OpenUdp("127.0.0.1", 0, "127.0.0.1", printer.UdpPort());
        ASSERT_NE(h, nullptr);
        printer.SendRaw({0x03});
        // Waits until the lone byte has arrived, so the package goes in a later datagram.
        ASSERT_TRUE(WaitUntil([&] { return ZK_Port_Available(h) >= 1; }));
        printer.SendRaw(DevicePackage("after the stray byte"));
        // Passes only if the stray byte did not make the parser treat the package as the rest of
        // something else.
        EXPECT_TRUE(WaitUntil([&] { return DeviceInfo(h) == "after the stray byte"; }));
        ZK_Port_Close(h);
    }
    SimHandle s;
    ASSERT_TRUE(s.Open(Road::Tcp));
    const Bytes noise = PhantomHeader();
    ASSERT_EQ(ZK_Port_AddOnPortReceivedEvent(CountReceived, nullptr), 1);
    {
        SCOPED_TRACE("TCP: a noise burst, then an exchange");
        // Discards any buffered bytes first, so only the noise counts toward receivedBytes.
        ZK_Port_SkipAvailable(s.handle);
        receivedBytes = 0;
        s.printer.SendRaw(noise);
        // The noise has arrived and the parser now waits on the 65535 bytes the header announced.
        ASSERT_TRUE(WaitUntil([&] { return receivedBytes.load() >= int(noise.size()); }));
        ZK_Proto_SetWorkEnabled(s.handle, 1);
        unsigned char text[64] = {};
        int length = 0;
        // The exchange must succeed despite the pending phantom header.
        EXPECT_EQ(ZK_Proto_CommunicationTest(s.handle, 0xFF, 1000, 1000, sizeof text, text, &length, 1), 1);
    }
    {
        SCOPED_TRACE("TCP: a noise burst, silence, then a package nobody asked for");
        ZK_Port_SkipAvailable(s.handle);
        receivedBytes = 0;
        s.printer.SendRaw(noise);
        ASSERT_TRUE(WaitUntil([&] { return receivedBytes.load() >= int(noise.size()); }));
        // Silence of 250 ms, longer than the 200 ms after which a package starts afresh.
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        s.printer.SendRaw(DevicePackage("after the silence"));
        EXPECT_TRUE(WaitUntil([&] { return DeviceInfo(s.handle) == "after the silence"; }));
    }
    ZK_Port_RemoveOnPortReceivedEvent(CountReceived);
}

TEST(ProtoExports, BatterySerialAndBootCatch)
{
    SimHandle s;
    ASSERT_TRUE(s.Open(Road::Tcp));
    // 85 is the simulator's default battery reply.
    EXPECT_EQ(ZK_Proto_QueryBatteryLevel(s.handle, 1000), 85);
    s.printer.SetBatteryText("full");
    // A reply with no digits gives 0.
    EXPECT_EQ(ZK_Proto_QueryBatteryLevel(s.handle, 1000), 0);
    // A long reply is read only from a terminated copy of its first 300 bytes.
    s.printer.SetBatteryText(std::string(299, '0') + "77777");
    // The first 300 bytes are 299 zeros and one 7, so the parsed value is 7.
    EXPECT_EQ(ZK_Proto_QueryBatteryLevel(s.handle, 1000), 7);

    unsigned char serial[8];
    // The return value is the number of serial bytes copied into the eight-byte buffer.
    EXPECT_EQ(ZK_Proto_QuerySerialNumber(s.handle, serial, sizeof serial, 1000), 8);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(serial), 8), "SN202407");

    // The printer answers boot-catch only after its third attempt, so at least three such frames
    // are sent before success.
    s.printer.SetBootCatchAfter(3);
    EXPECT_EQ(ZK_Proto_StopAtBootBySenda(s.handle), 1);
    EXPECT_GE(s.printer.Frames(SimFrameKind::BootCatch).size(), 3u);
}

TEST(ProtoSettings, PackagesWithoutReply)
{
    SimHandle s;
    ASSERT_TRUE(s.Open(Road::Tcp));
    // These settings expect no reply, so success comes right away and the test then waits for the
    // frame.
    EXPECT_EQ(ZK_Proto_SetPTPBasicParameters(s.handle, 115200, 1, 2, 3, 4, 0x0102, 0x0304, 0x0506, 0x0708), 1);
    ASSERT_TRUE(s.printer.WaitForFrames(SimFrameKind::Proto, 1, 2000));
    // 115200 is 0x0001C200 and appears as 00 01 C2 00. The four single bytes follow, then the four
    // 16-bit values low byte first.
    EXPECT_EQ(ToHex(s.printer.Frames(SimFrameKind::Proto)[0].data),
              "00 01 C2 00 01 02 03 04 02 01 04 03 06 05 08 07");

    const std::string name(200, 'n');
    // A 200-byte name and 55-byte password are refused, while 54 bytes are accepted.
    EXPECT_EQ(ZK_Proto_SetBluetoothNameAndPassword(s.handle, name.c_str(), std::string(55, 'p').c_str()), 0);
    EXPECT_EQ(ZK_Proto_SetBluetoothNameAndPassword(s.handle, name.c_str(), std::string(54, 'p').c_str()), 1);
    EXPECT_EQ(ZK_Proto_SetSystemNameAndSerialNumber(s.handle, "POS-80", "A1"), 1);
    ASSERT_TRUE(s.printer.WaitForFrames(SimFrameKind::Proto, 3, 2000));
    auto frames = s.printer.Frames(SimFrameKind::Proto);
    EXPECT_EQ(frames[1].subCommand, 97);
    // The frame is 268 bytes: 12 bytes of header and checks plus 256 data bytes. That is 200 + 54
    // plus a terminating zero after each.
    EXPECT_EQ(frames[1].bytes.size(), 268u);
    EXPECT_EQ(frames[2].subCommand, 100);
    // The name and the serial each end in a zero byte.
    EXPECT_EQ(ToHex(frames[2].data), "50 4F 53 2D 38 30 00 41 31 00");
}

} // namespace
