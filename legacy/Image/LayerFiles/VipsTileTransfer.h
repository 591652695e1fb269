#pragma once

// One tile of band-interleaved engine pixels (colour bands, then the
// transparency band, then the other channels) moved into or out of a layer
// port. The colour and transparency channels and the other channels go in
// two transfers, each described with its own first band, so that every
// channel meets its own band whatever the port's lists hold.

#include "CMemoryController.h"
#include "CPILayerPort.h"
#include "QelRegion.h"
#include "UImageIterator.h"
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

// Walks the whole image in tiles of w x h from its origin, left to right
// then top to bottom, through one engine region: each tile is prepared and
// handed to body(region, tile), whose non-zero code ends the walk. -29996
// when the region cannot be made, -29995 when a tile cannot be prepared,
// -29999 for any other failure; the region is always freed.
template <class Body> int16_t WalkRegion(VipsImage* image, int32_t w, int32_t h, Body body)
{
    VipsRegion* region = qel_region_create(image);
    if (!region)
        return -29996;
    int16_t result = 0;
    try {
        const VRect bounds{0, 0, image->Ysize, image->Xsize};
        VRect tile{};
        UImageIterator::InitialVRect(bounds, tile, w, h, 0, 0);
        do {
            const VipsRect r{tile.left, tile.top, tile.right - tile.left, tile.bottom - tile.top};
            if (qel_region_prepare(region, &r) != 0) {
                result = -29995;
                break;
            }
            if ((result = body(region, tile)) != 0)
                break;
        } while (UImageIterator::NextVRect(bounds, tile, w, h, 0, 0, true));
    } catch (...) {
        result = -29999;
    }
    qel_region_free(region);
    vips_error_clear();
    return result;
}

} // namespace vipslayer
