/*
 * Writes picture files byte by byte for tests. PNG and run-length Targa come from stb_image_write,
 * GIF from its own LZW coder, and uncompressed and colour-mapped Targa, the two-entry bitmap and
 * PNG chunks are written here. Each picture asks a BlackDots callback once per dot: RgbOf turns
 * the answers into white RGB with black dots, and the GIF, Targa and bitmap writers turn them into
 * palette indexes. BitStream packs GIF codes lowest bit first, or JPEG data highest bit first with
 * FF bytes stuffed.
 */
#include "picturefiles.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <utility>

#include <stb_image_write.h>

namespace {

// Appends the lowest n bytes of v, lowest first: PutLe(b, 0x1234, 2) appends 34 12.
void PutLe(Bytes& b, uint32_t v, int n)
{
    for (int i = 0; i < n; ++i)
        b.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

// Appends all four bytes of v, highest first, as PNG stores its lengths, sizes and check sums.
void PutBe32(Bytes& b, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        b.push_back(static_cast<unsigned char>(v >> shift));
}

Bytes RgbOf(int width, int height, const BlackDots& black)
{
    // Every byte starts white. A black dot at (x, y) zeroes the three bytes at (y * width + x) *
    // 3, so dot (2, 1) of a 4-wide picture starts at byte 18.
    Bytes rgb(size_t(width) * size_t(height) * 3, 0xFF);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (black(x, y))
                std::fill_n(rgb.begin() + long((size_t(y) * size_t(width) + size_t(x)) * 3), 3, 0);
    return rgb;
}

// LZW as GIF codes it: a clear code first, codes one bit wider whenever the table
// outgrows the width, a clear code when it is full, the end code last.
Bytes Lzw(const Bytes& indexes, int minimumWidth)
{
    // With minimumWidth 2, clear is 4, end is 5, the first new entry is 6 and codes start 3 bits
    // wide. indexes must hold at least one entry, because the first is read without a check.
    const uint32_t clear = 1u << minimumWidth, end = clear + 1;
    // Maps a known string's code and the index after it to the code of the longer string.
    std::map<std::pair<uint32_t, unsigned char>, uint32_t> table;
    uint32_t next = end + 1;
    int width = minimumWidth + 1;
    BitStream codes;
    codes.Field(clear, width);
    uint32_t string = indexes[0];
    for (size_t i = 1; i < indexes.size(); ++i) {
        // While the string plus this index is known, the string grows and nothing is emitted.
        const auto known = table.find({string, indexes[i]});
        if (known != table.end()) {
            string = known->second;
            continue;
        }
        // Otherwise the known string's code goes out at the current width before the table
        // changes.
        codes.Field(string, width);
        if (next < 4096) {
            table[{string, indexes[i]}] = next++;
            // With width 3, adding entry 8 makes next 9, so the following codes take 4 bits; the
            // width stops at 12.
            if (next > (1u << width) && width < 12)
                ++width;
        } else {
            // Once next reaches 4096 the table is full: a clear code goes out, the table and the
            // width start over, and the pending pair is not stored.
            codes.Field(clear, width);
            table.clear();
            next = end + 1;
            width = minimumWidth + 1;
        }
        // The index that broke the match starts the next string.
        string = indexes[i];
    }
    // The loop never emits its last string, so it goes out here, before the end code.
    codes.Field(string, width);
    codes.Field(end, width);
    return codes.Done();
}

} // namespace

// context must point to a Bytes. Each call appends its size bytes, so several calls build one
// file.
void AppendTo(void* context, void* data, int size)
{
    Bytes* out = static_cast<Bytes*>(context);
    out->insert(out->end(), static_cast<unsigned char*>(data), static_cast<unsigned char*>(data) + size);
}

Bytes PngOf(int width, int height, const BlackDots& black)
{
    Bytes png;
    const Bytes rgb = RgbOf(width, height, black);
    // The row stride width * 3 matches RgbOf's packed rows.
    stbi_write_png_to_func(AppendTo, &png, width, height, 3, rgb.data(), width * 3);
    return png;
}

Bytes GifOf(int width, int height, const BlackDots& black)
{
    return GifFrameOf(width, height, {0, 0, width, height}, black);
}

Bytes GifFrameOf(int screenWidth, int screenHeight, const GifFrame& frame, const BlackDots& black)
{
    Bytes gif = {'G', 'I', 'F', '8', '9', 'a'};
    PutLe(gif, uint32_t(screenWidth), 2);
    PutLe(gif, uint32_t(screenHeight), 2);
    // A global table of 4 entries: white, black, grey, red.
    gif.insert(gif.end(), {0x81, 0, 0, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0x80, 0x80, 0x80, 0xFF, 0, 0});
    // A graphic control extension makes frame.transparent the transparent index; an index below 0
    // writes none.
    if (frame.transparent >= 0)
        gif.insert(gif.end(), {0x21, 0xF9, 4, 1, 0, 0, static_cast<unsigned char>(frame.transparent), 0});
    // The image descriptor: the frame's place and size, then flags 0, so there is no local palette
    // and no interlace.
    gif.push_back(0x2C);
    PutLe(gif, uint32_t(frame.left), 2);
    PutLe(gif, uint32_t(frame.top), 2);
    PutLe(gif, uint32_t(frame.width), 2);
    PutLe(gif, uint32_t(frame.height), 2);
    gif.push_back(0);
    Bytes indexes;
    // Only the frame's dots are asked for, in screen coordinates; black becomes palette index 1
    // and white index 0.
    for (int y = frame.top; y < frame.top + frame.height; ++y)
        for (int x = frame.left; x < frame.left + frame.width; ++x)
            indexes.push_back(black(x, y) ? 1 : 0);
    gif.push_back(2);  // the minimum code width
    // Lzw starts at 3-bit codes, one bit wider than the minimum code width written above.
    AppendGifCodes(gif, Lzw(indexes, 2));
    return gif;
}

Bytes TargaOf(int width, int height, const BlackDots& black, TargaKind kind)
{
    // Run-length files come whole from stb_image_write; the other two kinds get an 18-byte header
    // written here.
    if (kind == TargaKind::RUN_LENGTH) {
        Bytes tga;
        const Bytes rgb = RgbOf(width, height, black);
        stbi_write_tga_to_func(AppendTo, &tga, width, height, 3, rgb.data());
        return tga;
    }
    const bool mapped = kind == TargaKind::COLOUR_MAPPED;
    // ID length 0, then the colour map flag, then image type 1 (colour-mapped) or 2 (true colour),
    // both uncompressed.
    Bytes tga = {0, static_cast<unsigned char>(mapped ? 1 : 0), static_cast<unsigned char>(mapped ? 1 : 2)};
    PutLe(tga, 0, 2);                  // first palette entry
    PutLe(tga, mapped ? 2 : 0, 2);     // palette entries
    tga.push_back(mapped ? 24 : 0);    // their bits
    PutLe(tga, 0, 4);                  // origin
    PutLe(tga, uint32_t(width), 2);
    PutLe(tga, uint32_t(height), 2);
    // Bits per stored pixel: 8 for palette indexes, 24 for colour.
    tga.push_back(mapped ? 8 : 24);
    tga.push_back(0x20);               // rows from the top
    // The two palette entries: index 0 is white and index 1 is black.
    if (mapped)
        tga.insert(tga.end(), {0xFF, 0xFF, 0xFF, 0, 0, 0});
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // A dot is one index byte when mapped, else three equal bytes, so the order of the
            // channels does not matter.
            const bool dot = black(x, y);
            if (mapped)
                tga.push_back(dot ? 1 : 0);
            else
                tga.insert(tga.end(), 3, dot ? 0 : 0xFF);
        }
    return tga;
}

Bytes TwoEntryBmpOf(int width, int height, const BlackDots& black)
{
    // Rows are padded to a multiple of 4 bytes, so width 5 gives stride 8. Pixels start after the
    // 14-byte file header, the 40-byte info header and two 4-byte palette entries.
    const size_t stride = (size_t(width) + 3) / 4 * 4, offset = 54 + 8;
    Bytes bmp = {'B', 'M'};
    // The file size is the offset plus every padded row: 62 + 8 * height at width 5.
    PutLe(bmp, uint32_t(offset + stride * size_t(height)), 4);
    PutLe(bmp, 0, 4);
    PutLe(bmp, uint32_t(offset), 4);
    PutLe(bmp, 40, 4);
    PutLe(bmp, uint32_t(width), 4);
    PutLe(bmp, uint32_t(height), 4);
    PutLe(bmp, 1, 2);
    PutLe(bmp, 8, 2);
    PutLe(bmp, 0, 4);  // no compression
    PutLe(bmp, uint32_t(stride * size_t(height)), 4);
    PutLe(bmp, 0, 4);  // resolution
    PutLe(bmp, 0, 4);
    PutLe(bmp, 2, 4);  // colours used
    PutLe(bmp, 0, 4);
    bmp.insert(bmp.end(), {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0});  // black, white
    // Rows go bottom first, as the positive height says. Index 0 is black, index 1 is white, and
    // each row ends in stride - width zero bytes.
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x)
            bmp.push_back(black(x, y) ? 0 : 1);
        bmp.insert(bmp.end(), stride - size_t(width), 0);
    }
    return bmp;
}

void BitStream::Bit(uint32_t bit)
{
    // In jpeg mode each bit shifts in at the bottom, so the first bit ends highest. Otherwise it
    // lands at position count, so the first bit ends lowest: bits 1, 0, 1 give 0x05 once padded.
    bits = jpeg ? bits << 1 | bit : bits | bit << count;
    if (++count < 8)
        return;
    out.push_back(static_cast<unsigned char>(bits));
    // JPEG entropy data may not hold a bare FF, so a 00 follows it; that 00 belongs to no field.
    if (jpeg && out.back() == 0xFF)
        out.push_back(0);
    // Both reset after each full byte, so count stays between 0 and 7 across calls.
    bits = 0;
    count = 0;
}

Bytes BitStream::Done()
{
    // A partial last byte is filled with 1 bits for JPEG and 0 bits otherwise; with count 0
    // nothing is added.
    while (count != 0)
        Bit(jpeg ? 1 : 0);
    return out;
}

void AppendGifCodes(Bytes& gif, const Bytes& codes)
{
    // 600 bytes of codes go out as blocks of 255, 255 and 90, each led by its size; empty codes
    // give no block.
    for (size_t at = 0; at < codes.size(); at += 255) {
        const size_t size = std::min<size_t>(255, codes.size() - at);
        gif.push_back(static_cast<unsigned char>(size));
        gif.insert(gif.end(), codes.begin() + long(at), codes.begin() + long(at + size));
    }
    // A zero-size block ends the frame's data, and 0x3B ends the file.
    gif.insert(gif.end(), {0, 0x3B});
}

void PngChunk(Bytes& png, const char* type, const Bytes& data)
{
    // The length counts only the data; the check sum covers the type and the data, from start on.
    PutBe32(png, uint32_t(data.size()));
    const size_t start = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    // PNG's bitwise CRC-32: it starts at all ones, folds in each byte a bit at a time and is
    // complemented at the end.
    uint32_t crc = 0xFFFFFFFF;
    for (size_t i = start; i < png.size(); ++i) {
        crc ^= png[i];
        for (int k = 0; k < 8; ++k)
            crc = crc >> 1 ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    PutBe32(png, ~crc);
}

Bytes PngFile(int width, int height, int depth, int colourType, const Bytes& rows, const Bytes& palette,
              const Bytes& transparency)
{
    // The PNG signature, then the IHDR data: width and height big-endian, depth and colour type,
    // then the compression, filter and interlace methods, all 0.
    Bytes png = HexBytes("89 50 4E 47 0D 0A 1A 0A"), header;
    PutBe32(header, uint32_t(width));
    PutBe32(header, uint32_t(height));
    header.insert(header.end(), {static_cast<unsigned char>(depth), static_cast<unsigned char>(colourType), 0, 0, 0});
    PngChunk(png, "IHDR", header);
    if (!palette.empty())
        PngChunk(png, "PLTE", palette);
    if (!transparency.empty())
        PngChunk(png, "tRNS", transparency);
    // rows must already hold each row's filter byte and fit in 65535 bytes, the most that a stored
    // block's 16-bit length can describe.
    const unsigned n = unsigned(rows.size());
    // A two-byte zlib header, then the header of one final stored deflate block: n and its
    // complement, each low byte first.
    Bytes z = {0x78, 0x01, 0x01, static_cast<unsigned char>(n), static_cast<unsigned char>(n >> 8),
               static_cast<unsigned char>(~n), static_cast<unsigned char>(~n >> 8)};
    z.insert(z.end(), rows.begin(), rows.end());
    // The zlib trailer is the Adler-32 of the uncompressed rows, with b in the high half and a in
    // the low half, written big-endian.
    uint32_t a = 1, b = 0;
    for (unsigned char c : rows) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    PutBe32(z, b << 16 | a);
    PngChunk(png, "IDAT", z);
    PngChunk(png, "IEND", {});
    return png;
}
