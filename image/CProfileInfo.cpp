#include "CProfileInfo.h"

#include "CDataContainer.h"
#include "CSerializer.h"
#include "USettingsText.h"

#include <cstring>

using USettingsText::Tag;

CProfileInfo::CProfileInfo(void* owner)
{
    Init(owner);
}

CProfileInfo::CProfileInfo(const CProfileInfo& other, void* owner)
{
    Init(owner);
    *this = other;
}

CProfileInfo::~CProfileInfo()
{
    Dispose();
}

uint32_t CProfileInfo::GetClassID() const
{
    return Tag("Prfl");
}

void* CProfileInfo::GetSuper() const
{
    return _owner;
}

CProfileInfo& CProfileInfo::operator=(const CProfileInfo& other)
{
    if (this != &other)
        Copy(other);
    return *this;
}

bool CProfileInfo::operator==(const CProfileInfo& other) const
{
    return Comp(other);
}

uint32_t CProfileInfo::GetStreamSize() const
{
    return kStreamSize;
}

int16_t CProfileInfo::SaveToStream(char* destination) const
{
    std::memset(destination, 0, kStreamSize);
    char* cursor = destination;
    CSerializer out(&cursor);
    char name[256];
    USettingsText::WriteNameField(name, sizeof name, _profileName);
    out << static_cast<unsigned int>(kVersion);
    out.Write(name, sizeof name);
    out << static_cast<int>(_intent) << static_cast<short>(_colorSpace) << static_cast<char>(_blackPoint)
        << static_cast<unsigned char>(_preserve);
    return 0;
}

int16_t CProfileInfo::LoadFromStream(const char* source)
{
    char* cursor = const_cast<char*>(source);
    CSerializer in(&cursor);
    unsigned int version = 0;
    in >> version;
    _version = version;
    if (version != kVersion && version != kVersion1)
        return 0;
    // Two zero bytes after the longest name: a name that opens with the
    // UTF-16 mark is read in 16-bit units and needs a whole zero unit.
    char name[258] = {};
    in.Read(name, version == kVersion ? 256 : 64);
    int intent = 0;
    short space = 0;
    char blackPoint = 0;
    unsigned char preserve = 0;
    in >> intent >> space >> blackPoint >> preserve;
    SetProfileName(name);
    SetRenderingIntent(intent);
    SetColorSpace(space);
    SetBlackPointCompensation(static_cast<int8_t>(blackPoint));
    SetPreserveColors(preserve);
    return 0;
}

int16_t CProfileInfo::GetSettingsAsContainer(CDataContainer& c) const
{
    int16_t err = USettingsText::AddName(c, Tag("pNme"), "ProfileName", _profileName);
    if (!err)
        err = USettingsText::AddNumber(c, Tag("pRdI"), "RenderingIntent", _intent);
    if (!err)
        err = USettingsText::AddNumber(c, Tag("pCSp"), "ColorSpace", _colorSpace);
    if (!err)
        err = USettingsText::AddNumber(c, Tag("pBPt"), "BlackPointCompensation", _blackPoint);
    if (!err)
        err = USettingsText::AddNumber(c, Tag("pPre"), "PreserveColors", _preserve);
    return err;
}

int16_t CProfileInfo::SetSettingsFromContainer(CDataContainer& c)
{
    char buffer[257];
    int32_t size = 0;
    if (USettingsText::ReadItem(c, Tag("pNme"), buffer, size))
        SetProfileName(buffer);
    if (USettingsText::ReadItem(c, Tag("pRdI"), buffer, size))
        SetRenderingIntent(static_cast<int32_t>(USettingsText::ReadNumber(buffer)));
    if (USettingsText::ReadItem(c, Tag("pCSp"), buffer, size))
        SetColorSpace(static_cast<int16_t>(USettingsText::ReadNumber(buffer)));
    if (USettingsText::ReadItem(c, Tag("pBPt"), buffer, size))
        SetBlackPointCompensation(static_cast<int8_t>(USettingsText::ReadNumber(buffer)));
    if (USettingsText::ReadItem(c, Tag("pPre"), buffer, size))
        SetPreserveColors(static_cast<uint8_t>(USettingsText::ReadNumber(buffer)));
    return 0;
}

void CProfileInfo::GetProfileName(char* buffer, size_t size) const
{
    if (!buffer || size == 0)
        return;
    USettingsText::WriteNameField(buffer, size, _profileName);
}

void CProfileInfo::GetProfileName(NString& out) const
{
    out = _profileName;
}

void CProfileInfo::SetProfileName(const char* name)
{
    _profileName = NString(name ? name : "");
}

void CProfileInfo::SetProfileName(const NString& name)
{
    _profileName = name;
}

int16_t CProfileInfo::GetColorSpace() const
{
    return _colorSpace;
}

void CProfileInfo::SetColorSpace(int16_t space)
{
    _colorSpace = space;
}

int32_t CProfileInfo::GetRenderingIntent() const
{
    return _intent;
}

void CProfileInfo::SetRenderingIntent(int32_t intent)
{
    _intent = intent;
}

int8_t CProfileInfo::GetBlackPointCompensation() const
{
    return _blackPoint;
}

void CProfileInfo::SetBlackPointCompensation(int8_t value)
{
    _blackPoint = value;
}

uint8_t CProfileInfo::GetPreserveColors() const
{
    return _preserve;
}

void CProfileInfo::SetPreserveColors(uint8_t value)
{
    _preserve = value;
}

void CProfileInfo::Init(void* owner)
{
    _owner = owner;
    _profileName = NString();
    _intent = -1;
    _colorSpace = 0;
    _blackPoint = -1;
    _preserve = 0;
    _version = kVersion;
}

void CProfileInfo::Copy(const CProfileInfo& other)
{
    char name[256];
    other.GetProfileName(name, sizeof name);
    SetProfileName(name);
    SetRenderingIntent(other.GetRenderingIntent());
    SetColorSpace(other.GetColorSpace());
    SetBlackPointCompensation(other.GetBlackPointCompensation());
    SetPreserveColors(other.GetPreserveColors());
}

bool CProfileInfo::Comp(const CProfileInfo& other) const
{
    return _profileName.Compare(other._profileName) == 0 && _intent == other._intent &&
           _colorSpace == other._colorSpace && _blackPoint == other._blackPoint && _preserve == other._preserve;
}

void CProfileInfo::Dispose() {}
