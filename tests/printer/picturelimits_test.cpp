// What a caller's numbers and a file's header may ask of the picture and line exports:
// hostile picture files print nothing on any road and every road ends; caller pixels
// and counts beyond the limits are refused with nothing written and nothing read (the
// sanitizer build reads the buffers below byte by byte).
#include "boundedrun.h"
#include "hexbytes.h"
#include "hostilepictures.h"
#include "memoryhandle.h"
#include "picturefiles.h"
#include "pictureprints.h"
#include "quillomat.h"
#include "tempdir.h"
#include "vqmemoryio.h"
#include "vqposprinter.h"

#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

// Each export a picture file reaches: receipt, page and label pictures from bytes and
// from the file, at their own size, one side asked or both.
std::vector<std::function<int()>> PictureRoads(void* handle, const Bytes& file, const std::string& path)
{
    const int length = int(file.size());
    const unsigned char* data = file.empty() ? reinterpret_cast<const unsigned char*>("") : file.data();
    return {
        [=] { return ZK_Pos_PrintRasterImageFromData(handle, 0, 0, data, length, 0, 0); },
        [=] { return ZK_Pos_PrintRasterImageFromFile(handle, 0, 0, path.c_str(), 1, 2); },
        [=] { return ZK_Page_DrawRasterImageFromData(handle, 0, 0, 8, 0, data, length, 2); },
        [=] { return ZK_Page_DrawRasterImageFromFile(handle, -2, -2, 0, 8, path.c_str(), 0); },
        [=] { return ZK_Label_DrawImageFromData(handle, 0, 0, 0, 0, data, length, 1, 0); },
        [=] { return ZK_Label_DrawImageFromFile(handle, 0, 0, 8, 8, path.c_str(), 0, 2); },
    };
}

// The roads that printed, each bit one.
int PicturePrints(void* handle, const Bytes& file, const std::string& path)
{
    const std::vector<std::function<int()>> roads = PictureRoads(handle, file, path);
    int printed = 0;
    for (size_t i = 0; i < roads.size(); ++i)
        if (roads[i]() == 1)
            printed |= 1 << i;
    return printed;
}

TEST(PictureLimits, HostileFilesPrintNothing)
{
    TempDir dir;
    const std::string path = dir / "picture";
    for (const HostilePicture& row : HostilePictures()) {
        WriteFileBytes(path, row.file);
        // The child's result: the roads that printed, or 64 when bytes were written.
        const int result = RunBounded(60, [&] {
            FillFreedHeap();
            MemoryHandle m(1 << 20);
            ZK_Page_SetPageArea(m.handle, 0, 0, 384, 800);
            m.Clear();
            const int printed = PicturePrints(m.handle, row.file, path);
            return printed | (m.Collected().empty() ? 0 : 64);
        });
        EXPECT_EQ(result, 0) << row.name;
    }
    // A good picture takes every road.
    const Bytes png = NoisePng(8, 8);
    WriteFileBytes(path, png);
    MemoryHandle m(1 << 20);
    ASSERT_EQ(ZK_Page_SetPageArea(m.handle, 0, 0, 384, 800), 1);
    EXPECT_EQ(PicturePrints(m.handle, png, path), 63);
}

// What every road and the stored logo send for a picture file, one line each.
std::string PrintedBytes(const Bytes& file, const std::string& path)
{
    WriteFileBytes(path, file);
    MemoryHandle m(1 << 20);
    ZK_Page_SetPageArea(m.handle, 0, 0, 384, 800);
    std::string sent;
    for (const std::function<int()>& road : PictureRoads(m.handle, file, path)) {
        m.Clear();
        const int result = road();
        sent += std::to_string(result) + ": " + m.Hex() + "\n";
    }
    return sent + StoredLogoSent(file);
}

// Every format read prints the picture as its PNG does, on every road.
TEST(PictureLimits, FormatsPrintAsTheirPng)
{
    // Off the centre both ways, so that a picture turned over prints otherwise.
    const auto black = [](int x, int y) { return (x >= 5 && x < 25 && y >= 3 && y < 13) || (x == 37 && y == 18); };
    TempDir dir;
    const std::string path = dir / "picture";
    const std::string png = PrintedBytes(PngOf(40, 20, black), path);
    ASSERT_EQ(png.find("0: "), std::string::npos) << png;
    ASSERT_NE(png.find("1D 76 30 00 05 00 14 00"), std::string::npos) << png;  // GS v 0, 5 bytes x 20 rows
    const struct {
        const char* name;
        Bytes file;
    } rows[] = {
        {"GIF", GifOf(40, 20, black)},
        {"Targa", TargaOf(40, 20, black, TargaKind::UNCOMPRESSED)},
        {"Targa, run-length", TargaOf(40, 20, black, TargaKind::RUN_LENGTH)},
        {"Targa, colour-mapped", TargaOf(40, 20, black, TargaKind::COLOUR_MAPPED)},
        // 862 bytes: too few for the 256 entries the own reader takes, so stb decodes it.
        {"bitmap, 8 bits, two palette entries", TwoEntryBmpOf(40, 20, black)},
    };
    for (const auto& row : rows)
        EXPECT_EQ(PrintedBytes(row.file, path), png) << row.name;
}

// A stored logo that does not decode keeps its place, empty.
TEST(PictureLimits, HostileLogoIsAnEmptyEntry)
{
    for (const HostilePicture& row : HostilePictures()) {
        const int result =
            RunBounded(60, [&] { return StoredLogoSent(row.file) == "1: 1C 71 01 00 00 00 00" ? 1 : 0; });
        EXPECT_EQ(result, 1) << row.name;
    }
}

using Call = std::function<int(void*)>;

// A buffer of exactly this many bytes, so that a read past it is a heap overflow.
struct Pixels {
    std::vector<unsigned char> bytes;
    explicit Pixels(size_t size, unsigned char fill = 0xFF) : bytes(size, fill) {}
    const unsigned char* data() const { return bytes.data(); }
};

TEST(PictureLimits, CallerPixelsAndCountsBeyondTheLimits)
{
    const Pixels tiny(16);
    const unsigned char* px = tiny.data();
    unsigned char jbig[64];
    // A dot of a picture, asked at 8192 x 8192 with a method that does not exist:
    // nothing is worth scaling up.
    const Bytes dot = NoisePng(1, 1);
    const int dotLength = int(dot.size());
    TempDir dir;
    const std::string dotPath = dir / "dot.png";
    std::ofstream(dotPath, std::ios::binary).write(reinterpret_cast<const char*>(dot.data()), dotLength);
    const char* dotFile = dotPath.c_str();
    struct Limit {
        const char* name;
        Call call;
    } rows[] = {
        // 8 x INT_MAX at 1 bit: gigabytes that are not there.
        {"receipt, INT_MAX rows", [&](void* h) { return ZK_Pos_PrintRasterImageFromPixels(h, px, 0, 8, INT_MAX, 8, 1, 0, 0); }},
        {"receipt, INT_MAX rows and stride",
         [&](void* h) { return ZK_Pos_PrintRasterImageFromPixels(h, px, 0, 8, INT_MAX, INT_MAX, 1, 0, 0); }},
        {"page, INT_MAX rows", [&](void* h) { return ZK_Page_DrawRasterImageFromPixels(h, 0, 0, px, 0, 8, INT_MAX, 8, 1, 0); }},
        {"label, INT_MAX rows", [&](void* h) { return ZK_Label_DrawImageFromPixels(h, 0, 0, px, 0, 8, INT_MAX, 8, 1, 0, 0); }},
        {"JBIG length, INT_MAX rows", [&](void*) { return ZK_Image_GetCompressToJBIGDataLength(px, 0, 8, INT_MAX, 8, 1, 0); }},
        {"JBIG bytes, INT_MAX rows",
         [&](void*) { return ZK_Image_GetCompressToJBIGDataBytes(px, 0, 8, INT_MAX, INT_MAX, 1, 0, jbig, 64); }},
        {"JBIG length, grey 65 536 wide", [&](void*) { return ZK_Image_GetCompressToJBIGDataLength(px, 0, 65536, 1, 65536, 3, 0); }},
        // Within the picture limits, beyond what the command's fields carry.
        {"GS v 0, 65 536 bytes a row", [&](void* h) { return ZK_Pos_PrintRasterImageFromPixels(h, px, 0, 8, 1, 65536, 1, 0, 0); }},
        {"JBIG bands, 65 536 dots", [&](void* h) { return ZK_Pos_PrintRasterImageFromPixels(h, px, 0, 65529, 1, 65529, 3, 0, 2); }},
        {"GS 8 L, 65 536 dots", [&](void* h) { return ZK_Page_DrawRasterImageFromPixels(h, 0, 0, px, 0, 65529, 1, 65529, 3, 0); }},
        {"GS 8 L, 65 536 rows", [&](void* h) { return ZK_Page_DrawRasterImageFromPixels(h, 0, 0, px, 0, 1, 65529, 1, 3, 0); }},
        {"label, 65 536 dots", [&](void* h) { return ZK_Label_DrawImageFromPixels(h, 0, 0, px, 0, 65529, 1, 65529, 3, 0, 2); }},
        {"label, 65 536 rows", [&](void* h) { return ZK_Label_DrawImageFromPixels(h, 0, 0, px, 0, 1, 65536, 1, 3, 0, 0); }},
        // Counts: 65 535 rows of lines or fed dots at most (one write per 255 dots).
        {"line, thickness INT_MAX", [](void* h) { return ZK_Pos_PrintHorizontalLineSpecifyThickness(h, 1, 1, INT_MAX); }},
        {"line, thickness 65 536", [](void* h) { return ZK_Pos_PrintHorizontalLineSpecifyThickness(h, 1, 1, 65536); }},
        {"feed, INT_MAX dots", [](void* h) { return ZK_Pos_FeedDot(h, INT_MAX); }},
        {"feed, 65 536 dots", [](void* h) { return ZK_Pos_FeedDot(h, 65536); }},
        {"QR picture, module INT_MAX", [](void* h) { return ZK_Pos_PrintQRCodeUseImageCmd(h, "AB", 0, INT_MAX, 1, 0); }},
        {"QR picture, 65 536 dots a side", [](void* h) { return ZK_Pos_PrintQRCodeUseImageCmd(h, "AB", 0, 3121, 1, 0); }},
        // 8190 x 8190 dots would be drawn for nothing.
        {"QR picture, compression 3", [](void* h) { return ZK_Pos_PrintQRCodeUseImageCmd(h, "AB", 0, 390, 1, 3); }},
        {"receipt picture, method 3",
         [&](void* h) { return ZK_Pos_PrintRasterImageFromData(h, 8192, 8192, dot.data(), dotLength, 3, 0); }},
        {"receipt picture file, method -1",
         [&](void* h) { return ZK_Pos_PrintRasterImageFromFile(h, 8192, 8192, dotFile, -1, 0); }},
        {"page picture, method 3",
         [&](void* h) { return ZK_Page_DrawRasterImageFromData(h, 0, 0, 8192, 8192, dot.data(), dotLength, 3); }},
        {"page picture file, method -1",
         [&](void* h) { return ZK_Page_DrawRasterImageFromFile(h, 0, 0, 8192, 8192, dotFile, -1); }},
        {"label picture, method 3",
         [&](void* h) { return ZK_Label_DrawImageFromData(h, 0, 0, 8192, 8192, dot.data(), dotLength, 3, 0); }},
        {"label picture file, method -1",
         [&](void* h) { return ZK_Label_DrawImageFromFile(h, 0, 0, 8192, 8192, dotFile, -1, 2); }},
    };
    MemoryHandle m(1 << 20);
    ASSERT_NE(m.handle, nullptr);
    ASSERT_EQ(ZK_Page_SetPageArea(m.handle, 0, 0, 384, 800), 1);
    for (const Limit& row : rows) {
        m.Clear();
        EXPECT_EQ(row.call(m.handle), 0) << row.name;
        EXPECT_EQ(m.Hex(), "") << row.name;
    }
}

TEST(PictureLimits, LargestThatFit)
{
    MemoryHandle m(1 << 20);
    ASSERT_NE(m.handle, nullptr);
    // 8 dots in 2 rows at a stride of 64: the last row is read for its one byte only.
    const Pixels tight(65, 0);
    Pixels bits = tight;
    bits.bytes[0] = 0xA5;
    bits.bytes[64] = 0x5A;
    ASSERT_EQ(ZK_Pos_PrintRasterImageFromPixels(m.handle, bits.data(), 0, 8, 2, 64, 1, 0, 0), 1);
    Bytes expected = HexBytes("1D 76 30 00 40 00 02 00");
    expected.resize(8 + 128, 0);
    expected[8] = 0xA5;
    expected[8 + 64] = 0x5A;
    EXPECT_EQ(m.Hex(), ToHex(expected));
    EXPECT_GT(ZK_Image_GetCompressToJBIGDataLength(bits.data(), 0, 8, 2, 64, 2, 0), 0);
    // 65 535 rows of lines.
    m.Clear();
    ASSERT_EQ(ZK_Pos_PrintHorizontalLineSpecifyThickness(m.handle, 1, 2, 65535), 1);
    const Bytes lines = m.Collected();
    ASSERT_EQ(lines.size(), 7u * 65535);
    EXPECT_EQ(ToHex(Bytes(lines.end() - 7, lines.end())), "1D 27 01 01 00 02 00");
    // 65 535 dots of feed: 257 whole feeds and an empty rest.
    m.Clear();
    ASSERT_EQ(ZK_Pos_FeedDot(m.handle, 65535), 1);
    const Bytes feed = m.Collected();
    ASSERT_EQ(feed.size(), 3u * 258);
    EXPECT_EQ(ToHex(Bytes(feed.end() - 6, feed.end())), "1B 4A FF 1B 4A 00");
}

} // namespace
