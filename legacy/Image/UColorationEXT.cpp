/*
 * Fills and updates a CColorationEXT from the channel map, using UColoration's helpers for names
 * and set sizes. Updating fills a temporary extension, lets each existing item take over a
 * matching fresh one, and appends the fresh items that remain.
 */
#include "UColorationEXT.h"

#include "CColorationEXT.h"
#include "CColorationItemEXT.h"
#include "UColoration.h"

#include <cstring>

namespace {

constexpr int16_t kOutOfRange = -50;


// Answers an error code rather than the item, since there is no colour to set afterwards.
int16_t AddItem(CColorationEXT& coloration, int16_t channelNo, const unsigned char* name)
{
    CColorationItemEXT* item = coloration.NewItem(nullptr);
    if (!item)
        return -108;
    item->SetChannelNo(channelNo);
    item->SetChannelName(name);
    return 0;
}

} // namespace

int16_t UColorationEXT::FillColorationFromMap(CColorationEXT* coloration, bool composite,
                                              const qelTypes::TChannelMap& map,
                                              const std::vector<TChannelInfo>& channels, const unsigned char* firstName)
{
    if (!coloration)
        return -50;
    static const unsigned char kNoName[1] = {0};
    if (const int16_t err = AddItem(*coloration, -2, firstName ? firstName : kNoName))
        return err;
    unsigned char name[256];
    int position = 0;
    if (composite) {
        const int n = UColoration::CountSetIndices(map.composite);
        for (int i = 0; i < n; ++i) {
            if (size_t(i) >= channels.size())
                return kOutOfRange;
            UColoration::ChannelName(channels[size_t(i)], name);
            if (const int16_t err = AddItem(*coloration, int16_t(i), name))
                return err;
        }
        position = n;
    } else {
        // Without composite items the alpha numbering still skips those channels: with 3 of them,
        // the first alpha item gets number 3.
        position = qelTypes::TChannelMap::CompositeChannels(map.mode);
    }
    const int alpha = UColoration::CountSetIndices(map.extra);
    for (int i = 0; i < alpha; ++i, ++position) {
        if (size_t(position) >= channels.size())
            return kOutOfRange;
        UColoration::ChannelName(channels[size_t(position)], name);
        if (const int16_t err = AddItem(*coloration, int16_t(position), name))
            return err;
    }
    return 0;
}

int16_t UColorationEXT::UpdateColorationFromMap(CColorationEXT* coloration, bool composite,
                                                const qelTypes::TChannelMap& map,
                                                const std::vector<TChannelInfo>& channels,
                                                const unsigned char* firstName)
{
    if (!coloration)
        return -50;
    // Starts from the existing coloration and drops its items. The caller's coloration is not
    // touched until the fill has succeeded.
    CColorationEXT fresh(*coloration, nullptr);
    fresh.DisposeAllItems();
    if (const int16_t err = FillColorationFromMap(&fresh, composite, map, channels, firstName))
        return err;
    unsigned char mine[256], theirs[256];
    // Items are matched in list order, each by name and then by number, and a matched fresh item
    // is gone for the items after it. The paper takes part too: under a new first name it is
    // normally found by its number -2 and renamed.
    for (int i = 0; i < coloration->CountItems();) {
        CColorationItemEXT* item = coloration->ItemAt(i);
        item->GetChannelName(mine);
        CColorationItemEXT* match = nullptr;
        for (int j = 0; j < fresh.CountItems() && !match; ++j) {
            fresh.ItemAt(j)->GetChannelName(theirs);
            if (UColoration::SameName(mine, theirs))
                match = fresh.ItemAt(j);
        }
        // The lookup by number runs only while fresh items remain.
        if (!match && fresh.CountItems() > 0)
            match = fresh.GetColorationItemFromChannelNo(item->GetChannelNo());
        if (!match) {
            coloration->DisposeItem(item);
            continue;
        }
        // Name and number are read before the match is disposed of, which ends its life. The index
        // then advances, whereas a removed item leaves its index to the next one.
        match->GetChannelName(theirs);
        item->SetChannelName(theirs);
        item->SetChannelNo(match->GetChannelNo());
        fresh.DisposeItem(match);
        ++i;
    }
    for (int j = 0; j < fresh.CountItems(); ++j)
        if (!coloration->NewItem(fresh.ItemAt(j)))
            return -108;
    return 0;
}
