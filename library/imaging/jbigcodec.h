#pragma once
// JBIG (T.85) streams of 1-bit rows through JBIG-KIT's T.85 coder: no option bits,
// stripes of 128 rows, MX 127, three-line template. Rows are MonoBitmap rows (most
// significant bit = leftmost dot, 1 = black). Nothing here keeps state.
#include <cstddef>
#include <cstdint>

#include "monobitmap.h"

// Decoding works in a line buffer of this size: three rows of at most 1365 bytes,
// so streams up to 10 920 dots wide decode.
constexpr size_t kJbigLineBufferBytes = 4096;

// Encodes rows of widthDots dots taken from rows of bytesPerRow bytes ((widthDots + 7) / 8
// <= bytesPerRow). destination may be null (measure only). *streamLength (may be null)
// always gets the full stream length, 0 for bad arguments; true only when the whole
// stream was copied into destination.
bool EncodeJbig(int bytesPerRow, int widthDots, int rows, const unsigned char* bits, unsigned char* destination,
                size_t capacity, size_t* streamLength);

// The whole stream in a new malloc block, or null with *length (may be null) 0.
unsigned char* EncodeJbigAlloc(int bytesPerRow, int widthDots, int rows, const unsigned char* bits, size_t* length);

// Decodes a T.85 stream into rows of (width + 7) / 8 bytes copied to destination (may be
// null: measure). True when the image ended and every row fitted; then the size outputs
// are written (each may be null). *decodedBytes (may be null) gets the bytes the rows
// take, also on failure. Refused at once: a header whose width x height x 4 exceeds
// INT_MAX, a width beyond the line buffer, more rows than the header declared.
bool DecodeJbig(const unsigned char* stream, size_t length, int* bytesPerRow, int* width, int* height,
                unsigned char* destination, size_t capacity, size_t* decodedBytes);

// True when the stream decodes whole with a non-zero width and height; the outputs
// are written only then.
bool DecodeJbigImageSize(const unsigned char* stream, size_t length, int* width, int* height);

// Decodes to width x height 32-bit values row by row: colour1 for set bits, colour0
// for clear ones. pixels must hold the size DecodeJbigImageSize reports. True when
// decoded; the size outputs are written only then.
bool DecodeJbigToRGBA(const unsigned char* stream, size_t length, uint32_t colour0, uint32_t colour1,
                      uint32_t* pixels, int* width, int* height);

// Caller pixels binarised (PixelsToMonoBitmap) and encoded at their width and height.
// The stream length when it fitted into destination whole, else 0.
size_t CompressPixelsToJbig(const void* pixels, int reserved, int width, int height, int stride,
                            ImagePixelsFormat format, BinarizeMethod method, unsigned char* destination,
                            size_t capacity);
// The stream length the same pixels code to; 0 when they cannot be converted.
size_t MeasurePixelsJbigLength(const void* pixels, int reserved, int width, int height, int stride,
                               ImagePixelsFormat format, BinarizeMethod method);
