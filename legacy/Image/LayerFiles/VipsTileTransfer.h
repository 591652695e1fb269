#pragma once

// One tile of band-interleaved engine pixels (colour bands, then the
// transparency band, then the other channels) moved into or out of a layer
// port. The colour and transparency channels and the other channels go in
// two transfers, each described with its own first band, so that every
// channel meets its own band whatever the port's lists hold.

#include "CMemoryController.h"
#include "CPILayerPort.h"
#include "qelTypes.h"

#include <cstdint>

namespace vipslayer {

using qelTypes::TChannelMap;
using qelTypes::VRect;

// The number of channels of the first 32 of a set.
int32_t CountChannels(uint64_t set);

// How a port's channels lie in the bands of a pixel.
struct TBandLayout {
    TChannelMap colourMap{};  // composite and transparency sets
    TChannelMap otherMap{};   // every other set
    int32_t colour = 0;       // composite channels
    bool transparency = false;
    int32_t others = 0;
    int32_t bands = 0;        // colour + transparency + others

    explicit TBandLayout(const TChannelMap& map);
};

// Pixels of one tile at `data`: rowBytes apart, `sample` bytes a sample, the
// layout's bands interleaved; `depth` is the port's depth in bits.
struct TTilePixels {
    uint8_t* data;
    int64_t rowBytes;
    int32_t sample;
    int32_t depth;
};

// Into the port at the tile's place (PSSetImageRect).
int16_t PutTile(CPILayerPort* port, CMemoryController* controller, const TBandLayout& layout,
                const TTilePixels& pixels, const VRect& tile);
// Out of the port at the tile's place (PSGetImageRect).
int16_t GetTile(CPILayerPort* port, CMemoryController* controller, const TBandLayout& layout,
                const TTilePixels& pixels, const VRect& tile);

} // namespace vipslayer
