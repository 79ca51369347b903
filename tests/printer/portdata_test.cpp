// Raw data on a handle: the data ring the printer's plain bytes land in, writes,
// the liveness test, the memory and hex-text ports, and what bad arguments give.
#include "handleobject.h"
#include "hexbytes.h"
#include "nowms.h"
#include "porthandle.h"
#include "quillomat.h"
#include "simhandle.h"
#include "waituntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

using Road = SimHandle::Road;

TEST(PortData, ReadsWhatThePrinterSent)
{
    SimHandle s;
    ASSERT_TRUE(s.Open(Road::Tcp));
    unsigned char buffer[16] = {};

    // Nothing waiting and no time: back at once with nothing.
    EXPECT_EQ(ZK_Port_Read(s.handle, buffer, sizeof buffer, 0), 0);

    // A status report in the middle is taken out of the data.
    Bytes stream = HexBytes("61 62 63 00");
    Bytes status = SimPrinter::StatusPacketBytes(3, 0, 0, 0x27, 0x10, 0);
    stream.insert(stream.begin() + 1, status.begin(), status.end());
    s.printer.SendRaw(stream);
    s.printer.SendRaw(HexBytes("78 79"));
    ASSERT_TRUE(WaitUntil([&] { return ZK_Port_Available(s.handle) == 6; }));
    EXPECT_EQ(ZK_Port_ReadUntilByte(s.handle, buffer, sizeof buffer, 1000, 0), 4);
    EXPECT_EQ(ToHex(buffer, 4), "61 62 63 00");
    uint32_t received = 0;
    ZK_Printer_GetPrinterReceivedInfo(s.handle, &received, nullptr);
    EXPECT_EQ(received, 10000u);

    EXPECT_EQ(ZK_Port_SkipAvailable(s.handle), 1);
    EXPECT_EQ(ZK_Port_Available(s.handle), 0);
    s.printer.SendRaw(HexBytes("41 42 43"));
    ASSERT_TRUE(WaitUntil([&] { return ZK_Port_Available(s.handle) == 3; }));
    // Waits for the whole length until the time is up.
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(ZK_Port_Read(s.handle, buffer, 5, 300), 3);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(280));

    const unsigned char text[] = {'h', 'i'};
    EXPECT_EQ(ZK_Port_Write(s.handle, text, 2, 1000), 2);
    ASSERT_TRUE(s.printer.WaitForFrames(SimFrameKind::Data, 1, 2000));
    EXPECT_EQ(ToHex(s.printer.Received()), "68 69");
}

// A reply may end in 03 (a paper-sensor status byte, say), which could begin a
// package: it is read up to that 03 though the printer sends nothing more.
TEST(PortData, ReplyEndingIn03IsReadAlone)
{
    SimHandle s;
    ASSERT_TRUE(s.Open(Road::Tcp));
    unsigned char buffer[64] = {};
    s.printer.SendRaw(HexBytes("41 42 43 03"));
    EXPECT_EQ(ZK_Port_ReadUntilByte(s.handle, buffer, sizeof buffer, 2000, 0x03), 4);
    EXPECT_EQ(ToHex(buffer, 4), "41 42 43 03");
}

// Bytes that came before the ring was emptied are never read after it, not even a
// 03 held back as a package's possible start: soon after it or later, the next reply
// is the printer's own.
TEST(PortData, ByteHeldBeforeAnEmptyingStartsNoReply)
{
    for (int pauseMs : {20, 500}) {
        SCOPED_TRACE(pauseMs);
        SimHandle s;
        ASSERT_TRUE(s.Open(Road::Tcp));
        unsigned char buffer[16] = {};
        s.printer.SendRaw(HexBytes("41 42 43 03"));
        ASSERT_EQ(ZK_Port_Read(s.handle, buffer, 3, 1000), 3);
        std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
        EXPECT_EQ(ZK_Pos_QueryRTStatus(s.handle, 2000), 0x12121212u);

        s.printer.SendRaw(HexBytes("41 42 43 03"));
        ASSERT_EQ(ZK_Port_Read(s.handle, buffer, 3, 1000), 3);
        std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
        EXPECT_EQ(ZK_Port_SkipAvailable(s.handle), 1);
        s.printer.SendRaw(HexBytes("58 59"));
        EXPECT_EQ(ZK_Port_Read(s.handle, buffer, sizeof buffer, 500), 2);
        EXPECT_EQ(ToHex(buffer, 2), "58 59");
    }
}

// Plain data after a false package header (a header that checks, with the longest
// data length), sent as a fast printer sends it: a reader that keeps up gets every
// byte in order.
TEST(PortData, FalseHeaderThenLongStreamReadAsItFills)
{
    SimHandle s;
    ASSERT_TRUE(s.Open(Road::Tcp));
    Bytes stream = HexBytes("41 42 03 FE 2C 00 00 01 00 00 FF FF D0 00");
    for (size_t i = 0; i < 70000; ++i)
        stream.push_back(uint8_t('a' + i % 26));
    // 1 KiB every 5 ms (200 KB/s, faster than a printer sends), each piece on the
    // line before the next is queued.
    std::thread printer([&] {
        for (size_t at = 0; at < stream.size(); at += 1024) {
            const size_t end = std::min(at + 1024, stream.size());
            s.printer.SendRaw(Bytes(stream.begin() + long(at), stream.begin() + long(end)));
            WaitUntil([&] { return s.printer.Sent().size() >= end; });
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    Bytes read;
    unsigned char buffer[4096];
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (read.size() < stream.size() && std::chrono::steady_clock::now() < end) {
        const int n = ZK_Port_Read(s.handle, buffer, sizeof buffer, 100);
        ASSERT_GE(n, 0);
        read.insert(read.end(), buffer, buffer + n);
    }
    printer.join();
    ASSERT_EQ(read.size(), stream.size());
    EXPECT_TRUE(read == stream);
}

// A printer that reports by itself is alive while its last report is recent:
// 8 s over TCP, 6 s on a serial line.
TEST(PortData, ConnectionValidByReportAge)
{
    SimHandle tcp, serial;
    ASSERT_TRUE(tcp.Open(Road::Tcp));
    ASSERT_TRUE(serial.Open(Road::Pty));
    struct Row {
        SimHandle* s;
        uint64_t ageMs;
        int valid;
    } rows[] = {{&tcp, 7000, 1}, {&serial, 7000, 0}, {&serial, 5000, 1}, {&tcp, 9000, 0}};
    for (const Row& r : rows) {
        PortHandle* h = Internal(r.s->handle);
        {
            std::lock_guard<std::mutex> lock(h->statusMutex);
            h->status.statusTimeMs = NowMs() - r.ageMs;
        }
        EXPECT_EQ(ZK_Port_IsConnectionValid(r.s->handle), r.valid) << r.ageMs << (r.s == &tcp ? " tcp" : " serial");
    }
    {
        PortHandle* h = Internal(tcp.handle);
        std::lock_guard<std::mutex> lock(h->statusMutex);
        h->status.statusTimeMs = 0;
    }
    EXPECT_EQ(ZK_Port_IsConnectionValid(tcp.handle), 0);
}

TEST(PortData, MemoryAndHexPortsKeepTheirOwnGetters)
{
    void* memory = ZK_Port_OpenMemoryBuffer(8);
    void* hex = ZK_Port_OpenHexCmdGenerator(64);
    ASSERT_NE(memory, nullptr);
    ASSERT_NE(hex, nullptr);
    const unsigned char bytes[] = {0x1B, 0x40};
    EXPECT_EQ(ZK_Port_Write(memory, bytes, 2, 100), 2);
    EXPECT_EQ(ZK_Port_Write(hex, bytes, 2, 100), 2);
    EXPECT_EQ(ZK_Port_WriteHexCmdGeneratorString(hex, "next"), 4);

    EXPECT_EQ(ZK_Port_GetMemoryBufferDataLength(memory), 2u);
    EXPECT_EQ(ToHex(ZK_Port_GetMemoryBufferDataPointer(memory), 2), "1B 40");
    EXPECT_STREQ(ZK_Port_GetHexCmdGeneratorDataPointer(hex), "1B 40 \r\nnext\r\n");
    EXPECT_EQ(ZK_Port_GetHexCmdGeneratorDataLength(hex), std::strlen("1B 40 \r\nnext\r\n"));

    // The other kind's getters give nothing.
    EXPECT_EQ(ZK_Port_GetMemoryBufferDataPointer(hex), nullptr);
    EXPECT_EQ(ZK_Port_GetMemoryBufferDataLength(hex), 0u);
    EXPECT_EQ(ZK_Port_ClearMemoryBufferData(hex), 0);
    EXPECT_EQ(ZK_Port_GetHexCmdGeneratorDataPointer(memory), nullptr);
    EXPECT_EQ(ZK_Port_GetHexCmdGeneratorDataLength(memory), 0u);
    EXPECT_EQ(ZK_Port_ClearHexCmdGeneratorData(memory), 0);
    EXPECT_EQ(ZK_Port_WriteHexCmdGeneratorString(memory, "x"), -1);
    EXPECT_EQ(ZK_Port_SetComBaudrate(memory, 9600), 0);
    EXPECT_EQ(ZK_Port_GetBtBleProtoV2PacketSendTimesListLength(memory), 0);

    EXPECT_EQ(ZK_Port_ClearMemoryBufferData(memory), 1);
    EXPECT_EQ(ZK_Port_GetMemoryBufferDataLength(memory), 0u);
    EXPECT_EQ(ZK_Port_ClearHexCmdGeneratorData(hex), 1);
    EXPECT_EQ(ZK_Port_GetHexCmdGeneratorDataLength(hex), 0u);
    // Write only: always valid while open, never anything to read.
    EXPECT_EQ(ZK_Port_IsConnectionValid(memory), 1);
    unsigned char b;
    EXPECT_EQ(ZK_Port_Read(memory, &b, 1, 0), 0);
    EXPECT_EQ(ZK_Port_SetDefaultWriteTimeout(memory, 5000), 1);
    EXPECT_EQ(Internal(memory)->posPrinter.GetWriteTimeout(), 5000);
    ZK_Port_Close(memory);
    ZK_Port_Close(hex);
}

// Bad arguments and dead handles give each export's failure value, never a crash.
TEST(PortData, BadArgumentsAndDeadHandles)
{
    void* live = ZK_Port_OpenMemoryBuffer(8);
    void* dead = ZK_Port_OpenMemoryBuffer(8);
    ASSERT_EQ(ZK_Port_Close(dead), 1);
    unsigned char buffer[4];
    struct Row {
        const char* what;
        int result;
        int expected;
    } rows[] = {
        {"read null buffer", ZK_Port_Read(live, nullptr, 4, 0), -1},
        {"read negative length", ZK_Port_Read(live, buffer, -1, 0), -1},
        {"read zero length", ZK_Port_Read(live, buffer, 0, 0), 0},
        {"read until null buffer", ZK_Port_ReadUntilByte(live, nullptr, 4, 0, 0), -1},
        {"write null bytes", ZK_Port_Write(live, nullptr, 4, 0), -1},
        {"write negative length", ZK_Port_Write(live, buffer, -4, 0), -1},
        {"hex string null", ZK_Port_WriteHexCmdGeneratorString(live, nullptr), -1},
        {"read dead", ZK_Port_Read(dead, buffer, 4, 0), -1},
        {"read until dead", ZK_Port_ReadUntilByte(dead, buffer, 4, 0, 0), -1},
        {"write dead", ZK_Port_Write(dead, buffer, 1, 0), -1},
        {"available dead", ZK_Port_Available(dead), -1},
        {"available null", ZK_Port_Available(nullptr), -1},
        {"skip dead", ZK_Port_SkipAvailable(dead), 0},
        {"opened dead", ZK_Port_IsOpened(dead), 0},
        {"valid dead", ZK_Port_IsConnectionValid(dead), 0},
        {"baud dead", ZK_Port_SetComBaudrate(dead, 9600), 0},
        {"cts dead", ZK_Port_GetComFlowControlCTSSignal(dead), -1},
        {"timeout dead", ZK_Port_SetDefaultWriteTimeout(dead, 10), 0},
        {"memory length dead", int(ZK_Port_GetMemoryBufferDataLength(dead)), 0},
        {"clear memory dead", ZK_Port_ClearMemoryBufferData(dead), 0},
        {"hex length dead", int(ZK_Port_GetHexCmdGeneratorDataLength(dead)), 0},
        {"clear hex dead", ZK_Port_ClearHexCmdGeneratorData(dead), 0},
        {"hex string dead", ZK_Port_WriteHexCmdGeneratorString(dead, "x"), -1},
        {"ble clear dead", ZK_Port_ClearBtBleProtoV2PacketSendTimesList(dead), 0},
        {"ble value dead", ZK_Port_GetBtBleProtoV2PacketSendTimesListValue(dead, 0, 0), 0},
        {"close dead", ZK_Port_Close(dead), 0},
    };
    for (const Row& r : rows)
        EXPECT_EQ(r.result, r.expected) << r.what;
    EXPECT_EQ(ZK_Port_GetMemoryBufferDataPointer(dead), nullptr);
    EXPECT_EQ(ZK_Port_GetHexCmdGeneratorDataPointer(dead), nullptr);
    ZK_Port_Close(live);
}

// The hex text is a string from the start and after every clear.
TEST(PortData, HexTextIsAlwaysTerminated)
{
    // Leave old text in memory of the size the generator will take next.
    char* stale = static_cast<char*>(std::malloc(64));
    std::memset(stale, 'A', 64);
    std::free(stale);
    void* hex = ZK_Port_OpenHexCmdGenerator(64);
    ASSERT_NE(hex, nullptr);
    EXPECT_STREQ(ZK_Port_GetHexCmdGeneratorDataPointer(hex), "");
    const unsigned char init[] = {0x1B, 0x40};
    ASSERT_EQ(ZK_Port_Write(hex, init, 2, 100), 2);
    EXPECT_STREQ(ZK_Port_GetHexCmdGeneratorDataPointer(hex), "1B 40 \r\n");
    EXPECT_EQ(ZK_Port_ClearHexCmdGeneratorData(hex), 1);
    EXPECT_STREQ(ZK_Port_GetHexCmdGeneratorDataPointer(hex), "");
    EXPECT_EQ(ZK_Port_GetHexCmdGeneratorDataLength(hex), 0u);
    ZK_Port_Close(hex);
}

// The default write timeout is set on one thread while another writes with it; the
// ThreadSanitizer pass runs this.
TEST(PortDataThreads, WriteTimeoutSetWhileAnotherThreadWrites)
{
    void* handle = ZK_Port_OpenMemoryBuffer(1 << 20);
    ASSERT_NE(handle, nullptr);
    std::atomic<bool> done{false};
    std::thread setter([&] {
        for (int i = 0; !done; ++i)
            ZK_Port_SetDefaultWriteTimeout(handle, 1000 + i % 1000);
    });
    for (int i = 0; i < 2000; ++i)
        ASSERT_EQ(ZK_Printer_ClearPrinterBuffer(handle), 1);
    done = true;
    setter.join();
    EXPECT_EQ(ZK_Port_GetMemoryBufferDataLength(handle), 2000u * 5u);
    ZK_Port_Close(handle);
}

} // namespace
