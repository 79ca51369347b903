// MSI Plessey: four bits per digit, with or without its mod-10 check digit.
#include "barcodesymbols.h"

#include <cstdint>

namespace {

constexpr size_t kMaxCheckedDigits = 18;

// The digits in odd places from the right, read as one number and doubled; the
// digits of the product plus the digits in even places.
unsigned MsiCheck(const BarcodeValues& digits)
{
    uint64_t odd = 0;
    unsigned sum = 0;
    size_t count = digits.Count();
    for (size_t i = 0; i < count; ++i) {
        size_t fromRight = count - i;
        if (fromRight % 2 == 1)
            odd = odd * 10 + digits[i];
        else
            sum += digits[i];
    }
    for (uint64_t doubled = 2 * odd; doubled > 0; doubled /= 10)
        sum += unsigned(doubled % 10);
    return (10 - sum % 10) % 10;
}

// A 1 bit is a wide bar and a narrow space, a 0 bit a narrow bar and a wide space.
void DrawBit(bool one, int unit, BarcodeBitLine& line) { line.Elements(one ? "wn" : "nw", unit); }

}  // namespace

bool EncodeMsi(const unsigned char* text, size_t length, BarcodeValues& values)
{
    return AddDigitValues(text, length, values);
}

bool EncodeMsiCheck(const unsigned char* text, size_t length, BarcodeValues& values)
{
    size_t digits = length < kMaxCheckedDigits ? length : kMaxCheckedDigits;
    return AddDigitValues(text, digits, values) && values.Add(MsiCheck(values));
}

// Start bit 1, each digit's bits from the most significant, stop: a 0 bit and a narrow bar.
void RenderMsi(const BarcodeValues& values, int unit, BarcodeBitLine& line)
{
    DrawBit(true, unit, line);
    for (size_t i = 0; i < values.Count(); ++i)
        for (int bit = 3; bit >= 0; --bit)
            DrawBit((values[i] >> bit) & 1, unit, line);
    DrawBit(false, unit, line);
    line.Span(true, unit);
}
