// QR rendering on libqrencode: sizes, the checks before and after the encoder, the
// capacity bounds, and symbols that zbarimg decodes back to their text.
#include "programoutput.h"
#include "qrrender.h"
#include "tempdir.h"

#include <gtest/gtest.h>

#include <qrencode.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Checks the QR helpers against libqrencode. MeasureQrWidth gives the symbol's width in modules,
// or 0 when it refuses. RenderQrGray scales each module to a square of grey pixels, RenderQrRGBA
// writes one 32-bit pixel per module, and DuplicateString copies a C string. Each refusal must
// leave the caller's buffer and the width and height outputs untouched. The last test renders grey
// symbols at every level, frames each in a quiet zone as a PGM file, and has zbarimg read the
// exact text back, so it needs zbarimg on the path.
TEST(QrRender, Widths)
{
    // Version 0 asks for the smallest version that fits, and levels 0 to 3 are valid; anything
    // else gives width 0. A version n symbol is 17 + 4n modules wide, so version 1 is 21, version
    // 10 is 57 and version 40 is 177; the URL at level M lands on version 2, 25 modules.
    struct Row {
        const char* name;
        const char* text;
        int version;
        int level;
        int width;
    } rows[] = {
        {"short text, smallest version", "AB", 0, 0, 21},
        {"url at level M", "https://example.com/abc", 0, 1, 25},
        {"version asked and kept", "AB", 10, 3, 57},
        {"version 40", "AB", 40, 0, 177},
        {"empty", "", 0, 0, 0},
        {"null", nullptr, 0, 0, 0},
        {"version 41", "AB", 41, 0, 0},
        {"version -1", "AB", -1, 0, 0},
        {"level 4", "AB", 0, 4, 0},
        {"level -1", "AB", 0, -1, 0},
    };
    for (const Row& row : rows)
        EXPECT_EQ(MeasureQrWidth(row.text, row.version, row.level), row.width) << row.name;

    // The encoder would move to version 5; the version asked is kept or the call fails.
    std::string hundred(100, 'A');
    EXPECT_EQ(MeasureQrWidth(hundred.c_str(), 1, 0), 0);
    EXPECT_EQ(MeasureQrWidth(hundred.c_str(), 5, 0), 37);
    // 2 953 bytes fit version 40 at level L; one more is refused before the encoder.
    std::string largest(2953, 'x');
    EXPECT_EQ(MeasureQrWidth(largest.c_str(), 0, 0), 177);
    largest += 'x';
    EXPECT_EQ(MeasureQrWidth(largest.c_str(), 0, 0), 0);
    EXPECT_EQ(MeasureQrWidth(largest.c_str(), 40, 0), 0);
}

TEST(QrRender, Gray)
{
    // Module size 4 on a 21-module symbol needs 84 × 84 = 7 056 bytes; the 0x77 fill exposes any
    // byte the renderer leaves unwritten.
    std::vector<unsigned char> grey(84 * 84, 0x77);
    int width = -1;
    int height = -1;
    ASSERT_TRUE(RenderQrGray("AB", 0, 0, 4, grey.data(), grey.size(), &width, &height));
    EXPECT_EQ(width, 84);
    EXPECT_EQ(height, 84);
    // Row 0: the finder's seven dark modules, then the light separator module.
    for (int x = 0; x < 28; ++x)
        EXPECT_EQ(grey[x], 0x00) << x;
    for (int x = 28; x < 32; ++x)
        EXPECT_EQ(grey[x], 0xFF) << x;
    for (unsigned char value : grey)
        ASSERT_TRUE(value == 0 || value == 255);

    // Every pixel is its module, compared with the symbol itself.
    QRcode* symbol = QRcode_encodeString8bit("AB", 0, QR_ECLEVEL_L);
    ASSERT_NE(symbol, nullptr);
    ASSERT_EQ(symbol->width, 21);
    // Pixel (x, y) belongs to module (x / 4, y / 4); libqrencode marks a dark module with bit 0 of
    // its data byte, drawn as 0, and a light one is drawn as 255.
    for (int y = 0; y < 84; ++y)
        for (int x = 0; x < 84; ++x)
            ASSERT_EQ(grey[size_t(y) * 84 + x], (symbol->data[(y / 4) * 21 + x / 4] & 1) ? 0 : 255) << x << "," << y;
    QRcode_free(symbol);

    // One byte short of 7 056: the call must fail without touching the buffer or the width and
    // height.
    std::vector<unsigned char> small(7055, 0x77);
    width = height = -1;
    EXPECT_FALSE(RenderQrGray("AB", 0, 0, 4, small.data(), small.size(), &width, &height));
    EXPECT_EQ(width, -1);
    EXPECT_EQ(height, -1);
    for (unsigned char value : small)
        ASSERT_EQ(value, 0x77);

    struct Row {
        const char* name;
        const char* text;
        int module;
        bool destination;
    } refused[] = {
        {"module 0", "AB", 0, true},
        {"negative module", "AB", -2, true},
        {"no destination", "AB", 4, false},
        {"empty", "", 4, true},
        {"null text", nullptr, 4, true},
        // 21 × 2 300 000 squared is past INT_MAX.
        {"size past INT_MAX", "AB", 2300000, true},
        // 21 × INT_MAX needs 64 bits.
        {"size past 32 bits", "AB", INT_MAX, true},
    };
    // The buffer size is SIZE_MAX, so each refusal here comes from the arguments or the size
    // arithmetic rather than a short buffer; width stays -1 from the call above.
    for (const Row& row : refused)
        EXPECT_FALSE(RenderQrGray(row.text, 0, 0, row.module, row.destination ? grey.data() : nullptr, SIZE_MAX,
                                  &width, &height))
            << row.name;
    EXPECT_EQ(width, -1);
}

TEST(QrRender, Rgba)
{
    const uint32_t light = 0x01020304;
    const uint32_t dark = 0xA0B0C0D0;
    // 441 pixels is 21 × 21 at one pixel per module; the size argument is in bytes, so 1 764 fits
    // exactly and 1 763 is refused with every pixel left at the fill value.
    std::vector<uint32_t> pixels(441, 0x5A5A5A5A);
    int width = -1;
    int height = -1;
    EXPECT_FALSE(RenderQrRGBA("AB", 0, 0, light, dark, pixels.data(), 1763, &width, &height));
    EXPECT_EQ(width, -1);
    for (uint32_t value : pixels)
        ASSERT_EQ(value, 0x5A5A5A5Au);
    EXPECT_FALSE(RenderQrRGBA("AB", 0, 0, light, dark, nullptr, 1764, &width, &height));
    EXPECT_FALSE(RenderQrRGBA("", 0, 0, light, dark, pixels.data(), 1764, &width, &height));
    EXPECT_FALSE(RenderQrRGBA(nullptr, 0, 0, light, dark, pixels.data(), 1764, &width, &height));
    EXPECT_FALSE(RenderQrRGBA("AB", 41, 0, light, dark, pixels.data(), 1764, &width, &height));
    EXPECT_FALSE(RenderQrRGBA("AB", 0, 4, light, dark, pixels.data(), 1764, &width, &height));
    EXPECT_EQ(width, -1);

    ASSERT_TRUE(RenderQrRGBA("AB", 0, 0, light, dark, pixels.data(), 1764, &width, &height));
    EXPECT_EQ(width, 21);
    EXPECT_EQ(height, 21);
    size_t darkCount = 0;
    for (uint32_t value : pixels) {
        ASSERT_TRUE(value == light || value == dark);
        darkCount += value == dark;
    }
    // The top-left finder: seven dark modules, then the light separator.
    for (int x = 0; x < 7; ++x)
        EXPECT_EQ(pixels[x], dark);
    EXPECT_EQ(pixels[7], light);
    // More than 150 dark modules out of 441 rules out a symbol drawn almost entirely light.
    EXPECT_GT(darkCount, 150u);
}

TEST(QrRender, DuplicateString)
{
    EXPECT_EQ(DuplicateString(nullptr), nullptr);
    char* copy = DuplicateString("abc");
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy, "abc");
    // The copy is released with free, so it must come from the malloc family.
    free(copy);
}

// Grey symbols inside a four-module quiet zone, as a binary PGM.
void WriteQrPgm(const std::vector<unsigned char>& grey, int size, int module, const std::string& path)
{
    // Four modules of white on every side: for size 63 and module 3 the quiet zone is 12 pixels
    // and the image 87 × 87.
    const int quiet = 4 * module;
    const int full = size + 2 * quiet;
    std::string image(size_t(full) * full, char(255));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            image[size_t(y + quiet) * full + size_t(x + quiet)] = char(grey[size_t(y) * size + x]);
    std::ofstream out(path, std::ios::binary);
    // P5 is binary greyscale with a maximum of 255; the pixel bytes follow the header's last line
    // end with no padding.
    out << "P5\n" << full << " " << full << "\n255\n" << image;
}

TEST(QrRender, ZbarDecodes)
{
    // Lines are appended until the text is at least 300 characters long.
    std::string longText;
    for (int i = 0; longText.size() < 300; ++i)
        longText += "line " + std::to_string(i) + ": The quick brown fox. ";
    struct Row {
        std::string text;
        int version;
    } rows[] = {{"https://example.com/abc", 0}, {"Hello, QR", 2}, {longText, 0}, {"AB", 20}};
    TempDir dir;
    int index = 0;
    // Sixteen symbols in all, four texts at each of the four levels; index numbers the files and
    // labels failures. "AB" at version 20 checks that a forced, mostly empty large version still
    // decodes.
    for (const Row& row : rows) {
        for (int level = 0; level < 4; ++level, ++index) {
            const int module = 3;
            // The width is measured first so the grey buffer is exactly size × size bytes for the
            // render.
            int modules = MeasureQrWidth(row.text.c_str(), row.version, level);
            ASSERT_GT(modules, 0) << index;
            int size = modules * module;
            std::vector<unsigned char> grey(size_t(size) * size);
            int width = 0;
            int height = 0;
            ASSERT_TRUE(RenderQrGray(row.text.c_str(), row.version, level, module, grey.data(), grey.size(), &width,
                                     &height));
            ASSERT_EQ(width, size);
            std::string path = dir / ("qr" + std::to_string(index) + ".pgm");
            WriteQrPgm(grey, size, module, path);
            std::string out;
            // -Sbinary: the bytes exactly, without a line end.
            ASSERT_EQ(RunProgram({"zbarimg", "--nodbus", "-q", "--raw", "-Sbinary", path}, &out), 0) << index;
            EXPECT_EQ(out, row.text) << "row " << index << " level " << level;
        }
    }
}

}  // namespace
