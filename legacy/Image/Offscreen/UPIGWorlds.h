#pragma once

// UPIGWorlds: the offscreen pictures of the panes (the dialog manager's
// NOffscreen through its image suite): made, kept or replaced at a size and
// resolution, cleared, copied and scaled. Pictures are made in mode 1 of
// the image suite (four bytes a pixel with alpha). Codes are the host's
// short error codes: 0, -108 when a picture cannot be made, -1 for a copy
// from a pixel layout that is not known.

#include "qelTypes.h"

#include <cstdint>

class NOffscreen;

class UPIGWorlds {
public:
    using VRect = qelTypes::VRect;

    // Stores the new picture, or null when none could be made (-108).
    static int16_t NewGWorld(NOffscreen** picture, int64_t width, int64_t height, float resolution);
    // Keeps a picture of exactly that width, height and resolution; else
    // replaces it as NewGWorld does.
    static int16_t UpdateGWorld(NOffscreen** picture, int64_t width, int64_t height, float resolution);
    // UpdateGWorld at the picture's own resolution (72 without a picture).
    static int16_t ResizeGWorld(NOffscreen** picture, int64_t width, int64_t height);
    static int16_t CropGWorld(NOffscreen** picture, int64_t width, int64_t height);
    // Clears every pixel (transparent); 0.
    static int16_t EraseGWorld(NOffscreen* picture);
    // The destination made like the source and given its pixels.
    static int16_t CopyGWorld(NOffscreen** destination, NOffscreen* source);
    // Copies the source's pixels of the rectangle (source pixel coordinates
    // in memory order: row 0 is memory row 0) to the destination with the
    // rectangle's top-left at memory row `row`, column `column`, as four
    // destination bytes a pixel by the source's mode (0: as they are; 1:
    // reversed; 2 and 3, three-byte sources: 255 first, then the bytes as
    // they are or reversed). The rectangle is clipped to both pictures, so
    // nothing outside either is read or written. -1 for any other mode.
    static int16_t CopyBits(NOffscreen* source, const VRect& rect, NOffscreen* destination, int32_t row,
                            int32_t column);
    // The destination at width x height (72 dots per inch) holding the
    // source scaled; -108 without a source; 0 and nothing done when the
    // source already has that size.
    static int16_t ScaleGWorld(NOffscreen** destination, NOffscreen* source, int64_t width, int64_t height);
};
