#pragma once
// One-dimensional barcodes drawn as 32-bit pixels, and their widths in pixels.
// Plain functions without state; nothing is allocated, any thread may call them.
#include <cstddef>
#include <cstdint>

// The numbers 0 to 8 are those of the receipt barcode command (page mode relies on it).
enum class BarcodeType : int {
    UPCA = 0,
    UPCE = 1,
    EAN13 = 2,
    EAN8 = 3,
    CODE39 = 4,
    ITF = 5,
    CODABAR = 6,
    CODE93 = 7,
    CODE128 = 8,
    CODE11 = 9,
    MSI = 10,
    CODE128_MANUAL = 11,
    GS1_128 = 12,
    ITF_CHECK = 13,
    CODE39_FULL_ASCII_CHECK = 14,
    CODE39_FULL_ASCII = 15,
    EAN13_ADDON2 = 16,
    EAN13_ADDON5 = 17,
    EAN8_ADDON2 = 18,
    EAN8_ADDON5 = 19,
    UPCA_ADDON2 = 21,
    UPCA_ADDON5 = 22,
    UPCE_ADDON2 = 23,
    UPCE_ADDON5 = 24,
    MSI_CHECK = 26,
    ITF14 = 28,
    CODE128_NUMERIC_CHECK = 29,
};

// Draws the text (zero-terminated, 1 to 200 bytes) as a barcode of the type, unit
// pixels per module (1 to 85), height rows (at least 1), no quiet zone (ITF-14 adds its
// 30-pixel margins and 10-pixel bearer frame, in pixels whatever the unit, so its quiet
// zone is 10 modules only up to unit 2). True when drawn: pixels holds width × height
// values row by row, and *width, *heightOut (either may be null) are written. False,
// with nothing written, for a bad type, unit, height or text, a symbol wider than 2000
// pixels (margins not counted), no buffer, or a capacity below width × height × 4 bytes.
bool RenderBarcodeRGBA(BarcodeType type, int unit, int height, uint32_t background, uint32_t foreground,
                       const char* text, uint32_t* pixels, size_t capacity, int* width, int* heightOut);

// The width in pixels the same RenderBarcodeRGBA call draws (ITF-14 margins included);
// 0 when it would fail on the type, the unit or the text.
int MeasureBarcodeWidth(BarcodeType type, int unit, const char* text);
