// Code 11: digits and "-", check C, and check K for more than 9 characters.
#include "barcodesymbols.h"

namespace {

constexpr unsigned kDash = 10;
// Five elements (bar first) per value: digits 0-9, then "-".
const char* const kElements[11] = {"nnnnw", "wnnnw", "nwnnw", "wwnnn", "nnwnw", "wnwnn",
                                   "nwwnn", "nnnww", "wnnwn", "wnnnn", "nnwnn"};
const char kStartStop[] = "nnwwn";

}  // namespace

bool EncodeCode11(const unsigned char* text, size_t length, BarcodeValues& values)
{
    for (size_t i = 0; i < length; ++i) {
        if (!IsDigit(text[i]) && text[i] != '-')
            return false;
        if (!values.Add(text[i] == '-' ? kDash : unsigned(text[i] - '0')))
            return false;
    }
    // Check C weighs the data values 1 to 10 from the rightmost, mod 11: "123" gives 3×1 + 2×2 +
    // 1×3 = 10, which is drawn with the "-" pattern since kDash is 10.
    if (!values.Add(WeightedModulo(values, 10, 11)))
        return false;
    // Check K covers the data and C with weights 1 to 9, and is added only for more than nine
    // characters.
    return length <= 9 || values.Add(WeightedModulo(values, 9, 11));
}

void RenderCode11(const BarcodeValues& values, int unit, BarcodeBitLine& line)
{
    line.Elements(kStartStop, unit);
    // Every character, the start and stop included, is followed by a one-unit space.
    line.Span(false, unit);
    for (size_t i = 0; i < values.Count(); ++i) {
        line.Elements(kElements[values[i]], unit);
        line.Span(false, unit);
    }
    line.Elements(kStartStop, unit);
    line.Span(false, unit);
}
