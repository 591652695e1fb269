#include "UColoration.h"

#include <cstring>

int UColoration::CountSetIndices(uint64_t set)
{
    const uint32_t low = uint32_t(set);
    return low ? 32 - __builtin_clz(low) : 0;
}

void UColoration::ChannelName(const TChannelInfo& channel, unsigned char name[256])
{
    const size_t n = strnlen(channel.name, sizeof channel.name);
    name[0] = uint8_t(n > 255 ? 255 : n);
    std::memcpy(name + 1, channel.name, name[0]);
}

bool UColoration::SameName(const unsigned char* a, const unsigned char* b)
{
    return a[0] == b[0] && std::memcmp(a + 1, b + 1, a[0]) == 0;
}

int UColoration::GetChannelNoFromChannelInfo(const unsigned char* name, const std::vector<TChannelInfo>& channels)
{
    if (!name)
        return -1;
    unsigned char candidate[256];
    for (size_t i = 0; i < channels.size(); ++i) {
        ChannelName(channels[i], candidate);
        if (SameName(name, candidate))
            return int(i);
    }
    return -1;
}
