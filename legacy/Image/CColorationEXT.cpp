/*
 * Keeps one coloration's newer settings beside a list of item extensions that it owns, with deep
 * copying and comparison of both. Both constructors go through InitColorationEXT first, because
 * the profile and proofing objects it creates are then reached through pointers without a null
 * test. Assignment empties the list, copies the settings and clones the items under the new owner.
 * Text is held in fixed arrays, so the setters bound what they store. Ink colours are not kept
 * here but looked up by scheme name at each request.
 */
#include "CColorationEXT.h"

#include "CListIterator.h"
#include "CStRipSettingsList.h"
#include "UOwnedPointers.h"

#include <cstring>

CColorationEXT::CColorationEXT(CMemoryController* controller, void* owner, int16_t colorSpace,
                               const char* profile, const NPath* relativePath, const NPath* oldRelativePath)
    : CList(controller, sizeof(CColorationItemEXT*))
{
    InitColorationEXT(owner, colorSpace, profile, relativePath, oldRelativePath);
}

CColorationEXT::CColorationEXT(CColorationEXT& source, void* owner)
    : CList(source.GetMemoryController(), sizeof(CColorationItemEXT*))
{
    // Has to run before the assignment, which writes through _profile and _proofing while both
    // would still be null. It also sets the owner, which the assignment leaves alone.
    InitColorationEXT(owner, source.GetColorSpace(), source._profile->ProfileName().Data().c_str(),
                      &source._relativePath, &source._oldRelativePath);
    *this = source;
}

CColorationEXT::~CColorationEXT()
{
    DisposeColorationEXT();
    delete _profile;
    delete _proofing;
}

CColorationEXT& CColorationEXT::operator=(CColorationEXT& source)
{
    if (this != &source) {
        // Copying appends to the list, so the old items have to go first. The self test matters
        // here: without it an object assigned to itself would empty its own list before reading
        // it.
        DisposeColorationEXT();
        CopyColorationEXT(source);
    }
    return *this;
}

bool CColorationEXT::operator==(CColorationEXT& other)
{
    return this == &other || CompColorationEXT(other);
}

void CColorationEXT::InitColorationEXT(void* owner, int16_t colorSpace, const char* profile,
                                       const NPath* relativePath, const NPath* oldRelativePath)
{
    _owner = owner;
    _name[0] = 0;
    // Both pointers start as null, so the first call deletes nothing; a repeated call releases the
    // earlier pair. The list of items is not touched.
    delete _profile;
    delete _proofing;
    _profile = new CProfileInfo(owner);
    _profile->SetProfileName(profile);
    _profile->SetColorSpace(colorSpace);
    _proofing = new CProofingInfo(owner);
    _proofing->SetProfileName(profile);
    _relativePath = FolderForm(relativePath);
    _oldRelativePath = FolderForm(oldRelativePath);
    _password[0] = 0;
    _inkEnable = 0;
    _inkSettingName[0] = 0;
    _streamVersion = 0x10000;
}

CColorationItemEXT* CColorationEXT::ItemAt(int index)
{
    return UOwnedPointers::At<CColorationItemEXT>(*this, index);
}

void CColorationEXT::DisposeColorationEXT()
{
    UOwnedPointers::DisposeAll<CColorationItemEXT>(*this);
}

void CColorationEXT::DisposeAllItems()
{
    DisposeColorationEXT();
}

void CColorationEXT::CopyColorationEXT(CColorationEXT& source)
{
    CopyPascal(_name, source._name, 32);
    *_profile = *source._profile;
    *_proofing = *source._proofing;
    _relativePath = source._relativePath;
    _oldRelativePath = source._oldRelativePath;
    // Each item is cloned with this object as its owner, so the two lists share no items. Null
    // slots are skipped, which can leave the copy shorter than the source.
    for (int i = 0, n = source.CountItems(); i < n; ++i)
        if (CColorationItemEXT* item = source.ItemAt(i))
            NewItem(item);
    std::memcpy(_password, source._password, sizeof _password);
    _inkEnable = source._inkEnable;
    std::memcpy(_inkSettingName, source._inkSettingName, sizeof _inkSettingName);
    _streamVersion = source._streamVersion;
}

bool CColorationEXT::CompColorationEXT(CColorationEXT& other)
{
    // Compares the length byte and the characters it counts: a length of 3 compares 4 bytes. Bytes
    // left behind a shorter name do not matter.
    if (std::memcmp(_name, other._name, _name[0] + 1u) != 0)
        return false;
    if (!(*_profile == *other._profile) || !(*_proofing == *other._proofing))
        return false;
    if (!SamePathNoCase(_relativePath, other._relativePath) ||
        !SamePathNoCase(_oldRelativePath, other._oldRelativePath))
        return false;
    const int count = CountItems();
    if (count != other.CountItems())
        return false;
    // Items are matched by position, so equal items in another order make the extensions unequal.
    // A null slot on either side does the same. Owner and stream version take no part in the
    // comparison.
    for (int i = 0; i < count; ++i) {
        CColorationItemEXT* mine = ItemAt(i);
        CColorationItemEXT* theirs = other.ItemAt(i);
        if (!mine || !theirs || !(*mine == *theirs))
            return false;
    }
    return std::strcmp(_password, other._password) == 0 && _inkEnable == other._inkEnable &&
           std::strcmp(_inkSettingName, other._inkSettingName) == 0;
}

CColorationItemEXT* CColorationEXT::NewItem(CColorationItemEXT* source)
{
    static const unsigned char kNoName[1] = {0};
    auto* item = source ? new CColorationItemEXT(*source, this)
                        : new CColorationItemEXT(GetMemoryController(), 0, kNoName, this, &_relativePath,
                                                 &_oldRelativePath);
    return UOwnedPointers::Append(*this, item);
}

void CColorationEXT::DisposeItem(CColorationItemEXT* item)
{
    UOwnedPointers::Dispose(*this, item);
}

CColorationItemEXT* CColorationEXT::GetColorationItemFromChannelNo(int16_t channelNo)
{
    CLockedListIterator walk(this, CListIterator::kBeforeFirst);
    while (void* slot = walk.PtrToNext()) {
        // The iterator yields the address of the list element, not the item, so the item pointer
        // is copied out of the slot. The first item with the number wins.
        CColorationItemEXT* item = nullptr;
        std::memcpy(&item, slot, sizeof item);
        if (item && item->GetChannelNo() == channelNo)
            return item;
    }
    return nullptr;
}

void CColorationEXT::GetName(unsigned char* destination) const
{
    CopyPascal(destination, _name, 32);
}

void CColorationEXT::SetName(const unsigned char* name)
{
    CopyPascal(_name, name, 32);
}

void CColorationEXT::GetPassword(char* destination, long length) const
{
    CopyOut(destination, length, _password);
}

void CColorationEXT::SetPassword(const char* password)
{
    // 32 characters and the terminator fill the 33 bytes exactly. Null or a longer text leaves the
    // former password in place, while an empty text clears it.
    if (password && std::strlen(password) <= 32)
        std::strcpy(_password, password);
}

void CColorationEXT::GetColorProfileName(char* destination, long length) const
{
    CopyOut(destination, length, _profile->ProfileName().Data().c_str());
}

void CColorationEXT::GetProofingProfileName(char* destination, long length) const
{
    CopyOut(destination, length, _proofing->ProfileName().Data().c_str());
}

void CColorationEXT::SetColorSpace(int16_t space, const char* profile, uint8_t preserve, int16_t intent,
                                   int8_t blackPoint)
{
    _profile->SetColorSpace(space);
    _profile->SetProfileName(profile);
    _profile->SetPreserveColors(static_cast<int8_t>(preserve));
    _profile->SetRenderingIntent(intent);
    _profile->SetBlackPointCompensation(blackPoint);
}

int16_t CColorationEXT::GetInkSettingName(char* destination, long length) const
{
    return CopyOut(destination, length, _inkSettingName) ? 1 : 0;
}

int16_t CColorationEXT::SetInkSettingName(const char* name)
{
    if (!name || std::strlen(name) >= sizeof _inkSettingName)
        return 0;
    std::strcpy(_inkSettingName, name);
    return 1;
}

int16_t CColorationEXT::ClearInkSettingName()
{
    _inkSettingName[0] = 0;
    return 1;
}

qelTypes::TRipInkColors* CColorationEXT::GetInkColorsAddr()
{
    CRipSettingsFolder* schemes = CStRipSettingsList::Settings();
    if (!_inkEnable || !_inkSettingName[0] || !schemes)
        return nullptr;
    CRipSettings* scheme = schemes->SearchByName(_inkSettingName, true);
    return scheme ? scheme->GetInkColorsAddr() : nullptr;
}
