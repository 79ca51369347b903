// Codabar: start and stop characters A to D, seven elements per character.
#include "barcodesymbols.h"

#include <cstring>

namespace {

const char kAlphabet[] = "0123456789-.$/+:ABCD";
constexpr unsigned kStartA = 16;

// Seven elements (bar first) per character, in the order of kAlphabet.
const char* const kElements[20] = {
    "nnnnnww", "nnnnwwn", "nnnwnnw", "wwnnnnn", "nnwnnwn", "wnnnnwn", "nwnnnnw", "nwnnwnn", "nwwnnnn", "wnnwnnn",
    "nnnwwnn", "wnwnwnn", "nnwwnnn", "wnwnnnw", "nnwnwnw", "wnnnwnw", "nnwwnwn", "nwnwnnw", "nnnwnww", "nnnwwwn",
};

bool IsStartStop(unsigned char c) { return c >= 'A' && c <= 'D'; }

}  // namespace

bool EncodeCodabar(const unsigned char* text, size_t length, BarcodeValues& values)
{
    if (!IsStartStop(text[0]) && !values.Add(kStartA))
        return false;
    for (size_t i = 0; i < length; ++i) {
        const void* found = memchr(kAlphabet, text[i], sizeof kAlphabet - 1);
        if (!found || !values.Add(unsigned(static_cast<const char*>(found) - kAlphabet)))
            return false;
    }
    return IsStartStop(text[length - 1]) || values.Add(kStartA);
}

void RenderCodabar(const BarcodeValues& values, int unit, BarcodeBitLine& line)
{
    for (size_t i = 0; i < values.Count(); ++i) {
        line.Elements(kElements[values[i]], unit);
        line.Span(false, unit);
    }
}
