/*
 * Works out where page-mode items land, using a PosLayoutState that mirrors settings already sent
 * to the printer; nothing is sent from here. Each Place function first sizes its item: text from
 * character widths and scales, barcodes from module counts times the unit width, and QR codes from
 * an encode done with libqrencode. It then passes that size through the mirrored page area and
 * direction to ResolvePagePosition. Text, barcodes and pictures then move y from the resolved top
 * down to a lower reference row, while QR codes and plain items keep their top-left corner. Sizes
 * are computed in 64 bits and clamped to int.
 */
#include "pagelayout.h"

#include "barcode.h"

#include <qrencode.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

int32_t Get(const PosLayoutState::Field& field) { return PosLayoutState::Get(field); }

// One axis: start, centre or end of a side of this length.
int ResolveAxis(int value, int side, int item)
{
    switch (value) {
    case kPageStart:
        return 0;
    case kPageCentre:
        // Example: a side of 576 and an item of 200 centred gives (576 - 200) / 2 = 188, and 376
        // at the end. The 64-bit subtraction keeps side - item from overflowing int.
        return int((int64_t(side) - item) / 2);
    case kPageEnd:
        return int(int64_t(side) - item);
    default:
        return value;
    }
}

bool CentredOrEnd(int value) { return value == kPageCentre || value == kPageEnd; }

// The area and direction the printer was told.
bool ResolveInArea(const PosLayoutState& layout, int x, int y, int width, int height, PagePosition* out)
{
    return ResolvePagePosition(Get(layout.pageAreaWidth), Get(layout.pageAreaHeight), Get(layout.pageDrawDirection),
                               x, y, width, height, out);
}

// A drawn item's bottom row from its resolved top; a negative top stays.
int Below(int top, int64_t rows) { return top < 0 ? top : int(std::min<int64_t>(top + rows, INT_MAX)); }

// Saturates to the int range, so a large scale times a large width gives INT_MAX instead of
// wrapping.
int Clamped(int64_t value) { return int(std::min<int64_t>(std::max<int64_t>(value, INT_MIN), INT_MAX)); }

// Texts longer than this measure 0, and the encoder is never called for them.
constexpr int kMaxQrTextBytes = 2953;

} // namespace

bool ResolvePagePosition(int pageWidth, int pageHeight, int direction, int x, int y, int itemWidth, int itemHeight,
                         PagePosition* out)
{
    // Directions 1 and 3 swap the sides. For example, a 576 x 1000 area in direction 1 gives an
    // item 1000 dots to run along.
    const bool rotated = direction == 1 || direction == 3;
    // With any other direction, explicit coordinates and -1 still resolve against the unrotated
    // area, because ResolveAxis then does not use the side.
    if ((direction < 0 || direction > 3) && (CentredOrEnd(x) || CentredOrEnd(y)))
        return false;
    // Across is the side the item runs along.
    const int across = rotated ? pageHeight : pageWidth;
    const int down = rotated ? pageWidth : pageHeight;
    // The item is capped to the side before centring, so an item wider than the area centres to 0
    // instead of a negative offset.
    const int width = std::min(itemWidth, across);
    const int height = std::min(itemHeight, down);
    out->x = ResolveAxis(x, across, width);
    out->y = ResolveAxis(y, down, height);
    return true;
}

void MeasurePageText(const PosLayoutState& layout, const WChar* text, int* width, int* height)
{
    // The mirrored scales keep the printer's low three bits, so 0 means normal size and the + 1
    // turns the field into a multiplier.
    const int64_t scaleWidth = int64_t(Get(layout.textScaleWidth)) + 1;
    const int64_t scaleHeight = int64_t(Get(layout.textScaleHeight)) + 1;
    int64_t dots = 0;
    // A control character ends what prints on the line.
    for (const WChar* unit = text; unit && *unit >= 0x20; ++unit)
        dots += (*unit < 0x100 ? Get(layout.asciiCharWidth) : Get(layout.kanjiCharWidth)) * scaleWidth;
    *width = Clamped(dots);
    *height = Clamped(std::max(Get(layout.asciiCharHeight), Get(layout.kanjiCharHeight)) * scaleHeight);
}

bool PlacePageText(const PosLayoutState& layout, const WChar* text, int x, int y, PagePosition* out)
{
    if (!text)
        return false;
    int width = 0, height = 0;
    MeasurePageText(layout, text, &width, &height);
    if (!ResolveInArea(layout, x, y, width, height, out))
        return false;
    // Example: top 10, height 24 and baseline offset 4 give a baseline of 10 + 20 = 30.
    out->y = Below(out->y, int64_t(height) - Get(layout.textBaselineOffset));
    return true;
}

bool PlacePageText(const PosLayoutState& layout, const char* text, int x, int y, PagePosition* out)
{
    // The widened copy is released with std::free. A null result from MultiByteToWideDup makes the
    // call return false.
    std::unique_ptr<WChar, decltype(&std::free)> wide(MultiByteToWideDup(text), &std::free);
    return wide && PlacePageText(layout, wide.get(), x, y, out);
}

int BarcodeTypeToPosition(int type, const char* text)
{
    // GS k numbers its types 0-8 (NUL-ended form) and 65-73 (counted form).
    constexpr int kCountedTypes = 65;
    constexpr int kLastType = int(BarcodeType::CODE128);
    // The counted form maps back onto the NUL-ended numbering, so 67 becomes 2. Anything past
    // CODE128 measures 0.
    if (type >= kCountedTypes)
        type -= kCountedTypes;
    if (type < 0 || type > kLastType || !text)
        return 0;
    return MeasureBarcodeWidth(BarcodeType(type), 1, text);
}

bool PlacePageBarcode(const PosLayoutState& layout, int type, const char* text, int x, int y, PagePosition* out)
{
    if (!text)
        return false;
    const int position = Get(layout.barcodeReadableTextPosition);
    // The readable text is 24 dots tall for font type 0 and 18 for any other font type.
    const int64_t fontHeight = Get(layout.barcodeReadableTextFontType) == 0 ? 24 : 18;
    // The number of readable-text lines, indexed by the position's low two bits: 0 gives none, 1
    // and 2 give one, and 3 gives two.
    static const int kTextLines[4] = {0, 1, 1, 2};
    const int64_t barHeight = Get(layout.barcodeHeight);
    const int width = Clamped(int64_t(BarcodeTypeToPosition(type, text)) * Get(layout.barcodeUnitWidth));
    const int height = Clamped(barHeight + kTextLines[position & 3] * fontHeight);
    if (!ResolveInArea(layout, x, y, width, height, out))
        return false;
    // Example: bar height 80, position 1 and font 0 give an item 104 dots tall, and y moves by 79
    // + 24 = 103 to the bars' bottom row.
    out->y = Below(out->y, barHeight - 1 + ((position & 1) ? fontHeight : 0));
    return true;
}

int MeasurePageQRCode(int version, int errorLevel, const char* text)
{
    // Levels 1 to 4 are L to H; checked before the shift, which could overflow.
    if (!text || version < 0 || version > 40 || errorLevel < 1 || errorLevel > 4 ||
        std::strlen(text) > size_t(kMaxQrTextBytes))
        return 0;
    // errorLevel 1-4 becomes QRecLevel 0-3.
    const int level = errorLevel - 1;
    std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeString(text, version, QRecLevel(level), QR_MODE_8, 1), &QRcode_free);
    return code ? code->width : 0;
}

bool PlacePageQRCode(const PosLayoutState& layout, int version, int errorLevel, const char* text, int x, int y,
                     PagePosition* out)
{
    if (!text)
        return false;
    // The item is square. Example: 25 modules at unit width 4 give 100 dots. A text that cannot be
    // encoded measures 0 and places a 0 x 0 item.
    const int side = Clamped(int64_t(MeasurePageQRCode(version, errorLevel, text)) * Get(layout.barcodeUnitWidth));
    return ResolveInArea(layout, x, y, side, side, out);
}

bool PlacePageItem(const PosLayoutState& layout, int x, int y, int width, int height, PagePosition* out)
{
    return ResolveInArea(layout, x, y, width, height, out);
}

bool PlacePagePicture(const PosLayoutState& layout, int x, int y, int width, int height, PagePosition* out)
{
    if (!ResolveInArea(layout, x, y, width, height, out))
        return false;
    // Example: a resolved top of 50 and a height of 100 give a bottom row of 149.
    out->y = Below(out->y, int64_t(height) - 1);
    return true;
}
