#pragma once

// The small operations on repeat records that the plug-ins and the image
// framework need besides the exported record functions:
//
// - the drop fraction as the text "a/b" (decimal numerator, "/", decimal
//   denominator, no blanks);
// - the rescaling of a repeat-tile record to a new image size: the tile
//   becomes the whole image, and the final rectangle, the offsets and a drop
//   counted in pixels scale by the ratio of the new size to the tile's old
//   one, each rounded half away from zero (a drop in pixels with the rows
//   shifted is a horizontal length, with the columns dropped a vertical one);
//   a record whose tile is empty only takes the new tile;
// - the conversion of a stored automatic-repeat record of any version, of
//   exactly its version's size;
// - whether a stored tile record can be used at all.

#include "qelRapport.h"

#include <cstddef>
#include <cstdint>
#include <string>

class URapportInfo {
public:
    URapportInfo() = delete;

    // True when the text holds a fraction whose two parts are non-zero.
    // Without a "/" nothing is written and the answer is false; otherwise
    // both parts are written, each read as std::stoi reads (leading blanks
    // and a sign, trailing characters ignored). A part that does not begin
    // with a number throws std::invalid_argument, one beyond the int range
    // std::out_of_range: the caller catches them.
    static bool GetFraction(const std::string& text, int& numerator, int& denominator);
    // The text becomes "numerator/denominator".
    static void SetFraction(std::string& text, int numerator, int denominator);

    static void UpdateRapport(qelTypes::TVRapportInfo& record, uint32_t width, uint32_t height);

    // The stored (big-endian) record of `length` bytes in the current form;
    // false, the destination untouched, when its version is unknown or its
    // length is not that version's size.
    static bool CopyAutoRapport(qelTypes::TAutoRapportInfo& out, const void* stored, size_t length);

    // The largest side of an image the plug-ins make, in pixels.
    static int64_t sImageMaxSize;

    // A tile record read from a document or file is used only with a tile of
    // 1 to `largest` (by default sImageMaxSize) pixels a side and a
    // denominator that is not negative; any other counts as absent.
    static bool IsUsableRapport(const qelTypes::TVRapportInfo& record, int64_t largest);
    static bool IsUsableRapport(const qelTypes::TVRapportInfo& record) { return IsUsableRapport(record, sImageMaxSize); }
};
