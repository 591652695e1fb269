#pragma once

// The repeat as a document's XMP metadata describes it, in the namespace of
// the prefix "textile": the struct "PatternProp" with the integer fields
// "BrickOffset" (1 to 9: 1/4, 1/3, 1/2, 2/3, 3/4, 1/5, 2/5, 3/5, 4/5) and
// "TileType" (1 brick by row, 2 drop by column), or the struct
// "PatternPropRIP" with the texts "BrickOffset" (a fraction "n/d") and
// "TileType" ("BrickByRow" or "DropByColumn", any case). When the toolkit
// does not know the prefix, the namespace is taken from the text's
// "xmlns:textile=" declaration.
//
// The record is reset for the image first (when the toolkit starts). Found
// means both the offset and the tile type were found; the text form of the
// tile type sets the row flag but never counts as found. Any failure of the
// toolkit answers false.

#include "qelRapport.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

bool GetRapportInfoFromXMP(const char* xmp, size_t length, qelTypes::TVRapportInfo* record, uint32_t width,
                           uint32_t height, uint32_t largest, bool terminate);

namespace psxmp {

// Splits "n/d" at the first '/': true when both numbers are non-zero; false
// with the outputs unset when there is no '/'; std::invalid_argument for a
// side that is no number.
bool GetFraction(const std::string& text, int32_t& numerator, int32_t& denominator);
// The namespace the text declares for "textile" (between the two double
// quotes after "xmlns:textile="), or empty.
std::string DeclaredNamespace(std::string_view text);

} // namespace psxmp
