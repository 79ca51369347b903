// The receipt exports: exact bytes of every command on a memory-buffer handle, the
// write boundaries on a hex-text handle, the layout mirror, and what refused or
// short writes, bad arguments and handles that are not live give.
#include "debugcapture.h"
#include "handleobject.h"
#include "handleregistry.h"
#include "hexbytes.h"
#include "memoryhandle.h"
#include "porthandle.h"
#include "quillomat.h"
#include "scriptedhandle.h"
#include "scriptedio.h"
#include "simhandle.h"
#include "waituntil.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using Call = std::function<int(void*)>;

// One export under test: a label for failure messages, the call on the raw handle returning the
// export's result, and the exact bytes expected as spaced hex, empty when nothing should be
// written.
struct Row {
    const char* name;
    Call call;
    const char* hex;
};

// The two zero bytes inside the data are expected in the output, so PrintTextInBytes goes by its
// length argument and does not stop at a terminator.
const unsigned char kBytesWithZeros[] = {0x41, 0x00, 0x42, 0x00};

// Every export of the receipt table with the bytes it writes.
const std::vector<Row>& CommandRows()
{
    // Built once and shared by the byte test and the not-live test. Scale puts width in the high
    // nibble and height in the low, three bits each: 9 & 7 = 1 gives 11, and (7, 0) gives 70.
    // Two-byte values go low byte first: 300 = 0x012C gives 2C 01, and -10 gives F6 FF. One-byte
    // fields keep the low byte, so 300 gives 2C. FeedDot splits into steps of at most FF: 600 =
    // 255 + 255 + 90 (5A), and 255 still ends with a 00 step.
    static const std::vector<Row> rows = {
        {"reset", [](void* h) { return ZK_Pos_ResetPrinter(h); }, "1B 40"},
        {"self-test page", [](void* h) { return ZK_Pos_PrintSelfTestPage(h); }, "12 54"},
        {"alignment", [](void* h) { return ZK_Pos_SetAlignment(h, 1); }, "1B 61 01"},
        {"ascii font", [](void* h) { return ZK_Pos_SetAsciiTextFontType(h, 1); }, "1B 4D 01"},
        {"ascii right spacing", [](void* h) { return ZK_Pos_SetAsciiTextCharRightSpacing(h, 5); }, "1B 20 05"},
        {"kanji spacing", [](void* h) { return ZK_Pos_SetKanjiTextCharSpacing(h, 2, 3); }, "1C 53 02 03"},
        {"line height", [](void* h) { return ZK_Pos_SetTextLineHeight(h, 40); }, "1B 33 28"},
        {"scale 1 1", [](void* h) { return ZK_Pos_SetTextScale(h, 1, 1); }, "1D 21 11"},
        {"scale 9 9 keeps three bits", [](void* h) { return ZK_Pos_SetTextScale(h, 9, 9); }, "1D 21 11"},
        {"scale 7 0", [](void* h) { return ZK_Pos_SetTextScale(h, 7, 0); }, "1D 21 70"},
        {"bold", [](void* h) { return ZK_Pos_SetTextBold(h, 1); }, "1B 45 01"},
        {"underline", [](void* h) { return ZK_Pos_SetTextUnderline(h, 2); }, "1B 2D 02 1C 2D 02"},
        {"rotate", [](void* h) { return ZK_Pos_SetTextRotate(h, 1); }, "1B 56 01"},
        {"upside down", [](void* h) { return ZK_Pos_SetTextUpsideDown(h, 1); }, "1B 7B 01"},
        {"white on black", [](void* h) { return ZK_Pos_SetTextWhiteOnBlack(h, 1); }, "1D 42 01"},
        {"character set", [](void* h) { return ZK_Pos_SetCharacterSet(h, 15); }, "1B 52 0F"},
        {"code page low byte", [](void* h) { return ZK_Pos_SetCharacterCodepage(h, 300); }, "1B 74 2C"},
        {"multi-byte mode", [](void* h) { return ZK_Pos_SetMultiByteMode(h); }, "1C 26"},
        {"single-byte mode", [](void* h) { return ZK_Pos_SetSingleByteMode(h); }, "1C 2E"},
        {"multi-byte encoding", [](void* h) { return ZK_Pos_SetMultiByteEncoding(h, 1); }, "1B 39 01"},
        {"movement unit low bytes", [](void* h) { return ZK_Pos_SetMovementUnit(h, 180, 360); }, "1D 50 B4 68"},
        {"horizontal absolute", [](void* h) { return ZK_Pos_SetHorizontalAbsolutePrintPosition(h, 300); },
         "1B 24 2C 01"},
        {"horizontal relative -10", [](void* h) { return ZK_Pos_SetHorizontalRelativePrintPosition(h, -10); },
         "1B 5C F6 FF"},
        {"vertical absolute low 16 bits",
         [](void* h) { return ZK_Pos_SetVerticalAbsolutePrintPosition(h, 0x12345); }, "1D 24 45 23"},
        {"vertical relative -1", [](void* h) { return ZK_Pos_SetVerticalRelativePrintPosition(h, -1); },
         "1D 5C FF FF"},
        {"left margin", [](void* h) { return ZK_Pos_SetPrintAreaLeftMargin(h, 16); }, "1D 4C 10 00"},
        {"print area width", [](void* h) { return ZK_Pos_SetPrintAreaWidth(h, 576); }, "1D 57 40 02"},
        {"barcode unit width", [](void* h) { return ZK_Pos_SetBarcodeUnitWidth(h, 3); }, "1D 77 03"},
        {"barcode height", [](void* h) { return ZK_Pos_SetBarcodeHeight(h, 100); }, "1D 68 64"},
        {"barcode text position", [](void* h) { return ZK_Pos_SetBarcodeReadableTextPosition(h, 1); }, "1D 48 01"},
        {"barcode text font", [](void* h) { return ZK_Pos_SetBarcodeReadableTextFontType(h, 1); }, "1D 66 01"},
        {"density", [](void* h) { return ZK_Pos_SetPrintDensity(h, 4); }, "12 23 04"},
        {"speed 150", [](void* h) { return ZK_Pos_SetPrintSpeed(h, 150); }, "1F 28 73 02 00 96 00"},
        {"speed low 16 bits", [](void* h) { return ZK_Pos_SetPrintSpeed(h, 0x10102); }, "1F 28 73 02 00 02 01"},
        {"feed lines", [](void* h) { return ZK_Pos_FeedLine(h, 3); }, "1B 64 03"},
        {"feed 600 dots", [](void* h) { return ZK_Pos_FeedDot(h, 600); }, "1B 4A FF 1B 4A FF 1B 4A 5A"},
        {"feed 255 dots", [](void* h) { return ZK_Pos_FeedDot(h, 255); }, "1B 4A FF 1B 4A 00"},
        {"feed 0 dots", [](void* h) { return ZK_Pos_FeedDot(h, 0); }, "1B 4A 00"},
        {"feed 10 dots", [](void* h) { return ZK_Pos_FeedDot(h, 10); }, "1B 4A 0A"},
        {"full cut", [](void* h) { return ZK_Pos_FullCutPaper(h); }, "1B 69"},
        {"half cut", [](void* h) { return ZK_Pos_HalfCutPaper(h); }, "1B 6D"},
        {"feed and half cut", [](void* h) { return ZK_Pos_FeedAndHalfCutPaper(h); }, "1D 56 42 00"},
        {"drawer", [](void* h) { return ZK_Pos_KickOutDrawer(h, 0, 25, 250); }, "1B 70 00 19 FA"},
        {"beep 3 x 250 ms", [](void* h) { return ZK_Pos_Beep(h, 3, 250); }, "1B 42 03 02"},
        {"beep 99 ms", [](void* h) { return ZK_Pos_Beep(h, 1, 99); }, "1B 42 01 00"},
        {"text", [](void* h) { return ZK_Pos_PrintText(h, "Hi\n"); }, "48 69 0A"},
        {"bytes with zeros", [](void* h) { return ZK_Pos_PrintTextInBytes(h, kBytesWithZeros, 4); }, "41 00 42 00"},
        {"GBK", [](void* h) { return ZK_Pos_PrintTextInGBK(h, u"\u4E2DA"); }, "D6 D0 41"},
        {"BIG5", [](void* h) { return ZK_Pos_PrintTextInBIG5(h, u"\u4E2D"); }, "A4 A4"},
        {"EUC-KR", [](void* h) { return ZK_Pos_PrintTextInEUCKR(h, u"\uAC00"); }, "B0 A1"},
        {"Shift-JIS", [](void* h) { return ZK_Pos_PrintTextInShiftJIS(h, u"\u3042"); }, "82 A0"},
        {"UTF-8", [](void* h) { return ZK_Pos_PrintTextInUTF8(h, u"\u00E9"); }, "C3 A9"},
        {"empty converted text", [](void* h) { return ZK_Pos_PrintTextInGBK(h, u""); }, ""},
        {"empty text", [](void* h) { return ZK_Pos_PrintText(h, ""); }, ""},
        {"exit-query flag", [](void* h) { return ZK_Pos_SetExitQueryCmd(h, 1); }, ""},
    };
    return rows;
}

// The buffer's contents so far, in the same hex text ToHex gives for the expected bytes, so the
// two compare as strings.
std::string MemoryHex(void* h)
{
    return ToHex(ZK_Port_GetMemoryBufferDataPointer(h), ZK_Port_GetMemoryBufferDataLength(h));
}

// Every row runs on the same handle. Rows with empty hex must still return 1, which shows that
// empty text and the exit-query flag succeed without writing.
TEST(PosExports, ExactBytes)
{
    MemoryHandle m;
    ASSERT_NE(m.handle, nullptr);
    for (const Row& row : CommandRows()) {
        // Clearing first keeps bytes from earlier rows out of this row's comparison.
        ASSERT_EQ(ZK_Port_ClearMemoryBufferData(m.handle), 1);
        EXPECT_EQ(row.call(m.handle), 1) << row.name;
        EXPECT_EQ(MemoryHex(m.handle), ToHex(HexBytes(row.hex))) << row.name;
    }
}

// Three handles that are not live: null, a pointer never handed out, and one already closed. Every
// row, including those that write nothing, must return 0 for each.
TEST(PosExports, HandlesThatAreNotLiveGiveZero)
{
    void* closed = ZK_Port_OpenMemoryBuffer(64);
    ASSERT_NE(closed, nullptr);
    // Once closed, the pointer is one the registry knew but no longer holds.
    ASSERT_EQ(ZK_Port_Close(closed), 1);
    int foreign = 0;
    // Compared with the registry only, never dereferenced.
    void* const handles[] = {nullptr, &foreign, closed};
    for (void* handle : handles)
        for (const Row& row : CommandRows())
            EXPECT_EQ(row.call(handle), 0) << row.name;
}

// One line of hex text per write.
TEST(PosExports, WriteBoundaries)
{
    // The hex-text handle turns each write into one line of hex pairs, each followed by a space
    // and ended with CR LF. FeedDot 255 shows as two writes, underline as two (the ESC and FS
    // forms), and speed as one seven-byte write.
    void* h = ZK_Port_OpenHexCmdGenerator(4096);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(ZK_Pos_FeedDot(h, 255), 1);
    EXPECT_EQ(ZK_Pos_SetTextUnderline(h, 1), 1);
    EXPECT_EQ(ZK_Pos_SetPrintSpeed(h, 150), 1);
    EXPECT_EQ(std::string(ZK_Port_GetHexCmdGeneratorDataPointer(h), ZK_Port_GetHexCmdGeneratorDataLength(h)),
              "1B 4A FF \r\n1B 4A 00 \r\n"
              "1B 2D 01 \r\n1C 2D 01 \r\n"
              "1F 28 73 02 00 96 00 \r\n");
    ZK_Port_Close(h);
}

using Values = std::array<int32_t, PosLayoutState::kFieldCount>;

// Mirror values of a freshly opened handle, one per PosLayoutState field; the Field indices pick
// entries, e.g. line height 32 and barcode height 60.
const Values kInitial = {3, 32, 0, 0, 0, 0, 0, 12, 24, 24, 24, 2, 60, 2, 0, 0, 0, 0, 0, 0};

// Indices into a Values array for the fields the mirror test changes; each row uses them to patch
// a copy of kInitial.
enum Field {
    kLineHeight = 1,
    kScaleWidth = 2,
    kScaleHeight = 3,
    kAsciiRight = 4,
    kKanjiLeft = 5,
    kKanjiRight = 6,
    kBarcodeUnitWidth = 11,
    kBarcodeHeight = 12,
    kBarcodeTextPosition = 13,
    kBarcodeTextFont = 14,
};

// Each row makes one call on a new handle and expects kInitial with only the listed fields
// changed; rows without changes show the command leaves the mirror alone. Line height keeps the
// low byte: 300 & 0xFF = 44.
TEST(PosExports, MirrorHoldsWhatThePrinterWasTold)
{
    struct MirrorRow {
        const char* name;
        Call call;
        std::vector<std::pair<Field, int32_t>> changes;
    };
    const MirrorRow rows[] = {
        {"line height", [](void* h) { return ZK_Pos_SetTextLineHeight(h, 40); }, {{kLineHeight, 40}}},
        {"line height low byte", [](void* h) { return ZK_Pos_SetTextLineHeight(h, 300); }, {{kLineHeight, 44}}},
        {"scale", [](void* h) { return ZK_Pos_SetTextScale(h, 2, 3); }, {{kScaleWidth, 2}, {kScaleHeight, 3}}},
        // 1D 21 11 went out: double width and height, not ten times.
        {"scale 9 9", [](void* h) { return ZK_Pos_SetTextScale(h, 9, 9); }, {{kScaleWidth, 1}, {kScaleHeight, 1}}},
        {"ascii spacing", [](void* h) { return ZK_Pos_SetAsciiTextCharRightSpacing(h, 5); }, {{kAsciiRight, 5}}},
        {"kanji spacing", [](void* h) { return ZK_Pos_SetKanjiTextCharSpacing(h, 2, 3); },
         {{kKanjiLeft, 2}, {kKanjiRight, 3}}},
        {"barcode unit width", [](void* h) { return ZK_Pos_SetBarcodeUnitWidth(h, 3); }, {{kBarcodeUnitWidth, 3}}},
        {"barcode height", [](void* h) { return ZK_Pos_SetBarcodeHeight(h, 100); }, {{kBarcodeHeight, 100}}},
        {"barcode text position", [](void* h) { return ZK_Pos_SetBarcodeReadableTextPosition(h, 0); },
         {{kBarcodeTextPosition, 0}}},
        {"barcode text font", [](void* h) { return ZK_Pos_SetBarcodeReadableTextFontType(h, 1); },
         {{kBarcodeTextFont, 1}}},
        // The character sizes stay 12 x 24 and 24 x 24 whatever the font.
        {"font", [](void* h) { return ZK_Pos_SetAsciiTextFontType(h, 1); }, {}},
        {"bold", [](void* h) { return ZK_Pos_SetTextBold(h, 1); }, {}},
    };
    for (const MirrorRow& row : rows) {
        MemoryHandle m;
        ASSERT_NE(m.handle, nullptr);
        // Precondition for the comparison: the new handle's mirror starts at kInitial.
        ASSERT_EQ(m.Layout().Values(), kInitial);
        EXPECT_EQ(row.call(m.handle), 1) << row.name;
        Values expected = kInitial;
        for (const auto& change : row.changes)
            expected[change.first] = change.second;
        EXPECT_EQ(m.Layout().Values(), expected) << row.name;

        // A refused write changes nothing: the buffer is full now.
        ZK_Port_Close(m.handle);
        // Every command in these rows is at least three bytes, so a one-byte buffer takes none of
        // them; the new handle's mirror must stay at kInitial and its buffer empty.
        m.handle = ZK_Port_OpenMemoryBuffer(1);
        ASSERT_NE(m.handle, nullptr);
        EXPECT_EQ(row.call(m.handle), 0) << row.name;
        EXPECT_EQ(m.Layout().Values(), kInitial) << row.name;
        EXPECT_EQ(ZK_Port_GetMemoryBufferDataLength(m.handle), 0u) << row.name;
    }
}

// A twelve-byte buffer lets the test decide when a reset fits; each of the three setters below
// writes 3 bytes.
TEST(PosExports, ResetThatReachedThePrinterResetsTheMirror)
{
    MemoryHandle m(12);
    ASSERT_NE(m.handle, nullptr);
    ASSERT_EQ(ZK_Pos_SetTextScale(m.handle, 2, 2), 1);
    ASSERT_EQ(ZK_Pos_SetBarcodeHeight(m.handle, 100), 1);
    ASSERT_EQ(ZK_Pos_SetTextLineHeight(m.handle, 50), 1);
    // No export here sets pageAreaWidth, so it is stored directly to show the reset restores
    // fields beyond those the commands touch.
    Internal(m.handle)->layout.pageAreaWidth.store(384);
    const Values changed = m.Layout().Values();
    // The mirror must differ before the reset, or the check after it would prove nothing.
    ASSERT_NE(changed, kInitial);

    // 9 of 12 bytes used: the reset fits once.
    ASSERT_EQ(ZK_Pos_ResetPrinter(m.handle), 1);
    EXPECT_EQ(m.Layout().Values(), kInitial);
    // After the two-byte reset, 11 of 12 bytes are used, so a three-byte scale command is refused.
    ASSERT_EQ(ZK_Pos_SetTextScale(m.handle, 2, 2), 0);
    ASSERT_EQ(ZK_Port_ClearMemoryBufferData(m.handle), 1);
    // After the clear, 3 bytes of scale plus three 3-byte line feeds fill all 12 bytes, leaving no
    // room for the two-byte reset.
    ASSERT_EQ(ZK_Pos_SetTextScale(m.handle, 2, 2), 1);
    ASSERT_EQ(ZK_Pos_FeedLine(m.handle, 1), 1);
    ASSERT_EQ(ZK_Pos_FeedLine(m.handle, 1), 1);
    ASSERT_EQ(ZK_Pos_FeedLine(m.handle, 1), 1);
    // Full: the reset never reached the printer, so the mirror stays.
    const Values before = m.Layout().Values();
    EXPECT_EQ(ZK_Pos_ResetPrinter(m.handle), 0);
    EXPECT_EQ(m.Layout().Values(), before);
}

// A transport that refuses its first writes and takes the rest.
class RefusesFirstWrites : public ScriptedIO {
public:
    // refusals is how many writes, counted from the first, return -1.
    explicit RefusesFirstWrites(int refusals) : refusals(refusals) {}
    int BaseWrite(const unsigned char* data, int length, unsigned timeout) override
    {
        // Refused writes are counted too, so a test can tell whether an export tried again after a
        // refusal.
        ++attempts;
        if (refusals > 0) {
            --refusals;
            return -1;
        }
        // Once the refusals run out, writes go to the scripted transport, which records them.
        return ScriptedIO::BaseWrite(data, length, timeout);
    }
    int attempts = 0;

private:
    int refusals;
};

// LimitWrites(2) lets a write take at most two bytes, so every command longer than that comes back
// short and its export returns 0; the two-byte reset goes through whole.
TEST(PosExports, ShortWritesFailAndLeaveTheMirror)
{
    ScriptedIO io;
    io.LimitWrites(2);
    ScriptedHandle s(io);
    ASSERT_NE(s.handle, nullptr);
    EXPECT_EQ(ZK_Pos_SetBarcodeHeight(s.handle, 100), 0);
    EXPECT_EQ(ZK_Pos_SetTextScale(s.handle, 2, 2), 0);
    EXPECT_EQ(ZK_Pos_SetKanjiTextCharSpacing(s.handle, 4, 4), 0);
    EXPECT_EQ(ZK_Pos_ResetPrinter(s.handle), 1);  // two bytes: whole
    EXPECT_EQ(ZK_Pos_PrintText(s.handle, "abc"), 0);
    EXPECT_EQ(s.object->layout.Values(), kInitial);
    // Each command offered whole, in one write.
    EXPECT_EQ(io.WriteSizes(), (std::vector<int>{3, 3, 4, 2, 3}));

    // The multi-write commands stop at the first write that is short.
    io.LimitWrites(2);
    // FeedDot 600 and underline each need more than one write; one write each shows both stopped
    // after their first short write.
    const size_t before = io.WriteSizes().size();
    EXPECT_EQ(ZK_Pos_FeedDot(s.handle, 600), 0);
    EXPECT_EQ(ZK_Pos_SetTextUnderline(s.handle, 1), 0);
    EXPECT_EQ(io.WriteSizes().size(), before + 2);
}

// With the first write refused, one attempt and nothing written show no further write follows the
// refusal, whether the feed needs two steps (300) or three (600).
TEST(PosExports, MultiWriteCommandsStopAtTheFirstRefusedWrite)
{
    struct StopRow {
        const char* name;
        Call call;
    };
    const StopRow rows[] = {
        {"feed 300 dots", [](void* h) { return ZK_Pos_FeedDot(h, 300); }},
        {"feed 600 dots", [](void* h) { return ZK_Pos_FeedDot(h, 600); }},
        {"underline", [](void* h) { return ZK_Pos_SetTextUnderline(h, 1); }},
    };
    for (const StopRow& row : rows) {
        RefusesFirstWrites io(1);
        ScriptedHandle s(io);
        ASSERT_NE(s.handle, nullptr);
        EXPECT_EQ(row.call(s.handle), 0) << row.name;
        EXPECT_EQ(io.attempts, 1) << row.name;
        EXPECT_TRUE(io.Written().empty()) << row.name;
    }
    // A later refusal: what went out stays out.
    MemoryHandle m(6);
    ASSERT_NE(m.handle, nullptr);
    EXPECT_EQ(ZK_Pos_FeedDot(m.handle, 600), 0);
    EXPECT_EQ(MemoryHex(m.handle), "1B 4A FF 1B 4A FF");
}

// Each bad argument must return 0 without writing or logging anything; only the Shift-JIS case
// further down is expected to produce debug output.
TEST(PosExports, BadArgumentsWriteNothing)
{
    MemoryHandle m;
    ASSERT_NE(m.handle, nullptr);
    // Collects the library's debug output, so the test can check it stays empty for argument
    // errors and later holds the conversion message.
    DebugCapture debug;
    testing::internal::CaptureStdout();
    EXPECT_EQ(ZK_Pos_PrintText(m.handle, nullptr), 0);
    EXPECT_EQ(ZK_Pos_PrintTextInBytes(m.handle, nullptr, 4), 0);
    // Null data is refused even with a zero length, where nothing would be read.
    EXPECT_EQ(ZK_Pos_PrintTextInBytes(m.handle, nullptr, 0), 0);
    EXPECT_EQ(ZK_Pos_PrintTextInBytes(m.handle, kBytesWithZeros, -1), 0);
    EXPECT_EQ(ZK_Pos_PrintTextInGBK(m.handle, nullptr), 0);
    EXPECT_EQ(ZK_Pos_PrintTextInUTF8(m.handle, nullptr), 0);
    // ESC J with a negative count would feed 246 dots.
    EXPECT_EQ(ZK_Pos_FeedDot(m.handle, -10), 0);
    EXPECT_EQ(ZK_Pos_FeedDot(m.handle, -255), 0);
    EXPECT_EQ(debug.Text(), "");
    // A character Shift-JIS lacks: the whole text is refused, the reason goes to
    // the debug output and nothing to standard output.
    EXPECT_EQ(ZK_Pos_PrintTextInShiftJIS(m.handle, u"A\u00E9"), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(debug.Text(), "iconv failed to convert str from UTF-16LE to SHIFT-JIS. errno 84\r\n");
    // None of these calls put anything into the buffer.
    EXPECT_EQ(ZK_Port_GetMemoryBufferDataLength(m.handle), 0u);
}

// Closing the transport inside the handle, not through ZK_Port_Close, leaves the handle
// registered. Commands then fail on the port, while SetExitQueryCmd only stores its flag and
// returns 1.
TEST(PosExports, ExitQueryFlagOnAClosedPort)
{
    MemoryHandle m;
    ASSERT_NE(m.handle, nullptr);
    PortHandle* h = Internal(m.handle);
    h->memoryIO.Close();
    // The port is closed, the handle still live: commands fail, the flag is stored.
    EXPECT_EQ(ZK_Pos_SetAlignment(m.handle, 1), 0);
    EXPECT_EQ(ZK_Pos_SetExitQueryCmd(m.handle, 1), 1);
    EXPECT_EQ(h->exitQuery.load(), 1);
    EXPECT_EQ(ZK_Pos_SetExitQueryCmd(m.handle, 0), 1);
    EXPECT_EQ(h->exitQuery.load(), 0);
}

// Page mode reads the mirror while other threads set it (checked under ThreadSanitizer).
TEST(PosExports, MirrorReadWhileTwoThreadsWrite)
{
    MemoryHandle m(64);
    ASSERT_NE(m.handle, nullptr);
    std::atomic<bool> stop{false};
    // Each writer clears the buffer on every pass so the set calls keep finding room and keep
    // changing the mirror. Thread 1 stores scale 1 and height 41; thread 2 stores scale 2 and
    // height 42.
    auto writer = [&](int scale) {
        while (!stop.load()) {
            ZK_Port_ClearMemoryBufferData(m.handle);
            ZK_Pos_SetTextScale(m.handle, scale, scale);
            ZK_Pos_SetBarcodeHeight(m.handle, 40 + scale);
        }
    };
    std::thread a(writer, 1), b(writer, 2);
    // Every read must see either the initial value or one a writer stored: width 0, 1 or 2 and
    // height 60, 41 or 42.
    for (int i = 0; i < 2000; ++i) {
        const int32_t width = PosLayoutState::Get(m.Layout().textScaleWidth);
        const int32_t height = PosLayoutState::Get(m.Layout().barcodeHeight);
        EXPECT_TRUE(width >= 0 && width <= 2);
        EXPECT_TRUE(height == 60 || height == 41 || height == 42);
    }
    stop.store(true);
    a.join();
    b.join();
}

// A short receipt over TCP: exactly these bytes arrive, in this order.
TEST(PosExports, ReceiptReachesThePrinter)
{
    // Over TCP to a simulated printer, FeedDot 300 becomes steps FF and 2D (255 + 45), and the GBK
    // text becomes D6 D0 CE C4 0A.
    SimHandle s;
    ASSERT_TRUE(s.Open(SimHandle::Road::Tcp));
    ASSERT_EQ(ZK_Pos_ResetPrinter(s.handle), 1);
    ASSERT_EQ(ZK_Pos_SetAlignment(s.handle, 1), 1);
    ASSERT_EQ(ZK_Pos_SetTextScale(s.handle, 1, 1), 1);
    ASSERT_EQ(ZK_Pos_PrintTextInGBK(s.handle, u"\u4E2D\u6587\n"), 1);
    ASSERT_EQ(ZK_Pos_SetTextUnderline(s.handle, 1), 1);
    ASSERT_EQ(ZK_Pos_PrintText(s.handle, "Total 9.50\n"), 1);
    ASSERT_EQ(ZK_Pos_FeedDot(s.handle, 300), 1);
    ASSERT_EQ(ZK_Pos_FeedAndHalfCutPaper(s.handle), 1);
    const std::string expected = ToHex(HexBytes("1B 40 1B 61 01 1D 21 11 D6 D0 CE C4 0A 1B 2D 01 1C 2D 01 "
                                                 "54 6F 74 61 6C 20 39 2E 35 30 0A 1B 4A FF 1B 4A 2D 1D 56 42 00"));
    // Delivery is asynchronous, so wait until at least as much hex has arrived before the exact
    // comparison; on timeout the comparison reports what did arrive.
    EXPECT_TRUE(WaitUntil([&] { return ToHex(s.printer.Received()).size() >= expected.size(); }));
    EXPECT_EQ(ToHex(s.printer.Received()), expected);
}

} // namespace
