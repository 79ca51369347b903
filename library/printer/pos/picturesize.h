#pragma once
// The size a picture export prints at, from the sizes the caller asked for and the
// picture's own size: both asked sides > 0 win; one asked side keeps the aspect ratio
// (integer division truncates); none keeps the picture's size; a picture reporting a
// zero side takes the asked sizes as they are. Receipt, page and label pictures all
// size this way.
#include <cstddef>

// False when the result has a side <= 0 or is larger than the picture limits.
bool ResolvePictureSize(int askedWidth, int askedHeight, int ownWidth, int ownHeight, int* width, int* height);
// The same from the header of the picture bytes or file, which the decode that follows
// agrees with; false when the header is refused.
bool PictureSizeFromData(const unsigned char* data, size_t length, int askedWidth, int askedHeight, int* width,
                         int* height);
bool PictureSizeFromFile(const char* path, int askedWidth, int askedHeight, int* width, int* height);
