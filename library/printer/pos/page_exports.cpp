/*
 * The page-mode exports: an item is placed by a PlacePage function against the handle's layout
 * notes, the print position is moved with the absolute-position exports, and a command built
 * beforehand is sent. Exports that change page settings mirror the accepted values into h.layout,
 * so later placements work from what the printer holds. Every export runs inside WithHandle,
 * giving 1 only when every step succeeded.
 */
#include "handlecall.h"
#include "pagelayout.h"
#include "picturesize.h"
#include "printercommand.h"
#include "quillomat.h"

#include <cstring>

namespace {

// The mirror holds what a 16-bit or one-byte field told the printer.
int32_t Low16(int n) { return n & 0xFFFF; }
// A direction of 0x101 is noted as 1.
int32_t LowByte(int n) { return n & 0xFF; }

// The far corner inside a rectangle; only its low 16 bits travel, so it wraps like them.
int LastDot(int start, int size) { return int(unsigned(start) + unsigned(size) - 1u); }
// Inset and Outset wrap in unsigned arithmetic like LastDot instead of overflowing int.
int Inset(int value, int by) { return int(unsigned(value) + unsigned(by)); }
int Outset(int value, int by) { return int(unsigned(value) - unsigned(by)); }

// ESC $ and GS $ through their exports right before the item, stopping at the
// first that does not go out. The item is built first: one that cannot go out
// sends nothing, so the print position stays where it was.
bool ItemAt(void* handle, PortHandle& h, const PagePosition& at, const CommandFrame& item)
{
    // item.Ok() comes first, so a failed build sends no position command; x, y and the item then
    // follow, each only when the one before gave 1.
    return item.Ok() && ZK_Pos_SetHorizontalAbsolutePrintPosition(handle, at.x) == 1 &&
           ZK_Pos_SetVerticalAbsolutePrintPosition(handle, at.y) == 1 && SendCommand(h.posPrinter, item);
}

// A picture draws where the positions left it; their results do not count. It is
// converted first, like any item.
bool PictureAt(void* handle, PortHandle& h, const PagePosition& at, const CommandFrame& picture)
{
    // Unlike ItemAt, a position that fails does not stop the picture.
    if (!picture.Ok())
        return false;
    ZK_Pos_SetHorizontalAbsolutePrintPosition(handle, at.x);
    ZK_Pos_SetVerticalAbsolutePrintPosition(handle, at.y);
    return SendCommand(h.posPrinter, picture);
}

// Shared by the five encoding exports: the placement measures the wide text and the item carries
// it converted to encodingName.
int DrawText(void* handle, int x, int y, const zk_wchar* text, const char* encodingName)
{
    return WithHandle(handle, [=](PortHandle& h) {
        PagePosition at;
        // A text the placement refuses sends nothing.
        return PlacePageText(h.layout, text, x, y, &at) &&
               ItemAt(handle, h, at, VQPosPrinter::BuildTextInCharset(text, encodingName));
    });
}

} // namespace

extern "C" ZK_API int ZK_Page_SelectPageMode(void* handle)
{
    return WithHandle(handle, [](PortHandle& h) { return h.posPrinter.SelectPageMode(); });
}

extern "C" ZK_API int ZK_Page_SetPageArea(void* handle, int x, int y, int width, int height)
{
    return WithHandle(handle, [=](PortHandle& h) {
        // The notes change only once the printer took the area, each kept to its low 16 bits: a
        // width of 70000 is noted as 4464.
        if (!h.posPrinter.SetPageArea(x, y, width, height))
            return false;
        PosLayoutState::Set(h.layout.pageAreaX, Low16(x));
        PosLayoutState::Set(h.layout.pageAreaY, Low16(y));
        PosLayoutState::Set(h.layout.pageAreaWidth, Low16(width));
        PosLayoutState::Set(h.layout.pageAreaHeight, Low16(height));
        return true;
    });
}

extern "C" ZK_API int ZK_Page_SetPageDrawDirection(void* handle, int direction)
{
    return WithHandle(handle, [=](PortHandle& h) {
        // The direction is noted only when its command went out.
        return Mirror(h.posPrinter.SetPageDrawDirection(direction), h.layout.pageDrawDirection, LowByte(direction));
    });
}

// The && chain stops at the first of the twelve steps that gives 0, leaving the earlier settings
// on the printer; each step takes its own handle reference.
extern "C" ZK_API int ZK_Page_SelectPageModeEx(void* handle, int unit_x, int unit_y, int x, int y, int width,
                                               int height)
{
    // Page mode with the text and barcode settings the placement assumes; each step
    // mirrors as its own export does.
    return ZK_Pos_SetMovementUnit(handle, unit_x, unit_y) && ZK_Page_SelectPageMode(handle) &&
           ZK_Page_SetPageArea(handle, x, y, width, height) && ZK_Page_SetPageDrawDirection(handle, 0) &&
           ZK_Pos_SetTextLineHeight(handle, 32) && ZK_Pos_SetAsciiTextCharRightSpacing(handle, 0) &&
           ZK_Pos_SetKanjiTextCharSpacing(handle, 0, 0) && ZK_Pos_SetTextScale(handle, 0, 0) &&
           ZK_Pos_SetBarcodeUnitWidth(handle, 2) && ZK_Pos_SetBarcodeHeight(handle, 60) &&
           ZK_Pos_SetBarcodeReadableTextPosition(handle, 2) && ZK_Pos_SetBarcodeReadableTextFontType(handle, 0);
}

extern "C" ZK_API int ZK_Page_PrintPage(void* handle)
{
    // Printing, clearing and leaving page mode are bare commands; nothing is mirrored here.
    return WithHandle(handle, [](PortHandle& h) { return h.posPrinter.PrintPage(); });
}

extern "C" ZK_API int ZK_Page_ClearPage(void* handle)
{
    return WithHandle(handle, [](PortHandle& h) { return h.posPrinter.ClearPage(); });
}

extern "C" ZK_API int ZK_Page_ExitPageMode(void* handle)
{
    return WithHandle(handle, [](PortHandle& h) { return h.posPrinter.ExitPageMode(); });
}

extern "C" ZK_API int ZK_Page_DrawText(void* handle, int x, int y, const char* text)
{
    return WithHandle(handle, [=](PortHandle& h) {
        PagePosition at;
        // BuildText runs before ItemAt, so a text that cannot be built moves nothing.
        return PlacePageText(h.layout, text, x, y, &at) && ItemAt(handle, h, at, VQPosPrinter::BuildText(text));
    });
}

extern "C" ZK_API int ZK_Page_DrawTextInGBK(void* handle, int x, int y, const zk_wchar* text)
{
    // Each encoding export differs only in the name handed to DrawText.
    return DrawText(handle, x, y, text, "GBK");
}

extern "C" ZK_API int ZK_Page_DrawTextInBIG5(void* handle, int x, int y, const zk_wchar* text)
{
    return DrawText(handle, x, y, text, "BIG5");
}

extern "C" ZK_API int ZK_Page_DrawTextInEUCKR(void* handle, int x, int y, const zk_wchar* text)
{
    return DrawText(handle, x, y, text, "EUC-KR");
}

extern "C" ZK_API int ZK_Page_DrawTextInShiftJIS(void* handle, int x, int y, const zk_wchar* text)
{
    return DrawText(handle, x, y, text, "SHIFT-JIS");
}

extern "C" ZK_API int ZK_Page_DrawTextInUTF8(void* handle, int x, int y, const zk_wchar* text)
{
    return DrawText(handle, x, y, text, "UTF-8");
}

extern "C" ZK_API int ZK_Page_DrawBarcode(void* handle, int x, int y, int type, const char* text)
{
    return WithHandle(handle, [=](PortHandle& h) {
        PagePosition at;
        // std::strlen runs only after PlacePageBarcode has accepted the text, since && evaluates
        // left to right.
        return PlacePageBarcode(h.layout, type, text, x, y, &at) &&
               ItemAt(handle, h, at,
                      VQPosPrinter::BuildBarcode(type, reinterpret_cast<const unsigned char*>(text), std::strlen(text)));
    });
}

extern "C" ZK_API int ZK_Page_DrawQRCode(void* handle, int x, int y, int version, int error_level, const char* text)
{
    return WithHandle(handle, [=](PortHandle& h) {
        PagePosition at;
        // Version and error level go to both the placement and the builder.
        return PlacePageQRCode(h.layout, version, error_level, text, x, y, &at) &&
               ItemAt(handle, h, at, VQPosPrinter::BuildQRCode(version, error_level, text));
    });
}

extern "C" ZK_API int ZK_Page_DrawRect(void* handle, int x, int y, int width, int height, int colour)
{
    return WithHandle(handle, [=](PortHandle& h) {
        PagePosition at;
        // A rectangle goes straight to DrawPageRect at the placed corner, without position
        // commands: at.x 20 with width 100 gives x from 20 to 119.
        return PlacePageItem(h.layout, x, y, width, height, &at) &&
               h.posPrinter.DrawPageRect(at.x, at.y, LastDot(at.x, width), LastDot(at.y, height), colour);
    });
}

extern "C" ZK_API int ZK_Page_DrawBox(void* handle, int x, int y, int width, int height, int border, int colour)
{
    return WithHandle(handle, [=](PortHandle& h) {
        PagePosition at;
        if (!PlacePageItem(h.layout, x, y, width, height, &at))
            return false;
        const int x1 = LastDot(at.x, width), y1 = LastDot(at.y, height);
        // The inner rectangle uses 1 when the colour's low byte is 0, and 0 for every other
        // colour; with border 2 and x from 20 to 119, it spans 22 to 117.
        const int inner = (colour & 0xFF) == 0 ? 1 : 0;
        // A box whose frame did not go out is not drawn: the inner rectangle alone
        // would only clear the page there.
        return h.posPrinter.DrawPageRect(at.x, at.y, x1, y1, colour) &&
               h.posPrinter.DrawPageRect(Inset(at.x, border), Inset(at.y, border), Outset(x1, border),
                                         Outset(y1, border), inner);
    });
}

extern "C" ZK_API int ZK_Page_DrawRasterImageFromData(void* handle, int x, int y, int width, int height,
                                                      const unsigned char* data, int length, int method)
{
    return WithHandle(handle, [=](PortHandle& h) {
        int w = 0, hh = 0;
        PagePosition at;
        // length is checked before the cast, and the placement uses the w and hh that
        // PictureSizeFromData gives, not the caller's sizes.
        if (!data || length < 0 || !PictureSizeFromData(data, size_t(length), width, height, &w, &hh) ||
            !PlacePagePicture(h.layout, x, y, w, hh, &at))
            return false;
        // The picture is built from the same w and hh the placement used.
        return PictureAt(handle, h, at, VQPosPrinter::BuildPageRasterImageFromData(data, size_t(length), w, hh, method));
    });
}

extern "C" ZK_API int ZK_Page_DrawRasterImageFromFile(void* handle, int x, int y, int width, int height,
                                                      const char* path, int method)
{
    return WithHandle(handle, [=](PortHandle& h) {
        int w = 0, hh = 0;
        PagePosition at;
        // The same order for a file: size from the file, then placement, then the built picture.
        if (!path || !PictureSizeFromFile(path, width, height, &w, &hh) || !PlacePagePicture(h.layout, x, y, w, hh, &at))
            return false;
        return PictureAt(handle, h, at, VQPosPrinter::BuildPageRasterImageFromFile(path, w, hh, method));
    });
}

extern "C" ZK_API int ZK_Page_DrawRasterImageFromPixels(void* handle, int x, int y, const unsigned char* pixels,
                                                        int /*reserved*/, int width, int height, int stride,
                                                        int format, int method)
{
    return WithHandle(handle, [=](PortHandle& h) {
        PagePosition at;
        // Pixels are placed with the caller's width and height, without a size lookup; sizes of
        // zero or less are refused before placement.
        if (!pixels || width <= 0 || height <= 0 || !PlacePagePicture(h.layout, x, y, width, height, &at))
            return false;
        return PictureAt(handle, h, at,
                         VQPosPrinter::BuildPageRasterImageFromPixels(pixels, width, height, stride, format, method));
    });
}
