/*
 * Works out which bands of a pixel hold which port channels and moves single tiles either way.
 * TBandLayout splits the port's channel map into a colour part and an other part; transfer
 * describes each part's bands as an image rectangle and calls the given move for it. PutTile and
 * GetTile supply that move, so both directions share one band order.
 */
#include "VipsTileTransfer.h"

#include "LayerProcsSupport.h"
#include "UPSLayerProcs.h"

#include <bit>
#include <cstring>

namespace vipslayer {

int32_t CountChannels(uint64_t set)
{
    return std::popcount(set & 0xFFFFFFFFull);
}

TBandLayout::TBandLayout(const TChannelMap& map)
{
    for (int list = 0; list < CPILayerPort::kLists; ++list) {
        // Limited to 32 channels so that the maps handed to the port name just the channels
        // counted as bands.
        const uint64_t set = CPILayerPort::MaskOf(map, list) & 0xFFFFFFFFull;
        const bool colourList = list == CPILayerPort::kComposite || list == CPILayerPort::kTransparency;
        CPILayerPort::SetMaskOf(colourList ? colourMap : otherMap, list, set);
        // Sets of 0x7 composite, 0x1 transparency and 0x1 extra, the rest empty, give colour 3,
        // one transparency band and others 1: five bands in all.
        if (list == CPILayerPort::kComposite)
            colour = CountChannels(set);
        else if (list == CPILayerPort::kTransparency)
            transparency = set != 0;
        else
            others += CountChannels(set);
    }
    // A transparency set of several channels still has one band.
    bands = colour + (transparency ? 1 : 0) + others;
    colourMap.mode = otherMap.mode = map.mode;
    std::memcpy(colourMap.reserved, map.reserved, sizeof map.reserved);
    std::memcpy(otherMap.reserved, map.reserved, sizeof map.reserved);
}

namespace {

qelTypes::TImageRect describe(const TTilePixels& p, const VRect& tile, int32_t firstBand, int32_t planes,
                              int32_t bands)
{
    qelTypes::TImageRect r{};
    r.version = 3;
    r.bounds = tile;
    r.loPlane = 0;
    r.hiPlane = int16_t(planes - 1);
    // The column step spans the whole pixel, the plane step one sample: with five 8-bit bands the
    // next pixel is 5 bytes on and the next plane 1.
    r.colBytes = int64_t(bands) * p.sample;
    r.rowBytes = p.rowBytes;
    r.planeBytes = p.sample;
    for (int i = 0; i < qelTypes::kMaxPlanes; ++i)
        r.planeMap[i] = qelTypes::kNormalPlaneMap[size_t(i)];
    r.data = p.data + int64_t(firstBand) * p.sample;
    r.masks = nullptr;
    r.depth = int16_t(p.depth);
    return r;
}

// Transparency travels as the mask of the colour rectangle, not as one of its planes. A non-zero
// code from the first move skips the second.
template <class Transfer>
int16_t transfer(const TBandLayout& layout, const TTilePixels& pixels, const VRect& tile, Transfer&& move)
{
    layerprocs::TTransparencyView view;
    qelTypes::TImageRect colour = describe(pixels, tile, 0, layout.colour, layout.bands);
    if (layout.transparency) {
        view.data = reinterpret_cast<char*>(pixels.data + int64_t(layout.colour) * pixels.sample);
        view.rowBytes = pixels.rowBytes;
        view.colBytes = int64_t(layout.bands) * pixels.sample;
        colour.masks = &view;
    }
    // With transparency but no colour the first transfer still runs, with hiPlane at -1 and just
    // the mask to carry data.
    if (layout.colour > 0 || layout.transparency)
        if (int16_t err = move(layout.colourMap, colour))
            return err;
    // With three colour bands and transparency, the other channels start at band 3 + 1 = 4.
    if (layout.others > 0) {
        qelTypes::TImageRect other =
            describe(pixels, tile, layout.colour + (layout.transparency ? 1 : 0), layout.others, layout.bands);
        if (int16_t err = move(layout.otherMap, other))
            return err;
    }
    return 0;
}

} // namespace

int16_t PutTile(CPILayerPort* port, CMemoryController* controller, const TBandLayout& layout,
                const TTilePixels& pixels, const VRect& tile)
{
    return transfer(layout, pixels, tile, [&](const TChannelMap& map, qelTypes::TImageRect& rect) {
        return UPSLayerProcs::PSSetImageRect(port->GetChannelPortsSuite(), controller, &rect, port, map, tile,
                                             tile.left, tile.top);
    });
}

int16_t GetTile(CPILayerPort* port, CMemoryController* controller, const TBandLayout& layout,
                const TTilePixels& pixels, const VRect& tile)
{
    return transfer(layout, pixels, tile, [&](const TChannelMap& map, qelTypes::TImageRect& rect) {
        return UPSLayerProcs::PSGetImageRect(port->GetChannelPortsSuite(), controller, port, map, &rect, tile, 0,
                                             0);
    });
}

} // namespace vipslayer
