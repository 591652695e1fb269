/*
 * Translates between the plug-ins' raw records and the host's plain structs. The readers copy the
 * record into a local first, so the results stay valid after the caller's memory changes. No
 * address or size is checked here; callers must pass a whole record.
 */
#include "Records.h"

#include "qelRapport.h"
#include "qelTypes.h"

#include <algorithm>
#include <cstring>

namespace qelhost {

void writeChannelMap(void* record, const ChannelMapFields& f)
{
    auto* map = static_cast<qelTypes::TChannelMap*>(record);
    // Cleared first, so entries past the last alpha type read as zero.
    std::memset(map->reserved, 0, sizeof map->reserved);
    map->mode = f.mode;
    map->composite = f.masks[0];
    map->transparency = f.masks[1];
    map->groups[0] = f.masks[2];
    map->groups[1] = f.masks[3];
    map->groups[2] = f.masks[4];
    map->extra = f.masks[5];
    map->further = f.masks[6];
    // The alpha channels' types: 16-bit entries after the masks.
    const size_t n = std::min(f.alphaTypes.size(), sizeof map->reserved / 2);
    // Types beyond the reserved space are dropped: with 60 alphas, the first 56 are stored.
    if (n)
        std::memcpy(map->reserved, f.alphaTypes.data(), n * 2);
}

RepeatSettings readRepeatSettings(const void* record)
{
    qelTypes::TRepeatInfo r;
    std::memcpy(&r, record, sizeof r);
    RepeatSettings s;
    s.shiftV = r.verticalDistance;
    s.shiftH = r.horizontalDistance;
    s.direction = r.direction;
    std::memcpy(s.colour, r.color, 4);
    s.blend = r.blendMode;
    return s;
}

RepeatTile readRepeatTile(const void* record)
{
    qelTypes::TVRapportInfo r;
    std::memcpy(&r, record, sizeof r);
    // Filled by position, so this order must follow the fields of RepeatTile.
    RepeatTile t{r.rapportRect.top,  r.rapportRect.left,  r.rapportRect.bottom,
                 r.rapportRect.right, r.offsetVertical, r.offsetHorizontal, {}};
    const auto* bytes = static_cast<const uint8_t*>(record);
    t.record.assign(bytes, bytes + sizeof r);
    return t;
}

} // namespace qelhost
