#include "hostilepictures.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <random>

#include <stb_image_write.h>

namespace {

void Put(Bytes& b, size_t at, uint32_t v, int n)
{
    for (int i = 0; i < n; ++i)
        b[at + size_t(i)] = static_cast<unsigned char>(v >> (8 * i));
}

// A bitmap of fileSize bytes: the file header, a headerSize-byte info header with
// these fields, and zeros after it; the pixel data starts at offset.
Bytes BitmapHeader(size_t fileSize, uint32_t headerSize, int32_t width, int32_t height, int bitsPerPixel,
                   uint32_t compression, uint32_t offset)
{
    Bytes b(fileSize, 0);
    b[0] = 'B';
    b[1] = 'M';
    Put(b, 2, uint32_t(fileSize), 4);
    Put(b, 10, offset, 4);
    Put(b, 14, headerSize, 4);
    if (headerSize == 12) {
        Put(b, 18, uint32_t(width), 2);
        Put(b, 20, uint32_t(height), 2);
        Put(b, 22, 1, 2);
        Put(b, 24, uint32_t(bitsPerPixel), 2);
    } else {
        Put(b, 18, uint32_t(width), 4);
        Put(b, 22, uint32_t(height), 4);
        Put(b, 26, 1, 2);
        Put(b, 28, uint32_t(bitsPerPixel), 2);
        Put(b, 30, compression, 4);
    }
    return b;
}

Bytes Text(const char* text) { return Bytes(text, text + std::strlen(text)); }

void AppendTo(void* context, void* data, int size)
{
    Bytes* out = static_cast<Bytes*>(context);
    out->insert(out->end(), static_cast<unsigned char*>(data), static_cast<unsigned char*>(data) + size);
}

Bytes NoiseRgb(int width, int height)
{
    std::mt19937 random(7);
    Bytes rgb(size_t(width) * size_t(height) * 3);
    for (unsigned char& b : rgb)
        b = static_cast<unsigned char>(random());
    return rgb;
}

// Where the two marker bytes first stand.
size_t At(const Bytes& file, std::initializer_list<unsigned char> marker)
{
    return size_t(std::search(file.begin(), file.end(), marker.begin(), marker.end()) - file.begin());
}

Bytes Half(const Bytes& file) { return Bytes(file.begin(), file.begin() + long(file.size() / 2)); }

} // namespace

Bytes NoisePng(int width, int height)
{
    Bytes png;
    const Bytes rgb = NoiseRgb(width, height);
    stbi_write_png_to_func(AppendTo, &png, width, height, 3, rgb.data(), width * 3);
    return png;
}

Bytes NoiseJpeg(int width, int height)
{
    Bytes jpg;
    const Bytes rgb = NoiseRgb(width, height);
    stbi_write_jpg_to_func(AppendTo, &jpg, width, height, 3, rgb.data(), 90);
    return jpg;
}

std::vector<HostilePicture> HostilePictures()
{
    std::vector<HostilePicture> rows;
    // The decoder's run-length scanline reader never returns on this one.
    Bytes hdr = Text("#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 1 +X 16\n");
    hdr.insert(hdr.end(), {0x02, 0x02, 0x00, 0x10});
    rows.push_back({"truncated run-length HDR, 50 bytes", hdr});

    rows.push_back({"BMP, compression FFFFFFFF, 1000 x 1000 in 70 bytes",
                    BitmapHeader(70, 40, 1000, 1000, 24, 0xFFFFFFFF, 54)});
    rows.push_back({"BMP, 12-byte header, 1000 x 1000 in 74 bytes", BitmapHeader(74, 12, 1000, 1000, 24, 0, 26)});
    Bytes fields = BitmapHeader(186, 40, 4116, 12810, 32, 3, 66);
    Put(fields, 54, 0x00FF0000, 4);
    Put(fields, 58, 0x0000FF00, 4);
    Put(fields, 62, 0x000000FF, 4);
    rows.push_back({"BMP, 32-bit bit fields, 4116 x 12810 in 186 bytes", fields});
    rows.push_back({"BMP, 16 bits, 100 x 100 with one row", BitmapHeader(54 + 200, 40, 100, 100, 16, 0, 54)});
    rows.push_back({"BMP, 24 bits top-down, 100 x 100 with one row", BitmapHeader(54 + 300, 40, 100, -100, 24, 0, 54)});
    rows.push_back({"BMP, 8-bit run-length", BitmapHeader(54 + 1024 + 4, 40, 64, 64, 8, 1, 54 + 1024)});
    rows.push_back({"BMP, JPEG inside", BitmapHeader(54 + 64, 40, 8, 8, 0, 4, 54)});
    rows.push_back({"BMP, header of 20 bytes", BitmapHeader(34 + 24, 20, 2, 2, 24, 0, 34)});
    rows.push_back({"BMP, pixel offset past the end", BitmapHeader(54 + 24, 40, 2, 2, 24, 0, 1 << 30)});
    rows.push_back({"BMP, signature only", Text("BM")});

    const Bytes png = NoisePng(64, 64), jpg = NoiseJpeg(64, 64);
    rows.push_back({"PNG cut in half", Half(png)});
    rows.push_back({"PNG without its end chunk", Bytes(png.begin(), png.end() - 12)});
    rows.push_back({"JPEG cut in half", Half(jpg)});
    rows.push_back({"JPEG without its end marker", Bytes(jpg.begin(), jpg.end() - 2)});
    Bytes wide = png;
    const unsigned char width65536[4] = {0x00, 0x01, 0x00, 0x00};  // the IHDR width, high byte first
    std::memcpy(&wide[16], width65536, 4);
    rows.push_back({"PNG declaring 65 536 dots wide", wide});
    rows.push_back({"PNG signature only", HexBytes("89 50 4E 47 0D 0A 1A 0A")});
    rows.push_back({"JPEG start only", HexBytes("FF D8 FF")});
    // The decoder would decode these with tables made of whatever memory held before.
    const Bytes small = NoiseJpeg(16, 16);
    Bytes undefinedHuffman = small;
    undefinedHuffman[At(small, {0xFF, 0xDA}) + 6] = 0x22;  // the first component's tables
    rows.push_back({"JPEG whose scan uses Huffman tables never defined", undefinedHuffman});
    Bytes undefinedQuantisation = small;
    undefinedQuantisation[At(small, {0xFF, 0xC0}) + 12] = 2;  // the first component's table
    rows.push_back({"JPEG whose frame uses a quantisation table never defined", undefinedQuantisation});
    // Counts of more than 256 codes: the decoder builds the table past its arrays.
    Bytes manyCodes = small;
    manyCodes[At(small, {0xFF, 0xC4}) + 5 + 15] = 0xFF;  // 255 codes of 16 bits in the first table
    rows.push_back({"JPEG Huffman table of more than 256 codes", manyCodes});

    // Formats that are not promised, each a good small file of its kind.
    rows.push_back({"GIF", HexBytes("47 49 46 38 39 61 01 00 01 00 80 00 00 FF FF FF 00 00 00 21 F9 04 01 00 00 00 "
                                    "00 2C 00 00 00 00 01 00 01 00 00 02 02 44 01 00 3B")});
    Bytes pnm = Text("P6\n2 2\n255\n");
    pnm.insert(pnm.end(), 12, 0x80);
    rows.push_back({"PNM", pnm});
    const Bytes rgb = NoiseRgb(4, 4);
    Bytes tga, radiance;
    stbi_write_tga_to_func(AppendTo, &tga, 4, 4, 3, rgb.data());
    rows.push_back({"TGA", tga});
    const float light[3 * 4] = {0.5f, 0.5f, 0.5f, 1, 1, 1, 0, 0, 0, 0.25f, 0.25f, 0.25f};
    stbi_write_hdr_to_func(AppendTo, &radiance, 2, 2, 3, light);
    rows.push_back({"HDR", radiance});
    rows.push_back({"PSD signature and version", HexBytes("38 42 50 53 00 01")});
    rows.push_back({"empty", Bytes()});
    return rows;
}

void FillFreedHeap()
{
    std::vector<void*> blocks;
    for (size_t size = 1024; size <= 64 * 1024; size += 1024) {
        blocks.push_back(std::malloc(size));
        if (blocks.back())
            std::memset(blocks.back(), 0xA5, size);
    }
    for (void* block : blocks)
        std::free(block);
}
