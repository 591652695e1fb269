#pragma once

// What a colorations file holds that its reader would take without a word
// and draw as something else: a gradient colour component beyond what the
// gradient's space holds at its depth (400 in an 8-bit RGB gradient would
// wrap to 144) and a coloration item's blend method that is none of the
// known ones. Each mistake is said with its line, element, attribute (or
// text) and value. A file that does not parse is left to the reader, which
// says why with its line.

#include <istream>
#include <optional>
#include <string>

namespace qelapps {

// The first mistake of the colorations read from `input`, as
// "line N: <what is wrong>", or none.
std::optional<std::string> ColorationsMistake(std::istream& input);

} // namespace qelapps
