/*
 * Keeps a layer's channels in seven linked lists and translates channel-map masks into creating,
 * deleting, bounding and listing them. Edits by position mostly copy a list into an array with
 * Collect, change the array and rebuild the links with Relink. NewChannel makes channels without a
 * host port; they get one when SetBounds passes them non-empty bounds. A static object registers
 * kAccess with ULiveObjects at load, which lets a caller reach a layer port through a plain
 * address.
 */
#include "CPILayerPort.h"

#include "TLayerPortAccess.h"
#include "ULiveObjects.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

using VRect = qelTypes::VRect;

// Composite channels made by SetMode, modes 0 .. 13.
// Modes 0 to 16; 14 and 15 (the deep multichannel and duotone kinds) have no
// composite, 16 (RGB of 32-bit floats) has RGB's.
constexpr int kModes = 17;
// Indexed by mode. An entry of 0 makes SetMode leave the composite list empty.
constexpr int kModeComposites[kModes] = {1, 1, 1, 3, 0, 3, 3, 0, 0, 3, 1, 3, 3, 0, 0, 0, 3};
// Alpha IDs count up from this value by list position: in mode 3 the alpha channel at position 2
// gets ID 5.
constexpr uint32_t kFirstAlphaID[kModes] = {1, 1, 1, 3, 3, 3, 3, 0, 0, 3, 1, 3, 3, 3, 0, 0, 3};

// The cast relies on the lists holding nothing but CPIChannelPort objects.
CPIChannelPort* next(CPIChannelPort* c)
{
    return static_cast<CPIChannelPort*>(c->GetNextItem());
}

// The alpha type stored for a position of the map (0 standing for 14).
int16_t alphaType(const qelTypes::TChannelMap& map, int position)
{
    int16_t type;
    // Copying the two bytes avoids any alignment demand on the map. Position 3 reads from offset
    // 6.
    std::memcpy(&type, map.reserved + 2 * position, 2);
    return type ? type : 14;
}

// The buffer must be the address of a CPILayerPort, since the cast checks nothing. With byAlpha
// the number is the new channel's ID when creating but a list index when finding. Without it, -1
// selects the merged lists and any other value the ordinary ones.
void* accessChannel(void* buffer, int32_t type, int32_t alpha, const char* name, bool create, bool byAlpha)
{
    auto* port = static_cast<CPILayerPort*>(buffer);
    const uint32_t id = byAlpha ? uint32_t(alpha) : alpha == -1 ? CPILayerPort::kMergedID : 0u;
    CPIChannelPort* c = create    ? port->CreateChannel(int16_t(type), name, id)
                        : byAlpha ? port->FindChannelByAlphaIndex(uint32_t(alpha))
                                  : port->FindChannelByType(int16_t(type), id);
    return c ? c->GetPIChannelPort() : nullptr;
}

// SetMode discards the composite channels, so an unchanged mode must not disturb them. Its result
// code is not passed on, as this access returns nothing.
void accessSetMode(void* buffer, int32_t mode)
{
    auto* port = static_cast<CPILayerPort*>(buffer);
    if (port->GetMode() != mode)
        port->SetMode(mode);
}

const TLayerPortAccess kAccess{accessChannel, accessSetMode};

// Every deliverable that holds this file registers its copy of the access
// when it is loaded and withdraws it when it is unloaded.
struct TRegisterAccess {
    TRegisterAccess() { CPILayerPort::RegisterAccess(); }
    ~TRegisterAccess() { ULiveObjects::RemoveOperations(ULiveObjects::kLayerPort, &kAccess); }
} registerAccess;

} // namespace

void CPILayerPort::RegisterAccess()
{
    // The flag is never reset, so a call made after the access was withdrawn does not register it
    // again.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    ULiveObjects::AddOperations(ULiveObjects::kLayerPort, &kAccess);
}

CPILayerPort::CPILayerPort(PSChannelPortsSuite1* suite, int32_t mode, const char* name, int32_t depth)
{
    InitLayerPort(suite, mode, name, depth, VPoint{0, 0});
    // The address is entered after initialisation, so whoever finds it in the table meets a port
    // with its fields set.
    ULiveObjects::Add(ULiveObjects::kLayerPort, this, sizeof *this);
}

CPILayerPort::CPILayerPort(PSChannelPortsSuite1* suite, int32_t mode, const char* name, int32_t depth,
                           const VPoint& tileSize)
{
    InitLayerPort(suite, mode, name, depth, tileSize);
    ULiveObjects::Add(ULiveObjects::kLayerPort, this, sizeof *this);
}

CPILayerPort::~CPILayerPort()
{
    // The address leaves the table before the channels are deleted, so it cannot be looked up
    // while the lists are being torn down.
    ULiveObjects::Remove(ULiveObjects::kLayerPort, this);
    DisposeLayerPort();
}

// Clears the list heads without deleting anything, so existing channels must be disposed of first.
// No channels are made here, whatever the mode.
void CPILayerPort::InitLayerPort(PSChannelPortsSuite1* suite, int32_t mode, const char* name, int32_t depth,
                                 const VPoint& tileSize)
{
    _suite = suite;
    _mode = mode;
    _depth = depth;
    _bounds = VRect{};
    std::memset(_name, 0, sizeof _name);
    if (name)
        std::strncpy(_name, name, sizeof _name - 1);
    _tileSizeFixed = tileSize.v != 0 && tileSize.h != 0;
    // A zero size is handed on to new channels, whose own initialisation reads it as unfixed and
    // later adopts the host's grid.
    _tileSize = _tileSizeFixed ? tileSize : VPoint{0, 0};
    for (auto& list : _lists)
        list = nullptr;
}

void CPILayerPort::DisposeLayerPort()
{
    DisposeAllChannels();
}

// Modes 0, 1, 2 and 10 ignore the index. In mode 3, index 1 gives type 2 and "Green"; an index out
// of range or a mode without a case gives type 0 and an empty name.
void CPILayerPort::CompositeDescriptionByIndex(int32_t index, int16_t& type, char name[8]) const
{
    static const char* const kRGB[] = {"Red", "Green", "Blue"};
    static const char* const kCMYK[] = {"Cyan", "Magenta", "Yellow", "Black"};
    static const char* const kLab[] = {"L", "A", "B"};
    type = 0;
    const char* text = "";
    switch (_mode) {
    case 0: type = 13, text = "Bitmap"; break;
    case 1:
    case 10: type = 7, text = "Black"; break;
    case 2: type = 12, text = "Index"; break;
    case 3:
    case 11:
    case 16:
        if (index >= 0 && index < 3)
            type = int16_t(1 + index), text = kRGB[index];
        break;
    case 4:
    case 13:
        if (index >= 0 && index < 4)
            type = int16_t(4 + index), text = kCMYK[index];
        break;
    case 9:
    case 12:
        if (index >= 0 && index < 3)
            type = int16_t(8 + index), text = kLab[index];
        break;
    default: break;
    }
    // The caller's buffer must hold 8 bytes. The longest name, "Magenta", fills 7 and the last is
    // the terminator.
    std::strncpy(name, text, 7);
    name[7] = 0;
}

uint32_t CPILayerPort::AlphaChannelFirstID() const
{
    return _mode >= 0 && _mode < kModes ? kFirstAlphaID[_mode] : 0;
}

// Has to stay the exact counterpart of SetMaskOf, because GetChannelMap writes through one and
// SetChannelMap reads through the other.
uint64_t CPILayerPort::MaskOf(const TChannelMap& map, int list)
{
    switch (list) {
    case kComposite: return map.composite;
    case kTransparency: return map.transparency;
    case kLayerMask: return map.groups[0];
    case kMergedComposite: return map.groups[1];
    case kMergedTransparency: return map.groups[2];
    case kAlpha: return map.extra;
    case kSelection: return map.further;
    default: return 0;
    }
}

void CPILayerPort::SetMaskOf(TChannelMap& map, int list, uint64_t mask)
{
    switch (list) {
    case kComposite: map.composite = mask; break;
    case kTransparency: map.transparency = mask; break;
    case kLayerMask: map.groups[0] = mask; break;
    case kMergedComposite: map.groups[1] = mask; break;
    case kMergedTransparency: map.groups[2] = mask; break;
    case kAlpha: map.extra = mask; break;
    case kSelection: map.further = mask; break;
    default: break;
    }
}

// The merged ID matters only for types 1 to 13 and 16: type 16 goes to kMergedTransparency with it
// and to kTransparency without it. Mask, alpha and selection types ignore it.
int CPILayerPort::ListOfType(int16_t type, uint32_t alphaID)
{
    const bool merged = alphaID == kMergedID;
    if (type >= 1 && type <= 13)
        return merged ? kMergedComposite : kComposite;
    if (type == 16)
        return merged ? kMergedTransparency : kTransparency;
    if (type == 14 || type == 15 || type == 20)
        return kAlpha;
    if (type == 17 || type == 18)
        return kLayerMask;
    if (type == 19)
        return kSelection;
    return -1;
}

// After this, slots[p] is the channel at position p. Entries from the returned count onward are
// not set.
int CPILayerPort::Collect(int list, CPIChannelPort* slots[kMaxChannels]) const
{
    int n = 0;
    for (CPIChannelPort* c = _lists[list]; c && n < kMaxChannels; c = next(c))
        slots[n++] = c;
    return n;
}

// Rewrites the head and every next link, ending the last one with null. A channel missing from
// slots drops out of the list but is not deleted, so the caller must have deleted it or kept it
// elsewhere.
void CPILayerPort::Relink(int list, CPIChannelPort* const slots[kMaxChannels], int count)
{
    _lists[list] = count ? slots[0] : nullptr;
    for (int i = 0; i < count; ++i)
        slots[i]->SetNextItem(i + 1 < count ? slots[i + 1] : nullptr);
}

// Restores the rule that an alpha ID is the mode's first ID plus the position. Three alpha
// channels in mode 3 become 3, 4 and 5.
void CPILayerPort::RenumberAlpha()
{
    uint32_t id = AlphaChannelFirstID();
    for (CPIChannelPort* c = _lists[kAlpha]; c; c = next(c))
        c->SetAlphaID(id++);
}

// Returns a channel that is neither linked nor given bounds; the caller must do both. Without a
// map, alpha channels get type 14. A failed allocation throws, and the calling methods turn that
// into -108.
CPIChannelPort* CPILayerPort::NewChannel(int list, int position, const TChannelMap* map) const
{
    int16_t type = 0;
    char name[8] = {};
    uint32_t alphaID = 0;
    switch (list) {
    case kComposite:
    case kMergedComposite: CompositeDescriptionByIndex(position, type, name); break;
    case kTransparency:
    case kMergedTransparency: type = 16; break;
    case kLayerMask: type = 17; break;
    case kSelection: type = 19; break;
    case kAlpha:
        type = map ? alphaType(*map, position) : int16_t(14);
        alphaID = AlphaChannelFirstID() + uint32_t(position);
        break;
    default: break;
    }
    return new CPIChannelPort(_suite, type, name, _depth, _tileSize, alphaID);
}

void CPILayerPort::DisposeList(int list)
{
    CPIChannelPort* c = _lists[list];
    _lists[list] = nullptr;
    while (c) {
        // The link is read before the delete, as it lives inside the channel being destroyed.
        CPIChannelPort* n = next(c);
        delete c;
        c = n;
    }
}

void CPILayerPort::DisposeAllChannels()
{
    for (int list = 0; list < kLists; ++list)
        DisposeList(list);
}

// Stops at the first failing channel. Those before it already have the new bounds, while _bounds
// keeps its old value.
int16_t CPILayerPort::SetBounds(const VRect& bounds)
{
    for (int list = 0; list < kLists; ++list)
        for (CPIChannelPort* c = _lists[list]; c; c = next(c))
            if (int16_t err = c->SetBounds(bounds))
                return err;
    _bounds = bounds;
    return 0;
}

int16_t CPILayerPort::SetBounds(const VRect& bounds, const TChannelMap& map)
{
    for (int list = 0; list < kLists; ++list) {
        const uint64_t mask = MaskOf(map, list);
        int position = 0;
        for (CPIChannelPort* c = _lists[list]; c; c = next(c), ++position) {
            // Shifting a 64-bit mask by 64 or more is undefined, hence the position test first.
            // Unselected channels get an empty rectangle, which releases their host port but keeps
            // them in the list.
            const bool selected = position < 64 && ((mask >> position) & 1);
            if (int16_t err = c->SetBounds(selected ? bounds : VRect{}))
                return err;
        }
    }
    _bounds = bounds;
    return 0;
}

int16_t CPILayerPort::SetDepth(int32_t depth)
{
    if (depth == _depth)
        return 0;
    // Depth is set when a channel is built, so all channels are replaced. The map must be taken
    // before they are deleted, because it is derived from the lists.
    const TChannelMap map = GetChannelMap();
    DisposeAllChannels();
    _depth = depth;
    if (int16_t err = SetChannelMap(map))
        return err;
    // The rebuilt channels have no bounds yet; this gives every one of them the layer's bounds,
    // with fresh host ports if those are not empty.
    return SetBounds(_bounds);
}

// Replaces the composite list alone; the other six lists are untouched. The new channels have no
// host port until bounds are set again, even if the layer already has bounds.
int16_t CPILayerPort::SetMode(int32_t mode)
{
    if (mode == _mode)
        return 0;
    DisposeList(kComposite);
    // The mode must change before NewChannel runs, which takes types and names from _mode.
    _mode = mode;
    const int count = mode >= 0 && mode < kModes ? kModeComposites[mode] : 0;
    try {
        CPIChannelPort* slots[kMaxChannels];
        for (int i = 0; i < count; ++i)
            slots[i] = NewChannel(kComposite, i, nullptr);
        Relink(kComposite, slots, count);
    } catch (const std::bad_alloc&) {
        return -108;
    }
    return 0;
}

// Makes a list as long as its highest selected bit requires, keeping channels that already stand
// at those positions. New ones have no bounds, so SetBounds or CreateChannels has to follow before
// they can hold pixels.
int16_t CPILayerPort::SetChannelMap(const TChannelMap& map)
{
    try {
        for (int list = 0; list < kLists; ++list) {
            const uint64_t mask = MaskOf(map, list);
            if (!mask) {
                DisposeList(list);
                continue;
            }
            CPIChannelPort* slots[kMaxChannels];
            int count = Collect(list, slots);
            int wanted = 0;
            // Lists have no gaps, so a lower clear bit still gets a channel: mask 101 in binary
            // gives wanted = 3, and position 1 is kept or created too.
            for (int p = 0; p < kMaxChannels; ++p)
                if ((mask >> p) & 1)
                    wanted = p + 1;
            for (int p = wanted; p < count; ++p)
                delete slots[p];
            count = std::min(count, wanted);
            // The surplus channels were just deleted, so the list is cut to the survivors before
            // anything can walk it again.
            Relink(list, slots, count);
            for (int p = count; p < wanted; ++p) {
                slots[p] = NewChannel(list, p, &map);
                // Linking after every creation means that a later failed allocation leaves the
                // channels made so far owned by the list.
                Relink(list, slots, p + 1);
            }
        }
    } catch (const std::bad_alloc&) {
        return -108;
    }
    return 0;
}

qelTypes::TChannelMap CPILayerPort::GetChannelMap() const
{
    TChannelMap map{};
    for (int list = 0; list < kLists; ++list) {
        uint64_t mask = 0;
        int position = 0;
        for (CPIChannelPort* c = _lists[list]; c; c = next(c), ++position) {
            // Outside the composite lists the bit is simply the position. Composite bits come from
            // the channel type instead.
            if (list != kComposite && list != kMergedComposite) {
                mask |= uint64_t(1) << position;
                continue;
            }
            switch (c->GetType()) {
            case 1: case 4: case 8: case 12: case 13: mask |= 1; break;
            case 2: case 5: case 9: mask |= 2; break;
            case 3: case 6: case 10: mask |= 4; break;
            // Type 7 is the fourth channel in modes 4 and 13, so its bit is 8; elsewhere it is the
            // single first channel, with bit 1.
            case 7: mask |= (_mode == 4 || _mode == 13) ? 8 : 1; break;
            case 0: case 11: mask |= uint64_t(1) << position; break;
            default: break;
            }
        }
        SetMaskOf(map, list, mask);
    }
    return map;
}

// Appends one channel that already has the layer's bounds. Null means a full list, a failed
// allocation or a host error. With empty layer bounds it succeeds, but the channel has no host
// port.
CPIChannelPort* CPILayerPort::CreateChannel(int16_t type, const char* name, uint32_t alphaID)
{
    const int list = ListOfType(type, alphaID);
    if (list >= 0) {
        // A full list has no position for another channel.
        int count = 0;
        for (CPIChannelPort* c = _lists[list]; c; c = next(c))
            ++count;
        if (count >= kMaxChannels)
            return nullptr;
    }
    CPIChannelPort* channel = nullptr;
    try {
        channel = new CPIChannelPort(_suite, type, name, _depth, _tileSize, alphaID);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    // Bounds are set before linking, so a channel the host refuses can be deleted without touching
    // the list.
    if (channel->SetBounds(_bounds) != 0) {
        delete channel;
        return nullptr;
    }
    if (list < 0)
        return channel; // the caller's
    // An empty list has no item on which to call SetLastItem, so the new channel becomes its head.
    if (_lists[list])
        _lists[list]->SetLastItem(channel);
    else
        _lists[list] = channel;
    return channel;
}

// Adds to the lists and never removes: unselected channels stay as they are, while selected ones
// that exist get the layer's bounds.
int16_t CPILayerPort::CreateChannels(const TChannelMap& map)
{
    try {
        for (int list = 0; list < kLists; ++list) {
            const uint64_t mask = MaskOf(map, list);
            if (!mask)
                continue;
            CPIChannelPort* slots[kMaxChannels];
            int count = Collect(list, slots);
            for (int p = 0; p < kMaxChannels; ++p) {
                if (!((mask >> p) & 1))
                    continue;
                if (p >= count) {
                    // A missing channel goes to the end of the list, not to position p. Bits 4 and
                    // 6 on an empty list create positions 0 and 1. Since count <= p here, the slot
                    // index stays below kMaxChannels.
                    slots[count] = NewChannel(list, count, nullptr);
                    ++count;
                    // Linked before SetBounds, so that if the host fails the list still owns the
                    // channel.
                    Relink(list, slots, count);
                    if (int16_t err = slots[count - 1]->SetBounds(_bounds))
                        return err;
                } else if (int16_t err = slots[p]->SetBounds(_bounds)) {
                    return err;
                }
            }
            if (list == kAlpha)
                RenumberAlpha();
        }
    } catch (const std::bad_alloc&) {
        return -108;
    }
    return 0;
}

// The remaining channels close up, which changes their positions. With four channels and mask 0101
// in binary, positions 0 and 2 are deleted and 1 and 3 become 0 and 1. A map taken earlier no
// longer fits.
int16_t CPILayerPort::DisposeChannels(const TChannelMap& map)
{
    for (int list = 0; list < kLists; ++list) {
        const uint64_t mask = MaskOf(map, list);
        if (!mask)
            continue;
        CPIChannelPort* slots[kMaxChannels];
        const int count = Collect(list, slots);
        int kept = 0;
        for (int p = 0; p < count; ++p) {
            if ((mask >> p) & 1)
                delete slots[p];
            else
                slots[kept++] = slots[p];
        }
        Relink(list, slots, kept);
        if (list == kAlpha)
            RenumberAlpha();
    }
    return 0;
}

// Exchanges list heads only; channels keep their pixels and stored IDs. Lookups choose merged or
// ordinary by list, so they follow the swap.
int16_t CPILayerPort::SwapMergedChannel()
{
    std::swap(_lists[kComposite], _lists[kMergedComposite]);
    std::swap(_lists[kTransparency], _lists[kMergedTransparency]);
    return 0;
}

int16_t CPILayerPort::MoveAlphaChannel(int32_t from, int32_t to)
{
    if (from == to)
        return 0;
    CPIChannelPort* slots[kMaxChannels];
    const int count = Collect(kAlpha, slots);
    if (from < 0 || to < 0 || from >= count || to >= count)
        return kBadPosition;
    CPIChannelPort* moved = slots[from];
    // The channels between the two places shift by one to fill the gap: moving 0 to 2 turns A, B,
    // C into B, C, A. The alpha IDs are then renumbered to match.
    if (from < to)
        for (int i = from; i < to; ++i)
            slots[i] = slots[i + 1];
    else
        for (int i = from; i > to; --i)
            slots[i] = slots[i - 1];
    slots[to] = moved;
    Relink(kAlpha, slots, count);
    RenumberAlpha();
    return 0;
}

CPIChannelPort* CPILayerPort::FindChannelByName(const char* name, uint32_t alphaID) const
{
    if (!name)
        return nullptr;
    const bool merged = alphaID == kMergedID;
    // The order decides between equal names: composite first, then alpha, transparency, mask and
    // selection. An alphaID other than kMergedID does not narrow the search.
    const int order[] = {merged ? kMergedComposite : kComposite, kAlpha,
                         merged ? kMergedTransparency : kTransparency, kLayerMask, kSelection};
    for (int list : order)
        for (CPIChannelPort* c = _lists[list]; c; c = next(c))
            if (std::strcmp(c->GetName(), name) == 0)
                return c;
    return nullptr;
}

// Returns the first channel of the type, so among several alpha channels of type 14 the later ones
// need a search by ID or index. The alphaID only picks between merged and ordinary lists.
CPIChannelPort* CPILayerPort::FindChannelByType(int16_t type, uint32_t alphaID) const
{
    if (type < 1 || type > 20)
        return nullptr;
    const int list = ListOfType(type, alphaID);
    if (list < 0)
        return nullptr;
    for (CPIChannelPort* c = _lists[list]; c; c = next(c))
        if (c->GetType() == type)
            return c;
    return nullptr;
}

CPIChannelPort* CPILayerPort::FindChannelByAlphaID(uint32_t alphaID) const
{
    for (CPIChannelPort* c = _lists[kAlpha]; c; c = next(c))
        if (c->GetAlphaID() == alphaID)
            return c;
    return nullptr;
}

// Counts from 0 whatever the mode, unlike the ID search: in mode 3, index 1 is the channel with ID
// 4. An index past the end gives null.
CPIChannelPort* CPILayerPort::FindChannelByAlphaIndex(uint32_t index) const
{
    CPIChannelPort* c = _lists[kAlpha];
    for (uint32_t i = 0; c && i < index; ++i)
        c = next(c);
    return c;
}

void CPILayerPort::GetChannelPortArray(const TChannelMap& map, PIChannelPort* ports, int32_t capacity,
                                       int32_t& count, int32_t& transparencyIndex) const
{
    count = 0;
    transparencyIndex = -1;
    if (!ports)
        return;
    for (int list = 0; list < kLists; ++list) {
        const uint64_t mask = MaskOf(map, list);
        int position = 0;
        for (CPIChannelPort* c = _lists[list]; c && position < 64; c = next(c), ++position) {
            if (!((mask >> position) & 1))
                continue;
            if (count >= capacity)
                return;
            // Records the place in the output array, not the list position. Three composite ports
            // followed by one transparency port give index 3.
            if (list == kTransparency || list == kMergedTransparency)
                transparencyIndex = count;
            // A selected channel without bounds has no host port, so a null entry is written and
            // counted; callers must expect it.
            ports[count++] = c->GetPIChannelPort();
        }
    }
}

// Existing channels take the size at once and later ones through NewChannel or CreateChannel. Host
// ports already open are not made again.
void CPILayerPort::SetTileSize(const VPoint& size)
{
    _tileSize = size;
    _tileSizeFixed = true;
    for (auto* list : _lists)
        for (CPIChannelPort* c = list; c; c = next(c))
            c->SetTileSize(size);
}

// The first channel in list order that has a host port answers for the whole layer. With no host
// port at all the result is origin 0, 0 and 128 x 128.
void CPILayerPort::GetTileGrid(VPoint& origin, VPoint& size) const
{
    for (auto* list : _lists)
        for (CPIChannelPort* c = list; c; c = next(c))
            if (c->GetPIChannelPort()) {
                origin = c->GetTileOrigin();
                size = c->GetTileSize();
                return;
            }
    origin = VPoint{0, 0};
    size = VPoint{128, 128};
}

qelTypes::VPoint CPILayerPort::GetTileSize() const
{
    VPoint origin, size;
    GetTileGrid(origin, size);
    return size;
}

qelTypes::VPoint CPILayerPort::GetTileOrigin() const
{
    VPoint origin, size;
    GetTileGrid(origin, size);
    return origin;
}
