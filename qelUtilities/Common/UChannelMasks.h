#pragma once

// The channel masks of a request for a document's channels: one 64-bit mask
// a group of channels (the groups of qelTypes::TChannelMap), bit n (taken
// modulo 64) selecting the n-th channel of the group.

#include <cstddef>
#include <cstdint>

namespace UChannelMasks {

// The mask that stands for every channel of its group, however many the
// document has (bits 0 to 56): the callers send it whatever the document
// holds.
constexpr uint64_t kEveryChannel = 0x01FFFFFFFFFFFFFFull;

// Whether a mask selects only channels that a group of `count` has: any
// mask holding every bit of kEveryChannel does, as does any mask of a group
// of 64 or more.
constexpr bool SelectsWithin(uint64_t mask, size_t count)
{
    return (mask & kEveryChannel) == kEveryChannel || count >= 64 || (mask >> count) == 0;
}

} // namespace UChannelMasks
