#pragma once

// A document's channels in the seven lists a filter sees (target composite,
// target transparency, target layer mask, merged composite, merged
// transparency, alpha channels, selection), for the in-process services.
// The masks of the services select entries of one list, bit n the n-th.

#include "Document.h"
#include "HostError.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace qelhost {

class Host;

struct ChannelEntry {
    PlanePtr plane;
    int32_t type = 0; // the host's channel type
    std::string name;
    uint32_t alphaID = 0;
};

enum ChannelList : size_t {
    TargetComposite = 0,
    TargetTransparency,
    TargetLayerMask,
    MergedComposite,
    MergedTransparency,
    AlphaChannels,
    Selection,
    ChannelListCount
};

using ChannelLists = std::array<std::vector<ChannelEntry>, ChannelListCount>;

// The lists of the target document as a filter on its target layer sees them.
ChannelLists documentChannels(Document& doc);
// The entry named exactly so, searched in the order the services search; null when none.
const ChannelEntry* channelByName(const ChannelLists& lists, const std::string& name, ChannelList* list = nullptr);

// The reply every service gives: 'Rslt' enumerated ('TRsl', code).
struct Descriptor;
Descriptor serviceReply(uint32_t code);
// A pointer carried as the bits of a float item; nullopt when the key is absent.
std::optional<uintptr_t> pointerItem(const Descriptor& d, uint32_t key);
// An address a caller lends for the call: null stays null; any other must be
// held by the process's table of live objects as `kind` (ULiveObjects) of at
// least `size` bytes, else the play is refused (HostError -50 naming `what`)
// before anything is read or written through it.
void* liveAddress(uintptr_t address, uint32_t kind, size_t size, const char* what);

} // namespace qelhost
