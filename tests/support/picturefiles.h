#pragma once
// Small picture files of the formats the library reads, written here so that the
// tests need no sample files. Each is of a picture of width x height dots, white
// except where black(x, y) says.
#include "hexbytes.h"

#include <cstdint>
#include <functional>

using BlackDots = std::function<bool(int, int)>;

// stb_image_write's writer: appends the bytes to the Bytes that context points to.
void AppendTo(void* context, void* data, int size);

// RGB, by stb_image_write.
Bytes PngOf(int width, int height, const BlackDots& black);
// GIF89a: a global palette of four colours (white, black, grey, red), one frame,
// LZW-coded.
Bytes GifOf(int width, int height, const BlackDots& black);
// The frame's place on the screen and the palette index it draws transparent (none
// when below 0).
struct GifFrame {
    int left, top, width, height;
    int transparent = -1;
};
// The same of a screen whose one frame covers only part of it (black is asked in
// screen dots); the rest is never drawn.
Bytes GifFrameOf(int screenWidth, int screenHeight, const GifFrame& frame, const BlackDots& black);
// Targa, 24 bits a pixel.
enum class TargaKind {
    UNCOMPRESSED,  // rows from the top
    RUN_LENGTH,    // by stb_image_write: rows from the bottom
    COLOUR_MAPPED, // 8-bit indexes into a palette of two, rows from the top
};
Bytes TargaOf(int width, int height, const BlackDots& black, TargaKind kind);
// A bitmap of 8 bits a pixel whose palette holds two entries (colours used 2), rows
// from the bottom.
Bytes TwoEntryBmpOf(int width, int height, const BlackDots& black);

// Bits packed into bytes: fields from their lowest bit first, as deflate and GIF pack
// them, and Huffman codes in that stream from their highest bit; in JPEG's entropy
// data (jpeg set) everything from the highest bit, a 00 after every FF, the last byte
// filled with 1 bits.
struct BitStream {
    Bytes out;
    uint32_t bits = 0;
    int count = 0;
    bool jpeg = false;
    void Field(uint32_t value, int width)
    {
        for (int i = 0; i < width; ++i)
            Bit((value >> i) & 1);
    }
    void Code(uint32_t code, int width)
    {
        for (int i = width - 1; i >= 0; --i)
            Bit((code >> i) & 1);
    }
    void Bit(uint32_t bit);
    Bytes Done();
};
// A GIF frame's codes in blocks of at most 255 bytes, the empty block and the trailer,
// appended.
void AppendGifCodes(Bytes& gif, const Bytes& codes);

// A PNG chunk with its check sum, appended.
void PngChunk(Bytes& png, const char* type, const Bytes& data);
// A PNG of any colour type and depth, its rows (each led by filter byte 0) in one
// stored deflate block; PLTE and tRNS chunks when given.
Bytes PngFile(int width, int height, int depth, int colourType, const Bytes& rows, const Bytes& palette = {},
              const Bytes& transparency = {});
