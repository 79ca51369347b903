// VQPosPrinter's barcodes, QR and PDF417 codes, lines, stored logos, raster pictures
// and black-mark positions.
#include "vqposprinter.h"

#include "monobitmap.h"
#include "picturedecode.h"
#include "printercommand.h"
#include "rastercommands.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace {

using MallocBlock = std::unique_ptr<unsigned char, decltype(&std::free)>;

// Ties a block returned by the bitmap, raster or decode helpers to std::free, so every return path
// below releases it.
MallocBlock Owned(unsigned char* block) { return MallocBlock(block, &std::free); }

// GS ( k with one parameter byte: 1D 28 6B 03 00 cn fn value.
void GsParenK(CommandFrame& frame, unsigned cn, unsigned fn, unsigned value)
{
    // Appends exactly 8 bytes. The frame sizes below are counted in these 8-byte blocks.
    frame.Byte(0x1D).Byte(0x28).Byte(0x6B).Byte(0x03).Byte(0x00).Byte(cn).Byte(fn).Byte(value);
}

// GS ( k storing the symbol data: 1D 28 6B pL pH cn 50 30 text, pL pH = n + 3.
void GsParenKStore(CommandFrame& frame, unsigned cn, const char* text, size_t length)
{
    // Appends 8 + length bytes. Example: a 20-byte text writes 23 as the length.
    frame.Byte(0x1D).Byte(0x28).Byte(0x6B).Length16(length + 3).Byte(cn).Byte(0x50).Byte(0x30).Raw(text, length);
}

// GS ( k printing the stored symbol: 1D 28 6B 03 00 cn 51 30.
void GsParenKPrint(CommandFrame& frame, unsigned cn) { GsParenK(frame, cn, 0x51, 0x30); }

constexpr unsigned kQrCode = 0x31;
constexpr unsigned kPdf417 = 0x30;
constexpr int kGSv0BandRows = 24;
constexpr int kJbigBandRows = 255;

// A range check on the raw int, done before any cast to RasterCompression.
bool CompressionKnown(int compression)
{
    return compression >= int(RasterCompression::UNCOMPRESSED) && compression <= int(RasterCompression::JBIG);
}

} // namespace

CommandFrame VQPosPrinter::BuildBarcode(int type, const unsigned char* data, size_t length)
{
    if (!data)
        return RefusedCommand();
    // length + 4 counts three lead bytes, the one-byte length from Length8 and the data.
    CommandFrame frame(length + 4);
    frame.Byte(0x1D).Byte(0x6B).Byte(unsigned(type)).Length8(length).Raw(data, length);
    return frame;
}

bool VQPosPrinter::PrintBarcode(int type, const unsigned char* data, int length)
{
    // A negative length is refused before the cast to size_t, which would turn it into a huge
    // size.
    return length >= 0 && SendCommand(*this, BuildBarcode(type, data, size_t(length)));
}

CommandFrame VQPosPrinter::BuildQRCode(int version, int errorLevel, const char* text)
{
    if (!text)
        return RefusedCommand();
    const size_t n = std::strlen(text);
    // n + 7 counts five lead bytes, two length bytes and the text.
    CommandFrame frame(n + 7);
    frame.Byte(0x1D).Byte(0x6B).Byte(0x61).Byte(unsigned(version)).Byte(unsigned(errorLevel)).Length16(n).Raw(text, n);
    return frame;
}

bool VQPosPrinter::PrintQRCode(int version, int errorLevel, const char* text)
{
    return SendCommand(*this, BuildQRCode(version, errorLevel, text));
}

bool VQPosPrinter::PrintQRCodeUseEpsonCmd(int moduleSize, int errorLevel, const char* text)
{
    if (!text)
        return false;
    const size_t n = std::strlen(text);
    // n + 32 counts the size and level blocks (8 each), the store (n + 8) and the print block (8).
    CommandFrame frame(n + 32);
    GsParenK(frame, kQrCode, 0x43, unsigned(moduleSize));
    // Levels 1 to 4 are L, M, Q, H: 48 to 51. Only the low byte travels.
    GsParenK(frame, kQrCode, 0x45, unsigned(errorLevel) + 47u);
    GsParenKStore(frame, kQrCode, text, n);
    GsParenKPrint(frame, kQrCode);
    return SendCommand(*this, frame);
}

bool VQPosPrinter::PrintPDF417BarcodeUseEpsonCmd(int columns, int rows, int moduleWidth, int rowHeight,
                                                 int errorLevel, int options, const char* text)
{
    if (!text)
        return false;
    const size_t n = std::strlen(text);
    // n + 65 counts four 8-byte blocks, the 9-byte level command, the options block, the store (n
    // + 8) and the print block.
    CommandFrame frame(n + 65);
    GsParenK(frame, kPdf417, 0x41, unsigned(columns));
    GsParenK(frame, kPdf417, 0x42, unsigned(rows));
    GsParenK(frame, kPdf417, 0x43, unsigned(moduleWidth));
    GsParenK(frame, kPdf417, 0x44, unsigned(rowHeight));
    // The error level takes a four-parameter block, so it is written out here instead of through
    // GsParenK. A level of 0 sends 48.
    frame.Byte(0x1D).Byte(0x28).Byte(0x6B).Byte(0x04).Byte(0x00).Byte(kPdf417).Byte(0x45).Byte(0x30);
    frame.Byte(unsigned(errorLevel) + 48u);
    GsParenK(frame, kPdf417, 0x46, unsigned(options));
    GsParenKStore(frame, kPdf417, text, n);
    GsParenKPrint(frame, kPdf417);
    return SendCommand(*this, frame);
}

bool VQPosPrinter::PrintDoubleQRCode(int unit, int x1, int a1, int b1, const char* text1, int x2, int a2, int b2,
                                     const char* text2)
{
    if (!text1 || !text2)
        return false;
    const size_t n1 = std::strlen(text1), n2 = std::strlen(text2);
    // Each length travels in two bytes, so a longer text is refused rather than cut short.
    if (n1 > 0xFFFF || n2 > 0xFFFF)
        return false;
    // 16 counts four lead bytes plus six bytes of fields per code. In each code's block, b is sent
    // before a.
    CommandFrame frame(n1 + n2 + 16);
    frame.Byte(0x1F).Byte(0x51).Byte(0x02).Byte(unsigned(unit));
    frame.U16BE(unsigned(x1)).U16BE(unsigned(n1)).Byte(unsigned(b1)).Byte(unsigned(a1)).Raw(text1, n1);
    frame.U16BE(unsigned(x2)).U16BE(unsigned(n2)).Byte(unsigned(b2)).Byte(unsigned(a2)).Raw(text2, n2);
    return SendCommand(*this, frame);
}

bool VQPosPrinter::PrintHorizontalLines(int x0, int x1, int count)
{
    // The count cap also bounds the frame size at 7 bytes per line. Example: a count of 3 gives 21
    // bytes.
    if (count < 1 || count > kMaxPaperRows)
        return false;
    CommandFrame frame(size_t(count) * 7);
    // The loop stops appending as soon as frame.Ok() reports false.
    for (int i = 0; i < count && frame.Ok(); ++i)
        frame.Byte(0x1D).Byte(0x27).Byte(0x01).U16LE(unsigned(x0)).U16LE(unsigned(x1));
    return SendCommand(*this, frame);
}

bool VQPosPrinter::PrintMultipleHorizontalLinesAtOneRow(int n, const int* starts, const int* ends)
{
    // A negative count says the arrays hold nothing: its low byte could read 255 lines.
    if (!starts || !ends || n < 0)
        return false;
    // The count is one byte; the command carries exactly that many lines.
    const int count = n & 0xFF;
    // Example: a count of 5 gives 5 x 4 + 3 = 23 bytes. starts and ends must each hold at least
    // count entries.
    CommandFrame frame(size_t(count) * 4 + 3);
    frame.Byte(0x1D).Byte(0x27).Byte(unsigned(count));
    for (int i = 0; i < count; ++i)
        frame.U16LE(unsigned(starts[i])).U16LE(unsigned(ends[i]));
    return SendCommand(*this, frame);
}

bool VQPosPrinter::DownloadNVBitImages(int n, const int* xs, const int* ys, const unsigned char* const* images)
{
    // The image count is one byte; the command carries exactly that many images.
    const int count = n & 0xFF;
    // With a count of 0 the arrays are never read, so nulls are accepted and only the 3-byte
    // header is sent.
    if (count > 0 && (!xs || !ys || !images))
        return false;
    size_t total = 3;
    for (int i = 0; i < count; ++i) {
        // Both sides must fit the command's 16-bit fields.
        if (xs[i] < 0 || xs[i] > 0xFFFF || ys[i] < 0 || ys[i] > 0xFFFF)
            return false;
        // xs x 8 by ys x 8 dots, one bit each.
        const int64_t bytes = int64_t(xs[i]) * ys[i] * 8;
        if (bytes * 8 > kMaxPictureDots || (bytes > 0 && !images[i]))
            return false;
        // Each image adds its 4 size bytes to its data bytes.
        total += 4 + size_t(bytes);
    }
    CommandFrame frame(total);
    frame.Byte(0x1C).Byte(0x71).Byte(unsigned(count));
    for (int i = 0; i < count; ++i)
        frame.U16LE(unsigned(xs[i])).U16LE(unsigned(ys[i])).Raw(images[i], size_t(xs[i]) * size_t(ys[i]) * 8);
    return SendCommand(*this, frame);
}

bool VQPosPrinter::DownloadNVBitImagesFromImageData(int n, const unsigned char* const* pictures,
                                                    const size_t* lengths)
{
    const int count = n & 0xFF;
    if (count > 0 && (!pictures || !lengths))
        return false;
    try {
        // Entries start at 0 and null, so a picture that does not decode is sent as a 0 x 0 image
        // with no data.
        std::vector<int> xs(size_t(count), 0), ys(size_t(count), 0);
        std::vector<MallocBlock> bitmaps;
        std::vector<const unsigned char*> images(size_t(count), nullptr);
        // Reserving up front keeps push_back from reallocating, so each bitmaps.back().get()
        // pointer stays paired with its own picture.
        bitmaps.reserve(size_t(count));
        for (int i = 0; i < count; ++i) {
            int bytesPerColumn = 0, width = 0;
            bitmaps.push_back(Owned(pictures[i] ? ImageDataToColumnBitmap(pictures[i], lengths[i],
                                                                          BinarizeMethod::MEAN_THRESHOLD, nullptr,
                                                                          &bytesPerColumn, &width, nullptr)
                                                : nullptr));
            // A picture that does not decode keeps its place as an empty entry.
            if (!bitmaps.back())
                continue;
            // Whole groups of 8 columns only: the columns past them are not sent.
            xs[size_t(i)] = width / 8;
            // The column height in bytes becomes the y size, each byte holding 8 dots.
            ys[size_t(i)] = bytesPerColumn;
            images[size_t(i)] = bitmaps.back().get();
        }
        return DownloadNVBitImages(count, xs.data(), ys.data(), images.data());
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool VQPosPrinter::RasterPictureFits(int compression, int64_t bytesPerRow)
{
    // The compression is checked before the cast, so RasterCommandFits only sees known values.
    return CompressionKnown(compression) && RasterCommandFits(RasterCompression(compression), bytesPerRow);
}

bool VQPosPrinter::PrintMonoBitmap(const unsigned char* bits, int bytesPerRow, int width, int rows, int compression)
{
    if (!bits || !CompressionKnown(compression))
        return false;
    // The rows are copied with fill 0 before encoding. A failed copy returns false.
    MallocBlock clean = Owned(CopyMonoBitmapFillTail(bytesPerRow, width, rows, bits, 0));
    if (!clean)
        return false;
    size_t length = 0;
    unsigned char* built = nullptr;
    // Uncompressed output is split into 24-row bands and JBIG into 255-row bands. RLE is built row
    // by row.
    switch (RasterCompression(compression)) {
    case RasterCompression::UNCOMPRESSED:
        built = BuildRasterGSv0(bytesPerRow, rows, clean.get(), kGSv0BandRows, &length);
        break;
    case RasterCompression::RLE:
        built = BuildRasterRleRows(bytesPerRow, rows, clean.get(), &length);
        break;
    case RasterCompression::JBIG:
        built = BuildRasterJbigBands(bytesPerRow, rows, clean.get(), kJbigBandRows, &length);
        break;
    }
    MallocBlock command = Owned(built);
    // A build that returns null gives false without sending anything.
    return command && SendCommand(*this, command.get(), length);
}

bool VQPosPrinter::PrintRasterImageFromData(const unsigned char* data, size_t length, int width, int height,
                                            int method, int compression)
{
    // The row size is checked against the chosen compression before decoding, so an oversized
    // picture is refused without a decode.
    if (!RasterPictureFits(compression, MonoRowBytes(width)))
        return false;
    int bytesPerRow = 0;
    MallocBlock bits = Owned(
        ImageDataToMonoBitmap(data, length, width, height, BinarizeMethod(method), nullptr, &bytesPerRow));
    // A failed decode leaves bits null, and the call returns false.
    return bits && PrintMonoBitmap(bits.get(), bytesPerRow, width, height, compression);
}

bool VQPosPrinter::PrintRasterImageFromFile(const char* path, int width, int height, int method, int compression)
{
    if (!RasterPictureFits(compression, MonoRowBytes(width)))
        return false;
    int bytesPerRow = 0;
    MallocBlock bits =
        Owned(ImageFileToMonoBitmap(path, width, height, BinarizeMethod(method), nullptr, &bytesPerRow));
    return bits && PrintMonoBitmap(bits.get(), bytesPerRow, width, height, compression);
}

bool VQPosPrinter::PrintRasterImageFromPixels(const unsigned char* pixels, int width, int height, int stride,
                                              int format, int method, int compression)
{
    // For raw pixels the row bytes come from the format, width and stride.
    if (!RasterPictureFits(compression, PixelsMonoRowBytes(ImagePixelsFormat(format), width, stride)))
        return false;
    int bytesPerRow = 0;
    MallocBlock bits = Owned(PixelsToMonoBitmap(pixels, width, height, stride, ImagePixelsFormat(format),
                                                BinarizeMethod(method), nullptr, &bytesPerRow));
    return bits && PrintMonoBitmap(bits.get(), bytesPerRow, width, height, compression);
}

bool VQPosPrinter::SetBlackMarkPaperPrintPosition(int offset)
{
    // The two black-mark setters differ only in the constant that selects which position the
    // offset sets.
    return SendCommand(*this, BlackMarkPositionFrame(kBlackMarkPrintStart, offset));
}

bool VQPosPrinter::SetBlackMarkPaperCutPosition(int offset)
{
    return SendCommand(*this, BlackMarkPositionFrame(kBlackMarkCut, offset));
}
