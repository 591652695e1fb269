/*
 * Moves coloration items in and out of data containers, and keeps marks, undo and texture file
 * references in step with the coloration. An export puts a token for the live item first, then
 * plain elements that describe it. An import tries the token and copies straight from that item;
 * if it leads nowhere, the item is rebuilt from the elements, in the order colour or path, ink
 * levels, opacity, library data. Undo and redo release the file references before the items change
 * and take them again afterwards. A variant keeps its marks in a table of its own instead of on
 * the items.
 */
#include "CColorationMarked.h"

#include "CColoration.h"
#include "CColorationItem.h"
#include "CDataContainer.h"
#include "CImageFileRefs.h"
#include "CRipSettings.h"
#include "CRipSettingsFolder.h"
#include "CStConvertColor.h"
#include "CStProfileList.h"
#include "CStRipSettingsList.h"
#include "NString.h"
#include "QelFolders.h"
#include "TMarkTable.h"
#include "TProfileDesc.h"
#include "UColorFlavorCodes.h"
#include "UColorGradient.h"
#include "UFlavorObjects.h"
#include "qelTypes.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

namespace {

using qelfolders::FourCC;
using qelTypes::TRipInkColors;
using qelTypes::TRipInkLevels;

constexpr uint32_t kObject = FourCC('f', 'v', 'O', 'b');
constexpr uint32_t kPath = FourCC('p', 'a', 't', 'h');
constexpr uint32_t kProfile = FourCC('f', 'v', 'P', 'f');
constexpr uint32_t kInkLevels = FourCC('f', 'I', 'k', 'L');
constexpr uint32_t kOpacity = FourCC('c', 'O', 'p', 't');
constexpr uint32_t kLevel = FourCC('g', 'P', 'r', 'L');
constexpr uint32_t kLevelName = FourCC('g', 'P', 'r', 'S');
constexpr uint32_t kLibData = FourCC('f', 'v', 'B', 'O');
constexpr const auto& kGradients = qelflavor::kGradients;
constexpr const auto& kColors = qelflavor::kColors;
// One length byte and up to 255 bytes of path; GetFlavors pads the field to this size because
// SetFlavors accepts no other.
constexpr int32_t kPathSize = 256;
constexpr int32_t kProfileSize = 64;
constexpr int16_t kMethodDisable = 1;
constexpr int16_t kMethodMultiply = 3;
constexpr int16_t kMethodTexture = 6;

// The first element of the type when it holds exactly `size` bytes.
bool fixed(CDataContainer* data, uint32_t tag, void* destination, int32_t size)
{
    // The element is fetched whole and its size compared before copying, so a longer or shorter
    // one is refused and the destination keeps its content.
    std::vector<char> bytes;
    if (!data->CopyFirstElement(tag, bytes) || bytes.size() != size_t(size))
        return false;
    std::memcpy(destination, bytes.data(), bytes.size());
    return true;
}

// The whole first element of the type.
bool whole(CDataContainer* data, uint32_t tag, std::vector<char>& out)
{
    return data->CopyFirstElement(tag, out);
}

std::string profileOf(const CColorationItem& item)
{
    // The extra byte stays zero, so a name that fills all 64 still ends.
    char name[kProfileSize + 1] = {};
    item.GetChannelColorProfile(name, kProfileSize);
    return std::string(name, strnlen(name, kProfileSize));
}

// The print scheme the item's coloration names, when the list holds it.
CRipSettings* schemeOf(CColorationItem* item)
{
    // Null means that the coloration, the settings folder, the name or a scheme of that name is
    // lacking. Callers then do without ink levels.
    CColoration* coloration = item->GetSuper();
    CRipSettingsFolder* folder = CStRipSettingsList::Settings();
    if (!coloration || !folder)
        return nullptr;
    char name[65] = {};
    coloration->GetInkSettingName(name, sizeof name);
    return name[0] ? folder->SearchByName(name, true) : nullptr;
}

// The levels mapped onto the scheme's inks by id (0 for an ink the source
// lacks), with the colour mixed from them for RGB inks: from white, each ink
// multiplies every component by its colour between white and the ink at its
// level. The mixed colour takes the profile when the profile list knows it
// (converted into the profile's space), else it stays RGB without profile.
// A scheme of other ink colours keeps the item's colour.
void applyLevels(CColorationItem* item, const TRipInkColors& inks, const TRipInkLevels& source,
                 const std::string& profile)
{
    // Both counts index fixed arrays and may come from a container, so they are held to the array
    // sizes first.
    const int count = std::clamp<int>(inks.count, 0, TRipInkColors::kMaxInks);
    const int sourceCount = std::clamp<int>(source.count, 0, TRipInkLevels::kMaxLevels);
    TRipInkLevels levels{};
    // Slots past `count` keep ids of all one bits, so they don't read as an ink with id 0.
    std::memset(levels.ids, 0xFF, sizeof levels.ids);
    levels.count = int16_t(count);
    for (int j = 0; j < count; ++j) {
        levels.ids[j] = inks.ids[j];
        // The first match wins. An ink without one keeps the level 0 from the initialisation.
        for (int k = 0; k < sourceCount; ++k)
            if (source.ids[k] == inks.ids[j]) {
                levels.levels[j] = source.levels[k];
                break;
            }
    }
    item->SetInkLevels(&levels);
    item->SetInkEnable(1);
    if (inks.colorSpace != TRipInkColors::kSpaceRGB)
        return;
    unsigned mixed[3] = {255, 255, 255};
    const uint8_t white[4] = {255, 255, 255, 0};
    for (int j = 0; j < count; ++j) {
        const uint8_t ink[4] = {inks.colors[j][0], inks.colors[j][1], inks.colors[j][2], 0};
        uint8_t between[4] = {};
        UColorGradient::ColorBetween2Colors(ink, white, levels.levels[j], between, 256);
        // Adding 255 before dividing makes a factor of 255 neutral: (200 * 255 + 255) / 256 is 200
        // again, so white stays white through all the inks. A factor of 128 turns 200 into 100.
        for (int c = 0; c < 3; ++c)
            mixed[c] = (mixed[c] * between[c] + 255) / 256;
    }
    unsigned char colour[4] = {uint8_t(mixed[0]), uint8_t(mixed[1]), uint8_t(mixed[2]), 0};
    TProfileDesc known;
    // The lookup comes first because it fills `known`, whose colour space the conversion needs.
    // ConvertColor changes `colour` in place.
    if (!profile.empty() &&
        CStProfileList::GetProfileItemByName(profile, known, true, CStProfileList::kAllLists) &&
        CStConvertColor::ConvertColor(colour, 0, known.colorSpace, nullptr, profile.c_str(), -1, -1, nullptr,
                                      -1, -1, false, -1, nullptr)) {
        item->SetChannelColor(colour, known.colorSpace, profile.c_str(), 1);
        return;
    }
    item->SetChannelColor(colour, 0, "", 0);
}

// The source's stream also carries its colour, gradient and profile, which SetColorLibData drops
// again, so the item's own colour is not described by the source's fields.
void copyLibData(CColorationItem* item, CColorationItem* source)
{
    if (!source->HaveColorLibData()) {
        item->DisposeColorLibData();
        return;
    }
    unsigned size = 0;
    if (const char* bytes = source->GetColorLibDataAddr(&size))
        item->SetColorLibData(bytes, long(size));
}

// Copies what a container's elements can't carry, such as a texture's origin, rate and repeat
// mode. The caller makes sure that item and source differ.
void copyFromSource(CColorationItem* item, CColorationItem* source)
{
    if (source->GetChannelMethod() == kMethodTexture) {
        NString path;
        source->GetImageFile(path);
        item->SetImageFile(path, source->IsRelativeImageFile());
        item->SetRepeatModeImageFile(source->GetRepeatModeImageFile());
        double origin = 0;
        MeasureUnits units = 0;
        source->GetOriginHImageFile(&origin, &units);
        item->SetOriginHImageFile(origin, units);
        source->GetOriginVImageFile(&origin, &units);
        item->SetOriginVImageFile(origin, units);
        item->SetRateImageFile(source->GetRateImageFile());
        item->SetChannelMethod(kMethodTexture);
    } else {
        const std::string profile = profileOf(*source);
        // The scheme is that of the receiving item's coloration, so levels from another coloration
        // are matched to the inks in use here.
        CRipSettings* scheme = source->IsInkEnable() ? schemeOf(item) : nullptr;
        TRipInkColors inks{};
        if (scheme && scheme->GetInkColors(inks)) {
            // For inks that aren't RGB, applyLevels returns without setting a colour, and this
            // call alone brings the source's profile over.
            item->SetChannelColorProfile(item->GetChannelColorSpace(), profile.c_str());
            TRipInkLevels levels{};
            source->GetInkLevels(&levels);
            applyLevels(item, inks, levels, profile);
        } else {
            item->SetChannelGradient(source->GetChannelGradient(), source->GetChannelColorSpace(),
                                     profile.c_str(), 1);
            item->SetInkEnable(0);
        }
    }
    item->SetOpacity(source->GetOpacity());
    copyLibData(item, source);
    // A colour item that already has another method keeps it; a texture or disabled one takes over
    // the source's. After the texture branch this changes nothing, as both are then
    // kMethodTexture.
    const int16_t method = item->GetChannelMethod();
    if (method == kMethodTexture || method == kMethodDisable)
        item->SetChannelMethod(source->GetChannelMethod());
}

} // namespace

CColorationMarked::CColorationMarked(CColoration* coloration) : CListMarked(coloration) {}

// The cast gives the same base pointer that ItemToken registered as owner. Entries left behind
// would let ItemOfToken call into a destroyed object.
CColorationMarked::~CColorationMarked()
{
    UFlavorObjects::Forget(static_cast<const COlderItemOwner*>(this));
}

CColoration* CColorationMarked::Coloration() const
{
    return static_cast<CColoration*>(List());
}

// An index out of range, or a missing coloration, gives null, and AddFlavors and ReciveFlavors
// rely on that.
CMarker* CColorationMarked::MarkerAt(int index)
{
    CColoration* coloration = Coloration();
    if (!coloration || index < 0 || index >= coloration->CountItems())
        return nullptr;
    return coloration->ItemAt(index);
}

bool CColorationMarked::TestItemBit(int item, uint64_t bits)
{
    CColoration* coloration = Coloration();
    CColorationItem* it =
        coloration && item >= 0 && item < coloration->CountItems() ? coloration->ItemAt(item) : nullptr;
    if (!it)
        return false;
    // With bit 4 asked for, mask modes 1 and 2 replace the whole request and not just that bit: 5
    // in mode 2 becomes 0x200. In other modes the bits pass unchanged.
    if (bits & 4) {
        if (it->GetMaskMode() == 2)
            bits = 0x200;
        else if (it->GetMaskMode() == 1)
            bits = 0x100;
    }
    return it->TestBit(static_cast<int32_t>(bits));
}

int CColorationMarked::MarkItemBit(int item, uint64_t bits)
{
    return CListMarked::MarkItemBit(item, bits);
}

int CColorationMarked::UnmarkItemBit(int item, uint64_t bits)
{
    return CListMarked::UnmarkItemBit(item, bits);
}

// Registers the item together with its owner, because the owner is asked later whether it still
// holds the item.
uint64_t CColorationMarked::ItemToken(CColorationItem* item, const COlderItemOwner* owner)
{
    return UFlavorObjects::Register(UFlavorObjects::Kind::kOlderItem, item, owner);
}

// The registry may still know an item that has since left its coloration. The pointer is therefore
// handed out only when the owner confirms that it holds it; token 0 counts as none.
CColorationItem* CColorationMarked::ItemOfToken(uint64_t token)
{
    UFlavorObjects::TEntry entry;
    if (token == 0 || !UFlavorObjects::Find(UFlavorObjects::Kind::kOlderItem, token, &entry) || !entry.owner)
        return nullptr;
    auto* item = static_cast<CColorationItem*>(entry.object);
    return static_cast<const COlderItemOwner*>(entry.owner)->HoldsOlderItem(item) ? item : nullptr;
}

// Compares addresses without looking into `item`, so it can be asked about one that no longer
// exists.
bool CColorationMarked::HoldsOlderItem(const CColorationItem* item) const
{
    CColoration* coloration = Coloration();
    if (!coloration)
        return false;
    for (int i = 0, n = coloration->CountItems(); i < n; ++i)
        if (coloration->ItemAt(i) == item)
            return true;
    return false;
}

// A null item or container adds nothing and returns 0. The first failing AddItem ends the export
// with its code, and elements added before it stay in the container.
int16_t CColorationMarked::GetFlavors(CColorationItem* item, CDataContainer* data, uint16_t)
{
    if (!item || !data)
        return 0;
    const uint64_t token = ItemToken(item, this);
    if (int16_t result = data->AddItem(kObject, 0, "DataObject", &token, sizeof token, nullptr))
        return result;
    if (item->GetChannelMethod() != kMethodTexture) {
        const int16_t space = item->GetChannelColorSpace();
        // A space outside 1 to 6 goes out under the tag of space 0, so the index stays within the
        // table.
        const uint32_t gradientTag = space >= 1 && space <= 6 ? kGradients[space] : kGradients[0];
        if (int16_t result = data->AddItem(gradientTag, 0, "FullGradient", item->GetChannelGradient(),
                                           int32_t(sizeof(CColorationItem::TGradient)), nullptr))
            return result;
        // The buffer has one byte more than is sent; the element is exactly 64 bytes, the size
        // SetFlavors insists on.
        char profile[kProfileSize + 1] = {};
        item->GetChannelColorProfile(profile, kProfileSize);
        if (int16_t result = data->AddItem(kProfile, 0, "FullGradient", profile, kProfileSize, nullptr))
            return result;
        if (item->IsInkEnable()) {
            TRipInkLevels levels{};
            item->GetInkLevels(&levels);
            if (int16_t result =
                    data->AddItem(kInkLevels, 0, "FullGradient", &levels, sizeof levels, nullptr))
                return result;
        }
        // Widened to 32 bits, since the import accepts this element only at that size.
        const int32_t opacity = item->GetOpacity();
        if (int16_t result = data->AddItem(kOpacity, 0, "Opacity", &opacity, sizeof opacity, nullptr))
            return result;
        if (item->HaveColorLibData()) {
            unsigned size = 0;
            if (const char* bytes = item->GetColorLibDataAddr(&size))
                return data->AddItem(kLibData, 0, "ColorLibData", bytes, int32_t(size), nullptr);
        }
        return 0;
    }
    NString path;
    // Without a usable path the export still succeeds, with the token as its only element.
    if (!item->HaveImageFile() || item->GetImageFile(path) != 0)
        return 0;
    const std::string bytes = NString::RemoveBOMEncoding(path.Data(NString::kEncodingUTF8));
    // The length must fit in one byte, so a path of 300 bytes is left out and not cut short.
    if (bytes.empty() || bytes.size() > size_t(kPathSize - 1))
        return 0;
    unsigned char field[kPathSize] = {};
    field[0] = static_cast<unsigned char>(bytes.size());
    std::memcpy(field + 1, bytes.data(), bytes.size());
    return data->AddItem(kPath, 0, "DataObject", field, kPathSize, nullptr);
}

// Rebuilds the item from a container, going from the most exact source to the least. Missing
// elements are no error: the opacity falls back to 255 and the library data is cleared.
int16_t CColorationMarked::SetFlavors(CColorationItem* item, CDataContainer* data, uint16_t flavor)
{
    if (!item || !data)
        return 0;
    uint64_t token = 0;
    // A token that leads back to the same item is passed over, and the plain elements are applied
    // instead.
    if (fixed(data, kObject, &token, sizeof token))
        if (CColorationItem* source = ItemOfToken(token); source && source != item) {
            copyFromSource(item, source);
            return 0;
        }

    unsigned char path[kPathSize];
    if (fixed(data, kPath, path, kPathSize)) {
        // path[0] is at most 255, so the text can't run past the 256-byte field.
        const NString text(reinterpret_cast<const char*>(path + 1), size_t(path[0]), NString::kEncodingUTF8);
        item->SetImageFile(text, false);
        item->SetChannelMethod(kMethodTexture);
    } else {
        char profileField[kProfileSize];
        std::string profile;
        // A name of the full 64 characters has no terminator, so its length is bounded by the
        // field.
        if (fixed(data, kProfile, profileField, kProfileSize))
            profile.assign(profileField, strnlen(profileField, kProfileSize));
        bool set = false;
        // Gradients are tried ahead of single colours, and lower spaces ahead of higher. One that
        // the setter refuses does not end the search; the next space gets its turn.
        for (int16_t space = 0; !set && space < 7; ++space) {
            CColorationItem::TGradient gradient;
            if (fixed(data, kGradients[space], &gradient, int32_t(sizeof gradient)))
                set = item->SetChannelGradient(&gradient, space, profile.c_str(), 1);
        }
        for (int16_t space = 0; !set && space < 7; ++space) {
            unsigned char colour[4];
            if (fixed(data, kColors[space], colour, 4))
                set = item->SetChannelColor(colour, space, profile.c_str(), 1);
        }
        if (set) {
            // A texture or disabled item is moved to kMethodMultiply when a colour arrives; any
            // other method is kept.
            const int16_t method = item->GetChannelMethod();
            if (method == kMethodTexture || method == kMethodDisable)
                item->SetChannelMethod(kMethodMultiply);
            else
                item->SetInkEnable(0);
        }
    }

    // Comes after the gradient or colour on purpose: for a scheme of RGB inks, applyLevels mixes a
    // colour from the levels that replaces the one just set. Without a scheme, its inks or its
    // profile name, the levels are dropped and inks are switched off.
    TRipInkLevels levels{};
    if (fixed(data, kInkLevels, &levels, sizeof levels)) {
        CRipSettings* scheme = schemeOf(item);
        TRipInkColors inks{};
        std::string profile;
        if (scheme && scheme->GetInkColors(inks) && scheme->GetProfileName(profile))
            applyLevels(item, inks, levels, profile);
        else
            item->SetInkEnable(0);
    }

    // An opacity is 0 to 255, whatever 32-bit figure a container of another
    // program gives: a level or an opacity beyond is held at the nearer end,
    // as the counts above are.
    int32_t value = 0;
    int64_t opacity = 255;
    // A level runs opposite to an opacity: 55 gives 200, 300 is held at 255 and gives 0, and -10
    // is held at 0 and gives 255. With this flag set, a kOpacity element is not looked at.
    if (flavor & kOpacityFromLevel) {
        if (fixed(data, kLevel, &value, sizeof value))
            opacity = 255 - int64_t(std::clamp<int32_t>(value, 0, 255));
    } else if (fixed(data, kOpacity, &value, sizeof value)) {
        opacity = std::clamp<int32_t>(value, 0, 255);
    }
    item->SetOpacity(int16_t(opacity));

    std::vector<char> library;
    // An absent or empty element removes the item's old record, so it does not outlive the colour
    // it belonged to.
    if (whole(data, kLibData, library) && !library.empty())
        item->SetColorLibData(library.data(), long(library.size()));
    else
        item->DisposeColorLibData();
    return 0;
}

// An index without an item, or a null container, adds nothing and returns 0, the same value as
// success.
int16_t CColorationMarked::AddFlavors(int item, CDataContainer* data, uint16_t flavor, void*, int, void*,
                                      void*)
{
    CColorationItem* it = static_cast<CColorationItem*>(MarkerAt(item));
    return it && data ? GetFlavors(it, data, flavor) : 0;
}

bool CColorationMarked::IsAvailableFlavor(int, CDataContainer* data, uint16_t)
{
    if (!data)
        return false;
    // Only presence counts here, not size, so an accepted container can still hold elements that
    // SetFlavors refuses. A profile or ink levels alone are not enough to be accepted.
    std::vector<uint32_t> types = {kObject, kLibData, kPath, kOpacity, kLevelName, kLevel};
    types.insert(types.end(), std::begin(kColors), std::end(kColors));
    types.insert(types.end(), std::begin(kGradients), std::end(kGradients));
    return std::any_of(types.begin(), types.end(), [data](uint32_t t) { return data->CountItems(t, 0) > 0; });
}

int16_t CColorationMarked::ReciveFlavors(int item, CDataContainer* data, uint16_t flavor, void*)
{
    CColorationItem* it = static_cast<CColorationItem*>(MarkerAt(item));
    return it && data ? SetFlavors(it, data, flavor) : 0;
}

// Without a coloration the answer is 1, as in the undo and redo methods below.
int16_t CColorationMarked::SaveState(uint8_t clearRedo)
{
    return Coloration() ? Coloration()->SaveState(clearRedo) : 1;
}

int16_t CColorationMarked::RemoveState()
{
    return Coloration() ? Coloration()->RemoveState() : 1;
}

int16_t CColorationMarked::DoUndo()
{
    if (!Coloration())
        return 1;
    // The references must go while the items still name their present files; after the undo those
    // paths may be gone. They are taken again whatever the result, so a failed undo leaves the
    // counts balanced.
    RemoveFileRef();
    const int16_t result = Coloration()->DoUndo();
    AddTextureRef();
    return result;
}

int16_t CColorationMarked::DoRedo()
{
    if (!Coloration())
        return 1;
    // Same order as in DoUndo, and for the same reason.
    RemoveFileRef();
    const int16_t result = Coloration()->DoRedo();
    AddTextureRef();
    return result;
}

void CColorationMarked::EmptyRedo()
{
    if (Coloration())
        Coloration()->EmptyRedo();
}

namespace {

// Runs the step once for each item with a path, so a file used by three items is counted three
// times. Adding and removing both get the path from here, as UTF-8 without a byte order mark, and
// so name a file identically. Without a shared list nothing happens.
template <class Step> void forEachImageFile(CColoration* coloration, Step step)
{
    if (!coloration || !sFileSharedList)
        return;
    for (int i = 0, n = coloration->CountItems(); i < n; ++i) {
        CColorationItem* item = coloration->ItemAt(i);
        NString path;
        if (item && item->HaveImageFile() && item->GetImageFile(path) == 0 && !path.Empty())
            step(NString::RemoveBOMEncoding(path.Data(NString::kEncodingUTF8)));
    }
}

} // namespace

void CColorationMarked::AddTextureRef()
{
    forEachImageFile(Coloration(), [](const std::string& path) { sFileSharedList->AddFileRef(path); });
}

void CColorationMarked::RemoveFileRef()
{
    forEachImageFile(Coloration(), [](const std::string& path) { sFileSharedList->RemoveFileRef(path); });
}

// --- the common-mark variant ---------------------------------------------------------------

CColorationCommonMarked::CColorationCommonMarked(CMemoryController* controller, CColoration* coloration)
    : CColorationMarked(coloration),
      _marks(std::make_unique<TMarkTable>(controller, coloration ? coloration->CountItems() : 1))
{
}

// Stands in this file because the unique_ptr needs the complete TMarkTable to delete it.
CColorationCommonMarked::~CColorationCommonMarked() = default;

int CColorationCommonMarked::MarkWords()
{
    return _marks->Words();
}

// Asks the table and not the item, so the mask-mode exchange of the base class does not apply.
bool CColorationCommonMarked::TestItemBit(int item, uint64_t bits)
{
    return Coloration() && _marks->Test(item, bits);
}

// The table is sized when the object is built, so each change passes the present item count along
// with it. Without a coloration nothing changes and the result is 0.
int CColorationCommonMarked::_change(int item, uint64_t bits, bool set)
{
    return Coloration() ? _marks->Change(item, bits, set, Coloration()->CountItems()) : 0;
}

int CColorationCommonMarked::MarkItemBit(int item, uint64_t bits)
{
    return _change(item, bits, true);
}

int CColorationCommonMarked::UnmarkItemBit(int item, uint64_t bits)
{
    return _change(item, bits, false);
}
