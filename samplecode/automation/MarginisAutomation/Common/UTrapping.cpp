/*
 * Builds trapping items and their elements from a channel walk and carries existing settings over
 * to a changed set of channels. The fill methods append to what they are given, so the update
 * methods first fill an emptied copy, then match its entries against the old ones and assign the
 * copy back. The item update runs inside the trapping update, once for an item whose old settings
 * were found.
 */
#include "UTrapping.h"

#include "CTrapping.h"

#include <cstring>
#include <memory>

namespace {

constexpr int kMaxWalk = 32;

// Calls f(channel number) for every channel of the map's walk.
template <class F> void walkChannels(const qelTypes::TChannelMap* map, F f)
{
    if (!map)
        return;
    const int first = qelTypes::TChannelMap::CompositeChannels(map->mode);
    const uint32_t mask = uint32_t(map->extra);
    // The walk ends after the highest set bit: a mask of 7 gives first, first + 1 and first + 2,
    // and 0 gives nothing. The limit also keeps the shift below 32, beyond which it is undefined
    // for this type.
    for (int c = 0; c < kMaxWalk && (mask >> c) != 0; ++c)
        f(first + c);
}

const char* nameOf(const UTrapping::Channels& channels, int channel)
{
    return channels.at(size_t(channel)).name;
}

// The first of the list whose channel name (or else number) matches; null.
template <class List, class Item> Item* matchOf(List& list, const NString& name, int16_t number, bool byName)
{
    for (int i = 0, n = list.CountItems(); i < n; ++i)
        if (Item* old = list.ItemAt(i);
            old && (byName ? old->ChannelName() == name.CStr() : old->GetChannelNo() == number))
            return old;
    return nullptr;
}

} // namespace

void UTrapping::FillTrappingFromMap(CTrapping* trapping, const qelTypes::TChannelMap* map,
                                    const Channels& channels)
{
    if (!trapping)
        return;
    walkChannels(map, [&](int channel) {
        const char* name = nameOf(channels, channel);
        CTrappingItem* item = trapping->NewItem(nullptr);
        if (!item)
            return;
        item->SetChannelNo(int16_t(channel));
        item->SetChannelName(name);
        // The number has to be set by now, because the element fill leaves out the channel equal
        // to it.
        FillTrappingItemFromMap(item, map, channels);
    });
}

void UTrapping::FillTrappingItemFromMap(CTrappingItem* item, const qelTypes::TChannelMap* map,
                                        const Channels& channels)
{
    if (!item)
        return;
    walkChannels(map, [&](int channel) {
        // With channels 3, 4 and 5, item 4 gets elements for 3 and 5.
        if (channel == item->GetChannelNo())
            return;
        const char* name = nameOf(channels, channel);
        if (CTrappingItemElement* element = item->NewElement(nullptr)) {
            element->SetChannelNo(int16_t(channel));
            element->SetChannelName(name);
        }
    });
}

void UTrapping::UpdateTrappingFromMap(CTrapping* trapping, const qelTypes::TChannelMap* map,
                                      const Channels& channels)
{
    if (!trapping)
        return;
    auto fresh = std::make_unique<CTrapping>(*trapping, trapping->GetSuper());
    fresh->DisposeOwned();
    // A channel outside the list throws here, before any old item has been disposed.
    FillTrappingFromMap(fresh.get(), map, channels);
    for (int i = 0, n = fresh->CountItems(); i < n; ++i) {
        CTrappingItem* item = fresh->ItemAt(i);
        if (!item)
            continue;
        // Number and name are read now because the assignment from the old item overwrites both.
        const int16_t number = item->GetChannelNo();
        const NString name = item->ChannelName();
        for (bool byName : {true, false}) {
            CTrappingItem* old = matchOf<CTrapping, CTrappingItem>(*trapping, name, number, byName);
            if (!old)
                continue;
            *item = *old;
            // A used item is dropped so that a second channel of the same name takes the next one.
            trapping->DisposeItem(old);
            // The current channel keeps what did not match.
            if (byName)
                item->SetChannelNo(number);
            else
                item->SetChannelName(name.CStr());
            // The assignment brought the old item's elements along, so they are matched to the
            // current channels too. This relies on the item already having its current number.
            UpdateTrappingItemFromMap(item, map, channels);
            break;
        }
    }
    *trapping = *fresh;
}

void UTrapping::UpdateTrappingItemFromMap(CTrappingItem* item, const qelTypes::TChannelMap* map,
                                          const Channels& channels)
{
    if (!item)
        return;
    // Copying the item first keeps its own values; only what it owns is rebuilt.
    auto fresh = std::make_unique<CTrappingItem>(*item, item->GetSuper());
    fresh->DisposeOwned();
    FillTrappingItemFromMap(fresh.get(), map, channels);
    for (int i = 0, n = fresh->CountItems(); i < n; ++i) {
        CTrappingItemElement* element = fresh->ElementAt(i);
        if (!element)
            continue;
        const int16_t number = element->GetChannelNo();
        const NString name = element->ChannelName();
        for (bool byName : {true, false}) {
            CTrappingItemElement* old =
                matchOf<CTrappingItem, CTrappingItemElement>(*item, name, number, byName);
            if (!old)
                continue;
            *element = *old;
            item->DisposeElement(old);
            if (byName)
                element->SetChannelNo(number);
            else
                element->SetChannelName(name.CStr());
            break;
        }
    }
    *item = *fresh;
}

int UTrapping::GetChannelNoFromChannelInfo(const char* name, const Channels& channels)
{
    if (!name)
        return -1;
    for (size_t i = 0; i < channels.size(); ++i)
        if (std::strcmp(channels[i].name, name) == 0)
            return int(i);
    return -1;
}
