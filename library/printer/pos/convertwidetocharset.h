#pragma once
// UTF-16 text in a printer encoding: "GBK", "BIG5", "EUC-KR", "SHIFT-JIS" or "UTF-8".
#include "textconvert.h"

// The NUL-ended text converted in full, as a NUL-ended heap string the caller frees
// with free(). Null for a null text, an encoding iconv does not know, a character
// the encoding lacks (nothing is replaced or skipped) or no memory; the two
// conversion failures say why on the debug output.
char* ConvertWideToCharset(const WChar* text, const char* encodingName);
