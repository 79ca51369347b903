// The label exports: exact bytes of every 1A command on a memory-buffer handle, the
// 00 rule of text fields, the pictures (plain and JBIG, read back by jbgtopbm85), the
// barcode's GS H on the receipt writer, and a label page arriving over TCP.
#include "bmpfile.h"
#include "handleregistry.h"
#include "hexbytes.h"
#include "memoryhandle.h"
#include "porthandle.h"
#include "quillomat.h"
#include "scriptedhandle.h"
#include "scriptedio.h"
#include "simhandle.h"
#include "tempdir.h"
#include "waituntil.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Call = std::function<int(void*)>;

// An empty hex string means the call must return 0 and write nothing; otherwise it must return 1
// and write exactly these bytes.
struct Row {
    const char* name;
    Call call;
    const char* hex;  // "" = refused: 0 and nothing written
};

// One 64 KiB memory handle serves every row and is cleared before each call, so Collected holds
// only that row's bytes; the row name tags any failure.
void RunRows(const std::vector<Row>& rows)
{
    MemoryHandle m(1 << 16);
    ASSERT_NE(m.handle, nullptr);
    for (const Row& row : rows) {
        m.Clear();
        // Passing the table text through HexBytes and then ToHex puts the expected and collected
        // bytes in the same text form, so only the bytes themselves can differ.
        const std::string expected = ToHex(HexBytes(row.hex));
        EXPECT_EQ(row.call(m.handle), expected.empty() ? 0 : 1) << row.name;
        EXPECT_EQ(ToHex(m.Collected()), expected) << row.name;
    }
}

// Byte fields follow the 00 rule. Input that ends in 00 is accepted and still gets its own closing
// 00, so 41 00 goes out as 41 00 00. A 00 anywhere else refuses the call.
const unsigned char kTrailingZero[] = {0x41, 0x00};
const unsigned char kZeroInside[] = {0x41, 0x00, 0x42};
const unsigned char kTwoTrailingZeros[] = {0x41, 0x42, 0x00, 0x00};
// 16 x 2 dots, one bit per dot, every dot black.
const unsigned char kBlack16x2[] = {0xFF, 0xFF, 0xFF, 0xFF};

// Multi-byte fields are little-endian 16-bit values. In page begin, for example, 576 = 0x0240 goes
// out as 40 02 and 400 = 0x0190 as 90 01. Oversized arguments keep only their low bits, so -1
// gives FF FF, 0x10002 gives 02 00, and 0x101 in a one-byte field gives 01.
TEST(LabelExports, ExactBytes)
{
    // Box and rectangle send their far corner, so (10, 10) with size 100 x 50 sends 0x6E = 110 and
    // 0x3C = 60. The barcode's fourth argument becomes the GS H byte, and the others follow in the
    // 1A 30 command. PDF417 swaps its second and third parameters. A picture's width field is
    // stride x 8, and dots past the asked width are cleared: width 12 turns FF FF into FF F0. Wide
    // text that fails to convert refuses the call.
    RunRows({
        {"label mode on", [](void* h) { return ZK_Label_EnableLabelMode(h); }, "1F 28 4C 01 00 31"},
        {"label mode off", [](void* h) { return ZK_Label_DisableLabelMode(h); }, "1F 28 4C 01 00 00"},
        {"calibrate", [](void* h) { return ZK_Label_CalibrateLabel(h); }, "1F 63"},
        {"next label", [](void* h) { return ZK_Label_FeedLabel(h); }, "1A 0C 30"},
        {"tear position", [](void* h) { return ZK_Label_FeedPaperToTearPosition(h); }, "1A 0C 00"},
        {"print position", [](void* h) { return ZK_Label_BackPaperToPrintPosition(h); }, "1A 0C FF"},
        {"page begin", [](void* h) { return ZK_Label_PageBegin(h, 0, 0, 576, 400, 0); },
         "1A 5B 01 00 00 00 00 40 02 90 01 00"},
        {"page begin, low bits", [](void* h) { return ZK_Label_PageBegin(h, -1, 0x10002, 8, 8, 0x101); },
         "1A 5B 01 FF FF 02 00 08 00 08 00 01"},
        {"page print", [](void* h) { return ZK_Label_PagePrint(h, 2); }, "1A 4F 01 02"},
        {"text", [](void* h) { return ZK_Label_DrawText(h, 10, 20, 24, 0, "AB"); },
         "1A 54 01 0A 00 14 00 18 00 00 00 41 42 00"},
        {"empty text", [](void* h) { return ZK_Label_DrawText(h, 0, 0, 0x10018, 1, ""); },
         "1A 54 01 00 00 00 00 18 00 01 00 00"},
        {"bytes ending in 00", [](void* h) { return ZK_Label_DrawTextInBytes(h, 1, 2, 3, 4, kTrailingZero, 2); },
         "1A 54 01 01 00 02 00 03 00 04 00 41 00 00"},
        {"bytes with 00 inside", [](void* h) { return ZK_Label_DrawTextInBytes(h, 1, 2, 3, 4, kZeroInside, 3); },
         ""},
        {"no bytes", [](void* h) { return ZK_Label_DrawTextInBytes(h, 1, 2, 3, 4, kZeroInside, 0); },
         "1A 54 01 01 00 02 00 03 00 04 00 00"},
        {"GBK", [](void* h) { return ZK_Label_DrawTextInGBK(h, 10, 20, 24, 0, u"\u4E2DA"); },
         "1A 54 01 0A 00 14 00 18 00 00 00 D6 D0 41 00"},
        {"BIG5", [](void* h) { return ZK_Label_DrawTextInBIG5(h, 0, 0, 0, 0, u"\u4E2D"); },
         "1A 54 01 00 00 00 00 00 00 00 00 A4 A4 00"},
        {"EUC-KR", [](void* h) { return ZK_Label_DrawTextInEUCKR(h, 0, 0, 0, 0, u"\uAC00"); },
         "1A 54 01 00 00 00 00 00 00 00 00 B0 A1 00"},
        {"Shift-JIS", [](void* h) { return ZK_Label_DrawTextInShiftJIS(h, 0, 0, 0, 0, u"\u3042"); },
         "1A 54 01 00 00 00 00 00 00 00 00 82 A0 00"},
        {"UTF-8", [](void* h) { return ZK_Label_DrawTextInUTF8(h, 0, 0, 0, 0, u"\u00E9"); },
         "1A 54 01 00 00 00 00 00 00 00 00 C3 A9 00"},
        {"GBK that does not convert", [](void* h) { return ZK_Label_DrawTextInGBK(h, 0, 0, 0, 0, u"A\xD800"); },
         ""},
        {"barcode", [](void* h) { return ZK_Label_DrawBarcode(h, 10, 20, 1, 2, 3, 4, 5, "123"); },
         "1D 48 02 1A 30 00 0A 00 14 00 01 03 04 05 31 32 33 00"},
        {"barcode without GS H", [](void* h) { return ZK_Label_DrawBarcode_NoSetPosition(h, 10, 20, 1, 3, 4, 0x105, "1"); },
         "1A 30 00 0A 00 14 00 01 03 04 05 31 00"},
        {"QR", [](void* h) { return ZK_Label_DrawQRCode(h, 10, 20, 1, 2, 3, 4, "AB"); },
         "1A 31 00 01 02 0A 00 14 00 03 04 41 42 00"},
        {"QR bytes ending in 00", [](void* h) { return ZK_Label_DrawQRCodeInBytes(h, 0, 0, 1, 2, 3, 4, kTwoTrailingZeros, 4); },
         "1A 31 00 01 02 00 00 00 00 03 04 41 42 00 00 00"},
        {"QR bytes with 00 inside", [](void* h) { return ZK_Label_DrawQRCodeInBytes(h, 0, 0, 1, 2, 3, 4, kZeroInside, 3); },
         ""},
        {"QR in UTF-8", [](void* h) { return ZK_Label_DrawQRCodeInUTF8(h, 0, 0, 1, 2, 3, 4, u"\u00E9"); },
         "1A 31 00 01 02 00 00 00 00 03 04 C3 A9 00"},
        {"QR in UTF-8 that does not convert", [](void* h) { return ZK_Label_DrawQRCodeInUTF8(h, 0, 0, 1, 2, 3, 4, u"\xDC00"); },
         ""},
        {"PDF417: r1 r3 r2", [](void* h) { return ZK_Label_DrawPDF417Code(h, 10, 20, 1, 2, 3, 4, 5, "AB"); },
         "1A 31 01 01 03 02 0A 00 14 00 04 05 41 42 00"},
        {"line", [](void* h) { return ZK_Label_DrawLine(h, 1, 2, 300, 4, 2, 1); },
         "1A 5C 01 01 00 02 00 2C 01 04 00 02 00 01"},
        {"box to (x + width, y + height)", [](void* h) { return ZK_Label_DrawBox(h, 10, 10, 100, 50, 2, 1); },
         "1A 26 01 0A 00 0A 00 6E 00 3C 00 02 00 01"},
        {"rectangle to (x + width, y + height)", [](void* h) { return ZK_Label_DrawRect(h, 10, 10, 100, 50, 1); },
         "1A 2A 00 0A 00 0A 00 6E 00 3C 00 01"},
        {"16 x 2 bitmap", [](void* h) { return ZK_Label_DrawImageFromPixels(h, 5, 6, kBlack16x2, 0, 16, 2, 2, 1, 0, 0); },
         "1A 21 01 05 00 06 00 10 00 02 00 00 00 FF FF FF FF"},
        {"bits past the width cleared", [](void* h) { return ZK_Label_DrawImageFromPixels(h, 0, 0, kBlack16x2, 0, 12, 2, 2, 1, 0, 0); },
         "1A 21 01 00 00 00 00 10 00 02 00 00 00 FF F0 FF F0"},
        {"compression 1", [](void* h) { return ZK_Label_DrawImageFromPixels(h, 0, 0, kBlack16x2, 0, 16, 2, 2, 1, 0, 1); },
         ""},
        {"compression 3", [](void* h) { return ZK_Label_DrawImageFromPixels(h, 0, 0, kBlack16x2, 0, 16, 2, 2, 1, 0, 3); },
         ""},
        {"stride shorter than a row", [](void* h) { return ZK_Label_DrawImageFromPixels(h, 0, 0, kBlack16x2, 0, 16, 2, 1, 1, 0, 0); },
         ""},
        {"null text", [](void* h) { return ZK_Label_DrawText(h, 0, 0, 0, 0, nullptr); }, ""},
        {"null bytes", [](void* h) { return ZK_Label_DrawTextInBytes(h, 0, 0, 0, 0, nullptr, 0); }, ""},
        {"negative length", [](void* h) { return ZK_Label_DrawTextInBytes(h, 0, 0, 0, 0, kTrailingZero, -1); }, ""},
        {"null wide text", [](void* h) { return ZK_Label_DrawTextInUTF8(h, 0, 0, 0, 0, nullptr); }, ""},
        {"null barcode text", [](void* h) { return ZK_Label_DrawBarcode(h, 0, 0, 0, 2, 0, 0, 0, nullptr); }, ""},
        {"null barcode text, no GS H", [](void* h) { return ZK_Label_DrawBarcode_NoSetPosition(h, 0, 0, 0, 0, 0, 0, nullptr); }, ""},
        {"null QR text", [](void* h) { return ZK_Label_DrawQRCode(h, 0, 0, 0, 0, 0, 0, nullptr); }, ""},
        {"null QR bytes", [](void* h) { return ZK_Label_DrawQRCodeInBytes(h, 0, 0, 0, 0, 0, 0, nullptr, 1); }, ""},
        {"null QR wide text", [](void* h) { return ZK_Label_DrawQRCodeInUTF8(h, 0, 0, 0, 0, 0, 0, nullptr); }, ""},
        {"null PDF417 text", [](void* h) { return ZK_Label_DrawPDF417Code(h, 0, 0, 0, 0, 0, 0, 0, nullptr); }, ""},
        {"null pixels", [](void* h) { return ZK_Label_DrawImageFromPixels(h, 0, 0, nullptr, 0, 16, 2, 2, 1, 0, 0); }, ""},
    });
}

TEST(LabelExports, HandlesThatAreNotLiveGiveZero)
{
    // The handle is opened and closed first, so it is a pointer that was once valid and now must
    // be rejected.
    void* closed = ZK_Port_OpenMemoryBuffer(64);
    ASSERT_NE(closed, nullptr);
    ASSERT_EQ(ZK_Port_Close(closed), 1);
    int foreign = 0;
    // Each call must reject a null handle, a pointer the library never returned, and a closed
    // handle, returning 0 each time.
    for (void* handle : {static_cast<void*>(nullptr), static_cast<void*>(&foreign), closed}) {
        EXPECT_EQ(ZK_Label_EnableLabelMode(handle), 0);
        EXPECT_EQ(ZK_Label_PageBegin(handle, 0, 0, 576, 400, 0), 0);
        EXPECT_EQ(ZK_Label_DrawText(handle, 0, 0, 0, 0, "A"), 0);
        EXPECT_EQ(ZK_Label_DrawBarcode(handle, 0, 0, 0, 2, 0, 0, 0, "1"), 0);
        EXPECT_EQ(ZK_Label_DrawImageFromPixels(handle, 0, 0, kBlack16x2, 0, 16, 2, 2, 1, 0, 0), 0);
    }
}

// Pictures whose B x 8 dots or rows do not fit the 16-bit fields are refused, not wrapped.
TEST(LabelExports, PictureFieldsAreSixteenBits)
{
    MemoryHandle m(1 << 16);
    ASSERT_NE(m.handle, nullptr);
    // The width is 1 dot with one byte per row, so 65 536 rows overflow the 16-bit height field.
    const std::vector<unsigned char> tall(65536, 0x80);   // 1 x 65 536, one byte a row
    // A stride of 8192 bytes gives 8192 x 8 = 65 536 dots, one more than the width field holds.
    const std::vector<unsigned char> wide(8192, 0xFF);    // B = 8192: 65 536 dots
    // 8191 x 8 = 65 528 = 0xFFF8, the widest picture that still fits.
    const std::vector<unsigned char> widest(8191, 0xFF);  // 65 528 dots
    // Compression 0 is plain and 2 is JBIG; both must apply the same field limit.
    for (int compression : {0, 2}) {
        EXPECT_EQ(ZK_Label_DrawImageFromPixels(m.handle, 0, 0, tall.data(), 0, 1, 65536, 1, 1, 0, compression), 0);
        EXPECT_EQ(ZK_Label_DrawImageFromPixels(m.handle, 0, 0, wide.data(), 0, 65536, 1, 8192, 1, 0, compression), 0);
        // Both refused calls must leave the buffer empty.
        EXPECT_TRUE(m.Collected().empty());
        EXPECT_EQ(ZK_Label_DrawImageFromPixels(m.handle, 0, 0, widest.data(), 0, 65528, 1, 8191, 1, 0, compression),
                  1);
        const Bytes out = m.Collected();
        ASSERT_GE(out.size(), 11u);
        // Bytes 7 to 10 follow 1A 21, the mode byte and x and y. They hold the width F8 FF (65
        // 528) and the height 01 00 (1).
        EXPECT_EQ(ToHex(Bytes(out.begin() + 7, out.begin() + 11)), "F8 FF 01 00");
        // The buffer is cleared so the next compression's output is checked alone.
        m.Clear();
    }
}

// Picture files and bytes take the picture size rule; the rows are the picture's.
TEST(LabelExports, PicturesFromDataAndFiles)
{
    // Left half black: mean threshold cuts it in the middle.
    const Bytes black32x4 = Bmp(32, 4, [](int x, int) { return x < 16; });
    TempDir dir;
    const std::string path = dir / "label.bmp";
    // The same picture is written to a file, so the data and file paths read identical input.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(black32x4.data()), long(black32x4.size()));
    const unsigned char* data = black32x4.data();
    const int length = int(black32x4.size());
    // This path is never created.
    const std::string missing = dir / "none.bmp";
    const unsigned char notAPicture[] = {1, 2, 3, 4, 5, 6, 7, 8};
    // A zero width and height keep the picture's own 32 x 4. Asking for one side scales the other
    // by the same ratio, so width 16 from 32 halves the height 4 to 2. The left half is black, so
    // 16 dots give FF 00 per row, and 12 dots give FC 00 with six black and the padding cleared.
    RunRows({
        {"data, width asked: 16 x 2", [=](void* h) { return ZK_Label_DrawImageFromData(h, 1, 2, 16, 0, data, length, 1, 0); },
         "1A 21 01 01 00 02 00 10 00 02 00 00 00 FF 00 FF 00"},
        {"file, both asked", [=](void* h) { return ZK_Label_DrawImageFromFile(h, 0, 0, 12, 1, path.c_str(), 1, 0); },
         "1A 21 01 00 00 00 00 10 00 01 00 00 00 FC 00"},
        {"file, own size", [=](void* h) { return ZK_Label_DrawImageFromFile(h, 0, 0, 0, 0, path.c_str(), 1, 0); },
         "1A 21 01 00 00 00 00 20 00 04 00 00 00 FF FF 00 00 FF FF 00 00 FF FF 00 00 FF FF 00 00"},
        {"data, compression 1", [=](void* h) { return ZK_Label_DrawImageFromData(h, 0, 0, 0, 0, data, length, 1, 1); },
         ""},
        {"not a picture", [&](void* h) { return ZK_Label_DrawImageFromData(h, 0, 0, 16, 2, notAPicture, 8, 1, 0); },
         ""},
        {"no such file", [=](void* h) { return ZK_Label_DrawImageFromFile(h, 0, 0, 16, 2, missing.c_str(), 1, 0); },
         ""},
        {"null data", [](void* h) { return ZK_Label_DrawImageFromData(h, 0, 0, 16, 2, nullptr, 8, 1, 0); }, ""},
        {"negative length", [=](void* h) { return ZK_Label_DrawImageFromData(h, 0, 0, 16, 2, data, -1, 1, 0); }, ""},
        {"null path", [](void* h) { return ZK_Label_DrawImageFromFile(h, 0, 0, 16, 2, nullptr, 1, 0); }, ""},
    });
}

// The JBIG picture: its 32-bit length is the stream's, and the stream decodes to the
// picture's rows (B x 8 dots wide, the bits past the width cleared).
TEST(LabelExports, JbigPictureDecodesToItsRows)
{
    const int width = 20, height = 30, stride = 3;
    // A width of 20 dots in a stride of 3 bytes leaves 4 padding dots at the end of each row.
    std::vector<unsigned char> pixels(size_t(stride) * height);
    Bytes expected(pixels.size());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < stride * 8; ++x) {
            // The diagonal pattern also sets dots in the padding columns, so the decoded image
            // shows whether they were cleared.
            const bool black = (x + 2 * y) % 5 == 0;
            if (black)
                pixels[size_t(y) * stride + x / 8] |= 0x80 >> (x % 8);
            // The expected rows keep only dots left of the width.
            if (black && x < width)
                expected[size_t(y) * stride + x / 8] |= 0x80 >> (x % 8);
        }
    MemoryHandle m(1 << 16);
    ASSERT_NE(m.handle, nullptr);
    // Compression 2 is the JBIG path.
    ASSERT_EQ(ZK_Label_DrawImageFromPixels(m.handle, 7, 8, pixels.data(), 0, width, height, stride, 1, 0, 2), 1);
    const Bytes out = m.Collected();
    ASSERT_GT(out.size(), 15u);
    // The header has mode byte FF in place of 01, x 7, y 8, width 0x18 = 24 (stride x 8) and
    // height 0x1E = 30.
    EXPECT_EQ(ToHex(Bytes(out.begin(), out.begin() + 11)), "1A 21 FF 07 00 08 00 18 00 1E 00");
    // Bytes 11 to 14 hold the stream length as 32-bit little-endian, and the stream fills the rest
    // after byte 15.
    const size_t length = size_t(out[11]) | size_t(out[12]) << 8 | size_t(out[13]) << 16 | size_t(out[14]) << 24;
    EXPECT_EQ(length, out.size() - 15);

    TempDir dir;
    const std::string jbg = dir / "label.jbg", pbm = dir / "label.pbm";
    std::ofstream(jbg, std::ios::binary).write(reinterpret_cast<const char*>(out.data() + 15), long(length));
    // The stream alone is decoded by jbgtopbm85; a nonzero exit status fails the test.
    ASSERT_EQ(std::system(("jbgtopbm85 " + jbg + " " + pbm + " 2>/dev/null").c_str()), 0) << "jbgtopbm85 (jbigkit-bin)";
    // P4 PBM is the text header "P4 width height", one whitespace byte, then rows packed MSB
    // first. With width 24 its rows are 3 bytes, the same layout as the stride.
    std::istringstream in(ReadFileText(pbm));
    std::string magic;
    int w = 0, h = 0;
    in >> magic >> w >> h;
    ASSERT_EQ(magic, "P4");
    EXPECT_EQ(w, stride * 8);
    EXPECT_EQ(h, height);
    // Skips the single whitespace byte between the height and the binary rows.
    in.get();
    const std::string body((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(ToHex(Bytes(body.begin(), body.end())), ToHex(expected));
}

TEST(LabelExports, BarcodeDrawsWhenGsHIsRefused)
{
    ScriptedIO io;
    ScriptedHandle s(io, ScriptedHandle::kLabelOnly);
    ASSERT_NE(s.handle, nullptr);
    // With this handle the written bytes carry no GS H prefix, yet the barcode still returns 1.
    EXPECT_EQ(ZK_Label_DrawBarcode(s.handle, 10, 20, 1, 2, 3, 4, 5, "123"), 1);
    EXPECT_EQ(ToHex(io.Written()), ToHex(HexBytes("1A 30 00 0A 00 14 00 01 03 04 05 31 32 33 00")));
    // The barcode's own result decides.
    io.LimitWrites(-2);
    EXPECT_EQ(ZK_Label_DrawBarcode(s.handle, 10, 20, 1, 2, 3, 4, 5, "123"), 0);
    // Each command goes out in one write.
    io.LimitWrites(-1);
    EXPECT_EQ(ZK_Label_PageBegin(s.handle, 0, 0, 576, 400, 0), 1);
    // The 12-byte page-begin command went out as one write.
    EXPECT_EQ(io.WriteSizes().back(), 12);
}

// A label page over TCP: exactly these bytes arrive, in this order.
TEST(LabelExports, LabelPageReachesThePrinter)
{
    SimHandle s;
    ASSERT_TRUE(s.Open(SimHandle::Road::Tcp));
    ASSERT_EQ(ZK_Label_PageBegin(s.handle, 0, 0, 576, 400, 0), 1);
    ASSERT_EQ(ZK_Label_DrawText(s.handle, 10, 20, 24, 0, "AB"), 1);
    // Its y of 60 appears as 3C 00 in the expected stream.
    ASSERT_EQ(ZK_Label_DrawBarcode(s.handle, 10, 60, 1, 2, 3, 4, 5, "123"), 1);
    ASSERT_EQ(ZK_Label_DrawImageFromPixels(s.handle, 5, 6, kBlack16x2, 0, 16, 2, 2, 1, 0, 0), 1);
    ASSERT_EQ(ZK_Label_PagePrint(s.handle, 1), 1);
    const std::string expected = ToHex(HexBytes("1A 5B 01 00 00 00 00 40 02 90 01 00 "
                                                 "1A 54 01 0A 00 14 00 18 00 00 00 41 42 00 "
                                                 "1D 48 02 1A 30 00 0A 00 3C 00 01 03 04 05 31 32 33 00 "
                                                 "1A 21 01 05 00 06 00 10 00 02 00 00 00 FF FF FF FF "
                                                 "1A 4F 01 01"));
    // TCP delivery is asynchronous, so the test waits for at least the expected amount of hex
    // text. The exact comparison then catches extra or reordered bytes.
    EXPECT_TRUE(WaitUntil([&] { return ToHex(s.printer.Received()).size() >= expected.size(); }));
    EXPECT_EQ(ToHex(s.printer.Received()), expected);
}

} // namespace
