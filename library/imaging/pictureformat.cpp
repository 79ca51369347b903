#include "pictureformat.h"

#include <cstring>
#include <initializer_list>

namespace {

bool StartsWith(const unsigned char* data, size_t length, const char* signature, size_t size)
{
    return length >= size && std::memcmp(data, signature, size) == 0;
}

bool OneOf(int value, std::initializer_list<int> values)
{
    for (int v : values)
        if (value == v)
            return true;
    return false;
}

// A Targa header as stb_image tests it: colour map type 0 or 1, an image type and
// depths it reads, both sides at least 1. The second byte, 0 or 1, is the second
// byte of none of the other signatures, so stb_image takes such a file for a Targa
// file too.
bool TargaHeader(const unsigned char* data, size_t length)
{
    constexpr size_t kHeaderBytes = 18;
    if (length < kHeaderBytes)
        return false;
    const int colourMap = data[1], type = data[2], bitsPerPixel = data[16];
    if (colourMap > 1)
        return false;
    if (colourMap == 1) {
        if (!OneOf(type, {1, 9}) || !OneOf(data[7], {8, 15, 16, 24, 32}) || !OneOf(bitsPerPixel, {8, 16}))
            return false;
    } else if (!OneOf(type, {2, 3, 10, 11}) || !OneOf(bitsPerPixel, {8, 15, 16, 24, 32})) {
        return false;
    }
    const int width = data[12] | data[13] << 8, height = data[14] | data[15] << 8;
    return width >= 1 && height >= 1;
}

} // namespace

PictureFormat PictureFormatOf(const unsigned char* data, size_t length)
{
    if (!data)
        return PictureFormat::UNKNOWN;
    if (StartsWith(data, length, "BM", 2))
        return PictureFormat::BMP;
    if (StartsWith(data, length, "\x89PNG\r\n\x1A\n", 8))
        return PictureFormat::PNG;
    if (StartsWith(data, length, "\xFF\xD8\xFF", 3))
        return PictureFormat::JPEG;
    if (StartsWith(data, length, "GIF87a", 6) || StartsWith(data, length, "GIF89a", 6))
        return PictureFormat::GIF;
    if (TargaHeader(data, length))
        return PictureFormat::TGA;
    return PictureFormat::UNKNOWN;
}
