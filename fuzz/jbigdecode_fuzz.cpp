// The JBIG decoder on arbitrary streams: the measure and the decode agree, and rows
// never overrun the destination. An odd first byte puts a well-formed header built
// from the next bytes in front, so the coded data behind it is reached often.
#include "jbigcodec.h"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

std::vector<uint8_t> WithHeader(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> stream;
    if (size < 8)
        return stream;
    const uint32_t width = 1 + (data[1] | data[2] << 8) % 11000;
    const uint32_t height = 1 + (data[3] | data[4] << 8);
    const uint32_t stripe = 1 + data[5] % 130;
    auto put32 = [&](uint32_t v) {
        for (int i = 3; i >= 0; --i)
            stream.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    stream = {0, 0, 1, 0};
    put32(width);
    put32(height);
    put32(stripe);
    stream.push_back(data[6] & 0x7F);  // MX
    stream.push_back(0);
    stream.push_back(0);
    stream.push_back(data[7] & (0x40 | 0x20 | 0x08));  // LRLTWO, VLENGTH, TPBON
    stream.insert(stream.end(), data + 8, data + size);
    return stream;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t inputSize)
{
    std::vector<uint8_t> built;
    const uint8_t* data = input;
    size_t size = inputSize;
    if (inputSize > 0 && (input[0] & 1)) {
        built = WithHeader(input, inputSize);
        data = built.data();
        size = built.size();
    }
    size_t needed = 0;
    DecodeJbig(data, size, nullptr, nullptr, nullptr, nullptr, 0, &needed);
    int width = 0, height = 0;
    if (!DecodeJbigImageSize(data, size, &width, &height))
        return 0;
    if (width < 1 || height < 1 || int64_t(width) * height * 4 > INT_MAX)
        std::abort();
    std::vector<unsigned char> rows(needed);
    int bytesPerRow = 0, w = 0, h = 0;
    size_t decoded = 0;
    if (!DecodeJbig(data, size, &bytesPerRow, &w, &h, rows.data(), rows.size(), &decoded) || w != width ||
        h != height || decoded != needed || size_t(bytesPerRow) * size_t(h) != decoded ||
        bytesPerRow != (width + 7) / 8)
        std::abort();
    // A buffer one row short still holds every row that fits, and says so.
    if (decoded >= size_t(bytesPerRow) &&
        DecodeJbig(data, size, nullptr, nullptr, nullptr, rows.data(), decoded - size_t(bytesPerRow), &decoded))
        std::abort();
    return 0;
}
