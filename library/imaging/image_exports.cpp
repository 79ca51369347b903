// The JBIG image exports: no handle, no printer; thin checks around the coder.
#include "jbigcodec.h"
#include "quillomat.h"

#include <climits>

namespace {

// A stride of 0 is let through to the coder.
bool PixelArgumentsValid(const void* pixels, int width, int height, int stride)
{
    return pixels && width > 0 && height > 0 && stride >= 0;
}

// Both size outputs get 0 and 0 until a stream decodes.
void ClearSize(int* width, int* height)
{
    // Each output pointer may be null.
    if (width)
        *width = 0;
    if (height)
        *height = 0;
}

// A zero or negative length is refused before data is read.
bool StreamArgumentsValid(const unsigned char* data, int length) { return length > 0 && data; }

// A length above INT_MAX is reported as 0, the same as a failure.
int AsCount(size_t length) { return length <= size_t(INT_MAX) ? int(length) : 0; }

// Any exception, such as a failed allocation, becomes 0, so none leaves through the C interface.
template <class Fn>
int Guarded(Fn fn)
{
    try {
        return fn();
    } catch (...) {
        return 0;
    }
}

} // namespace

extern "C" ZK_API int ZK_Image_GetCompressToJBIGDataLength(const void* pixels, int reserved, int width, int height,
                                                           int stride, int format, int method)
{
    // Returns the full stream length, or 0 when the pixels cannot be converted.
    if (!PixelArgumentsValid(pixels, width, height, stride))
        return 0;
    return Guarded([&] {
        return AsCount(MeasurePixelsJbigLength(pixels, reserved, width, height, stride,
                                               static_cast<ImagePixelsFormat>(format),
                                               static_cast<BinarizeMethod>(method)));
    });
}

extern "C" ZK_API int ZK_Image_GetCompressToJBIGDataBytes(const void* pixels, int reserved, int width, int height,
                                                          int stride, int format, int method,
                                                          unsigned char* destination, int capacity)
{
    // Returns the stream length only when the whole stream fitted within capacity; otherwise 0.
    if (!PixelArgumentsValid(pixels, width, height, stride) || !destination || capacity < 0)
        return 0;
    return Guarded([&] {
        return AsCount(CompressPixelsToJbig(pixels, reserved, width, height, stride,
                                            static_cast<ImagePixelsFormat>(format),
                                            static_cast<BinarizeMethod>(method), destination, size_t(capacity)));
    });
}

extern "C" ZK_API int ZK_Image_DecodeImageSizeFromJBIGData(const unsigned char* data, int length, int* width,
                                                           int* height)
{
    // Cleared before validation, so every failed call leaves 0 and 0.
    ClearSize(width, height);
    if (!StreamArgumentsValid(data, length))
        return 0;
    return Guarded([&] { return DecodeJbigImageSize(data, size_t(length), width, height) ? 1 : 0; });
}

extern "C" ZK_API int ZK_Image_DecodeRGBAImageFromJBIGData(const unsigned char* data, int length, unsigned colour0,
                                                           unsigned colour1, unsigned* pixels, int* width,
                                                           int* height)
{
    ClearSize(width, height);
    // pixels must hold width × height values, as ZK_Image_DecodeImageSizeFromJBIGData reports
    // them.
    if (!StreamArgumentsValid(data, length) || !pixels)
        return 0;
    return Guarded([&] {
        return DecodeJbigToRGBA(data, size_t(length), colour0, colour1, pixels, width, height) ? 1 : 0;
    });
}
