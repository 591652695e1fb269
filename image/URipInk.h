// Comparing and printing the ink tables of print schemes (TRipInkColors)
// and the ink levels of colours (TRipInkLevels), and reading ink-level text
// back. Counts outside 0 to 32 are taken as the nearest of the two, so a
// damaged record is never read past its 32 entries.
//
// Ink-level text is NAME=VALUE tokens joined by one separator character
// (colour libraries use '|'): NAME an ink's short name, matched without
// regard to case; VALUE a raw level 0 to 255 or a percentage ("50%", taken
// as value x 255 / 100 to the nearest level, halves away from zero). Values
// beyond the 8-bit level (above 255, above 100 %) are held at 255. Text made
// here is UTF-8 led by its byte-order mark; text read may carry the mark or
// be Mac Roman.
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

    static constexpr uint16_t kNoInk = 255;

    // The position of the first ink whose short name equals the name,
    // compared in upper case; kNoInk for none or no table.
    static uint16_t GetIndexBySName(const qelTypes::TRipInkColors* colors, const char* name);

    // The text cut into tokens that each end after the first run of value
    // characters (0-9, '.', '%') that follows a '=', each token keeping only
    // letters, digits, '=', '*', '.' and '%', joined by the separator.
    static void StringFormater(std::string& out, const std::string& in, char separator);

    // The levels of the text for the ink table: count and ids from the
    // table, every level 0 but those the text names.
    static void String2Levels(qelTypes::TRipInkLevels* levels, const qelTypes::TRipInkColors* colors,
                              const std::string& text, char separator);
    static void String2Levels(qelTypes::TRipInkLevels* levels, const qelTypes::TRipInkColors* colors,
                              const char* text, char separator);

    enum : int { kUnitLevels = 0, kUnitPercent = 1 };
    // The '|'-separated text with every value as a raw level (kUnitLevels)
    // or as a percentage with at most two decimals (kUnitPercent; any other
    // unit keeps the values), tokens without '=' left out, joined by the
    // output separator.
    static void StringConvertUnits(std::string& out, const std::string& in, int unit, char separator);
};
