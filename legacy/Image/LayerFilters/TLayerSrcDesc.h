#pragma once

// TLayerSrcDesc: the source a layer filter chain reads, as the plug-in that
// makes the chain describes its document: width and height in pixels and
// resolution in pixels per inch (doubles, as the host reports them), the
// channel map's leading field (its mode), the depth in bits a channel and
// the channel count. The chain keeps it as given and hands it back whole;
// the dialogs pass it from their opener to the chain unchanged. All zero:
// no description.

#include <cstdint>

struct TLayerSrcDesc {
    double width;
    double height;
    double resolution;
    int16_t mapMode; // the channel map's leading field
    int16_t reserved0;
    int32_t depth;
    int32_t channelCount;
    uint8_t reserved[28];
};

static_assert(sizeof(TLayerSrcDesc) == 64, "the layer source description is copied as a block");

// The description of a document of this geometry, its spare bytes zero.
inline TLayerSrcDesc MakeLayerSrcDesc(double width, double height, double resolution, int16_t mapMode,
                                      int32_t depth, int32_t channelCount)
{
    TLayerSrcDesc desc{};
    desc.width = width;
    desc.height = height;
    desc.resolution = resolution;
    desc.mapMode = mapMode;
    desc.depth = depth;
    desc.channelCount = channelCount;
    return desc;
}
