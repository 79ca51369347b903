/*
 * Works out a picture's print size from the size the caller asked for and the size in the
 * picture's header, then checks the result against kMaxPictureSide and kMaxPictureDots. The two
 * From functions read only the header and pass both sizes to ResolvePictureSize.
 */
#include "picturesize.h"

#include "picturedecode.h"

#include <cstdint>

bool ResolvePictureSize(int askedWidth, int askedHeight, int ownWidth, int ownHeight, int* width, int* height)
{
    int64_t w = askedWidth, h = askedHeight;
    if (ownWidth != 0 && ownHeight != 0) {
        // In 64 bits: a large picture asked at a large size must not wrap.
        const bool widthAsked = askedWidth > 0, heightAsked = askedHeight > 0;
        if (widthAsked && !heightAsked) {
            // Example: a 400 x 300 picture asked at width 200 gets a height of 300 x 200 / 400 =
            // 150.
            h = int64_t(ownHeight) * askedWidth / ownWidth;
        } else if (heightAsked && !widthAsked) {
            w = int64_t(ownWidth) * askedHeight / ownHeight;
        } else if (!widthAsked && !heightAsked) {
            w = ownWidth;
            h = ownHeight;
        }
    }
    // The sides are checked one by one first, and the 64-bit product is then compared against the
    // dot limit.
    if (w <= 0 || h <= 0 || w > kMaxPictureSide || h > kMaxPictureSide || w * h > kMaxPictureDots)
        return false;
    *width = int(w);
    *height = int(h);
    return true;
}

bool PictureSizeFromData(const unsigned char* data, size_t length, int askedWidth, int askedHeight, int* width,
                         int* height)
{
    int ownWidth = 0, ownHeight = 0;
    return ImageHeaderSizeFromData(data, length, &ownWidth, &ownHeight) &&
           ResolvePictureSize(askedWidth, askedHeight, ownWidth, ownHeight, width, height);
}

bool PictureSizeFromFile(const char* path, int askedWidth, int askedHeight, int* width, int* height)
{
    int ownWidth = 0, ownHeight = 0;
    return ImageHeaderSizeFromFile(path, &ownWidth, &ownHeight) &&
           ResolvePictureSize(askedWidth, askedHeight, ownWidth, ownHeight, width, height);
}
