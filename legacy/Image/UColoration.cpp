/*
 * Builds and repairs the items of a CColoration from the channel map and channel list. Filling
 * appends items in a fixed order, paper first, and the other entry points rely on that order or on
 * the paper's number -2. Updating fills a temporary coloration, matches the existing items against
 * it by name and then by number, and copies over what is left. Synchronizing works on the
 * coloration directly and matches by name alone. Profile checking is independent of the channels
 * and clears names the profile list does not know.
 */
#include "UColoration.h"

#include "CColoration.h"
#include "CColorationItem.h"
#include "CStConvertColor.h"
#include "CStProfileList.h"
#include "UColorChannel.h"
#include "UColorGradient.h"

#include <algorithm>
#include <memory>
#include <set>

#include <cstring>

namespace {

constexpr int16_t kOutOfRange = -50;

// Converts in place and leaves the bytes untouched when both spaces are the same.
void Convert(uint8_t colour[4], int16_t from, int16_t to)
{
    if (from != to)
        CStConvertColor::ConvertColor(colour, from, to, nullptr, nullptr, 0, 0, nullptr, 0, 0, false, 0, nullptr);
}

// The colour of composite channel i in the map's mode, in the space; false for modes without one.
bool CompositeColor(int16_t mode, int i, const TChannelInfo& channel, int16_t space, uint8_t colour[4])
{
    // Clearing first matters because the stored-colour conversion may write fewer than four bytes,
    // and the final false leaves zeros.
    std::memset(colour, 0, 4);
    if (mode == 3 || mode == 11) {
        // A channel is shown by the colour that lacks it: channel 1 gives 255, 0, 255 before
        // conversion. Channels from 3 on stay white.
        colour[0] = colour[1] = colour[2] = 255;
        if (i < 3)
            colour[i] = 0;
        Convert(colour, 0, space);
        return true;
    }
    if (mode == 4 || mode == 13) {
        // In CMYK bytes 255 means no ink, so channel 0 becomes 0, 255, 255, 255: full ink in the
        // first component and none in the others.
        colour[0] = colour[1] = colour[2] = colour[3] = 255;
        // A channel past the mode's components keeps them all.
        if (i < 4)
            colour[i] = 0;
        Convert(colour, 2, space);
        return true;
    }
    if (mode == 7) {
        // The stored colour is in the channel's own space, which may differ from channel to
        // channel, so that space is the source of the conversion.
        UColorChannel::ColorChannelToColor(channel.color, colour, channel.colorSpace);
        Convert(colour, channel.colorSpace, space);
        return true;
    }
    return false;
}

// Null when the coloration gives no new item; the callers turn that into -108.
CColorationItem* AddItem(CColoration& coloration, int16_t channelNo, const unsigned char* name)
{
    CColorationItem* item = coloration.NewItem(nullptr);
    if (item) {
        item->SetChannelNo(channelNo);
        item->SetChannelName(name);
        item->SetChannelMethod(1);
    }
    return item;
}

} // namespace

void UColoration::PaperColor(int16_t space, uint8_t colour[4])
{
    static const uint8_t kPapers[][4] = {{0xFF, 0xFF, 0xFF, 0x00}, {0x00, 0x00, 0xFF, 0x00}, {0xFF, 0xFF, 0xFF, 0xFF},
                                         {0xFF, 0x80, 0x80, 0x00}, {0xFF, 0x00, 0x00, 0x00}, {0x00, 0x00, 0xFF, 0x00},
                                         {0x00, 0x00, 0x00, 0x00}};
    // A space outside 0 to 6, such as the -1 of a coloration without a space, gets the entry of
    // space 1.
    std::memcpy(colour, space >= 0 && space <= 6 ? kPapers[space] : kPapers[1], 4);
}

int16_t UColoration::FillColorationFromMap(CColoration* coloration, const qelTypes::TChannelMap& map,
                                           const std::vector<TChannelInfo>& channels, const unsigned char* firstName)
{
    if (!coloration)
        return -50;
    static const unsigned char kNoName[1] = {0};
    const int16_t space = coloration->GetColorSpace();
    uint8_t colour[4];
    // The paper must come first: SyncronizeColorationFromMap skips index 0 on the strength of it.
    CColorationItem* paper = AddItem(*coloration, -2, firstName ? firstName : kNoName);
    if (!paper)
        return -108;
    PaperColor(space, colour);
    paper->SetChannelColor(colour, space, nullptr, 0);

    unsigned char name[256];
    int position = 0;
    if (coloration->UseCompositeChannels()) {
        const int n = CountSetIndices(map.composite);
        for (int i = 0; i < n; ++i) {
            // Items appended before this point stay in the coloration when the channel list turns
            // out too short.
            if (size_t(i) >= channels.size())
                return kOutOfRange;
            ChannelName(channels[size_t(i)], name);
            CColorationItem* item = AddItem(*coloration, int16_t(i), name);
            if (!item)
                return -108;
            if (CompositeColor(map.mode, i, channels[size_t(i)], space, colour))
                item->SetChannelColor(colour, space, nullptr, 0);
        }
        position = n;
    } else {
        // The composite channels get no items here but still occupy the front of the channel list,
        // so the alpha positions start behind them.
        position = qelTypes::TChannelMap::CompositeChannels(map.mode);
    }
    const int alpha = CountSetIndices(map.extra);
    // The index counts alpha channels while the position is the place in the whole list: after 3
    // composite channels, 2 alpha channels become items 3 and 4.
    for (int i = 0; i < alpha; ++i, ++position) {
        if (size_t(position) >= channels.size())
            return kOutOfRange;
        const TChannelInfo& channel = channels[size_t(position)];
        ChannelName(channel, name);
        CColorationItem* item = AddItem(*coloration, int16_t(position), name);
        if (!item)
            return -108;
        // A gray channel fills just the first byte and an unknown space none, so without this the
        // previous channel's colour would show through.
        std::memset(colour, 0, 4);
        UColorChannel::ColorChannelToColor(channel.color, colour, channel.colorSpace);
        Convert(colour, channel.colorSpace, space);
        item->SetChannelColor(colour, space, nullptr, 0);
    }
    return 0;
}

int UColoration::CountSetIndices(uint64_t set)
{
    const uint32_t low = uint32_t(set);
    // The zero test is needed because __builtin_clz is undefined for 0. A set of binary 101 gives
    // 32 - 29 = 3.
    return low ? 32 - __builtin_clz(low) : 0;
}

void UColoration::ChannelName(const TChannelInfo& channel, unsigned char name[256])
{
    // The bounded search copes with a name that fills all 256 bytes without a terminator. The
    // length must fit in one byte, hence the cut to 255; no terminator is written after the copy.
    const size_t n = strnlen(channel.name, sizeof channel.name);
    name[0] = uint8_t(n > 255 ? 255 : n);
    std::memcpy(name + 1, channel.name, name[0]);
}

bool UColoration::SameName(const unsigned char* a, const unsigned char* b)
{
    // Comparing lengths first keeps memcmp within both names; the match is by exact bytes, so case
    // counts.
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

int16_t UColoration::UpdateColorationFromMap(CColoration* coloration, const qelTypes::TChannelMap& map,
                                             const std::vector<TChannelInfo>& channels,
                                             const unsigned char* firstName, int16_t colorSpace,
                                             const char* profileName)
{
    if (!coloration)
        return -50;
    // The fill goes into a temporary coloration, so an error from it returns with the caller's
    // coloration unchanged.
    auto fresh = std::make_unique<CColoration>(coloration->GetMemoryController(), coloration->GetSuper(), colorSpace,
                                               profileName ? profileName : "", nullptr);
    if (const int16_t err = FillColorationFromMap(fresh.get(), map, channels, firstName))
        return err;

    const int n = coloration->CountItems();
    std::vector<CColorationItem*> items(static_cast<size_t>(n));
    std::vector<bool> marked(static_cast<size_t>(n));
    // The pointers are collected once and nothing is removed from the coloration until both
    // matching passes are over, so they stay valid. A marked item is one to keep; the paper is
    // marked from the start.
    for (int i = 0; i < n; ++i) {
        items[size_t(i)] = coloration->ItemAt(i);
        marked[size_t(i)] = items[size_t(i)]->GetChannelNo() == -2;
    }
    std::set<int16_t> taken;
    unsigned char mine[256], theirs[256];
    // Disposing the fresh item keeps it from being matched twice or added again later. It is the
    // last use of the pointer, so both callers break out of their loop straight after.
    const auto takeOver = [&](size_t i, CColorationItem* from) {
        from->GetChannelName(theirs);
        items[i]->SetChannelName(theirs);
        items[i]->SetChannelNo(from->GetChannelNo());
        taken.insert(from->GetChannelNo());
        fresh->DisposeItem(from);
        marked[i] = true;
    };
    // All names are matched before any number. Given items A (0) and B (1) and channels now B, X,
    // item B takes number 0, A finds no match and goes, and X is added. In a single pass A would
    // have claimed the fresh B by its number.
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i]->GetChannelNo() < 0)
            continue;
        items[i]->GetChannelName(mine);
        for (int j = 0; j < fresh->CountItems(); ++j) {
            CColorationItem* f = fresh->ItemAt(j);
            f->GetChannelName(theirs);
            if (f->GetChannelNo() >= 0 && SameName(mine, theirs)) {
                takeOver(i, f);
                break;
            }
        }
    }
    // Matching by number lets a channel renamed in place keep its item and settings.
    for (size_t i = 0; i < items.size(); ++i) {
        if (marked[i])
            continue;
        for (int j = 0; j < fresh->CountItems(); ++j) {
            CColorationItem* f = fresh->ItemAt(j);
            if (f->GetChannelNo() == items[i]->GetChannelNo() && !taken.count(f->GetChannelNo())) {
                takeOver(i, f);
                break;
            }
        }
    }
    for (size_t i = 0; i < items.size(); ++i)
        if (!marked[i])
            coloration->DisposeItem(items[i]);

    const qelTypes::TRipInkColors* inks = coloration->GetInkColorsAddr();
    for (int j = 0; j < fresh->CountItems(); ++j) {
        CColorationItem* f = fresh->ItemAt(j);
        // The fresh paper is never taken over, so it is still here and must be passed over;
        // otherwise the coloration would gain a second paper.
        if (f->GetChannelNo() < 0)
            continue;
        f->SetChannelMethod(1);
        CColorationItem* added = coloration->NewItem(f);
        if (!added)
            return -108;
        if (inks) {
            // The levels start at zero and carry the coloration's ink count and ids, so the new
            // item lists the same inks as its coloration.
            qelTypes::TRipInkLevels levels = {};
            levels.count = inks->count;
            std::memcpy(levels.ids, inks->ids, sizeof levels.ids);
            added->SetInkLevels(&levels);
        }
    }
    for (int i = 0; i < coloration->CountItems(); ++i) {
        CColorationItem* item = coloration->ItemAt(i);
        const int16_t space = item->GetChannelColorSpace();
        // The cast turns a negative space into a large number, so it counts as above 3 too. Spaces
        // 0, 2 and 3 are left alone, and nothing is converted unless the target is from 0 to 6.
        if ((space == 1 || uint16_t(space) > 3) && colorSpace >= 0 && colorSpace <= 6) {
            // Works on a copy, so that the converted stops and their new space are set together.
            CColorationItem::TGradient gradient = *item->GetChannelGradient();
            UColorGradient::ConvertGradient(&gradient.colors[0][0], gradient.stops, 256, space, colorSpace, nullptr,
                                            nullptr, 0, 0);
            item->SetChannelGradient(&gradient, colorSpace, nullptr, 0);
        }
    }
    if (coloration->GetColorSpace() == -1)
        coloration->SetColorSpace(colorSpace, profileName ? profileName : "", 0, 0, 0);
    return 0;
}

int16_t UColoration::SyncronizeColorationFromMap(CColoration* coloration, const qelTypes::TChannelMap& map,
                                                 const std::vector<TChannelInfo>& channels)
{
    if (!coloration)
        return -50;
    unsigned char name[256];
    // Starts behind the paper at index 0. After a removal the next item moves into the same index,
    // so the index advances just for items that are kept.
    for (int i = 1; i < coloration->CountItems();) {
        CColorationItem* item = coloration->ItemAt(i);
        item->GetChannelName(name);
        const int channel = GetChannelNoFromChannelInfo(name, channels);
        if (channel < 0) {
            coloration->DisposeItem(item);
            continue;
        }
        item->SetChannelNo(int16_t(channel));
        ++i;
    }
    const int16_t space = coloration->GetColorSpace();
    unsigned char theirs[256];
    // Channel numbers are 16-bit signed, so channels past 32767 get no item.
    for (size_t j = 0; j < channels.size() && j <= size_t(INT16_MAX); ++j) {
        ChannelName(channels[j], name);
        bool present = false;
        // The search also covers items added by earlier rounds, so of several channels with one
        // name just the first can get an item.
        for (int i = 1; i < coloration->CountItems() && !present; ++i) {
            coloration->ItemAt(i)->GetChannelName(theirs);
            present = SameName(name, theirs);
        }
        if (present)
            continue;
        CColorationItem* item = AddItem(*coloration, int16_t(j), name);
        if (!item)
            return -108;
        uint8_t colour[4] = {0, 0, 0, 0};
        // Stored options win over the mode's colour. If neither applies, the item keeps the colour
        // it was created with.
        if (channels[j].hasOptions) {
            UColorChannel::ColorChannelToColor(channels[j].color, colour, channels[j].colorSpace);
            Convert(colour, channels[j].colorSpace, space);
            item->SetChannelColor(colour, space, nullptr, 0);
        } else if (CompositeColor(map.mode, int(j), channels[j], space, colour)) {
            item->SetChannelColor(colour, space, nullptr, 0);
        }
    }
    return 0;
}

namespace {

bool KnownProfile(const char* name)
{
    // The description found is discarded; just whether the name is listed counts.
    TProfileDesc found;
    return CStProfileList::GetProfileItemByName(name, found, false, CStProfileList::kAllLists);
}

} // namespace

bool UColoration::SyncColorationProfiles(CColoration* coloration)
{
    if (!coloration)
        return true;
    bool intact = true;
    char name[65];
    coloration->GetColorProfileName(name, 64);
    // Names are fetched with a limit of 64 into 65 bytes, and the last byte is set to zero so that
    // the string ends whatever was written.
    name[64] = 0;
    if (name[0] && !KnownProfile(name)) {
        // The coloration's current space, preserve flag, intent and black point setting are passed
        // back in, so that just the profile name is emptied.
        coloration->SetColorSpace(coloration->GetColorSpace(), "", coloration->GetPreserveColors() ? 1 : 0,
                                  int16_t(coloration->GetColorProfileIntent()),
                                  char(coloration->GetColorProfileBlackPointCompensation()));
        intact = false;
    }
    coloration->GetProofingProfileName(name, 64);
    name[64] = 0;
    if (name[0] && !KnownProfile(name)) {
        coloration->SetProofingProfileName("");
        intact = false;
    }
    for (int i = 0; i < coloration->CountItems(); ++i) {
        CColorationItem* item = coloration->ItemAt(i);
        item->GetChannelColorProfile(name, 64);
        name[64] = 0;
        if (name[0] && !KnownProfile(name)) {
            item->SetChannelColorProfile(item->GetChannelColorSpace(), "");
            intact = false;
        }
    }
    return intact;
}
