#pragma once

// Builds resource-fork images for tests: one type list, resources in order.

#include "QelResources.h"

#include <algorithm>
#include <string>
#include <vector>

namespace qeltest {

inline std::string resourceFork(const std::vector<qelresources::Resource>& resources)
{
    auto put = [](std::string& s, uint32_t v, int n) {
        for (int i = n - 1; i >= 0; --i)
            s += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    std::string data;
    std::vector<uint32_t> offsets;
    for (const auto& r : resources) {
        offsets.push_back(static_cast<uint32_t>(data.size()));
        put(data, static_cast<uint32_t>(r.data.size()), 4);
        data += r.data;
    }
    // Types in first-seen order, each with its references.
    std::vector<qelresources::ResType> types;
    for (const auto& r : resources)
        if (std::find(types.begin(), types.end(), r.type) == types.end())
            types.push_back(r.type);
    std::string map(16 + 4 + 2 + 2, '\0');
    put(map, 28, 2); // type list offset
    put(map, 0, 2);  // name list offset (unused)
    std::string typeList, refLists;
    put(typeList, static_cast<uint32_t>(types.size() - 1), 2);
    const size_t refBase = 2 + types.size() * 8;
    for (auto t : types) {
        std::vector<size_t> mine;
        for (size_t i = 0; i < resources.size(); ++i)
            if (resources[i].type == t)
                mine.push_back(i);
        put(typeList, t, 4);
        put(typeList, static_cast<uint32_t>(mine.size() - 1), 2);
        put(typeList, static_cast<uint32_t>(refBase + refLists.size()), 2);
        for (size_t i : mine) {
            put(refLists, static_cast<uint16_t>(resources[i].id), 2);
            put(refLists, 0xFFFF, 2);
            put(refLists, 0, 1);
            put(refLists, offsets[i], 3);
            put(refLists, 0, 4);
        }
    }
    map += typeList + refLists;
    std::string file;
    const uint32_t dataOff = 256;
    put(file, dataOff, 4);
    put(file, dataOff + static_cast<uint32_t>(data.size()), 4);
    put(file, static_cast<uint32_t>(data.size()), 4);
    put(file, static_cast<uint32_t>(map.size()), 4);
    file.resize(dataOff, '\0');
    return file + data + map;
}

} // namespace qeltest
