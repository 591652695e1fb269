/*
 * Looks up channels in both directions, name to position and position to name, by walking the list
 * from the front and treating each stored name as a bounded field that may lack a terminator.
 */
#include "UPSDocumentInfo.h"

#include <cstring>

namespace {

// The entry's name up to its terminator, never past its field.
size_t NameLength(const TChannelInfo& info)
{
    return strnlen(info.name, sizeof info.name);
}

} // namespace

int32_t UPSDocumentInfo::GetChannelNoFromChannelInfo(const char* name, const std::vector<TChannelInfo>* infos)
{
    if (!name || !infos)
        return -1;
    const size_t length = std::strlen(name);
    for (size_t i = 0; i < infos->size(); ++i) {
        const TChannelInfo& info = (*infos)[i];
        // The lengths must agree first, so "Alpha 1" does not match "Alpha 10" and memcmp stays
        // inside both names.
        if (NameLength(info) == length && std::memcmp(info.name, name, length) == 0)
            return static_cast<int32_t>(i);
    }
    return -1;
}

bool UPSDocumentInfo::GetChannelNameFromChannelInfo(int32_t index, bool alphaOnly,
                                                    const std::vector<TChannelInfo>* infos, char* name, size_t size)
{
    if (name && size > 0)
        name[0] = 0;
    if (!infos || !name || index < 0)
        return false;
    int32_t position = -1;
    for (const TChannelInfo& info : *infos) {
        if (alphaOnly && !info.hasOptions)
            continue;
        // Skipped entries do not advance the position: with alphaOnly and options only on entries
        // 3 and 4, index 1 gives entry 4.
        if (++position != index)
            continue;
        const size_t length = NameLength(info);
        // An equal length is refused too, because the terminator needs a byte; a size of 0 also
        // ends here, before anything is written.
        if (length >= size)
            return false;
        std::memcpy(name, info.name, length);
        name[length] = 0;
        return true;
    }
    return false;
}
