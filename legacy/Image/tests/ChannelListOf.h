#pragma once

// A channel list with the names given (no options) and a channel map of a
// mode with its composite and alpha sets, for the tests of the colorations
// kept in step with a document's channels.

#include "TChannelInfo.h"
#include "qelTypes.h"

#include <cstring>
#include <initializer_list>
#include <vector>

inline std::vector<TChannelInfo> ChannelListOf(std::initializer_list<const char*> names)
{
    std::vector<TChannelInfo> list;
    for (const char* n : names) {
        TChannelInfo c{};
        std::strncpy(c.name, n, sizeof c.name - 1);
        list.push_back(c);
    }
    return list;
}

inline qelTypes::TChannelMap ChannelMapOf(int16_t mode, uint64_t composite, uint64_t alpha)
{
    qelTypes::TChannelMap m{};
    m.mode = mode;
    m.composite = composite;
    m.extra = alpha;
    return m;
}
