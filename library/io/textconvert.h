#pragma once
// Heap string conversions behind every wide-character entry point. Wide text is
// UTF-16 (char16_t), narrow text UTF-8. Results are released with free(); each
// returns null for a null argument, when memory runs out, or when the text cannot
// be converted (never a truncated prefix). No process state is touched.
#include <cstddef>

using WChar = char16_t;

// UTF-8 to UTF-16. A byte that does not start a valid UTF-8 sequence becomes one
// code unit of the same value.
WChar* MultiByteToWideDup(const char* text);
// Exact-size copy.
WChar* WideDup(const WChar* text);
// UTF-16 to UTF-8; null when the text holds an unpaired surrogate.
char* WideToMultiByteDup(const WChar* text);

// Code units before the terminating zero.
size_t WideLength(const WChar* text);
