#pragma once

// UColorationSource: what a coloration's colour filter (the pre-profile, the
// coloration layer) reads to produce a rectangle. Without a coloration it
// reads nothing (empty rectangle, unset map, mode -1). With one it reads the
// whole rectangle with the merged-composite and alpha channel words the
// filter chooses, in the layer's mode when the coloration's document uses
// composite channels ("UseCompositeChannels"), else in mode -1. The rate is
// the destination's and the cost the rectangle's area in pixels either way.

#include "CPILayerFilter.h"

#include <cstdint>

class NColoration;

class UColorationSource {
public:
    using TChannelMap = qelTypes::TChannelMap;
    using VRect = qelTypes::VRect;

    UColorationSource() = delete;

    static void Answer(NColoration* coloration, const TChannelMap& layer, uint64_t merged, uint64_t alpha,
                       VRect* srcRect, TChannelMap* srcMap, int* srcMode, double* srcRate, double* cost,
                       const VRect* dstRect, double dstRate);
};
