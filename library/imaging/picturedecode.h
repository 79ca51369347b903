#pragma once
// Picture bytes and files to RGB, to MonoBitmaps at a requested size and to the
// column rasters of stored logos; picture sizes. BMP, PNG, JPEG, GIF (its first
// frame) and Targa files are read, known by their first bytes (pictureformat.h):
// uncompressed 1, 4, 8 and 24-bit bitmaps with a header of 40 bytes or more here,
// everything else by stb_image. Before stb_image decodes a file it is refused when:
// - a bitmap's compression is neither none nor bit fields, its pixel rows are not all
//   in the bytes, or a palette index reaches past the palette the file holds;
// - a PNG chunk runs past the end of the bytes, or there is no end chunk;
// - a JPEG's scan uses a table never defined, a Huffman table counts more than 256
//   codes, or there are more than kMaxJpegScans scans;
// - the palette or the pixels of a Targa file are not all in the bytes;
// - the codes of a GIF's first frame would draw more dots than the frame holds, or
//   its blocks end before their terminator (an empty block) or the end code.
// A PNG is also refused when its data inflates to more than twice what its rows take
// and 64 KiB, is damaged or does not end within the bytes: it is inflated once first
// (zlib, through a small window), read as stb_image would read all of it (without a
// zlib header once a CgBI chunk comes before the end chunk).
//
// Decoded pictures are rows from the top, no padding: the own reader's of 3 bytes a
// pixel (red, green, blue), stb_image's of the samples the file holds (grey, grey and
// alpha, RGB or RGBA). Transparent parts print as if laid on white paper. A
// ColumnBitmap holds, for each column from the left, (height + 7) / 8 bytes from the
// top, the most significant bit the topmost dot, 1 = black.
//
// Stateless; results are malloc blocks the caller frees, null on failure. Pictures
// above kMaxPictureDots, with a side above kMaxPictureSide or whose decoded picture
// would be above kMaxPictureDecodedBytes are refused before they are decoded. Paths
// are bytes (UTF-8).
#include <cstddef>
#include <cstdint>

#include "monobitmap.h"

// The decoded picture as the header announces it: dots x samples (the file's
// components, an alpha that a PNG's transparency chunk adds) x bytes a sample (2 for a
// 16-bit PNG). Every 8-bit picture within kMaxPictureDots fits; a 16-bit PNG with
// alpha fits up to 2^25 dots. At its peak the decoder holds about twice this for a
// picture at the cap.
constexpr int64_t kMaxPictureDecodedBytes = int64_t(1) << 28;
// Scans of one JPEG: libjpeg's progressive scripts write 10 for colour pictures, 6 for
// grey and 18 for four components; the decoder walks every block of the picture once a
// scan (32 scans of 8192 x 8192 dots: a few seconds).
constexpr int kMaxJpegScans = 32;

// The own bitmap reader's working state for one call.
struct BmpReader {
    const unsigned char* data = nullptr;
    size_t length = 0;
    size_t position = 0;
    uint32_t fileSize = 0, reserved = 0, pixelOffset = 0;
    uint32_t headerSize = 0;
    int32_t width = 0, height = 0;
    uint16_t planes = 0, bitsPerPixel = 0;
    uint32_t compression = 0;
    int64_t absHeight = 0, stride = 0, outputRowBytes = 0;
    const unsigned char* palette = nullptr;  // inside data, 4 bytes an entry
    unsigned char* rgb = nullptr;            // the output, owned by DecodeBmpToRgb
};

// "BM" and the 14-byte file header; false when it runs past the length.
bool ReadBmpFileHeader(BmpReader& reader);
// The info header fields up to the compression (a 12-byte OS/2 header: 16-bit sides,
// no compression field, read as 0); false when they run past the length.
bool ReadBmpInfoHeader(BmpReader& reader);
// Every row from the pixel offset into reader.rgb, bottom-up or top-down; false when
// a row runs past the length.
bool DecodeBmpRows(BmpReader& reader);

// Uncompressed 1, 4, 8 or 24-bit bitmap with a header of at least 40 bytes to RGB. The
// outputs (all required) are written only on success: bits per pixel, width and the
// absolute height.
unsigned char* DecodeBmpToRgb(const unsigned char* data, size_t length, int* bitsPerPixel, int* width, int* height);

// A decoded picture of 1 to 4 channels (DecodedToGray) resampled to the target size
// when it differs, greyed and binarised. A picture with an alpha below 255 is laid over
// white before it is resampled; an opaque one resamples its colour samples, which
// gives the bits of the same picture decoded as RGB. The outputs (may be null) as
// BinarizeGray writes them.
unsigned char* RgbToMonoBitmap(const unsigned char* pixels, int channels, int width, int height, int targetWidth,
                               int targetHeight, BinarizeMethod method, size_t* totalBytes, int* bytesPerRow);

// Picture bytes of any supported format to a MonoBitmap of targetWidth x targetHeight
// (each at least 1, together at most kMaxPictureDots). A truncated bitmap is refused;
// an unknown method is refused before anything is read or decoded.
unsigned char* ImageDataToMonoBitmap(const unsigned char* data, size_t length, int targetWidth, int targetHeight,
                                     BinarizeMethod method, size_t* totalBytes, int* bytesPerRow);
// The same for a regular file of at most INT_MAX bytes, read once.
unsigned char* ImageFileToMonoBitmap(const char* path, int targetWidth, int targetHeight, BinarizeMethod method,
                                     size_t* totalBytes, int* bytesPerRow);

// True when a decoder accepted the picture; then bits per pixel (1, 4, 8, 24 from the
// bitmap reader, stored components x 8 from stb_image), width and height (each may be
// null) are written. The own reader's bitmaps are sized from their header, which is
// all that reader checks; stb_image's pictures are decoded whole.
bool ImageSizeFromData(const unsigned char* data, size_t length, int* bitsPerPixel, int* width, int* height);
bool ImageSizeFromFile(const char* path, int* bitsPerPixel, int* width, int* height);
// Width and height (each may be null) from the header alone, for a picture that is
// decoded next: whenever the decode succeeds it gives this size. Every check listed
// above is made here; a picture damaged otherwise (a JPEG cut short, a PNG whose data
// does not inflate, or inflates to more than twice what its rows take and 64 KiB)
// passes here and fails its decode.
bool ImageHeaderSizeFromData(const unsigned char* data, size_t length, int* width, int* height);
bool ImageHeaderSizeFromFile(const char* path, int* width, int* height);

// Picture bytes at their own size, decoded once, binarised, as a ColumnBitmap. When
// the picture is not accepted, null and no output is touched; otherwise total bytes and
// bytes per column (0 when conversion failed), width and bits per pixel are written
// (each may be null).
unsigned char* ImageDataToColumnBitmap(const unsigned char* data, size_t length, BinarizeMethod method,
                                       size_t* totalBytes, int* bytesPerColumn, int* width, int* bitsPerPixel);

// A decoded picture of width x height (channels as RgbToMonoBitmap), binarised at its
// own size, as a ColumnBitmap; *bytesPerColumn (may be null) = (height + 7) / 8.
unsigned char* DecodeToColumnBitmap(const unsigned char* pixels, int channels, int width, int height,
                                    BinarizeMethod method, int* bytesPerColumn);
// A MonoBitmap as width x height bytes of 0 or 1, row by row.
unsigned char* UnpackMonoBitmap(const unsigned char* bits, int bytesPerRow, int width, int height);
// Dots of 0 or 1 (width x height, row by row) as a ColumnBitmap.
unsigned char* PackColumnBitmap(const unsigned char* dots, int width, int height);
