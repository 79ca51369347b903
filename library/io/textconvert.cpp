/*
 * Converts text between UTF-8 and UTF-16 into strings allocated with malloc. MultiByteToWideDup
 * decodes each sequence with DecodeUtf8 and splits code points above U+FFFF into surrogate pairs.
 * A byte that fails to decode is copied as one unit of its own. WideToMultiByteDup joins surrogate
 * pairs and encodes each code point as one to four bytes; it fails on any unpaired surrogate.
 */
#include "textconvert.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

size_t WideLength(const WChar* text)
{
    size_t n = 0;
    if (text)
        while (text[n])
            ++n;
    return n;
}

WChar* WideDup(const WChar* text)
{
    if (!text)
        return nullptr;
    size_t n = WideLength(text);
    auto* copy = static_cast<WChar*>(std::malloc((n + 1) * sizeof(WChar)));
    if (!copy)
        return nullptr;
    std::memcpy(copy, text, (n + 1) * sizeof(WChar));
    return copy;
}

namespace {
// Length of the valid UTF-8 sequence at p (1..4) and its code point, or 0.
int DecodeUtf8(const unsigned char* p, size_t avail, uint32_t* cp)
{
    unsigned char c = p[0];
    int len;
    uint32_t v;
    // Lead bytes C0 and C1 can only start overlong two-byte forms, and F5 and above would go past
    // U+10FFFF, so both fall to the final else and are refused.
    if (c < 0x80) {
        *cp = c;
        return 1;
    } else if (c >= 0xC2 && c <= 0xDF) {
        len = 2;
        v = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        len = 3;
        v = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        len = 4;
        v = c & 0x07;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the string is invalid, so its lead byte falls back to a
    // single unit in the caller.
    if (avail < size_t(len))
        return 0;
    for (int i = 1; i < len; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
        v = (v << 6) | (p[i] & 0x3F);
    }
    // This refuses overlong three- and four-byte forms, encoded surrogates and values above
    // U+10FFFF; for example, E0 80 80 decodes to 0, which is below 0x800.
    if ((len == 3 && (v < 0x800 || (v >= 0xD800 && v <= 0xDFFF))) || (len == 4 && (v < 0x10000 || v > 0x10FFFF)))
        return 0;
    *cp = v;
    return len;
}
} // namespace

WChar* MultiByteToWideDup(const char* text)
{
    if (!text)
        return nullptr;
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    size_t n = std::strlen(text);
    // At most one unit per byte, plus the terminator.
    auto* out = static_cast<WChar*>(std::malloc((n + 1) * sizeof(WChar)));
    if (!out)
        return nullptr;
    size_t o = 0;
    for (size_t i = 0; i < n;) {
        uint32_t cp = 0;
        int len = DecodeUtf8(p + i, n - i, &cp);
        if (len == 0) {
            out[o++] = WChar(p[i]);
            ++i;
            continue;
        }
        // Example: U+1F600 minus 0x10000 is 0xF600. 0xF600 >> 10 is 0x3D, giving 0xD83D, and
        // 0xF600 & 0x3FF is 0x200, giving 0xDE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out[o++] = WChar(0xD800 + (cp >> 10));
            out[o++] = WChar(0xDC00 + (cp & 0x3FF));
        } else {
            out[o++] = WChar(cp);
        }
        i += size_t(len);
    }
    out[o] = 0;
    return out;
}

char* WideToMultiByteDup(const WChar* text)
{
    if (!text)
        return nullptr;
    size_t n = WideLength(text);
    // Three bytes per unit covers the worst case: a single unit encodes to at most three bytes,
    // and a surrogate pair's two units encode to four.
    auto* out = static_cast<char*>(std::malloc(n * 3 + 1));
    if (!out)
        return nullptr;
    size_t o = 0;
    for (size_t i = 0; i < n; ++i) {
        uint32_t cp = text[i];
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            if (i + 1 >= n || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF) {
                std::free(out);
                return nullptr;
            }
            cp = 0x10000 + ((cp - 0xD800) << 10) + (uint32_t(text[i + 1]) - 0xDC00);
            ++i;
        } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
            std::free(out);
            return nullptr;
        }
        if (cp < 0x80) {
            out[o++] = char(cp);
        } else if (cp < 0x800) {
            out[o++] = char(0xC0 | (cp >> 6));
            out[o++] = char(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out[o++] = char(0xE0 | (cp >> 12));
            out[o++] = char(0x80 | ((cp >> 6) & 0x3F));
            out[o++] = char(0x80 | (cp & 0x3F));
        } else {
            out[o++] = char(0xF0 | (cp >> 18));
            out[o++] = char(0x80 | ((cp >> 12) & 0x3F));
            out[o++] = char(0x80 | ((cp >> 6) & 0x3F));
            out[o++] = char(0x80 | (cp & 0x3F));
        }
    }
    out[o] = 0;
    return out;
}
