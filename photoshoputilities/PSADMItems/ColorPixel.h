#pragma once

// TPixel, the colour message record of the colour panes (message 18250) and
// of the picker dialogs (18301), and what every colour pane does with it:
// the components read as four floats, a colour item brought to the
// record's colour, a record filled from a colour item, and the host's
// colour picker run over a colour item.
//
// Version: below 4 the colour is four bytes; from 4 the depth field gives
// the component size (8, 16 or 32 bits); from 5 the ink fields are valid.
// Colour spaces are the host's: 0 RGB, 1 HSB, 2 CMYK, 3 Lab, 4 gray, 5 HSL,
// 6 XYZ. Floats follow the colour item's rules (Lab L 0..100, a and b
// -128..127; the rest 0..1). Profile names hold at most 255 bytes and a
// terminator; a record's name that does not end within its field is read
// as empty.

#include "qelTypes.h"

#include <cstddef>
#include <cstdint>

class CLayoutFilterColorItem;

struct TPixel {
    static constexpr int kProfileSize = 256;
    int64_t version;
    void* colour;
    int16_t space;
    uint8_t channels[176];
    int64_t reserved;
    char profile[kProfileSize];
    uint8_t inkFlag;
    qelTypes::TRipInkLevels inkLevels;
    int16_t depth;
    qelTypes::TRipInkColors inkColours;
    // Handed on by the spectrum panes, read by no pane.
    int16_t extra;
    char extraText[256];
};

static_assert(offsetof(TPixel, colour) == 8 && offsetof(TPixel, space) == 16 &&
                  offsetof(TPixel, channels) == 18 && offsetof(TPixel, reserved) == 200 &&
                  offsetof(TPixel, profile) == 208 && offsetof(TPixel, inkFlag) == 464 &&
                  offsetof(TPixel, inkLevels) == 466 && offsetof(TPixel, depth) == 532 &&
                  offsetof(TPixel, inkColours) == 534,
              "the colour message record keeps its field order");

class UColorPixel {
public:
    UColorPixel() = delete;

    // The four components as floats (zeros for a depth it does not know).
    static void ToFloats(const TPixel& pixel, float out[4]);
    // The record's profile name when it ends within its field, else empty.
    static void ProfileOf(const TPixel& pixel, char out[TPixel::kProfileSize]);
    // The item takes the record's colour, space and profile; with inks (the
    // drag-and-drop swatch), version 5 or more with the ink flag turns the
    // item's ink display on with the record's levels and colours, anything
    // else turns it off.
    static void ApplyToItem(CLayoutFilterColorItem& item, const TPixel& pixel, bool withInks);
    // The record of a plain swatch (version 2, the item's four bytes in
    // `bytes`) or of a drag-and-drop swatch (version 5, the item's floats in
    // `floats`, its inks and depth 32). The channel description holds the
    // normal plane map.
    static void FillFromItem(const CLayoutFilterColorItem& item, TPixel& pixel, unsigned char bytes[4]);
    static void FillFromItem(const CLayoutFilterColorItem& item, TPixel& pixel, float floats[4]);
    // The host's colour picker over the item's colour (as bytes in its
    // space): true when the user picked one, which the item then holds;
    // a cancel or a failing step changes nothing.
    static bool PickColor(CLayoutFilterColorItem& item);
};
