#pragma once

// A coloration extension kept in step with a document's channels: its items
// carry a channel number and name only. The first item is the paper
// (channel -2, named with the first name given); then, when the composite
// channels are items, one per index of the map's composite set, and one per
// index of its alpha set after them. A set is walked from bit 0 up to its
// highest set bit among the lower 32 (every index in between counts). When
// the composite channels are no items, the alpha items start after the
// mode's colour channels.
//
// Results: 0, or -50 when a channel position lies beyond the channel list
// (the items made before it stay).

#include "TChannelInfo.h"
#include "qelTypes.h"

#include <vector>

class CColorationEXT;

class UColorationEXT {
public:
    UColorationEXT() = delete;

    static int16_t FillColorationFromMap(CColorationEXT* coloration, bool composite, const qelTypes::TChannelMap& map,
                                         const std::vector<TChannelInfo>& channels, const unsigned char* firstName);
    // Items keep their place: an existing item takes the name and number of
    // the fresh item of its name, else (while fresh items remain) of the one
    // of its number; an item matched by neither goes. Fresh items left over
    // are added after the others.
    static int16_t UpdateColorationFromMap(CColorationEXT* coloration, bool composite,
                                           const qelTypes::TChannelMap& map, const std::vector<TChannelInfo>& channels,
                                           const unsigned char* firstName);

};
