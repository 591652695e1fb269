/*
 * Keeps a set of channel colours as a list that owns its CColorationItem objects, together with
 * the settings they share: colour space and ink setting in _ext, curve, comments, predominances
 * and working profiles. Construction sets defaults first and, for a copy, then assigns the source;
 * assignment empties the object and refills it. Operations on colour walk the items, change each
 * one and drop its library record where that no longer fits, then update the shared setting.
 * Lookups by channel hold the list locked while they iterate. Undo history belongs to one object
 * and is not carried over by copying or assigning.
 */
#include "CColoration.h"

#include "CColorationItem.h"
#include "CColorations.h"
#include "CDataContainer.h"
#include "CListIterator.h"
#include "CStPrefColorSettings.h"
#include "CStreamUndo.h"
#include "UColorGradient.h"
#include "UOwnedPointers.h"

#include <algorithm>
#include <cstring>

namespace {

// Limit for the profile names copied or queried here. Local buffers for such a name are one byte
// longer and zeroed, which leaves room for the terminator.
constexpr int kProfileChars = 64;
constexpr const char* kGenericSRGB = "Generic sRGB Profile";

void copyWorkingProfile(char* destination, const NString& name)
{
    CopyLimited(destination, name.CStr(), kProfileChars);
}

} // namespace

CColoration::CColoration(CMemoryController* controller, CColorations* owner, int16_t colorSpace,
                         const char* profile, const NPath* relativePath)
    : CList(controller, 8), _ext(controller, owner, colorSpace, profile, relativePath, nullptr)
{
    // _ext already holds the colour space and profile from the initializer list; of _ext,
    // InitColoration resets only the name.
    InitColoration(owner, relativePath);
    _undo = std::make_unique<CStreamUndo>(controller, kUndoDepth);
}

CColoration::CColoration(CColoration& source, CColorations* owner)
    : CList(source.GetMemoryController(), 8), _ext(source._ext, nullptr)
{
    // Defaults have to be in place before the assignment below, which begins by disposing what the
    // object holds. This is also where the owner is set, since copying never takes over the
    // source's _owner.
    InitColoration(owner, &source._relativePath);
    // The copy starts with an empty history; the source's undo steps stay with the source.
    _undo = std::make_unique<CStreamUndo>(source.GetMemoryController(), kUndoDepth);
    *this = source;
}

CColoration::~CColoration()
{
    // The history is released first, while the items and the data container still exist.
    _undo.reset();
    DisposeColoration();
}

CColoration& CColoration::operator=(CColoration& source)
{
    // Without this test, assigning an object to itself would delete the items it is about to copy.
    if (this != &source) {
        // CopyColoration appends items, so the list must be emptied first or the old items would
        // stay in front of the new ones. _owner and _undo are left as they are.
        DisposeColoration();
        CopyColoration(source);
    }
    return *this;
}

bool CColoration::operator==(CColoration& other)
{
    return this == &other || CompColoration(other);
}

void CColoration::InitColoration(CColorations* owner, const NPath* relativePath)
{
    _owner = owner;
    _relativePath = FolderForm(relativePath);
    // A Pascal string in a 33-byte buffer, a length byte and up to 32 characters; all zeros means
    // no name.
    const unsigned char noName[33] = {};
    _ext.SetName(noName);
    _editLock = 0;
    _copySource = 0;
    _curve.Delete();
    _comments[0] = 0;
    _backPredominance = 255;
    _forePredominance = 255;
    _darkPredominance = 102;
    _darkMode = 0;
    _supportDensity = 255;
    _maxInk = 2295;
    _simulationType = 1;
    _libDataIO = CLibDataBlock();
    // An empty container, not null, so that later code finds one even when nothing was ever
    // loaded.
    _iData = std::make_unique<CDataContainer>(GetMemoryController(), "");
    _loadPath.clear();
    _streamVersion = 0x20000;
    _location = 0;
    NString name;
    // The profiles are taken from the preferences as they stand when the object is made. A later
    // change of preferences does not reach it, and a copy ends up with its source's names.
    CStPrefColorSettings::GetRGBWorkingProfile(name);
    copyWorkingProfile(_rgbWorkingProfile, name);
    CStPrefColorSettings::GetCMYKWorkingProfile(name);
    copyWorkingProfile(_cmykWorkingProfile, name);
}

// Frees what the object owns but leaves the plain settings alone. _iData is null and the list
// empty afterwards, so an object that lives on must be refilled, as assignment does through
// CopyColoration.
void CColoration::DisposeColoration()
{
    DisposeColorLibDataIO();
    DeleteCurve();
    _iData.reset();
    UOwnedPointers::DisposeAll<CColorationItem>(*this);
}

// Expects an empty list, as DisposeColoration leaves it. Memory for the curve and the library
// record comes from this object's controller, not the source's, so the two can be destroyed
// independently.
void CColoration::CopyColoration(CColoration& source)
{
    CopyMarker(source);
    _relativePath = source._relativePath;
    _curve.CopyFrom(GetMemoryController(), source._curve);
    unsigned char name[33];
    source._ext.GetName(name);
    _ext.SetName(name);
    std::memcpy(_comments, source._comments, sizeof _comments);
    _editLock = source._editLock;
    _copySource = source._copySource;
    _backPredominance = source._backPredominance;
    _forePredominance = source._forePredominance;
    // A stored 255 is replaced by 102, just as GetDarkPredominance does, so the copy gets the
    // value that a reader of the source would see.
    _darkPredominance = source._darkPredominance == 255 ? 102 : source._darkPredominance;
    _darkMode = source._darkMode;
    _supportDensity = source._supportDensity;
    _maxInk = source._maxInk;
    _simulationType = source._simulationType;
    _libDataIO.CopyFrom(GetMemoryController(), source._libDataIO);
    // A source without a container still gives this object an empty one.
    _iData = source._iData ? std::make_unique<CDataContainer>(*source._iData)
                           : std::make_unique<CDataContainer>(GetMemoryController(), "");
    // If the source has a null entry, NewItem receives null and makes a blank item, so the items
    // after it keep their index.
    for (int i = 0, n = source.CountItems(); i < n; ++i)
        NewItem(source.ItemAt(i));
    _loadPath = source._loadPath;
    _streamVersion = source._streamVersion;
    _location = source._location;
    CopyLimited(_rgbWorkingProfile, source._rgbWorkingProfile, kProfileChars);
    CopyLimited(_cmykWorkingProfile, source._cmykWorkingProfile, kProfileChars);
    _ext = source._ext;
}

// Compares cheap fields before the items. Library record, load path, stream version and working
// profiles are not looked at, so colorations that differ only in those count as equal.
bool CColoration::CompColoration(CColoration& other)
{
    if (!SamePathNoCase(_relativePath, other._relativePath) || !_curve.Equal(other._curve))
        return false;
    // Compares the length byte and this object's text. Different lengths already differ in the
    // first byte, and bytes after the text are ignored: a comment of 3 characters compares 4
    // bytes.
    if (std::memcmp(_comments, other._comments, _comments[0] + 1u) != 0)
        return false;
    if (_editLock != other._editLock || _copySource != other._copySource ||
        _backPredominance != other._backPredominance || _forePredominance != other._forePredominance ||
        _darkPredominance != other._darkPredominance || _darkMode != other._darkMode ||
        _supportDensity != other._supportDensity || _maxInk != other._maxInk ||
        _simulationType != other._simulationType)
        return false;
    // The negations reduce the pointers to present or absent. One container without the other
    // means unequal; contents are compared only when both exist.
    if (!_iData != !other._iData || (_iData && !(*_iData == *other._iData)))
        return false;
    if (CountItems() != other.CountItems())
        return false;
    for (int i = 0, n = CountItems(); i < n; ++i) {
        CColorationItem* mine = ItemAt(i);
        CColorationItem* theirs = other.ItemAt(i);
        // A null entry makes the lists unequal, even when both have it at the same index.
        if (!mine || !theirs || !(*mine == *theirs))
            return false;
    }
    return _location == other._location && _ext == other._ext;
}

// --- items ----------------------------------------------------------------------------

CColorationItem* CColoration::NewItem(CColorationItem* source)
{
    // Copies the source for this coloration or, for null, makes an unnamed item that starts with
    // this coloration's relative path. The item goes into the list, which owns it from then on:
    // callers must release it through DisposeItem and not delete it.
    const unsigned char noName[1] = {0};
    CColorationItem* item = source ? new CColorationItem(*source, this)
                                   : new CColorationItem(GetMemoryController(), 0, noName, this, &_relativePath);
    return UOwnedPointers::Append(*this, item);
}

void CColoration::DisposeItem(CColorationItem* item)
{
    UOwnedPointers::Dispose(*this, item);
}

CColorationItem* CColoration::ItemAt(int index)
{
    return UOwnedPointers::At<CColorationItem>(*this, index);
}

CColorationItem* CColoration::GetColorationItemFromChannelNo(int16_t channelNo)
{
    // The iterator keeps the list locked until it leaves scope, including on the early return.
    CLockedListIterator it(this, CListIterator::kBeforeFirst);
    // If the lock was not obtained the answer is null, which callers cannot tell from a channel
    // that is not there.
    if (!IsLocked())
        return nullptr;
    CColorationItem* item = nullptr;
    // With duplicate channel numbers the first item in list order wins.
    while (it.Next(&item))
        if (item && item->GetChannelNo() == channelNo)
            return item;
    return nullptr;
}

CColorationItem* CColoration::GetColorationItemFromChannelName(const unsigned char* name)
{
    if (!name)
        return nullptr;
    CLockedListIterator it(this, CListIterator::kBeforeFirst);
    if (!IsLocked())
        return nullptr;
    CColorationItem* item = nullptr;
    unsigned char channel[33];
    while (it.Next(&item)) {
        if (!item)
            continue;
        item->GetChannelName(channel);
        // Lengths are compared first, so memcmp runs only over text that both names have. The
        // match is exact: case counts, and "Gold" does not match "Gold 2".
        if (channel[0] == name[0] && std::memcmp(channel + 1, name + 1, name[0]) == 0)
            return item;
    }
    return nullptr;
}

void CColoration::SetMaskMode(long mode)
{
    CLockedListIterator it(this, CListIterator::kBeforeFirst);
    CColorationItem* item = nullptr;
    while (it.Next(&item))
        if (item)
            item->SetMaskMode(mode);
}

uint8_t CColoration::UseCompositeChannels() const
{
    // A coloration without an owner reports 0.
    return _owner ? _owner->UseCompositeChannels() : 0;
}

// --- settings -----------------------------------------------------------------------

void CColoration::GetComments(unsigned char* destination) const
{
    if (destination)
        std::memcpy(destination, _comments, _comments[0] + 1u);
}

void CColoration::SetComments(const unsigned char* comments)
{
    CopyPascal(_comments, comments, 255);
}

// Not const, because reading repairs the value: a stored 255 is replaced by 102 for good, and
// later reads and comparisons see 102.
uint32_t CColoration::GetDarkPredominance()
{
    if (_darkPredominance == 255)
        _darkPredominance = 102;
    return _darkPredominance;
}

void CColoration::SetDarkPredominance(long value)
{
    // 255 is the value the getter turns into 102, so a caller who asks for 255 gets 254, the
    // nearest value that survives reading.
    _darkPredominance = value == 255 ? 254 : static_cast<uint32_t>(value);
}

void CColoration::GetRGBWorkingProfile(char* destination, long length) const
{
    // When the name cannot be copied out the caller gets an empty string, so destination must have
    // room for at least one character.
    if (destination && !CopyOut(destination, length, _rgbWorkingProfile))
        destination[0] = 0;
}

void CColoration::GetCMYKWorkingProfile(char* destination, long length) const
{
    if (destination && !CopyOut(destination, length, _cmykWorkingProfile))
        destination[0] = 0;
}

void CColoration::SetRGBWorkingProfile(const char* name)
{
    CopyLimited(_rgbWorkingProfile, name, kProfileChars);
}

void CColoration::SetCMYKWorkingProfile(const char* name)
{
    CopyLimited(_cmykWorkingProfile, name, kProfileChars);
}

// --- colour space -----------------------------------------------------------------------

void CColoration::ConvertColorSpace(int16_t space, const char* profile, uint8_t preserve, int16_t intent,
                                    char blackPoint)
{
    for (int i = 0, n = CountItems(); i < n; ++i) {
        CColorationItem* item = ItemAt(i);
        // An item whose flag is not 0 uses a profile of its own and does not follow the
        // coloration's space.
        if (!item || item->GetUseColorProfile() != 0)
            continue;
        // With preserve set, an item already in the target space keeps its exact values: going to
        // space 2, an item in space 0 is converted and one in space 2 is left alone.
        if (preserve && item->GetChannelColorSpace() == space)
            continue;
        item->ConvertColorSpace(space, profile, 0, intent, blackPoint);
        // The library record described the colour before conversion, so it is dropped.
        item->DisposeColorLibData();
    }
    SetColorSpace(space, profile, preserve, intent, blackPoint);
}

// True when no item lacks an embedded sRGB gradient. Null entries are passed over, and an empty
// list gives true.
bool CColoration::IsValidEnmbededSRGBData()
{
    for (int i = 0, n = CountItems(); i < n; ++i) {
        CColorationItem* item = ItemAt(i);
        if (item && !item->GetChannelGradientSRGB(0))
            return false;
    }
    return true;
}

// Makes the embedded sRGB gradients the real colours. Items without one are skipped, yet the
// coloration still moves to sRGB, so ask IsValidEnmbededSRGBData first if every item has to take
// part.
void CColoration::UseEnmbededSRGBData()
{
    for (int i = 0, n = CountItems(); i < n; ++i) {
        CColorationItem* item = ItemAt(i);
        const CColorationItem::TGradient* srgb = item ? item->GetChannelGradientSRGB(0) : nullptr;
        if (!srgb)
            continue;
        // Copied to a local first, because srgb points at data handed out by the very item that is
        // changed next.
        const CColorationItem::TGradient copy = *srgb;
        item->SetChannelGradient(&copy, 0, kGenericSRGB, 1);
        item->GetChannelGradientSRGB(1);
        // From here on the item follows the coloration's profile, which the call after the loop
        // sets to the same sRGB name.
        item->SetUseColorProfile(0);
    }
    SetColorSpace(0, kGenericSRGB, 0, -1, -1);
}

// Brings items back to the coloration's own space and profile. Each is converted before its flag
// is cleared, and afterwards ConvertColorSpace no longer passes over it for having a profile of
// its own.
void CColoration::ResetUseColorProfile()
{
    char profile[65] = {};
    GetColorProfileName(profile, kProfileChars);
    const int16_t space = GetColorSpace();
    for (int i = 0, n = CountItems(); i < n; ++i) {
        CColorationItem* item = ItemAt(i);
        if (!item)
            continue;
        item->ConvertColorSpace(space, profile, 1, -1, -1);
        item->SetUseColorProfile(0);
    }
}

// --- ink setting ----------------------------------------------------------------------

void CColoration::SetInkEnable(uint8_t enable)
{
    _ext.SetInkEnable(enable);
    // Switching off reaches every item, but switching on does not: items keep their own flags
    // then.
    if (enable == 0)
        for (int i = 0, n = CountItems(); i < n; ++i)
            if (CColorationItem* item = ItemAt(i))
                item->SetInkEnable(0);
}

int16_t CColoration::ClearInkSettingName()
{
    // Goes to _ext directly and not through SetInkEnable, so the items' own ink flags stay
    // unchanged.
    _ext.SetInkEnable(0);
    _ext.ClearInkSettingName();
    return 1;
}

// Moves the items to another ink set and stores its name. With a null set only the name changes.
// Items with inks enabled keep the levels of the inks both sets share, matched by id and not by
// position.
int16_t CColoration::SetInkSettingName(const char* name, const qelTypes::TRipInkColors* inks)
{
    char profile[65] = {};
    GetColorProfileName(profile, kProfileChars);
    if (inks) {
        // The set's count is held to its table, so no ink past it is read.
        const int count = std::clamp<int>(inks->count, 0, qelTypes::TRipInkColors::kMaxInks);
        for (int i = 0, n = CountItems(); i < n; ++i) {
            CColorationItem* item = ItemAt(i);
            if (!item)
                continue;
            qelTypes::TRipInkLevels levels = {};
            if (item->IsInkEnable()) {
                qelTypes::TRipInkLevels old = {};
                item->GetInkLevels(&old);
                const int oldCount = std::clamp<int>(old.count, 0, qelTypes::TRipInkLevels::kMaxLevels);
                // Fills the id table with 0xFF bytes, so entries past the new count do not hold 0,
                // which could pass for an id.
                std::memset(levels.ids, 0xFF, sizeof levels.ids);
                for (int j = 0; j < count; ++j) {
                    levels.ids[j] = inks->ids[j];
                    // Old ids 3 and 5 with levels 100 and 200, moved to a set of 5 and 7, give 200
                    // and 0: an ink the item did not have keeps the zero from the initialization.
                    // The first match wins if an id occurs twice.
                    for (int k = 0; k < oldCount; ++k)
                        if (old.ids[k] == inks->ids[j]) {
                            levels.levels[j] = old.levels[k];
                            break;
                        }
                }
                levels.count = static_cast<int16_t>(count);
                item->SetInkLevels(&levels);
                // The preview colour is recomputed only when the set's ink colours are RGB;
                // otherwise the item keeps its colour.
                if (inks->colorSpace == qelTypes::TRipInkColors::kSpaceRGB) {
                    unsigned colour[3] = {255, 255, 255};
                    for (int j = 0; j < count; ++j)
                        for (int c = 0; c < 3; ++c) {
                            const long ramp = UColorGradient::ColorBetween2Colors(
                                255, inks->colors[j][c], 256, 255 - levels.levels[j], 256);
                            // Inks are multiplied onto white one after another. Adding 255 before
                            // dividing keeps white exact: 255 * 255 + 255 is 65280, and that over
                            // 256 is 255. Two inks with ramp 128 give 128, then 64.
                            colour[c] = (colour[c] * static_cast<unsigned>(ramp) + 255) / 256;
                        }
                    const unsigned char rgb[4] = {static_cast<unsigned char>(colour[0]),
                                                  static_cast<unsigned char>(colour[1]),
                                                  static_cast<unsigned char>(colour[2]), 0};
                    item->SetChannelColor(rgb, item->GetChannelColorSpace(), profile, 1);
                }
            } else {
                // An item with inks off takes over the set's ids with all levels zero, and its
                // colour is not touched.
                levels.count = inks->count;
                std::memcpy(levels.ids, inks->ids, sizeof levels.ids);
                item->SetInkLevels(&levels);
            }
        }
    }
    return _ext.SetInkSettingName(name);
}

// --- curves and undo ---------------------------------------------------------------------

int16_t CColoration::GetCurve(NPath*) const
{
    // The path argument is not used. 0 means a curve is present and 1 that there is none.
    return HaveCurve() ? 0 : 1;
}

void CColoration::GetCurveFileName(unsigned char* destination) const
{
    _curve.GetFileName(destination);
}

int16_t CColoration::DeleteCurve()
{
    // Succeeds without a curve too; DisposeColoration calls it without checking.
    _curve.Delete();
    return 0;
}

int16_t CColoration::ReadCurve(const NPath& file)
{
    return _curve.Read(GetMemoryController(), file);
}

bool CColoration::CanUndo()
{
    // _undo is null until the constructor's last steps and again during destruction, so the undo
    // methods test it before use.
    return _undo && _undo->CanUndo();
}

bool CColoration::CanRedo()
{
    return _undo && _undo->CanRedo();
}

void CColoration::EmptyRedo()
{
    if (_undo)
        _undo->EmptyRedo();
}

int16_t CColoration::RemoveState()
{
    // Reports 0 even when there is no history to remove from.
    if (_undo)
        _undo->RemoveUndo();
    return 0;
}

// --- colour adjustments ----------------------------------------------------------------

namespace {

// Each item's adjustment, then its library record goes: it no longer
// matches the colour.
template <class Change> void adjustItems(CColoration& coloration, Change change)
{
    // The count is read once, so change may alter an item but must not add or remove any.
    for (int i = 0, n = coloration.CountItems(); i < n; ++i) {
        if (CColorationItem* item = coloration.ItemAt(i)) {
            change(*item);
            item->DisposeColorLibData();
        }
    }
}

} // namespace

void CColoration::ChangeColorationHSL(long hue, long saturation, long lightness)
{
    // The lambda captures by reference, which holds because adjustItems runs it before returning.
    // Unlike ConvertColorSpace, this also changes items that use their own profile.
    adjustItems(*this, [&](CColorationItem& item) { item.ChangeChannelColorHSL(hue, saturation, lightness); });
}

void CColoration::ChangeColorationHue(long hue)
{
    adjustItems(*this, [&](CColorationItem& item) { item.ChangeChannelColorHue(hue); });
}

void CColoration::ChangeColorationSaturation(long saturation)
{
    adjustItems(*this, [&](CColorationItem& item) { item.ChangeChannelColorSaturation(saturation); });
}

void CColoration::ChangeColorationLightness(long lightness)
{
    adjustItems(*this, [&](CColorationItem& item) { item.ChangeChannelColorLightness(lightness); });
}
