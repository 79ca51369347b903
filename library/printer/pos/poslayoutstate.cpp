/*
 * Gives PosLayoutState its reset and its snapshot by walking one table of pointers to its twenty
 * atomic members, so both visit the fields in the same fixed order. Each field is read or written
 * on its own with relaxed order, so a snapshot taken while another call writes can mix old and new
 * values.
 */
#include "poslayoutstate.h"

namespace {

using Member = PosLayoutState::Field PosLayoutState::*;

// The order here is the order Values promises. The array is sized by kFieldCount, so listing more
// members than that fails to compile.
const Member kFields[PosLayoutState::kFieldCount] = {
    &PosLayoutState::textBaselineOffset,
    &PosLayoutState::lineHeight,
    &PosLayoutState::textScaleWidth,
    &PosLayoutState::textScaleHeight,
    &PosLayoutState::asciiCharRightSpacing,
    &PosLayoutState::kanjiCharLeftSpacing,
    &PosLayoutState::kanjiCharRightSpacing,
    &PosLayoutState::asciiCharWidth,
    &PosLayoutState::asciiCharHeight,
    &PosLayoutState::kanjiCharWidth,
    &PosLayoutState::kanjiCharHeight,
    &PosLayoutState::barcodeUnitWidth,
    &PosLayoutState::barcodeHeight,
    &PosLayoutState::barcodeReadableTextPosition,
    &PosLayoutState::barcodeReadableTextFontType,
    &PosLayoutState::pageAreaX,
    &PosLayoutState::pageAreaY,
    &PosLayoutState::pageAreaWidth,
    &PosLayoutState::pageAreaHeight,
    &PosLayoutState::pageDrawDirection,
};

} // namespace

void PosLayoutState::Reset()
{
    // A default-built instance carries the member initializers, so the initial values are kept
    // only in the header.
    static const PosLayoutState initial;
    for (Member field : kFields)
        Set(this->*field, Get(initial.*field));
}

std::array<int32_t, PosLayoutState::kFieldCount> PosLayoutState::Values() const
{
    std::array<int32_t, kFieldCount> values{};
    for (size_t i = 0; i < kFieldCount; ++i)
        values[i] = Get(this->*kFields[i]);
    return values;
}
