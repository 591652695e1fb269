#pragma once

// A channel list with the names given (no options), for the tests of the
// colorations kept in step with a document's channels.

#include "TChannelInfo.h"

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
