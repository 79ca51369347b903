#pragma once
// Where page-mode items go: an x or y of -1, -2 or -3 puts the item at the start,
// the centre or the end of the page area along that axis, sized from what the layout
// mirror says the printer was told. Plain functions over a mirror; nothing is written.
#include "poslayoutstate.h"
#include "textconvert.h"

struct PagePosition {
    int x = 0;
    int y = 0;
};

constexpr int kPageStart = -1;
constexpr int kPageCentre = -2;
constexpr int kPageEnd = -3;

// The item's place in a W x H page area drawn in direction d. The width is limited
// by the side the item runs along (W for directions 0 and 2, H for 1 and 3), the
// height by the other side. Other values than -1, -2 and -3 stay as they are. False
// for -2 or -3 while the direction is outside 0-3: there is no side to centre on.
bool ResolvePagePosition(int pageWidth, int pageHeight, int direction, int x, int y, int itemWidth, int itemHeight,
                         PagePosition* out);

// A text's size: the code units up to the first one below 20 (hex) count the single-
// byte width (below 256) or the multi-byte width, times the width scale + 1; the
// height is the larger character height times the height scale + 1. Null measures 0.
void MeasurePageText(const PosLayoutState& layout, const WChar* text, int* width, int* height);
// Where a text goes: y is its baseline (the resolved top + height - the baseline
// offset) when the resolved top is not negative. Bytes are read as UTF-8. False when
// the position cannot be resolved or the text is null or cannot be widened.
bool PlacePageText(const PosLayoutState& layout, const WChar* text, int x, int y, PagePosition* out);
bool PlacePageText(const PosLayoutState& layout, const char* text, int x, int y, PagePosition* out);

// Modules of a receipt barcode (GS k types 0-8 and 65-73) at unit 1; 0 for another
// type or a text that barcode cannot draw.
int BarcodeTypeToPosition(int type, const char* text);
// Where a barcode goes: y is the bars' bottom row (below readable text on top, when
// the readable-text position has bit 0 set).
bool PlacePageBarcode(const PosLayoutState& layout, int type, const char* text, int x, int y, PagePosition* out);

// Modules of a QR code (version 0-40, error level 1-4 for L, M, Q, H, 8-bit hint,
// case-sensitive); 0 when it cannot be encoded.
int MeasurePageQRCode(int version, int errorLevel, const char* text);
// Where a QR code goes: its top-left corner.
bool PlacePageQRCode(const PosLayoutState& layout, int version, int errorLevel, const char* text, int x, int y,
                     PagePosition* out);

// Where an item of this size goes (rectangles and boxes: their top-left corner).
bool PlacePageItem(const PosLayoutState& layout, int x, int y, int width, int height, PagePosition* out);

// Where a picture goes: y is its bottom row when the resolved top is not negative.
bool PlacePagePicture(const PosLayoutState& layout, int x, int y, int width, int height, PagePosition* out);
