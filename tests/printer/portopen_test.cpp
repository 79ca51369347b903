// Opening and closing ports by handle against the simulated printer: the bytes of
// the open conversation over TCP and a pty, what makes an open fail, the road
// without status reports, the write-only ports, events and the close watch.
#include "handleobject.h"
#include "handleregistry.h"
#include "handshake.h"
#include "hexbytes.h"
#include "porthandle.h"
#include "portopen.h"
#include "protopackage.h"
#include "quillomat.h"
#include "rundetached.h"
#include "simprinter.h"
#include "tempdir.h"
#include "waituntil.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

Bytes Proto(uint16_t sub, uint32_t param, const Bytes& data)
{
    ProtoPackage p;
    p.subCommand = sub;
    p.parameter = param;
    p.data = data;
    return BuildProtoPackage(p);
}

// Records the three life-cycle events while it lives.
struct Events {
    std::mutex mutex;
    std::vector<void*> opened, failed, closed;
    std::vector<std::string> names;
    std::vector<std::thread::id> threads;

    static void OnOpened(void* h, const char* name, void* user)
    {
        auto* e = static_cast<Events*>(user);
        std::lock_guard<std::mutex> lock(e->mutex);
        e->opened.push_back(h);
        e->names.push_back(name);
        e->threads.push_back(std::this_thread::get_id());
    }
    static void OnFailed(void* h, const char* name, void* user)
    {
        auto* e = static_cast<Events*>(user);
        std::lock_guard<std::mutex> lock(e->mutex);
        e->failed.push_back(h);
        e->names.push_back(name);
        e->threads.push_back(std::this_thread::get_id());
    }
    static void OnClosed(void* h, void* user)
    {
        auto* e = static_cast<Events*>(user);
        std::lock_guard<std::mutex> lock(e->mutex);
        e->closed.push_back(h);
    }
    Events()
    {
        ZK_Port_AddOnPortOpenedEvent(OnOpened, this);
        ZK_Port_AddOnPortOpenFailedEvent(OnFailed, this);
        ZK_Port_AddOnPortClosedEvent(OnClosed, this);
    }
    ~Events()
    {
        ZK_Port_RemoveOnPortOpenedEvent(OnOpened);
        ZK_Port_RemoveOnPortOpenFailedEvent(OnFailed);
        ZK_Port_RemoveOnPortClosedEvent(OnClosed);
    }
    size_t Count(std::vector<void*>& list)
    {
        std::lock_guard<std::mutex> lock(mutex);
        return list.size();
    }
    bool WaitCount(std::vector<void*>& list, size_t n, int timeoutMs = 3000)
    {
        return WaitUntil([&] { return Count(list) >= n; }, timeoutMs);
    }
};

enum class Road { Tcp, Pty };

void* OpenOn(Road road, SimPrinter& printer)
{
    if (road == Road::Tcp)
        return ZK_Port_OpenTcp(nullptr, "127.0.0.1", printer.TcpPort(), 3000);
    return ZK_Port_OpenCom(printer.PtyPath().c_str(), 115200, 8, 0, 0, 0);
}

bool Start(Road road, SimPrinter& printer) { return road == Road::Tcp ? printer.StartTcp() : printer.StartPty(); }

// The first token whose genuine answer passes `wanted`.
void TokenWhoseAnswer(const std::function<bool(uint16_t)>& wanted, unsigned char token[4])
{
    for (uint32_t v = 0;; ++v) {
        for (int i = 0; i < 4; ++i)
            token[i] = uint8_t(v >> (8 * i));
        if (wanted(HandshakeAnswer(token)))
            return;
    }
}

class OpenRoads : public ::testing::TestWithParam<Road> {};

// The first attempt, byte for byte: two clear-buffer commands, the challenge, the
// device request, the handshake with the transport's interface code, then the
// parameter request that decides the open.
TEST_P(OpenRoads, FirstAttemptBytesAndSuccess)
{
    SimPrinter printer;
    ASSERT_TRUE(Start(GetParam(), printer));
    void* h = OpenOn(GetParam(), printer);
    ASSERT_NE(h, nullptr);

    auto handshakes = printer.Frames(SimFrameKind::Handshake);
    ASSERT_EQ(handshakes.size(), 1u);
    const unsigned char interfaceCode = GetParam() == Road::Tcp ? 0x02 : 0x03;
    EXPECT_EQ(handshakes[0].interfaceCode, interfaceCode);
    Bytes handshake(kHandshakeCommandSize);
    BuildHandshakeCommand(handshakes[0].token, interfaceCode, handshake.data());
    const unsigned char* challenge = Internal(h)->challenge.challengeBytes;
    const Bytes expected = Cat({HexBytes("10 05 FF 01 02 10 05 FF 01 02"), Proto(32, 1, Bytes(challenge, challenge + 8)),
                                HexBytes("03 FF 20 00 00 00 00 00 08 00 D4 18 44 45 56 49 43 45 3F 3F"), handshake,
                                HexBytes("1F 28 70 00 00")});
    EXPECT_EQ(ToHex(printer.Received()), ToHex(expected));

    EXPECT_EQ(ZK_Port_IsOpened(h), 1);
    EXPECT_EQ(ZK_Printer_GetPrinterParameters_PrintSpeed(h), 150);
    EXPECT_EQ(ZK_TripleDES_GetEncryptionResult(h), 1);
    char version[64];
    unsigned needed = 0;
    EXPECT_EQ(ZK_Printer_GetPrinterFirmwareVersion(h, version, sizeof version, &needed), 1);
    EXPECT_STREQ(version, "SIM-80 V1.00 Para_Readable");
    EXPECT_EQ(ZK_Port_Close(h), 1);
}

// The printer answers the handshake only from the third attempt: the open still
// succeeds, and the challenge, answered in the first attempt, is not sent again.
TEST_P(OpenRoads, LateHandshakeAndChallengeSentOnce)
{
    SimPrinter printer;
    ASSERT_TRUE(Start(GetParam(), printer));
    printer.SetHandshakeFromAttempt(3);
    void* h = OpenOn(GetParam(), printer);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(printer.HandshakeCount(), 3);
    int challenges = 0, deviceRequests = 0;
    for (const SimFrame& f : printer.Frames(SimFrameKind::Proto)) {
        if (f.subCommand == 32 && f.parameter == 1)
            ++challenges;
        if (f.subCommand == 32 && f.parameter == 0)
            ++deviceRequests;
    }
    EXPECT_EQ(challenges, 1);
    EXPECT_EQ(deviceRequests, 3);
    EXPECT_EQ(printer.Frames(SimFrameKind::ClearBuffer).size(), 6u);
    EXPECT_EQ(ZK_Port_Close(h), 1);
}

// An answer whose high byte is 03: from that byte on, the answer's status packet and
// the status packet after it check as a package header. The open must still see the
// second packet's status value, in the first attempt.
TEST_P(OpenRoads, HandshakeAnswerBeginningWith03)
{
    unsigned char token[4];
    TokenWhoseAnswer([](uint16_t answer) { return answer >> 8 == 0x03; }, token);
    PortHandle::SetHandshakeTokenForTest(token);
    SimPrinter printer;
    ASSERT_TRUE(Start(GetParam(), printer));
    void* h = OpenOn(GetParam(), printer);
    PortHandle::SetHandshakeTokenForTest(nullptr);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(printer.HandshakeCount(), 1);
    EXPECT_EQ(ZK_Port_Close(h), 1);
}

INSTANTIATE_TEST_SUITE_P(TcpAndPty, OpenRoads, ::testing::Values(Road::Tcp, Road::Pty),
                         [](const ::testing::TestParamInfo<Road>& info) {
                             return info.param == Road::Tcp ? "Tcp" : "Pty";
                         });

// Each row is a printer that must not pass the open. Failing opens fire only the
// open-failed event, with a null handle and the host name.
TEST(PortOpenTcp, PrintersThatFailTheOpen)
{
    struct Row {
        const char* what;
        std::function<void(SimPrinter&)> knob;
        int handshakes; // attempts the open makes
    };
    const Row rows[] = {
        {"wrong handshake answer", [](SimPrinter& p) { p.SetHandshake(SimPrinter::Answer::Wrong); }, 6},
        {"status value 1", [](SimPrinter& p) { p.SetStatusValue(1); }, 6},
        {"SpeedLimit:0", [](SimPrinter& p) { p.SetParameterText("Model:SIM-80\nSpeedLimit:0\n"); }, 1},
        {"no parameter reply", [](SimPrinter& p) { p.SetParameterAnswer(false); }, 1},
    };
    // The rows run side by side: each waits for six one-second attempts.
    std::vector<std::unique_ptr<SimPrinter>> printers;
    std::vector<std::thread> threads;
    std::vector<void*> results(std::size(rows), reinterpret_cast<void*>(1));
    Events events;
    for (size_t i = 0; i < std::size(rows); ++i) {
        printers.emplace_back(new SimPrinter);
        ASSERT_TRUE(printers[i]->StartTcp());
        rows[i].knob(*printers[i]);
    }
    for (size_t i = 0; i < std::size(rows); ++i)
        threads.emplace_back([&, i] { results[i] = OpenOn(Road::Tcp, *printers[i]); });
    for (auto& t : threads)
        t.join();
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].what);
        EXPECT_EQ(results[i], nullptr);
        EXPECT_EQ(printers[i]->HandshakeCount(), rows[i].handshakes);
    }
    ASSERT_TRUE(events.WaitCount(events.failed, std::size(rows)));
    std::lock_guard<std::mutex> lock(events.mutex);
    for (void* h : events.failed)
        EXPECT_EQ(h, nullptr);
}

// Status events as (handle, error bits); events of other tests' handles are there too.
std::mutex g_statusMutex;
std::vector<std::pair<void*, uint64_t>> g_statusEvents;
void OnStatus(void* h, uint64_t errorBits, uint64_t, void*)
{
    std::lock_guard<std::mutex> lock(g_statusMutex);
    g_statusEvents.emplace_back(h, errorBits);
}

// The status report after the handshake answer comes inside plain data whose 03,
// seven bytes before it, checks as a package header with the report's first bytes.
// The open must still see the report, in the first attempt.
TEST(PortOpenTcp, StatusReportAfterAnEarly03StillCounts)
{
    SimPrinter printer;
    ASSERT_TRUE(printer.StartTcp());
    printer.SetAfterHandshakeAnswer(HexBytes("03 41 42 43 44 45 46 53 00 00 57 00 02 00 06 5A 5A"));
    ASSERT_EQ(ZK_Printer_AddOnPrinterStatusEvent(OnStatus, nullptr), 1);
    void* h = OpenOn(Road::Tcp, printer);
    ZK_Printer_RemoveOnPrinterStatusEvent(OnStatus);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(printer.HandshakeCount(), 1);
    {
        std::lock_guard<std::mutex> lock(g_statusMutex);
        std::vector<uint64_t> ours;
        for (const auto& e : g_statusEvents)
            if (e.first == h)
                ours.push_back(e.second);
        EXPECT_EQ(ours, std::vector<uint64_t>{0x57});
        g_statusEvents.clear();
    }
    uint64_t errorBits = 0;
    ASSERT_EQ(ZK_Printer_GetPrinterStatusInfo(h, &errorBits, nullptr, nullptr), 1);
    EXPECT_EQ(errorBits, 0x57u);
    EXPECT_EQ(ZK_Printer_GetPrinterParameters_PrintSpeed(h), 150);
    EXPECT_EQ(ZK_Port_Close(h), 1);
}

// A printer that never answers the handshake but reports a good status value by
// itself must not pass on the block's initial handshake value, even when that
// equals the expected answer.
TEST(PortOpenTcp, HandshakeNeedsAnAnswerAfterItWasWritten)
{
    unsigned char token[4];
    // 0 is the value the status block starts with.
    TokenWhoseAnswer([](uint16_t answer) { return answer == 0; }, token);
    PortHandle::SetHandshakeTokenForTest(token);
    SimPrinter printer;
    ASSERT_TRUE(printer.StartTcp());
    printer.SetHandshake(SimPrinter::Answer::Silent);
    printer.SetPeriodicStatus(50);
    void* h = OpenOn(Road::Tcp, printer);
    PortHandle::SetHandshakeTokenForTest(nullptr);
    EXPECT_EQ(h, nullptr);
    EXPECT_EQ(printer.HandshakeCount(), 6);
}

// A slow link: the answers to the first attempt's packages are still dripping in
// when the parameter text is read; they must not end or hide the text.
TEST(PortOpenTcp, PrinterSendingOneByteEvery20MsOpens)
{
    SimPrinter printer;
    ASSERT_TRUE(printer.StartTcp());
    printer.SetDrip(20);
    void* h = OpenOn(Road::Tcp, printer);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(ZK_Port_IsOpened(h), 1);
    EXPECT_GE(printer.HandshakeCount(), 2);
    ZK_Port_Close(h);
}

// The road without status reports (the protocol opens): no handshake; the device
// text and the parameter reply decide. No events fire for these opens.
TEST(PortOpenPty, ProtocolOpenWithoutStatusReports)
{
    Events events;
    SimPrinter printer;
    ASSERT_TRUE(printer.StartPty());
    void* h = ZK_Proto_OpenCom(printer.PtyPath().c_str(), 115200, 8, 0, 0);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(printer.HandshakeCount(), 0);
    EXPECT_EQ(printer.Frames(SimFrameKind::ParameterRequest).size(), 1u);
    EXPECT_EQ(Internal(h)->statusPush, 0);
    // Valid without any status report.
    EXPECT_EQ(ZK_Port_IsConnectionValid(h), 1);
    EXPECT_EQ(ZK_Port_Close(h), 1);

    printer.SetDeviceInfo("");
    printer.ClearRecord();
    EXPECT_EQ(ZK_Proto_OpenCom(printer.PtyPath().c_str(), 115200, 8, 0, 0), nullptr);
    // Three attempts, then the setup gives up.
    EXPECT_EQ(printer.Frames(SimFrameKind::ClearBuffer).size(), 6u);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // Other tests' handles may still report; none of these opens may.
    std::lock_guard<std::mutex> lock(events.mutex);
    for (const std::string& name : events.names)
        EXPECT_NE(name, printer.PtyPath());
    for (void* closed : events.closed)
        EXPECT_NE(closed, h);
}

TEST(PortOpenCom, FlowControlOneOpensWithout)
{
    SimPrinter printer;
    ASSERT_TRUE(printer.StartPty());
    for (int flow : {1, 2}) {
        void* h = ZK_Port_OpenCom(printer.PtyPath().c_str(), 9600, 8, 0, 0, flow);
        ASSERT_NE(h, nullptr) << flow;
        EXPECT_EQ(Internal(h)->portConfiguration.comFlowControl, flow == 1 ? 0 : flow);
        EXPECT_EQ(ZK_Port_SetComBaudrate(h, 38400), 1);
        EXPECT_EQ(ZK_Port_GetComFlowControlCTSSignal(h), -1);
        EXPECT_EQ(ZK_Port_Close(h), 1);
    }
}

// File, memory and hex-text ports open without a word to a printer.
TEST(PortOpenWriteOnly, OpensWriteNothing)
{
    TempDir dir;
    const std::string path = dir / "out.bin";
    {
        std::ofstream f(path, std::ios::binary);
        f << "old";
    }
    Events events;
    void* file = ZK_Port_OpenFile(path.c_str());
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(ReadFileText(path), "old");
    const unsigned char abc[] = {'a', 'b', 'c'};
    EXPECT_EQ(ZK_Port_Write(file, abc, 3, 1000), 3);
    EXPECT_EQ(ReadFileText(path), "oldabc");
    EXPECT_EQ(ZK_Port_IsConnectionValid(file), 1);

    void* memory = ZK_Port_OpenMemoryBuffer(64);
    ASSERT_NE(memory, nullptr);
    EXPECT_EQ(ZK_Port_GetMemoryBufferDataLength(memory), 0u);
    void* hex = ZK_Port_OpenHexCmdGenerator(64);
    ASSERT_NE(hex, nullptr);
    EXPECT_EQ(ZK_Port_GetHexCmdGeneratorDataLength(hex), 0u);

    // Only the file port announces itself (other tests' late events aside).
    ASSERT_TRUE(WaitUntil([&] {
        std::lock_guard<std::mutex> lock(events.mutex);
        return std::count(events.opened.begin(), events.opened.end(), file) == 1;
    }));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    {
        std::lock_guard<std::mutex> lock(events.mutex);
        EXPECT_EQ(std::count(events.opened.begin(), events.opened.end(), memory), 0);
        EXPECT_EQ(std::count(events.opened.begin(), events.opened.end(), hex), 0);
        EXPECT_NE(std::find(events.names.begin(), events.names.end(), path), events.names.end());
    }
    for (void* h : {file, memory, hex})
        EXPECT_EQ(ZK_Port_Close(h), 1);
}

TEST(PortOpenWriteOnly, RefusedOpens)
{
    TempDir dir;
    const std::string longPath = dir.Path() + "/" + std::string(300, 'x');
    EXPECT_EQ(ZK_Port_OpenFile(longPath.c_str()), nullptr);
    EXPECT_EQ(ZK_Port_OpenFile(nullptr), nullptr);
    EXPECT_EQ(ZK_Port_OpenFile((dir / "missing/dir/file").c_str()), nullptr);
    EXPECT_EQ(ZK_Port_OpenMemoryBuffer(0), nullptr);
    EXPECT_EQ(ZK_Port_OpenTcp(nullptr, nullptr, 9100, 100), nullptr);
    EXPECT_EQ(ZK_Port_OpenCom(nullptr, 9600, 8, 0, 0, 0), nullptr);
    EXPECT_EQ(ZK_Port_OpenUsb(""), nullptr);
    for (auto open : {ZK_Port_OpenBtSpp, ZK_Port_OpenBtBle, ZK_Port_OpenBtBleProtoV2, ZK_Port_OpenBtBleProtoV3,
                      ZK_Port_OpenBtBleProtoV4, ZK_Port_OpenBtBleProtoVA})
        EXPECT_EQ(open("00:11:22:33:44:55"), nullptr);
    // Earlier tests' close watches may still be finishing.
    EXPECT_TRUE(WaitUntil([] { return HandleRegistry::Instance().LiveCount() == 0; }));
}

// Closing twice: 1, then 0, and exactly one closed event.
TEST(PortClose, DoubleCloseFiresOneClosedEvent)
{
    SimPrinter printer;
    ASSERT_TRUE(printer.StartTcp());
    Events events;
    void* h = OpenOn(Road::Tcp, printer);
    ASSERT_NE(h, nullptr);
    ASSERT_TRUE(events.WaitCount(events.opened, 1));
    EXPECT_EQ(ZK_Port_Close(h), 1);
    EXPECT_EQ(ZK_Port_Close(h), 0);
    ASSERT_TRUE(events.WaitCount(events.closed, 1));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(events.Count(events.closed), 1u);
    EXPECT_EQ(events.closed[0], h);
    EXPECT_EQ(ZK_Port_IsOpened(h), 0);
}

// A serial line that drops under the receive thread: the transport closes itself,
// the watch drops the registry's reference and the handle becomes invalid.
TEST(PortClose, LineDropEndsTheHandle)
{
    SimPrinter printer;
    ASSERT_TRUE(printer.StartPty());
    Events events;
    void* h = OpenOn(Road::Pty, printer);
    ASSERT_NE(h, nullptr);
    printer.HangUp();
    ASSERT_TRUE(events.WaitCount(events.closed, 1, 5000));
    EXPECT_TRUE(WaitUntil([&] { return HandleRegistry::Instance().SlotOf(h) < 0; }, 3000));
    EXPECT_EQ(ZK_Port_Close(h), 0);
    EXPECT_EQ(ZK_Port_Write(h, reinterpret_cast<const unsigned char*>("x"), 1, 100), -1);
}

// A TCP printer that hangs up ends its handle like a dropped serial line: one closed
// event, the registry entry released once, the caller's close then 0.
TEST(PortClose, PrinterHangUpEndsATcpHandle)
{
    SimPrinter printer;
    ASSERT_TRUE(printer.StartTcp());
    Events events;
    void* h = OpenOn(Road::Tcp, printer);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(ZK_Port_IsOpened(h), 1);
    printer.HangUp();
    ASSERT_TRUE(WaitUntil([&] { return HandleRegistry::Instance().SlotOf(h) < 0; }, 5000));
    EXPECT_EQ(ZK_Port_IsOpened(h), 0);
    EXPECT_EQ(ZK_Port_Close(h), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::lock_guard<std::mutex> lock(events.mutex);
    EXPECT_EQ(std::count(events.closed.begin(), events.closed.end(), h), 1);
}

// Closing from the callbacks that run on a receive thread, the handle's own or another
// one: the close returns, the handle ends after the callback, and other handles'
// events keep coming.
struct CloseFromCallback {
    static std::atomic<void*> trigger, victim;
    static std::atomic<int> result, seen;
    static void Run(void* h)
    {
        if (h != trigger.load())
            return;
        if (void* v = victim.exchange(nullptr))
            result = ZK_Port_Close(v);
        ++seen;
    }
    static void OnReceived(void* h, const unsigned char*, int, void*) { Run(h); }
    static void OnStatus(void* h, uint64_t, uint64_t, void*) { Run(h); }
    static void OnPrinted(void* h, uint32_t, void*) { Run(h); }
    static void OnReceivedCount(void* h, uint32_t, void*) { Run(h); }
};
std::atomic<void*> CloseFromCallback::trigger{nullptr};
std::atomic<void*> CloseFromCallback::victim{nullptr};
std::atomic<int> CloseFromCallback::result{-1};
std::atomic<int> CloseFromCallback::seen{0};

TEST(PortClose, FromTheCallbacksOfAReceiveThread)
{
    using C = CloseFromCallback;
    struct Row {
        const char* name;
        std::function<void(bool add)> list;
        std::function<void(SimPrinter&)> fire;
    };
    const Row rows[] = {
        {"received",
         [](bool add) { add ? ZK_Port_AddOnPortReceivedEvent(C::OnReceived, nullptr) : ZK_Port_RemoveOnPortReceivedEvent(C::OnReceived); },
         [](SimPrinter& p) { p.SendRaw({'x'}); }},
        {"status",
         [](bool add) { add ? ZK_Printer_AddOnPrinterStatusEvent(C::OnStatus, nullptr) : ZK_Printer_RemoveOnPrinterStatusEvent(C::OnStatus); },
         [](SimPrinter& p) { p.SendStatus(0, 0, 0, 0, 0, 2); }},
        {"printed",
         [](bool add) { add ? ZK_Printer_AddOnPrinterPrintedEvent(C::OnPrinted, nullptr) : ZK_Printer_RemoveOnPrinterPrintedEvent(C::OnPrinted); },
         [](SimPrinter& p) { p.SendStatus(2, 1, 0, 0, 0, 0); }},
        {"received count",
         [](bool add) { add ? ZK_Printer_AddOnPrinterReceivedEvent(C::OnReceivedCount, nullptr) : ZK_Printer_RemoveOnPrinterReceivedEvent(C::OnReceivedCount); },
         [](SimPrinter& p) { p.SendStatus(3, 0, 0, 0, 1, 0); }},
    };
    for (const Row& row : rows) {
        for (bool own : {true, false}) {
            SCOPED_TRACE(std::string(row.name) + (own ? ", own handle" : ", another handle"));
            SimPrinter pa, pb;
            ASSERT_TRUE(pa.StartTcp());
            ASSERT_TRUE(pb.StartTcp());
            Events events;
            void* ha = OpenOn(Road::Tcp, pa);
            void* hb = OpenOn(Road::Tcp, pb);
            // A row that stops early still ends what it opened, before its event record
            // goes: no late closed event may reach the tests that follow.
            struct EndRow {
                const Row& row;
                Events& events;
                void* handles[2];
                ~EndRow()
                {
                    row.list(false);
                    for (void* h : handles) {
                        if (!h)
                            continue;
                        ZK_Port_Close(h);
                        WaitUntil([&] {
                            std::lock_guard<std::mutex> lock(events.mutex);
                            return std::count(events.closed.begin(), events.closed.end(), h) > 0;
                        });
                    }
                }
            } endRow{row, events, {ha, hb}};
            ASSERT_NE(ha, nullptr);
            ASSERT_NE(hb, nullptr);
            C::result = -1;
            C::seen = 0;
            C::trigger = ha;
            C::victim = own ? ha : hb;
            row.list(true);
            row.fire(pa);
            if (!WaitUntil([] { return C::result != -1; }, 5000)) {
                // A close that never returns cannot be undone: stop here.
                std::fprintf(stderr, "%s: ZK_Port_Close from the callback never returned\n", row.name);
                std::fflush(stderr);
                _exit(1);
            }
            EXPECT_EQ(C::result.load(), 1);
            void* ended = own ? ha : hb;
            void* survivor = own ? hb : ha;
            SimPrinter& survivorPrinter = own ? pb : pa;
            EXPECT_TRUE(WaitUntil([&] { return HandleRegistry::Instance().SlotOf(ended) < 0; }, 5000));
            EXPECT_EQ(ZK_Port_Close(ended), 0);
            C::seen = 0;
            C::trigger = survivor;
            row.fire(survivorPrinter);
            EXPECT_TRUE(WaitUntil([] { return C::seen > 0; }, 3000)) << "events of the other handle stopped";
            row.list(false);
            EXPECT_EQ(ZK_Port_Close(survivor), 1);
            // No late closed event may reach the tests that follow.
            EXPECT_TRUE(WaitUntil([&] {
                std::lock_guard<std::mutex> lock(events.mutex);
                return std::count(events.closed.begin(), events.closed.end(), ha) == 1 &&
                       std::count(events.closed.begin(), events.closed.end(), hb) == 1;
            }));
        }
    }
}

// A port that closed before the watch was installed goes through the close path
// at once, once.
TEST(PortClose, WatchOnAnAlreadyClosedPort)
{
    Events events;
    void* h = ZK_Port_OpenMemoryBuffer(16);
    ASSERT_NE(h, nullptr);
    Internal(h)->currentIO->Close();
    InstallCloseWatch(h);
    ASSERT_TRUE(events.WaitCount(events.closed, 1));
    EXPECT_TRUE(WaitUntil([&] { return HandleRegistry::Instance().SlotOf(h) < 0; }, 3000));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(events.Count(events.closed), 1u);
    EXPECT_EQ(ZK_Port_Close(h), 0);
}

bool RefuseThreads() { return false; }

// A port that dies right after opening: its closed event comes after its opened event,
// however long the opened callbacks take.
struct EventOrder {
    static std::mutex mutex;
    static std::vector<std::pair<void*, std::string>> seen;
    static void OnOpened(void* h, const char*, void*)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        std::lock_guard<std::mutex> lock(mutex);
        seen.push_back({h, "opened"});
    }
    static void OnClosed(void* h, void*)
    {
        std::lock_guard<std::mutex> lock(mutex);
        seen.push_back({h, "closed"});
    }
    static std::vector<std::string> Of(void* h)
    {
        std::lock_guard<std::mutex> lock(mutex);
        std::vector<std::string> out;
        for (auto& e : seen)
            if (e.first == h)
                out.push_back(e.second);
        return out;
    }
};
std::mutex EventOrder::mutex;
std::vector<std::pair<void*, std::string>> EventOrder::seen;

TEST(PortOpenEvents, ClosedComesAfterOpenedForAPortThatDiesAtOnce)
{
    SimPrinter printer;
    ASSERT_TRUE(printer.StartPty());
    ZK_Port_AddOnPortOpenedEvent(EventOrder::OnOpened, nullptr);
    ZK_Port_AddOnPortClosedEvent(EventOrder::OnClosed, nullptr);
    void* h = OpenOn(Road::Pty, printer);
    printer.HangUp();
    EXPECT_TRUE(WaitUntil([&] { return EventOrder::Of(h).size() >= 2; }, 5000));
    ZK_Port_RemoveOnPortOpenedEvent(EventOrder::OnOpened);
    ZK_Port_RemoveOnPortClosedEvent(EventOrder::OnClosed);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(EventOrder::Of(h), (std::vector<std::string>{"opened", "closed"}));
}

// Without threads the events still fire, on the caller's thread, and the export returns.
TEST(PortOpenEvents, NoThreadFiresOnTheCallingThread)
{
    TempDir dir;
    Events events;
    SetRunDetachedGateForTest(RefuseThreads);
    void* h = ZK_Port_OpenFile((dir / "a.bin").c_str());
    void* none = ZK_Port_OpenFile((dir / "no/such/dir").c_str());
    int closed = h ? ZK_Port_Close(h) : 0;
    SetRunDetachedGateForTest(nullptr);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(closed, 1);
    const std::string a = dir / "a.bin", missing = dir / "no/such/dir";
    std::lock_guard<std::mutex> lock(events.mutex);
    EXPECT_EQ(std::count(events.opened.begin(), events.opened.end(), h), 1);
    EXPECT_EQ(std::count(events.closed.begin(), events.closed.end(), h), 1);
    int ours = 0;
    for (size_t i = 0; i < events.names.size(); ++i) {
        if (events.names[i] != a && events.names[i] != missing)
            continue;
        ++ours;
        EXPECT_EQ(events.threads[i], std::this_thread::get_id()) << events.names[i];
    }
    EXPECT_EQ(ours, 2);
    EXPECT_EQ(HandleRegistry::Instance().SlotOf(h), -1);
}

} // namespace
