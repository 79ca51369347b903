#include "picturechecks.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include <stb_image.h>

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
        } else if (std::memcmp(type, "CgBI", 4) == 0 && colour < 0) {
            apple = true;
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
// it a thousand times the file. So the data is first inflated into a buffer of twice
// what the rows take (as much as stb's doubling would reach for any excess; it takes
// the zeros some encoders leave after the rows), and refused when it needs more.
constexpr uint64_t kPngInflateSlack = 1 << 16;

bool PngInflatesWithin(const unsigned char* data, const PngStream& stream)
{
    const uint64_t limit = 2 * stream.rowBytes + kPngInflateSlack;
    if (limit > uint64_t(INT_MAX))
        return false;
    std::vector<char> joined;  // at most the file, whose length is an int
    for (const auto& chunk : stream.chunks)
        joined.insert(joined.end(), data + chunk.first, data + chunk.first + chunk.second);
    if (joined.empty())
        return false;
    std::unique_ptr<char, void (*)(void*)> out(static_cast<char*>(malloc(size_t(limit))), free);
    if (!out)
        return false;
    const int in = int(joined.size());
    const int inflated = stream.zlibHeader ? stbi_zlib_decode_buffer(out.get(), int(limit), joined.data(), in)
                                           : stbi_zlib_decode_noheader_buffer(out.get(), int(limit), joined.data(), in);
    return inflated >= 0;
}
