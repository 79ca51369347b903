// Code 93: the Code 39 alphabet, its own four shift characters, checks C and K.
#include "barcodesymbols.h"

namespace {

constexpr unsigned kStartStop = 47;
// Bar and space widths in modules (nine in all) of the 47 values and the start/stop.
const char* const kWidths[48] = {
    "131112", "111213", "111312", "111411", "121113", "121212", "121311", "111114", "131211", "141111",
    "211113", "211212", "211311", "221112", "221211", "231111", "112113", "112212", "112311", "122112",
    "132111", "111123", "111222", "111321", "121122", "131121", "212112", "212211", "211122", "211221",
    "221121", "222111", "112122", "112221", "122121", "123111", "121131", "311112", "311211", "321111",
    "112131", "113121", "211131", "121221", "312111", "311121", "122211", "111141",
};

// The separate shift values of Code 93: ($) 43, (%) 44, (/) 45, (+) 46.
unsigned ShiftValue(char shift)
{
    switch (shift) {
    case '$':
        return 43;
    case '%':
        return 44;
    case '/':
        return 45;
    default:
        return 46;
    }
}

}  // namespace

bool EncodeCode93(const unsigned char* text, size_t length, BarcodeValues& values)
{
    for (size_t i = 0; i < length; ++i) {
        if (text[i] >= 128)
            return false;
        int index = Code39Index(text[i]);
        char pair[2];
        if (index >= 0) {
            if (!values.Add(unsigned(index)))
                return false;
        } else if (!FullAsciiPair(text[i], pair) || !values.Add(ShiftValue(pair[0])) ||
                   !values.Add(unsigned(Code39Index(static_cast<unsigned char>(pair[1]))))) {
            return false;
        }
    }
    return values.Add(WeightedModulo(values, 20, 47)) && values.Add(WeightedModulo(values, 15, 47));
}

// Start, nine modules per value, stop and the termination bar.
void RenderCode93(const BarcodeValues& values, int unit, BarcodeBitLine& line)
{
    line.Widths(kWidths[kStartStop], unit);
    for (size_t i = 0; i < values.Count(); ++i)
        line.Widths(kWidths[values[i]], unit);
    line.Widths(kWidths[kStartStop], unit);
    line.Span(true, unit);
}
