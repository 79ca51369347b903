/*
 * Implements the receipt commands by building each one as a CommandFrame and passing it to
 * SendCommand with this printer. Fixed commands come from Bytes, which keeps each value's low 8
 * bits; positions, margins and widths come from WithU16, which adds a 16-bit value low byte first.
 * FeedDot and SetTextUnderline make several writes and stop at the first that fails. The text
 * builders turn null or unconverted text into RefusedCommand, and each Print form sends exactly
 * the frame its builder made.
 */
#include "vqposprinter.h"

#include "convertwidetocharset.h"
#include "printercommand.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <memory>

namespace {

// A command of fixed bytes; each value keeps its low 8 bits.
CommandFrame Bytes(std::initializer_list<unsigned> values)
{
    CommandFrame frame(values.size() + 2);
    for (unsigned value : values)
        frame.Byte(value);
    return frame;
}

// Two command bytes and a 16-bit value, low byte first.
CommandFrame WithU16(unsigned first, unsigned second, int value)
{
    CommandFrame frame = Bytes({first, second});
    // The value keeps only its low 16 bits, so a negative offset goes in two's complement: 300
    // becomes 2C 01, and -1 becomes FF FF.
    frame.U16LE(unsigned(value));
    return frame;
}

// 255 is the largest count that the single byte of 1B 4A can carry.
constexpr int kDotsPerFeed = 255;

} // namespace

bool VQPosPrinter::ResetPrinter() { return SendCommand(*this, Bytes({0x1B, 0x40})); }
bool VQPosPrinter::PrintSelfTestPage() { return SendCommand(*this, Bytes({0x12, 0x54})); }
bool VQPosPrinter::SetAlignment(int n) { return SendCommand(*this, Bytes({0x1B, 0x61, unsigned(n)})); }
bool VQPosPrinter::SetAsciiTextFontType(int n) { return SendCommand(*this, Bytes({0x1B, 0x4D, unsigned(n)})); }
bool VQPosPrinter::SetAsciiTextCharRightSpacing(int n) { return SendCommand(*this, Bytes({0x1B, 0x20, unsigned(n)})); }

bool VQPosPrinter::SetKanjiTextCharSpacing(int left, int right)
{
    return SendCommand(*this, Bytes({0x1C, 0x53, unsigned(left), unsigned(right)}));
}

bool VQPosPrinter::SetTextLineHeight(int n) { return SendCommand(*this, Bytes({0x1B, 0x33, unsigned(n)})); }

bool VQPosPrinter::SetTextScale(int widthScale, int heightScale)
{
    // The width goes in the high nibble and the height in the low one, each masked to 0-7: width 1
    // and height 2 give 0x12, and a width of 9 is sent as 1.
    return SendCommand(*this, Bytes({0x1D, 0x21, (unsigned(widthScale) & 7u) * 16u + (unsigned(heightScale) & 7u)}));
}

bool VQPosPrinter::SetTextBold(int n) { return SendCommand(*this, Bytes({0x1B, 0x45, unsigned(n)})); }

bool VQPosPrinter::SetTextUnderline(int n)
{
    // The && short-circuits, so the multi-byte underline is never sent when the first write fails;
    // the single-byte setting may already have changed when false comes back.
    return SendCommand(*this, Bytes({0x1B, 0x2D, unsigned(n)})) && SendCommand(*this, Bytes({0x1C, 0x2D, unsigned(n)}));
}

bool VQPosPrinter::SetTextRotate(int n) { return SendCommand(*this, Bytes({0x1B, 0x56, unsigned(n)})); }
bool VQPosPrinter::SetTextUpsideDown(int n) { return SendCommand(*this, Bytes({0x1B, 0x7B, unsigned(n)})); }
bool VQPosPrinter::SetTextWhiteOnBlack(int n) { return SendCommand(*this, Bytes({0x1D, 0x42, unsigned(n)})); }
bool VQPosPrinter::SetCharacterSet(int n) { return SendCommand(*this, Bytes({0x1B, 0x52, unsigned(n)})); }
bool VQPosPrinter::SetCharacterCodepage(int n) { return SendCommand(*this, Bytes({0x1B, 0x74, unsigned(n)})); }
bool VQPosPrinter::SetMultiByteMode() { return SendCommand(*this, Bytes({0x1C, 0x26})); }
bool VQPosPrinter::SetSingleByteMode() { return SendCommand(*this, Bytes({0x1C, 0x2E})); }
bool VQPosPrinter::SetMultiByteEncoding(int n) { return SendCommand(*this, Bytes({0x1B, 0x39, unsigned(n)})); }

bool VQPosPrinter::SetMovementUnit(int x, int y)
{
    return SendCommand(*this, Bytes({0x1D, 0x50, unsigned(x), unsigned(y)}));
}

bool VQPosPrinter::SetHorizontalAbsolutePrintPosition(int position)
{
    return SendCommand(*this, WithU16(0x1B, 0x24, position));
}

bool VQPosPrinter::SetHorizontalRelativePrintPosition(int offset)
{
    return SendCommand(*this, WithU16(0x1B, 0x5C, offset));
}

bool VQPosPrinter::SetVerticalAbsolutePrintPosition(int position)
{
    return SendCommand(*this, WithU16(0x1D, 0x24, position));
}

bool VQPosPrinter::SetVerticalRelativePrintPosition(int offset)
{
    return SendCommand(*this, WithU16(0x1D, 0x5C, offset));
}

bool VQPosPrinter::SetPrintAreaLeftMargin(int margin) { return SendCommand(*this, WithU16(0x1D, 0x4C, margin)); }
bool VQPosPrinter::SetPrintAreaWidth(int width) { return SendCommand(*this, WithU16(0x1D, 0x57, width)); }
bool VQPosPrinter::SetBarcodeUnitWidth(int n) { return SendCommand(*this, Bytes({0x1D, 0x77, unsigned(n)})); }
bool VQPosPrinter::SetBarcodeHeight(int n) { return SendCommand(*this, Bytes({0x1D, 0x68, unsigned(n)})); }

bool VQPosPrinter::SetBarcodeReadableTextPosition(int n)
{
    return SendCommand(*this, Bytes({0x1D, 0x48, unsigned(n)}));
}

bool VQPosPrinter::SetBarcodeReadableTextFontType(int n)
{
    return SendCommand(*this, Bytes({0x1D, 0x66, unsigned(n)}));
}

bool VQPosPrinter::SetPrintDensity(int n) { return SendCommand(*this, Bytes({0x12, 0x23, unsigned(n)})); }

bool VQPosPrinter::SetPrintSpeed(int speed)
{
    // The speed is the payload, low byte first, which VendorFrame wraps with selector 0x73.
    CommandFrame data(2);
    data.U16LE(unsigned(speed));
    return SendCommand(*this, VendorFrame(0x73, data));
}

bool VQPosPrinter::FeedLine(int lines) { return SendCommand(*this, Bytes({0x1B, 0x64, unsigned(lines)})); }

bool VQPosPrinter::FeedDot(int dots)
{
    // The range is checked before any write, so a refused count sends nothing at all.
    if (dots < 0 || dots > kMaxPaperRows)
        return false;
    const CommandFrame whole = Bytes({0x1B, 0x4A, unsigned(kDotsPerFeed)});
    // 600 dots make 600 / 255 = 2 writes of 1B 4A FF, then one of 1B 4A 5A for the remaining 90.
    for (int i = 0; i < dots / kDotsPerFeed; ++i)
        if (!SendCommand(*this, whole))
            return false;
    // The remainder write always goes out, even when it is zero: 510 dots end with 1B 4A 00.
    return SendCommand(*this, Bytes({0x1B, 0x4A, unsigned(dots % kDotsPerFeed)}));
}

bool VQPosPrinter::FullCutPaper() { return SendCommand(*this, Bytes({0x1B, 0x69})); }
bool VQPosPrinter::HalfCutPaper() { return SendCommand(*this, Bytes({0x1B, 0x6D})); }
bool VQPosPrinter::FeedAndHalfCutPaper() { return SendCommand(*this, Bytes({0x1D, 0x56, 0x42, 0x00})); }

bool VQPosPrinter::KickOutDrawer(int pin, int onTime, int offTime)
{
    return SendCommand(*this, Bytes({0x1B, 0x70, unsigned(pin), unsigned(onTime), unsigned(offTime)}));
}

bool VQPosPrinter::Beep(int count, int durationMs)
{
    // Integer division truncates: 250 ms becomes 2 units, and anything below 100 ms becomes 0.
    return SendCommand(*this, Bytes({0x1B, 0x42, unsigned(count), unsigned(durationMs / 100)}));
}

bool VQPosPrinter::PrintText(const char* text)
{
    if (!text)
        return false;
    // strlen stops before the NUL, so the terminator itself is never sent.
    return SendCommand(*this, reinterpret_cast<const unsigned char*>(text), std::strlen(text));
}

bool VQPosPrinter::PrintTextInBytes(const unsigned char* data, int length)
{
    // A negative length is refused here, before the size_t conversion would turn it into a huge
    // count.
    if (length < 0)
        return false;
    return SendCommand(*this, data, size_t(length));
}

CommandFrame VQPosPrinter::BuildText(const char* text)
{
    // Null text gives a refused frame, so the Print form fails without writing.
    if (!text)
        return RefusedCommand();
    const size_t n = std::strlen(text);
    CommandFrame frame(n);
    frame.Raw(text, n);
    return frame;
}

CommandFrame VQPosPrinter::BuildTextInCharset(const WChar* text, const char* encodingName)
{
    // The converted buffer is released with std::free on every return path. A null result, when
    // the text does not convert, goes on to BuildText, which refuses it.
    std::unique_ptr<char, decltype(&std::free)> converted(ConvertWideToCharset(text, encodingName), &std::free);
    return BuildText(converted.get());
}

bool VQPosPrinter::PrintTextInCharset(const WChar* text, const char* encodingName)
{
    return SendCommand(*this, BuildTextInCharset(text, encodingName));
}
