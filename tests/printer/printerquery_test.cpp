// Print results, real-time status, the parameter text and the small printer
// commands, on a printer that reports by itself (TCP) and on one that does not
// (the protocol serial open), plus the command bytes on a memory port.
#include "hexbytes.h"
#include "porthandle.h"
#include "printerquery.h"
#include "quillomat.h"
#include "simhandle.h"
#include "waituntil.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <thread>

namespace {

using Road = SimHandle::Road;

std::vector<uint32_t> PrintResultIds(SimPrinter& printer)
{
    std::vector<uint32_t> ids;
    for (const SimFrame& f : printer.Frames(SimFrameKind::PrintResultRequest))
        ids.push_back(f.printResultId);
    return ids;
}

TEST(ParseSpeedLimit, Values)
{
    struct Row {
        const char* text;
        bool found;
        int32_t speed;
    } rows[] = {
        {"Model:SIM\nSpeedLimit:150\n", true, 150},
        {"SpeedLimit:0", true, 0},
        {"SpeedLimit: 42", true, 42},
        {"SpeedLimit:-5", true, -5},
        {"SpeedLimit:", true, 0},
        {"SpeedLimit:abc", true, 0},
        {"SpeedLimit:99999999999999999999", true, INT32_MAX},
        {"SpeedLimit:-99999999999999999999", true, INT32_MIN},
        {"SpeedLimit:2147483647", true, INT32_MAX},
        {"Speed:150", false, -1},
        {"", false, -1},
    };
    for (const Row& r : rows) {
        int32_t speed = -1;
        EXPECT_EQ(ParseSpeedLimit(r.text, &speed), r.found) << r.text;
        EXPECT_EQ(speed, r.speed) << r.text;
    }
}

TEST(LabelAdjustDots, TruncatesAndClamps)
{
    struct Row {
        double mm;
        uint8_t dotsPerMm;
        int dots;
    } rows[] = {
        {1.5, 8, 12},   {-2.0, 8, -16},   {-0.1, 8, 0},      {15.875, 8, 127}, {16.0, 8, 127},
        {-16.0, 8, -128}, {-100.0, 8, -128}, {1e300, 8, 127}, {-1e300, 8, -128}, {NAN, 8, 0},
        {INFINITY, 8, 127}, {3.0, 0, 0},
    };
    for (const Row& r : rows)
        EXPECT_EQ(LabelAdjustDots(r.mm, r.dotsPerMm), r.dots) << r.mm << " mm at " << int(r.dotsPerMm);
}

// What the small commands put on the wire, collected by a memory port.
TEST(PrinterCommands, BytesOnAMemoryPort)
{
    struct Row {
        const char* what;
        std::function<int(void*)> call;
        const char* hex;
    } rows[] = {
        {"clear buffer", ZK_Printer_ClearPrinterBuffer, "10 05 FF 01 02"},
        {"clear error", ZK_Printer_ClearPrinterError, "10 05 01 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
                                                      "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
                                                      "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"},
        // The dots per millimetre are not known yet: both bytes are 0.
        {"label adjustment", [](void* h) { return ZK_Printer_SetPrinterLabelPositionAdjustmentInfo(h, 1.5, -2.0); },
         "1F 28 4C 04 00 53 00 00 53"},
    };
    for (const Row& r : rows) {
        void* h = ZK_Port_OpenMemoryBuffer(256);
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(r.call(h), 1) << r.what;
        EXPECT_EQ(ToHex(ZK_Port_GetMemoryBufferDataPointer(h), ZK_Port_GetMemoryBufferDataLength(h)),
                  ToHex(HexBytes(r.hex)))
            << r.what;
        ZK_Port_Close(h);
        EXPECT_EQ(r.call(h), 0) << r.what << " on a closed handle";
    }
}

// Ids 0..9, then 0 again; each confirmed on a printer that reports by itself.
TEST(PrintResult, IdsRollOverAfterNine)
{
    SimHandle s;
    ASSERT_TRUE(s.Open(Road::Tcp));
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(ZK_Pos_QueryPrintResult(s.handle, 2000), 1) << i;
    EXPECT_EQ(PrintResultIds(s.printer), (std::vector<uint32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0}));
    EXPECT_EQ(ToHex(s.printer.Frames(SimFrameKind::PrintResultRequest)[3].bytes),
              ToHex(HexBytes("1D 28 48 06 00 30 30 03 00 00 00")));
}

TEST(PrintResult, PushedRoadFailures)
{
    SimHandle s;
    ASSERT_TRUE(s.Open(Road::Tcp));
    // A confirmation of another id is skipped until the time is up.
    s.printer.SetPrintResult(SimPrinter::PrintResult::WrongId);
    EXPECT_EQ(ZK_Pos_QueryPrintResult(s.handle, 300), 0);
    s.printer.SetPrintResult(SimPrinter::PrintResult::NotPrinted);
    EXPECT_EQ(ZK_Pos_QueryPrintResult(s.handle, 2000), 0);
    s.printer.SetPrintResult(SimPrinter::PrintResult::Confirm);
    EXPECT_EQ(ZK_Pos_QueryPrintResult(s.handle, 2000), 1);

    // An error reported by the printer ends the query at once, after the request.
    s.printer.SetStatusBytes(0x00, 0x04);
    s.printer.SendStatus(0, 0, 0x00, 0x04, 0x00, 0x02);
    ASSERT_TRUE(WaitUntil([&] {
        uint64_t error = 0;
        ZK_Printer_GetPrinterStatusInfo(s.handle, &error, nullptr, nullptr);
        return error == 0x04;
    }));
    s.printer.SetPrintResult(SimPrinter::PrintResult::Confirm, 500);
    s.printer.ClearRecord();
    // The confirmation would come after 500 ms; the query must not wait for it.
    EXPECT_EQ(ZK_Pos_QueryPrintResult(s.handle, 5000), 0);
    EXPECT_TRUE(s.printer.WaitForFrames(SimFrameKind::PrintResultRequest, 1, 2000));
}

// Without status reports the query asks for the real-time status first and polls it.
TEST(PrintResult, PolledRoad)
{
    SimHandle s;
    ASSERT_TRUE(s.Open(Road::ProtoPty));
    EXPECT_EQ(ZK_Pos_QueryPrintResult(s.handle, 2000), 1);
    auto frames = s.printer.Frames();
    ASSERT_GE(frames.size(), 2u);
    EXPECT_EQ(frames[0].kind, SimFrameKind::RealTimeStatus);
    EXPECT_EQ(frames[0].statusRequest, 1);
    EXPECT_EQ(PrintResultIds(s.printer), std::vector<uint32_t>{0});

    // Another id ends a polled query with 0.
    s.printer.SetPrintResult(SimPrinter::PrintResult::WrongId);
    EXPECT_EQ(ZK_Pos_QueryPrintResult(s.handle, 2000), 0);

    // Offline: no request is written.
    s.printer.SetPrintResult(SimPrinter::PrintResult::Confirm);
    s.printer.SetOffline(true);
    s.printer.ClearRecord();
    EXPECT_EQ(ZK_Pos_QueryPrintResult(s.handle, 2000), 0);
    EXPECT_TRUE(PrintResultIds(s.printer).empty());
}

TEST(RealTimeStatus, FourBytesOrZero)
{
    SimHandle s;
    ASSERT_TRUE(s.Open(Road::Tcp));
    EXPECT_EQ(ZK_Pos_QueryRTStatus(s.handle, 2000), 0x12121212u);
    s.printer.SetRealTimeStatus(1, 0x16);
    s.printer.SetRealTimeStatus(4, 0x72);
    EXPECT_EQ(ZK_Pos_QueryRTStatus(s.handle, 2000), 0x72121216u);
    EXPECT_EQ(ToHex(s.printer.Frames(SimFrameKind::RealTimeStatus).front().bytes), "10 04 01");

    s.printer.SetSilent(true);
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(ZK_Pos_QueryRTStatus(s.handle, 700), 0u);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(650));
    EXPECT_EQ(ZK_Pos_QueryRTStatus(nullptr, 100), 0u);
}

TEST(PrinterParameters, SpeedStoredAndStaleTailNotReread)
{
    SimHandle s;
    ASSERT_TRUE(s.Open(Road::Tcp));
    EXPECT_EQ(ZK_Printer_GetPrinterParameters_PrintSpeed(s.handle), 150);

    s.printer.SetParameterText("Model:SIM-80\nSpeedLimit:0\n");
    EXPECT_EQ(ZK_Printer_ReadPrinterParameters(s.handle), 0);
    EXPECT_EQ(ZK_Printer_GetPrinterParameters_PrintSpeed(s.handle), 0);

    s.printer.SetParameterText("Model:SIM-80 with a long model text\nSpeedLimit:120\n");
    EXPECT_EQ(ZK_Printer_ReadPrinterParameters(s.handle), 1);
    EXPECT_EQ(ZK_Printer_GetPrinterParameters_PrintSpeed(s.handle), 120);

    // A short reply without its zero byte must not be read together with the tail
    // of the longer one before it.
    s.printer.SetParameterAnswer(false);
    std::thread answer([&] {
        if (s.printer.WaitForFrames(SimFrameKind::ParameterRequest, 1, 3000))
            s.printer.SendRaw(HexBytes("4D 6F 64 65 6C 3A 59"));
    });
    EXPECT_EQ(ZK_Printer_ReadPrinterParameters(s.handle), 0);
    answer.join();
    EXPECT_EQ(ZK_Printer_GetPrinterParameters_PrintSpeed(nullptr), -1);
}

TEST(PrinterFirmwareVersion, CutToCapacity)
{
    SimHandle s;
    ASSERT_TRUE(s.Open(Road::Tcp, [](SimPrinter& p) { p.SetDeviceInfo("V1.23"); }));
    char buffer[4] = {'x', 'x', 'x', 'x'};
    unsigned needed = 0;
    EXPECT_EQ(ZK_Printer_GetPrinterFirmwareVersion(s.handle, buffer, sizeof buffer, &needed), 1);
    EXPECT_STREQ(buffer, "V1.");
    EXPECT_EQ(needed, 6u);
    EXPECT_EQ(ZK_Printer_GetPrinterFirmwareVersion(s.handle, nullptr, 0, &needed), 1);
    EXPECT_EQ(ZK_Printer_GetPrinterFirmwareVersion(nullptr, buffer, sizeof buffer, &needed), 0);
}

// 8 dots per mm: 1.5 mm print and -2 mm tear go out as 0C and F0; the getter
// reports what the printer echoes in its type-4 report.
TEST(LabelPosition, SetAndEcho)
{
    SimHandle s;
    ASSERT_TRUE(s.Open(Road::Tcp));
    double print = 9, tear = 9;
    uint64_t time = 0;
    EXPECT_EQ(ZK_Printer_SetPrinterLabelPositionAdjustmentInfo(s.handle, 1.5, -2.0), 1);
    ASSERT_TRUE(s.printer.WaitForFrames(SimFrameKind::Vendor, 1, 2000));
    EXPECT_EQ(ToHex(s.printer.Frames(SimFrameKind::Vendor)[0].bytes), "1F 28 4C 04 00 53 F0 0C AF");
    s.printer.SendStatus(4, 0xF0, 0x0C, 0, 0, 0);
    ASSERT_TRUE(WaitUntil([&] {
        ZK_Printer_GetPrinterLabelPositionAdjustmentInfo(s.handle, &print, &tear, &time);
        return time != 0;
    }));
    EXPECT_DOUBLE_EQ(print, 1.5);
    EXPECT_DOUBLE_EQ(tear, -2.0);

    // Far out of range: clamped to what a signed byte holds.
    EXPECT_EQ(ZK_Printer_SetPrinterLabelPositionAdjustmentInfo(s.handle, 1000.0, NAN), 1);
    ASSERT_TRUE(s.printer.WaitForFrames(SimFrameKind::Vendor, 2, 2000));
    EXPECT_EQ(ToHex(s.printer.Frames(SimFrameKind::Vendor)[1].bytes), "1F 28 4C 04 00 53 00 7F 2C");

    // Unknown dots per mm: 0 and the outputs untouched.
    void* memory = ZK_Port_OpenMemoryBuffer(16);
    print = 7;
    EXPECT_EQ(ZK_Printer_GetPrinterLabelPositionAdjustmentInfo(memory, &print, nullptr, nullptr), 0);
    EXPECT_EQ(print, 7);
    ZK_Port_Close(memory);
}

} // namespace
