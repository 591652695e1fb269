/*
 * Presents the visible items of a coloration as a container that can be marked, reordered and
 * exchanged as typed flavour data. GetFlavors writes an item in several forms, from a
 * process-local token to XML, tables and an information stream; SetFlavors reads them in a fixed
 * order of preference. Tokens are registered with this object as owner, and an item found by token
 * is used only after its owner confirms that it still holds it. Changing the container or
 * destroying the object withdraws the tokens.
 */
#include "NColorationMarked.h"

#include "CDataContainer.h"
#include "CStreamData.h"
#include "NColor.h"
#include "NColoration.h"
#include "NColorationItem.h"
#include "NColorations.h"
#include "NGradient.h"
#include "NInkLevels.h"
#include "NInkScheme.h"
#include "NPath.h"
#include "NProfile.h"
#include "NInformation.h"
#include "NString.h"
#include "NXML.h"
#include "QelFolders.h"
#include "UColorFlavorCodes.h"
#include "UFlavorObjects.h"
#include "UInformationFields.h"
#include "UNColoration.h"
#include "URipInk.h"
#include "qelTypes.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

using qelfolders::FourCC;

constexpr uint32_t kObject = FourCC('f', 'v', 'O', 'b');
constexpr uint32_t kPath = FourCC('p', 'a', 't', 'h');
constexpr uint32_t kGradientXML = FourCC('g', 'X', 'M', 'L');
constexpr uint32_t kGradientPtr = FourCC('g', 'P', 'T', 'R');
constexpr uint32_t kColorPtr = FourCC('c', 'P', 'T', 'R');
constexpr uint32_t kColorXML = FourCC('c', 'X', 'M', 'L');
constexpr uint32_t kProfile = FourCC('f', 'v', 'P', 'f');
constexpr uint32_t kOpacity = FourCC('c', 'O', 'p', 't');
constexpr uint32_t kLevel = FourCC('g', 'P', 'r', 'L');
constexpr uint32_t kLevelName = FourCC('g', 'P', 'r', 'S');
constexpr uint32_t kLibData = FourCC('f', 'v', 'B', 'O');
constexpr uint32_t kInkLevels = FourCC('f', 'I', 'k', 'L');
constexpr uint32_t kInkColors = FourCC('f', 'I', 'k', 'C');
constexpr const auto& kFullGradients = qelflavor::kGradients;
constexpr const auto& kColors = qelflavor::kColors;
constexpr int32_t kPathSize = 256;
constexpr int32_t kProfileSize = 256;

int methodOf(const NColorationItem& item)
{
    NString text;
    item.AttributeForKey("Method", text);
    return NColorationItem::MethodFromString(text.Data());
}

int opacityOf(const NColorationItem& item)
{
    int opacity = 255;
    if (!item.AttributeForKey("Opacity", &opacity))
        opacity = 255;
    return opacity;
}

// The first element of the type, copied whole; false when there is none.
bool element(CDataContainer* data, uint32_t tag, std::vector<char>& out)
{
    return data->CopyFirstElement(tag, out);
}

// An element of exactly `size` bytes.
bool fixed(CDataContainer* data, uint32_t tag, void* destination, size_t size)
{
    std::vector<char> bytes;
    // The exact size is required before anything is copied, so an element of another length leaves
    // the destination untouched.
    if (!element(data, tag, bytes) || bytes.size() != size)
        return false;
    std::memcpy(destination, bytes.data(), size);
    return true;
}

// A zero-terminated text that ends inside its element.
bool text(CDataContainer* data, uint32_t tag, std::string& out)
{
    std::vector<char> bytes;
    if (!element(data, tag, bytes))
        return false;
    const auto zero = std::find(bytes.begin(), bytes.end(), '\0');
    if (zero == bytes.end())
        return false;
    out.assign(bytes.begin(), zero);
    return true;
}

std::string xmlText(NXML xml)
{
    std::ostringstream out;
    if (!xml.SaveToStream(out, 0))
        return std::string();
    return out.str();
}

bool readXML(const std::string& textForm, NXML& xml)
{
    std::istringstream in(textForm);
    return xml.LoadFromStream(in);
}

// The texture's path, made absolute against the folder of the coloration's
// collection when it is relative.
std::string texturePath(NColoration* coloration, NColorationItem& item)
{
    NString text;
    item.TextureAddr()->AttributeForKey("Path", text);
    if (text.Empty())
        return std::string();
    NPath path(text);
    if (const auto* collection = dynamic_cast<const NColorations*>(coloration->Parent()))
        collection->MakeAbsolutePath(path);
    return path.Data(NString::kEncodingUTF8);
}

// The coloration's "PreserveColors" profile setting.
bool preserving(NColoration* coloration)
{
    return coloration->ProfileAddr()->PreserveColors();
}

void convertWhenPreserving(NColoration* coloration, NColorationItem& item, bool preserve)
{
    if (!preserve)
        return;
    NProfile target = coloration->Profile();
    item.ConvertColoration(&target, true, item.Engine(), nullptr, false);
}

// The levels as the information stream carries them; false when the
// coloration's ink scheme is not loaded.
bool inkLevelsText(NColorationItem& item, std::string& out)
{
    qelTypes::TRipInkColors colors{};
    if (!UNColoration::GetColorationItemInkColors(&item, colors))
        return false;
    qelTypes::TRipInkLevels levels{};
    item.InkLevels().InkLevels(&levels);
    char buffer[256] = {};
    URipInk::Levels2String(buffer, sizeof buffer, levels, &colors, '|');
    out = buffer;
    return true;
}

// 0 stands for no token, whether the element is absent or not exactly eight bytes long; callers
// test for it before a lookup.
uint64_t token(CDataContainer* data, uint32_t tag)
{
    uint64_t value = 0;
    return fixed(data, tag, &value, sizeof value) ? value : 0;
}

} // namespace

NColorationMarked::NColorationMarked(NColoration* coloration) : _coloration(coloration) {}

NColorationMarked::~NColorationMarked()
{
    // The cast matters: registration was given the address of this base subobject, and under
    // multiple inheritance that can differ from the address of the whole object.
    UFlavorObjects::Forget(static_cast<const NColorationItemOwner*>(this));
}

void* NColorationMarked::GetContainer()
{
    return _coloration;
}

void NColorationMarked::SetContainer(void* container)
{
    // Tokens handed out for the old coloration's items must not outlive the switch; setting the
    // same container again keeps them.
    if (container != _coloration)
        UFlavorObjects::Forget(static_cast<const NColorationItemOwner*>(this));
    _coloration = static_cast<NColoration*>(container);
}

int NColorationMarked::CountItems()
{
    return _coloration ? _coloration->Size(NColoration::kSizeVisible) : 0;
}

NColorationItem* NColorationMarked::ItemAt(int item) const
{
    if (!_coloration || item < 0 || item >= _coloration->Size(NColoration::kSizeVisible))
        return nullptr;
    return _coloration->GetAt(static_cast<unsigned>(item));
}

// Moves an item by rewriting IDs and then sorting. With IDs 1, 2, 3, 4, a move from 0 to 2 gives
// the items at 1 and 2 the IDs 1 and 2 and the moved one 3, the target's old ID; a move from 3 to
// 1 adds 1 to the items at 1 and 2 and gives the moved one 2. It relies on IDs that rise along the
// visible order. Invalid or equal positions change nothing and still answer true.
bool NColorationMarked::MoveItems(int from, int to)
{
    NColorationItem* moved = ItemAt(from);
    NColorationItem* target = ItemAt(to);
    if (!moved || !target || from == to)
        return true;
    // Read before the loop, since the target itself is shifted there.
    int kept = 0;
    target->AttributeForKey("ID", &kept);
    const int step = from < to ? -1 : 1;
    const int first = from < to ? from + 1 : to;
    const int last = from < to ? to : from - 1;
    for (int i = first; i <= last; ++i)
        if (NColorationItem* item = ItemAt(i)) {
            int id = 0;
            item->AttributeForKey("ID", &id);
            item->SetAttributeForKey("ID", id + step);
        }
    moved->SetAttributeForKey("ID", kept);
    _coloration->SortByID();
    return true;
}

bool NColorationMarked::TestItemBit(int item, uint64_t bits)
{
    const NColorationItem* it = ItemAt(item);
    if (!it)
        return false;
    // Going through unsigned keeps a negative mark from spreading ones into the upper 32 bits: -1
    // becomes 0xFFFFFFFF.
    const auto mark = static_cast<uint64_t>(static_cast<unsigned>(it->UserMark()));
    // The value 4 can be redirected by the coloration's own mark: with 0x10 set only the item's
    // 0x100 decides, else with 0x20 only its 0x200, and other bits asked are ignored. Asking 5 of
    // an item marked 1 is then false, though the lowest bit matches.
    if (bits & 4) {
        if (_coloration->UserMark() & 0x10)
            return (mark & 0x100) != 0;
        if (_coloration->UserMark() & 0x20)
            return (mark & 0x200) != 0;
    }
    return (mark & bits) != 0;
}

int NColorationMarked::_markAll(uint64_t bits, bool set)
{
    int changed = 0;
    for (int i = 0, n = CountItems(); i < n; ++i) {
        NColorationItem* it = ItemAt(i);
        const auto mark = static_cast<uint64_t>(static_cast<unsigned>(it->UserMark()));
        // Setting touches only items that have none of the bits, clearing only those that have
        // some. With bits 3 and a mark of 1, setting skips the item and leaves it at 1, while
        // clearing makes it 0 and counts it.
        if (set == ((mark & bits) == 0)) {
            it->SetUserMark(static_cast<int>(set ? mark | bits : mark & ~bits));
            ++changed;
        }
    }
    return changed;
}

int NColorationMarked::MarkItemBit(int item, uint64_t bits)
{
    if (!_coloration)
        return 0;
    if (item == INT_MAX)
        return _markAll(bits, true);
    NColorationItem* it = ItemAt(item);
    if (!it)
        return 0;
    // A single item also gets the bits it lacks: mark 1 with bits 3 becomes 3, unlike the same
    // request for all items. The answer is 1 even when nothing changed.
    it->SetUserMark(static_cast<int>(static_cast<unsigned>(it->UserMark()) | bits));
    return 1;
}

int NColorationMarked::UnmarkItemBit(int item, uint64_t bits)
{
    if (!_coloration)
        return 0;
    if (item == INT_MAX)
        return _markAll(bits, false);
    NColorationItem* it = ItemAt(item);
    if (!it)
        return 0;
    it->SetUserMark(static_cast<int>(static_cast<unsigned>(it->UserMark()) & ~bits));
    return 1;
}

uint64_t NColorationMarked::GetFlags()
{
    uint64_t flags = CContainerMarked::GetFlags();
    if (_coloration && _coloration->HidesBackground())
        flags |= kHidesBackgroundFlag;
    return flags;
}

// A position without an item, or null data, answers 0 as if done; GetFlavors itself answers -1 for
// a null argument.
int16_t NColorationMarked::AddFlavors(int item, CDataContainer* data, uint16_t flavor, void*, int, void*, void*)
{
    NColorationItem* it = ItemAt(item);
    if (!it || !data)
        return 0;
    return GetFlavors(it, data, flavor);
}

// Only the presence of a type is tested, not its contents, so a true answer does not mean that
// SetFlavors can read the data.
bool NColorationMarked::IsAvailableFlavor(int, CDataContainer* data, uint16_t)
{
    if (!data)
        return false;
    std::vector<uint32_t> types = {kObject, kLibData, kPath, kGradientPtr, kGradientXML, kOpacity, kLevelName,
                                   kLevel};
    types.insert(types.end(), std::begin(kColors), std::end(kColors));
    types.insert(types.end(), std::begin(kFullGradients), std::end(kFullGradients));
    return std::any_of(types.begin(), types.end(), [data](uint32_t t) { return data->CountItems(t, 0) > 0; });
}

int16_t NColorationMarked::ReciveFlavors(int item, CDataContainer* data, uint16_t flavor, void*)
{
    NColorationItem* it = ItemAt(item);
    if (!it || !data)
        return 0;
    return SetFlavors(it, data, flavor);
}

// The walk compares addresses and never reads through the argument, so it can be asked about an
// item that may already be deleted. It runs from Begin to End and is not limited to the visible
// size.
bool NColorationMarked::HoldsItem(const NColorationItem* item) const
{
    if (!_coloration)
        return false;
    for (auto it = _coloration->Begin(); it != _coloration->End(); ++it)
        if (dynamic_cast<const NColorationItem*>(*it) == item)
            return true;
    return false;
}

NColorationItem* NColorationMarked::_itemOfToken(uint64_t value)
{
    UFlavorObjects::TEntry entry;
    if (value == 0 || !UFlavorObjects::Find(UFlavorObjects::Kind::kItem, value, &entry))
        return nullptr;
    // The owner forgets its tokens when it goes; the item must still be one
    // of its own, since items can be erased while it lives.
    const auto* owner = static_cast<const NColorationItemOwner*>(entry.owner);
    auto* item = static_cast<NColorationItem*>(entry.object);
    return owner && owner->HoldsItem(item) ? item : nullptr;
}

// Writes the forms in order and stops at the first AddItem that fails, returning its code; the
// calls made before it are not undone. A texture item gets only the token and its path, any other
// item the gradient, opacity and information forms. A missing coloration, item or data gives -1.
int16_t NColorationMarked::GetFlavors(NColorationItem* item, CDataContainer* data, uint16_t)
{
    if (!_coloration || !item || !data)
        return -1;
    // The token names this object as owner, the one that _itemOfToken later asks whether the item
    // is still held.
    const uint64_t object =
        UFlavorObjects::Register(UFlavorObjects::Kind::kItem, item, static_cast<const NColorationItemOwner*>(this));
    int16_t result = data->AddItem(kObject, 0, "DataObject", &object, sizeof object, nullptr);
    if (result != 0)
        return result;

    if (methodOf(*item) == NColorationItem::kMethodTexture) {
        const std::string bytes = texturePath(_coloration, *item);
        if (bytes.empty())
            return 0;
        unsigned char field[kPathSize] = {};
        // The field is a length byte followed by up to 255 bytes of UTF-8: a path of 300 bytes is
        // stored with length 255 and its first 255 bytes.
        field[0] = static_cast<unsigned char>(std::min<size_t>(bytes.size(), kPathSize - 1));
        std::memcpy(field + 1, bytes.data(), field[0]);
        return data->AddItem(kPath, 0, "DataObject", field, kPathSize, nullptr);
    }

    const std::string gradient = xmlText(item->Gradient().Data());
    // The extra byte is the terminating zero, without which text() would reject the element when
    // it is read back.
    result = data->AddItem(kGradientXML, 0, "Gradient", gradient.c_str(), static_cast<int32_t>(gradient.size() + 1),
                           nullptr);
    if (result != 0)
        return result;

    qelTypes::TGradientType32 table = {};
    int16_t mode = 0;
    NString profile;
    bool inkEnabled = false;
    if (UNColoration::GetChannelTGradient(_coloration, item, table, &mode, &profile, &inkEnabled, false)) {
        const uint32_t tag = mode >= 1 && mode <= 6 ? kFullGradients[mode] : kFullGradients[0];
        result = data->AddItem(tag, 0, "FullGradient", &table, sizeof table, nullptr);
        if (result != 0)
            return result;
        char name[kProfileSize] = {};
        // Copying at most 255 characters into a zeroed field guarantees a terminator at the end.
        std::strncpy(name, profile.CStr(), kProfileSize - 1);
        result = data->AddItem(kProfile, 0, "ProfileName", name, kProfileSize, nullptr);
        if (result != 0)
            return result;
        if (inkEnabled) {
            qelTypes::TRipInkLevels levels{};
            item->InkLevels().InkLevels(&levels);
            result = data->AddItem(kInkLevels, 0, "InkLevels", &levels, sizeof levels, nullptr);
            if (result != 0)
                return result;
            qelTypes::TRipInkColors colors{};
            if (UNColoration::GetColorationItemInkColors(item, colors)) {
                result = data->AddItem(kInkColors, 0, "InkColors", &colors, sizeof colors, nullptr);
                if (result != 0)
                    return result;
            }
        }
    }

    const int32_t opacity = opacityOf(*item);
    result = data->AddItem(kOpacity, 0, "Opacity", &opacity, sizeof opacity, nullptr);
    if (result != 0)
        return result;

    NString channel;
    item->AttributeForKey("ChannelName", channel);
    UInformationFields::TItemColours colours;
    const NGradient channelGradient = item->Gradient();
    colours.colorXML = xmlText(channelGradient[0].Data());
    colours.gradientXML = gradient;
    colours.usesInkLevels = inkEnabled;
    colours.haveInkLevels = inkEnabled && inkLevelsText(*item, colours.inkLevels);
    const std::vector<char> stream = UInformationFields::Write(*item->InformationAddr(), colours, channel.Data());
    return data->AddItem(kLibData, 0, "ColorLibData", stream.data(), static_cast<int32_t>(stream.size()), nullptr);
}

// Applies the preferred form found in the data. A live item token or a texture path ends the work
// at once; otherwise gradients are tried before single colours, and in each group a token comes
// before XML and XML before the tables. The first that succeeds stops the search. Ink levels,
// opacity and information are then handled separately. With valid arguments the answer is 0, even
// if no form was usable.
int16_t NColorationMarked::SetFlavors(NColorationItem* item, CDataContainer* data, uint16_t flavor)
{
    if (!_coloration || !item || !data)
        return -1;
    const bool preserve = preserving(_coloration);

    // Another live item of this process: copy it and read nothing else.
    if (data->CountItems(kObject, 0) > 0) {
        // An item dropped on itself must stop here, before its attributes are rewritten. A token
        // that no longer resolves gives null, and reading goes on with the other forms.
        NColorationItem* source = _itemOfToken(token(data, kObject));
        if (source == item)
            return 0;
        if (source && NString(source->MainKey()).CompareNoCase(std::string("ColorationItem")) == 0) {
            if (methodOf(*source) == NColorationItem::kMethodTexture) {
                item->SetTexture(source->Texture());
                item->SetAttributeForKey("Method", "Texture");
                return 0;
            }
            _copyChannel(item, source);
            item->SetAttributeForKey("Opacity", opacityOf(*source));
            convertWhenPreserving(_coloration, *item, preserve);
            item->SetInformation(source->Information());
            // The item keeps its own method unless it is disabled or a texture, neither of which
            // goes with a copied channel; then it takes the source's.
            const int own = methodOf(*item);
            if (own == NColorationItem::kMethodDisable || own == NColorationItem::kMethodTexture) {
                NString method;
                source->AttributeForKey("Method", method);
                item->SetAttributeForKey("Method", method);
            }
            return 0;
        }
        if (source)
            return 0; // names something that is not an item
    }

    unsigned char path[kPathSize];
    if (fixed(data, kPath, path, sizeof path)) {
        const std::string value(reinterpret_cast<const char*>(path + 1), std::min<size_t>(path[0], kPathSize - 1));
        item->TextureAddr()->SetAttributeForKey("Path", NString(value, NString::kEncodingUTF8));
        item->SetAttributeForKey("Method", "Texture");
        return 0;
    }

    std::string profileName;
    {
        std::vector<char> bytes;
        if (element(data, kProfile, bytes) && bytes.size() == kProfileSize) {
            const auto zero = std::find(bytes.begin(), bytes.end(), '\0');
            profileName.assign(bytes.begin(), zero);
        }
    }
    const NString profile(profileName);

    bool set = false;
    UFlavorObjects::TEntry entry;
    std::string textForm;
    if (const uint64_t g = token(data, kGradientPtr);
        g && UFlavorObjects::Find(UFlavorObjects::Kind::kGradient, g, &entry)) {
        item->SetGradient(*static_cast<NGradient*>(entry.object));
        set = true;
    } else if (NXML xml; text(data, kGradientXML, textForm) && readXML(textForm, xml)) {
        NGradient gradient;
        if (gradient.SetData(xml, nullptr) == 0) {
            item->SetGradient(gradient);
            set = true;
        }
    }
    // Both an exact size and an accepted table are needed; a table that SetChannelTGradient
    // refuses lets the loop go on to the next mode.
    for (int16_t mode = 0; !set && mode < 7; ++mode) {
        qelTypes::TGradientType32 table;
        if (fixed(data, kFullGradients[mode], &table, sizeof table))
            set = UNColoration::SetChannelTGradient(item, table, mode, profile, false);
    }
    if (!set) {
        if (const uint64_t c = token(data, kColorPtr);
            c && UFlavorObjects::Find(UFlavorObjects::Kind::kColor, c, &entry)) {
            item->SetGradient(NGradient(256, *static_cast<NColor*>(entry.object), true, nullptr));
            set = true;
        } else if (NXML xml; text(data, kColorXML, textForm) && readXML(textForm, xml)) {
            NColor colour;
            if (colour.SetData(xml) == 0) {
                item->SetGradient(NGradient(256, colour, true, nullptr));
                set = true;
            }
        }
    }
    for (int16_t mode = 0; !set && mode < 7; ++mode) {
        float colour[4];
        if (fixed(data, kColors[mode], colour, sizeof colour))
            set = UNColoration::SetChannelColor(item, colour, mode, profile, 256, false);
    }
    if (set) {
        // A disabled or textured item is switched to Multiply. Any other keeps its method and has
        // its ink levels emptied, because the new colour did not come from them.
        const int method = methodOf(*item);
        if (method == NColorationItem::kMethodDisable || method == NColorationItem::kMethodTexture)
            item->SetAttributeForKey("Method", "Multiply");
        else
            item->SetInkLevels(NInkLevels());
        convertWhenPreserving(_coloration, *item, preserve);
    }
    // Ink levels mix the channel's colour themselves when nothing else set it.
    if (qelTypes::TRipInkLevels levels; fixed(data, kInkLevels, &levels, sizeof levels))
        if (!UNColoration::SetChannelColor(item, levels, !set))
            item->SetInkLevels(NInkLevels());

    int32_t value = 255;
    // The level runs opposite to opacity: level 55 gives 200. A missing level gives 255, and the
    // clamp below bounds odd input, so level 300 yields -45 and then 0.
    if (flavor & kOpacityFromLevel) {
        int32_t level = 0;
        value = fixed(data, kLevel, &level, sizeof level) ? 255 - level : 255;
    } else if (!fixed(data, kOpacity, &value, sizeof value)) {
        value = 255;
    }
    item->SetAttributeForKey("Opacity", std::clamp(value, 0, 255));

    std::vector<char> stream;
    NInformation* information = item->InformationAddr();
    // Cleared even when no stream follows, so that information about the previous content does not
    // stay with the new colour.
    information->Clear();
    if (element(data, kLibData, stream))
        UInformationFields::Read(stream.data(), static_cast<long>(stream.size()), *information);
    return 0;
}

// Hands the source's gradient to the item. Ink levels go along only if a scheme is found for the
// item, the source has levels and ink is enabled for it; otherwise just the gradient is passed on.
void NColorationMarked::_copyChannel(NColorationItem* item, NColorationItem* source)
{
    const std::unique_ptr<NInkScheme> scheme = UNColoration::GetColorationItemInkScheme(item);
    const bool sourceLevels = !source->InkLevelsAddr()->Empty();
    if (scheme && sourceLevels && UNColoration::InkEnabled(source)) {
        NInkLevels levels = source->InkLevels();
        levels.SyncLevels(*scheme);
        const std::unique_ptr<NInkScheme> sourceScheme = UNColoration::GetColorationItemInkScheme(source);
        NGradient gradient = source->Gradient();
        NColor mixed;
        // With equal schemes the source's gradient is kept as it is. With different ones, or none
        // found for the source, the synced levels are mixed anew under the item's scheme. If
        // mixing fails, the source's gradient is used after all.
        if (!(sourceScheme && *sourceScheme == *scheme) && scheme->MixLevels(mixed, levels, 0) == 0) {
            // The mixed colour keeps the profile the source's gradient is in.
            NString profile;
            // Read before the gradient is replaced below, since its profile would be gone
            // afterwards.
            gradient.Profile().AttributeForKey("ProfileName", profile);
            gradient = NGradient(256, mixed, false, nullptr);
            if (!profile.Empty())
                gradient.Assign(profile);
        }
        item->SetGradient(gradient);
        item->SetInkLevels(levels);
        return;
    }
    UNColoration::SetChannelNGradient(item, source->Gradient(), true);
}
