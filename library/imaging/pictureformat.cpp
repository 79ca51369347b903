#include "pictureformat.h"

#include <cstring>

namespace {

bool StartsWith(const unsigned char* data, size_t length, const char* signature, size_t size)
{
    return length >= size && std::memcmp(data, signature, size) == 0;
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
    return PictureFormat::UNKNOWN;
}
