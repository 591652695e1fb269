#pragma once

// UTrapping: keeps the trapping settings in step with the document's
// channels. The channels of a map are walked from its first channel (the
// composite channels of its mode: a multichannel document starts at 0) over
// the spot and alpha channels its mask selects, at most 32: each gets an
// item, and each item an element for every other channel, in channel order.
//
// Updating rebuilds the items and elements for the current channels and
// keeps the user's settings: a setting follows its channel's name first (the
// channels changed places) and else its channel number (the channel was
// renamed); a channel with neither keeps the defaults, and settings of
// channels that are gone are dropped.
//
// A channel beyond the end of the channel list raises std::out_of_range.

#include "TChannelInfo.h"
#include "qelTypes.h"

#include <vector>

class CTrapping;
class CTrappingItem;

class UTrapping {
public:
    using Channels = std::vector<TChannelInfo>;

    static void FillTrappingFromMap(CTrapping* trapping, const qelTypes::TChannelMap* map,
                                    const Channels& channels);
    static void FillTrappingItemFromMap(CTrappingItem* item, const qelTypes::TChannelMap* map,
                                        const Channels& channels);
    static void UpdateTrappingFromMap(CTrapping* trapping, const qelTypes::TChannelMap* map,
                                      const Channels& channels);
    static void UpdateTrappingItemFromMap(CTrappingItem* item, const qelTypes::TChannelMap* map,
                                          const Channels& channels);
    // The index of the first channel named exactly so, or -1.
    static int GetChannelNoFromChannelInfo(const char* name, const Channels& channels);
};
