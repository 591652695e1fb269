#pragma once

// The channel-list helpers the colorations kept in step with a document's
// channels share: channel names as length-prefixed strings (cut to 255
// bytes), the first channel of a name, and the indices a channel set of the
// channel map stands for.

#include "TChannelInfo.h"

#include <cstdint>
#include <vector>

class UColoration {
public:
    UColoration() = delete;

    // The index of the first channel of the length-prefixed name, or -1.
    static int GetChannelNoFromChannelInfo(const unsigned char* name, const std::vector<TChannelInfo>& channels);

    static void ChannelName(const TChannelInfo& channel, unsigned char name[256]);
    static bool SameName(const unsigned char* a, const unsigned char* b);
    // Indices 0 up to the highest set bit among the set's lower 32 (every index in between counts).
    static int CountSetIndices(uint64_t set);
};
