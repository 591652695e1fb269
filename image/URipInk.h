// Comparing and printing the ink tables of print schemes (TRipInkColors)
// and the ink levels of colours (TRipInkLevels). Counts outside 0 to 32 are
// taken as the nearest of the two, so a damaged record is never read past
// its 32 entries.
#pragma once

#include "qelTypes.h"

#include <string>

class URipInk {
public:
    // The same count and colour kind, and for each used ink the same id,
    // short and long name, engine position and colour: four colour bytes for
    // CMYK (2), three for kinds 0, 1, 3, 5 and 6, one for gray (4), none for
    // any other kind.
    static bool IsEqual(const qelTypes::TRipInkColors& first, const qelTypes::TRipInkColors& second);

    // The levels as text: for every ink with a level above 0 whose id the
    // ink table holds, its short name, "=" and the level in decimal, joined
    // by the separator; UTF-8 led by the byte-order mark. Without a table,
    // the mark alone.
    static void Levels2String(std::string& out, const qelTypes::TRipInkLevels& levels,
                              const qelTypes::TRipInkColors* colors, char separator);
    // The same text in Mac Roman, zero-terminated, when it is shorter than
    // the capacity; otherwise the empty text. Nothing for a null buffer or no
    // capacity.
    static void Levels2String(char* buffer, unsigned capacity, const qelTypes::TRipInkLevels& levels,
                              const qelTypes::TRipInkColors* colors, char separator);
};
