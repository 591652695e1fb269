#pragma once

// The extra channels' display options in a file's resources, as other
// programs write them: block 1077 (a version word, then 13 bytes a channel)
// or else block 1007 (14 bytes a channel, padded). A record holds the colour
// space (0 RGB, 1 HSB, 2 CMYK, 7 Lab, 8 gray), four 16-bit components, the
// opacity (0 to 100) and the kind (0 colour shows selected areas, 1 masked
// areas, 2 spot). The host's own layers block, read after these, carries its
// channels' options itself; these give a foreign file's spot colours.

#include "Document.h"

#include <cstddef>
#include <vector>

namespace qelhost {

// The options of the file's records onto the channels, one record a
// channel in order. A record of an unknown space keeps the channel's colour;
// its opacity and kind are still taken. Reads only within the bytes given.
void applyDisplayInfo(const void* blocks, size_t length, std::vector<AlphaChannel>& alphas);

} // namespace qelhost
