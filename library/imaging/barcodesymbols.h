#pragma once
// What the barcode families share: the symbol value list an encoder fills, the bit
// line a renderer draws, and each family's encoders and renderers.
#include "barcode.h"

#include <cstddef>
#include <cstdint>

// At most 219 symbol values, always followed by the end byte 0xFF.
class BarcodeValues {
public:
    static constexpr size_t kMaxValues = 219;

    BarcodeValues() { values[0] = kEnd; }
    // False, and nothing written, when the list is full.
    bool Add(unsigned value);
    size_t Count() const { return count; }
    unsigned operator[](size_t index) const { return values[index]; }
    const unsigned char* Data() const { return values; }

private:
    static constexpr unsigned char kEnd = 0xFF;
    unsigned char values[kMaxValues + 1] = {};
    size_t count = 0;
};

// One bit per pixel, 1 = bar, drawn from pixel 0. A span that would pass 2000 pixels
// is not drawn and makes the line too wide; later spans are ignored.
class BarcodeBitLine {
public:
    static constexpr int kMaxWidth = 2000;

    void Span(bool bar, int pixels);
    // Modules of one unit each from '1' (bar) and '0' (space) characters.
    void Modules(const char* pattern, int unit);
    // Alternating bar and space elements, bar first, from 'n' (one unit) and 'w'
    // (three units) characters.
    void Elements(const char* pattern, int unit);
    // Alternating bar and space elements, bar first, each a digit of modules ("2331112").
    void Widths(const char* widths, int unit);
    // Pixels drawn; 0 once the line is too wide.
    int Width() const { return tooWide ? 0 : position; }
    bool IsBar(int x) const { return bits[x >> 3] & (0x80 >> (x & 7)); }

private:
    unsigned char bits[(kMaxWidth + 7) / 8 + 1] = {};
    int position = 0;
    bool tooWide = false;
};

// Encoders get the text in a zeroed 220-byte buffer (text[length] is 0) and fill the
// value list; false refuses the text. Renderers draw the values from pixel 0.
using BarcodeEncoder = bool (*)(const unsigned char* text, size_t length, BarcodeValues& values);
using BarcodeRenderer = void (*)(const BarcodeValues& values, int unit, BarcodeBitLine& line);

// Test seam: the values the type's encoder makes of the text, before rendering;
// false when the type or the text is refused.
bool EncodeBarcodeValues(BarcodeType type, const char* text, BarcodeValues& values);

inline bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
// True when the first count characters are digits.
bool AllDigits(const unsigned char* text, size_t count);
// Appends the first count characters as digit values; false at a non-digit or a full list.
bool AddDigitValues(const unsigned char* text, size_t count, BarcodeValues& values);
// (10 − s mod 10) mod 10, s weighing the digits 3, 1, 3 … from the rightmost; each
// digit is its byte minus zero ('0' for text, 0 for values).
unsigned WeightedMod10Check(const unsigned char* digits, size_t count, unsigned char zero);

// Σ weight × value mod modulus, weights 1 … maxWeight repeating from the rightmost
// value (the Code 11 and Code 93 checks).
unsigned WeightedModulo(const BarcodeValues& values, unsigned maxWeight, unsigned modulus);

// EAN/UPC (types 0-3, 16-19, 21-24).
bool EncodeUpca(const unsigned char* text, size_t length, BarcodeValues& values);
bool EncodeUpcaAddon2(const unsigned char* text, size_t length, BarcodeValues& values);
bool EncodeUpcaAddon5(const unsigned char* text, size_t length, BarcodeValues& values);
bool EncodeUpce(const unsigned char* text, size_t length, BarcodeValues& values);
bool EncodeUpceAddon2(const unsigned char* text, size_t length, BarcodeValues& values);
bool EncodeUpceAddon5(const unsigned char* text, size_t length, BarcodeValues& values);
bool EncodeEan13(const unsigned char* text, size_t length, BarcodeValues& values);
bool EncodeEan13Addon2(const unsigned char* text, size_t length, BarcodeValues& values);
bool EncodeEan13Addon5(const unsigned char* text, size_t length, BarcodeValues& values);
bool EncodeEan8(const unsigned char* text, size_t length, BarcodeValues& values);
bool EncodeEan8Addon2(const unsigned char* text, size_t length, BarcodeValues& values);
bool EncodeEan8Addon5(const unsigned char* text, size_t length, BarcodeValues& values);
// The add-on, when there is one, is the values after the main symbol's.
void RenderEan13(const BarcodeValues& values, int unit, BarcodeBitLine& line);
void RenderEan8(const BarcodeValues& values, int unit, BarcodeBitLine& line);
void RenderUpce(const BarcodeValues& values, int unit, BarcodeBitLine& line);

// Interleaved 2 of 5 (types 5, 13, 28).
bool EncodeItf(const unsigned char* text, size_t length, BarcodeValues& values);
bool EncodeItfCheck(const unsigned char* text, size_t length, BarcodeValues& values);
bool EncodeItf14(const unsigned char* text, size_t length, BarcodeValues& values);
void RenderItf(const BarcodeValues& values, int unit, BarcodeBitLine& line);

// Codabar (type 6), Code 11 (type 9), MSI (types 10, 26).
bool EncodeCodabar(const unsigned char* text, size_t length, BarcodeValues& values);
void RenderCodabar(const BarcodeValues& values, int unit, BarcodeBitLine& line);
bool EncodeCode11(const unsigned char* text, size_t length, BarcodeValues& values);
void RenderCode11(const BarcodeValues& values, int unit, BarcodeBitLine& line);
bool EncodeMsi(const unsigned char* text, size_t length, BarcodeValues& values);
bool EncodeMsiCheck(const unsigned char* text, size_t length, BarcodeValues& values);
void RenderMsi(const BarcodeValues& values, int unit, BarcodeBitLine& line);

// Code 39 (types 4, 14, 15) and Code 93 (type 7).
// Index of a character in the 43-character Code 39 alphabet, -1 when it has none.
int Code39Index(unsigned char c);
// The full-ASCII shift character and letter of a byte below 128 ("%U" for NUL, "$A"
// for 0x01, "/D" for "$"); false for the bytes that are their own character (capital
// letters, digits, "-", "." and space) and for bytes of 128 or more.
bool FullAsciiPair(unsigned char byte, char pair[2]);
bool EncodeCode39(const unsigned char* text, size_t length, BarcodeValues& values);
bool EncodeCode39FullAscii(const unsigned char* text, size_t length, BarcodeValues& values);
bool EncodeCode39FullAsciiCheck(const unsigned char* text, size_t length, BarcodeValues& values);
void RenderCode39(const BarcodeValues& values, int unit, BarcodeBitLine& line);
bool EncodeCode93(const unsigned char* text, size_t length, BarcodeValues& values);
void RenderCode93(const BarcodeValues& values, int unit, BarcodeBitLine& line);

// Code 128 (types 8, 11, 12, 29).
bool EncodeCode128(const unsigned char* text, size_t length, BarcodeValues& values);
bool EncodeCode128Manual(const unsigned char* text, size_t length, BarcodeValues& values);
bool EncodeGs1128(const unsigned char* text, size_t length, BarcodeValues& values);
bool EncodeCode128NumericCheck(const unsigned char* text, size_t length, BarcodeValues& values);
void RenderCode128(const BarcodeValues& values, int unit, BarcodeBitLine& line);
