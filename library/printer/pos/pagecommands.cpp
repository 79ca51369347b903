// VQPosPrinter's page-mode commands.
#include "vqposprinter.h"

#include "monobitmap.h"
#include "picturedecode.h"
#include "printercommand.h"
#include "rastercommands.h"

#include <cstdlib>
#include <memory>

namespace {

using HeapBlock = std::unique_ptr<unsigned char, decltype(&std::free)>;

// Pairs a heap block with std::free, so the blocks returned by the bitmap and raster helpers below
// are released on every return path, including the early RefusedCommand() returns.
HeapBlock Own(unsigned char* block) { return HeapBlock(block, &std::free); }

// Starts a frame with the two given bytes. SetPageArea and SetPageDrawDirection append more fields
// to the frame this returns.
CommandFrame Bytes(unsigned first, unsigned second) { return CommandFrame(2).Byte(first).Byte(second); }

} // namespace

bool VQPosPrinter::SelectPageMode() { return SendCommand(*this, Bytes(0x1B, 0x4C)); }

// Sends two lead bytes, then four 16-bit little-endian fields in the order x, y, width, height.
// Each int is cast to unsigned with no range check here, so a negative value goes out as its bit
// pattern.
bool VQPosPrinter::SetPageArea(int x, int y, int width, int height)
{
    CommandFrame frame = Bytes(0x1B, 0x57);
    frame.U16LE(unsigned(x)).U16LE(unsigned(y)).U16LE(unsigned(width)).U16LE(unsigned(height));
    return SendCommand(*this, frame);
}

bool VQPosPrinter::SetPageDrawDirection(int direction)
{
    return SendCommand(*this, Bytes(0x1B, 0x54).Byte(unsigned(direction)));
}

bool VQPosPrinter::PrintPage() { return SendCommand(*this, Bytes(0x1B, 0x0C)); }
bool VQPosPrinter::ClearPage() { return SendCommand(*this, CommandFrame(1).Byte(0x18)); }
bool VQPosPrinter::ExitPageMode() { return SendCommand(*this, Bytes(0x1B, 0x53)); }

bool VQPosPrinter::DrawPageRect(int x0, int y0, int x1, int y1, int colour)
{
    // The 15 matches the bytes appended: 5 lead bytes, 4 two-byte corners, the colour byte and the
    // closing 0x01. Unlike SetPageArea, the corners here are packed big-endian.
    CommandFrame frame(15);
    frame.Byte(0x1F).Byte(0x28).Byte(0x52).Byte(0x0A).Byte(0x00);
    frame.U16BE(unsigned(x0)).U16BE(unsigned(y0)).U16BE(unsigned(x1)).U16BE(unsigned(y1));
    return SendCommand(*this, frame.Byte(unsigned(colour)).Byte(0x01));
}

// A null bits pointer skips the copy and ends in RefusedCommand(). Otherwise the rows are copied
// with CopyMonoBitmapFillTail (fill 0) before BuildRasterGS8L wraps them.
CommandFrame VQPosPrinter::BuildPageMonoBitmap(const unsigned char* bits, int bytesPerRow, int width, int rows)
{
    HeapBlock clean = Own(bits ? CopyMonoBitmapFillTail(bytesPerRow, width, rows, bits, 0) : nullptr);
    if (!clean)
        return RefusedCommand();
    size_t length = 0;
    HeapBlock command = Own(BuildRasterGS8L(bytesPerRow, rows, clean.get(), &length));
    if (!command)
        return RefusedCommand();
    // BuildRasterGS8L sets length, and the frame is sized to exactly that many bytes before they
    // are copied in. Both heap blocks are freed when the function returns.
    CommandFrame frame(length);
    frame.Raw(command.get(), length);
    return frame;
}

CommandFrame VQPosPrinter::BuildPageRasterImageFromData(const unsigned char* data, size_t length, int width,
                                                        int height, int method)
{
    // The GS8L limit is checked from the width alone, before any decoding, so an oversized picture
    // is refused without paying for a decode.
    if (!RasterGS8LFits(MonoRowBytes(width), height))
        return RefusedCommand();
    int bytesPerRow = 0;
    HeapBlock bits =
        Own(ImageDataToMonoBitmap(data, length, width, height, BinarizeMethod(method), nullptr, &bytesPerRow));
    // bytesPerRow comes back from the decode rather than from MonoRowBytes(width), so the build
    // uses the row length the bitmap really has. A failed decode leaves bits null, which
    // BuildPageMonoBitmap turns into RefusedCommand().
    return BuildPageMonoBitmap(bits.get(), bytesPerRow, width, height);
}

CommandFrame VQPosPrinter::BuildPageRasterImageFromFile(const char* path, int width, int height, int method)
{
    if (!RasterGS8LFits(MonoRowBytes(width), height))
        return RefusedCommand();
    int bytesPerRow = 0;
    HeapBlock bits = Own(ImageFileToMonoBitmap(path, width, height, BinarizeMethod(method), nullptr, &bytesPerRow));
    return BuildPageMonoBitmap(bits.get(), bytesPerRow, width, height);
}

CommandFrame VQPosPrinter::BuildPageRasterImageFromPixels(const unsigned char* pixels, int width, int height,
                                                          int stride, int format, int method)
{
    // For raw pixels the row bytes come from PixelsMonoRowBytes, which also takes the format and
    // stride into account.
    if (!RasterGS8LFits(PixelsMonoRowBytes(ImagePixelsFormat(format), width, stride), height))
        return RefusedCommand();
    int bytesPerRow = 0;
    HeapBlock bits = Own(PixelsToMonoBitmap(pixels, width, height, stride, ImagePixelsFormat(format),
                                            BinarizeMethod(method), nullptr, &bytesPerRow));
    return BuildPageMonoBitmap(bits.get(), bytesPerRow, width, height);
}

bool VQPosPrinter::PrintPageMonoBitmap(const unsigned char* bits, int bytesPerRow, int width, int rows)
{
    // Each Print variant builds the same frame as its Build counterpart and passes it to
    // SendCommand, even when the build refused. The result is whatever SendCommand returns.
    return SendCommand(*this, BuildPageMonoBitmap(bits, bytesPerRow, width, rows));
}

bool VQPosPrinter::PrintPageRasterImageFromData(const unsigned char* data, size_t length, int width, int height,
                                                int method)
{
    return SendCommand(*this, BuildPageRasterImageFromData(data, length, width, height, method));
}

bool VQPosPrinter::PrintPageRasterImageFromFile(const char* path, int width, int height, int method)
{
    return SendCommand(*this, BuildPageRasterImageFromFile(path, width, height, method));
}

bool VQPosPrinter::PrintPageRasterImageFromPixels(const unsigned char* pixels, int width, int height, int stride,
                                                  int format, int method)
{
    return SendCommand(*this, BuildPageRasterImageFromPixels(pixels, width, height, stride, format, method));
}
