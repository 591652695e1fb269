#pragma once

// What a flat engine file cannot hold of a document (its layers with their
// masks, locks and kinds, the extra channels' colour, opacity and kind, the
// target layers) rides along in the file's resources as one typed block of
// the host's own, 'QhLy', holding the document in the host's container
// without its resources (they are blocks of their own). Other readers see
// the merged image; the host, opening the file, takes the layers back when
// the block's document matches the pixels it read (size, mode, depth, every
// channel of the merged image within the engine's rounding), so a file whose
// pixels changed elsewhere opens flat rather than with layers that are no
// longer true (the mismatch is logged).

#include "Document.h"

#include <cstdint>
#include <string>

namespace qelhost {

constexpr uint32_t kLayersBlockType = 0x51684C79; // 'QhLy'

std::string layersBlockOf(const Document& doc);

// Takes the layers and channel options of the block into a document opened
// flat; false, changing nothing, when the block does not match it or does
// not read. `tolerance` is the largest sample difference the file's
// encoding may have made.
bool restoreLayers(Document& opened, const std::string& block, uint32_t tolerance);

} // namespace qelhost
