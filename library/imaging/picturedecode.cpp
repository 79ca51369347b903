#include "picturedecode.h"

#include "picturechecks.h"
#include "pictureformat.h"
#include "wholefile.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include <stb_image.h>

namespace {

constexpr uint32_t kInfoHeaderBytes = 40;  // the smallest header the own reader reads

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

} // namespace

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

namespace {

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

// Many tools write a Targa or a bitmap of 32 bits with a fourth byte that means no
// transparency: a Targa's descriptor gives it 0 attribute bits, or it is 0 on every
// dot. stb reads it as alpha all the same (save the plain 32-bit bitmap), and the
// picture would print blank: it is opaque. A PNG's or a GIF's alpha always means it.
void SettleMeaninglessAlpha(PictureFormat format, const unsigned char* data, unsigned char* pixels, int width,
                            int height, int components)
{
    if (components % 2 != 0 || (format != PictureFormat::TGA && format != PictureFormat::BMP))
        return;
    const size_t dots = size_t(width) * size_t(height);
    unsigned char* alpha = pixels + components - 1;
    const bool attributeBits = format != PictureFormat::TGA || (data[17] & 0x0F) != 0;
    if (attributeBits) {
        for (size_t i = 0; i < dots; ++i)
            if (alpha[i * size_t(components)] != 0)
                return;
    }
    for (size_t i = 0; i < dots; ++i)
        alpha[i * size_t(components)] = 0xFF;
}

// stb_image's decode, after StbHeader, in the samples the file holds (components of
// them a dot: 1 grey, 2 grey and alpha, 3 RGB, 4 RGBA), so that an alpha is kept and
// no picture is widened for nothing.
StbPicture DecodeWithStb(const unsigned char* data, size_t length, int* width, int* height, int* components)
{
    int w = 0, h = 0, c = 0;
    PngStream png;
    if (!StbHeader(data, length, &w, &h, &c, &png))
        return nullptr;
    const PictureFormat format = PictureFormatOf(data, length);
    if (format == PictureFormat::PNG && !PngInflatesWithin(data, png))
        return nullptr;
    StbPicture picture(stbi_load_from_memory(data, int(length), &w, &h, &c, 0));
    if (!picture || !PictureSizeAllowed(w, h) || c < 1 || c > 4)
        return nullptr;
    SettleMeaninglessAlpha(format, data, picture.get(), w, h, c);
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
    int channels = 3;  // samples a decoded dot
};

// The own reader's size when it takes the bitmap: its header is all it checks.
bool OwnReaderSize(const unsigned char* data, size_t length, PictureSize* size)
{
    BmpReader r;
    r.data = data;
    r.length = length;
    if (!data || !OwnReaderTakes(r))
        return false;
    *size = {r.bitsPerPixel, r.width, int(r.absHeight), 3};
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

using DecodedPicture = std::unique_ptr<unsigned char, void (*)(void*)>;

// The picture decoded once, by the own reader (RGB) or else by stb_image (its samples);
// null when neither takes it.
DecodedPicture DecodePicture(const unsigned char* data, size_t length, PictureSize* size)
{
    if (unsigned char* rgb = DecodeBmpToRgb(data, length, &size->bits, &size->width, &size->height)) {
        size->channels = 3;
        return DecodedPicture(rgb, free);
    }
    int components = 0;
    StbPicture picture = DecodeWithStb(data, length, &size->width, &size->height, &components);
    size->bits = components * 8;
    size->channels = components;
    return DecodedPicture(picture.release(), stbi_image_free);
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

unsigned char* RgbToMonoBitmap(const unsigned char* pixels, int channels, int width, int height, int targetWidth,
                               int targetHeight, BinarizeMethod method, size_t* totalBytes, int* bytesPerRow)
{
    if (!pixels || channels < 1 || channels > 4 || width < 1 || height < 1 ||
        !TargetAllowed(targetWidth, targetHeight))
        return nullptr;
    if (targetWidth == width && targetHeight == height)
        return DecodedToMonoBitmap(pixels, width, height, channels, method, totalBytes, bytesPerRow);
    using Block = std::unique_ptr<unsigned char, void (*)(void*)>;
    if (DecodedTranslucent(pixels, width, height, channels)) {
        // Laid over white before it is resampled: the colour under a transparent dot
        // (black, as most encoders leave it) must not bleed into the dots beside it.
        Block grey(DecodedToGray(pixels, width, height, channels), free);
        Block scaled(grey ? ScaleBicubic(width, height, grey.get(), 1, 1, targetWidth, targetHeight) : nullptr, free);
        return scaled ? BinarizeGray(scaled.get(), targetWidth, targetHeight, targetWidth, method, totalBytes,
                                     bytesPerRow)
                      : nullptr;
    }
    // Opaque: its colour samples alone, as a decode of three samples gives them.
    const int colour = channels >= 3 ? 3 : 1;
    Block scaled(ScaleBicubic(width, height, pixels, channels, colour, targetWidth, targetHeight), free);
    return scaled ? DecodedToMonoBitmap(scaled.get(), targetWidth, targetHeight, colour, method, totalBytes,
                                        bytesPerRow)
                  : nullptr;
}

unsigned char* ImageDataToMonoBitmap(const unsigned char* data, size_t length, int targetWidth, int targetHeight,
                                     BinarizeMethod method, size_t* totalBytes, int* bytesPerRow)
{
    // The method first: a picture is worth decoding and scaling only for one.
    if (!data || length == 0 || !MethodValid(method) || !TargetAllowed(targetWidth, targetHeight))
        return nullptr;
    PictureSize size;
    DecodedPicture picture = DecodePicture(data, length, &size);
    if (!picture)
        return nullptr;
    return RgbToMonoBitmap(picture.get(), size.channels, size.width, size.height, targetWidth, targetHeight, method,
                           totalBytes, bytesPerRow);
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

unsigned char* DecodeToColumnBitmap(const unsigned char* pixels, int channels, int width, int height,
                                    BinarizeMethod method, int* bytesPerColumn)
{
    int bytesPerRow = 0;
    std::unique_ptr<unsigned char, void (*)(void*)> mono(
        RgbToMonoBitmap(pixels, channels, width, height, width, height, method, nullptr, &bytesPerRow), free);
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
    DecodedPicture picture = DecodePicture(data, length, &size);
    if (!picture)
        return nullptr;
    int perColumn = 0;
    unsigned char* columns =
        DecodeToColumnBitmap(picture.get(), size.channels, size.width, size.height, method, &perColumn);
    if (totalBytes)
        *totalBytes = columns ? size_t(size.width) * size_t(perColumn) : 0;
    if (bytesPerColumn)
        *bytesPerColumn = columns ? perColumn : 0;
    ReportSize(size, bitsPerPixel, width, nullptr);
    return columns;
}
