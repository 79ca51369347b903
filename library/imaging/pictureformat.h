#pragma once
// The picture formats the library reads, told apart by their first bytes. Only these
// ever reach a decoder: stb_image holds readers for many more formats, and a few of
// them never finish on a broken file, so everything else is refused unread.
#include <cstddef>

enum class PictureFormat {
    UNKNOWN,
    BMP,   // "BM"
    PNG,   // 89 50 4E 47 0D 0A 1A 0A
    JPEG,  // FF D8 FF (start of image and the first marker)
};

// The format whose signature the bytes start with; UNKNOWN for null, too short or
// anything else.
PictureFormat PictureFormatOf(const unsigned char* data, size_t length);
