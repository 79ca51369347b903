#include "picturechecks.h"

namespace {

// stb_image's palette of a bitmap of 1, 4 or 8 bits holds the entries that fit
// between the headers and the pixels ((offset - 38) / 3 behind a 12-byte header), in a
// table of 256 it never clears: an index past them would print what the stack held.
// After PixelDataFits.
bool IndexesWithinStbPalette(const BmpReader& r)
{
    const int64_t entries = r.headerSize == kCoreHeaderBytes
                                ? (int64_t(r.pixelOffset) - 38) / 3
                                : (int64_t(r.pixelOffset) - int64_t(kFileHeaderBytes) - r.headerSize) / 4;
    if (entries < 1 || entries > 256)
        return false;
    if (entries >= int64_t(1) << r.bitsPerPixel)
        return true;
    for (int64_t y = 0; y < r.absHeight; ++y) {
        const unsigned char* row = r.data + r.pixelOffset + size_t(y) * size_t(r.stride);
        for (size_t x = 0; x < size_t(r.width); ++x)
            if (PaletteIndex(row, x, r.bitsPerPixel) >= entries)
                return false;
    }
    return true;
}

} // namespace

// What stb_image is given of a bitmap: a header kind it reads, a compression it
// decodes and every pixel row in the bytes. It would decode any other compression
// value as plain rows and fill rows missing from the file with zeros, so a header of
// a few bytes could ask for a picture of gigabytes.
bool BitmapForStb(const unsigned char* data, size_t length)
{
    BmpReader r;
    r.data = data;
    r.length = length;
    if (!ReadBmpHeaders(r))
        return false;
    switch (r.headerSize) {
    case kCoreHeaderBytes:
    case 40:
    case 56:
    case 108:
    case 124:
        break;
    default:
        return false;
    }
    switch (r.bitsPerPixel) {
    case 1:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32:
        break;
    default:
        return false;
    }
    const bool bitFields = r.compression == 3 && (r.bitsPerPixel == 16 || r.bitsPerPixel == 32);
    if (r.compression != 0 && !bitFields)
        return false;
    return PictureSizeAllowed(r.width, r.absHeight) && PixelDataFits(r) &&
           (r.bitsPerPixel > 8 || IndexesWithinStbPalette(r));
}
