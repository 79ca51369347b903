#include "picturechecks.h"

#include <algorithm>

// A Targa file's palette and pixels all in the bytes: stb_image copies the pixel rows
// of an uncompressed one without looking at the end, so a file cut short would print
// memory never written, and reads past the end of the others as zeros, so a header of
// a few bytes would make a picture. Run-length packets are walked to the last dot.
// After PictureFormatOf's header test.
bool TargaForStb(const unsigned char* data, size_t length)
{
    const int width = Le16(data + 12), height = Le16(data + 14);
    if (!PictureSizeAllowed(width, height))
        return false;
    uint64_t position = 18 + uint64_t(data[0]);  // after the header and the picture's name
    if (data[1] == 1) {
        const int entries = Le16(data + 5), entryBits = data[7];
        if (entries == 0)
            return false;
        // stb_image skips the first entry's number as a count of bytes.
        position += Le16(data + 3) + uint64_t(entries) * uint64_t((entryBits + 7) / 8);
    }
    const uint64_t pixelBytes = uint64_t(data[16] + 7) / 8;  // an index or a colour
    uint64_t dots = uint64_t(width) * uint64_t(height);
    if (data[2] < 8)
        return position + dots * pixelBytes <= length;
    while (dots > 0) {
        if (position >= length)
            return false;
        const unsigned packet = data[position++];
        const uint64_t count = 1 + (packet & 127);
        const uint64_t bytes = packet & 128 ? pixelBytes : count * pixelBytes;  // a run's one pixel, or raw ones
        if (bytes > length - position)
            return false;
        position += bytes;
        dots -= std::min(count, dots);
    }
    return true;
}
