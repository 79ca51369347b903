#include "picturechecks.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include <zlib.h>

namespace {

// stb_image's count of the inflated bytes a picture's rows take.
uint64_t PngRowBytes(uint64_t width, uint64_t height, int samples, int depth, bool interlaced)
{
    const auto pass = [&](uint64_t w, uint64_t h) {
        return w && h ? ((w * uint64_t(samples) * uint64_t(depth) + 7) / 8 + 1) * h : 0;
    };
    if (!interlaced)
        return pass(width, height);
    static const int x0[7] = {0, 4, 0, 2, 0, 1, 0}, y0[7] = {0, 0, 4, 0, 2, 0, 1};
    static const int dx[7] = {8, 8, 4, 4, 2, 2, 1}, dy[7] = {8, 8, 8, 4, 4, 2, 2};
    uint64_t bytes = 0;
    for (int p = 0; p < 7; ++p)
        bytes += pass((width + uint64_t(dx[p] - x0[p] - 1)) / uint64_t(dx[p]),
                      (height + uint64_t(dy[p] - y0[p] - 1)) / uint64_t(dy[p]));
    return bytes;
}

} // namespace

// The chunks of a PNG up to its end chunk, each within the bytes left: stb_image
// reserves the length a data chunk claims before it reads it. True with the bytes a
// dot takes in the picture stb_image decodes: a byte a sample, two at 16 bits; grey
// 1, grey and alpha 2, colour or a palette 3, colour and alpha 4 samples, and an alpha
// more for a transparency chunk outside a palette. With the stream its decode
// inflates, when asked.
bool PngForStb(const unsigned char* data, size_t length, int* bytesPerDot, PngStream* stream)
{
    size_t position = 8;  // after the signature
    int depth = 0, colour = -1;
    uint32_t width = 0, height = 0;
    bool transparency = false, interlaced = false, apple = false;
    for (;;) {
        if (length - position < 8)
            return false;
        const uint32_t size = Be32(data + position);
        const unsigned char* type = data + position + 4;
        position += 8;
        if (size > length - position)
            return false;
        if (std::memcmp(type, "IEND", 4) == 0)
            break;
        if (std::memcmp(type, "IHDR", 4) == 0 && colour < 0 && size == 13) {
            width = Be32(data + position);
            height = Be32(data + position + 4);
            depth = data[position + 8];
            colour = data[position + 9];
            interlaced = data[position + 12] != 0;
        } else if (std::memcmp(type, "tRNS", 4) == 0) {
            transparency = true;
        } else if (std::memcmp(type, "CgBI", 4) == 0) {
            apple = true;  // stb takes it anywhere before the end chunk
        } else if (std::memcmp(type, "IDAT", 4) == 0 && stream) {
            stream->chunks.emplace_back(position, size);
        }
        position += size;
        if (length - position < 4)
            return false;
        position += 4;  // the check sum
    }
    int samples = 0, stored = 0;
    switch (colour) {
    case 0:
        samples = transparency ? 2 : 1;
        stored = 1;
        break;
    case 2:
        samples = transparency ? 4 : 3;
        stored = 3;
        break;
    case 3:
        samples = 3;
        stored = 1;
        break;
    case 4:
        samples = stored = 2;
        break;
    case 6:
        samples = stored = 4;
        break;
    default:
        return false;
    }
    *bytesPerDot = samples * (depth == 16 ? 2 : 1);
    if (stream) {
        stream->rowBytes = PngRowBytes(width, height, stored, depth, interlaced);
        stream->zlibHeader = !apple;
    }
    return true;
}

// stb_image inflates a PNG's data whole, whatever the picture needs, into a buffer it
// doubles as it goes: a file of 1 x 1 dots and a few hundred kilobytes of zeros cost
// it a thousand times the file. So the data is first inflated, through a small window,
// and refused once it passes twice what the rows take (as much as stb's doubling
// would reach for any excess; it takes the zeros some encoders leave after the rows).
// It is read as stb reads it: its header as stb checks it, none after a CgBI chunk,
// no check sum. Wherever zlib and stb could read it apart, it is refused: a stream
// zlib does not take, or one that does not end within the bytes (stb reads zeros past
// the end and may go on).
constexpr uint64_t kPngInflateSlack = 1 << 16;

namespace {

// stbi__parse_zlib_header's test: deflate, no preset dictionary, a valid check.
bool StbTakesZlibHeader(unsigned cmf, unsigned flg)
{
    return (cmf * 256 + flg) % 31 == 0 && !(flg & 32) && (cmf & 15) == 8;
}

} // namespace

bool PngInflatesWithin(const unsigned char* data, const PngStream& stream)
{
    const uint64_t limit = 2 * stream.rowBytes + kPngInflateSlack;
    if (limit > uint64_t(INT_MAX))
        return false;
    uint64_t total = 0;
    for (const auto& chunk : stream.chunks)
        total += chunk.second;
    size_t skip = 0;  // the header's bytes, wherever the chunks split them
    if (stream.zlibHeader) {
        // stb wants a byte after the header's two.
        if (total <= 2)
            return false;
        unsigned header[2] = {}, got = 0;
        for (const auto& chunk : stream.chunks)
            for (uint32_t i = 0; i < chunk.second && got < 2; ++i)
                header[got++] = data[chunk.first + i];
        if (!StbTakesZlibHeader(header[0], header[1]))
            return false;
        skip = 2;
    } else if (total == 0) {
        return false;
    }
    z_stream z{};
    if (inflateInit2(&z, -15) != Z_OK)  // raw deflate: the header is read above
        return false;
    unsigned char window[1 << 15];
    uint64_t inflated = 0;
    int status = Z_OK;
    for (const auto& chunk : stream.chunks) {
        const size_t skipped = std::min<size_t>(skip, chunk.second);
        skip -= skipped;
        z.next_in = const_cast<unsigned char*>(data + chunk.first + skipped);
        z.avail_in = uInt(chunk.second - skipped);
        do {
            z.next_out = window;
            z.avail_out = sizeof window;
            status = inflate(&z, Z_NO_FLUSH);
            inflated += sizeof window - z.avail_out;
        } while (status == Z_OK && inflated <= limit && (z.avail_in > 0 || z.avail_out == 0));
        if (status == Z_BUF_ERROR)
            status = Z_OK;  // it wants the next chunk
        if (status != Z_OK || inflated > limit)
            break;
    }
    inflateEnd(&z);
    return status == Z_STREAM_END && inflated <= limit;
}
