#pragma once
// What the printer was told about text, barcode and page-area sizes, so that page
// mode can place an item by its end or centre. Updated only after a write that
// succeeded; never reset while the handle lives.
#include <cstdint>

struct PosLayoutState {
    int32_t textBaselineOffset = 3;
    int32_t lineHeight = 32;
    int32_t textScaleWidth = 0;
    int32_t textScaleHeight = 0;
    int32_t asciiCharRightSpacing = 0;
    int32_t kanjiCharLeftSpacing = 0;
    int32_t kanjiCharRightSpacing = 0;
    int32_t asciiCharWidth = 12;
    int32_t asciiCharHeight = 24;
    int32_t kanjiCharWidth = 24;
    int32_t kanjiCharHeight = 24;
    int32_t barcodeUnitWidth = 2;
    int32_t barcodeHeight = 60;
    int32_t barcodeReadableTextPosition = 2;
    int32_t barcodeReadableTextFontType = 0;
    int32_t pageAreaX = 0;
    int32_t pageAreaY = 0;
    int32_t pageAreaWidth = 0;
    int32_t pageAreaHeight = 0;
    int32_t pageDrawDirection = 0;
};
