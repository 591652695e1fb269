/*
 * Gathers a document's planes into named, typed lists and gives the services their helpers for
 * replies and lent addresses. A service builds the lists once per call, then picks entries by
 * position or through channelByName, and works on the document's pixels through the plane pointers
 * the entries hold. For addresses, pointerItem recovers the number from the descriptor and
 * liveAddress checks it before use.
 */
#include "DocumentChannels.h"

#include "Descriptor.h"
#include "HostError.h"
#include "ULiveObjects.h"
#include "qelsdk/SPTypes.h"

#include <cstring>

namespace qelhost {

ChannelLists documentChannels(Document& doc)
{
    ChannelLists lists;
    Layer* layer = doc.targetLayer();
    const int32_t modes = doc.modeChannelCount();
    // The loop below indexes planes by mode channel, so the counts must agree. Otherwise all three
    // target lists stay empty, masks included.
    if (layer && layer->section == LayerSection::Content && layer->planes.size() == size_t(modes)) {
        for (int32_t c = 0; c < modes; ++c)
            lists[TargetComposite].push_back({layer->planes[size_t(c)], doc.modeChannelType(c), doc.modeChannelName(c), 0});
        if (layer->transparency)
            lists[TargetTransparency].push_back({layer->transparency, 16, "Transparency", 0});
        if (layer->userMask)
            lists[TargetLayerMask].push_back({layer->userMask, 17, "Layer Mask", 0});
    }
    if (!doc.layers.empty()) {
        PlanePtr coverage;
        const std::vector<PlanePtr> merged = doc.merged(&coverage);
        for (int32_t c = 0; c < modes; ++c)
            lists[MergedComposite].push_back({merged[size_t(c)], doc.modeChannelType(c), doc.modeChannelName(c), 0});
        if (coverage)
            lists[MergedTransparency].push_back({coverage, 16, "Transparency", 0});
    }
    for (const AlphaChannel& a : doc.alphas)
        lists[AlphaChannels].push_back({a.plane, a.channelType(), a.name, a.alphaID});
    if (doc.selection)
        lists[Selection].push_back({doc.selection, 19, "Selection", 0});
    return lists;
}

const ChannelEntry* channelByName(const ChannelLists& lists, const std::string& name, ChannelList* which)
{
    // The first match wins: a name found in both the target and the merged composite gives the
    // target's entry. The result points into the caller's lists and lasts only as long as they do.
    static const ChannelList order[] = {TargetComposite, TargetLayerMask, TargetTransparency, AlphaChannels,
                                        MergedComposite, MergedTransparency, Selection};
    for (ChannelList l : order)
        for (const ChannelEntry& e : lists[l])
            if (e.name == name) {
                if (which)
                    *which = l;
                return &e;
            }
    return nullptr;
}

Descriptor serviceReply(uint32_t code)
{
    Descriptor d;
    d.put(FourCC("Rslt"), Item::enumerated(FourCC("TRsl"), code));
    return d;
}

std::optional<uintptr_t> pointerItem(const Descriptor& d, uint32_t key)
{
    const Item* it = d.find(key);
    if (!it)
        return std::nullopt;
    const double* f = std::get_if<double>(&it->value);
    if (!f)
        return std::nullopt;
    uint64_t bits = 0;
    // The double's bits are the address, so they are copied, not converted: an item holding 1.0
    // yields 0x3FF0000000000000, not 1.
    std::memcpy(&bits, f, sizeof bits);
    return uintptr_t(bits);
}

void* liveAddress(uintptr_t address, uint32_t kind, size_t size, const char* what)
{
    void* p = reinterpret_cast<void*>(address);
    if (p && !ULiveObjects::Holds(kind, p, size))
        throw HostError(kErrParam, std::string("the address under ") + what + " names no live object of its kind");
    return p;
}

} // namespace qelhost
