// Interleaved 2 of 5: plain, with its mod-10 check, and ITF-14 (its bearer frame is
// drawn by the common pipeline).
#include "barcodesymbols.h"

namespace {

// Five elements per digit, two of them wide.
const char* const kDigitElements[10] = {"nnwwn", "wnnnw", "nwnnw", "wwnnn", "nnwnw",
                                        "wnwnn", "nwwnn", "nnnww", "wnnwn", "nwnwn"};

}  // namespace

bool EncodeItf(const unsigned char* text, size_t length, BarcodeValues& values)
{
    if (!AllDigits(text, length))
        return false;
    return (length % 2 == 0 || values.Add(0)) && AddDigitValues(text, length, values);
}

bool EncodeItfCheck(const unsigned char* text, size_t length, BarcodeValues& values)
{
    if (!AllDigits(text, length))
        return false;
    // The digits and the check must make an even count.
    return (length % 2 == 1 || values.Add(0)) && AddDigitValues(text, length, values) &&
           values.Add(WeightedMod10Check(text, length, '0'));
}

bool EncodeItf14(const unsigned char* text, size_t length, BarcodeValues& values)
{
    if (length < 13 || !AllDigits(text, 13))
        return false;
    unsigned check = WeightedMod10Check(text, 13, '0');
    if (length == 13)
        return AddDigitValues(text, 13, values) && values.Add(check);
    return values.Add(0) && AddDigitValues(text, 14, values) && values.Add(check);
}

// Start nnnn, each pair of digits as bars from the first and spaces from the second,
// stop wnn and a narrow space.
void RenderItf(const BarcodeValues& values, int unit, BarcodeBitLine& line)
{
    line.Elements("nnnn", unit);
    for (size_t i = 0; i + 1 < values.Count(); i += 2) {
        const char* bars = kDigitElements[values[i]];
        const char* spaces = kDigitElements[values[i + 1]];
        for (int e = 0; e < 5; ++e) {
            line.Span(true, bars[e] == 'w' ? 3 * unit : unit);
            line.Span(false, spaces[e] == 'w' ? 3 * unit : unit);
        }
    }
    line.Elements("wnnn", unit);
}
