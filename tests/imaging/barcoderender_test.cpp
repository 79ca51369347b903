// Widths and pixels of the common pipeline: the Part's widths, the refusals, the
// ITF-14 frame and the capacity and size checks.
#include "barcode.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Colours that are neither black nor white, so the tests show the renderer writes exactly the
// caller's background and foreground values.
constexpr uint32_t kBack = 0x11223344;
constexpr uint32_t kFore = 0xAABBCCDD;

// Result of Draw; width and height stay −1 unless RenderBarcodeRGBA writes them through its
// out-pointers.
struct Picture {
    bool ok = false;
    int width = -1;
    int height = -1;
    std::vector<uint32_t> pixels;
    // Row-major: pixel (x, y) is at y × width + x.
    uint32_t At(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

// Measures first and sizes the buffer exactly from that width; a refused width returns ok false
// with no pixels and no call to the renderer.
Picture Draw(BarcodeType type, int unit, int height, const std::string& text)
{
    Picture picture;
    int width = MeasureBarcodeWidth(type, unit, text.c_str());
    if (width <= 0)
        return picture;
    picture.pixels.assign(size_t(width) * size_t(height), 0);
    picture.ok = RenderBarcodeRGBA(type, unit, height, kBack, kFore, text.c_str(), picture.pixels.data(),
                                   picture.pixels.size() * 4, &picture.width, &picture.height);
    return picture;
}

TEST(BarcodeRender, Widths)
{
    // Widths in pixels; e.g. Code 128 "9078" is start, 90, 78 and check, 4 × 11 + a 13-module stop
    // = 57; GS1-128 "90" has 5 symbols, 5 × 11 + 13 = 68; Code 93 TEST93 is 8 values plus start
    // and stop, 10 × 9 + 1 = 91; ITF-14 is 4 + 7 × 18 + 6 = 136 plus 60 of frame; Code 39 "1" at
    // unit 41 is 1968 pixels.
    struct Row {
        BarcodeType type;
        int unit;
        std::string text;
        int width;
    } rows[] = {
        {BarcodeType::EAN13, 1, "590317246658", 95},
        {BarcodeType::EAN8, 1, "9638507", 67},
        {BarcodeType::UPCE, 1, "123457", 51},
        {BarcodeType::EAN13_ADDON2, 1, "59031724665812", 125},
        {BarcodeType::EAN13_ADDON5, 1, "59031724665852495", 152},
        {BarcodeType::EAN8_ADDON2, 1, "963850712", 97},
        {BarcodeType::EAN8_ADDON5, 1, "963850752495", 124},
        {BarcodeType::UPCA_ADDON5, 1, "7382615409352495", 152},
        {BarcodeType::UPCE_ADDON2, 1, "123457", 81},
        {BarcodeType::UPCA, 2, "73826154093", 190},
        {BarcodeType::CODE128, 1, "9078", 57},
        {BarcodeType::GS1_128, 1, "90", 68},
        {BarcodeType::CODE93, 1, "TEST93", 91},
        {BarcodeType::CODE128_NUMERIC_CHECK, 1, "1540014128876", 112},
        // Trailing narrow spaces count: 16 per Code 39 character (start and stop too).
        {BarcodeType::CODE39, 1, "A", 48},
        {BarcodeType::CODE39, 2, "A", 96},
        // A907A: A has three wide elements (13), the digits two (11), each + a space.
        {BarcodeType::CODABAR, 1, "907", 13 + 11 + 11 + 11 + 13 + 5},
        // Code 11: start (9), "1" (9), C = "1" (9), stop (9), each + a space.
        {BarcodeType::CODE11, 1, "1", 40},
        // MSI: start 4, 4 bits of 4, stop 5.
        {BarcodeType::MSI, 1, "1", 25},
        // ITF: start 4, 18 per pair, stop 6.
        {BarcodeType::ITF, 1, "12", 28},
        {BarcodeType::ITF14, 1, "1540014128876", 136 + 60},
        {BarcodeType::ITF14, 2, "1540014128876", 272 + 60},
        {BarcodeType::CODE39, 41, "1", 3 * 16 * 41},
    };
    for (const Row& row : rows)
        EXPECT_EQ(MeasureBarcodeWidth(row.type, row.unit, row.text.c_str()), row.width)
            << int(row.type) << " " << row.text << " unit " << row.unit;
}

// Each case gives width 0: the listed type numbers, lengths, units and texts are refused.
TEST(BarcodeRender, RefusedWidths)
{
    struct Row {
        const char* name;
        int type;
        int unit;
        std::string text;
    } rows[] = {
        {"type 20", 20, 1, "1"},
        {"type 25", 25, 1, "1"},
        {"type 27", 27, 1, "1"},
        {"type 30", 30, 1, "1"},
        {"type -1", -1, 1, "1"},
        {"201 characters", int(BarcodeType::CODE128), 1, std::string(201, '1')},
        {"200 code 39 digits: 3 232 pixels", int(BarcodeType::CODE39), 1, std::string(200, '1')},
        {"unit 0", int(BarcodeType::CODE128), 0, "9078"},
        {"negative unit", int(BarcodeType::CODE128), -3, "9078"},
        {"unit 86", int(BarcodeType::CODE39), 86, "1"},
        {"code 39 past 2000 pixels at unit 42", int(BarcodeType::CODE39), 42, "1"},
        {"EAN-13 of the 11 UPC-A digits", int(BarcodeType::EAN13), 1, "73826154093"},
        {"empty", int(BarcodeType::CODE128), 1, ""},
    };
    // Code 39 with 200 digits is (200 + 2) × 16 = 3232 pixels; "1" at unit 86 is 48 × 86 = 4128;
    // at unit 42 it is 2016, over the 2000 that unit 41's 1968 stays under.
    for (const auto& row : rows)
        EXPECT_EQ(MeasureBarcodeWidth(static_cast<BarcodeType>(row.type), row.unit, row.text.c_str()), 0) << row.name;
    // A null text is refused as well; the 200-digit Code 128 below is 100 set C pairs, and start,
    // pairs and check are 102 symbols of 11 plus the 13-module stop.
    EXPECT_EQ(MeasureBarcodeWidth(BarcodeType::CODE128, 1, nullptr), 0);
    // 201 digits are too long for every type, even those that ignore later characters.
    for (int type = 0; type < 30; ++type)
        EXPECT_EQ(MeasureBarcodeWidth(static_cast<BarcodeType>(type), 1, std::string(201, '1').c_str()), 0) << type;
    // 200 characters are still accepted where the symbol fits.
    EXPECT_EQ(MeasureBarcodeWidth(BarcodeType::CODE128, 1, std::string(200, '1').c_str()), 11 * 102 + 13);
}

// The bar pattern of row 0 as '1' and '0', read back from the pixels.
std::string Row0(const Picture& picture, int from = 0, int to = -1)
{
    // A negative to means the full width; only pixels equal to kFore count as bars.
    std::string bits;
    for (int x = from; x < (to < 0 ? picture.width : to); ++x)
        bits += picture.At(x, 0) == kFore ? '1' : '0';
    return bits;
}

TEST(BarcodeRender, PixelsAndRows)
{
    // Unit 2 doubles the 57-module width to 114.
    Picture picture = Draw(BarcodeType::CODE128, 2, 3, "9078");
    ASSERT_TRUE(picture.ok);
    EXPECT_EQ(picture.width, 114);
    EXPECT_EQ(picture.height, 3);
    // Start C (211232) drawn two pixels a module, then every row the same.
    EXPECT_EQ(Row0(picture, 0, 22), "1111001100001111110000");
    // Every row repeats row 0, and each pixel is one of the two given colours.
    for (int y = 1; y < 3; ++y)
        for (int x = 0; x < picture.width; ++x)
            ASSERT_EQ(picture.At(x, y), picture.At(x, 0)) << x << "," << y;
    for (uint32_t value : picture.pixels)
        ASSERT_TRUE(value == kBack || value == kFore);

    // The 13th EAN-13 digit is replaced by the check digit 0: the same pixels.
    Picture replaced = Draw(BarcodeType::EAN13, 1, 2, "5903172466583");
    // Twelve digits, so the encoder computes the check digit, 0 here.
    Picture computed = Draw(BarcodeType::EAN13, 1, 2, "590317246658");
    ASSERT_TRUE(replaced.ok && computed.ok);
    // Identical pixels, so a given 13th character has no effect on the symbol.
    EXPECT_EQ(replaced.pixels, computed.pixels);
}

TEST(BarcodeRender, Itf14Frame)
{
    // Height 15: the top and bottom bearers overlap on rows 5 to 9; all foreground.
    Picture low = Draw(BarcodeType::ITF14, 1, 15, "1540014128876");
    // 136 + 60: the frame adds 30 columns on each side at unit 1.
    ASSERT_TRUE(low.ok);
    EXPECT_EQ(low.width, 196);
    for (uint32_t value : low.pixels)
        ASSERT_EQ(value, kFore);

    // At height 40 the bearers fill rows 0–9 and 30–39, the vertical bearers columns 0–9 and
    // 186–195, and the bars start at column 30.
    Picture tall = Draw(BarcodeType::ITF14, 1, 40, "1540014128876");
    ASSERT_TRUE(tall.ok);
    ASSERT_EQ(tall.width, 196);
    ASSERT_EQ(tall.height, 40);
    for (int y = 0; y < 40; ++y) {
        if (y < 10 || y >= 30) {
            for (int x = 0; x < 196; ++x)
                ASSERT_EQ(tall.At(x, y), kFore) << x << "," << y;
            continue;
        }
        for (int x = 0; x < 10; ++x) {
            ASSERT_EQ(tall.At(x, y), kFore) << x << "," << y;
            ASSERT_EQ(tall.At(195 - x, y), kFore) << 195 - x << "," << y;
        }
        // 20 background pixels on the left; 20 + the stop's narrow space on the right.
        for (int x = 10; x < 30; ++x)
            ASSERT_EQ(tall.At(x, y), kBack) << x << "," << y;
        // Bars span columns 30 to 30 + 136 − 1 = 165; the stop ends in a narrow space at 165, so
        // its last bar is at 164 and columns 165–185 (21 pixels) are background.
        ASSERT_EQ(tall.At(30, y), kFore) << y;
        ASSERT_EQ(tall.At(164, y), kFore) << y;
        for (int x = 165; x < 186; ++x)
            ASSERT_EQ(tall.At(x, y), kBack) << x << "," << y;
    }
}

TEST(BarcodeRender, CapacityAndArguments)
{
    const char* text = "9078";
    const int width = 57;
    const int height = 4;
    // 57 × 4 pixels × 4 bytes = 912, the capacity the symbol needs.
    const size_t exact = size_t(width) * height * 4;
    std::vector<uint32_t> pixels(size_t(width) * height, 0x5A5A5A5A);
    int outWidth = -7;
    int outHeight = -7;

    // One byte short is refused before anything is written: the 0x5A fill and the −7 out values
    // stay as they were.
    EXPECT_FALSE(RenderBarcodeRGBA(BarcodeType::CODE128, 1, height, kBack, kFore, text, pixels.data(), exact - 1,
                                   &outWidth, &outHeight));
    for (uint32_t value : pixels)
        ASSERT_EQ(value, 0x5A5A5A5Au);
    EXPECT_EQ(outWidth, -7);
    EXPECT_EQ(outHeight, -7);

    // Each case is refused although the capacity is exact; for the height 2^30 case, 57 × 2^30 × 4
    // = 57 × 2^32 wraps to exactly 0 in 32 bits, which a wrapped size check would take as fitting.
    struct Row {
        const char* name;
        int unit;
        int height;
        const char* text;
        bool buffer;
    } refused[] = {
        {"height 0", 1, 0, text, true},
        {"negative height", 1, -1, text, true},
        {"no buffer", 1, height, text, false},
        {"unit 0", 0, height, text, true},
        {"bad text", 1, height, "\xFF", true},
        {"null text", 1, height, nullptr, true},
        // 57 × 2^30 × 4 wraps to a small number in 32 bits.
        {"product past 32 bits", 1, 1 << 30, text, true},
    };
    for (const Row& row : refused) {
        EXPECT_FALSE(RenderBarcodeRGBA(BarcodeType::CODE128, row.unit, row.height, kBack, kFore, row.text,
                                       row.buffer ? pixels.data() : nullptr, exact, &outWidth, &outHeight))
            << row.name;
        // A refusal leaves the output width unwritten.
        EXPECT_EQ(outWidth, -7) << row.name;
    }
    for (uint32_t value : pixels)
        ASSERT_EQ(value, 0x5A5A5A5Au);

    // Exactly the needed capacity is accepted and the out-pointers get the symbol's size.
    EXPECT_TRUE(RenderBarcodeRGBA(BarcodeType::CODE128, 1, height, kBack, kFore, text, pixels.data(), exact,
                                  &outWidth, &outHeight));
    EXPECT_EQ(outWidth, width);
    EXPECT_EQ(outHeight, height);
    // The ITF-14 margins count in the capacity.
    std::vector<uint32_t> itf(size_t(196) * 20);
    EXPECT_FALSE(RenderBarcodeRGBA(BarcodeType::ITF14, 1, 20, kBack, kFore, "1540014128876", itf.data(),
                                   size_t(136) * 20 * 4, nullptr, nullptr));
    EXPECT_TRUE(RenderBarcodeRGBA(BarcodeType::ITF14, 1, 20, kBack, kFore, "1540014128876", itf.data(),
                                  itf.size() * 4, nullptr, nullptr));
}

}  // namespace
