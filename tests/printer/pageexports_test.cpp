// The page exports: placement by the layout mirror (start, centre and end along each
// side, rotated pages, text widths, barcode baselines, QR and picture sizes), the page
// commands' exact bytes on a memory-buffer handle, and what refused writes give.
#include "bmpfile.h"
#include "hexbytes.h"
#include "memoryhandle.h"
#include "pagelayout.h"
#include "quillomat.h"
#include "scriptedhandle.h"
#include "scriptedio.h"
#include "tempdir.h"

#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using Call = std::function<int(void*)>;

// One export call checked against its exact output. Setup runs first and must return 1, but only
// what call writes is compared.
struct Row {
    const char* name;
    Call setup;  // may be null; its bytes are not checked
    // Returns the export's 1 or 0, which must agree with whether hex is empty.
    Call call;
    std::string hex;  // "" = refused: 0 and nothing written
};

// Each row on a fresh handle with a 384 x 800 page in direction 0.
void RunRows(const std::vector<Row>& rows)
{
    for (const Row& row : rows) {
        // A new handle for each row keeps settings and placement state from one row out of the
        // next.
        MemoryHandle m(1 << 16);
        ASSERT_NE(m.handle, nullptr);
        // The area and direction are set before setup, so setup may still change the direction,
        // and every -1, -2 and -3 placement resolves inside 384 x 800.
        ASSERT_EQ(ZK_Page_SetPageArea(m.handle, 0, 0, 384, 800), 1);
        ASSERT_EQ(ZK_Page_SetPageDrawDirection(m.handle, 0), 1);
        if (row.setup) {
            ASSERT_EQ(row.setup(m.handle), 1) << row.name;
        }
        // Clear drops the bytes of the area, the direction and the setup, so only the call's own
        // output is compared.
        m.Clear();
        // Going through HexBytes and ToHex brings the row's text to the same spacing and case as
        // m.Hex(). An empty text stays empty and means the call must return 0.
        const std::string expected = ToHex(HexBytes(row.hex));
        EXPECT_EQ(row.call(m.handle), expected.empty() ? 0 : 1) << row.name;
        EXPECT_EQ(m.Hex(), expected) << row.name;
    }
}

// The bytes of the text "ABCD" that several text rows draw after their positions.
const char kAbcd[] = "41 42 43 44";
// A high surrogate followed by 'A' instead of a low surrogate, so no conversion accepts it.
const zk_wchar kLoneSurrogate[] = {0xD800, 'A', 0};
// 16 x 2 pixels at one bit each: two bytes per row, every bit set.
const unsigned char kBlack16x2[] = {0xFF, 0xFF, 0xFF, 0xFF};
// GS 8 L storing 16 x 8 dots (two rows and six blank ones, k = 16) and printing them.
const char kGs8L16x2[] = "1D 38 4C 1A 00 00 00 30 70 30 01 01 31 10 00 08 00 "
                         "FF FF FF FF 00 00 00 00 00 00 00 00 00 00 00 00 "
                         "1D 38 4C 02 00 00 00 30 02";

// The area goes out as four little-endian pairs: 0, 0, 80 01 = 384 and 20 03 = 800. A rectangle
// carries ten bytes: 00, then left, top, right and bottom as big-endian pairs, then two more
// bytes. The far corner is 10 + 100 - 1 = 109 (0x6D) and 20 + 50 - 1 = 69 (0x45).
TEST(PageExports, PageCommands)
{
    // A box is its outer rectangle and then one inset by the border (12, 22, 107, 67 for border
    // 2), whose next-to-last byte is 00 for colour 1 and 01 for colour 0x100. At -3, -3 the
    // rectangle ends at the area's edge: 384 - 100 = 284 (01 1C) and 800 - 50 = 750 (02 EE),
    // running to 383 and 799.
    RunRows({
        {"select", nullptr, [](void* h) { return ZK_Page_SelectPageMode(h); }, "1B 4C"},
        {"area", nullptr, [](void* h) { return ZK_Page_SetPageArea(h, 0, 0, 384, 800); },
         "1B 57 00 00 00 00 80 01 20 03"},
        {"direction", nullptr, [](void* h) { return ZK_Page_SetPageDrawDirection(h, 1); }, "1B 54 01"},
        {"print", nullptr, [](void* h) { return ZK_Page_PrintPage(h); }, "1B 0C"},
        {"clear", nullptr, [](void* h) { return ZK_Page_ClearPage(h); }, "18"},
        {"leave", nullptr, [](void* h) { return ZK_Page_ExitPageMode(h); }, "1B 53"},
        {"select with settings", nullptr, [](void* h) { return ZK_Page_SelectPageModeEx(h, 0, 0, 0, 0, 384, 800); },
         "1D 50 00 00 1B 4C 1B 57 00 00 00 00 80 01 20 03 1B 54 00 1B 33 20 1B 20 00 1C 53 00 00 "
         "1D 21 00 1D 77 02 1D 68 3C 1D 48 02 1D 66 00"},
        {"rectangle", nullptr, [](void* h) { return ZK_Page_DrawRect(h, 10, 20, 100, 50, 1); },
         "1F 28 52 0A 00 00 0A 00 14 00 6D 00 45 01 01"},
        {"box with border 2", nullptr, [](void* h) { return ZK_Page_DrawBox(h, 10, 20, 100, 50, 2, 1); },
         "1F 28 52 0A 00 00 0A 00 14 00 6D 00 45 01 01 1F 28 52 0A 00 00 0C 00 16 00 6B 00 43 00 01"},
        {"white box", nullptr, [](void* h) { return ZK_Page_DrawBox(h, 0, 0, 10, 10, 1, 0x100); },
         "1F 28 52 0A 00 00 00 00 00 00 09 00 09 00 01 1F 28 52 0A 00 00 01 00 01 00 08 00 08 01 01"},
        // Only the border's low 16 bits travel, computed without overflow.
        {"box with border INT_MIN", nullptr, [](void* h) { return ZK_Page_DrawBox(h, 10, 20, 100, 50, INT_MIN, 1); },
         "1F 28 52 0A 00 00 0A 00 14 00 6D 00 45 01 01 1F 28 52 0A 00 00 0A 00 14 00 6D 00 45 00 01"},
        {"rectangle at the end", nullptr, [](void* h) { return ZK_Page_DrawRect(h, -3, -3, 100, 50, 1); },
         "1F 28 52 0A 00 01 1C 02 EE 01 7F 03 1F 01 01"},
    });
}

// An x or y of -1, -2 or -3 means start, centre or end, and other values are taken as given. Each
// character is 12 dots wide and 24 high, so "ABCD" is 48 wide and centres at (384 - 48) / 2 = 168
// (A8 00). The y sent is the resolved top plus the height less 3: 21 (0x15) at the start, 800 - 24
// + 21 = 797 (1D 03) at the end and 28 for y 7.
TEST(PageExports, TextPlacement)
{
    // 40 characters are 480 dots, wider than 384, so centring gives 0; 42 are 504, which still
    // fits the 800-dot side of a rotated page.
    const std::string wide40(40, 'W'), wide42(42, 'W');
    // Widths count characters, not bytes. A leading line feed makes the width 0 (x 384), two kanji
    // are 48 in GBK and in UTF-8, a single one is 24, and a non-UTF-8 byte pair is 2 x 12. Scale 9
    // doubles both sizes: x 384 - 96 = 288 (20 01), y (800 - 48) / 2 + 45 = 421 (A5 01). A
    // negative y outside -1 to -3 goes out as given (F9 FF is -7). Direction 5 refuses centre and
    // end but keeps start and absolute values.
    RunRows({
        {"centre, start", nullptr, [](void* h) { return ZK_Page_DrawText(h, -2, -1, "ABCD"); },
         Join({"1B 24 A8 00 1D 24 15 00", kAbcd})},
        {"end, end", nullptr, [](void* h) { return ZK_Page_DrawText(h, -3, -3, "ABCD"); },
         Join({"1B 24 50 01 1D 24 1D 03", kAbcd})},
        {"direction 1 centres across the height", [](void* h) { return ZK_Page_SetPageDrawDirection(h, 1); },
         [](void* h) { return ZK_Page_DrawText(h, -2, 0, "ABCD"); }, Join({"1B 24 78 01 1D 24 15 00", kAbcd})},
        {"wider than the area", nullptr, [=](void* h) { return ZK_Page_DrawText(h, -2, 0, wide40.c_str()); },
         Join({"1B 24 00 00 1D 24 15 00", HexOf(wide40)})},
        // 504 dots along the 800-dot side: (800 - 504) / 2.
        {"rotated page limits by its height", [](void* h) { return ZK_Page_SetPageDrawDirection(h, 1); },
         [=](void* h) { return ZK_Page_DrawText(h, -2, 0, wide42.c_str()); },
         Join({"1B 24 94 00 1D 24 15 00", HexOf(wide42)})},
        {"absolute", nullptr, [](void* h) { return ZK_Page_DrawText(h, 5, 7, "A"); }, "1B 24 05 00 1D 24 1C 00 41"},
        {"negative y stays", nullptr, [](void* h) { return ZK_Page_DrawText(h, 5, -7, "A"); },
         "1B 24 05 00 1D 24 F9 FF 41"},
        {"line feed first measures 0", nullptr, [](void* h) { return ZK_Page_DrawTextInUTF8(h, -3, 0, u"\nAB"); },
         "1B 24 80 01 1D 24 15 00 0A 41 42"},
        {"two kanji in GBK: 48", nullptr, [](void* h) { return ZK_Page_DrawTextInGBK(h, -3, 0, u"\u4E2D\u6587"); },
         "1B 24 50 01 1D 24 15 00 D6 D0 CE C4"},
        {"BIG5", nullptr, [](void* h) { return ZK_Page_DrawTextInBIG5(h, -3, 0, u"\u4E2D"); },
         "1B 24 68 01 1D 24 15 00 A4 A4"},
        {"EUC-KR", nullptr, [](void* h) { return ZK_Page_DrawTextInEUCKR(h, -3, 0, u"\uAC00"); },
         "1B 24 68 01 1D 24 15 00 B0 A1"},
        {"Shift-JIS", nullptr, [](void* h) { return ZK_Page_DrawTextInShiftJIS(h, -3, 0, u"\u3042"); },
         "1B 24 68 01 1D 24 15 00 82 A0"},
        {"UTF-8 bytes of two kanji: 48", nullptr, [](void* h) { return ZK_Page_DrawText(h, -3, 0, "\u4E2D\u6587"); },
         "1B 24 50 01 1D 24 15 00 E4 B8 AD E6 96 87"},
        // Not UTF-8: each byte one unit below 256.
        {"a GBK byte pair: 24", nullptr, [](void* h) { return ZK_Page_DrawText(h, -3, 0, "\xD6\xD0"); },
         "1B 24 68 01 1D 24 15 00 D6 D0"},
        // The mirror keeps the scales' low three bits: 2 x 4 x 12 wide, 2 x 24 high.
        {"after scale 9 9", [](void* h) { return ZK_Pos_SetTextScale(h, 9, 9); },
         [](void* h) { return ZK_Page_DrawText(h, -3, -2, "ABCD"); }, Join({"1B 24 20 01 1D 24 A5 01", kAbcd})},
        {"direction 5, x centred", [](void* h) { return ZK_Page_SetPageDrawDirection(h, 5); },
         [](void* h) { return ZK_Page_DrawText(h, -2, 0, "A"); }, ""},
        {"direction 5, y at the end", [](void* h) { return ZK_Page_SetPageDrawDirection(h, 5); },
         [](void* h) { return ZK_Page_DrawTextInGBK(h, 0, -3, u"A"); }, ""},
        {"direction 5, start and absolute", [](void* h) { return ZK_Page_SetPageDrawDirection(h, 5); },
         [](void* h) { return ZK_Page_DrawText(h, -1, 3, "A"); }, "1B 24 00 00 1D 24 18 00 41"},
        {"null text", nullptr, [](void* h) { return ZK_Page_DrawText(h, 0, 0, nullptr); }, ""},
        {"null wide text", nullptr, [](void* h) { return ZK_Page_DrawTextInUTF8(h, 0, 0, nullptr); }, ""},
        // An empty text is an item that goes out: its positions.
        {"empty text", nullptr, [](void* h) { return ZK_Page_DrawTextInGBK(h, 0, 0, u""); }, "1B 24 00 00 1D 24 15 00"},
        // A text that does not convert sends nothing, not even its position.
        {"unpaired surrogate in GBK", nullptr, [](void* h) { return ZK_Page_DrawTextInGBK(h, 0, 0, kLoneSurrogate); }, ""},
        {"unpaired surrogate in UTF-8", nullptr, [](void* h) { return ZK_Page_DrawTextInUTF8(h, -2, -2, kLoneSurrogate); },
         ""},
        {"Hangul in GBK", nullptr, [](void* h) { return ZK_Page_DrawTextInGBK(h, 0, 0, u"\uAC00"); }, ""},
        {"Hangul in BIG5", nullptr, [](void* h) { return ZK_Page_DrawTextInBIG5(h, 0, 0, u"\uAC00"); }, ""},
        {"Hangul in Shift-JIS", nullptr, [](void* h) { return ZK_Page_DrawTextInShiftJIS(h, 0, 0, u"\uAC00"); }, ""},
    });
}

// A barcode's y is the last row of its bars: 0 + 60 - 1 = 59 (0x3B), and text above moves it down
// 24 to 83 (0x53). The barcode length travels in one byte after the type (04, 0C, 01), and the QR
// length in two little-endian bytes after the version and level.
TEST(PageExports, BarcodeAndQrPlacement)
{
    // Types 67 and 2 measure this text alike and both centre it at 97 (0x61).
    const std::string ean = "590123412345";
    // 300 bytes already overflow the barcode's one-byte length, and 100 000 overflow the QR's two
    // bytes, which hold at most 65 535.
    const std::string b300(300, '7'), b100k(100000, 'q');
    // A QR's y is its top with no offset: (800 - 42) / 2 = 379 (7B 01). Level 5, version 41 and
    // level INT_MIN each measure 0 and so end at x 384. The command still goes out, carrying the
    // level's low byte (00 for INT_MIN).
    RunRows({
        // Readable text below: the bars end at 60 - 1.
        {"text below", nullptr, [](void* h) { return ZK_Page_DrawBarcode(h, 0, 0, 73, "{A12"); },
         "1B 24 00 00 1D 24 3B 00 1D 6B 49 04 7B 41 31 32"},
        {"text above", [](void* h) { return ZK_Pos_SetBarcodeReadableTextPosition(h, 1); },
         [](void* h) { return ZK_Page_DrawBarcode(h, 0, 0, 73, "{A12"); },
         "1B 24 00 00 1D 24 53 00 1D 6B 49 04 7B 41 31 32"},
        // 60 + 2 x 18 high at the end: 800 - 96 + 60 - 1 + 18.
        {"text on both sides, font 1", [](void* h) {
             // && yields a bool, which converts to 1 only when both settings were taken.
             return ZK_Pos_SetBarcodeReadableTextPosition(h, 3) && ZK_Pos_SetBarcodeReadableTextFontType(h, 1);
         },
         [](void* h) { return ZK_Page_DrawBarcode(h, 0, -3, 73, "{A12"); },
         "1B 24 00 00 1D 24 0D 03 1D 6B 49 04 7B 41 31 32"},
        // 95 modules x 2 dots: (384 - 190) / 2.
        {"EAN-13 centred", nullptr, [=](void* h) { return ZK_Page_DrawBarcode(h, -2, 0, 67, ean.c_str()); },
         Join({"1B 24 61 00 1D 24 3B 00 1D 6B 43 0C", HexOf(ean)})},
        {"EAN-13 as type 2", nullptr, [=](void* h) { return ZK_Page_DrawBarcode(h, -2, 0, 2, ean.c_str()); },
         Join({"1B 24 61 00 1D 24 3B 00 1D 6B 02 0C", HexOf(ean)})},
        {"unknown type measures 0", nullptr, [=](void* h) { return ZK_Page_DrawBarcode(h, -3, 0, 9, "1"); },
         "1B 24 80 01 1D 24 3B 00 1D 6B 09 01 31"},
        // 21 modules x 2 dots, centred both ways: (384 - 42) / 2, (800 - 42) / 2.
        {"QR AB centred", nullptr, [](void* h) { return ZK_Page_DrawQRCode(h, -2, -2, 0, 1, "AB"); },
         "1B 24 AB 00 1D 24 7B 01 1D 6B 61 00 01 02 00 41 42"},
        {"QR level 5 measures 0", nullptr, [](void* h) { return ZK_Page_DrawQRCode(h, -3, 0, 0, 5, "AB"); },
         "1B 24 80 01 1D 24 00 00 1D 6B 61 00 05 02 00 41 42"},
        {"QR version 41 measures 0", nullptr, [](void* h) { return ZK_Page_DrawQRCode(h, -3, 0, 41, 1, "AB"); },
         "1B 24 80 01 1D 24 00 00 1D 6B 61 29 01 02 00 41 42"},
        {"QR level INT_MIN measures 0", nullptr, [](void* h) { return ZK_Page_DrawQRCode(h, -3, 0, 0, INT_MIN, "AB"); },
         "1B 24 80 01 1D 24 00 00 1D 6B 61 00 00 02 00 41 42"},
        {"null barcode text", nullptr, [](void* h) { return ZK_Page_DrawBarcode(h, 0, 0, 73, nullptr); }, ""},
        {"null QR text", nullptr, [](void* h) { return ZK_Page_DrawQRCode(h, 0, 0, 0, 1, nullptr); }, ""},
        // Data that the length field cannot carry sends nothing, not even its position.
        {"barcode of 300 bytes", nullptr, [=](void* h) { return ZK_Page_DrawBarcode(h, 0, 0, 73, b300.c_str()); }, ""},
        {"barcode of 100 000 bytes", nullptr, [=](void* h) { return ZK_Page_DrawBarcode(h, -2, 0, 73, b100k.c_str()); },
         ""},
        {"QR of 100 000 bytes", nullptr, [=](void* h) { return ZK_Page_DrawQRCode(h, 0, 0, 0, 1, b100k.c_str()); }, ""},
    });
}

// Version 0 lets the measure pick the smallest version that holds the text: "AB" needs version 1,
// 17 + 4 = 21 modules, and version 2 forces 25.
TEST(PageExports, QrWidthFromTheEncoder)
{
    EXPECT_EQ(MeasurePageQRCode(0, 1, "AB"), 21);
    EXPECT_EQ(MeasurePageQRCode(2, 1, "AB"), 25);
    // A digit string is held in numeric mode: 41 digits fit version 1 at level L.
    EXPECT_EQ(MeasurePageQRCode(0, 1, std::string(41, '7').c_str()), 21);
    EXPECT_EQ(MeasurePageQRCode(0, 4, std::string(2953, 'a').c_str()), 0);
    // 2953 bytes fit only version 40, 17 + 160 = 177 modules, and only at level 1, not at level 4;
    // one byte more fits nowhere.
    EXPECT_EQ(MeasurePageQRCode(0, 1, std::string(2953, 'a').c_str()), 177);
    EXPECT_EQ(MeasurePageQRCode(0, 1, std::string(2954, 'a').c_str()), 0);
    // A negative version, level 0, an empty text and a null text each measure 0.
    EXPECT_EQ(MeasurePageQRCode(-1, 1, "AB"), 0);
    EXPECT_EQ(MeasurePageQRCode(0, 0, "AB"), 0);
    EXPECT_EQ(MeasurePageQRCode(0, 1, ""), 0);
    EXPECT_EQ(MeasurePageQRCode(0, 1, nullptr), 0);
    // Code 128 is measured over the text as given, code-set marks included.
    EXPECT_EQ(BarcodeTypeToPosition(73, "{A12"), BarcodeTypeToPosition(8, "{A12"));
    EXPECT_GT(BarcodeTypeToPosition(73, "{A12"), 0);
    EXPECT_EQ(BarcodeTypeToPosition(74, "1"), 0);
    EXPECT_EQ(BarcodeTypeToPosition(-1, "1"), 0);
}

// A picture's y is the resolved top plus its height less 1. It goes out as a store command padded
// to 8 rows and then a print command; the store length 1A = 26 is ten header bytes plus 2 bytes x
// 8 rows.
TEST(PageExports, PicturePlacement)
{
    // Left half black: mean threshold cuts it in the middle.
    const Bytes picture = Bmp(32, 4, [](int x, int) { return x < 16; });
    // The file row needs a real file, so the picture is written under a temporary directory.
    TempDir dir;
    const std::string path = dir / "page.bmp";
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(picture.data()), long(picture.size()));
    // The same bytes go to FromData, so the file and memory rows read one picture.
    const unsigned char* data = picture.data();
    // Zero or negative sizes, null inputs, bytes that are not a picture, method 3 or -1, format
    // 10, a stride shorter than a row and a centred picture in direction 5 all return 0 with
    // nothing written.
    const int length = int(picture.size());
    // Width 12 clears the last four bits of each row (FF F0). Asking for width 16 with height 0
    // gives 16 x 2, at x 384 - 16 = 368 (70 01) and y 10 + 2 - 1 = 11. The file at its own 32 x 4
    // takes 4 bytes x 8 rows, store length 2A = 42, at y 0 + 4 - 1 = 3.
    RunRows({
        // x = (384 - 16) / 2, bottom row 800 - 2 + 1.
        {"16 x 2 pixels centred at the end", nullptr,
         [](void* h) { return ZK_Page_DrawRasterImageFromPixels(h, -2, -3, kBlack16x2, 0, 16, 2, 2, 1, 0); },
         Join({"1B 24 B8 00 1D 24 1F 03", kGs8L16x2})},
        {"bits past the width cleared", nullptr,
         [](void* h) { return ZK_Page_DrawRasterImageFromPixels(h, 0, 0, kBlack16x2, 0, 12, 2, 2, 1, 0); },
         "1B 24 00 00 1D 24 01 00 1D 38 4C 1A 00 00 00 30 70 30 01 01 31 10 00 08 00 "
         "FF F0 FF F0 00 00 00 00 00 00 00 00 00 00 00 00 1D 38 4C 02 00 00 00 30 02"},
        {"data, width asked: 16 x 2", nullptr,
         [=](void* h) { return ZK_Page_DrawRasterImageFromData(h, -3, 10, 16, 0, data, length, 1); },
         "1B 24 70 01 1D 24 0B 00 1D 38 4C 1A 00 00 00 30 70 30 01 01 31 10 00 08 00 "
         "FF 00 FF 00 00 00 00 00 00 00 00 00 00 00 00 00 1D 38 4C 02 00 00 00 30 02"},
        {"file, own size", nullptr, [=](void* h) { return ZK_Page_DrawRasterImageFromFile(h, -1, -1, 0, 0, path.c_str(), 1); },
         "1B 24 00 00 1D 24 03 00 1D 38 4C 2A 00 00 00 30 70 30 01 01 31 20 00 08 00 "
         "FF FF 00 00 FF FF 00 00 FF FF 00 00 FF FF 00 00 "
         "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 1D 38 4C 02 00 00 00 30 02"},
        {"width 0", nullptr, [](void* h) { return ZK_Page_DrawRasterImageFromPixels(h, 0, 0, kBlack16x2, 0, 0, 2, 2, 1, 0); }, ""},
        {"height -1", nullptr, [](void* h) { return ZK_Page_DrawRasterImageFromPixels(h, 0, 0, kBlack16x2, 0, 16, -1, 2, 1, 0); }, ""},
        {"null pixels", nullptr, [](void* h) { return ZK_Page_DrawRasterImageFromPixels(h, 0, 0, nullptr, 0, 16, 2, 2, 1, 0); }, ""},
        {"null data", nullptr, [](void* h) { return ZK_Page_DrawRasterImageFromData(h, 0, 0, 16, 2, nullptr, 8, 1); }, ""},
        {"null path", nullptr, [](void* h) { return ZK_Page_DrawRasterImageFromFile(h, 0, 0, 16, 2, nullptr, 1); }, ""},
        {"not a picture", nullptr, [=](void* h) { return ZK_Page_DrawRasterImageFromData(h, 0, 0, 16, 2, kBlack16x2, 4, 1); }, ""},
        // A picture that does not convert sends nothing, not even its position.
        {"data, method 3", nullptr, [=](void* h) { return ZK_Page_DrawRasterImageFromData(h, -3, 10, 16, 0, data, length, 3); },
         ""},
        {"file, method -1", nullptr, [=](void* h) { return ZK_Page_DrawRasterImageFromFile(h, 0, 0, 0, 0, path.c_str(), -1); },
         ""},
        {"grey pixels, method 3", nullptr,
         [](void* h) { return ZK_Page_DrawRasterImageFromPixels(h, 0, 0, kBlack16x2, 0, 2, 2, 2, 3, 3); }, ""},
        {"stride shorter than a row", nullptr,
         [](void* h) { return ZK_Page_DrawRasterImageFromPixels(h, 0, 0, kBlack16x2, 0, 16, 2, 1, 1, 0); }, ""},
        {"format 10", nullptr, [](void* h) { return ZK_Page_DrawRasterImageFromPixels(h, 0, 0, kBlack16x2, 0, 1, 1, 4, 10, 0); },
         ""},
        {"direction 5, centred", [](void* h) { return ZK_Page_SetPageDrawDirection(h, 5); },
         [](void* h) { return ZK_Page_DrawRasterImageFromPixels(h, -2, 0, kBlack16x2, 0, 16, 2, 2, 1, 0); }, ""},
    });
}

// The mirror is what placement reads: a refused setting leaves the old value, a
// refused page area the old area.
TEST(PageExports, RefusedSettingsLeaveThePlacement)
{
    // A 32-byte buffer is filled before the settings, so the barcode height and the 576 x 400 area
    // are refused and placement keeps 60 and 384 x 800.
    MemoryHandle m(32);
    ASSERT_NE(m.handle, nullptr);
    ASSERT_EQ(ZK_Page_SetPageArea(m.handle, 0, 0, 384, 800), 1);
    // Clear removes the area's bytes so that the 32 bytes written next fill the buffer exactly.
    m.Clear();
    ASSERT_EQ(ZK_Pos_FeedLine(m.handle, 0), 1);
    ASSERT_EQ(ZK_Pos_PrintText(m.handle, std::string(29, 'x').c_str()), 1);  // 32 bytes: full
    EXPECT_EQ(ZK_Pos_SetBarcodeHeight(m.handle, 100), 0);
    EXPECT_EQ(ZK_Page_SetPageArea(m.handle, 0, 0, 576, 400), 0);
    // Clearing makes room again; the barcode is then placed with the old values.
    m.Clear();
    ASSERT_EQ(ZK_Page_DrawBarcode(m.handle, -3, -3, 73, "{A12"), 1);
    // The module count times two dots, placed at the end of the 384-dot side.
    const int x = 384 - BarcodeTypeToPosition(73, "{A12") * 2;
    // 800 - 84 + 59
    EXPECT_EQ(m.Hex().substr(0, 23), ToHex(Bytes{0x1B, 0x24, uint8_t(x), uint8_t(x >> 8), 0x1D, 0x24, 0x07, 0x03}));
}

// Directions 0 and 2 lay the item's width along the 384-dot side and 1 and 3 along the 800-dot
// side. A centred 48 x 24 item is at 168, 388 in direction 0 and at 376, 180 in direction 1; the
// ends are 336, 776 and 752, 360.
TEST(PageExports, ResolvePagePosition)
{
    struct ResolveRow {
        int w, h, d, x, y, itemWidth, itemHeight;
        bool ok;
        int outX, outY;
    } rows[] = {
        {384, 800, 0, -2, -2, 48, 24, true, 168, 388},
        {384, 800, 2, -3, -3, 48, 24, true, 336, 776},
        {384, 800, 1, -2, -2, 48, 24, true, 376, 180},
        {384, 800, 3, -3, -3, 48, 24, true, 752, 360},
        {384, 800, 1, -2, 0, 504, 24, true, 148, 0},    // limited by the 800-dot side
        {384, 800, 0, -2, 0, 504, 24, true, 0, 0},      // limited by the 384-dot side
        {384, 800, 1, 0, -3, 10, 500, true, 0, 0},      // height limited by the 384-dot side
        {384, 800, 0, 7, 9, 48, 24, true, 7, 9},
        {384, 800, 0, -1, -1, 48, 24, true, 0, 0},
        {384, 800, 5, -1, 3, 48, 24, true, 0, 3},
        {384, 800, 5, -2, 0, 48, 24, false, 0, 0},
        {384, 800, -1, 0, -3, 48, 24, false, 0, 0},
        {384, 800, 0, -4, -5, 48, 24, true, -4, -5},
        {0, 0, 0, -2, -3, 48, 24, true, 0, 0},          // no area: nothing to centre in
    };
    for (const ResolveRow& r : rows) {
        PagePosition p;
        // Outside directions 0 to 3 only start and absolute values are taken. -4 and -5 pass
        // through as given, an item longer than its side starts at 0, and a 0 x 0 area places
        // everything at 0.
        EXPECT_EQ(ResolvePagePosition(r.w, r.h, r.d, r.x, r.y, r.itemWidth, r.itemHeight, &p), r.ok)
            << r.d << " " << r.x << " " << r.y;
        if (r.ok) {
            EXPECT_EQ(p.x, r.outX) << r.d << " " << r.x << " " << r.y;
            EXPECT_EQ(p.y, r.outY) << r.d << " " << r.x << " " << r.y;
        }
    }
}

TEST(PageExports, SelectWithSettingsStopsAtTheFirstRefusal)
{
    // LimitWrites(0) makes every write fail, so WriteSizes shows each write an export attempted
    // and where it stopped.
    ScriptedIO io;
    io.LimitWrites(0);  // every write offered, none taken
    ScriptedHandle s(io);
    ASSERT_NE(s.handle, nullptr);
    EXPECT_EQ(ZK_Page_SelectPageModeEx(s.handle, 0, 0, 0, 0, 384, 800), 0);
    // The first write of the settings group is 4 bytes, and nothing follows it once refused.
    EXPECT_EQ(io.WriteSizes(), (std::vector<int>{4}));
    EXPECT_TRUE(io.Written().empty());
    // A refused position stops a text before its bytes; a picture is tried whatever
    // its positions gave.
    EXPECT_EQ(ZK_Page_DrawText(s.handle, 0, 0, "A"), 0);
    // The text tried only its 4-byte x position and stopped.
    EXPECT_EQ(io.WriteSizes().size(), 2u);
    EXPECT_EQ(ZK_Page_DrawRasterImageFromPixels(s.handle, 0, 0, kBlack16x2, 0, 16, 2, 2, 1, 0), 0);
    // The picture tried both 4-byte positions and then its 42 bytes of store and print commands
    // (17 + 16 + 9) as one write.
    EXPECT_EQ(io.WriteSizes(), (std::vector<int>{4, 4, 4, 4, 42}));
}

TEST(PageExports, BoxStopsWhenItsFrameIsRefused)
{
    // 15 bytes hold exactly one rectangle.
    MemoryHandle m(15);
    ASSERT_NE(m.handle, nullptr);
    // The frame fits, the inner rectangle does not.
    EXPECT_EQ(ZK_Page_DrawBox(m.handle, 10, 20, 100, 50, 2, 1), 0);
    EXPECT_EQ(m.Hex(), ToHex(HexBytes("1F 28 52 0A 00 00 0A 00 14 00 6D 00 45 01 01")));
    // The buffer is already full, so this time the frame itself is refused and nothing is added.
    EXPECT_EQ(ZK_Page_DrawBox(m.handle, 10, 20, 100, 50, 2, 1), 0);
    EXPECT_EQ(m.Collected().size(), 15u);
}

TEST(PageExports, HandlesThatAreNotLiveGiveZero)
{
    // A null pointer, a pointer to an unrelated int and a closed handle must each give 0 from
    // every export tried.
    void* closed = ZK_Port_OpenMemoryBuffer(64);
    ASSERT_NE(closed, nullptr);
    ASSERT_EQ(ZK_Port_Close(closed), 1);
    int foreign = 0;
    for (void* handle : {static_cast<void*>(nullptr), static_cast<void*>(&foreign), closed}) {
        EXPECT_EQ(ZK_Page_SelectPageModeEx(handle, 0, 0, 0, 0, 384, 800), 0);
        EXPECT_EQ(ZK_Page_SetPageArea(handle, 0, 0, 384, 800), 0);
        EXPECT_EQ(ZK_Page_DrawText(handle, 0, 0, "A"), 0);
        EXPECT_EQ(ZK_Page_DrawRect(handle, 0, 0, 1, 1, 1), 0);
        EXPECT_EQ(ZK_Page_DrawRasterImageFromPixels(handle, 0, 0, kBlack16x2, 0, 16, 2, 2, 1, 0), 0);
    }
}

} // namespace
