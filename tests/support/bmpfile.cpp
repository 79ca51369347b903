/*
 * Builds a 24-bit uncompressed bitmap file in memory. Put writes the 54-byte header little-endian.
 * The pixel rows follow, stored bottom row first and each padded to four bytes, all white except
 * the pixels the callback marks black.
 */
#include "bmpfile.h"

#include <algorithm>
#include <cstdint>

namespace {

void Put(Bytes& b, size_t at, uint32_t v, int n)
{
    for (int i = 0; i < n; ++i)
        b[at + size_t(i)] = static_cast<unsigned char>(v >> (8 * i));
}

} // namespace

Bytes Bmp(int width, int height, const std::function<bool(int, int)>& black)
{
    // Each row is rounded up to a multiple of 4 bytes: width 5 gives 15 bytes of pixels, padded to
    // 16.
    const size_t stride = (size_t(width) * 3 + 3) / 4 * 4;
    Bytes file(54 + stride * size_t(height), 0xFF);
    std::fill(file.begin(), file.begin() + 54, 0);
    file[0] = 'B';
    file[1] = 'M';
    Put(file, 2, uint32_t(file.size()), 4);
    Put(file, 10, 54, 4);
    Put(file, 14, 40, 4);
    Put(file, 18, uint32_t(width), 4);
    Put(file, 22, uint32_t(height), 4);
    Put(file, 26, 1, 2);
    Put(file, 28, 24, 2);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (black(x, y)) {
                // Picture row y is stored at row height-1-y, because the file keeps its rows
                // bottom up; setting all three colour bytes to zero makes the pixel black.
                unsigned char* p = &file[54 + size_t(height - 1 - y) * stride + size_t(x) * 3];
                p[0] = p[1] = p[2] = 0;
            }
    return file;
}

