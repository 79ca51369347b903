#pragma once
// What the printer was told about text, barcode and page-area sizes, so that page
// mode can place an item by its end or centre. Updated only after a write that
// succeeded; back to the initial values only when a reset reached the printer (it
// forgets its text settings then), never by a new open.
//
// Exports run on any thread and page mode reads while another call writes, so each
// field is atomic; relaxed loads and stores are enough, as no field guards another.
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

struct PosLayoutState {
    using Field = std::atomic<int32_t>;

    Field textBaselineOffset{3};
    Field lineHeight{32};
    Field textScaleWidth{0};
    Field textScaleHeight{0};
    Field asciiCharRightSpacing{0};
    Field kanjiCharLeftSpacing{0};
    Field kanjiCharRightSpacing{0};
    // The character sizes stay these whatever font is selected.
    Field asciiCharWidth{12};
    Field asciiCharHeight{24};
    Field kanjiCharWidth{24};
    Field kanjiCharHeight{24};
    Field barcodeUnitWidth{2};
    Field barcodeHeight{60};
    Field barcodeReadableTextPosition{2};
    Field barcodeReadableTextFontType{0};
    Field pageAreaX{0};
    Field pageAreaY{0};
    Field pageAreaWidth{0};
    Field pageAreaHeight{0};
    Field pageDrawDirection{0};

    static constexpr size_t kFieldCount = 20;

    static int32_t Get(const Field& field) { return field.load(std::memory_order_relaxed); }
    static void Set(Field& field, int32_t value) { field.store(value, std::memory_order_relaxed); }

    // Every field back to its initial value.
    void Reset();
    // The twenty fields in the order above.
    std::array<int32_t, kFieldCount> Values() const;
};
