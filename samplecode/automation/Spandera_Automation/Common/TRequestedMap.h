#pragma once

// TRequestedMap: what the chain last asked of a stage whose own output is
// one plane (the coverage and thumbnail stages). The chain asks a stage's
// source with the map it wants of it; a tile walk asks with the view's own
// one-plane map, for which the chain's last request stands.

#include "CPILayerFilter.h"
#include "CPILayerView.h"

#include <cstring>

struct TRequestedMap {
    qelTypes::TChannelMap map{};
    bool given = false;

    // The map to work the source out from for a question asked with dstMap.
    const qelTypes::TChannelMap* Of(CPILayerView* view, const qelTypes::TChannelMap* dstMap)
    {
        if (dstMap && view && given) {
            const qelTypes::TChannelMap own = view->GetViewMap();
            if (std::memcmp(&own, dstMap, sizeof own) == 0)
                return &map;
        }
        if (dstMap) {
            map = CPILayerFilter::CopyMap(dstMap);
            given = true;
        }
        return &map;
    }
};
