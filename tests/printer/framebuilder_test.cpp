// The shared frame layouts and byte appenders.
#include "framebuilder.h"
#include "hexbytes.h"
#include "scriptedio.h"
#include "vqioholder.h"
#include "vqmemoryio.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

namespace {

// Builds a frame from the raw bytes of a hex string; an empty string gives an empty frame, as the
// "vendor empty" row uses.
CommandFrame Data(const std::string& hex)
{
    Bytes b = HexBytes(hex);
    CommandFrame f;
    f.Raw(b.data(), b.size());
    return f;
}

// n bytes of 'a', used to probe the length limits.
CommandFrame Filled(size_t n)
{
    std::string block(n, 'a');
    CommandFrame f;
    f.Raw(block.data(), block.size());
    return f;
}

struct FrameRow {
    const char* name;
    std::function<CommandFrame()> build;
    const char* hex;
};

TEST(FrameBuilder, FamiliesGiveExactBytes)
{
    // Worked layouts. The checked position row has 3 data bytes plus 1 check byte, so the length
    // is 04 00, and the check is 53^FC^0C = A3, taken over the data only. Option and user-setting
    // lengths count their option or function byte plus the data. Function frames put the code
    // before a length of data only. Position frames put 01 for a backward count, then the
    // magnitude little-endian: -300 gives 01 2C 01, and 70000 = 0x11170 keeps 70 11.
    const FrameRow rows[] = {
        {"vendor label mode on", [] { return VendorFrame(0x4C, Data("31")); }, "1F 28 4C 01 00 31"},
        {"vendor empty", [] { return VendorFrame(0x71, Data("")); }, "1F 28 71 00 00"},
        {"checked label position", [] { return LabelFrame(Data("53 FC 0C")); }, "1F 28 4C 04 00 53 FC 0C A3"},
        {"checked label sensor", [] { return LabelFrame(Data("46 01")); }, "1F 28 4C 03 00 46 01 47"},
        {"checked mqtt topic", [] { return XorCheckedFrame(0x54, Data("54 00")); }, "1F 28 54 03 00 54 00 54"},
        {"wrapper airkiss", [] { return WrappedFrame(Data("1F 4B 01")); }, "1F 28 0F 04 00 1F 4B 01 55"},
        {"wrapper empty payload", [] { return WrappedFrame(Data("")); }, "1F 28 0F 01 00 00"},
        {"function tls off", [] { return FunctionFrame(0x07, Data("00 00 00 00 00 00 00 00 00")); },
         "1F 28 10 07 09 00 00 00 00 00 00 00 00 00 00"},
        {"function p2p empty", [] { return FunctionFrame(0x05, Data("00 00")); }, "1F 28 10 05 02 00 00 00"},
        {"option label density", [] { return OptionFrame(0x0C, Data("08")); }, "1F 28 11 02 00 0C 08"},
        {"option auto cut wait", [] { return OptionFrame(0x02, CommandFrame().Byte(1).U16LE(1500)); },
         "1F 28 11 04 00 02 01 DC 05"},
        {"option tcp port", [] { return OptionFrame(0x06, CommandFrame().U16LE(9100)); }, "1F 28 11 03 00 06 8C 23"},
        {"user setting", [] { return UserSettingFrame(0x03, Data("09 30 31")); }, "1D 28 45 04 00 03 09 30 31"},
        {"black mark mode", [] { return BlackMarkFrame(0x80, Data("44")); }, "1F 1B 1F 80 04 05 06 44"},
        {"black mark length", [] { return BlackMarkFrame(0x81, CommandFrame().U16LE(400)); },
         "1F 1B 1F 81 04 05 06 90 01"},
        {"print start back 24", [] { return BlackMarkPositionFrame(kBlackMarkPrintStart, -24); },
         "1D 28 46 04 00 01 01 18 00"},
        {"print start forward 24", [] { return BlackMarkPositionFrame(kBlackMarkPrintStart, 24); },
         "1D 28 46 04 00 01 00 18 00"},
        {"print start 0", [] { return BlackMarkPositionFrame(kBlackMarkPrintStart, 0); }, "1D 28 46 04 00 01 00 00 00"},
        {"cut back 300", [] { return BlackMarkPositionFrame(kBlackMarkCut, -300); }, "1D 28 46 04 00 02 01 2C 01"},
        {"cut back 65528", [] { return BlackMarkPositionFrame(kBlackMarkCut, -65528); }, "1D 28 46 04 00 02 01 F8 FF"},
        // Counts past 16 bits keep their low bits; the lowest 64-bit value has none set.
        {"cut 70000", [] { return BlackMarkPositionFrame(kBlackMarkCut, 70000); }, "1D 28 46 04 00 02 00 70 11"},
        {"cut lowest", [] { return BlackMarkPositionFrame(kBlackMarkCut, INT64_MIN); }, "1D 28 46 04 00 02 01 00 00"},
        {"label mode on", [] { return LabelModeFrame(true); }, "1F 28 4C 01 00 31"},
        {"label mode off", [] { return LabelModeFrame(false); }, "1F 28 4C 01 00 00"},
        {"label calibrate", [] { return LabelCalibrateFrame(); }, "1F 63"},
    };
    // Each frame must stay Ok and give exactly the row's bytes.
    for (const FrameRow& row : rows) {
        CommandFrame f = row.build();
        EXPECT_TRUE(f.Ok()) << row.name;
        EXPECT_EQ(ToHex(f.Bytes()), row.hex) << row.name;
    }
}

TEST(FrameBuilder, AppendersByteOrderAndCuts)
{
    CommandFrame f;
    // Values wider than the field keep their low bits: U16LE(0x11234) gives 34 12, and Byte(0x1FF)
    // gives FF. U24BE(1000) gives 00 03 E8.
    f.U16LE(0x11234).U16BE(0x1234).U24BE(1000).U32LE(0x01020304).U32BE(0x01020304).Byte(0x1FF);
    EXPECT_EQ(ToHex(f.Bytes()), "34 12 12 34 00 03 E8 04 03 02 01 01 02 03 04 FF");

    CommandFrame t;
    // Text("abc", 2) takes 61 62. TextZ adds a terminator, and TextZ(nullptr) adds only 00 while
    // the frame stays Ok. Text("xyz", 10) stops at the string's end, so the count is a maximum,
    // not padding.
    t.Text("abc", 2).TextZ("de").TextZ(nullptr).Text("xyz", 10);
    EXPECT_TRUE(t.Ok());
    EXPECT_EQ(ToHex(t.Bytes()), "61 62 64 65 00 00 78 79 7A");
    // The limit caps the length, a shorter string gives its own length, and null gives 0.
    EXPECT_EQ(TextLength("abcdef", 4), 4u);
    EXPECT_EQ(TextLength("ab", 4), 2u);
    EXPECT_EQ(TextLength(nullptr), 0u);
    unsigned char x[] = {0x1F, 0x4B, 0x01};
    // 1F^4B^01 = 55, the same check as the wrapper row; a zero count gives 0.
    EXPECT_EQ(XorOf(x, 3), 0x55);
    EXPECT_EQ(XorOf(x, 0), 0x00);
}

// A length field that cannot carry its data fails the frame; nothing wraps.
TEST(FrameBuilder, LengthLimits)
{
    struct Row {
        const char* name;
        std::function<CommandFrame(size_t)> build;
        size_t largest;
    };
    // Vendor and function lengths count the data alone, so 65535 bytes fit. The other four
    // builders count one extra byte in their length (check, option or function byte), so 65534
    // bytes of data already fill it.
    const Row rows[] = {
        {"Length8", [](size_t n) { return CommandFrame().Length8(n); }, 255},
        {"Length16", [](size_t n) { return CommandFrame().Length16(n); }, 65535},
        {"vendor", [](size_t n) { return VendorFrame(0x54, Filled(n)); }, 65535},
        {"function", [](size_t n) { return FunctionFrame(0x07, Filled(n)); }, 65535},
        {"checked", [](size_t n) { return XorCheckedFrame(0x4C, Filled(n)); }, 65534},
        {"wrapper", [](size_t n) { return WrappedFrame(Filled(n)); }, 65534},
        {"option", [](size_t n) { return OptionFrame(0x02, Filled(n)); }, 65534},
        {"user setting", [](size_t n) { return UserSettingFrame(0x03, Filled(n)); }, 65534},
    };
    for (const Row& row : rows) {
        // The largest size is accepted, and one byte more fails the frame instead of wrapping the
        // length.
        EXPECT_TRUE(row.build(row.largest).Ok()) << row.name;
        EXPECT_FALSE(row.build(row.largest + 1).Ok()) << row.name;
    }
    // A failed data frame makes the frame built around it fail too.
    CommandFrame failedData = Data("01");
    failedData.Fail();
    EXPECT_FALSE(VendorFrame(0x54, failedData).Ok());
    EXPECT_FALSE(BlackMarkFrame(0x80, failedData).Ok());
    // A null pointer with a nonzero count fails the frame.
    EXPECT_FALSE(CommandFrame().Raw(nullptr, 3).Ok());
}

TEST(FrameBuilder, ExhaustedMemoryFailsWithoutThrowing)
{
    CommandFrame f;
    // An impossible reservation returns false and leaves the frame failed, rather than throwing.
    EXPECT_FALSE(f.Reserve(SIZE_MAX));
    EXPECT_FALSE(f.Ok());
    // The same holds when the capacity is given to the constructor.
    CommandFrame g(SIZE_MAX);
    EXPECT_FALSE(g.Ok());
}

TEST(FrameBuilder, SendWritesWholeFramesOnly)
{
    // 16 bytes of memory; the first option frame takes 7, leaving 9.
    VQMemoryIO memory(16);
    VQIOHolder holder(&memory);
    EXPECT_TRUE(SendFrame(holder, OptionFrame(0x0C, Data("08"))));
    CommandFrame broken = OptionFrame(0x0C, Data("08"));
    broken.Fail();
    // A failed frame is not written at all; the memory still holds only the first 7 bytes.
    EXPECT_FALSE(SendFrame(holder, broken));
    // Does not fit the 9 bytes left: refused whole.
    EXPECT_FALSE(SendFrame(holder, FunctionFrame(0x05, Data("61 62 00 63 64 00"))));
    // Only the first frame reached the memory.
    EXPECT_EQ(ToHex(memory.GetDataPointer(), memory.GetDataLength()), "1F 28 11 02 00 0C 08");

    ScriptedIO port;
    ASSERT_TRUE(port.Open("scripted"));
    VQIOHolder portHolder(&port);
    // WriteSizes shows a single request for all 7 bytes; with the port limited by LimitWrites(3),
    // the send reports false and makes no further write for the rest.
    port.LimitWrites(3);
    EXPECT_FALSE(SendFrame(portHolder, OptionFrame(0x0C, Data("08"))));
    EXPECT_EQ(port.WriteSizes(), std::vector<int>{7});
}

}  // namespace
