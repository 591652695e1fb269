#pragma once

// TPagSetupDefault: one page size, the record the page-setup dialogs and
// their presets popup pass to each other (message 18201 and 18200) and
// that the popup keeps per entry. 256 bytes, always copied whole: the
// title (zero-terminated; a title the popup composes begins with the UTF-8
// byte-order mark), width and height in their units (UUnitConvert's:
// 0 pixels, 1 points, 2 inches, 3 millimetres, 4 centimetres, 5 picas,
// 6 percent), the user-preset flag (1 for a size the user stored) and
// reserved bytes, zero.

#include <cstdint>

struct TPagSetupDefault {
    static constexpr int kTitleSize = 64;

    char title[kTitleSize] = {};
    double widthSize = 0;
    double heightSize = 0;
    int32_t widthUnits = 3;
    int32_t heightUnits = 3;
    uint8_t userPreset = 0;
    uint8_t reserved[167] = {};
};
static_assert(sizeof(TPagSetupDefault) == 256, "the record is 256 bytes");

// The record that stands for separators and command entries: no title, 0
// by 0 millimetres.
inline constexpr TPagSetupDefault kPagSetupNULL{};
