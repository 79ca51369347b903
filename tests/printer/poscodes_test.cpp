// Receipt barcodes, QR and PDF417 codes, lines, raster pictures, stored logos and the
// black-mark commands: exact bytes on a memory-buffer handle, the length limits, the
// picture size rule, and the QR picture and JBIG bands read back by other programs.
#include "bmpfile.h"
#include "code128auto.h"
#include "hexbytes.h"
#include "memoryhandle.h"
#include "picturesize.h"
#include "programoutput.h"
#include "quillomat.h"
#include "rastercommands.h"
#include "simhandle.h"
#include "tempdir.h"
#include "vqmemoryio.h"
#include "vqposprinter.h"
#include "waituntil.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Call = std::function<int(void*)>;

// One case for RunRows: a label for failure messages, the call to make on the handle, and the
// expected bytes as hex. An empty hex string means the call must return 0 and write nothing.
struct Row {
    const char* name;
    Call call;
    std::string hex;
};

std::string Repeated(char c, size_t n) { return std::string(n, c); }

// Two segments, 0 to 50 and 100 to 150, shared by the line rows and the null-pointer calls. They
// appear as 32 00, 64 00 and 96 00 in the expected bytes.
const int kStarts[] = {0, 100};
const int kEnds[] = {50, 150};

// Reuses one memory handle for all rows and clears it before each one, so every row is judged only
// on its own bytes. Expected text goes through HexBytes and ToHex, so spacing in a literal has no
// effect on the comparison. The default capacity, 1 << 18 = 262144 bytes, covers every row here.
void RunRows(const std::vector<Row>& rows, unsigned capacity = 1 << 18)
{
    MemoryHandle m(capacity);
    ASSERT_NE(m.handle, nullptr);
    for (const Row& row : rows) {
        m.Clear();
        // A row that expects bytes must report success (1). A row that expects none must report
        // refusal (0).
        const int expected = row.hex.empty() ? 0 : 1;
        EXPECT_EQ(row.call(m.handle), expected) << row.name;
        EXPECT_EQ(m.Hex(), ToHex(HexBytes(row.hex))) << row.name;
    }
}

// Each row below is traced by hand from its expected bytes. Code 128 "ABC1234567" keeps ABC1 in
// set B after 7B 42, then 7B 43 packs 23, 45 and 67 as 0x17, 0x2D and 0x43, with length 0x0B = 11.
// "12345" starts in set C with 0x0C and 0x22 and ends with 7B 42 and '5'. In GS ( k the QR level
// byte is 0x2F plus the level's low byte: 2 gives 0x31, and INT_MAX (low byte 0xFF) gives 0x12E,
// sent as 0x2E. The PDF417 level byte is 0x30 plus the low byte: 5 gives 0x35, and INT_MAX gives
// 0x2F.
TEST(PosCodes, ExactBytes)
{
    // 300 characters do not fit in one byte, so the printer-form QR row shows the length as 2C 01,
    // little-endian 0x012C.
    const std::string text300 = Repeated('Q', 300);
    // More traced rows. Line end 383 = 0x017F is sent as 7F 01. Thickness 3 repeats the one-line
    // command three times, and thickness 0 or below is refused. In the 257-lines row only the low
    // byte, 1, is sent, and only the first start/end pair is read. Find length 400 gives 90 01,
    // and 70000 = 0x11170 keeps 70 11. Print positions send a sign byte (01 for negative) and then
    // the magnitude. For INT_MIN the magnitude's low 16 bits are zero. The double QR puts 200 as
    // 00 C8, high byte first.
    RunRows({
        {"barcode", [](void* h) { return ZK_Pos_PrintBarcode(h, 73, "{A12"); }, "1D 6B 49 04 7B 41 31 32"},
        {"barcode, empty text", [](void* h) { return ZK_Pos_PrintBarcode(h, 73, ""); }, "1D 6B 49 00"},
        {"code 128 ABC1234567", [](void* h) { return ZK_Pos_PrintBarcode_Code128Auto(h, "ABC1234567"); },
         "1D 6B 49 0B 7B 42 41 42 43 31 7B 43 17 2D 43"},
        {"code 128 12345", [](void* h) { return ZK_Pos_PrintBarcode_Code128Auto(h, "12345"); },
         "1D 6B 49 07 7B 43 0C 22 7B 42 35"},
        {"code 128 123", [](void* h) { return ZK_Pos_PrintBarcode_Code128Auto(h, "123"); },
         "1D 6B 49 05 7B 42 31 32 33"},
        {"code 128 A12B", [](void* h) { return ZK_Pos_PrintBarcode_Code128Auto(h, "A12B"); },
         "1D 6B 49 06 7B 42 41 31 32 42"},
        {"code 128 empty", [](void* h) { return ZK_Pos_PrintBarcode_Code128Auto(h, ""); }, "1D 6B 49 00"},
        {"QR by GS ( k", [](void* h) { return ZK_Pos_PrintQRCodeUseEpsonCmd(h, 6, 2, "AB"); },
         "1D 28 6B 03 00 31 43 06 1D 28 6B 03 00 31 45 31 1D 28 6B 05 00 31 50 30 41 42 1D 28 6B 03 00 31 51 30"},
        {"QR, printer form",
         [text300](void* h) { return ZK_Pos_PrintQRCode(h, 0, 3, text300.c_str()); },
         Join({"1D 6B 61 00 03 2C 01", HexOf(text300)})},
        // Levels travel as their low byte, computed without overflow.
        {"QR by GS ( k, level INT_MAX", [](void* h) { return ZK_Pos_PrintQRCodeUseEpsonCmd(h, 6, INT_MAX, "AB"); },
         "1D 28 6B 03 00 31 43 06 1D 28 6B 03 00 31 45 2E 1D 28 6B 05 00 31 50 30 41 42 1D 28 6B 03 00 31 51 30"},
        {"PDF417, level INT_MAX",
         [](void* h) { return ZK_Pos_PrintPDF417BarcodeUseEpsonCmd(h, 1, 2, 3, 4, INT_MAX, 1, "AB"); },
         "1D 28 6B 03 00 30 41 01 1D 28 6B 03 00 30 42 02 1D 28 6B 03 00 30 43 03 1D 28 6B 03 00 30 44 04 "
         "1D 28 6B 04 00 30 45 30 2F 1D 28 6B 03 00 30 46 01 1D 28 6B 05 00 30 50 30 41 42 1D 28 6B 03 00 30 51 30"},
        {"PDF417", [](void* h) { return ZK_Pos_PrintPDF417BarcodeUseEpsonCmd(h, 1, 2, 3, 4, 5, 1, "AB"); },
         "1D 28 6B 03 00 30 41 01 1D 28 6B 03 00 30 42 02 1D 28 6B 03 00 30 43 03 1D 28 6B 03 00 30 44 04 "
         "1D 28 6B 04 00 30 45 30 35 1D 28 6B 03 00 30 46 01 1D 28 6B 05 00 30 50 30 41 42 1D 28 6B 03 00 30 51 30"},
        {"double QR", [](void* h) { return ZK_Pos_PrintDoubleQRCode(h, 3, 0, 1, 2, "A", 200, 1, 2, "B"); },
         "1F 51 02 03 00 00 00 01 02 01 41 00 C8 00 01 02 01 42"},
        {"line", [](void* h) { return ZK_Pos_PrintHorizontalLine(h, 0, 383); }, "1D 27 01 00 00 7F 01"},
        {"line, thickness 3", [](void* h) { return ZK_Pos_PrintHorizontalLineSpecifyThickness(h, 0, 383, 3); },
         "1D 27 01 00 00 7F 01 1D 27 01 00 00 7F 01 1D 27 01 00 00 7F 01"},
        {"line, thickness 0", [](void* h) { return ZK_Pos_PrintHorizontalLineSpecifyThickness(h, 0, 383, 0); }, ""},
        {"line, thickness -1", [](void* h) { return ZK_Pos_PrintHorizontalLineSpecifyThickness(h, 0, 383, -1); },
         ""},
        {"lines in a row", [](void* h) { return ZK_Pos_PrintMultipleHorizontalLinesAtOneRow(h, 2, kStarts, kEnds); },
         "1D 27 02 00 00 32 00 64 00 96 00"},
        // The count keeps its low byte and the command carries exactly that many lines.
        {"257 lines in a row",
         [](void* h) { return ZK_Pos_PrintMultipleHorizontalLinesAtOneRow(h, 257, kStarts, kEnds); },
         "1D 27 01 00 00 32 00"},
        // A negative count names no lines: the 255 of its low byte are not read.
        {"-1 lines in a row",
         [](void* h) { return ZK_Pos_PrintMultipleHorizontalLinesAtOneRow(h, -1, kStarts, kEnds); }, ""},
        {"INT_MIN lines in a row",
         [](void* h) { return ZK_Pos_PrintMultipleHorizontalLinesAtOneRow(h, INT_MIN, kStarts, kEnds); }, ""},
        {"black mark on", [](void* h) { return ZK_BlackMark_EnableBlackMarkMode(h); }, "1F 1B 1F 80 04 05 06 44"},
        {"black mark off", [](void* h) { return ZK_BlackMark_DisableBlackMarkMode(h); }, "1F 1B 1F 80 04 05 06 66"},
        {"find length 400", [](void* h) { return ZK_BlackMark_SetBlackMarkMaxFindLength(h, 400); },
         "1F 1B 1F 81 04 05 06 90 01"},
        {"find length 70000", [](void* h) { return ZK_BlackMark_SetBlackMarkMaxFindLength(h, 70000); },
         "1F 1B 1F 81 04 05 06 70 11"},
        {"next mark", [](void* h) { return ZK_BlackMark_FindNextBlackMark(h); }, "1D 0C"},
        {"print position -24", [](void* h) { return ZK_BlackMark_SetBlackMarkPaperPrintPosition(h, -24); },
         "1D 28 46 04 00 01 01 18 00"},
        {"print position 24", [](void* h) { return ZK_BlackMark_SetBlackMarkPaperPrintPosition(h, 24); },
         "1D 28 46 04 00 01 00 18 00"},
        {"print position 0", [](void* h) { return ZK_BlackMark_SetBlackMarkPaperPrintPosition(h, 0); },
         "1D 28 46 04 00 01 00 00 00"},
        {"print position INT_MIN",
         [](void* h) { return ZK_BlackMark_SetBlackMarkPaperPrintPosition(h, INT_MIN); },
         "1D 28 46 04 00 01 01 00 00"},
        {"cut position -300", [](void* h) { return ZK_BlackMark_SetBlackMarkPaperCutPosition(h, -300); },
         "1D 28 46 04 00 02 01 2C 01"},
        {"full cut", [](void* h) { return ZK_BlackMark_FullCutBlackMarkPaper(h); }, "1D 56 00"},
        {"half cut", [](void* h) { return ZK_BlackMark_HalfCutBlackMarkPaper(h); }, "1D 56 01"},
    });
}

// Each length field at the largest value it carries, and one more: refused whole,
// never sent behind a wrapped length.
TEST(PosCodes, LengthLimits)
{
    // Each pair is a length at its limit and one past it. The fixed bytes around the data then
    // make up the byte counts in the table below.
    const std::string b255 = Repeated('7', 255), b256 = Repeated('7', 256);
    const std::string q65535 = Repeated('q', 65535), q65536 = Repeated('q', 65536);
    const std::string e65532 = Repeated('e', 65532), e65533 = Repeated('e', 65533);
    // written is the exact buffer length expected after the call. Counts come from the fixed bytes
    // seen in ExactBytes. Printer QR: 7 header bytes. GS ( k QR: four 8-byte commands. PDF417: 65
    // bytes beside the data. Double QR: 16 bytes beside its two texts.
    struct Limit {
        const char* name;
        Call call;
        size_t written;  // 0: refused
    } rows[] = {
        {"GS k 255", [&](void* h) { return ZK_Pos_PrintBarcode(h, 73, b255.c_str()); }, 259},
        {"GS k 256", [&](void* h) { return ZK_Pos_PrintBarcode(h, 73, b256.c_str()); }, 0},
        // 127 letters in set B: {B and 127 characters, 129 bytes; 128 letters: 258.
        {"code 128 data 255",
         [&](void* h) { return ZK_Pos_PrintBarcode_Code128Auto(h, Repeated('x', 253).c_str()); }, 259},
        {"code 128 data 256",
         [&](void* h) { return ZK_Pos_PrintBarcode_Code128Auto(h, Repeated('x', 254).c_str()); }, 0},
        {"QR 65535", [&](void* h) { return ZK_Pos_PrintQRCode(h, 0, 1, q65535.c_str()); }, 65535 + 7},
        {"QR 65536", [&](void* h) { return ZK_Pos_PrintQRCode(h, 0, 1, q65536.c_str()); }, 0},
        {"GS ( k QR 65532", [&](void* h) { return ZK_Pos_PrintQRCodeUseEpsonCmd(h, 3, 1, e65532.c_str()); },
         65532 + 32},
        {"GS ( k QR 65533", [&](void* h) { return ZK_Pos_PrintQRCodeUseEpsonCmd(h, 3, 1, e65533.c_str()); }, 0},
        {"PDF417 65532",
         [&](void* h) { return ZK_Pos_PrintPDF417BarcodeUseEpsonCmd(h, 0, 0, 2, 3, 1, 0, e65532.c_str()); },
         65532 + 65},
        {"PDF417 65533",
         [&](void* h) { return ZK_Pos_PrintPDF417BarcodeUseEpsonCmd(h, 0, 0, 2, 3, 1, 0, e65533.c_str()); }, 0},
        {"double QR 65535",
         [&](void* h) { return ZK_Pos_PrintDoubleQRCode(h, 3, 0, 1, 2, q65535.c_str(), 200, 1, 2, "B"); },
         65535 + 1 + 16},
        {"double QR 65536 first",
         [&](void* h) { return ZK_Pos_PrintDoubleQRCode(h, 3, 0, 1, 2, q65536.c_str(), 200, 1, 2, "B"); }, 0},
        {"double QR 65536 second",
         [&](void* h) { return ZK_Pos_PrintDoubleQRCode(h, 3, 0, 1, 2, "A", 200, 1, 2, q65536.c_str()); }, 0},
    };
    // 1 << 18 bytes holds the largest accepted row, 65535 + 17 bytes, so a refusal here can only
    // come from a length limit and never from a full buffer.
    MemoryHandle m(1 << 18);
    ASSERT_NE(m.handle, nullptr);
    for (const Limit& row : rows) {
        m.Clear();
        EXPECT_EQ(row.call(m.handle), row.written ? 1 : 0) << row.name;
        // A refused row must leave the buffer empty, which shows that no partial command with a
        // wrapped length was written.
        EXPECT_EQ(ZK_Port_GetMemoryBufferDataLength(m.handle), row.written) << row.name;
    }
    // The length bytes of the largest that fit.
    m.Clear();
    ASSERT_EQ(ZK_Pos_PrintBarcode(m.handle, 73, b255.c_str()), 1);
    // Byte 3 follows 1D 6B 49 and is the one-byte data length: 255 = 0xFF.
    EXPECT_EQ(m.Collected()[3], 0xFF);
    m.Clear();
    ASSERT_EQ(ZK_Pos_PrintQRCodeUseEpsonCmd(m.handle, 3, 1, e65532.c_str()), 1);
    const Bytes qr = m.Collected();
    // Bytes 16 to 23 start the third command, after two 8-byte commands. Its length is the data
    // plus 3: 65532 + 3 = 65535, so FF FF.
    EXPECT_EQ(ToHex(Bytes(qr.begin() + 16, qr.begin() + 24)), "1D 28 6B FF FF 31 50 30");
}

TEST(PosCodes, NullPointersGiveZero)
{
    MemoryHandle m;
    ASSERT_NE(m.handle, nullptr);
    // Four zeroed bytes, enough to pass a non-null pixel pointer so the last two calls fail only
    // on their stride.
    const unsigned char pixels[4] = {};
    const Call calls[] = {
        [](void* h) { return ZK_Pos_PrintBarcode(h, 73, nullptr); },
        [](void* h) { return ZK_Pos_PrintBarcode_Code128Auto(h, nullptr); },
        [](void* h) { return ZK_Pos_PrintQRCode(h, 0, 1, nullptr); },
        [](void* h) { return ZK_Pos_PrintQRCodeUseEpsonCmd(h, 3, 1, nullptr); },
        [](void* h) { return ZK_Pos_PrintQRCodeUseImageCmd(h, nullptr, 0, 3, 1, 0); },
        [](void* h) { return ZK_Pos_PrintPDF417BarcodeUseEpsonCmd(h, 0, 0, 2, 3, 1, 0, nullptr); },
        [](void* h) { return ZK_Pos_PrintDoubleQRCode(h, 3, 0, 1, 2, nullptr, 200, 1, 2, "B"); },
        [](void* h) { return ZK_Pos_PrintDoubleQRCode(h, 3, 0, 1, 2, "A", 200, 1, 2, nullptr); },
        [](void* h) { return ZK_Pos_PrintMultipleHorizontalLinesAtOneRow(h, 2, nullptr, kEnds); },
        [](void* h) { return ZK_Pos_PrintMultipleHorizontalLinesAtOneRow(h, 2, kStarts, nullptr); },
        [](void* h) { return ZK_Pos_PrintRasterImageFromData(h, 8, 8, nullptr, 100, 0, 0); },
        [](void* h) { return ZK_Pos_PrintRasterImageFromFile(h, 8, 8, nullptr, 0, 0); },
        [](void* h) { return ZK_Pos_PrintRasterImageFromPixels(h, nullptr, 0, 8, 1, 1, 1, 0, 0); },
        // A stride shorter than one row of the format.
        [&](void* h) { return ZK_Pos_PrintRasterImageFromPixels(h, pixels, 0, 4, 1, 3, 3, 0, 0); },
        [&](void* h) { return ZK_Pos_PrintRasterImageFromPixels(h, pixels, 0, 12, 1, 1, 1, 0, 0); },
    };
    // Every call must return 0. The shared length check after the loop then proves that none of
    // them wrote anything.
    for (size_t i = 0; i < sizeof calls / sizeof calls[0]; ++i)
        EXPECT_EQ(calls[i](m.handle), 0) << "call " << i;
    EXPECT_EQ(ZK_Port_GetMemoryBufferDataLength(m.handle), 0u);
    // And for handles that are not live.
    EXPECT_EQ(ZK_Pos_PrintHorizontalLine(nullptr, 0, 1), 0);
    EXPECT_EQ(ZK_BlackMark_FullCutBlackMarkPaper(nullptr), 0);
    EXPECT_EQ(ZK_BlackMark_SetBlackMarkPaperCutPosition(nullptr, 1), 0);
}

// Each row pairs a text with the count CountCode128SetBRun must give. "ABC1234567" gives 4,
// matching the {B ABC1 prefix in ExactBytes. "AB12345" gives 3, as the odd seventh digit moves to
// set B so the rest pairs up.
TEST(PosCodes, Code128Runs)
{
    struct RunRow {
        const char* text;
        int setB;
    } rows[] = {{"A", 1}, {"ABC1234567", 4}, {"A123B", 5}, {"1", 1}, {"12345", 1}, {"A1234", 1}, {"AB12345", 3}};
    for (const RunRow& row : rows)
        EXPECT_EQ(CountCode128SetBRun(row.text), row.setB) << row.text;
}

// Pictures ------------------------------------------------------------------

Bytes Block(unsigned char* block, size_t length)
{
    // Takes ownership of a block from the raster builders: copies it, frees it with std::free, and
    // turns a null block into empty Bytes.
    Bytes out = block ? Bytes(block, block + length) : Bytes();
    std::free(block);
    return out;
}

// The same cleaned row, FF F0 00 00, feeds the run-length and JBIG builders. Compressions 1 and 2
// must therefore match those builders byte for byte, while 0 shows the cleaned row directly after
// the GS v 0 header. Compressions 3 and -1 are refused with nothing written.
TEST(PosCodes, MonoBitmapInEachCompression)
{
    const unsigned char row[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    const unsigned char clean[4] = {0xFF, 0xF0, 0x00, 0x00};
    size_t length = 0;
    unsigned char* rle = BuildRasterRleRows(4, 1, clean, &length);
    const Bytes rleBytes = Block(rle, length);
    unsigned char* jbig = BuildRasterJbigBands(4, 1, clean, 255, &length);
    const Bytes jbigBytes = Block(jbig, length);
    // If either builder fails, the rows below would compare against empty text, so the test stops
    // here.
    ASSERT_FALSE(rleBytes.empty());
    ASSERT_FALSE(jbigBytes.empty());
    RunRows({
        {"GS v 0", [&](void* h) { return ZK_Pos_PrintRasterImageFromPixels(h, row, 0, 12, 1, 4, 1, 0, 0); },
         "1D 76 30 00 04 00 01 00 FF F0 00 00"},
        {"run-length", [&](void* h) { return ZK_Pos_PrintRasterImageFromPixels(h, row, 0, 12, 1, 4, 1, 0, 1); },
         ToHex(rleBytes)},
        {"JBIG", [&](void* h) { return ZK_Pos_PrintRasterImageFromPixels(h, row, 0, 12, 1, 4, 1, 0, 2); },
         ToHex(jbigBytes)},
        {"compression 3", [&](void* h) { return ZK_Pos_PrintRasterImageFromPixels(h, row, 0, 12, 1, 4, 1, 0, 3); },
         ""},
        {"compression -1",
         [&](void* h) { return ZK_Pos_PrintRasterImageFromPixels(h, row, 0, 12, 1, 4, 1, 0, -1); }, ""},
    });
}

// The source picture is 400 x 200. One asked side scales the other by that ratio. Asking 200 wide
// gives 200 * 200 / 400 = 100 rows in ceil(100/24) = 5 bands of 25 bytes a row, so 5 * 8 + 25 *
// 100. Asking 300 x 10 uses both sizes as given: one band of ceil(300/8) = 38 bytes a row.
// Negative sizes act like zeros.
TEST(PosCodes, PictureSizeRule)
{
    // Left half black.
    const Bytes picture = Bmp(400, 200, [](int x, int) { return x < 200; });
    struct SizeRow {
        int width, height;
        size_t bytes;  // GS v 0 bands of 24 rows: 8 bytes a band and the rows
    } rows[] = {
        {200, 0, 5 * 8 + 25 * 100},  // 200 x 100
        {0, 50, 3 * 8 + 13 * 50},    // 100 x 50
        {0, 0, 9 * 8 + 50 * 200},    // its own size
        {-5, -5, 9 * 8 + 50 * 200},
        {300, 10, 8 + 38 * 10},      // both asked
        {3, 0, 0},                   // 3 x 1
    };
    MemoryHandle m(1 << 16);
    ASSERT_NE(m.handle, nullptr);
    for (const SizeRow& row : rows) {
        m.Clear();
        EXPECT_EQ(ZK_Pos_PrintRasterImageFromData(m.handle, row.width, row.height, picture.data(), int(picture.size()),
                                                  1, 0),
                  1)
            << row.width << " x " << row.height;
        // A bytes value of 0 skips the length check. The 3 x 1 row is checked by its header
        // instead, after the loop.
        if (row.bytes) {
            EXPECT_EQ(ZK_Port_GetMemoryBufferDataLength(m.handle), row.bytes) << row.width << " x " << row.height;
        }
    }
    // 3 x 1: 3 x 200 / 400 is 1 row.
    EXPECT_EQ(m.Hex().substr(0, 23), "1D 76 30 00 01 00 01 00");

    // The same picture from a file gives the same bytes.
    TempDir dir;
    // Writes the same picture bytes to a file, so the data and file paths can be compared in all
    // three compressions.
    std::ofstream(dir / "p.bmp", std::ios::binary).write(reinterpret_cast<const char*>(picture.data()),
                                                         std::streamsize(picture.size()));
    for (int compression = 0; compression <= 2; ++compression) {
        m.Clear();
        ASSERT_EQ(ZK_Pos_PrintRasterImageFromData(m.handle, 200, 0, picture.data(), int(picture.size()), 0,
                                                  compression),
                  1);
        const Bytes fromData = m.Collected();
        m.Clear();
        ASSERT_EQ(ZK_Pos_PrintRasterImageFromFile(m.handle, 200, 0, (dir / "p.bmp").c_str(), 0, compression), 1);
        EXPECT_EQ(m.Collected(), fromData) << compression;
    }

    // Undecodable, missing, and a compression the printer has not.
    const Bytes junk = HexBytes("42 4D 00 01 02 03");
    m.Clear();
    EXPECT_EQ(ZK_Pos_PrintRasterImageFromData(m.handle, 10, 10, junk.data(), int(junk.size()), 0, 0), 0);
    EXPECT_EQ(ZK_Pos_PrintRasterImageFromData(m.handle, 10, 10, picture.data(), -1, 0, 0), 0);
    EXPECT_EQ(ZK_Pos_PrintRasterImageFromFile(m.handle, 10, 10, (dir / "none.bmp").c_str(), 0, 0), 0);
    EXPECT_EQ(ZK_Pos_PrintRasterImageFromData(m.handle, 0, 0, picture.data(), int(picture.size()), 0, 3), 0);
    EXPECT_EQ(ZK_Port_GetMemoryBufferDataLength(m.handle), 0u);
}

// Each row gives asked sizes, the picture's own sizes, and the expected result. Asked 1 x 0 scales
// to 1 * 200 / 400 = 0 rows and is refused. Asking 1024 wide of a 40000 x 2000000 picture gives
// 1024 * 2000000 / 40000 = 51200 rows. A zero own side can only be printed when both sizes are
// asked.
TEST(PosCodes, ResolvePictureSizeTable)
{
    struct Rule {
        int askedW, askedH, ownW, ownH;
        bool ok;
        int w, h;
    } rows[] = {
        {200, 0, 400, 200, true, 200, 100},
        {0, 50, 400, 200, true, 100, 50},
        {0, 0, 400, 200, true, 400, 200},
        {7, 9, 400, 200, true, 7, 9},
        {1, 0, 400, 200, false, 0, 0},      // 1 x 0
        {0, 0, 0, 200, false, 0, 0},        // a zero side takes the asked sizes
        {30, 20, 0, 200, true, 30, 20},
        {30, 0, 400, 0, false, 0, 0},
        {65535, 1024, 1, 1, true, 65535, 1024},
        {65535, 1025, 1, 1, false, 0, 0},   // above the dot limit
        {65536, 1, 1, 1, false, 0, 0},      // above the side limit
        // H x width overflows 32 bits; in 64 bits it is 65535 rows.
        {40000, 0, 40000, 65535, false, 0, 0},
        {1024, 0, 40000, 2000000, true, 1024, 51200},
    };
    for (const Rule& r : rows) {
        int w = 0, h = 0;
        EXPECT_EQ(ResolvePictureSize(r.askedW, r.askedH, r.ownW, r.ownH, &w, &h), r.ok)
            << r.askedW << " " << r.askedH << " " << r.ownW << " " << r.ownH;
        // w and h are compared only on success, since a failed call's outputs are not part of the
        // rule.
        if (r.ok) {
            EXPECT_EQ(w, r.w);
            EXPECT_EQ(h, r.h);
        }
    }
}

// The GS v 0 bands of a stream as rows of bytesPerRow bytes.
Bytes GSv0Rows(const Bytes& stream, int* bytesPerRow, int* rows)
{
    // Walks the stream header by header. Each 8-byte header must start 1D 76 30 00 and carry
    // little-endian bytes-per-row and row counts. The band data after each header is appended in
    // order. The final check requires the stream to end exactly on a band boundary. *bytesPerRow
    // keeps the value from the last band read.
    Bytes out;
    size_t at = 0;
    *rows = 0;
    while (at + 8 <= stream.size()) {
        EXPECT_EQ(ToHex(Bytes(stream.begin() + long(at), stream.begin() + long(at) + 4)), "1D 76 30 00");
        *bytesPerRow = stream[at + 4] | stream[at + 5] << 8;
        const int bandRows = stream[at + 6] | stream[at + 7] << 8;
        const size_t n = size_t(*bytesPerRow) * size_t(bandRows);
        out.insert(out.end(), stream.begin() + long(at) + 8, stream.begin() + long(at + 8 + n));
        *rows += bandRows;
        at += 8 + n;
    }
    EXPECT_EQ(at, stream.size());
    return out;
}

// The 84-dot QR picture needs ceil(84/8) = 11 bytes a row and 84 rows. That is ceil(84/24) = 4
// band headers, so 4 * 8 + 11 * 84 = 956 bytes.
TEST(PosCodes, QrPictureReadsBack)
{
    MemoryHandle m(1 << 16);
    ASSERT_NE(m.handle, nullptr);
    ASSERT_EQ(ZK_Pos_PrintQRCodeUseImageCmd(m.handle, "AB", -3, 4, 2, 0), 1);
    const Bytes stream = m.Collected();
    EXPECT_EQ(stream.size(), 956u);
    int bytesPerRow = 0, rows = 0;
    const Bytes bits = GSv0Rows(stream, &bytesPerRow, &rows);
    EXPECT_EQ(bytesPerRow, 11);
    EXPECT_EQ(rows, 84);

    // As a grey picture with a quiet zone, for zbarimg.
    const int margin = 16, side = 84 + 2 * margin;
    std::string grey(size_t(side) * size_t(side), char(255));
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < 84; ++x)
            if (bits[size_t(y) * 11 + size_t(x / 8)] & (0x80 >> (x % 8)))
                grey[size_t(y + margin) * size_t(side) + size_t(x + margin)] = 0;
    TempDir dir;
    // A binary PGM: the P5 header with size and maximum 255, then one byte per pixel.
    std::ofstream(dir / "qr.pgm", std::ios::binary) << "P5\n" << side << " " << side << "\n255\n" << grey;
    std::string out;
    // Needs zbarimg on the path. The failure message names the package that provides it.
    ASSERT_EQ(RunProgram({"zbarimg", "--nodbus", "-q", dir / "qr.pgm"}, &out), 0) << "zbarimg (zbar-tools)";
    EXPECT_EQ(out, "QR-Code:AB\n");

    // Module below 1 counts as 1, the level is kept within L..H.
    m.Clear();
    ASSERT_EQ(ZK_Pos_PrintQRCodeUseImageCmd(m.handle, "AB", 0, 0, 9, 0), 1);
    // Rechecks the first header of the earlier stream: 0x0B bytes a row and a full band of 0x18 =
    // 24 rows. The clamped call below gives 3 bytes a row and 0x15 rows.
    EXPECT_EQ(ToHex(Bytes(stream.begin(), stream.begin() + 8)), "1D 76 30 00 0B 00 18 00");
    const Bytes small = m.Collected();
    EXPECT_EQ(ToHex(Bytes(small.begin(), small.begin() + 8)), "1D 76 30 00 03 00 15 00");
    // The lowest level there is counts as L, the highest as H.
    for (int level : {INT_MIN, INT_MAX}) {
        m.Clear();
        ASSERT_EQ(ZK_Pos_PrintQRCodeUseImageCmd(m.handle, "AB", -3, 4, level, 0), 1) << level;
        const Bytes extreme = m.Collected();
        m.Clear();
        ASSERT_EQ(ZK_Pos_PrintQRCodeUseImageCmd(m.handle, "AB", -3, 4, level < 0 ? 1 : 4, 0), 1);
        EXPECT_EQ(extreme, m.Collected()) << level;
    }
    m.Clear();
    // Empty text and compression 3 are both refused, and neither may leave bytes in the buffer.
    EXPECT_EQ(ZK_Pos_PrintQRCodeUseImageCmd(m.handle, "", 0, 4, 2, 0), 0);
    EXPECT_EQ(ZK_Pos_PrintQRCodeUseImageCmd(m.handle, "AB", 0, 4, 2, 3), 0);
    EXPECT_EQ(ZK_Port_GetMemoryBufferDataLength(m.handle), 0u);
}

// The JBIG bands of a picture decode with JBIG-KIT's own program to its rows.
TEST(PosCodes, JbigBandsDecodeToTheRows)
{
    // Dots lie on diagonals where (x + y) % 3 == 0, so neighbouring rows differ and a row mix-up
    // in decoding would show.
    const Bytes picture = Bmp(40, 20, [](int x, int y) { return (x + y) % 3 == 0; });
    MemoryHandle m(1 << 16);
    ASSERT_NE(m.handle, nullptr);
    ASSERT_EQ(ZK_Pos_PrintRasterImageFromData(m.handle, 0, 0, picture.data(), int(picture.size()), 1, 2), 1);
    const Bytes stream = m.Collected();
    ASSERT_GE(stream.size(), 8u);
    // 1F 28 4A nL nH xL xH r: one band of 20 rows at 40 dots.
    EXPECT_EQ(ToHex(Bytes(stream.begin(), stream.begin() + 3)), "1F 28 4A");
    // The two length bytes, low byte first, cover everything after byte 5: the size fields and the
    // JBIG data.
    EXPECT_EQ(size_t(stream[3] | stream[4] << 8), stream.size() - 5);
    // 0x28 = 40 dots wide and 0x14 = 20 rows, followed by the r byte that closes the 8-byte
    // header.
    EXPECT_EQ(ToHex(Bytes(stream.begin() + 5, stream.begin() + 8)), "28 00 14");
    TempDir dir;
    // Only the data after the 8-byte header is given to the decoder.
    std::ofstream(dir / "b.jbg", std::ios::binary)
        .write(reinterpret_cast<const char*>(stream.data() + 8), std::streamsize(stream.size() - 8));
    // Needs jbgtopbm85 on the path. Its error output is discarded, and a nonzero exit stops the
    // test.
    ASSERT_EQ(std::system(("jbgtopbm85 " + (dir / "b.jbg") + " " + (dir / "b.pbm") + " 2>/dev/null").c_str()), 0)
        << "jbgtopbm85 (jbigkit-bin)";
    const std::string pbm = ReadFileText(dir / "b.pbm");
    std::istringstream in(pbm);
    std::string magic;
    int width = 0, height = 0;
    in >> magic >> width >> height;
    ASSERT_EQ(magic, "P4");
    ASSERT_EQ(width, 40);
    ASSERT_EQ(height, 20);
    // P4 has no maximum value, so exactly one whitespace byte after the height separates the
    // header from the packed rows.
    const size_t bodyAt = size_t(in.tellg()) + 1;
    Bytes expected;
    // Rebuilds each row as five bytes of 8 dots, most significant bit first, from the same formula
    // used to draw the picture.
    for (int y = 0; y < 20; ++y)
        for (int byte = 0; byte < 5; ++byte) {
            unsigned v = 0;
            for (int bit = 0; bit < 8; ++bit)
                v = v << 1 | ((byte * 8 + bit + y) % 3 == 0 ? 1u : 0u);
            expected.push_back(static_cast<unsigned char>(v));
        }
    EXPECT_EQ(ToHex(Bytes(pbm.begin() + long(bodyAt), pbm.end())), ToHex(expected));
}

// Stored logos --------------------------------------------------------------

struct LogoPrinter {
    // io is declared before printer, so it is built first and is already alive when the printer
    // takes its address. The constructor then opens a 1 << 20 byte buffer that collects everything
    // the printer writes.
    VQMemoryIO io;
    VQPosPrinter printer{&io, 600000};
    LogoPrinter() { io.Open(1u << 20); }
    std::string Hex() { return ToHex(io.GetDataPointer(), io.GetDataLength()); }
};

// Builds parallel pointer and length arrays from the files. The pointers point into the caller's
// Bytes, so files must outlive the call.
bool Download(LogoPrinter& p, const std::vector<Bytes>& files)
{
    std::vector<const unsigned char*> data;
    std::vector<size_t> lengths;
    for (const Bytes& f : files) {
        data.push_back(f.data());
        lengths.push_back(f.size());
    }
    return p.printer.DownloadNVBitImagesFromImageData(int(files.size()), data.data(), lengths.data());
}

TEST(PosCodes, Logos)
{
    const Bytes halfBlack = Bmp(8, 8, [](int x, int) { return x < 4; });
    const Bytes notAPicture = HexBytes("00 11 22 33 44 55 66 77");
    {
        LogoPrinter p;
        // The call still succeeds with the second file undecodable. The expected bytes show the
        // first image as 01 00 01 00 and then 8 bytes: four FF for the black columns and four 00.
        ASSERT_TRUE(Download(p, {halfBlack, notAPicture}));
        EXPECT_EQ(p.Hex(), "1C 71 02 01 00 01 00 FF FF FF FF 00 00 00 00 00 00 00 00");
    }
    {
        LogoPrinter p;
        // With no images the command is only its header and a zero count.
        ASSERT_TRUE(p.printer.DownloadNVBitImages(0, nullptr, nullptr, nullptr));
        EXPECT_EQ(p.Hex(), "1C 71 00");
    }
    {
        // 13 dots wide, 10 high: one group of 8 columns, two bytes each; the last five dropped.
        LogoPrinter p;
        // Each column takes two bytes, top dot first. Column 0 has all 10 dots set, FF C0, and
        // every other column has only the bottom dot, 00 40.
        ASSERT_TRUE(Download(p, {Bmp(13, 10, [](int x, int y) { return x == 0 || y == 9; })}));
        EXPECT_EQ(p.Hex(), "1C 71 01 01 00 02 00 FF C0 00 40 00 40 00 40 00 40 00 40 00 40 00 40");
    }
    {
        // Sizes that 16 bits or the picture limits cannot carry refuse the whole command.
        LogoPrinter p;
        const unsigned char data[8] = {};
        const unsigned char* images[] = {data};
        // 65536 does not fit 16 bits, and -1 is negative. 4096 x 4096 is refused by the picture
        // limits.
        const int one[] = {1}, big[] = {65536}, wide[] = {4096}, negative[] = {-1};
        EXPECT_FALSE(p.printer.DownloadNVBitImages(1, big, one, images));
        EXPECT_FALSE(p.printer.DownloadNVBitImages(1, one, negative, images));
        EXPECT_FALSE(p.printer.DownloadNVBitImages(1, wide, wide, images));
        EXPECT_FALSE(p.printer.DownloadNVBitImages(1, one, one, nullptr));
        // 257 keeps its low byte, 1, so only the first image is read. The expected text also shows
        // that the four refused calls before it wrote nothing.
        EXPECT_TRUE(p.printer.DownloadNVBitImages(257, one, one, images));
        EXPECT_EQ(p.Hex(), "1C 71 01 01 00 01 00 00 00 00 00 00 00 00 00");
    }
}

// A picture and the printer's QR code over TCP arrive as exactly those bytes.
TEST(PosCodes, ReachThePrinter)
{
    // Opens a simulated printer reached over TCP. What the printer receives is read back from
    // s.printer.
    SimHandle s;
    ASSERT_TRUE(s.Open(SimHandle::Road::Tcp));
    const unsigned char pixels[2] = {0xFF, 0x81};
    ASSERT_EQ(ZK_Pos_PrintRasterImageFromPixels(s.handle, pixels, 0, 8, 2, 1, 1, 0, 0), 1);
    ASSERT_EQ(ZK_Pos_PrintQRCode(s.handle, 0, 3, "AB"), 1);
    // Both commands end to end: a 1-byte, 2-row GS v 0 picture, then the printer-form QR with
    // length 02 00 and "AB".
    const std::string expected = ToHex(HexBytes("1D 76 30 00 01 00 02 00 FF 81 1D 6B 61 00 03 02 00 41 42"));
    // Delivery is asynchronous, so the test waits until enough bytes have arrived before comparing
    // them exactly.
    EXPECT_TRUE(WaitUntil([&] { return ToHex(s.printer.Received()).size() >= expected.size(); }));
    EXPECT_EQ(ToHex(s.printer.Received()), expected);
}

} // namespace
