#pragma once
// The picture formats the library reads, told apart by their first bytes. Only these
// ever reach a decoder. stb_image holds readers for four more, each refused unread for
// a fault of its own: its Radiance HDR reader never returns on a truncated run-length
// file; its PNM reader overruns its buffer on a 16-bit file, overflows an int on long
// header numbers and hands back memory it never wrote when the pixels are cut short;
// its Softimage PIC reader follows a null picture on any damaged file; its Photoshop
// reader turns floats out of a byte's range into bytes (undefined behaviour) when it
// takes the white matte out of a picture with alpha.
#include <cstddef>

enum class PictureFormat {
    UNKNOWN,
    BMP,   // "BM"
    PNG,   // 89 50 4E 47 0D 0A 1A 0A
    JPEG,  // FF D8 FF (start of image and the first marker)
    GIF,   // "GIF87a" or "GIF89a"
    TGA,   // no signature: a header stb_image's Targa test takes (see PictureFormatOf)
};

// The format whose signature the bytes start with; UNKNOWN for null, too short or
// anything else.
PictureFormat PictureFormatOf(const unsigned char* data, size_t length);
