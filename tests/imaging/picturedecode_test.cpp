// Picture decoding: the bitmap reader on hand-written files, the stb_image road with
// its checks, sizes, column rasters and picture files.
#include "boundedrun.h"
#include "hexbytes.h"
#include "hostilepictures.h"
#include "imagingtestdata.h"
#include "picturedecode.h"
#include "picturefiles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <stb_image_write.h>

namespace {

void Put16(Bytes& b, size_t at, unsigned v)
{
    b[at] = static_cast<unsigned char>(v);
    b[at + 1] = static_cast<unsigned char>(v >> 8);
}
void Put32(Bytes& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + size_t(i)] = static_cast<unsigned char>(v >> (8 * i));
}

// A bitmap file with a 40-byte info header; the pixel data follows the palette.
Bytes BmpFile(int bitsPerPixel, int32_t width, int32_t height, const Bytes& palette, const Bytes& pixels,
              uint32_t compression = 0, uint32_t coloursUsed = 0)
{
    Bytes file(54);
    file[0] = 'B';
    file[1] = 'M';
    const size_t offset = 54 + palette.size();
    Put32(file, 2, uint32_t(offset + pixels.size()));
    Put32(file, 10, uint32_t(offset));
    Put32(file, 14, 40);
    Put32(file, 18, uint32_t(width));
    Put32(file, 22, uint32_t(height));
    Put16(file, 26, 1);
    Put16(file, 28, unsigned(bitsPerPixel));
    Put32(file, 30, compression);
    Put32(file, 34, uint32_t(pixels.size()));
    Put32(file, 46, coloursUsed);
    file.reserve(offset + pixels.size());
    file.insert(file.end(), palette.begin(), palette.end());
    file.insert(file.end(), pixels.begin(), pixels.end());
    return file;
}

// Palette entries are blue, green, red, reserved.
const Bytes kBlackWhite = HexBytes("00 00 00 00 FF FF FF 00");

struct Rgb {
    bool ok = false;
    int bits = 0, width = 0, height = 0;
    Bytes pixels;
};

Rgb Decode(const Bytes& file)
{
    Rgb r;
    unsigned char* rgb = DecodeBmpToRgb(file.data(), file.size(), &r.bits, &r.width, &r.height);
    r.ok = rgb != nullptr;
    if (rgb)
        r.pixels = TakeBlock(rgb, size_t(r.width) * size_t(r.height) * 3);
    return r;
}

Bytes Repeat(const Bytes& part, int times)
{
    Bytes out;
    for (int i = 0; i < times; ++i)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

TEST(BmpReader, PaletteDepths)
{
    // 13 dots: 1010101010101, then pad bits and bytes set, which are ignored.
    Rgb one = Decode(BmpFile(1, 13, 1, kBlackWhite, HexBytes("AA AF FF FF")));
    ASSERT_TRUE(one.ok);
    EXPECT_EQ(one.bits, 1);
    ASSERT_EQ(one.pixels.size(), 39u);
    for (int x = 0; x < 13; ++x)
        EXPECT_EQ(one.pixels[size_t(x) * 3], x % 2 == 0 ? 255 : 0) << x;

    Bytes palette16 = Repeat(HexBytes("00 00 00 00"), 16);
    const Bytes entry3 = HexBytes("30 20 10 00");
    std::copy(entry3.begin(), entry3.end(), palette16.begin() + 12);
    Rgb four = Decode(BmpFile(4, 3, 1, palette16, HexBytes("03 30 00 00")));
    ASSERT_TRUE(four.ok);
    EXPECT_EQ(four.bits, 4);
    EXPECT_EQ(ToHex(four.pixels), "00 00 00 10 20 30 10 20 30");
}

TEST(BmpReader, EightBitsAlwaysNeed256PaletteEntries)
{
    // Colours used says 2, the file holds two entries and a short pixel block: the
    // 1024 palette bytes run past the end.
    const Bytes row = HexBytes("00 01 02 03");
    EXPECT_FALSE(Decode(BmpFile(8, 4, 2, kBlackWhite, Repeat(row, 2), 0, 2)).ok);
    // Enough bytes after the two entries: entries 2 and 3 come from the pixel rows
    // (00 01 02 03: red 02, green 01, blue 00).
    Rgb r = Decode(BmpFile(8, 4, 300, kBlackWhite, Repeat(row, 300), 0, 2));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.bits, 8);
    EXPECT_EQ(ToHex(Bytes(r.pixels.begin(), r.pixels.begin() + 12)), "00 00 00 FF FF FF 02 01 00 02 01 00");
}

TEST(BmpReader, BottomUpAndTopDownAgree)
{
    // Two rows of two pixels, 24 bits (blue, green, red), stride 8.
    const Bytes top = HexBytes("01 02 03 04 05 06 00 00"), bottom = HexBytes("07 08 09 0A 0B 0C 00 00");
    Bytes bottomUp = bottom, topDown = top;
    bottomUp.insert(bottomUp.end(), top.begin(), top.end());
    topDown.insert(topDown.end(), bottom.begin(), bottom.end());
    Rgb a = Decode(BmpFile(24, 2, 2, {}, bottomUp)), b = Decode(BmpFile(24, 2, -2, {}, topDown));
    ASSERT_TRUE(a.ok);
    ASSERT_TRUE(b.ok);
    EXPECT_EQ(a.height, 2);
    EXPECT_EQ(b.height, 2);
    EXPECT_EQ(ToHex(a.pixels), "03 02 01 06 05 04 09 08 07 0C 0B 0A");
    EXPECT_EQ(a.pixels, b.pixels);
}

// What the own reader declines goes to stb_image; what is truncated goes nowhere.
TEST(PictureDecode, DeclinedTruncatedAndHandedOn)
{
    const Bytes white16 = Repeat(HexBytes("FF 7F FF 7F"), 2);           // 2 x 2, 16 bits, stride 4
    const Bytes black32 = Repeat(HexBytes("00 00 00 FF"), 4);           // 2 x 2, 32 bits
    const Bytes rle8 = HexBytes("02 00 00 00 02 01 00 00 00 01");       // run-length rows
    const Bytes rows24 = Repeat(HexBytes("00 00 00 00 00 00 00 00"), 2); // 2 x 2 black
    struct Row {
        const char* name;
        Bytes file;
        bool ownReader, decodes;
        const char* bits;  // the 2 x 2 picture as a MonoBitmap at its own size
    } rows[] = {
        {"24 bits", BmpFile(24, 2, 2, {}, rows24), true, true, "C0 C0"},
        {"16 bits", BmpFile(16, 2, 2, {}, white16), false, true, "00 00"},
        {"32 bits", BmpFile(32, 2, 2, {}, black32), false, true, "C0 C0"},
        {"run-length", BmpFile(8, 2, 2, kBlackWhite, rle8, 1, 2), false, false, ""},
        {"24 bits, last row cut", BmpFile(24, 2, 2, {}, Bytes(rows24.begin(), rows24.end() - 1)), false, false, ""},
        {"32 bits, last row cut", BmpFile(32, 2, 2, {}, Bytes(black32.begin(), black32.end() - 4)), false, false, ""},
        {"16 bits, last row cut", BmpFile(16, 2, 2, {}, Bytes(white16.begin(), white16.end() - 1)), false, false, ""},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(Decode(r.file).ok, r.ownReader) << r.name;
        int bits = 0, w = 0, h = 0;
        EXPECT_EQ(ImageSizeFromData(r.file.data(), r.file.size(), &bits, &w, &h), r.decodes) << r.name;
        size_t total = 0;
        Bytes mono = TakeBlock(
            ImageDataToMonoBitmap(r.file.data(), r.file.size(), 2, 2, BinarizeMethod::ORDERED_DITHER, &total, nullptr),
            total);
        EXPECT_EQ(ToHex(mono), r.bits) << r.name;
        if (r.decodes) {
            EXPECT_EQ(w, 2);
            EXPECT_EQ(h, 2);
        }
    }
}

TEST(PictureDecode, HugeDeclaredSizesFailAtOnce)
{
    // 60 bytes claiming 100 000 x 100 000 at 24 bits (30 GB of pixels).
    Bytes file = BmpFile(24, 100000, 100000, {}, Bytes(6, 0));
    ASSERT_EQ(file.size(), 60u);
    int bits = 0, w = 0, h = 0;
    EXPECT_FALSE(ImageSizeFromData(file.data(), file.size(), &bits, &w, &h));
    EXPECT_EQ(ImageDataToMonoBitmap(file.data(), file.size(), 10, 10, BinarizeMethod::ORDERED_DITHER, nullptr,
                                    nullptr),
              nullptr);
    // INT_MIN rows have no absolute value.
    Bytes intMin = BmpFile(24, 1, INT32_MIN, {}, Bytes(8, 0));
    EXPECT_FALSE(Decode(intMin).ok);
    // 1-bit pictures that fit in a few kilobytes but not within the limits.
    Bytes wide = BmpFile(1, 65536, 1, kBlackWhite, Bytes(8192, 0));
    EXPECT_FALSE(Decode(wide).ok) << "a side above 65535";
    EXPECT_FALSE(ImageSizeFromData(wide.data(), wide.size(), &bits, &w, &h));
    Bytes many = BmpFile(1, 65535, 1025, kBlackWhite, Bytes(size_t(8192) * 1025, 0));
    EXPECT_FALSE(Decode(many).ok) << "over 2^26 dots";
    EXPECT_FALSE(ImageSizeFromData(many.data(), many.size(), &bits, &w, &h));
}

// Every road a picture file takes, each bit one that accepted it: the size probes of
// bytes and files, the MonoBitmap of bytes and files, the logo column bitmap, and the
// header alone (32).
int PictureRoadsTaken(const Bytes& file, const std::string& path)
{
    int taken = 0;
    if (ImageHeaderSizeFromData(file.data(), file.size(), nullptr, nullptr))
        taken |= 32;
    int bits = 0, w = 0, h = 0;
    if (ImageSizeFromData(file.data(), file.size(), &bits, &w, &h))
        taken |= 1;
    if (ImageSizeFromFile(path.c_str(), &bits, &w, &h))
        taken |= 2;
    Block mono(ImageDataToMonoBitmap(file.data(), file.size(), 8, 8, BinarizeMethod::ERROR_DIFFUSION, nullptr, nullptr));
    if (mono)
        taken |= 4;
    Block fromFile(ImageFileToMonoBitmap(path.c_str(), 8, 8, BinarizeMethod::ORDERED_DITHER, nullptr, nullptr));
    if (fromFile)
        taken |= 8;
    Block columns(ImageDataToColumnBitmap(file.data(), file.size(), BinarizeMethod::MEAN_THRESHOLD, nullptr, nullptr,
                                          nullptr, nullptr));
    if (columns)
        taken |= 16;
    return taken;
}

// Each file on every road in a child with a generous time limit: refused, and done;
// refused by the header alone where the header shows the fault, whatever the heap
// holds.
TEST(PictureDecode, HostileFilesAreRefusedAndEnd)
{
    TempDir dir;
    std::vector<HostilePicture> rows = HostilePictures();
    // Good files take every road, so a refusal above is the file's, not the table's.
    const auto dots = [](int x, int y) { return x < 5 && y > 2; };
    for (const HostilePicture& good : std::vector<HostilePicture>{
             {"good PNG", NoisePng(16, 16)},
             {"good JPEG", NoiseJpeg(16, 16)},
             {"good OS/2 bitmap", HexBytes("42 4D 20 00 00 00 00 00 00 00 1A 00 00 00 0C 00 00 00 "
                                           "01 00 01 00 01 00 18 00 00 00 00 00")},
             {"good bitmap, two palette entries", TwoEntryBmpOf(9, 7, dots)},
             {"good GIF", GifOf(9, 7, dots)},
             {"good Targa", TargaOf(9, 7, dots, TargaKind::UNCOMPRESSED)},
             {"good Targa, run-length", TargaOf(9, 7, dots, TargaKind::RUN_LENGTH)},
             {"good Targa, colour-mapped", TargaOf(9, 7, dots, TargaKind::COLOUR_MAPPED)},
             // The builders of the rows above that only the caps refuse.
             {"good JPEG of 32 scans", ProgressiveJpeg(9, 7, 32)},
             {"good PNG of zeros, 16-bit RGBA", ZeroPng(300, 7, 16, 6)},
             {"good PNG of zeros, interlaced", ZeroPng(300, 7, 8, 0, {}, 0, true)},
         })
        rows.push_back(good);
    for (const HostilePicture& row : rows) {
        const std::string path = dir / "picture";
        WriteFileBytes(path, row.file);
        const bool good = row.name.rfind("good", 0) == 0;
        const int taken = RunBounded(60, [&] {
            FillFreedHeap();
            return PictureRoadsTaken(row.file, path);
        });
        if (good)
            EXPECT_EQ(taken, 63) << row.name;
        else if (row.headerRefuses)
            EXPECT_EQ(taken, 0) << row.name;
        else
            EXPECT_EQ(taken, 32) << row.name << ": the header passes, every decode fails";
    }
}

// A file of each format cut short is refused on every road; whole, it takes them all.
// A GIF's frame drawn from the bytes left would print its missing part black.
TEST(PictureDecode, CutFilesAreRefused)
{
    TempDir dir;
    const auto noise = [](int x, int y) {
        uint32_t h = uint32_t(x) * 73856093u ^ uint32_t(y) * 19349663u;
        h = (h ^ h >> 13) * 0x5BD1E995u;
        return (h ^ h >> 15) % 3 == 0;
    };
    Bytes bmpRows;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            bmpRows.insert(bmpRows.end(), 3, noise(x, y) ? 0 : 0xFF);  // stride 192: no padding
    const Bytes gif = GifOf(160, 120, noise);  // 2.7 kB: its codes in 11 blocks
    struct Row {
        const char* name;
        Bytes file;
        size_t keep;         // bytes left after the cut
        bool headerRefuses;  // the header alone shows it (else only the decode finds it)
    } rows[] = {
        {"bitmap, 24 bits", BmpFile(24, 64, 48, {}, bmpRows), 0, true},
        {"PNG", PngOf(64, 48, noise), 0, true},
        {"JPEG", NoiseJpeg(64, 48), 0, false},
        {"GIF", gif, gif.size() / 2, true},
        {"GIF, an eighth left", gif, gif.size() / 8, true},
        {"Targa", TargaOf(64, 48, noise, TargaKind::UNCOMPRESSED), 0, true},
    };
    const std::string path = dir / "picture";
    for (Row& r : rows) {
        WriteFileBytes(path, r.file);
        EXPECT_EQ(PictureRoadsTaken(r.file, path), 63) << r.name << ", whole";
        const Bytes cut(r.file.begin(), r.file.begin() + long(r.keep ? r.keep : r.file.size() / 2));
        WriteFileBytes(path, cut);
        EXPECT_EQ(PictureRoadsTaken(cut, path), r.headerRefuses ? 0 : 32) << r.name << ", cut";
    }
}

// A 2-column picture: left half black, right half white.
Bytes HalvesRgb(int width, int height)
{
    Bytes rgb(size_t(width) * size_t(height) * 3, 255);
    for (int y = 0; y < height; ++y)
        std::fill_n(rgb.begin() + long(size_t(y) * size_t(width) * 3), size_t(width / 2) * 3, 0);
    return rgb;
}

TEST(PictureDecode, PngAndJpegThroughStb)
{
    Bytes png, jpg;
    const Bytes rgb = HalvesRgb(200, 100);
    ASSERT_TRUE(stbi_write_png_to_func(AppendTo, &png, 200, 100, 3, rgb.data(), 600));
    ASSERT_TRUE(stbi_write_jpg_to_func(AppendTo, &jpg, 200, 100, 3, rgb.data(), 90));
    for (const Bytes* file : {&png, &jpg}) {
        int bits = 0, w = 0, h = 0;
        ASSERT_TRUE(ImageSizeFromData(file->data(), file->size(), &bits, &w, &h));
        EXPECT_EQ(bits, 24);
        EXPECT_EQ(w, 200);
        EXPECT_EQ(h, 100);
        size_t total = 0;
        int bpr = 0;
        Bytes mono = TakeBlock(
            ImageDataToMonoBitmap(file->data(), file->size(), 20, 10, BinarizeMethod::MEAN_THRESHOLD, &total, &bpr),
            total);
        ASSERT_EQ(mono.size(), 30u);
        EXPECT_EQ(bpr, 3);
        for (int y = 0; y < 10; ++y)
            EXPECT_EQ(ToHex(Bytes(mono.begin() + y * 3, mono.begin() + y * 3 + 3)), "FF C0 00") << y;
    }
}

Bytes StbPng(int width, int height, int components)
{
    Bytes png, pixels(size_t(width) * size_t(height) * size_t(components), 0x80);
    stbi_write_png_to_func(AppendTo, &png, width, height, components, pixels.data(), width * components);
    return png;
}

// The exports size a picture from its header and then decode it: for every kind of
// picture read, the header gives the width and height the decode gives. The size
// probe's bits per pixel are the decoder's.
TEST(PictureDecode, HeaderSizeIsTheDecodedSize)
{
    const Bytes rgb = HexBytes("00 00 FF 00 FF 00");  // a 2 x 1 palette of red and green
    struct Row {
        const char* name;
        Bytes file;
        int bits, width, height;
    } rows[] = {
        {"bitmap, 1 bit", BmpFile(1, 13, 1, kBlackWhite, HexBytes("AA AF FF FF")), 1, 13, 1},
        {"bitmap, 4 bits", BmpFile(4, 3, 1, Repeat(HexBytes("00 00 00 00"), 16), HexBytes("03 30 00 00")), 4, 3, 1},
        {"bitmap, 8 bits top-down", BmpFile(8, 4, -300, Repeat(HexBytes("00 00 00 00"), 256), Bytes(1200, 1)), 8, 4, 300},
        {"bitmap, 24 bits", BmpFile(24, 2, 3, {}, Bytes(24, 0)), 24, 2, 3},
        {"bitmap, 16 bits", BmpFile(16, 3, 2, {}, Bytes(16, 0xFF)), 24, 3, 2},
        {"bitmap, 32 bits", BmpFile(32, 2, 2, {}, Bytes(16, 0)), 32, 2, 2},
        {"bitmap, 16 bits top-down", BmpFile(16, 3, -2, {}, Bytes(16, 0xFF)), 24, 3, 2},
        {"bitmap, 32 bits top-down", BmpFile(32, 2, -2, {}, Bytes(16, 0)), 32, 2, 2},
        {"bitmap, 32-bit bit fields", BmpFile(32, 2, 1, HexBytes("00 00 FF 00 00 FF 00 00 FF 00 00 00"), Bytes(8, 0), 3),
         24, 2, 1},
        {"bitmap, OS/2 header", HexBytes("42 4D 20 00 00 00 00 00 00 00 1A 00 00 00 0C 00 00 00 "
                                         "01 00 01 00 01 00 18 00 00 00 00 00"),
         24, 1, 1},
        {"PNG, grey", StbPng(5, 3, 1), 8, 5, 3},
        {"PNG, grey and alpha", StbPng(5, 3, 2), 16, 5, 3},
        {"PNG, RGB", StbPng(5, 3, 3), 24, 5, 3},
        {"PNG, RGBA", StbPng(5, 3, 4), 32, 5, 3},
        {"PNG, palette", PngFile(2, 2, 8, 3, HexBytes("00 00 01 00 01 00"), rgb), 24, 2, 2},
        {"PNG, palette with transparency", PngFile(2, 2, 8, 3, HexBytes("00 00 01 00 01 00"), rgb, HexBytes("00")),
         32, 2, 2},
        {"PNG, 16-bit grey", PngFile(2, 1, 16, 0, HexBytes("00 12 34 56 78")), 8, 2, 1},
        // The transparency chunk adds an alpha that stb's header does not count.
        {"PNG, 2-bit grey with transparency", PngFile(3, 1, 2, 0, HexBytes("00 1B"), {}, HexBytes("00 01")), 16, 3, 1},
        {"JPEG", NoiseJpeg(17, 9), 24, 17, 9},
        {"GIF", GifOf(11, 5, [](int x, int) { return x == 3; }), 32, 11, 5},
        {"Targa", TargaOf(3, 7, [](int, int) { return false; }, TargaKind::UNCOMPRESSED), 24, 3, 7},
        {"Targa, run-length", TargaOf(3, 7, [](int, int) { return true; }, TargaKind::RUN_LENGTH), 24, 3, 7},
        {"Targa, colour-mapped", TargaOf(6, 2, [](int x, int) { return x; }, TargaKind::COLOUR_MAPPED), 24, 6, 2},
        // The own reader needs all 256 entries; stb decodes it with its two.
        {"bitmap, 8 bits, two palette entries", TwoEntryBmpOf(5, 3, [](int x, int) { return x; }), 24, 5, 3},
    };
    TempDir dir;
    for (const Row& r : rows) {
        int bits = 0, w = 0, h = 0;
        ASSERT_TRUE(ImageSizeFromData(r.file.data(), r.file.size(), &bits, &w, &h)) << r.name;
        EXPECT_EQ(std::vector<int>({bits, w, h}), std::vector<int>({r.bits, r.width, r.height})) << r.name;
        w = h = 0;
        ASSERT_TRUE(ImageHeaderSizeFromData(r.file.data(), r.file.size(), &w, &h)) << r.name;
        EXPECT_EQ(std::vector<int>({w, h}), std::vector<int>({r.width, r.height})) << r.name;
        const std::string path = dir / "picture";
        WriteFileBytes(path, r.file);
        w = h = 0;
        ASSERT_TRUE(ImageHeaderSizeFromFile(path.c_str(), &w, &h)) << r.name;
        EXPECT_EQ(std::vector<int>({w, h}), std::vector<int>({r.width, r.height})) << r.name;
    }
}

// The caps on what a header may announce, at their edges (header only: the decodes
// would take hundreds of megabytes).
TEST(PictureDecode, DecodedBytesAndScansAtTheirCaps)
{
    struct Row {
        const char* name;
        Bytes file;
        bool taken;
    } rows[] = {
        {"PNG, 8-bit RGBA at the dot cap", ZeroPng(8192, 8192, 8, 6), true},
        {"PNG, 16-bit grey and alpha at the dot cap", ZeroPng(8192, 8192, 16, 4), true},
        {"PNG, 16-bit RGBA, 2^28 bytes", ZeroPng(8192, 4096, 16, 6), true},
        {"PNG, 16-bit RGBA, a row more", ZeroPng(8192, 4097, 16, 6), false},
        {"PNG, 16-bit RGB, 8192 x 5461", ZeroPng(8192, 5461, 16, 2), true},
        // Its transparency chunk adds an alpha: 8 bytes a dot.
        {"PNG, 16-bit RGB with transparency", ZeroPng(8192, 5461, 16, 2, Bytes(6, 0)), false},
        // Written out: the rows pin the cap itself, not whatever the constant says.
        {"JPEG, 32 scans", ProgressiveJpeg(8192, 8192, 32), true},
        {"JPEG, 33 scans", ProgressiveJpeg(8192, 8192, 33), false},
    };
    for (const Row& r : rows) {
        int w = 0, h = 0;
        EXPECT_EQ(ImageHeaderSizeFromData(r.file.data(), r.file.size(), &w, &h), r.taken) << r.name;
    }
}

// A PNG's data may inflate to twice what its rows take and 64 KiB: the zeros some
// encoders leave after the rows still print, and no more is inflated.
TEST(PictureDecode, PngDataInflatesToTwiceItsRows)
{
    struct Row {
        const char* name;
        int width, height, colourType;
        bool interlaced;
        uint64_t past;  // zeros past the limit (1) or short of it (0)
    } rows[] = {
        {"grey 300 x 7, at the limit", 300, 7, 0, false, 0},
        {"grey 300 x 7, a byte past it", 300, 7, 0, false, 1},
        {"RGBA 61 x 33 interlaced, at the limit", 61, 33, 6, true, 0},
        {"RGBA 61 x 33 interlaced, a byte past it", 61, 33, 6, true, 1},
    };
    for (const Row& r : rows) {
        const uint64_t extra = PngRowsBytes(r.width, r.height, 8, r.colourType, r.interlaced) + 65536 + r.past;
        const Bytes file = ZeroPng(r.width, r.height, 8, r.colourType, {}, extra, r.interlaced);
        int bits = 0, w = 0, h = 0;
        EXPECT_EQ(ImageSizeFromData(file.data(), file.size(), &bits, &w, &h), r.past == 0) << r.name;
        EXPECT_TRUE(ImageHeaderSizeFromData(file.data(), file.size(), &w, &h)) << r.name << ": the header is whole";
    }
}

// A 1 x 1 grey PNG of that data, a CgBI chunk before or after its header when asked.
Bytes OneDotPng(const Bytes& data, const char* cgbi = "")
{
    Bytes png = HexBytes("89 50 4E 47 0D 0A 1A 0A");
    const Bytes apple = HexBytes("50 00 20 02");
    if (std::strcmp(cgbi, "before") == 0)
        PngChunk(png, "CgBI", apple);
    PngChunk(png, "IHDR", HexBytes("00 00 00 01 00 00 00 01 08 00 00 00 00"));
    if (std::strcmp(cgbi, "after") == 0)
        PngChunk(png, "CgBI", apple);
    PngChunk(png, "IDAT", data);
    PngChunk(png, "IEND", {});
    return png;
}

// A PNG's data is checked as the decoder reads it. A CgBI chunk anywhere before the
// end makes it read the data without a zlib header, and one stream can be small one
// way and a bomb the other: read with its header (78 01), a last stored block of
// 65 278 bytes; read without, a stored block of 257 bytes and then a megabyte of
// zeros. And the decoder reads zeros past the end, so a stream that only they end
// would decode.
TEST(PictureDecode, PngDataIsReadAsTheDecoderReadsIt)
{
    Bytes twoWays = HexBytes("78 01 01 FE FE 01 01");
    twoWays.resize(7 + 0xFEFE, 0);
    const Bytes bomb = ZeroDeflate(1 << 20);
    std::copy(bomb.begin(), bomb.end(), twoWays.begin() + 5 + 257);
    // A stored block of the row (filter 0, dot 0), then a last fixed block whose end
    // code (7 zero bits) has only 5 in the bytes.
    const Bytes shortEnd = HexBytes("78 01 00 02 00 FD FF 00 00 03");
    struct Row {
        const char* name;
        Bytes file;
        int roads;  // as PictureRoadsTaken counts them
    } rows[] = {
        {"no CgBI: read with its header, 65 278 bytes", OneDotPng(twoWays), 63},
        {"CgBI after the header chunk", OneDotPng(twoWays, "after"), 32},
        {"CgBI before the header chunk", OneDotPng(twoWays, "before"), 32},
        {"end code cut short", OneDotPng(shortEnd), 32},
    };
    TempDir dir;
    const std::string path = dir / "picture";
    for (const Row& r : rows) {
        WriteFileBytes(path, r.file);
        EXPECT_EQ(PictureRoadsTaken(r.file, path), r.roads) << r.name;
    }
}

TEST(PictureDecode, TargetSizes)
{
    Bytes file = BmpFile(24, 2, 2, {}, Repeat(HexBytes("00 00 00 FF FF FF 00 00"), 2));
    for (auto size : {std::pair<int, int>{0, 2}, {2, 0}, {-1, 2}, {8193, 8192}})
        EXPECT_EQ(ImageDataToMonoBitmap(file.data(), file.size(), size.first, size.second,
                                        BinarizeMethod::ORDERED_DITHER, nullptr, nullptr),
                  nullptr);
    // At its own size no resampling happens: each dot is its own pixel binarised.
    size_t total = 0;
    Bytes mono = TakeBlock(
        ImageDataToMonoBitmap(file.data(), file.size(), 2, 2, BinarizeMethod::ORDERED_DITHER, &total, nullptr), total);
    EXPECT_EQ(ToHex(mono), "80 80");
    EXPECT_EQ(ImageDataToMonoBitmap(file.data(), file.size(), 2, 2, static_cast<BinarizeMethod>(3), nullptr, nullptr),
              nullptr);
}

TEST(ColumnBitmap, TenByTenWithColumnZeroBlack)
{
    // 10 x 10 at 24 bits: stride 32; column 0 black, the rest white.
    Bytes row(32, 0xFF);
    std::fill_n(row.begin(), 3, 0);
    Bytes file = BmpFile(24, 10, 10, {}, Repeat(row, 10));
    size_t total = 0;
    int perColumn = 0, width = 0, bits = 0;
    unsigned char* columns =
        ImageDataToColumnBitmap(file.data(), file.size(), BinarizeMethod::MEAN_THRESHOLD, &total, &perColumn, &width, &bits);
    Bytes out = TakeBlock(columns, total);
    EXPECT_EQ(perColumn, 2);
    EXPECT_EQ(width, 10);
    EXPECT_EQ(bits, 24);
    Bytes expected(20, 0);
    expected[0] = 0xFF;
    expected[1] = 0xC0;
    EXPECT_EQ(ToHex(out), ToHex(expected));
    // Not a picture: no output touched.
    total = 5;
    perColumn = width = bits = 5;
    const Bytes junk = HexBytes("01 02 03");
    EXPECT_EQ(ImageDataToColumnBitmap(junk.data(), junk.size(), BinarizeMethod::MEAN_THRESHOLD, &total, &perColumn,
                                      &width, &bits),
              nullptr);
    EXPECT_EQ(total + size_t(perColumn + width + bits), 20u);
}

TEST(PictureFiles, ReadOnceAndOnlyRegularFiles)
{
    TempDir dir;
    Bytes file = BmpFile(24, 2, 1, {}, HexBytes("00 00 00 FF FF FF 00 00"));
    const std::string named = dir / "\xe5\x9b\xbe\xe7\x89\x87 logo.bmp";  // a non-ASCII UTF-8 name
    WriteFileBytes(named, file);
    WriteFileBytes(dir / "empty.bmp", {});
    ASSERT_EQ(mkdir((dir / "folder.bmp").c_str(), 0700), 0);
    ASSERT_EQ(mkfifo((dir / "fifo.bmp").c_str(), 0600), 0);
    // A sparse file one byte over INT_MAX: stb takes an int length, so it is refused unread.
    WriteFileBytes(dir / "huge.bmp", file);
    ASSERT_EQ(truncate((dir / "huge.bmp").c_str(), off_t(INT_MAX) + 1), 0);

    int bits = 0, w = 0, h = 0;
    EXPECT_TRUE(ImageSizeFromFile(named.c_str(), &bits, &w, &h));
    EXPECT_EQ(w, 2);
    size_t total = 0;
    Bytes mono = TakeBlock(ImageFileToMonoBitmap(named.c_str(), 2, 1, BinarizeMethod::ORDERED_DITHER, &total, nullptr),
                           total);
    EXPECT_EQ(ToHex(mono), "80");

    const auto start = std::chrono::steady_clock::now();
    for (const char* name : {"empty.bmp", "folder.bmp", "fifo.bmp", "missing.bmp", "huge.bmp"}) {
        const std::string path = dir / name;
        EXPECT_FALSE(ImageSizeFromFile(path.c_str(), &bits, &w, &h)) << name;
        EXPECT_EQ(ImageFileToMonoBitmap(path.c_str(), 2, 1, BinarizeMethod::ORDERED_DITHER, nullptr, nullptr), nullptr)
            << name;
    }
    // The FIFO has no writer: a blocking open would never return.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_FALSE(ImageSizeFromFile(nullptr, &bits, &w, &h));
}

} // namespace
