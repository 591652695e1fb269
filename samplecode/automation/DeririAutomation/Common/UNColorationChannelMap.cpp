// The coloration's items tied to the document's channels (see UNColoration.h).

#include "UNColoration.h"

#include "CStConvertColor.h"
#include "NColor.h"
#include "NColoration.h"
#include "NColorationItem.h"
#include "NGradient.h"
#include "NProfile.h"
#include "TChannelInfo.h"
#include "UColorChannel.h"
#include "ULogFailure.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace {

constexpr unsigned kSteps = 256;
// The positions taken from a mask, and the highest channel number matched.
constexpr int kMaskPositions = 56;
constexpr int kHighestChannel = 55;
constexpr int kHostRGB = 0, kHostCMYK = 2, kHostLab = 3;
// Image modes of the host.
constexpr int16_t kModeRGB = 3, kModeCMYK = 4, kModeMultichannel = 7, kModeRGB48 = 11;

// The channels a mask counts: positions from 0 while a set bit stands at or
// above them.
int positionsOf(uint64_t mask)
{
    int count = 0;
    while (count < kMaskPositions && (mask >> count) != 0)
        ++count;
    return count;
}

int hostSpaceOf(NColoration& coloration)
{
    return NColor::SpaceNative2PS(coloration.ProfileAddr()->Space());
}

// A colour given in the host's 8-bit form of a host space, in the model.
NColor modelColour(int hostSpace, const uint8_t components[4])
{
    const unsigned native = NColor::SpacePS2Native(hostSpace);
    NColor colour(native, NColor::ComponentsBySpace(native), components);
    if (hostSpace == kHostCMYK)
        colour.InvertComponents();
    return colour;
}

// The record's name in UTF-8: the records lead it with its mark, which is
// taken off (a name without is taken as UTF-8 all the same).
std::string bytesOf(const TChannelInfo& record)
{
    std::string bytes(record.name, strnlen(record.name, sizeof record.name));
    if (bytes.starts_with("\xEF\xBB\xBF"))
        bytes.erase(0, 3);
    return bytes;
}

NString nameOf(const TChannelInfo& record)
{
    return NString(bytesOf(record), NString::kEncodingUTF8);
}

bool sameName(const NString& name, const TChannelInfo& record)
{
    return name.Data(NString::kEncodingUTF8) == bytesOf(record);
}

NString channelName(const NColorationItem& item)
{
    NString name;
    item.AttributeForKey("ChannelName", name);
    return name;
}

int channelNo(const NColorationItem& item)
{
    int number = 0;
    item.AttributeForKey("ChannelNo", &number);
    return number;
}

void setName(NColorationItem& item, const TChannelInfo& record)
{
    item.SetAttributeForKey("ChannelName", nameOf(record));
}

// A composite channel has no colour of its own: the mode gives it one.
NColor compositeColour(NColoration& coloration, int16_t mode, int index, const TChannelInfo& record)
{
    std::array<uint8_t, 4> components = {255, 255, 255, 255};
    int hostSpace = kHostRGB;
    bool host = true; // the components are in the host's form
    if ((mode == kModeRGB || mode == kModeRGB48) && index < 3) {
        components[size_t(index)] = 0;
    } else if (mode == kModeCMYK && index < 4) {
        // Full ink of this channel only, in the model's form.
        components = {0, 0, 0, 0};
        components[size_t(index)] = 255;
        hostSpace = kHostCMYK;
        host = false;
    } else if (mode == kModeMultichannel && record.colorSpace >= 0 && record.colorSpace <= 6) {
        UColorChannel::ColorChannelToColor(record.color, components.data(), record.colorSpace);
        hostSpace = record.colorSpace;
    }
    NColor colour =
        host ? modelColour(hostSpace, components.data()) : NColor(NColor::kSpaceCMYK, 4, components.data());
    NProfile& profile = *coloration.ProfileAddr();
    if (colour.Space() == profile.Space())
        colour.Assign(profile.ProfileAddr(false));
    return colour;
}

// An alpha channel's colour from its own descriptor, in the coloration's
// space without a profile.
NColor alphaColour(NColoration& coloration, const TChannelInfo& record)
{
    std::array<uint8_t, 4> components = {0, 0, 0, 0};
    UColorChannel::ColorChannelToColor(record.color, components.data(), record.colorSpace);
    int hostSpace = record.colorSpace;
    const int target = hostSpaceOf(coloration);
    if (target >= 0 && hostSpace != target) {
        if (CStConvertColor::ConvertColor(components.data(), short(hostSpace), short(target), nullptr,
                                          nullptr, -1, -1, nullptr, -1, -1, false, -1, nullptr))
            hostSpace = target;
        else
            // The channel keeps its colour in its own space.
            ULogFailure("channel colour not converted into the coloration's space: " + bytesOf(record),
                        int(hostSpace));
    }
    return modelColour(hostSpace, components.data());
}

NColorationItem* newItem(int engine, int number, const TChannelInfo* record, const NString* name,
                         const NColor& colour)
{
    auto* item = new NColorationItem(engine, nullptr);
    item->SetAttributeForKey("ChannelNo", number);
    if (record)
        setName(*item, *record);
    else
        item->SetAttributeForKey("ChannelName", *name);
    item->SetGradient(NGradient(kSteps, colour, false, nullptr));
    return item;
}

// Items by their place in the coloration's own list, the background
// counted even where the collection hides it from visible positions: a walk
// over visible positions would never match a hidden background and add the
// document's one a second time.
int itemCount(const NColoration& coloration)
{
    return coloration.Size(NColoration::kSizeAll);
}

NColorationItem* itemAt(const NColoration& coloration, int position)
{
    if (position < 0 || position >= itemCount(coloration))
        return nullptr;
    return dynamic_cast<NColorationItem*>(*(coloration.Begin() + position));
}

// The mask and index of the k-th set bit among bits 0 to 31 of the seven
// masks in their stored order; false when there are fewer.
bool channelBit(const qelTypes::TChannelMap& map, int k, int& mask, int& index)
{
    const uint64_t masks[7] = {map.composite, map.transparency, map.groups[0], map.groups[1],
                               map.groups[2], map.extra,        map.further};
    for (int m = 0; m < 7; ++m)
        for (int b = 0; b < 32; ++b)
            if ((masks[m] >> b & 1) && k-- == 0) {
                mask = m;
                index = b;
                return true;
            }
    return false;
}

} // namespace

void UNColoration::FillColorationFromMap(NColoration* coloration, qelTypes::TChannelMap* map,
                                         const std::vector<TChannelInfo>& channels, const NString& background,
                                         bool composite, int engine)
{
    if (!coloration || !map)
        throw std::invalid_argument("a coloration and a channel map are needed");
    const unsigned space = coloration->ProfileAddr()->Space();
    auto* back = new NColorationItem(engine, nullptr);
    back->SetAttributeForKey("ChannelNo", NColorationItem::kBackgroundChannel);
    back->SetAttributeForKey("ChannelName", background);
    back->SetAttributeForKey("Method", "Disable");
    back->SetGradient(NGradient(kSteps, NColor::White(space), false, nullptr));
    coloration->PushBack(back, false);

    int composites = qelTypes::TChannelMap::CompositeChannels(map->mode);
    if (composite) {
        composites = positionsOf(map->composite);
        for (int c = 0; c < composites; ++c) {
            const TChannelInfo& record = channels.at(size_t(c));
            coloration->PushBack(
                newItem(engine, c, &record, nullptr, compositeColour(*coloration, map->mode, c, record)),
                false);
        }
    }
    const int alphas = positionsOf(map->extra);
    for (int j = 0; j < alphas; ++j) {
        const TChannelInfo& record = channels.at(size_t(composites + j));
        coloration->PushBack(
            newItem(engine, composites + j, &record, nullptr, alphaColour(*coloration, record)), false);
    }
    coloration->UpdateIDs();
}

void UNColoration::UpdateColorationFromMap(NColoration* coloration, qelTypes::TChannelMap* map,
                                           const std::vector<TChannelInfo>& channels,
                                           const NString& background, bool composite, int16_t space,
                                           const NString& profile, int engine)
{
    if (!coloration || !map)
        throw std::invalid_argument("a coloration and a channel map are needed");
    // The document's channels as a new coloration would hold them.
    NColoration scratch(int(NColor::SpacePS2Native(space)), profile, engine, coloration->Parent());
    FillColorationFromMap(&scratch, map, channels, background, composite, engine);

    const auto scratchItems = [&] {
        std::vector<NColorationItem*> items;
        for (int i = 0; i < itemCount(scratch); ++i)
            if (NColorationItem* item = itemAt(scratch, i))
                items.push_back(item);
        return items;
    };

    const int count = itemCount(*coloration);
    for (int i = 0; i < count; ++i)
        if (NColorationItem* item = itemAt(*coloration, i)) {
            item->SetUserMark(0);
            if (channelNo(*item) == NColorationItem::kBackgroundChannel)
                item->SetAttributeForKey("ChannelName", background);
        }

    // Channels -2 to 55 taken by name, and by which position.
    std::array<int, kHighestChannel + 3> takenBy;
    takenBy.fill(-1);
    const auto take = [&](NColorationItem& item, NColorationItem* from) {
        item.SetAttributeForKey("ChannelName", channelName(*from));
        item.SetAttributeForKey("ChannelNo", channelNo(*from));
        scratch.Erase(from);
        item.SetUserMark(1);
    };
    for (int i = 0; i < count; ++i) {
        NColorationItem* item = itemAt(*coloration, i);
        if (!item)
            continue;
        const NString name = channelName(*item);
        for (NColorationItem* candidate : scratchItems())
            if (channelName(*candidate).Compare(name) == 0 && channelNo(*candidate) <= kHighestChannel) {
                const int number = channelNo(*candidate);
                if (number >= -2)
                    takenBy[size_t(number + 2)] = uint8_t(i);
                take(*item, candidate);
                break;
            }
    }
    // A channel given a new name keeps its item by number.
    for (int i = 0; i < count; ++i) {
        NColorationItem* item = itemAt(*coloration, i);
        if (!item || item->UserMark() != 0)
            continue;
        const int number = channelNo(*item);
        if (number < -2 || number > kHighestChannel || takenBy[size_t(number + 2)] >= 0)
            continue;
        for (NColorationItem* candidate : scratchItems())
            if (channelNo(*candidate) == number) {
                take(*item, candidate);
                break;
            }
    }
    for (int i = 0; i < itemCount(*coloration);) {
        NColorationItem* item = itemAt(*coloration, i);
        if (item && (item->UserMark() & 1) == 0)
            coloration->Erase(item);
        else
            ++i;
    }

    // What is left are the new channels.
    bool moved = false;
    for (NColorationItem* left : scratchItems()) {
        const int number = channelNo(*left);
        if (composite && number >= 0) {
            int mask = 0, index = 0;
            if (channelBit(*map, number, mask, index) && mask == 0) {
                coloration->PushBack(left, true);
                NColorationItem* back = coloration->Background();
                const int offset = back && coloration->GetPosition(back) == 0 ? 1 : 0;
                coloration->Move(unsigned(coloration->Size(NColoration::kSizeAll) - 1),
                                 unsigned(index + offset));
                moved = true;
                continue;
            }
        }
        left->SetAttributeForKey("Method", "Disable");
        coloration->PushBack(left, true);
        if (composite && number < 0) {
            coloration->Move(unsigned(coloration->Size(NColoration::kSizeAll) - 1), 0);
            moved = true;
        }
    }
    if (moved)
        coloration->UpdateIDs();

    // Spaces the host has no colour form for are brought into one it has.
    for (auto it = coloration->Begin(); it != coloration->End(); ++it) {
        auto* item = dynamic_cast<NColorationItem*>(*it);
        if (!item)
            continue;
        NGradient* gradient = item->GradientAddr();
        const int host = NColor::SpaceNative2PS(gradient->Space());
        const unsigned target = NColor::SpacePS2Native(host);
        // Spaces of more channels than the host's have no host code; they stay.
        if (host == kHostRGB || host == kHostCMYK || host == kHostLab || target == NColor::kSpaceNone ||
            target == gradient->Space())
            continue;
        if (const int32_t result = gradient->Convert(target); result != 0)
            throw result;
    }
}

void UNColoration::SyncronizeColorationFromMap(NColoration* coloration, qelTypes::TChannelMap* map,
                                               const std::vector<TChannelInfo>& channels)
{
    if (!coloration || !map)
        throw std::invalid_argument("a coloration and a channel map are needed");
    for (int i = 1; i < itemCount(*coloration);) {
        NColorationItem* item = itemAt(*coloration, i);
        if (!item) {
            ++i;
            continue;
        }
        const int number = GetChannelNoFromChannelInfo(channelName(*item), channels);
        if (number < 0) {
            coloration->Erase(item);
            continue;
        }
        item->SetAttributeForKey("ChannelNo", number);
        ++i;
    }
    for (size_t k = 0; k < channels.size(); ++k) {
        const TChannelInfo& record = channels[k];
        bool found = false;
        for (int i = 1; i < itemCount(*coloration); ++i)
            if (NColorationItem* item = itemAt(*coloration, i);
                item && sameName(channelName(*item), record)) {
                found = true;
                break;
            }
        if (found)
            continue;
        const NColor colour = record.hasOptions ? alphaColour(*coloration, record)
                                                : compositeColour(*coloration, map->mode, int(k), record);
        NColorationItem* item = newItem(0, int(k), &record, nullptr, colour);
        item->SetAttributeForKey("Method", "Disable");
        coloration->PushBack(item, false);
    }
}

int UNColoration::GetChannelNoFromChannelInfo(const NString& name, const std::vector<TChannelInfo>& channels)
{
    for (size_t k = 0; k < channels.size(); ++k)
        if (sameName(name, channels[k]))
            return int(k);
    return -1;
}
