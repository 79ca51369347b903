#include "hostilepictures.h"

#include "picturefiles.h"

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

void PutBe(Bytes& b, uint32_t v, int n)
{
    for (int i = n - 1; i >= 0; --i)
        b.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

} // namespace

uint64_t PngRowsBytes(int width, int height, int depth, int colourType, bool interlaced)
{
    const int samples[7] = {1, 0, 3, 1, 2, 0, 4};
    const auto rows = [&](uint64_t w, uint64_t h) {  // each row led by its filter byte
        return w == 0 ? 0 : h * (1 + (w * uint64_t(samples[colourType]) * uint64_t(depth) + 7) / 8);
    };
    if (!interlaced)
        return rows(uint64_t(width), uint64_t(height));
    // Adam7: each pass a picture of its own, of every step-th dot from its start.
    const int start[7][2] = {{0, 0}, {4, 0}, {0, 4}, {2, 0}, {0, 2}, {1, 0}, {0, 1}};
    const int step[7][2] = {{8, 8}, {8, 8}, {4, 8}, {4, 4}, {2, 4}, {2, 2}, {1, 2}};
    const auto count = [](int size, int from, int every) {
        return size > from ? uint64_t(size - from - 1) / uint64_t(every) + 1 : 0;
    };
    uint64_t bytes = 0;
    for (int p = 0; p < 7; ++p)
        bytes += rows(count(width, start[p][0], step[p][0]), count(height, start[p][1], step[p][1]));
    return bytes;
}

Bytes ZeroDeflate(uint64_t zeros)
{
    // One dynamic block: literal 0 and the end code in 2 bits, length 258 in 1, distance
    // 1 in 1.
    BitStream deflate;
    deflate.Field(1, 1);                      // the last block
    deflate.Field(2, 2);                      // dynamic codes
    deflate.Field(29, 5);                     // 286 literal and length codes
    deflate.Field(0, 5);                      // 1 distance code
    deflate.Field(14, 4);                     // 18 code length codes, in their order:
    for (int length : {0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2})  // 18 in 1 bit, 1 and 2 in 2
        deflate.Field(uint32_t(length), 3);
    const auto zeroRun = [&](int run) {       // code length code 18: 11 to 138 zeros
        deflate.Code(0, 1);
        deflate.Field(uint32_t(run - 11), 7);
    };
    deflate.Code(3, 2);                       // literal 0: 2 bits
    zeroRun(138);
    zeroRun(117);                             // literals 1 to 255 unused
    deflate.Code(3, 2);                       // the end code: 2 bits
    zeroRun(28);                              // lengths 257 to 284 unused
    deflate.Code(2, 2);                       // length 258: 1 bit
    deflate.Code(2, 2);                       // distance 1: 1 bit
    deflate.Code(2, 2);                       // the first zero
    uint64_t left = zeros - 1;
    for (; left >= 258; left -= 258) {
        deflate.Code(0, 1);
        deflate.Code(0, 1);
    }
    for (; left > 0; --left)
        deflate.Code(2, 2);
    deflate.Code(3, 2);
    return deflate.Done();
}

Bytes ZeroPng(int width, int height, int depth, int colourType, const Bytes& transparency, uint64_t zerosAfterRows,
              bool interlaced)
{
    const uint64_t zeros = PngRowsBytes(width, height, depth, colourType, interlaced) + zerosAfterRows;
    Bytes z = {0x78, 0x01};
    const Bytes stream = ZeroDeflate(zeros);
    z.insert(z.end(), stream.begin(), stream.end());
    PutBe(z, uint32_t(zeros % 65521) << 16 | 1, 4);  // Adler-32 of zeros

    Bytes png = HexBytes("89 50 4E 47 0D 0A 1A 0A"), header;
    PutBe(header, uint32_t(width), 4);
    PutBe(header, uint32_t(height), 4);
    header.insert(header.end(), {static_cast<unsigned char>(depth), static_cast<unsigned char>(colourType), 0, 0,
                                 static_cast<unsigned char>(interlaced)});
    PngChunk(png, "IHDR", header);
    if (!transparency.empty())
        PngChunk(png, "tRNS", transparency);
    PngChunk(png, "IDAT", z);
    PngChunk(png, "IEND", {});
    return png;
}

Bytes LongCodesGif(size_t codeBytes)
{
    // A screen of one dot, two colours, one frame of one dot, minimum code width 2.
    Bytes gif = HexBytes("47 49 46 38 39 61 01 00 01 00 80 00 00 00 00 00 FF FF FF 2C 00 00 00 00 01 00 01 00 00 02");
    BitStream codes;
    while (codes.out.size() < codeBytes) {
        int width = 3;
        codes.Field(4, width);  // clear
        codes.Field(0, width);
        for (uint32_t next = 6; next < 8192; ++next) {
            codes.Field(next < 4096 ? next : 4095, width);  // the newest string, or the longest
            if (((next + 1) & ((1u << width) - 1)) == 0 && next + 1 <= 0x0FFF)
                ++width;
        }
        codes.Field(4, width);
    }
    codes.Field(5, 12);  // the end
    AppendGifCodes(gif, codes.Done());
    return gif;
}

Bytes ProgressiveJpeg(int width, int height, int scans)
{
    Bytes jpg = HexBytes("FF D8 FF DB 00 43 00");
    jpg.insert(jpg.end(), 64, 1);  // quantisation table 0
    jpg.insert(jpg.end(), {0xFF, 0xC2, 0x00, 0x0B, 0x08});
    PutBe(jpg, uint32_t(height), 2);
    PutBe(jpg, uint32_t(width), 2);
    jpg.insert(jpg.end(), {0x01, 0x01, 0x11, 0x00});  // one component, tables 0
    // AC table 0: one code, 0, for a run of 2^14 blocks and 14 more bits.
    const Bytes table = HexBytes("FF C4 00 14 10 01 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 E0");
    jpg.insert(jpg.end(), table.begin(), table.end());
    const uint64_t blocks = uint64_t((width + 7) / 8) * uint64_t((height + 7) / 8);
    for (int scan = 0; scan < scans; ++scan) {
        // Coefficients 1 to 63, refining bit 0.
        const Bytes header = HexBytes("FF DA 00 08 01 01 00 01 3F 10");
        jpg.insert(jpg.end(), header.begin(), header.end());
        BitStream runs;
        runs.jpeg = true;
        for (uint64_t covered = 0; covered < blocks; covered += 32767) {
            runs.Code(0, 1);
            runs.Code(0x3FFF, 14);  // 2^14 + 16 383 blocks
        }
        const Bytes data = runs.Done();
        jpg.insert(jpg.end(), data.begin(), data.end());
    }
    jpg.insert(jpg.end(), {0xFF, 0xD9});
    return jpg;
}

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

    // The decoder's palette holds the one entry before the pixels, in a table of 256
    // it never clears: the other indexes printed what the stack held.
    Bytes oneEntry = BitmapHeader(58 + 256, 40, 16, 16, 8, 0, 58);
    Put(oneEntry, 54, 0x00FFFFFF, 4);
    for (int i = 0; i < 256; ++i)
        oneEntry[58 + size_t(i)] = static_cast<unsigned char>(i);
    rows.push_back({"BMP, 8 bits, one palette entry, indexes 0 to 255", oneEntry});
    // Behind a 12-byte header the decoder counts (offset - 38) / 3 entries: here -2.
    Bytes os2 = BitmapHeader(32 + 4, 12, 8, 1, 1, 0, 32);
    Put(os2, 29, 0xFFFFFF, 3);
    os2[32] = 0x5A;
    rows.push_back({"BMP, 12-byte header, 1 bit, two palette entries", os2});

    const Bytes png = NoisePng(64, 64), jpg = NoiseJpeg(64, 64);
    rows.push_back({"PNG cut in half", Half(png)});
    rows.push_back({"PNG without its end chunk", Bytes(png.begin(), png.end() - 12)});
    rows.push_back({"JPEG cut in half", Half(jpg), false});
    rows.push_back({"JPEG without its end marker", Bytes(jpg.begin(), jpg.end() - 2), false});
    // A data chunk claiming 1.4 GB, which the decoder reserved before reading it.
    rows.push_back({"PNG of 80 bytes, a data chunk of 1.4 GB",
                    HexBytes("89 50 4E 47 0D 0A 1A 0A 00 00 00 0D 49 48 44 52 00 00 00 04 00 00 00 04 08 04 00 00 "
                             "00 03 F5 00 F8 56 00 00 17 49 44 41 54 78 5E 63 64 E0 10 00 03 16 07 07 34 06 E3 81 "
                             "13 10 11 00 3C 0D 04 1B D8 42 6A 85 00 00 00 00 49 45 4E 44 AE 42 60 82")});
    // Within the dots, 512 MB decoded; the decoder took a gigabyte for it.
    rows.push_back({"PNG, 8192 x 8192 at 16-bit RGBA", ZeroPng(8192, 8192, 16, 6)});
    rows.push_back({"JPEG, 8192 x 8192 in 1 000 scans", ProgressiveJpeg(8192, 8192, 1000)});
    // A dot whose data inflates to a megabyte (1 kB of file): the decoder takes it all,
    // and a thousand times the file for a picture of one dot.
    rows.push_back({"PNG of 1 x 1, data inflating to 1 MB", ZeroPng(1, 1, 8, 0, {}, 1 << 20), false});
    // A second a decode.
    rows.push_back({"GIF of one dot, then 100 kB of codes", LongCodesGif(100 * 1024)});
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

    // Targa pixels past the end: the decoder copied the rows it had and left the
    // others as the heap gave them, or read zeros.
    const auto anyDot = [](int x, int y) { return (x + y) % 3 == 0; };
    const Bytes targa = TargaOf(64, 64, anyDot, TargaKind::UNCOMPRESSED);
    rows.push_back({"TGA, 64 x 64, one row", Bytes(targa.begin(), targa.begin() + 18 + 64 * 3)});
    const Bytes runs = TargaOf(64, 64, anyDot, TargaKind::RUN_LENGTH);
    rows.push_back({"TGA, run-length, cut in half", Half(runs)});
    // Its last packet's pixel bytes short by one to three: the decoder reads zeros.
    for (int cut = 1; cut <= 3; ++cut)
        rows.push_back({"TGA, run-length, less its last " + std::to_string(cut) + " of " +
                            std::to_string(runs.size()) + " bytes",
                        Bytes(runs.begin(), runs.end() - cut)});
    const Bytes mapped = TargaOf(64, 64, anyDot, TargaKind::COLOUR_MAPPED);
    rows.push_back({"TGA, colour-mapped, pixels short by the palette's 6 bytes", Bytes(mapped.begin(), mapped.end() - 6)});

    // Formats not read, each for a fault of its decoder. A good file of each kind:
    Bytes pnm = Text("P6\n2 2\n255\n");
    pnm.insert(pnm.end(), 12, 0x80);
    rows.push_back({"PNM", pnm});
    Bytes radiance;
    const float light[3 * 4] = {0.5f, 0.5f, 0.5f, 1, 1, 1, 0, 0, 0, 0.25f, 0.25f, 0.25f};
    stbi_write_hdr_to_func(AppendTo, &radiance, 2, 2, 3, light);
    rows.push_back({"HDR", radiance});
    // and the faults: a 16-bit PGM (overruns the heap as it goes to 8 bits),
    Bytes pgm = Text("P5\n20 10\n65535\n");
    pgm.insert(pgm.end(), 20 * 10 * 2, 0x80);
    rows.push_back({"PGM, 16 bits", pgm});
    // a PIC whose one pixel is cut short (follows a null picture),
    Bytes pic = HexBytes("53 80 F6 34 40 6D 70 A4");
    pic.resize(88, 0);
    const Bytes picture = HexBytes("50 49 43 54 00 01 00 01 3F 80 00 00 00 03 00 00 00 08 00 E0 FF");
    pic.insert(pic.end(), picture.begin(), picture.end());
    rows.push_back({"PIC, 1 x 1, its pixel cut short", pic});
    // a Photoshop picture with alpha 9 (a float far outside a byte's range made a byte).
    rows.push_back({"PSD, 1 x 1 RGBA, alpha 9", HexBytes("38 42 50 53 00 01 00 00 00 00 00 00 00 04 00 00 00 01 00 00 "
                                                          "00 01 00 08 00 03 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
                                                          "00 00 00 09")});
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
