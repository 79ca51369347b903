// Pictures with transparency print as if laid on white paper, on every road: the
// receipt picture from its file and from its bytes, at its own size and scaled, and the
// stored logo's columns. Each prints exactly the bytes of its opaque twin, black on
// white. Opaque pictures whose file holds an alpha or grey samples print as their RGB.
#include "hexbytes.h"
#include "memoryhandle.h"
#include "picturefiles.h"
#include "pictureprints.h"
#include "quillomat.h"
#include "tempdir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <stb_image_write.h>

namespace {

constexpr int kSide = 64;

// A dot of a picture with alpha: its grey (as R = G = B) and its alpha.
struct Dot {
    unsigned char grey, alpha;
};
using Dots = std::function<Dot(int, int)>;

// The square of 24 x 24 dots at 20, 20: 576 of the 4096 black and opaque, the rest
// transparent over black, as ImageMagick writes xc:none.
bool InSquare(int x, int y) { return x >= 20 && x < 44 && y >= 20 && y < 44; }
Dot BlackSquare(int x, int y) { return InSquare(x, y) ? Dot{0, 255} : Dot{0, 0}; }
// A white square (22 to 41, off the 4-dot grid of the reduction) on the same ground.
Dot WhiteSquare(int x, int y) { return x >= 22 && x < 42 && y >= 22 && y < 42 ? Dot{255, 255} : Dot{0, 0}; }

// Rows of samples from dots: grey, grey and alpha, RGB or RGBA.
Bytes Samples(const Dots& dots, int channels, bool filterBytes = false)
{
    Bytes out;
    for (int y = 0; y < kSide; ++y) {
        if (filterBytes)
            out.push_back(0);
        for (int x = 0; x < kSide; ++x) {
            const Dot d = dots(x, y);
            out.insert(out.end(), channels >= 3 ? 3 : 1, d.grey);
            if (channels % 2 == 0)
                out.push_back(d.alpha);
        }
    }
    return out;
}

Bytes Png(const Dots& dots, int colourType)
{
    return PngFile(kSide, kSide, 8, colourType, Samples(dots, colourType == 4 ? 2 : 4, true));
}

Bytes Targa32(const Dots& dots)
{
    Bytes tga;
    const Bytes rgba = Samples(dots, 4);
    stbi_write_tga_to_func(AppendTo, &tga, kSide, kSide, 4, rgba.data());
    return tga;
}

// An uncompressed Targa of 32 bits a dot (blue, green, red and a fourth byte), rows
// from the top, its descriptor giving the attribute bits.
Bytes TargaRaw32(const Dots& dots, unsigned char attributeBits)
{
    Bytes tga = HexBytes("00 00 02 00 00 00 00 00 00 00 00 00 40 00 40 00 20");
    tga.push_back(static_cast<unsigned char>(0x20 | attributeBits));
    const Bytes rgba = Samples(dots, 4);
    tga.insert(tga.end(), rgba.begin(), rgba.end());  // grey dots: the order of the colours is no matter
    return tga;
}

// 32 bits a dot (blue, green, red, alpha in memory), rows from the top: behind a
// 40-byte header, plain; behind one of 108 bytes (V4) or 124 (V5), in bit fields (red
// 00FF0000, green 0000FF00, blue 000000FF, alpha FF000000).
Bytes Bitmap32(const Dots& dots, unsigned char headerSize = 40)
{
    Bytes bmp = HexBytes("42 4D 00 00 00 00 00 00 00 00");
    bmp.insert(bmp.end(), {static_cast<unsigned char>(14 + headerSize), 0, 0, 0});
    Bytes info = HexBytes("00 00 00 00 40 00 00 00 C0 FF FF FF 01 00 20 00 00 00 00 00 00 40 00 00 "
                          "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
                          "00 00 FF 00 00 FF 00 00 FF 00 00 00 00 00 00 FF 73 52 47 42");
    info[0] = headerSize;
    info[16] = headerSize > 40 ? 3 : 0;
    info.resize(headerSize, 0);
    bmp.insert(bmp.end(), info.begin(), info.end());
    const Bytes rgba = Samples(dots, 4);
    bmp.insert(bmp.end(), rgba.begin(), rgba.end());  // grey dots: the order of the colours is no matter
    return bmp;
}

// The square, black on white, its fourth byte 0 on every dot: no transparency.
Dot SquareAlphaZero(int x, int y) { return InSquare(x, y) ? Dot{0, 0} : Dot{255, 0}; }

// PNG rows of one byte a dot: the square's byte inside it, the ground's outside.
Bytes SquareRows(unsigned char square, unsigned char ground)
{
    Bytes rows;
    for (int y = 0; y < kSide; ++y) {
        rows.push_back(0);
        for (int x = 0; x < kSide; ++x)
            rows.push_back(InSquare(x, y) ? square : ground);
    }
    return rows;
}

// What each road sends for a picture, one line each: the receipt picture from its
// file and from its bytes at its own size, from its bytes reduced to 16 x 16, and the
// stored logo.
std::vector<std::string> Printed(const Bytes& file, const std::string& path)
{
    WriteFileBytes(path, file);
    MemoryHandle m(1 << 16);
    std::vector<std::string> sent;
    const int length = int(file.size());
    for (const std::function<int()>& road : std::vector<std::function<int()>>{
             [&] { return ZK_Pos_PrintRasterImageFromFile(m.handle, 0, 0, path.c_str(), 0, 0); },
             [&] { return ZK_Pos_PrintRasterImageFromData(m.handle, 0, 0, file.data(), length, 2, 0); },
             [&] { return ZK_Pos_PrintRasterImageFromData(m.handle, 16, 0, file.data(), length, 0, 0); },
         }) {
        m.Clear();
        const int result = road();
        sent.push_back(std::to_string(result) + ": " + m.Hex());
    }
    sent.push_back(StoredLogoSent(file));
    return sent;
}

// The black dots of GS v 0 bands (1D 76 30 00, bytes a row, rows, the rows); -1 when
// the line holds anything else.
int BlackDots(const std::string& line)
{
    const Bytes b = HexBytes(line.substr(line.find(": ") + 2));
    int dots = 0;
    size_t at = 0;
    while (at + 8 <= b.size() && b[at] == 0x1D && b[at + 1] == 0x76 && b[at + 2] == 0x30 && b[at + 3] == 0) {
        const size_t end = at + 8 + size_t(b[at + 4] | b[at + 5] << 8) * size_t(b[at + 6] | b[at + 7] << 8);
        for (at += 8; at < end && at < b.size(); ++at)
            dots += __builtin_popcount(b[at]);
    }
    return at == b.size() ? dots : -1;
}

TEST(PictureTransparency, PrintsAsLaidOnWhite)
{
    TempDir dir;
    const std::string path = dir / "picture";
    const std::vector<std::string> square = Printed(PngOf(kSide, kSide, InSquare), path);
    // The square alone: 576 of 4096 dots at its own size, 36 of 256 reduced to 16 x 16
    // (6 x 6: the square lies on the reduction's 4-dot grid).
    EXPECT_EQ(BlackDots(square[0]), 576) << square[0];
    EXPECT_EQ(BlackDots(square[1]), 576) << square[1];
    EXPECT_EQ(BlackDots(square[2]), 36) << square[2];
    EXPECT_EQ(square[3].substr(0, 3), "1: ");
    const std::vector<std::string> white = Printed(PngOf(kSide, kSide, [](int, int) { return false; }), path);
    const struct {
        const char* name;
        Bytes file;
        const std::vector<std::string>& twin;
    } rows[] = {
        {"GIF, white drawn transparent", GifFrameOf(kSide, kSide, {0, 0, kSide, kSide, 0}, InSquare), square},
        {"GIF, a frame smaller than its screen", GifFrameOf(kSide, kSide, {20, 20, 24, 24}, InSquare), square},
        {"PNG, grey and alpha (xc:none)", Png(BlackSquare, 4), square},
        {"PNG, RGBA", Png(BlackSquare, 6), square},
        // Palette entry 0 transparent black, entry 1 black.
        {"PNG, palette with a transparency chunk",
         PngFile(kSide, kSide, 8, 3, SquareRows(1, 0), HexBytes("00 00 00 00 00 00"), HexBytes("00")), square},
        // Grey 0x80 made transparent: the ground's own colour is not black.
        {"PNG, grey with a transparency chunk", PngFile(kSide, kSide, 8, 0, SquareRows(0, 0x80), {}, HexBytes("00 80")),
         square},
        {"Targa, 32 bits with alpha", Targa32(BlackSquare), square},
        {"bitmap, 32 bits with alpha", Bitmap32(BlackSquare), square},
        {"Targa, 32 bits with alpha, uncompressed", TargaRaw32(BlackSquare, 8), square},
        {"bitmap, 32-bit fields with alpha (V5)", Bitmap32(BlackSquare, 124), square},
        // A fourth byte that is no transparency: opaque.
        {"Targa, 0 attribute bits, fourth bytes 0", TargaRaw32(SquareAlphaZero, 0), square},
        {"Targa, 0 attribute bits, fourth bytes not alpha",
         TargaRaw32([](int x, int y) { return InSquare(x, y) ? Dot{0, 0} : Dot{255, 0x80}; }, 0), square},
        {"Targa, 8 attribute bits, alpha 0 on every dot", TargaRaw32(SquareAlphaZero, 8), square},
        {"bitmap, 32-bit fields, alpha 0 on every dot (V5)", Bitmap32(SquareAlphaZero, 124), square},
        {"bitmap, 32-bit fields, alpha 0 on every dot (V4)", Bitmap32(SquareAlphaZero, 108), square},
        // Reduced after it is laid on white: the black under its transparent dots does
        // not darken its edges.
        {"PNG, RGBA, white on transparent", Png(WhiteSquare, 6), white},
    };
    for (const auto& row : rows) {
        const std::vector<std::string> sent = Printed(row.file, path);
        for (size_t road = 0; road < sent.size(); ++road)
            EXPECT_EQ(sent[road], row.twin[road]) << row.name << ", road " << road;
    }
}

// A picture whose every alpha is 255, or that holds grey samples, prints as the same
// picture in RGB, at its own size and scaled: a gradient, whose greys the grey formula
// takes down by one where R = G = B.
TEST(PictureTransparency, OpaqueSamplesPrintAsRgb)
{
    const auto gradient = [](int x, int y) { return Dot{static_cast<unsigned char>(x * 4 + y), 255}; };
    TempDir dir;
    const std::string path = dir / "picture";
    const std::vector<std::string> rgb = Printed(PngFile(kSide, kSide, 8, 2, Samples(gradient, 3, true)), path);
    const struct {
        const char* name;
        Bytes file;
    } rows[] = {
        {"PNG, grey", PngFile(kSide, kSide, 8, 0, Samples(gradient, 1, true))},
        {"PNG, grey and alpha", Png(gradient, 4)},
        {"PNG, RGBA", Png(gradient, 6)},
        {"Targa, 32 bits", Targa32(gradient)},
    };
    for (const auto& row : rows) {
        const std::vector<std::string> sent = Printed(row.file, path);
        for (size_t road = 0; road < sent.size(); ++road)
            EXPECT_EQ(sent[road], rgb[road]) << row.name << ", road " << road;
    }
}

} // namespace
