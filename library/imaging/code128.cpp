// Code 128: automatic sets, sets chosen by control bytes in the text, GS1 (FNC1) and
// digits with a mod-10 check.
#include "barcodesymbols.h"

#include <cstring>

namespace {

// Values 96 to 106 are shared by every set; FNC3, FNC2 and SHIFT exist only in sets A and B,
// because set C uses those values for digit pairs.
enum : unsigned {
    kFnc3 = 96,
    kFnc2 = 97,
    kShift = 98,
    kCodeC = 99,
    kCodeB = 100,
    kCodeA = 101,
    kFnc1 = 102,
    kStartA = 103,
    kStartB = 104,
    kStartC = 105,
    kStop = 106,
};

// Bar and space widths in modules of values 0 to 105 (eleven modules each) and the
// stop (thirteen).
const char* const kWidths[107] = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212", "221213",
    "221312", "231212", "112232", "122132", "122231", "113222", "123122", "123221", "223211", "221132",
    "221231", "213212", "223112", "312131", "311222", "321122", "321221", "312212", "322112", "322211",
    "212123", "212321", "232121", "111323", "131123", "131321", "112313", "132113", "132311", "211313",
    "231113", "231311", "112133", "112331", "132131", "113123", "113321", "133121", "313121", "211331",
    "231131", "213113", "213311", "213131", "311123", "311321", "331121", "312113", "312311", "332111",
    "314111", "221411", "431111", "111224", "111422", "121124", "121421", "141122", "141221", "112214",
    "112412", "122114", "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111",
    "111242", "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211", "212141",
    "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311", "113141",
    "114131", "311141", "411131", "211412", "211214", "211232", "2331112",
};

enum class Set { A, B, C };

size_t DigitRun(const unsigned char* text, size_t from, size_t length)
{
    size_t end = from;
    while (end < length && IsDigit(text[end]))
        ++end;
    return end - from;
}

// The value of a byte in set A (below 96) or set B (32 and above).
unsigned SetValue(unsigned char byte) { return byte < 32 ? byte + 64u : byte - 32u; }

// Check and stop after the start and data values.
bool Finish(BarcodeValues& values)
{
    // The start value has weight 1 and each later value is weighed by its position: start B (104)
    // then "A" (33) gives 137 mod 103 = 34.
    unsigned sum = values[0];
    for (size_t i = 1; i < values.Count(); ++i)
        sum += unsigned(i) * values[i];
    return values.Add(sum % 103) && values.Add(kStop);
}

// Chooses the start set, then switches sets while walking the text; gs1 adds FNC1 after the start.
bool EncodeAutomatic(const unsigned char* text, size_t length, bool gs1, BarcodeValues& values)
{
    for (size_t i = 0; i < length; ++i)
        if (text[i] >= 128)
            return false;

    size_t leadingRun = DigitRun(text, 0, length);
    // A leading control byte needs A. Four or more leading digits, or an all-digit text outside
    // GS1, start in C. One to three digits before a control byte start in A, where digits keep
    // their B values.
    Set set = Set::B;
    if (text[0] < 32)
        set = Set::A;
    else if (leadingRun >= 4 || (leadingRun == length && !gs1))
        set = Set::C;
    else if (leadingRun >= 1 && leadingRun < length && text[leadingRun] < 32)
        set = Set::A;
    if (!values.Add(set == Set::A ? kStartA : set == Set::B ? kStartB : kStartC))
        return false;
    if (gs1 && !values.Add(kFnc1))
        return false;

    // text[length] is the zero after the text: "the byte after" the last one.
    size_t i = 0;
    while (i < length) {
        unsigned char byte = text[i];
        unsigned char next = text[i + 1];
        if (set == Set::C) {
            // Two digits pack into one value, "42" into 42; an odd last digit fails this test and
            // leaves C for B.
            if (i + 1 < length && IsDigit(byte) && IsDigit(next)) {
                if (!values.Add(10u * (byte - '0') + (next - '0')))
                    return false;
                i += 2;
            } else if (byte < 32 && i + 1 < length && next < 32) {
                if (!values.Add(kCodeA))
                    return false;
                set = Set::A;
            } else {
                if (!values.Add(kCodeB))
                    return false;
                set = Set::B;
            }
            continue;
        }
        size_t run = DigitRun(text, i, length);
        // Four or more digits switch to C; an odd run first sends one digit in the current set, so
        // "12345" in B gives "1", CODE C, 23, 45.
        if (run >= 4) {
            if (run % 2 == 1) {
                if (!values.Add(SetValue(byte)))
                    return false;
                ++i;
            }
            if (!values.Add(kCodeC))
                return false;
            set = Set::C;
            continue;
        }
        // A byte above 95 has no set A value. When the following byte is a control byte, including
        // the closing zero, one SHIFT covers it and A stays; otherwise the code switches to B.
        if (set == Set::A && byte > 95) {
            if (next < 32) {
                if (!values.Add(kShift))
                    return false;
            } else {
                if (!values.Add(kCodeB))
                    return false;
                set = Set::B;
            }
        } else if (set == Set::B && byte < 32) {
            // Likewise a control byte in B is shifted when the next byte is one that only B has
            // (96 to 127); otherwise set A is taken.
            if (next >= 96 && next <= 127) {
                if (!values.Add(kShift))
                    return false;
            } else {
                if (!values.Add(kCodeA))
                    return false;
                set = Set::A;
            }
        }
        // SetValue serves both sets because A and B share the values 0 to 63 for bytes 32 to 95.
        if (!values.Add(SetValue(byte)))
            return false;
        ++i;
    }
    return Finish(values);
}

}  // namespace

bool EncodeCode128(const unsigned char* text, size_t length, BarcodeValues& values)
{
    return EncodeAutomatic(text, length, false, values);
}

bool EncodeGs1128(const unsigned char* text, size_t length, BarcodeValues& values)
{
    return EncodeAutomatic(text, length, true, values);
}

bool EncodeCode128NumericCheck(const unsigned char* text, size_t length, BarcodeValues& values)
{
    constexpr size_t kMaxDigits = 100;
    // Only the first 100 digits are encoded, and at least 13 are needed. The check is taken over
    // the first 13 digits and appended after all the encoded ones: "0000000000001" gives (10 − 3)
    // mod 10 = 7.
    size_t digits = length < kMaxDigits ? length : kMaxDigits;
    if (digits < 13 || !AllDigits(text, digits))
        return false;
    // Zeroed with room for the check and a closing zero, which EncodeAutomatic reads as the byte
    // after the last.
    unsigned char withCheck[kMaxDigits + 2] = {};
    memcpy(withCheck, text, digits);
    withCheck[digits] = static_cast<unsigned char>('0' + WeightedMod10Check(text, 13, '0'));
    return EncodeAutomatic(withCheck, digits + 1, false, values);
}

bool EncodeCode128Manual(const unsigned char* text, size_t length, BarcodeValues& values)
{
    Set set = Set::B;
    size_t i = 0;
    // A leading 151, 152 or 153 picks start A, B or C and is not itself encoded; otherwise the
    // symbol starts in B.
    if (text[0] >= 151 && text[0] <= 153) {
        set = text[0] == 151 ? Set::A : text[0] == 152 ? Set::B : Set::C;
        i = 1;
    }
    if (!values.Add(set == Set::A ? kStartA : set == Set::B ? kStartB : kStartC))
        return false;

    while (i < length) {
        unsigned char byte = text[i];
        // Bytes 144 to 146 are FNC3, FNC2 and SHIFT, and 147 to 150 are CODE C, CODE B, CODE A and
        // FNC1; every other byte of 128 or more is refused.
        if ((byte >= 128 && byte <= 143) || byte > 150)
            return false;
        unsigned value;
        if (byte >= 147 && byte <= 150) {
            // Set changes and FNC1 act alike in every set; CODE C in set C stays in C.
            static const unsigned kControls[] = {kCodeC, kCodeB, kCodeA, kFnc1};
            value = kControls[byte - 147];
            if (byte == 147)
                set = Set::C;
            else if (byte == 148)
                set = Set::B;
            else if (byte == 149)
                set = Set::A;
        } else if (set == Set::C) {
            // In set C only a pair of digits makes a value, consuming two bytes; function bytes
            // and a lone digit are refused.
            if (byte >= 144 || i + 1 >= length || !IsDigit(byte) || !IsDigit(text[i + 1]))
                return false;
            value = 10u * (byte - '0') + (text[i + 1] - '0');
            ++i;
        } else if (byte >= 144) {
            static const unsigned kFunctions[] = {kFnc3, kFnc2, kShift};
            value = kFunctions[byte - 144];
        } else if (set == Set::A) {
            if (byte > 95)
                return false;
            value = SetValue(byte);
        } else {
            if (byte < 32)
                return false;
            value = SetValue(byte);
        }
        if (!values.Add(value))
            return false;
        ++i;
    }
    return Finish(values);
}

void RenderCode128(const BarcodeValues& values, int unit, BarcodeBitLine& line)
{
    // Each value draws as six bar and space widths of eleven modules in all; the stop draws as
    // seven widths of thirteen modules.
    for (size_t i = 0; i < values.Count(); ++i)
        line.Widths(kWidths[values[i]], unit);
}
