#pragma once
// The checks made of each format before stb_image decodes it, a file a format
// (bmpcheck.cpp, jpegcheck.cpp, gifcheck.cpp, pngcheck.cpp, targacheck.cpp), and the
// helpers they share with the decode road in picturedecode.cpp. Each check takes the
// bytes PictureFormatOf gave its format and tells whether stb_image may be given them.
#include "picturedecode.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

constexpr size_t kFileHeaderBytes = 14;
constexpr uint32_t kCoreHeaderBytes = 12;  // OS/2: 16-bit sides, no compression field

inline bool PictureSizeAllowed(int64_t width, int64_t height)
{
    return width >= 1 && height >= 1 && width <= kMaxPictureSide && height <= kMaxPictureSide &&
           width * height <= kMaxPictureDots;
}

inline uint16_t Le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
inline uint32_t Le32(const unsigned char* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
inline uint32_t Be32(const unsigned char* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]); }

// Reads bytes as stb_image does: zeros past the end.
struct StbCursor {
    const unsigned char* data;
    size_t length;
    size_t position;
    int Get8() { return position < length ? data[position++] : (position++, 0); }
    // Each byte taken in its own statement: the operands of | have no order.
    int Get16()
    {
        const int high = Get8();
        return high << 8 | Get8();
    }
    int GetLe16()
    {
        const int low = Get8();
        return low | Get8() << 8;
    }
    bool AtEnd() const { return position >= length; }
    // A byte was read or skipped past the end.
    bool Overran() const { return position > length; }
};

// Bitmap helpers of the own reader (picturedecode.cpp) that the bitmap check uses too.
// Dot x's palette index in a row of 1, 4 or 8 bits a dot, the leftmost dot in the
// high bits.
unsigned PaletteIndex(const unsigned char* row, size_t x, int bitsPerPixel);
// Header fields of a bitmap, whatever its depth or compression: false when the
// bytes are no bitmap or the fields run past the length.
bool ReadBmpHeaders(BmpReader& r);
// Every pixel row within the bytes.
bool PixelDataFits(const BmpReader& r);

// A bitmap stb_image may decode (bmpcheck.cpp).
bool BitmapForStb(const unsigned char* data, size_t length);
// A JPEG whose markers stb_image may walk (jpegcheck.cpp).
bool JpegForStb(const unsigned char* data, size_t length);
// A GIF whose first frame stb_image may decode (gifcheck.cpp).
bool GifForStb(const unsigned char* data, size_t length);

// What a PNG's decode inflates: where its data chunks lie, and the bytes its rows
// take once inflated (each row led by its filter byte, each pass of an interlaced
// picture on its own).
struct PngStream {
    std::vector<std::pair<size_t, uint32_t>> chunks;  // offset and length of each data chunk
    uint64_t rowBytes = 0;
    bool zlibHeader = true;  // Apple's CgBI files leave it out
};

// A PNG's chunks as stb_image reads them, with the bytes a decoded dot takes and,
// when stream is given, the stream its decode inflates (pngcheck.cpp).
bool PngForStb(const unsigned char* data, size_t length, int* bytesPerDot, PngStream* stream);
// The stream, read as stb_image reads it, ends within the bytes and inflates to at
// most twice its rows and 64 KiB (pngcheck.cpp).
bool PngInflatesWithin(const unsigned char* data, const PngStream& stream);

// A Targa file whose palette and pixels are all in the bytes (targacheck.cpp).
bool TargaForStb(const unsigned char* data, size_t length);
