/*
 * Builds the label-language commands for VQLabelPrinter. Each method packs fixed command bytes,
 * 16-bit little-endian values and a field into a CommandFrame sized up front, then sends it in one
 * write through SendCommand. Text fields must end at their first zero byte, and wide text is first
 * converted to a charset and then takes the same path. Pictures become one-bit rows with their
 * padding bits cleared, are checked against the 16-bit width and height fields, and go out either
 * plain or JBIG-encoded. Blocks from the conversion and codec helpers are held in unique_ptrs
 * released with free.
 */
#include "vqlabelprinter.h"

#include "convertwidetocharset.h"
#include "jbigcodec.h"
#include "monobitmap.h"
#include "picturedecode.h"
#include "printercommand.h"
#include "rastercommands.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <memory>

namespace {

using HeapBlock = std::unique_ptr<unsigned char, decltype(&std::free)>;

// Wraps a malloc'd block so that every return path frees it; a null block gives an empty holder.
HeapBlock Own(unsigned char* block) { return HeapBlock(block, &std::free); }

// Three command bytes and 16-bit values, low byte first.
CommandFrame Command(unsigned a, unsigned b, unsigned c, std::initializer_list<int> values, size_t extra = 0)
{
    // The frame is reserved for the command bytes, two bytes per value and the extra. For example,
    // {x, y, width, height} with an extra of 1 reserves 3 + 8 + 1 = 12 bytes.
    CommandFrame frame(3 + 2 * values.size() + extra);
    frame.Byte(a).Byte(b).Byte(c);
    for (int value : values)
        frame.U16LE(unsigned(value));
    return frame;
}

// The printer reads a field up to its first 00: bytes after one would be label
// commands. Zeros only at the end are harmless.
bool EndsAtFirstZero(const unsigned char* data, int length)
{
    // For example, "AB" followed by two zeros passes, while "A", zero, "B" fails because B follows
    // the first zero.
    const void* zero = std::memchr(data, 0, size_t(length));
    if (!zero)
        return true;
    for (const unsigned char* p = static_cast<const unsigned char*>(zero); p < data + length; ++p)
        if (*p != 0)
            return false;
    return true;
}

bool FieldData(const unsigned char* data, int length)
{
    return data && length >= 0 && EndsAtFirstZero(data, length);
}

constexpr int64_t kMaxPictureField = 0xFFFF;

// The picture commands' 16-bit fields: B x 8 dots wide, rows high.
bool PictureFieldsFit(int64_t bytesPerRow, int64_t rows)
{
    // Worked in 64 bits so the multiply cannot overflow. 8191 bytes per row gives 65528 dots and
    // fits; 8192 gives 65536 and is refused.
    return bytesPerRow * 8 <= kMaxPictureField && rows <= kMaxPictureField;
}

// The rows with the bits past the width cleared; null when the sizes do not fit the
// picture command's fields.
HeapBlock PictureRows(const unsigned char* bits, int bytesPerRow, int width, int rows)
{
    if (!bits || bytesPerRow < 1 || rows < 1 || width < 1 || !PictureFieldsFit(bytesPerRow, rows))
        return Own(nullptr);
    return Own(CopyMonoBitmapFillTail(bytesPerRow, width, rows, bits, 0));
}

} // namespace

bool VQLabelPrinter::EnableLabelMode() { return SendCommand(*this, LabelModeFrame(true)); }
bool VQLabelPrinter::DisableLabelMode() { return SendCommand(*this, LabelModeFrame(false)); }
bool VQLabelPrinter::CalibrateLabel() { return SendCommand(*this, LabelCalibrateFrame()); }
// These three 1A 0C commands differ only in the last byte: 30 here, 00 for the tear position and
// FF for back to the print position.
bool VQLabelPrinter::FeedLabel() { return SendCommand(*this, CommandFrame(3).Byte(0x1A).Byte(0x0C).Byte(0x30)); }

bool VQLabelPrinter::FeedPaperToTearPosition()
{
    return SendCommand(*this, CommandFrame(3).Byte(0x1A).Byte(0x0C).Byte(0x00));
}

bool VQLabelPrinter::BackPaperToPrintPosition()
{
    return SendCommand(*this, CommandFrame(3).Byte(0x1A).Byte(0x0C).Byte(0xFF));
}

bool VQLabelPrinter::PageBegin(int x, int y, int width, int height, int rotation)
{
    // The rotation is one byte after the four 16-bit values, which is the extra byte reserved.
    return SendCommand(*this, Command(0x1A, 0x5B, 0x01, {x, y, width, height}, 1).Byte(unsigned(rotation)));
}

bool VQLabelPrinter::PagePrint(int copies)
{
    // Copies are sent as a single byte.
    return SendCommand(*this, CommandFrame(4).Byte(0x1A).Byte(0x4F).Byte(0x01).Byte(unsigned(copies)));
}

bool VQLabelPrinter::DrawText(int x, int y, int font, int style, const unsigned char* data, int length)
{
    if (!FieldData(data, length))
        return false;
    // The extra length + 1 covers the data and the 00 that is always appended. Trailing zeros
    // already in the data are allowed, so the field still ends at its first zero.
    CommandFrame frame = Command(0x1A, 0x54, 0x01, {x, y, font, style}, size_t(length) + 1);
    return SendCommand(*this, frame.Raw(data, size_t(length)).Byte(0));
}

namespace {

using HeapText = std::unique_ptr<char, decltype(&std::free)>;

// A converted text as field data; null when it does not convert.
HeapText Converted(const WChar* text, const char* encodingName, int* length)
{
    HeapText converted(ConvertWideToCharset(text, encodingName), &std::free);
    // Text longer than INT32_MAX is dropped so the int length cannot wrap, and *length is 0
    // whenever nothing is returned.
    if (converted && std::strlen(converted.get()) > size_t(INT32_MAX))
        converted.reset();
    *length = converted ? int(std::strlen(converted.get())) : 0;
    return converted;
}

const unsigned char* AsBytes(const char* text) { return reinterpret_cast<const unsigned char*>(text); }

} // namespace

bool VQLabelPrinter::DrawTextInCharset(int x, int y, int font, int style, const WChar* text,
                                       const char* encodingName)
{
    int length = 0;
    HeapText converted = Converted(text, encodingName, &length);
    return converted && DrawText(x, y, font, style, AsBytes(converted.get()), length);
}

bool VQLabelPrinter::DrawBarcode(int x, int y, int p1, int p2, int p3, int p4, const char* text)
{
    if (!text)
        return false;
    // The extra 5 covers the four p bytes and one more beyond strlen(text) for the end of the
    // text.
    CommandFrame frame = Command(0x1A, 0x30, 0x00, {x, y}, 5 + std::strlen(text));
    frame.Byte(unsigned(p1)).Byte(unsigned(p2)).Byte(unsigned(p3)).Byte(unsigned(p4));
    return SendCommand(*this, frame.TextZ(text));
}

bool VQLabelPrinter::DrawQRCode(int x, int y, int q1, int q2, int q3, int q4, const unsigned char* data, int length)
{
    if (!FieldData(data, length))
        return false;
    // 12 bytes: 3 command bytes, q1 and q2, x and y (4 bytes), q3 and q4, and the final 00.
    CommandFrame frame(size_t(length) + 12);
    frame.Byte(0x1A).Byte(0x31).Byte(0x00).Byte(unsigned(q1)).Byte(unsigned(q2));
    frame.U16LE(unsigned(x)).U16LE(unsigned(y)).Byte(unsigned(q3)).Byte(unsigned(q4));
    return SendCommand(*this, frame.Raw(data, size_t(length)).Byte(0));
}

bool VQLabelPrinter::DrawQRCodeInUTF8(int x, int y, int q1, int q2, int q3, int q4, const WChar* text)
{
    int length = 0;
    HeapText converted = Converted(text, "UTF-8", &length);
    return converted && DrawQRCode(x, y, q1, q2, q3, q4, AsBytes(converted.get()), length);
}

bool VQLabelPrinter::DrawPDF417Code(int x, int y, int r1, int r2, int r3, int r4, int r5, const char* text)
{
    if (!text)
        return false;
    // 13 bytes: 3 command bytes, three r bytes, x and y (4 bytes), r4 and r5, and one for the end
    // of the text. r3 is sent before r2.
    CommandFrame frame(std::strlen(text) + 13);
    frame.Byte(0x1A).Byte(0x31).Byte(0x01).Byte(unsigned(r1)).Byte(unsigned(r3)).Byte(unsigned(r2));
    frame.U16LE(unsigned(x)).U16LE(unsigned(y)).Byte(unsigned(r4)).Byte(unsigned(r5));
    return SendCommand(*this, frame.TextZ(text));
}

bool VQLabelPrinter::DrawLine(int x0, int y0, int x1, int y1, int lineWidth, int colour)
{
    // 14 bytes: 3 command bytes, five 16-bit values and the colour byte; DrawBox below has the
    // same layout.
    return SendCommand(*this, Command(0x1A, 0x5C, 0x01, {x0, y0, x1, y1, lineWidth}, 1).Byte(unsigned(colour)));
}

bool VQLabelPrinter::DrawBox(int x0, int y0, int x1, int y1, int lineWidth, int colour)
{
    return SendCommand(*this, Command(0x1A, 0x26, 0x01, {x0, y0, x1, y1, lineWidth}, 1).Byte(unsigned(colour)));
}

bool VQLabelPrinter::DrawRect(int x0, int y0, int x1, int y1, int colour)
{
    // Has no line-width value: four 16-bit values and the colour byte.
    return SendCommand(*this, Command(0x1A, 0x2A, 0x00, {x0, y0, x1, y1}, 1).Byte(unsigned(colour)));
}

bool VQLabelPrinter::DrawBitmapImage(int x, int y, const unsigned char* bits, int bytesPerRow, int width, int rows)
{
    HeapBlock cleared = PictureRows(bits, bytesPerRow, width, rows);
    if (!cleared)
        return false;
    // The width field is the padded width bytesPerRow * 8, not width, and a 0 value follows it.
    // For example, with 13 bytes per row a 100-dot picture is sent as 104 dots, the last 4
    // cleared.
    const size_t size = size_t(bytesPerRow) * size_t(rows);
    CommandFrame frame = Command(0x1A, 0x21, 0x01, {x, y, bytesPerRow * 8, rows, 0}, size);
    return SendCommand(*this, frame.Raw(cleared.get(), size));
}

bool VQLabelPrinter::DrawJbigImage(int x, int y, const unsigned char* bits, int bytesPerRow, int width, int rows)
{
    HeapBlock cleared = PictureRows(bits, bytesPerRow, width, rows);
    if (!cleared)
        return false;
    size_t length = 0;
    // The encoder gets the cleared rows at the padded width, and it sets length.
    HeapBlock stream = Own(EncodeJbigAlloc(bytesPerRow, bytesPerRow * 8, rows, cleared.get(), &length));
    // The length must fit the 32-bit length field written ahead of the stream.
    if (!stream || length > UINT32_MAX)
        return false;
    // The extra 4 + length covers that 32-bit length and then the stream.
    CommandFrame frame = Command(0x1A, 0x21, 0xFF, {x, y, bytesPerRow * 8, rows}, 4 + length);
    return SendCommand(*this, frame.U32LE(uint32_t(length)).Raw(stream.get(), length));
}

namespace {

// A converted MonoBitmap (freed here) drawn by its compression.
bool DrawConverted(VQLabelPrinter& printer, int x, int y, unsigned char* converted, int bytesPerRow, int width,
                   int height, int compression)
{
    // Ownership is taken first, so the converted block is freed even when drawing fails.
    HeapBlock bits = Own(converted);
    if (!bits)
        return false;
    // Any other compression goes the JBIG path; the callers here have already limited it to these
    // two through LabelPictureFits.
    if (compression == int(RasterCompression::UNCOMPRESSED))
        return printer.DrawBitmapImage(x, y, bits.get(), bytesPerRow, width, height);
    return printer.DrawJbigImage(x, y, bits.get(), bytesPerRow, width, height);
}

// Only plain rows and JBIG exist in the label language. Asked before a picture is
// converted: one the command cannot carry is not worth it.
bool LabelPictureFits(int compression, int64_t bytesPerRow, int rows)
{
    return (compression == int(RasterCompression::UNCOMPRESSED) || compression == int(RasterCompression::JBIG)) &&
           PictureFieldsFit(bytesPerRow, rows);
}

} // namespace

bool VQLabelPrinter::DrawImageFromPixels(int x, int y, const unsigned char* pixels, int width, int height, int stride,
                                         int format, int method, int compression)
{
    // The limit is checked from PixelsMonoRowBytes before any conversion, so a picture that cannot
    // fit costs no conversion.
    if (!LabelPictureFits(compression, PixelsMonoRowBytes(ImagePixelsFormat(format), width, stride), height))
        return false;
    int bytesPerRow = 0;
    unsigned char* bits = PixelsToMonoBitmap(pixels, width, height, stride, ImagePixelsFormat(format),
                                             BinarizeMethod(method), nullptr, &bytesPerRow);
    // A failed conversion gives a null block, which DrawConverted refuses.
    return DrawConverted(*this, x, y, bits, bytesPerRow, width, height, compression);
}

bool VQLabelPrinter::DrawImageFromData(int x, int y, int width, int height, const unsigned char* data, size_t length,
                                       int method, int compression)
{
    // The requested width and height are both checked here and used for the conversion, so the
    // picture is drawn at that size.
    if (!LabelPictureFits(compression, MonoRowBytes(width), height))
        return false;
    int bytesPerRow = 0;
    unsigned char* bits =
        ImageDataToMonoBitmap(data, length, width, height, BinarizeMethod(method), nullptr, &bytesPerRow);
    return DrawConverted(*this, x, y, bits, bytesPerRow, width, height, compression);
}

bool VQLabelPrinter::DrawImageFromFile(int x, int y, int width, int height, const char* path, int method,
                                       int compression)
{
    if (!LabelPictureFits(compression, MonoRowBytes(width), height))
        return false;
    int bytesPerRow = 0;
    // Same order as for data: check first, then convert the file at the requested size, then draw
    // or refuse a null result.
    unsigned char* bits = ImageFileToMonoBitmap(path, width, height, BinarizeMethod(method), nullptr, &bytesPerRow);
    return DrawConverted(*this, x, y, bits, bytesPerRow, width, height, compression);
}
