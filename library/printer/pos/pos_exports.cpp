/*
 * Exposes the receipt printer's commands as C entry points. Each takes an opaque handle and runs
 * one call through WithHandle on that port's state. Calls that change text scale, spacing, line
 * height or barcode settings also record the value in h.layout, the mirror that pagelayout
 * measures from. SetKanjiTextCharSpacing and SetTextScale write the mirror only after the printer
 * call succeeds, and the rest hand the call's result, the field and the value to Mirror.
 * ZK_Pos_SetExitQueryCmd only sets the port's exitQuery flag.
 */
#include "handlecall.h"
#include "quillomat.h"

namespace {

// The mirror holds what a one-byte field told the printer.
int32_t LowByte(int n) { return n & 0xFF; }

} // namespace

extern "C" ZK_API int ZK_Pos_ResetPrinter(void* handle)
{
    // The mirror is reset only after the printer reset succeeds. A failed reset leaves the earlier
    // mirrored values in place.
    return WithHandle(handle, [](PortHandle& h) {
        if (!h.posPrinter.ResetPrinter())
            return false;
        // The printer is back at its power-on text settings; so is the mirror.
        h.layout.Reset();
        return true;
    });
}

extern "C" ZK_API int ZK_Pos_PrintSelfTestPage(void* handle)
{
    return WithHandle(handle, [](PortHandle& h) { return h.posPrinter.PrintSelfTestPage(); });
}

extern "C" ZK_API int ZK_Pos_SetAlignment(void* handle, int n)
{
    // Alignment, bold, underline, rotation, character set and the other pass-through setters leave
    // h.layout unchanged.
    return WithHandle(handle, [=](PortHandle& h) { return h.posPrinter.SetAlignment(n); });
}

extern "C" ZK_API int ZK_Pos_SetAsciiTextFontType(void* handle, int n)
{
    // The font type is not recorded, so this call does not change the mirrored character widths.
    return WithHandle(handle, [=](PortHandle& h) { return h.posPrinter.SetAsciiTextFontType(n); });
}

extern "C" ZK_API int ZK_Pos_SetAsciiTextCharRightSpacing(void* handle, int n)
{
    return WithHandle(handle, [=](PortHandle& h) {
        // Mirror receives the printer call's result, the field and the low byte of n, so a value
        // above 255 is recorded the way the one-byte field carries it.
        return Mirror(h.posPrinter.SetAsciiTextCharRightSpacing(n), h.layout.asciiCharRightSpacing, LowByte(n));
    });
}

extern "C" ZK_API int ZK_Pos_SetKanjiTextCharSpacing(void* handle, int left, int right)
{
    return WithHandle(handle, [=](PortHandle& h) {
        if (!h.posPrinter.SetKanjiTextCharSpacing(left, right))
            return false;
        // Each side is recorded as its low byte. A failed printer call returns before either field
        // is written, so both keep their old values.
        PosLayoutState::Set(h.layout.kanjiCharLeftSpacing, LowByte(left));
        PosLayoutState::Set(h.layout.kanjiCharRightSpacing, LowByte(right));
        return true;
    });
}

extern "C" ZK_API int ZK_Pos_SetTextLineHeight(void* handle, int n)
{
    return WithHandle(handle, [=](PortHandle& h) {
        // The line height is recorded as its low byte through Mirror, like the other one-byte
        // fields.
        return Mirror(h.posPrinter.SetTextLineHeight(n), h.layout.lineHeight, LowByte(n));
    });
}

extern "C" ZK_API int ZK_Pos_SetTextScale(void* handle, int width_scale, int height_scale)
{
    return WithHandle(handle, [=](PortHandle& h) {
        // Example: a width scale of 9 is recorded as 1, which MeasurePageText turns into a
        // multiplier of 2.
        if (!h.posPrinter.SetTextScale(width_scale, height_scale))
            return false;
        // The scales the printer uses: each keeps its low three bits.
        PosLayoutState::Set(h.layout.textScaleWidth, width_scale & 7);
        PosLayoutState::Set(h.layout.textScaleHeight, height_scale & 7);
        return true;
    });
}

extern "C" ZK_API int ZK_Pos_SetTextBold(void* handle, int n)
{
    return WithHandle(handle, [=](PortHandle& h) { return h.posPrinter.SetTextBold(n); });
}

extern "C" ZK_API int ZK_Pos_SetTextUnderline(void* handle, int n)
{
    return WithHandle(handle, [=](PortHandle& h) { return h.posPrinter.SetTextUnderline(n); });
}

extern "C" ZK_API int ZK_Pos_SetTextRotate(void* handle, int n)
{
    return WithHandle(handle, [=](PortHandle& h) { return h.posPrinter.SetTextRotate(n); });
}

extern "C" ZK_API int ZK_Pos_SetTextUpsideDown(void* handle, int n)
{
    return WithHandle(handle, [=](PortHandle& h) { return h.posPrinter.SetTextUpsideDown(n); });
}

extern "C" ZK_API int ZK_Pos_SetTextWhiteOnBlack(void* handle, int n)
{
    return WithHandle(handle, [=](PortHandle& h) { return h.posPrinter.SetTextWhiteOnBlack(n); });
}

extern "C" ZK_API int ZK_Pos_SetCharacterSet(void* handle, int n)
{
    return WithHandle(handle, [=](PortHandle& h) { return h.posPrinter.SetCharacterSet(n); });
}

extern "C" ZK_API int ZK_Pos_SetCharacterCodepage(void* handle, int n)
{
    return WithHandle(handle, [=](PortHandle& h) { return h.posPrinter.SetCharacterCodepage(n); });
}

extern "C" ZK_API int ZK_Pos_SetMultiByteMode(void* handle)
{
    return WithHandle(handle, [](PortHandle& h) { return h.posPrinter.SetMultiByteMode(); });
}

extern "C" ZK_API int ZK_Pos_SetSingleByteMode(void* handle)
{
    return WithHandle(handle, [](PortHandle& h) { return h.posPrinter.SetSingleByteMode(); });
}

extern "C" ZK_API int ZK_Pos_SetMultiByteEncoding(void* handle, int n)
{
    return WithHandle(handle, [=](PortHandle& h) { return h.posPrinter.SetMultiByteEncoding(n); });
}

extern "C" ZK_API int ZK_Pos_SetMovementUnit(void* handle, int x, int y)
{
    return WithHandle(handle, [=](PortHandle& h) { return h.posPrinter.SetMovementUnit(x, y); });
}

extern "C" ZK_API int ZK_Pos_SetHorizontalAbsolutePrintPosition(void* handle, int position)
{
    // Position, margin and print-area calls leave h.layout unchanged.
    return WithHandle(handle, [=](PortHandle& h) { return h.posPrinter.SetHorizontalAbsolutePrintPosition(position); });
}

extern "C" ZK_API int ZK_Pos_SetHorizontalRelativePrintPosition(void* handle, int offset)
{
    return WithHandle(handle, [=](PortHandle& h) { return h.posPrinter.SetHorizontalRelativePrintPosition(offset); });
}

extern "C" ZK_API int ZK_Pos_SetVerticalAbsolutePrintPosition(void* handle, int position)
{
    return WithHandle(handle, [=](PortHandle& h) { return h.posPrinter.SetVerticalAbsolutePrintPosition(position); });
}

extern "C" ZK_API int ZK_Pos_SetVerticalRelativePrintPosition(void* handle, int offset)
{
    return WithHandle(handle, [=](PortHandle& h) { return h.posPrinter.SetVerticalRelativePrintPosition(offset); });
}

extern "C" ZK_API int ZK_Pos_SetPrintAreaLeftMargin(void* handle, int margin)
{
    return WithHandle(handle, [=](PortHandle& h) { return h.posPrinter.SetPrintAreaLeftMargin(margin); });
}

extern "C" ZK_API int ZK_Pos_SetPrintAreaWidth(void* handle, int width)
{
    return WithHandle(handle, [=](PortHandle& h) { return h.posPrinter.SetPrintAreaWidth(width); });
}

extern "C" ZK_API int ZK_Pos_SetBarcodeUnitWidth(void* handle, int n)
{
    return WithHandle(handle, [=](PortHandle& h) {
        // The unit width multiplies both barcode and QR module counts when pagelayout sizes those
        // items.
        return Mirror(h.posPrinter.SetBarcodeUnitWidth(n), h.layout.barcodeUnitWidth, LowByte(n));
    });
}

extern "C" ZK_API int ZK_Pos_SetBarcodeHeight(void* handle, int n)
{
    return WithHandle(handle, [=](PortHandle& h) {
        // The bar height feeds both the item height and the bottom-row offset in PlacePageBarcode.
        return Mirror(h.posPrinter.SetBarcodeHeight(n), h.layout.barcodeHeight, LowByte(n));
    });
}

extern "C" ZK_API int ZK_Pos_SetBarcodeReadableTextPosition(void* handle, int n)
{
    return WithHandle(handle, [=](PortHandle& h) {
        // PlacePageBarcode reads the low two bits of this value to count lines of readable text,
        // and bit 0 to move y below text on top.
        return Mirror(h.posPrinter.SetBarcodeReadableTextPosition(n), h.layout.barcodeReadableTextPosition,
                      LowByte(n));
    });
}

extern "C" ZK_API int ZK_Pos_SetBarcodeReadableTextFontType(void* handle, int n)
{
    return WithHandle(handle, [=](PortHandle& h) {
        // PlacePageBarcode takes 24-dot readable text for a recorded 0 and 18 dots for any other
        // value.
        return Mirror(h.posPrinter.SetBarcodeReadableTextFontType(n), h.layout.barcodeReadableTextFontType,
                      LowByte(n));
    });
}

extern "C" ZK_API int ZK_Pos_SetPrintDensity(void* handle, int n)
{
    return WithHandle(handle, [=](PortHandle& h) { return h.posPrinter.SetPrintDensity(n); });
}

extern "C" ZK_API int ZK_Pos_SetPrintSpeed(void* handle, int speed)
{
    return WithHandle(handle, [=](PortHandle& h) { return h.posPrinter.SetPrintSpeed(speed); });
}

extern "C" ZK_API int ZK_Pos_FeedLine(void* handle, int lines)
{
    // Feed, cut, drawer and beep calls pass straight to posPrinter and leave h.layout unchanged.
    return WithHandle(handle, [=](PortHandle& h) { return h.posPrinter.FeedLine(lines); });
}

extern "C" ZK_API int ZK_Pos_FeedDot(void* handle, int dots)
{
    return WithHandle(handle, [=](PortHandle& h) { return h.posPrinter.FeedDot(dots); });
}

extern "C" ZK_API int ZK_Pos_FullCutPaper(void* handle)
{
    return WithHandle(handle, [](PortHandle& h) { return h.posPrinter.FullCutPaper(); });
}

extern "C" ZK_API int ZK_Pos_HalfCutPaper(void* handle)
{
    return WithHandle(handle, [](PortHandle& h) { return h.posPrinter.HalfCutPaper(); });
}

extern "C" ZK_API int ZK_Pos_FeedAndHalfCutPaper(void* handle)
{
    return WithHandle(handle, [](PortHandle& h) { return h.posPrinter.FeedAndHalfCutPaper(); });
}

extern "C" ZK_API int ZK_Pos_KickOutDrawer(void* handle, int pin, int on_time, int off_time)
{
    return WithHandle(handle, [=](PortHandle& h) { return h.posPrinter.KickOutDrawer(pin, on_time, off_time); });
}

extern "C" ZK_API int ZK_Pos_Beep(void* handle, int count, int duration_ms)
{
    return WithHandle(handle, [=](PortHandle& h) { return h.posPrinter.Beep(count, duration_ms); });
}

extern "C" ZK_API int ZK_Pos_PrintText(void* handle, const char* text)
{
    return WithHandle(handle, [=](PortHandle& h) { return h.posPrinter.PrintText(text); });
}

extern "C" ZK_API int ZK_Pos_PrintTextInBytes(void* handle, const unsigned char* data, int length)
{
    return WithHandle(handle, [=](PortHandle& h) { return h.posPrinter.PrintTextInBytes(data, length); });
}

extern "C" ZK_API int ZK_Pos_PrintTextInGBK(void* handle, const zk_wchar* text)
{
    // These five entry points differ only in the charset name they pass to PrintTextInCharset.
    return WithHandle(handle, [=](PortHandle& h) { return h.posPrinter.PrintTextInCharset(text, "GBK"); });
}

extern "C" ZK_API int ZK_Pos_PrintTextInBIG5(void* handle, const zk_wchar* text)
{
    return WithHandle(handle, [=](PortHandle& h) { return h.posPrinter.PrintTextInCharset(text, "BIG5"); });
}

extern "C" ZK_API int ZK_Pos_PrintTextInEUCKR(void* handle, const zk_wchar* text)
{
    return WithHandle(handle, [=](PortHandle& h) { return h.posPrinter.PrintTextInCharset(text, "EUC-KR"); });
}

extern "C" ZK_API int ZK_Pos_PrintTextInShiftJIS(void* handle, const zk_wchar* text)
{
    return WithHandle(handle, [=](PortHandle& h) { return h.posPrinter.PrintTextInCharset(text, "SHIFT-JIS"); });
}

extern "C" ZK_API int ZK_Pos_PrintTextInUTF8(void* handle, const zk_wchar* text)
{
    return WithHandle(handle, [=](PortHandle& h) { return h.posPrinter.PrintTextInCharset(text, "UTF-8"); });
}

extern "C" ZK_API int ZK_Pos_SetExitQueryCmd(void* handle, int flag)
{
    // Ends a waiting print-result query; nothing goes to the printer.
    return WithHandle(handle, [=](PortHandle& h) {
        // Returns true whatever the flag's value is.
        h.exitQuery.store(flag);
        return true;
    });
}
