#pragma once
// Scaling, grey conversion and binarising: every picture the printer gets passes
// through here on its way to a MonoBitmap.
//
// A MonoBitmap is a 1-bit raster stored row by row from the top; each row is
// (width + 7) / 8 bytes (or the caller's stride for 1-bit input), the most
// significant bit is the leftmost dot and a set bit is a black (printed) dot.
//
// Every function is stateless. Results are new blocks from malloc that the caller
// releases with free; null means failure (bad arguments or no memory). Inputs are
// never changed.
#include <cstddef>
#include <cstdint>

// The largest picture the library converts: 2^26 dots (8 MB as 1-bit rows) and
// 65 535 dots a side, the most a 16-bit size field of any picture command carries.
constexpr int64_t kMaxPictureDots = int64_t(1) << 26;
constexpr int64_t kMaxPictureSide = 65535;

enum class ImagePixelsFormat : int {
    MONO_MSB = 1,  // 1 bit, most significant bit = leftmost dot, 1 = black
    MONO_LSB = 2,  // 1 bit, least significant bit = leftmost dot, 1 = black
    GRAY8 = 3,
    RGB = 4,
    BGR = 5,
    ARGB = 6,
    RGBA = 7,
    ABGR = 8,
    BGRA = 9,
};

enum class BinarizeMethod : int {
    ORDERED_DITHER = 0,
    MEAN_THRESHOLD = 1,  // dots darker than the mean: a picture of one colour has none
    ERROR_DIFFUSION = 2,
};

// One of the three methods: a picture is worth decoding and scaling only for one.
bool MethodValid(BinarizeMethod method);

// The 16 x 16 ordered-dither thresholds, [row mod 16][column mod 16]; 254 twice, no 255,
// so grey 255 never prints.
extern const unsigned char kDitherMatrix[16][16];
// kBitReverse[b]: b with bit 0 as bit 7, bit 1 as bit 6 and so on.
extern const unsigned char kBitReverse[256];

// Bytes in one row of a picture of this format and width (1-bit formats packed);
// 0 for an unknown format or a width below 1.
int64_t PixelsRowBytes(ImagePixelsFormat format, int width);

// Bicubic (a = -1, edges clamped) resampling of an RGB picture (stride source width x 3)
// to target width x height (stride target width x 3). Null when a side is below 1.
unsigned char* ScaleRgbBicubic(int sourceWidth, int sourceHeight, const unsigned char* rgb, int targetWidth,
                               int targetHeight);

// The first channels samples of each dot of step bytes (rows of width x step bytes)
// resampled as ScaleRgbBicubic does each of its three; null for bad sizes or counts.
unsigned char* ScaleBicubic(int sourceWidth, int sourceHeight, const unsigned char* pixels, int step, int channels,
                            int targetWidth, int targetHeight);

// Formats 3-9 to 8-bit grey (0 black, 255 white, stride = width); alpha lays the pixel
// over white. Null for another format or bad sizes.
unsigned char* PixelsToGray(const void* pixels, int width, int height, int stride, ImagePixelsFormat format);

// Decoded pictures as stb_image gives them: 1 (grey), 2 (grey, alpha), 3 (RGB) or 4
// (RGBA) samples a dot, rows of width x channels bytes. A grey sample v is the colour
// (v, v, v); alpha lays the dot over white as PixelsToGray does.
unsigned char* DecodedToGray(const unsigned char* pixels, int width, int height, int channels);
// True when a decoded picture has an alpha below 255 anywhere.
bool DecodedTranslucent(const unsigned char* pixels, int width, int height, int channels);
// A decoded picture binarised at its own size, outputs as BinarizeGray writes them.
unsigned char* DecodedToMonoBitmap(const unsigned char* pixels, int width, int height, int channels,
                                   BinarizeMethod method, size_t* totalBytes, int* bytesPerRow);

// Grey to a MonoBitmap of width x height; bits past the width are 0. The out values
// (may be null) are written whenever the method is valid, even when memory ran out;
// an unknown method gives null and writes nothing.
unsigned char* BinarizeGray(const unsigned char* gray, int width, int height, int stride, BinarizeMethod method,
                            size_t* totalBytes, int* bytesPerRow);

// Bytes in a MonoBitmap row of width dots: (width + 7) / 8.
int64_t MonoRowBytes(int width);
// The bytes per row of the MonoBitmap that PixelsToMonoBitmap makes: the stride for
// the 1-bit formats, MonoRowBytes(width) for the others; 0 for an unknown format or
// a width below 1.
int64_t PixelsMonoRowBytes(ImagePixelsFormat format, int width, int stride);

// True when caller pixels are within the limits PixelsToMonoBitmap keeps: each side
// 1 to kMaxPictureSide, at most kMaxPictureDots dots (a 1-bit picture counts its
// stride x 8 dots a row, as it prints them), a stride of at least one row, and
// stride x height within an int.
bool PixelsWithinLimits(ImagePixelsFormat format, int width, int height, int stride);

// Caller pixels of any format to a MonoBitmap of the same size. 1-bit formats keep
// the caller's stride as bytes per row (MSB: bits past the width cleared; LSB: bytes
// bit-reversed as given); the method is used for formats 3-9 only. Every row but
// the last is read at the stride, the last only for its own bytes (the rest of it
// is 0). Null pointer and pixels outside PixelsWithinLimits are refused before
// anything is read; an unknown format or method gives null with the outputs untouched.
unsigned char* PixelsToMonoBitmap(const void* pixels, int width, int height, int stride, ImagePixelsFormat format,
                                  BinarizeMethod method, size_t* totalBytes, int* bytesPerRow);

// Copy of rows x bytesPerRow bytes with every bit from firstColumn to the end of each
// row set (fill != 0) or cleared (fill == 0). Null for no rows, bad sizes or no memory.
unsigned char* CopyMonoBitmapFillTail(int bytesPerRow, int firstColumn, int rows, const unsigned char* bits,
                                      int fill);
