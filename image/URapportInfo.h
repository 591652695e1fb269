#pragma once

// Rescales a repeat-tile record to a new image size: the tile becomes the
// whole image, and the lattice origin (the final rectangle), the offsets and
// a drop counted in pixels scale by the ratio of the new size to the tile's
// old one, each rounded half away from zero. A record whose tile is empty
// only takes the new tile.

#include "qelRapport.h"

#include <cstdint>

class URapportInfo {
public:
    URapportInfo() = delete;

    static void UpdateRapport(qelTypes::TVRapportInfo& record, uint32_t width, uint32_t height);
};
