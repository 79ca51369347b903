/*
 * The label-mode exports: each takes the handle through WithHandle and forwards to the handle's
 * label printer, so a handle that is not live or a false result gives 0 and success gives 1.
 * NUL-ended byte texts are measured here before they go out, while the wide-text variants differ
 * only in the encoding name they pass on. Box and rectangle sizes are turned into far corners, and
 * pictures are sized from their data or file before drawing.
 */
#include "handlecall.h"
#include "picturesize.h"
#include "quillomat.h"

#include <climits>
#include <cstring>

namespace {

// A NUL-ended byte text as field data: its length, or -1 (refused) for null or a
// text one command cannot carry.
int TextFieldLength(const char* text)
{
    // Refused here so strlen never sees a null pointer.
    if (!text)
        return -1;
    const size_t length = std::strlen(text);
    // A text longer than INT_MAX bytes cannot be given as an int length, so it is refused rather
    // than cut short.
    return length > size_t(INT_MAX) ? -1 : int(length);
}

// The same bytes seen as unsigned; nothing is copied.
const unsigned char* AsBytes(const char* text) { return reinterpret_cast<const unsigned char*>(text); }

// The far corner of a box; only its low 16 bits travel, so the sum wraps like them.
int FarCorner(int start, int size) { return int(unsigned(start) + unsigned(size)); }

} // namespace

extern "C" ZK_API int ZK_Label_EnableLabelMode(void* handle)
{
    // Mode on and off are bare calls; the label printer's boolean becomes 1 or 0.
    return WithHandle(handle, [](PortHandle& h) { return h.labelPrinter.EnableLabelMode(); });
}

extern "C" ZK_API int ZK_Label_DisableLabelMode(void* handle)
{
    return WithHandle(handle, [](PortHandle& h) { return h.labelPrinter.DisableLabelMode(); });
}

extern "C" ZK_API int ZK_Label_CalibrateLabel(void* handle)
{
    // Calibrating, feeding, feeding to the tear position and backing up to the print position take
    // no arguments and work the same way.
    return WithHandle(handle, [](PortHandle& h) { return h.labelPrinter.CalibrateLabel(); });
}

extern "C" ZK_API int ZK_Label_FeedLabel(void* handle)
{
    return WithHandle(handle, [](PortHandle& h) { return h.labelPrinter.FeedLabel(); });
}

extern "C" ZK_API int ZK_Label_FeedPaperToTearPosition(void* handle)
{
    return WithHandle(handle, [](PortHandle& h) { return h.labelPrinter.FeedPaperToTearPosition(); });
}

extern "C" ZK_API int ZK_Label_BackPaperToPrintPosition(void* handle)
{
    return WithHandle(handle, [](PortHandle& h) { return h.labelPrinter.BackPaperToPrintPosition(); });
}

extern "C" ZK_API int ZK_Label_PageBegin(void* handle, int x, int y, int width, int height, int rotation)
{
    // Origin, size and rotation pass through unchecked; any range checks are the label printer's.
    return WithHandle(handle, [=](PortHandle& h) { return h.labelPrinter.PageBegin(x, y, width, height, rotation); });
}

extern "C" ZK_API int ZK_Label_PagePrint(void* handle, int copies)
{
    // copies passes through as given.
    return WithHandle(handle, [=](PortHandle& h) { return h.labelPrinter.PagePrint(copies); });
}

extern "C" ZK_API int ZK_Label_DrawText(void* handle, int x, int y, int font, int style, const char* text)
{
    return WithHandle(handle, [=](PortHandle& h) {
        // Measured inside the work, so a null text gives 0 only after the handle check has passed.
        const int length = TextFieldLength(text);
        // A refused text short-circuits here and nothing is sent.
        return length >= 0 && h.labelPrinter.DrawText(x, y, font, style, AsBytes(text), length);
    });
}

extern "C" ZK_API int ZK_Label_DrawTextInBytes(void* handle, int x, int y, int font, int style,
                                               const unsigned char* data, int length)
{
    // Unlike the NUL-ended form, the caller's data and length are not checked here.
    return WithHandle(handle, [=](PortHandle& h) { return h.labelPrinter.DrawText(x, y, font, style, data, length); });
}

extern "C" ZK_API int ZK_Label_DrawTextInGBK(void* handle, int x, int y, int font, int style, const zk_wchar* text)
{
    // The five wide-text variants differ only in this encoding name; the conversion is left to
    // DrawTextInCharset.
    return WithHandle(handle,
                      [=](PortHandle& h) { return h.labelPrinter.DrawTextInCharset(x, y, font, style, text, "GBK"); });
}

extern "C" ZK_API int ZK_Label_DrawTextInBIG5(void* handle, int x, int y, int font, int style, const zk_wchar* text)
{
    return WithHandle(handle,
                      [=](PortHandle& h) { return h.labelPrinter.DrawTextInCharset(x, y, font, style, text, "BIG5"); });
}

extern "C" ZK_API int ZK_Label_DrawTextInEUCKR(void* handle, int x, int y, int font, int style, const zk_wchar* text)
{
    return WithHandle(handle, [=](PortHandle& h) {
        return h.labelPrinter.DrawTextInCharset(x, y, font, style, text, "EUC-KR");
    });
}

extern "C" ZK_API int ZK_Label_DrawTextInShiftJIS(void* handle, int x, int y, int font, int style,
                                                  const zk_wchar* text)
{
    return WithHandle(handle, [=](PortHandle& h) {
        return h.labelPrinter.DrawTextInCharset(x, y, font, style, text, "SHIFT-JIS");
    });
}

extern "C" ZK_API int ZK_Label_DrawTextInUTF8(void* handle, int x, int y, int font, int style, const zk_wchar* text)
{
    return WithHandle(handle,
                      [=](PortHandle& h) { return h.labelPrinter.DrawTextInCharset(x, y, font, style, text, "UTF-8"); });
}

extern "C" ZK_API int ZK_Label_DrawBarcode(void* handle, int x, int y, int p1, int readable_text_position, int p2,
                                           int p3, int p4, const char* text)
{
    return WithHandle(handle, [=](PortHandle& h) {
        // Checked before the readable-text setting, so a null text sends nothing at all.
        if (!text)
            return false;
        // The readable text's place is a receipt setting; the barcode draws whether
        // or not the printer took it.
        h.posPrinter.SetBarcodeReadableTextPosition(readable_text_position);
        return h.labelPrinter.DrawBarcode(x, y, p1, p2, p3, p4, text);
    });
}

extern "C" ZK_API int ZK_Label_DrawBarcode_NoSetPosition(void* handle, int x, int y, int p1, int p2, int p3, int p4,
                                                         const char* text)
{
    // The same drawing without touching the receipt's readable-text setting.
    return WithHandle(handle, [=](PortHandle& h) { return h.labelPrinter.DrawBarcode(x, y, p1, p2, p3, p4, text); });
}

extern "C" ZK_API int ZK_Label_DrawQRCode(void* handle, int x, int y, int q1, int q2, int q3, int q4,
                                          const char* text)
{
    return WithHandle(handle, [=](PortHandle& h) {
        // Measured like DrawText, so a null text gives 0 without reaching the printer.
        const int length = TextFieldLength(text);
        return length >= 0 && h.labelPrinter.DrawQRCode(x, y, q1, q2, q3, q4, AsBytes(text), length);
    });
}

extern "C" ZK_API int ZK_Label_DrawQRCodeInBytes(void* handle, int x, int y, int q1, int q2, int q3, int q4,
                                                 const unsigned char* data, int length)
{
    // The caller's bytes and length pass on unchecked.
    return WithHandle(handle, [=](PortHandle& h) { return h.labelPrinter.DrawQRCode(x, y, q1, q2, q3, q4, data, length); });
}

extern "C" ZK_API int ZK_Label_DrawQRCodeInUTF8(void* handle, int x, int y, int q1, int q2, int q3, int q4,
                                                const zk_wchar* text)
{
    // The wide text goes to the label printer, which turns it into UTF-8 itself.
    return WithHandle(handle,
                      [=](PortHandle& h) { return h.labelPrinter.DrawQRCodeInUTF8(x, y, q1, q2, q3, q4, text); });
}

extern "C" ZK_API int ZK_Label_DrawPDF417Code(void* handle, int x, int y, int r1, int r2, int r3, int r4, int r5,
                                              const char* text)
{
    // The five PDF417 parameters go on as given.
    return WithHandle(handle,
                      [=](PortHandle& h) { return h.labelPrinter.DrawPDF417Code(x, y, r1, r2, r3, r4, r5, text); });
}

extern "C" ZK_API int ZK_Label_DrawLine(void* handle, int x0, int y0, int x1, int y1, int line_width, int colour)
{
    // Both end points, the width and the colour go on as given.
    return WithHandle(handle, [=](PortHandle& h) { return h.labelPrinter.DrawLine(x0, y0, x1, y1, line_width, colour); });
}

extern "C" ZK_API int ZK_Label_DrawBox(void* handle, int x, int y, int width, int height, int line_width, int colour)
{
    return WithHandle(handle, [=](PortHandle& h) {
        // DrawBox takes two corners rather than a size: x 10 with width 100 gives a far x of 110.
        return h.labelPrinter.DrawBox(x, y, FarCorner(x, width), FarCorner(y, height), line_width, colour);
    });
}

extern "C" ZK_API int ZK_Label_DrawRect(void* handle, int x, int y, int width, int height, int colour)
{
    // The same corner conversion as DrawBox, without a line width.
    return WithHandle(handle,
                      [=](PortHandle& h) { return h.labelPrinter.DrawRect(x, y, FarCorner(x, width), FarCorner(y, height), colour); });
}

extern "C" ZK_API int ZK_Label_DrawImageFromData(void* handle, int x, int y, int width, int height,
                                                 const unsigned char* data, int length, int method, int compression)
{
    return WithHandle(handle, [=](PortHandle& h) {
        int w = 0, hh = 0;
        // length is checked before the size_t cast, which would turn -1 into a huge size;
        // PictureSizeFromData then gives the w and hh actually drawn.
        if (!data || length < 0 || !PictureSizeFromData(data, size_t(length), width, height, &w, &hh))
            return false;
        // The sizes sent are w and hh, not the caller's width and height.
        return h.labelPrinter.DrawImageFromData(x, y, w, hh, data, size_t(length), method, compression);
    });
}

extern "C" ZK_API int ZK_Label_DrawImageFromFile(void* handle, int x, int y, int width, int height, const char* path,
                                                 int method, int compression)
{
    return WithHandle(handle, [=](PortHandle& h) {
        int w = 0, hh = 0;
        // The path goes to both PictureSizeFromFile and DrawImageFromFile.
        if (!path || !PictureSizeFromFile(path, width, height, &w, &hh))
            return false;
        return h.labelPrinter.DrawImageFromFile(x, y, w, hh, path, method, compression);
    });
}

extern "C" ZK_API int ZK_Label_DrawImageFromPixels(void* handle, int x, int y, const unsigned char* pixels,
                                                   int /*reserved*/, int width, int height, int stride, int format,
                                                   int method, int compression)
{
    return WithHandle(handle, [=](PortHandle& h) {
        // No size lookup or check happens here; stride and format are the label printer's to read,
        // and the reserved argument is ignored.
        return h.labelPrinter.DrawImageFromPixels(x, y, pixels, width, height, stride, format, method, compression);
    });
}
