// EAN-13, EAN-8, UPC-A and UPC-E with their 2- and 5-digit add-ons.
#include "barcodesymbols.h"

namespace {

// Digit codes of seven modules: L (odd parity), G (even parity), R (right half).
const char* const kCodeL[10] = {"0001101", "0011001", "0010011", "0111101", "0100011",
                                "0110001", "0101111", "0111011", "0110111", "0001011"};
const char* const kCodeG[10] = {"0100111", "0110011", "0011011", "0100001", "0011101",
                                "0111001", "0000101", "0010001", "0001001", "0010111"};
const char* const kCodeR[10] = {"1110010", "1100110", "1101100", "1000010", "1011100",
                                "1001110", "1010000", "1000100", "1001000", "1110100"};
// L/G choice of the left six digits by the EAN-13 first digit.
const char* const kEan13Parity[10] = {"LLLLLL", "LLGLGG", "LLGGLG", "LLGGGL", "LGLLGG",
                                      "LGGLLG", "LGGGLL", "LGLGLG", "LGLGGL", "LGGLGL"};
// L/G choice of the six UPC-E digits by the check digit (number system 0).
const char* const kUpceParity[10] = {"GGGLLL", "GGLGLL", "GGLLGL", "GGLLLG", "GLGGLL",
                                     "GLLGGL", "GLLLGG", "GLGLGL", "GLGLLG", "GLLGLG"};
// Indexed by the two-digit add-on value mod 4 in DrawAddon.
const char* const kAddon2Parity[4] = {"LL", "LG", "GL", "GG"};
// Indexed by (3 × odd-position sum + 9 × even-position sum) mod 10 in DrawAddon.
const char* const kAddon5Parity[10] = {"GGLLL", "GLGLL", "GLLGL", "GLLLG", "LGGLL",
                                       "LLGGL", "LLLGG", "LGLGL", "LGLLG", "LLGLG"};

// RenderEan13 reads values[0] % 10, so this lead uses the parity row of a leading 0 while staying
// apart from the 0 to 9 range of real digits.
constexpr unsigned kUpcaLead = 10;  // drawn as the EAN-13 first digit 0, never shown
// Width in modules of the space before an add-on; it is multiplied by unit, so a unit of 2 gives a
// gap of 20.
constexpr int kAddonGap = 10;

// The values so far, then their check digit.
bool AddCheck(BarcodeValues& values)
{
    // Base 0 here, where the text-based calls pass '0', because values already holds digit
    // numbers.
    return values.Add(WeightedMod10Check(values.Data(), values.Count(), 0));
}

// Add-on digits from text[from], counted up to length; missing ones count as 0 when
// padded, else the text must hold them all.
bool AddAddon(const unsigned char* text, size_t length, size_t from, size_t digits, bool padded,
              BarcodeValues& values)
{
    // Each of the digits positions is filled exactly once. With padded set and text ending at
    // from, a 5-digit add-on gets five 0 values.
    for (size_t i = from; i < from + digits; ++i) {
        if (i >= length) {
            if (!padded || !values.Add(0))
                return false;
        } else if (!IsDigit(text[i]) || !values.Add(text[i] - '0')) {
            // Any non-digit character inside the add-on range rejects the whole text.
            return false;
        }
    }
    return true;
}

bool EncodeUpcaBody(const unsigned char* text, size_t length, size_t minimum, BarcodeValues& values)
{
    // Only the first 11 characters are read as the body. Extra characters, such as a supplied
    // check digit, are never compared; the check is always computed.
    return length >= minimum && values.Add(kUpcaLead) && AddDigitValues(text, 11, values) && AddCheck(values);
}

// UPC-E digits, the UPC-A number they stand for and its check digit: 0, d1…d6, check.
bool EncodeUpceBody(const unsigned char* text, size_t length, BarcodeValues& values)
{
    // Only the first six characters must be digits; anything after them is the add-on.
    if (length < 6 || !AllDigits(text, 6))
        return false;
    const unsigned char* d = text;
    // Positions 0 and 3 through 10 start as '0' and are filled by the last digit's case.
    unsigned char upca[11] = {'0', d[0], d[1], '0', '0', '0', '0', '0', '0', '0', '0'};
    switch (d[5]) {
    // Example: "123450" ends in 0, so it expands to the 11 digits 01200000345.
    case '0':
    case '1':
    case '2':
        upca[3] = d[5];
        upca[8] = d[2];
        upca[9] = d[3];
        upca[10] = d[4];
        break;
    case '3':
        upca[3] = d[2];
        upca[9] = d[3];
        upca[10] = d[4];
        break;
    case '4':
        upca[3] = d[2];
        upca[4] = d[3];
        upca[10] = d[4];
        break;
    // Last digit 5 to 9: "123455" expands to 01234500005.
    default:
        upca[3] = d[2];
        upca[4] = d[3];
        upca[5] = d[4];
        upca[10] = d[5];
        break;
    }
    // Gives 8 values: number system 0, the six digits, then the check of the expanded UPC-A
    // number. The render and add-on code rely on that count.
    return values.Add(0) && AddDigitValues(text, 6, values) && values.Add(WeightedMod10Check(upca, 11, '0'));
}

bool EncodeEanBody(const unsigned char* text, size_t digits, BarcodeValues& values)
{
    return AddDigitValues(text, digits, values) && AddCheck(values);
}

// Every parity other than 'G' draws from the L table.
void DrawDigit(unsigned digit, char parity, int unit, BarcodeBitLine& line)
{
    line.Modules(parity == 'G' ? kCodeG[digit] : kCodeL[digit], unit);
}

void DrawAddon(const BarcodeValues& values, size_t from, int unit, BarcodeBitLine& line)
{
    // Any count other than 0 or 2 is read as five digits.
    size_t digits = values.Count() - from;
    if (digits == 0)
        return;
    const char* parity;
    if (digits == 2) {
        // Example: add-on 12 gives 12 % 4 = 0, the first row.
        parity = kAddon2Parity[(10 * values[from] + values[from + 1]) % 4];
    } else {
        unsigned odd = values[from] + values[from + 2] + values[from + 4];
        unsigned even = values[from + 1] + values[from + 3];
        // Example: 12345 gives odd 9 and even 6, so 27 + 54 = 81 selects row 1.
        parity = kAddon5Parity[(3 * odd + 9 * even) % 10];
    }
    line.Span(false, kAddonGap * unit);
    // Add-on start pattern. Each digit after the first is preceded by the 01 separator.
    line.Modules("1011", unit);
    for (size_t i = 0; i < digits; ++i) {
        if (i > 0)
            line.Modules("01", unit);
        DrawDigit(values[from + i], parity[i], unit, line);
    }
}

}  // namespace

bool EncodeUpca(const unsigned char* text, size_t length, BarcodeValues& values)
{
    return EncodeUpcaBody(text, length, 11, values);
}

bool EncodeUpcaAddon2(const unsigned char* text, size_t length, BarcodeValues& values)
{
    // 13 = 11 body digits + 2 add-on digits; the add-on is read from text[11], so these texts
    // carry no check digit.
    return EncodeUpcaBody(text, length, 13, values) && AddAddon(text, length, 11, 2, false, values);
}

bool EncodeUpcaAddon5(const unsigned char* text, size_t length, BarcodeValues& values)
{
    return EncodeUpcaBody(text, length, 16, values) && AddAddon(text, length, 11, 5, false, values);
}

bool EncodeUpce(const unsigned char* text, size_t length, BarcodeValues& values)
{
    return EncodeUpceBody(text, length, values);
}

bool EncodeUpceAddon2(const unsigned char* text, size_t length, BarcodeValues& values)
{
    // padded: a missing or short add-on becomes zeros, because text length is not checked past the
    // six digits.
    return EncodeUpceBody(text, length, values) && AddAddon(text, length, 6, 2, true, values);
}

bool EncodeUpceAddon5(const unsigned char* text, size_t length, BarcodeValues& values)
{
    return EncodeUpceBody(text, length, values) && AddAddon(text, length, 6, 5, true, values);
}

bool EncodeEan13(const unsigned char* text, size_t length, BarcodeValues& values)
{
    // A 13th character is accepted but not read; the check is recomputed.
    return (length == 12 || length == 13) && EncodeEanBody(text, 12, values);
}

bool EncodeEan13Addon2(const unsigned char* text, size_t length, BarcodeValues& values)
{
    // Exactly 12 + 2 characters, so no check digit may be supplied.
    return length == 14 && EncodeEanBody(text, 12, values) && AddAddon(text, length, 12, 2, false, values);
}

bool EncodeEan13Addon5(const unsigned char* text, size_t length, BarcodeValues& values)
{
    return length == 17 && EncodeEanBody(text, 12, values) && AddAddon(text, length, 12, 5, false, values);
}

bool EncodeEan8(const unsigned char* text, size_t length, BarcodeValues& values)
{
    return (length == 7 || length == 8) && EncodeEanBody(text, 7, values);
}

bool EncodeEan8Addon2(const unsigned char* text, size_t length, BarcodeValues& values)
{
    return length == 9 && EncodeEanBody(text, 7, values) && AddAddon(text, length, 7, 2, false, values);
}

bool EncodeEan8Addon5(const unsigned char* text, size_t length, BarcodeValues& values)
{
    // 12 = 7 body digits + 5 add-on digits.
    return length == 12 && EncodeEanBody(text, 7, values) && AddAddon(text, length, 7, 5, false, values);
}

// 101, six L/G digits by the first digit's parity, 01010, six R digits, 101: 95 modules.
void RenderEan13(const BarcodeValues& values, int unit, BarcodeBitLine& line)
{
    // values[0] chooses the parity pattern and is not drawn as bars.
    const char* parity = kEan13Parity[values[0] % 10];
    line.Modules("101", unit);
    for (size_t i = 1; i <= 6; ++i)
        DrawDigit(values[i], parity[i - 1], unit, line);
    line.Modules("01010", unit);
    for (size_t i = 7; i <= 12; ++i)
        line.Modules(kCodeR[values[i]], unit);
    line.Modules("101", unit);
    // Add-on values, if any, follow the 13 body values.
    DrawAddon(values, 13, unit, line);
}

// 101, four L digits, 01010, four R digits, 101: 67 modules.
void RenderEan8(const BarcodeValues& values, int unit, BarcodeBitLine& line)
{
    line.Modules("101", unit);
    for (size_t i = 0; i < 4; ++i)
        line.Modules(kCodeL[values[i]], unit);
    line.Modules("01010", unit);
    for (size_t i = 4; i < 8; ++i)
        line.Modules(kCodeR[values[i]], unit);
    line.Modules("101", unit);
    DrawAddon(values, 8, unit, line);
}

// 101, d1…d6 in L/G by the check digit's parity, 010101: 51 modules.
void RenderUpce(const BarcodeValues& values, int unit, BarcodeBitLine& line)
{
    // values[7] is the computed check. values[0] (number system 0) and the check are carried only
    // in the parity pattern.
    const char* parity = kUpceParity[values[7]];
    line.Modules("101", unit);
    for (size_t i = 1; i <= 6; ++i)
        DrawDigit(values[i], parity[i - 1], unit, line);
    // End guard; there is no centre guard.
    line.Modules("010101", unit);
    DrawAddon(values, 8, unit, line);
}
