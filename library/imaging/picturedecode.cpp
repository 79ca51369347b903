#include "picturedecode.h"

#include "pictureformat.h"
#include "wholefile.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include <stb_image.h>

namespace {

constexpr size_t kFileHeaderBytes = 14;
constexpr uint32_t kCoreHeaderBytes = 12;  // OS/2: 16-bit sides, no compression field
constexpr uint32_t kInfoHeaderBytes = 40;  // the smallest header the own reader reads

bool PictureSizeAllowed(int64_t width, int64_t height)
{
    return width >= 1 && height >= 1 && width <= kMaxPictureSide && height <= kMaxPictureSide &&
           width * height <= kMaxPictureDots;
}

uint16_t Le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t Le32(const unsigned char* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint32_t Be32(const unsigned char* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]); }

// Dot x's palette index in a row of 1, 4 or 8 bits a dot, the leftmost dot in the
// high bits.
unsigned PaletteIndex(const unsigned char* row, size_t x, int bitsPerPixel)
{
    switch (bitsPerPixel) {
    case 1:
        return (row[x / 8] >> (7 - x % 8)) & 1;
    case 4:
        return x % 2 == 0 ? row[x / 2] >> 4 : row[x / 2] & 0x0F;
    default:
        return row[x];
    }
}

bool Take16(BmpReader& r, uint16_t* value)
{
    if (r.length < 2 || r.position > r.length - 2)
        return false;
    *value = Le16(r.data + r.position);
    r.position += 2;
    return true;
}

bool Take32(BmpReader& r, uint32_t* value)
{
    if (r.length < 4 || r.position > r.length - 4)
        return false;
    *value = Le32(r.data + r.position);
    r.position += 4;
    return true;
}

// Header fields of a bitmap, whatever its depth or compression: false when the
// bytes are no bitmap or the fields run past the length.
bool ReadBmpHeaders(BmpReader& r)
{
    if (!ReadBmpFileHeader(r) || !ReadBmpInfoHeader(r) || r.width <= 0 || r.height == 0 || r.height == INT32_MIN)
        return false;
    r.absHeight = r.height < 0 ? -int64_t(r.height) : int64_t(r.height);
    r.stride = ((int64_t(r.width) * r.bitsPerPixel + 31) / 32) * 4;
    r.outputRowBytes = int64_t(r.width) * 3;
    return true;
}

bool PixelDataFits(const BmpReader& r)
{
    return uint64_t(r.pixelOffset) + uint64_t(r.stride) * uint64_t(r.absHeight) <= uint64_t(r.length);
}

// stb_image's palette of a bitmap of 1, 4 or 8 bits holds the entries that fit
// between the headers and the pixels ((offset - 38) / 3 behind a 12-byte header), in a
// table of 256 it never clears: an index past them would print what the stack held.
// After PixelDataFits.
bool IndexesWithinStbPalette(const BmpReader& r)
{
    const int64_t entries = r.headerSize == kCoreHeaderBytes
                                ? (int64_t(r.pixelOffset) - 38) / 3
                                : (int64_t(r.pixelOffset) - int64_t(kFileHeaderBytes) - r.headerSize) / 4;
    if (entries < 1 || entries > 256)
        return false;
    if (entries >= int64_t(1) << r.bitsPerPixel)
        return true;
    for (int64_t y = 0; y < r.absHeight; ++y) {
        const unsigned char* row = r.data + r.pixelOffset + size_t(y) * size_t(r.stride);
        for (size_t x = 0; x < size_t(r.width); ++x)
            if (PaletteIndex(row, x, r.bitsPerPixel) >= entries)
                return false;
    }
    return true;
}

// What stb_image is given of a bitmap: a header kind it reads, a compression it
// decodes and every pixel row in the bytes. It would decode any other compression
// value as plain rows and fill rows missing from the file with zeros, so a header of
// a few bytes could ask for a picture of gigabytes.
bool BitmapForStb(const unsigned char* data, size_t length)
{
    BmpReader r;
    r.data = data;
    r.length = length;
    if (!ReadBmpHeaders(r))
        return false;
    switch (r.headerSize) {
    case kCoreHeaderBytes:
    case 40:
    case 56:
    case 108:
    case 124:
        break;
    default:
        return false;
    }
    switch (r.bitsPerPixel) {
    case 1:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32:
        break;
    default:
        return false;
    }
    const bool bitFields = r.compression == 3 && (r.bitsPerPixel == 16 || r.bitsPerPixel == 32);
    if (r.compression != 0 && !bitFields)
        return false;
    return PictureSizeAllowed(r.width, r.absHeight) && PixelDataFits(r) &&
           (r.bitsPerPixel > 8 || IndexesWithinStbPalette(r));
}

// Reads bytes as stb_image does: zeros past the end.
struct StbCursor {
    const unsigned char* data;
    size_t length;
    size_t position;
    int Get8() { return position < length ? data[position++] : (position++, 0); }
    int Get16() { return Get8() << 8 | Get8(); }
    int GetLe16() { return Get8() | Get8() << 8; }
    bool AtEnd() const { return position >= length; }
};

// The markers of a JPEG met in the order stb_image meets them, and what it is given
// of them: Huffman tables of at most 256 codes, scans whose Huffman and quantisation
// tables were all defined before them, and at most kMaxJpegScans scans. Its decoder
// builds a table of more codes past the table's arrays, decodes with whatever memory
// an undefined table's place holds, down to an assertion that ends the program, and
// walks every block of the picture once a scan, however few bytes the scan holds.
// Where stb_image itself stops (a marker it does not take, bad lengths, the end of the
// bytes), so does this walk, and what it would still decode is left to it.
bool JpegForStb(const unsigned char* data, size_t length)
{
    StbCursor in{data, length, 2};  // after the start-of-image marker
    bool huffman[2][4] = {}, quantisation[4] = {};
    int scans = 0;
    struct Component {
        int id, table;
    };
    std::vector<Component> components;
    bool frame = false, progressive = false;
    for (;;) {
        if (in.AtEnd())
            return true;
        if (in.Get8() != 0xFF) {
            if (frame)
                return true;  // stb_image stops at anything but a marker here
            continue;         // before the frame it looks on for one
        }
        int marker = in.Get8();
        while (marker == 0xFF)
            marker = in.Get8();
        if (marker == 0xD9)
            return true;
        if (marker == 0xC4) {
            int left = in.Get16() - 2;
            while (left > 0) {
                const int q = in.Get8();
                const int tableClass = q >> 4, id = q & 15;
                if (tableClass > 1 || id > 3)
                    return true;
                int counts[16], codes = 0;
                for (int& count : counts) {
                    count = in.Get8();
                    codes += count;
                }
                if (codes > 256)
                    return false;
                // Canonical codes: no length may hold more than it has room for.
                unsigned code = 0;
                for (int bits = 1; bits <= 16; ++bits) {
                    code += unsigned(counts[bits - 1]);
                    if (counts[bits - 1] && code - 1 >= (1u << bits))
                        return true;
                    code <<= 1;
                }
                in.position += size_t(codes);
                huffman[tableClass][id] = true;
                left -= 17 + codes;
            }
            if (left != 0)
                return true;
        } else if (marker == 0xDB) {
            int left = in.Get16() - 2;
            while (left > 0) {
                const int q = in.Get8();
                const int precision = q >> 4, id = q & 15;
                if (precision > 1 || id > 3)
                    return true;
                in.position += precision ? 128 : 64;
                quantisation[id] = true;
                left -= precision ? 129 : 65;
            }
            if (left != 0)
                return true;
        } else if (marker == 0xDD) {
            if (in.Get16() != 4)
                return true;
            in.position += 2;
        } else if ((marker >= 0xE0 && marker <= 0xEF) || marker == 0xFE) {
            const int segment = in.Get16();
            if (segment < 2)
                return true;
            in.position += size_t(segment - 2);
        } else if (!frame && (marker == 0xC0 || marker == 0xC1 || marker == 0xC2)) {
            const size_t start = in.position;
            const int segment = in.Get16();
            in.position += 5;  // precision, height, width
            const int count = in.Get8();
            for (int i = 0; i < count && i < 4; ++i) {
                const int id = in.Get8();
                in.Get8();
                components.push_back({id, in.Get8()});
            }
            in.position = start + size_t(segment);
            frame = true;
            progressive = marker == 0xC2;
        } else if (frame && marker == 0xDA) {
            if (++scans > kMaxJpegScans)
                return false;
            const size_t start = in.position;
            const int segment = in.Get16();
            const int count = in.Get8();
            if (count < 1 || count > int(components.size()) || segment != 6 + 2 * count)
                return true;
            struct Selected {
                int quantisation, dc, ac;
            };
            std::vector<Selected> selected;
            for (int i = 0; i < count; ++i) {
                const int id = in.Get8(), q = in.Get8();
                const Component* c = nullptr;
                for (const Component& candidate : components)
                    if (candidate.id == id)
                        c = &candidate;
                if (!c || q >> 4 > 3 || (q & 15) > 3 || c->table > 3)
                    return true;
                selected.push_back({c->table, q >> 4, q & 15});
            }
            const int spectralStart = in.Get8();
            in.Get8();
            const int successiveHigh = in.Get8() >> 4;
            // Baseline scans decode with both tables; progressive ones with the DC
            // table in a first DC scan and the AC table in an AC scan.
            const bool usesDc = !progressive || (spectralStart == 0 && successiveHigh == 0);
            const bool usesAc = !progressive || spectralStart != 0;
            for (const Selected& s : selected)
                if (!quantisation[s.quantisation] || (usesDc && !huffman[0][s.dc]) || (usesAc && !huffman[1][s.ac]))
                    return false;
            in.position = start + size_t(segment);
            // The entropy-coded data ends at the first marker that is no restart.
            for (;;) {
                if (in.AtEnd())
                    return true;
                if (in.Get8() != 0xFF)
                    continue;
                const size_t at = in.position - 1;
                int next = in.Get8();
                while (next == 0xFF)
                    next = in.Get8();
                if (next != 0x00 && (next < 0xD0 || next > 0xD7)) {
                    in.position = at;
                    break;
                }
            }
        } else if (frame && marker == 0xDC) {
            in.position += 4;
        } else {
            return true;
        }
    }
}

// The LZW codes of a GIF frame of that many dots, followed as stb_image decodes them:
// false when they would draw more dots than the frame holds, or where stb_image
// fails. Its decoder follows each code's string back to its first dot whether or not
// one is drawn, so the codes of a frame of one dot could cost seconds a kilobyte.
bool GifCodesWithin(StbCursor& in, int64_t dots)
{
    const int minimum = in.Get8();
    if (minimum > 12)
        return false;
    const int clear = 1 << minimum;
    std::vector<int> lengths(8192, 1);  // the dots of each code's string
    int width = minimum + 1, mask = (1 << width) - 1, next = clear + 2, previous = -1;
    bool cleared = false;
    uint32_t bits = 0;
    int bitCount = 0, blockLeft = 0;
    int64_t drawn = 0;
    for (;;) {
        if (bitCount < width) {
            if (blockLeft == 0 && (blockLeft = in.Get8()) == 0)
                return true;  // the last block: stb keeps what was drawn
            --blockLeft;
            bits |= uint32_t(in.Get8()) << bitCount;
            bitCount += 8;
            continue;
        }
        const int code = int(bits & uint32_t(mask));
        bits >>= width;
        bitCount -= width;
        if (code == clear) {
            width = minimum + 1;
            mask = (1 << width) - 1;
            next = clear + 2;
            previous = -1;
            cleared = true;
            continue;
        }
        if (code == clear + 1)
            return true;
        if (code > next || !cleared)
            return false;
        if (previous >= 0) {
            if (next == 8192)
                return false;
            lengths[size_t(next++)] = lengths[size_t(previous)] + 1;
        } else if (code == next) {
            return false;
        }
        drawn += lengths[size_t(code)];
        if (drawn > dots)
            return false;
        if ((next & mask) == 0 && next <= 0x0FFF) {
            ++width;
            mask = (1 << width) - 1;
        }
        previous = code;
    }
}

// A GIF's blocks as stb_image meets them, up to its first frame, whose codes must draw
// within it (GifCodesWithin).
bool GifForStb(const unsigned char* data, size_t length)
{
    StbCursor in{data, length, 6};  // after "GIF89a"
    const int screenWidth = in.GetLe16(), screenHeight = in.GetLe16(), flags = in.Get8();
    in.position += 2;  // background colour, aspect
    if (flags & 0x80)
        in.position += 3 * (size_t(2) << (flags & 7));
    for (;;) {
        const int tag = in.Get8();
        if (tag == 0x21) {
            if (in.Get8() == 0xF9) {  // stb reads a control block of 4 bytes, skips another
                const int size = in.Get8();
                in.position += size_t(size);
                if (size != 4)
                    continue;
            }
            for (int size = in.Get8(); size != 0; size = in.Get8())
                in.position += size_t(size);
            continue;
        }
        if (tag != 0x2C)
            return false;  // the end, or a block stb does not take, before any frame
        const int x = in.GetLe16(), y = in.GetLe16(), width = in.GetLe16(), height = in.GetLe16();
        const int frameFlags = in.Get8();
        if (x + width > screenWidth || y + height > screenHeight)
            return false;
        if (frameFlags & 0x80)
            in.position += 3 * (size_t(2) << (frameFlags & 7));
        else if (!(flags & 0x80))
            return false;  // no palette
        return GifCodesWithin(in, int64_t(width) * height);
    }
}

// What a PNG's decode inflates: where its data chunks lie, and the bytes its rows
// take once inflated (each row led by its filter byte, each pass of an interlaced
// picture on its own).
struct PngStream {
    std::vector<std::pair<size_t, uint32_t>> chunks;  // offset and length of each data chunk
    uint64_t rowBytes = 0;
    bool zlibHeader = true;  // Apple's CgBI files leave it out
};

// stb_image's count of the inflated bytes a picture's rows take.
uint64_t PngRowBytes(uint64_t width, uint64_t height, int samples, int depth, bool interlaced)
{
    const auto pass = [&](uint64_t w, uint64_t h) {
        return w && h ? ((w * uint64_t(samples) * uint64_t(depth) + 7) / 8 + 1) * h : 0;
    };
    if (!interlaced)
        return pass(width, height);
    static const int x0[7] = {0, 4, 0, 2, 0, 1, 0}, y0[7] = {0, 0, 4, 0, 2, 0, 1};
    static const int dx[7] = {8, 8, 4, 4, 2, 2, 1}, dy[7] = {8, 8, 8, 4, 4, 2, 2};
    uint64_t bytes = 0;
    for (int p = 0; p < 7; ++p)
        bytes += pass((width + uint64_t(dx[p] - x0[p] - 1)) / uint64_t(dx[p]),
                      (height + uint64_t(dy[p] - y0[p] - 1)) / uint64_t(dy[p]));
    return bytes;
}

// The chunks of a PNG up to its end chunk, each within the bytes left: stb_image
// reserves the length a data chunk claims before it reads it. True with the bytes a
// dot takes in the picture stb_image decodes: a byte a sample, two at 16 bits; grey
// 1, grey and alpha 2, colour or a palette 3, colour and alpha 4 samples, and an alpha
// more for a transparency chunk outside a palette. With the stream its decode
// inflates, when asked.
bool PngForStb(const unsigned char* data, size_t length, int* bytesPerDot, PngStream* stream)
{
    size_t position = 8;  // after the signature
    int depth = 0, colour = -1;
    uint32_t width = 0, height = 0;
    bool transparency = false, interlaced = false, apple = false;
    for (;;) {
        if (length - position < 8)
            return false;
        const uint32_t size = Be32(data + position);
        const unsigned char* type = data + position + 4;
        position += 8;
        if (size > length - position)
            return false;
        if (std::memcmp(type, "IEND", 4) == 0)
            break;
        if (std::memcmp(type, "IHDR", 4) == 0 && colour < 0 && size == 13) {
            width = Be32(data + position);
            height = Be32(data + position + 4);
            depth = data[position + 8];
            colour = data[position + 9];
            interlaced = data[position + 12] != 0;
        } else if (std::memcmp(type, "tRNS", 4) == 0) {
            transparency = true;
        } else if (std::memcmp(type, "CgBI", 4) == 0 && colour < 0) {
            apple = true;
        } else if (std::memcmp(type, "IDAT", 4) == 0 && stream) {
            stream->chunks.emplace_back(position, size);
        }
        position += size;
        if (length - position < 4)
            return false;
        position += 4;  // the check sum
    }
    int samples = 0, stored = 0;
    switch (colour) {
    case 0:
        samples = transparency ? 2 : 1;
        stored = 1;
        break;
    case 2:
        samples = transparency ? 4 : 3;
        stored = 3;
        break;
    case 3:
        samples = 3;
        stored = 1;
        break;
    case 4:
        samples = stored = 2;
        break;
    case 6:
        samples = stored = 4;
        break;
    default:
        return false;
    }
    *bytesPerDot = samples * (depth == 16 ? 2 : 1);
    if (stream) {
        stream->rowBytes = PngRowBytes(width, height, stored, depth, interlaced);
        stream->zlibHeader = !apple;
    }
    return true;
}

// stb_image inflates a PNG's data whole, whatever the picture needs, into a buffer it
// doubles as it goes: a file of 1 x 1 dots and a few hundred kilobytes of zeros cost
// it a thousand times the file. So the data is first inflated into a buffer of twice
// what the rows take (as much as stb's doubling would reach for any excess; it takes
// the zeros some encoders leave after the rows), and refused when it needs more.
constexpr uint64_t kPngInflateSlack = 1 << 16;

bool PngInflatesWithin(const unsigned char* data, const PngStream& stream)
{
    const uint64_t limit = 2 * stream.rowBytes + kPngInflateSlack;
    if (limit > uint64_t(INT_MAX))
        return false;
    std::vector<char> joined;  // at most the file, whose length is an int
    for (const auto& chunk : stream.chunks)
        joined.insert(joined.end(), data + chunk.first, data + chunk.first + chunk.second);
    if (joined.empty())
        return false;
    std::unique_ptr<char, void (*)(void*)> out(static_cast<char*>(malloc(size_t(limit))), free);
    if (!out)
        return false;
    const int in = int(joined.size());
    const int inflated = stream.zlibHeader ? stbi_zlib_decode_buffer(out.get(), int(limit), joined.data(), in)
                                           : stbi_zlib_decode_noheader_buffer(out.get(), int(limit), joined.data(), in);
    return inflated >= 0;
}

// A Targa file's palette and pixels all in the bytes: stb_image copies the pixel rows
// of an uncompressed one without looking at the end, so a file cut short would print
// memory never written, and reads past the end of the others as zeros, so a header of
// a few bytes would make a picture. Run-length packets are walked to the last dot.
// After PictureFormatOf's header test.
bool TargaForStb(const unsigned char* data, size_t length)
{
    const int width = Le16(data + 12), height = Le16(data + 14);
    if (!PictureSizeAllowed(width, height))
        return false;
    uint64_t position = 18 + uint64_t(data[0]);  // after the header and the picture's name
    if (data[1] == 1) {
        const int entries = Le16(data + 5), entryBits = data[7];
        if (entries == 0)
            return false;
        // stb_image skips the first entry's number as a count of bytes.
        position += Le16(data + 3) + uint64_t(entries) * uint64_t((entryBits + 7) / 8);
    }
    const uint64_t pixelBytes = uint64_t(data[16] + 7) / 8;  // an index or a colour
    uint64_t dots = uint64_t(width) * uint64_t(height);
    if (data[2] < 8)
        return position + dots * pixelBytes <= length;
    while (dots > 0) {
        if (position >= length)
            return false;
        const unsigned packet = data[position++];
        const uint64_t count = 1 + (packet & 127);
        const uint64_t bytes = packet & 128 ? pixelBytes : count * pixelBytes;  // a run's one pixel, or raw ones
        if (bytes > length - position)
            return false;
        position += bytes;
        dots -= std::min(count, dots);
    }
    return true;
}

struct StbFree {
    void operator()(unsigned char* p) const { stbi_image_free(p); }
};
using StbPicture = std::unique_ptr<unsigned char, StbFree>;

// The checks stb_image does not make itself, then its header: the size and stored
// components its decode reports whenever it decodes the picture. For a PNG, with the
// stream its decode inflates when png is given.
bool StbHeader(const unsigned char* data, size_t length, int* width, int* height, int* components,
               PngStream* png = nullptr)
{
    if (!data || length == 0 || length > size_t(INT_MAX))
        return false;
    const PictureFormat format = PictureFormatOf(data, length);
    int bytesPerDot = 0;  // a byte for each component stb's header gives, unless the walk says
    bool taken = false;
    switch (format) {
    case PictureFormat::BMP:
        taken = BitmapForStb(data, length);
        break;
    case PictureFormat::PNG:
        taken = PngForStb(data, length, &bytesPerDot, png);
        break;
    case PictureFormat::JPEG:
        taken = JpegForStb(data, length);
        break;
    case PictureFormat::TGA:
        taken = TargaForStb(data, length);
        break;
    case PictureFormat::GIF:
        taken = GifForStb(data, length);
        break;
    case PictureFormat::UNKNOWN:
        break;
    }
    // The declared size first: a small file can ask stb for gigabytes.
    if (!taken || !stbi_info_from_memory(data, int(length), width, height, components))
        return false;
    // stb's header gives a top-down bitmap's height as stored, negative; its decode
    // turns the rows round and reports the height itself (never INT32_MIN: refused above).
    if (*height < 0 && format == PictureFormat::BMP)
        *height = -*height;
    if (bytesPerDot == 0)
        bytesPerDot = *components;
    return PictureSizeAllowed(*width, *height) &&
           int64_t(*width) * int64_t(*height) * bytesPerDot <= kMaxPictureDecodedBytes;
}

// stb_image's RGB decode, after StbHeader.
StbPicture DecodeWithStb(const unsigned char* data, size_t length, int* width, int* height, int* components)
{
    int w = 0, h = 0, c = 0;
    PngStream png;
    if (!StbHeader(data, length, &w, &h, &c, &png))
        return nullptr;
    if (PictureFormatOf(data, length) == PictureFormat::PNG && !PngInflatesWithin(data, png))
        return nullptr;
    StbPicture picture(stbi_load_from_memory(data, int(length), &w, &h, &c, 3));
    if (!picture || !PictureSizeAllowed(w, h))
        return nullptr;
    *width = w;
    *height = h;
    *components = c;
    return picture;
}

// Every check of the own reader, all made before anything is allocated: true when
// DecodeBmpToRgb decodes the bitmap, with r holding its header, palette and sizes.
bool OwnReaderTakes(BmpReader& r)
{
    // Its palette entries are 4 bytes, read from behind a header of at least 40.
    if (!ReadBmpHeaders(r) || r.headerSize < kInfoHeaderBytes || r.compression != 0)
        return false;
    if (r.bitsPerPixel != 1 && r.bitsPerPixel != 4 && r.bitsPerPixel != 8 && r.bitsPerPixel != 24)
        return false;
    if (!PictureSizeAllowed(r.width, r.absHeight))
        return false;
    if (r.bitsPerPixel <= 8) {
        // Always 2^bits entries, whatever the colours-used field says.
        const uint64_t paletteAt = uint64_t(kFileHeaderBytes) + r.headerSize;
        const uint64_t paletteBytes = (uint64_t(1) << r.bitsPerPixel) * 4;
        if (paletteAt + paletteBytes > r.length)
            return false;
        r.palette = r.data + paletteAt;
    }
    // All pixel rows must be there.
    return PixelDataFits(r);
}

struct PictureSize {
    int bits = 0, width = 0, height = 0;
};

// The own reader's size when it takes the bitmap: its header is all it checks.
bool OwnReaderSize(const unsigned char* data, size_t length, PictureSize* size)
{
    BmpReader r;
    r.data = data;
    r.length = length;
    if (!data || !OwnReaderTakes(r))
        return false;
    *size = {r.bitsPerPixel, r.width, int(r.absHeight)};
    return true;
}

void ReportSize(const PictureSize& size, int* bitsPerPixel, int* width, int* height)
{
    if (bitsPerPixel)
        *bitsPerPixel = size.bits;
    if (width)
        *width = size.width;
    if (height)
        *height = size.height;
}

using RgbPicture = std::unique_ptr<unsigned char, void (*)(void*)>;

// The picture decoded once, by the own reader or else by stb_image; null when neither takes it.
RgbPicture DecodePicture(const unsigned char* data, size_t length, PictureSize* size)
{
    if (unsigned char* rgb = DecodeBmpToRgb(data, length, &size->bits, &size->width, &size->height))
        return RgbPicture(rgb, free);
    int components = 0;
    StbPicture picture = DecodeWithStb(data, length, &size->width, &size->height, &components);
    size->bits = components * 8;
    return RgbPicture(picture.release(), stbi_image_free);
}

bool TargetAllowed(int width, int height)
{
    return width >= 1 && height >= 1 && int64_t(width) * height <= kMaxPictureDots;
}

constexpr size_t kMaxPictureFileBytes = size_t(INT_MAX);  // stb takes an int length

} // namespace

bool ReadBmpFileHeader(BmpReader& r)
{
    r.position = 0;
    if (!r.data || r.length < kFileHeaderBytes || r.data[0] != 'B' || r.data[1] != 'M')
        return false;
    r.position = 2;
    return Take32(r, &r.fileSize) && Take32(r, &r.reserved) && Take32(r, &r.pixelOffset);
}

bool ReadBmpInfoHeader(BmpReader& r)
{
    r.position = kFileHeaderBytes;
    if (!Take32(r, &r.headerSize))
        return false;
    if (r.headerSize == kCoreHeaderBytes) {
        uint16_t width = 0, height = 0;
        if (!Take16(r, &width) || !Take16(r, &height) || !Take16(r, &r.planes) || !Take16(r, &r.bitsPerPixel))
            return false;
        r.width = width;
        r.height = height;
        r.compression = 0;
        return true;
    }
    uint32_t width = 0, height = 0;
    if (!Take32(r, &width) || !Take32(r, &height) || !Take16(r, &r.planes) || !Take16(r, &r.bitsPerPixel) ||
        !Take32(r, &r.compression))
        return false;
    r.width = static_cast<int32_t>(width);
    r.height = static_cast<int32_t>(height);
    return true;
}

bool DecodeBmpRows(BmpReader& r)
{
    std::unique_ptr<unsigned char[]> row(new (std::nothrow) unsigned char[size_t(r.stride)]);
    if (!row)
        return false;
    const size_t width = size_t(r.width);
    for (int64_t i = 0; i < r.absHeight; ++i) {
        const uint64_t at = uint64_t(r.pixelOffset) + uint64_t(i) * uint64_t(r.stride);
        if (at + uint64_t(r.stride) > r.length)
            return false;
        memcpy(row.get(), r.data + at, size_t(r.stride));
        const int64_t y = r.height > 0 ? r.absHeight - 1 - i : i;
        unsigned char* out = r.rgb + size_t(y) * size_t(r.outputRowBytes);
        const unsigned char* src = row.get();
        if (r.bitsPerPixel <= 8) {
            for (size_t x = 0; x < width; ++x) {
                const unsigned char* entry = r.palette + size_t(PaletteIndex(src, x, r.bitsPerPixel)) * 4;
                out[x * 3] = entry[2];
                out[x * 3 + 1] = entry[1];
                out[x * 3 + 2] = entry[0];
            }
        } else {
            for (size_t x = 0; x < width; ++x) {
                out[x * 3] = src[x * 3 + 2];
                out[x * 3 + 1] = src[x * 3 + 1];
                out[x * 3 + 2] = src[x * 3];
            }
        }
    }
    return true;
}

unsigned char* DecodeBmpToRgb(const unsigned char* data, size_t length, int* bitsPerPixel, int* width, int* height)
{
    if (!data || length == 0 || !bitsPerPixel || !width || !height)
        return nullptr;
    BmpReader r;
    r.data = data;
    r.length = length;
    if (!OwnReaderTakes(r))
        return nullptr;
    r.rgb = static_cast<unsigned char*>(malloc(size_t(r.outputRowBytes) * size_t(r.absHeight)));
    if (!r.rgb)
        return nullptr;
    if (!DecodeBmpRows(r)) {
        free(r.rgb);
        return nullptr;
    }
    *bitsPerPixel = r.bitsPerPixel;
    *width = r.width;
    *height = int(r.absHeight);
    return r.rgb;
}

unsigned char* RgbToMonoBitmap(const unsigned char* rgb, int width, int height, int targetWidth, int targetHeight,
                               BinarizeMethod method, size_t* totalBytes, int* bytesPerRow)
{
    if (!rgb || width < 1 || height < 1 || !TargetAllowed(targetWidth, targetHeight))
        return nullptr;
    std::unique_ptr<unsigned char, void (*)(void*)> scaled(nullptr, free);
    const unsigned char* source = rgb;
    if (targetWidth != width || targetHeight != height) {
        scaled.reset(ScaleRgbBicubic(width, height, rgb, targetWidth, targetHeight));
        if (!scaled)
            return nullptr;
        source = scaled.get();
    }
    std::unique_ptr<unsigned char, void (*)(void*)> grey(
        PixelsToGray(source, targetWidth, targetHeight, targetWidth * 3, ImagePixelsFormat::RGB), free);
    if (!grey)
        return nullptr;
    return BinarizeGray(grey.get(), targetWidth, targetHeight, targetWidth, method, totalBytes, bytesPerRow);
}

unsigned char* ImageDataToMonoBitmap(const unsigned char* data, size_t length, int targetWidth, int targetHeight,
                                     BinarizeMethod method, size_t* totalBytes, int* bytesPerRow)
{
    // The method first: a picture is worth decoding and scaling only for one.
    if (!data || length == 0 || !MethodValid(method) || !TargetAllowed(targetWidth, targetHeight))
        return nullptr;
    PictureSize size;
    RgbPicture picture = DecodePicture(data, length, &size);
    if (!picture)
        return nullptr;
    return RgbToMonoBitmap(picture.get(), size.width, size.height, targetWidth, targetHeight, method, totalBytes,
                           bytesPerRow);
}

unsigned char* ImageFileToMonoBitmap(const char* path, int targetWidth, int targetHeight, BinarizeMethod method,
                                     size_t* totalBytes, int* bytesPerRow)
{
    if (!MethodValid(method) || !TargetAllowed(targetWidth, targetHeight))
        return nullptr;
    std::vector<unsigned char> bytes;
    if (!ReadWholeFile(path, kMaxPictureFileBytes, &bytes))
        return nullptr;
    return ImageDataToMonoBitmap(bytes.data(), bytes.size(), targetWidth, targetHeight, method, totalBytes,
                                 bytesPerRow);
}

bool ImageSizeFromData(const unsigned char* data, size_t length, int* bitsPerPixel, int* width, int* height)
{
    PictureSize size;
    if (!OwnReaderSize(data, length, &size)) {
        // Only stb's decode tells whether a PNG or JPEG is whole, and its header leaves
        // out the alpha that a PNG's transparency chunk adds.
        int components = 0;
        if (!DecodeWithStb(data, length, &size.width, &size.height, &components))
            return false;
        size.bits = components * 8;
    }
    ReportSize(size, bitsPerPixel, width, height);
    return true;
}

bool ImageSizeFromFile(const char* path, int* bitsPerPixel, int* width, int* height)
{
    std::vector<unsigned char> bytes;
    if (!ReadWholeFile(path, kMaxPictureFileBytes, &bytes))
        return false;
    return ImageSizeFromData(bytes.data(), bytes.size(), bitsPerPixel, width, height);
}

bool ImageHeaderSizeFromData(const unsigned char* data, size_t length, int* width, int* height)
{
    PictureSize size;
    int components = 0;
    if (!OwnReaderSize(data, length, &size) && !StbHeader(data, length, &size.width, &size.height, &components))
        return false;
    ReportSize(size, nullptr, width, height);
    return true;
}

bool ImageHeaderSizeFromFile(const char* path, int* width, int* height)
{
    std::vector<unsigned char> bytes;
    if (!ReadWholeFile(path, kMaxPictureFileBytes, &bytes))
        return false;
    return ImageHeaderSizeFromData(bytes.data(), bytes.size(), width, height);
}

unsigned char* UnpackMonoBitmap(const unsigned char* bits, int bytesPerRow, int width, int height)
{
    if (!bits || width < 1 || height < 1 || bytesPerRow < (int64_t(width) + 7) / 8)
        return nullptr;
    unsigned char* dots = static_cast<unsigned char*>(malloc(size_t(width) * size_t(height)));
    if (!dots)
        return nullptr;
    for (int y = 0; y < height; ++y) {
        const unsigned char* row = bits + size_t(y) * size_t(bytesPerRow);
        unsigned char* out = dots + size_t(y) * size_t(width);
        for (int x = 0; x < width; ++x)
            out[x] = (row[x / 8] >> (7 - x % 8)) & 1;
    }
    return dots;
}

unsigned char* PackColumnBitmap(const unsigned char* dots, int width, int height)
{
    if (!dots || width < 1 || height < 1)
        return nullptr;
    const size_t perColumn = (size_t(height) + 7) / 8;
    unsigned char* columns = static_cast<unsigned char*>(calloc(size_t(width) * perColumn, 1));
    if (!columns)
        return nullptr;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (dots[size_t(y) * size_t(width) + size_t(x)])
                columns[size_t(x) * perColumn + size_t(y) / 8] |= static_cast<unsigned char>(0x80u >> (y % 8));
    return columns;
}

unsigned char* DecodeToColumnBitmap(const unsigned char* rgb, int width, int height, BinarizeMethod method,
                                    int* bytesPerColumn)
{
    int bytesPerRow = 0;
    std::unique_ptr<unsigned char, void (*)(void*)> mono(
        RgbToMonoBitmap(rgb, width, height, width, height, method, nullptr, &bytesPerRow), free);
    if (!mono)
        return nullptr;
    std::unique_ptr<unsigned char, void (*)(void*)> dots(UnpackMonoBitmap(mono.get(), bytesPerRow, width, height),
                                                         free);
    if (!dots)
        return nullptr;
    unsigned char* columns = PackColumnBitmap(dots.get(), width, height);
    if (columns && bytesPerColumn)
        *bytesPerColumn = (height + 7) / 8;
    return columns;
}

unsigned char* ImageDataToColumnBitmap(const unsigned char* data, size_t length, BinarizeMethod method,
                                       size_t* totalBytes, int* bytesPerColumn, int* width, int* bitsPerPixel)
{
    PictureSize size;
    RgbPicture picture = DecodePicture(data, length, &size);
    if (!picture)
        return nullptr;
    int perColumn = 0;
    unsigned char* columns = DecodeToColumnBitmap(picture.get(), size.width, size.height, method, &perColumn);
    if (totalBytes)
        *totalBytes = columns ? size_t(size.width) * size_t(perColumn) : 0;
    if (bytesPerColumn)
        *bytesPerColumn = columns ? perColumn : 0;
    ReportSize(size, bitsPerPixel, width, nullptr);
    return columns;
}
