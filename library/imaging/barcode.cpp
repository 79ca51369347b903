/*
 * Turns a barcode type and its text into a one-pixel-high line of bars and spaces, then stretches
 * that line into an RGBA pixel buffer. The type indexes a table that pairs an encoder, which turns
 * text into symbol values, with a renderer, which draws those values into a BarcodeBitLine.
 * Measuring and rendering both go through DrawLine, so the width that is measured matches the
 * width that is drawn. ITF14 also gets side margins and a bearer frame around the bars.
 */
#include "barcode.h"

#include "barcodesymbols.h"

#include <cstring>

// Stores the value cut to a byte and writes kEnd just after it, so the list stays terminated after
// every add; it refuses once count reaches kMaxValues.
bool BarcodeValues::Add(unsigned value)
{
    if (count >= kMaxValues)
        return false;
    values[count++] = static_cast<unsigned char>(value);
    values[count] = kEnd;
    return true;
}

// Bars set bits most significant first within each byte, so x = 10 sets 0x20 in bits[1]. Once one
// span would pass kMaxWidth, tooWide stays set and every later span is ignored.
void BarcodeBitLine::Span(bool bar, int pixels)
{
    if (tooWide)
        return;
    // Comparing against the room left, rather than adding, keeps position + pixels from
    // overflowing when pixels is large.
    if (pixels > kMaxWidth - position) {
        tooWide = true;
        return;
    }
    if (bar)
        for (int x = position; x < position + pixels; ++x)
            bits[x >> 3] |= 0x80 >> (x & 7);
    position += pixels;
}

// Each '1' is a bar and any other character is a space, each one unit wide.
void BarcodeBitLine::Modules(const char* pattern, int unit)
{
    for (; *pattern; ++pattern)
        Span(*pattern == '1', unit);
}

// Elements alternate, starting with a bar; 'w' is three units and any other character is one, so
// "nwn" gives bar 1, space 3, bar 1.
void BarcodeBitLine::Elements(const char* pattern, int unit)
{
    bool bar = true;
    for (; *pattern; ++pattern, bar = !bar)
        Span(bar, *pattern == 'w' ? 3 * unit : unit);
}

// Each digit multiplies unit and the colours alternate, starting with a bar; a '0' adds no pixels
// but still flips the colour.
void BarcodeBitLine::Widths(const char* widths, int unit)
{
    bool bar = true;
    for (; *widths; ++widths, bar = !bar)
        Span(bar, (*widths - '0') * unit);
}

bool AllDigits(const unsigned char* text, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        if (!IsDigit(text[i]))
            return false;
    return true;
}

// Stops at the first non-digit or when the list is full, leaving the digits already added in
// values.
bool AddDigitValues(const unsigned char* text, size_t count, BarcodeValues& values)
{
    for (size_t i = 0; i < count; ++i)
        if (!IsDigit(text[i]) || !values.Add(text[i] - '0'))
            return false;
    return true;
}

// Weights alternate 3, 1 starting from the rightmost digit; zero is the code subtracted from each
// byte. For "12" with zero '0': 2×3 + 1 = 7, and (10 − 7) % 10 = 3.
unsigned WeightedMod10Check(const unsigned char* digits, size_t count, unsigned char zero)
{
    unsigned sum = 0;
    for (size_t i = 0; i < count; ++i) {
        unsigned digit = unsigned(digits[count - 1 - i] - zero);
        sum += (i % 2 == 0) ? 3 * digit : digit;
    }
    return (10 - sum % 10) % 10;
}

// Weights cycle 1..maxWeight from the last value backwards; with maxWeight 3, values a b c d get
// weights 1 3 2 1.
unsigned WeightedModulo(const BarcodeValues& values, unsigned maxWeight, unsigned modulus)
{
    unsigned sum = 0;
    for (size_t i = 0; i < values.Count(); ++i)
        sum += (unsigned(i) % maxWeight + 1) * values[values.Count() - 1 - i];
    return sum % modulus;
}

namespace {

constexpr size_t kMaxTextLength = 200;
constexpr int kMaxUnit = 85;  // wide elements are three units and must stay below 256
// Pixels of quiet zone on each side, and the thickness of the bearer bars, for ITF14.
constexpr int kItf14Margin = 30;
constexpr int kItf14Bearer = 10;

struct Symbology {
    BarcodeEncoder encode;
    BarcodeRenderer render;
};

// Indexed by the numeric BarcodeType; rows with a null encoder are types that FindSymbology
// refuses.
const Symbology BarcodeTypeTable[30] = {
    {EncodeUpca, RenderEan13},                     // 0
    {EncodeUpce, RenderUpce},                      // 1
    {EncodeEan13, RenderEan13},                    // 2
    {EncodeEan8, RenderEan8},                      // 3
    {EncodeCode39, RenderCode39},                  // 4
    {EncodeItf, RenderItf},                        // 5
    {EncodeCodabar, RenderCodabar},                // 6
    {EncodeCode93, RenderCode93},                  // 7
    {EncodeCode128, RenderCode128},                // 8
    {EncodeCode11, RenderCode11},                  // 9
    {EncodeMsi, RenderMsi},                        // 10
    {EncodeCode128Manual, RenderCode128},          // 11
    {EncodeGs1128, RenderCode128},                 // 12
    {EncodeItfCheck, RenderItf},                   // 13
    {EncodeCode39FullAsciiCheck, RenderCode39},    // 14
    {EncodeCode39FullAscii, RenderCode39},         // 15
    {EncodeEan13Addon2, RenderEan13},              // 16
    {EncodeEan13Addon5, RenderEan13},              // 17
    {EncodeEan8Addon2, RenderEan8},                // 18
    {EncodeEan8Addon5, RenderEan8},                // 19
    {nullptr, nullptr},                            // 20
    {EncodeUpcaAddon2, RenderEan13},               // 21
    {EncodeUpcaAddon5, RenderEan13},               // 22
    {EncodeUpceAddon2, RenderUpce},                // 23
    {EncodeUpceAddon5, RenderUpce},                // 24
    {nullptr, nullptr},                            // 25
    {EncodeMsiCheck, RenderMsi},                   // 26
    {nullptr, nullptr},                            // 27
    {EncodeItf14, RenderItf},                      // 28
    {EncodeCode128NumericCheck, RenderCode128},    // 29
};

const Symbology* FindSymbology(BarcodeType type)
{
    int index = static_cast<int>(type);
    if (index < 0 || index >= 30 || !BarcodeTypeTable[index].encode)
        return nullptr;
    return &BarcodeTypeTable[index];
}

bool Encode(const Symbology& symbology, const char* text, BarcodeValues& values)
{
    if (!text)
        return false;
    // Scanning at most one byte past the limit is enough to tell that the text is too long,
    // without reading past it.
    size_t length = strnlen(text, kMaxTextLength + 1);
    if (length == 0 || length > kMaxTextLength)
        return false;
    // The encoder gets its own writable copy, with zero bytes following the text.
    unsigned char work[220] = {};
    memcpy(work, text, length);
    return symbology.encode(work, length, values);
}

// The symbol's bit line; its width (margins not counted), 0 when refused.
int DrawLine(BarcodeType type, int unit, const char* text, BarcodeBitLine& line)
{
    const Symbology* symbology = FindSymbology(type);
    if (!symbology || unit < 1 || unit > kMaxUnit)
        return 0;
    BarcodeValues values;
    if (!Encode(*symbology, text, values))
        return 0;
    symbology->render(values, unit, line);
    return line.Width();
}

// The total for both sides; RenderBarcodeRGBA halves it for each side.
int MarginPixels(BarcodeType type) { return type == BarcodeType::ITF14 ? 2 * kItf14Margin : 0; }

// Fills bands kItf14Bearer pixels thick at the top and bottom rows and at the left and right
// columns, over what is already drawn; when height is under 20 the top and bottom bands cover
// every row.
void DrawBearerFrame(uint32_t* pixels, int width, int height, uint32_t foreground)
{
    for (int y = 0; y < height; ++y) {
        uint32_t* row = pixels + size_t(y) * size_t(width);
        if (y < kItf14Bearer || y >= height - kItf14Bearer) {
            for (int x = 0; x < width; ++x)
                row[x] = foreground;
            continue;
        }
        for (int x = 0; x < kItf14Bearer; ++x) {
            row[x] = foreground;
            row[width - 1 - x] = foreground;
        }
    }
}

}  // namespace

// Runs the encoder alone; on failure, values may still hold what was added before the failure.
bool EncodeBarcodeValues(BarcodeType type, const char* text, BarcodeValues& values)
{
    const Symbology* symbology = FindSymbology(type);
    return symbology && Encode(*symbology, text, values);
}

// The width includes both margins; any refused input gives 0.
int MeasureBarcodeWidth(BarcodeType type, int unit, const char* text)
{
    BarcodeBitLine line;
    int width = DrawLine(type, unit, text, line);
    return width ? width + MarginPixels(type) : 0;
}

bool RenderBarcodeRGBA(BarcodeType type, int unit, int height, uint32_t background, uint32_t foreground,
                       const char* text, uint32_t* pixels, size_t capacity, int* width, int* heightOut)
{
    BarcodeBitLine line;
    int barsWidth = DrawLine(type, unit, text, line);
    if (barsWidth == 0 || height < 1 || !pixels)
        return false;
    int margin = MarginPixels(type) / 2;
    int fullWidth = barsWidth + 2 * margin;
    // At most 2060 × INT_MAX × 4: no wrap in 64 bits.
    uint64_t needed = uint64_t(fullWidth) * uint64_t(height) * 4;
    // capacity is counted in bytes, so needed counts 4 bytes per pixel.
    if (needed > capacity)
        return false;

    // Every row is the same before the frame, so the first row is built once and then copied to
    // the others.
    uint32_t* row0 = pixels;
    for (int x = 0; x < fullWidth; ++x)
        row0[x] = background;
    for (int x = 0; x < barsWidth; ++x)
        if (line.IsBar(x))
            row0[margin + x] = foreground;
    for (int y = 1; y < height; ++y)
        memcpy(pixels + size_t(y) * size_t(fullWidth), row0, size_t(fullWidth) * sizeof(uint32_t));
    // The frame is drawn after the rows are copied, so it covers the bars at the edges.
    if (type == BarcodeType::ITF14)
        DrawBearerFrame(pixels, fullWidth, height, foreground);

    // Both outputs are optional and are written only on success.
    if (width)
        *width = fullWidth;
    if (heightOut)
        *heightOut = height;
    return true;
}
