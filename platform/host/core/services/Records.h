#pragma once

// The plug-ins' records that the services read or fill by address, seen
// through plain fields: the channel map the 'Info' command fills, the
// repeat settings and the repeat-tile record. The records' own layouts are
// kept apart from the host's interface headers, whose names they share.

#include <array>
#include <cstdint>
#include <vector>

namespace qelhost {

struct ChannelMapFields {
    int16_t mode = 0;
    // Target composite, target transparency, target layer mask, merged
    // composite, merged transparency, alpha channels, selection.
    std::array<uint64_t, 7> masks{};
    std::vector<int16_t> alphaTypes; // at most 56 are stored
};
void writeChannelMap(void* record, const ChannelMapFields& fields);

struct RepeatSettings {
    int16_t shiftV = 0, shiftH = 0, direction = 0;
    uint8_t colour[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    uint32_t blend = 0;
};
RepeatSettings readRepeatSettings(const void* record);

struct RepeatTile {
    int32_t top = 0, left = 0, bottom = 0, right = 0; // the tile rectangle
    int32_t originV = 0, originH = 0;                 // where the tile is placed
    std::vector<uint8_t> record;                      // the whole record, for the repeat geometry
};
RepeatTile readRepeatTile(const void* record);

} // namespace qelhost
