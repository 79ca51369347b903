// Code 39: the 43-character alphabet, full ASCII by shift pairs, the mod-43 check.
#include "barcodesymbols.h"

#include <cstring>

namespace {

// Values are indexes into this string: digits 0 to 9, letters 10 to 35, then "-" as 36 through "%"
// as 42.
const char kAlphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%";
constexpr unsigned kStartStop = 43;  // "*"

// Nine elements (bar first, three wide) for each value, "*" last.
const char* const kElements[44] = {
    "nnnwwnwnn", "wnnwnnnnw", "nnwwnnnnw", "wnwwnnnnn", "nnnwwnnnw", "wnnwwnnnn", "nnwwwnnnn", "nnnwnnwnw",
    "wnnwnnwnn", "nnwwnnwnn", "wnnnnwnnw", "nnwnnwnnw", "wnwnnwnnn", "nnnnwwnnw", "wnnnwwnnn", "nnwnwwnnn",
    "nnnnnwwnw", "wnnnnwwnn", "nnwnnwwnn", "nnnnwwwnn", "wnnnnnnww", "nnwnnnnww", "wnwnnnnwn", "nnnnwnnww",
    "wnnnwnnwn", "nnwnwnnwn", "nnnnnnwww", "wnnnnnwwn", "nnwnnnwwn", "nnnnwnwwn", "wwnnnnnnw", "nwwnnnnnw",
    "wwwnnnnnn", "nwnnwnnnw", "wwnnwnnnn", "nwwnwnnnn", "nwnnnnwnw", "wwnnnnwnn", "nwwnnnwnn", "nwnwnwnnn",
    "nwnwnnnwn", "nwnnnwnwn", "nnnwnwnwn", "nwnnwnwnn",
};

// Start, the values of each byte (full ASCII: its shift pair unless it is a letter,
// digit, "-", "." or space), the check when asked, stop.
bool EncodeFullAscii(const unsigned char* text, size_t length, bool check, BarcodeValues& values)
{
    // The mod-43 check sums the data values only, without the start: "a" becomes "+A", 41 + 10 =
    // 51, check 8.
    if (!values.Add(kStartStop))
        return false;
    unsigned sum = 0;
    for (size_t i = 0; i < length; ++i) {
        // Bytes of 128 or more have no full-ASCII pair.
        if (text[i] >= 128)
            return false;
        char pair[2];
        bool shifted = FullAsciiPair(text[i], pair);
        for (int k = 0; k < (shifted ? 2 : 1); ++k) {
            // Every shift character and letter is itself in the alphabet, so the index here is
            // never -1.
            unsigned value = unsigned(Code39Index(shifted ? static_cast<unsigned char>(pair[k]) : text[i]));
            if (!values.Add(value))
                return false;
            sum += value;
        }
    }
    return (!check || values.Add(sum % 43)) && values.Add(kStartStop);
}

}  // namespace

// Linear search: space gives 38, while "*" gives -1, because its value 43 serves only as start and
// stop.
int Code39Index(unsigned char c)
{
    const void* found = c ? memchr(kAlphabet, c, sizeof kAlphabet - 1) : nullptr;
    return found ? int(static_cast<const char*>(found) - kAlphabet) : -1;
}

bool FullAsciiPair(unsigned char b, char pair[2])
{
    // The ranges follow the full-ASCII table: ESC (27) gives %A, "/" gives /O, ":" gives /Z, ";"
    // gives %F, "[" gives %K, "{" gives %P and 127 gives %T. A byte in no range leaves shift at 0,
    // which is the false result.
    char shift = 0;
    char letter = 0;
    if (b == 0) {
        shift = '%', letter = 'U';
    } else if (b <= 26) {
        shift = '$', letter = char('A' + b - 1);
    } else if (b <= 31) {
        shift = '%', letter = char('A' + b - 27);
    } else if ((b >= '!' && b <= ',') || b == '/') {
        shift = '/', letter = char('A' + b - '!');
    } else if (b == ':') {
        shift = '/', letter = 'Z';
    } else if (b >= ';' && b <= '?') {
        shift = '%', letter = char('F' + b - ';');
    } else if (b == '@') {
        shift = '%', letter = 'V';
    } else if (b >= '[' && b <= '_') {
        shift = '%', letter = char('K' + b - '[');
    } else if (b == '`') {
        shift = '%', letter = 'W';
    } else if (b >= 'a' && b <= 'z') {
        shift = '+', letter = char(b - 'a' + 'A');
    } else if (b >= '{' && b <= 127) {
        shift = '%', letter = char('P' + b - '{');
    }
    pair[0] = shift;
    pair[1] = letter;
    return shift != 0;
}

bool EncodeCode39(const unsigned char* text, size_t length, BarcodeValues& values)
{
    if (!values.Add(kStartStop))
        return false;
    // Plain Code 39 accepts only the 43 alphabet characters, so lowercase and control bytes are
    // refused, while "$", "/", "+" and "%" stand for themselves.
    for (size_t i = 0; i < length; ++i) {
        int value = Code39Index(text[i]);
        if (value < 0 || !values.Add(unsigned(value)))
            return false;
    }
    return values.Add(kStartStop);
}

bool EncodeCode39FullAscii(const unsigned char* text, size_t length, BarcodeValues& values)
{
    return EncodeFullAscii(text, length, false, values);
}

bool EncodeCode39FullAsciiCheck(const unsigned char* text, size_t length, BarcodeValues& values)
{
    return EncodeFullAscii(text, length, true, values);
}

void RenderCode39(const BarcodeValues& values, int unit, BarcodeBitLine& line)
{
    // Narrow elements are one unit and wide ones three; a one-unit space follows each character,
    // the stop included.
    for (size_t i = 0; i < values.Count(); ++i) {
        line.Elements(kElements[values[i]], unit);
        line.Span(false, unit);
    }
}
