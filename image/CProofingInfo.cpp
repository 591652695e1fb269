#include "CProofingInfo.h"

#include "CDataContainer.h"
#include "CSerializer.h"
#include "CStPrefColorSettings.h"
#include "USettingsText.h"
#include "qelCMM.h"
#include "ULogFailure.h"

#include <cstring>

using USettingsText::Tag;

namespace {

// The colour space of a framework space index.
int16_t spaceOfIndex(int32_t index)
{
    static const int16_t kSpaces[] = {0, 4, 3, 0, 2, -1, -1, -1, -1, 1, 5, 6};
    return index >= 0 && index <= 11 ? kSpaces[index] : -1;
}

// The gamut colour bytes that carry colour in a space.
int gamutComponents(int16_t space)
{
    switch (space) {
    case 2: return 4;
    case 4: return 1;
    default: return 3;
    }
}

} // namespace

CProofingInfo::CProofingInfo(void* owner)
{
    Init(owner);
}

CProofingInfo::CProofingInfo(const CProofingInfo& other, void* owner)
{
    Init(owner);
    *this = other;
}

CProofingInfo::~CProofingInfo()
{
    Dispose();
}

uint32_t CProofingInfo::GetClassID() const
{
    return Tag("Prfg");
}

void* CProofingInfo::GetSuper() const
{
    return _owner;
}

CProofingInfo& CProofingInfo::operator=(const CProofingInfo& other)
{
    if (this != &other)
        Copy(other);
    return *this;
}

bool CProofingInfo::operator==(const CProofingInfo& other) const
{
    return Comp(other);
}

uint32_t CProofingInfo::GetStreamSize() const
{
    return kStreamSize;
}

int16_t CProofingInfo::SaveToStream(char* destination) const
{
    std::memset(destination, 0, kStreamSize);
    char* cursor = destination;
    CSerializer out(&cursor);
    char name[256];
    USettingsText::WriteNameField(name, sizeof name, _profileName);
    out << static_cast<unsigned int>(kVersion);
    out.Write(name, sizeof name);
    out << static_cast<int>(_intent) << static_cast<char>(_blackPoint) << static_cast<char>(_whitePaper)
        << static_cast<char>(_blackInk) << static_cast<unsigned char>(_showGammut)
        << static_cast<short>(_gammutSpace);
    out.Write(_gammut, 4);
    out << static_cast<unsigned char>(_show) << static_cast<unsigned char>(_preserve);
    return 0;
}

int16_t CProofingInfo::LoadFromStream(const char* source)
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
    char blackPoint = 0, whitePaper = 0, blackInk = 0;
    unsigned char showGammut = 0, show = 0, preserve = 0;
    short gammutSpace = 0;
    uint8_t gammut[4] = {};
    in >> intent >> blackPoint >> whitePaper >> blackInk >> showGammut >> gammutSpace;
    in.Read(gammut, 4);
    in >> show >> preserve;
    SetProfileName(name);
    SetRenderingIntent(intent);
    SetBlackPointCompensation(static_cast<int8_t>(blackPoint));
    SetWhitePaper(static_cast<int8_t>(whitePaper));
    SetBlackInk(static_cast<int8_t>(blackInk));
    SetShowGammut(showGammut);
    SetColorGammutSpace(gammutSpace);
    std::memcpy(_gammut, gammut, 4);
    Show(show);
    SetPreserveColors(preserve);
    return 0;
}

int16_t CProofingInfo::GetSettingsAsContainer(CDataContainer& c) const
{
    int16_t err = USettingsText::AddName(c, Tag("sNme"), "ProfileName", _profileName);
    const struct {
        uint32_t tag;
        const char* name;
        int64_t value;
    } numbers[] = {
        {Tag("sCSp"), "ColorSpace", _colorSpace},       {Tag("sPre"), "PreserveColors", _preserve},
        {Tag("sRdI"), "RenderingIntent", _intent},      {Tag("sBPt"), "BlackPointCompensation", _blackPoint},
        {Tag("sWhP"), "WhitePaper", _whitePaper},       {Tag("sBkI"), "BlackInk", _blackInk},
        {Tag("sGSw"), "ShowGammut", _showGammut},
    };
    for (const auto& n : numbers)
        if (!err)
            err = USettingsText::AddNumber(c, n.tag, n.name, n.value);
    if (!err) {
        const std::string hex = NString::StringWithHex(_gammut, 4);
        err = c.AddItem(Tag("sGCl"), 0, "GammutColor", hex.data(), 8, nullptr);
    }
    if (!err)
        err = USettingsText::AddNumber(c, Tag("sGSp"), "SpaceGammutColor", _gammutSpace);
    if (!err)
        err = USettingsText::AddNumber(c, Tag("sGAc"), "Active", _show);
    return err;
}

int16_t CProofingInfo::SetSettingsFromContainer(CDataContainer& c)
{
    char buffer[257];
    int32_t size = 0;
    auto number = [&](const char (&code)[5], int64_t& value) {
        if (!USettingsText::ReadItem(c, Tag(code), buffer, size))
            return false;
        value = USettingsText::ReadNumber(buffer);
        return true;
    };
    int64_t v = 0;
    if (USettingsText::ReadItem(c, Tag("sNme"), buffer, size))
        SetProfileName(buffer);
    if (number("sCSp", v))
        SetColorSpace(static_cast<int16_t>(v));
    if (number("sPre", v))
        SetPreserveColors(static_cast<uint8_t>(v));
    if (number("sRdI", v))
        SetRenderingIntent(static_cast<int32_t>(v));
    if (number("sBPt", v))
        SetBlackPointCompensation(static_cast<int8_t>(v));
    if (number("sWhP", v))
        SetWhitePaper(static_cast<int8_t>(v));
    if (number("sBkI", v))
        SetBlackInk(static_cast<int8_t>(v));
    if (number("sGSw", v))
        SetShowGammut(static_cast<uint8_t>(v));
    if (USettingsText::ReadItem(c, Tag("sGCl"), buffer, size) && size >= 8) {
        uint8_t bytes[4];
        try {
            if (NString(std::string(buffer, 8), NString::kEncodingASCII).HexData(bytes, sizeof bytes) == 0)
                std::memcpy(_gammut, bytes, 4);
        } catch (const std::exception& e) {
            // Not hexadecimal: the colour stays.
            ULogFailure("proofing gamut colour not read", e);
        }
    }
    if (number("sGSp", v))
        SetColorGammutSpace(static_cast<int16_t>(v));
    if (number("sGAc", v))
        Show(static_cast<uint8_t>(v));
    return 0;
}

void CProofingInfo::GetProfileName(char* buffer, size_t size) const
{
    if (!buffer || size == 0)
        return;
    USettingsText::WriteNameField(buffer, size, _profileName);
}

void CProofingInfo::GetProfileName(NString& out) const
{
    out = _profileName;
}

void CProofingInfo::SetProfileName(const char* name)
{
    SetProfileName(NString(name ? name : ""));
}

void CProofingInfo::SetProfileName(const NString& name)
{
    _profileName = name;
    if (name.Empty())
        return;
    NString key(name);
    CStPrefColorSettings::PS2CMMProfileNames(key);
    qelCMM_Profile profile = qelCMM_LoadProfileFromName(key.DataBOM().c_str(), 0);
    int32_t index = 0;
    if (profile && qelCMM_GetProfileInformation(profile, qelCMM_InfoSpace, &index, sizeof index) == 0)
        _colorSpace = spaceOfIndex(index);
    qelCMM_CloseProfile(&profile);
}

void CProofingInfo::SetColorSpace(int16_t space)
{
    if (space != -1)
        _colorSpace = space;
}

int16_t CProofingInfo::GetColorSpace() const
{
    return _colorSpace;
}

uint8_t CProofingInfo::GetPreserveColors() const
{
    return _preserve;
}

void CProofingInfo::SetPreserveColors(uint8_t value)
{
    _preserve = value;
}

int32_t CProofingInfo::GetRenderingIntent() const
{
    return _intent;
}

void CProofingInfo::SetRenderingIntent(int32_t intent)
{
    _intent = intent;
}

int8_t CProofingInfo::GetBlackPointCompensation() const
{
    return _blackPoint;
}

void CProofingInfo::SetBlackPointCompensation(int8_t value)
{
    _blackPoint = value;
}

int8_t CProofingInfo::GetWhitePaper() const
{
    return _whitePaper;
}

void CProofingInfo::SetWhitePaper(int8_t value)
{
    _whitePaper = value;
}

int8_t CProofingInfo::GetBlackInk() const
{
    return _blackInk;
}

void CProofingInfo::SetBlackInk(int8_t value)
{
    _blackInk = value;
}

uint8_t CProofingInfo::GetShowGammut() const
{
    return _showGammut;
}

void CProofingInfo::SetShowGammut(uint8_t value)
{
    _showGammut = value;
}

void CProofingInfo::GetColorGammut(uint8_t color[3]) const
{
    std::memcpy(color, _gammut, 3);
}

void CProofingInfo::SetColorGammut(const uint8_t color[3])
{
    std::memcpy(_gammut, color, 3);
    _gammut[3] = 0;
}

int16_t CProofingInfo::GetColorGammutSpace() const
{
    return _gammutSpace;
}

void CProofingInfo::SetColorGammutSpace(int16_t space)
{
    _gammutSpace = space;
}

void CProofingInfo::Show(uint8_t show)
{
    _show = show;
}

uint8_t CProofingInfo::GetShow() const
{
    return _show;
}

void CProofingInfo::Init(void* owner)
{
    _owner = owner;
    _profileName = NString();
    _colorSpace = 0;
    _preserve = 0;
    _intent = -1;
    _blackPoint = -1;
    _whitePaper = -1;
    _blackInk = -1;
    _showGammut = 0;
    const uint8_t red[4] = {0xFF, 0, 0, 0};
    std::memcpy(_gammut, red, 4);
    _gammutSpace = 0;
    _show = 0;
    _version = kVersion;
}

void CProofingInfo::Copy(const CProofingInfo& other)
{
    char name[256];
    other.GetProfileName(name, sizeof name);
    SetProfileName(name);
    SetColorSpace(other.GetColorSpace());
    SetRenderingIntent(other.GetRenderingIntent());
    SetBlackPointCompensation(other.GetBlackPointCompensation());
    SetPreserveColors(other.GetPreserveColors());
    SetWhitePaper(other.GetWhitePaper());
    SetBlackInk(other.GetBlackInk());
    uint8_t gammut[3];
    other.GetColorGammut(gammut);
    SetColorGammut(gammut);
    SetShowGammut(other.GetShowGammut());
    SetColorGammutSpace(other.GetColorGammutSpace());
    Show(other.GetShow());
}

bool CProofingInfo::Comp(const CProofingInfo& other) const
{
    if (_profileName.Compare(other._profileName) != 0 || _colorSpace != other._colorSpace ||
        _preserve != other._preserve || _intent != other._intent || _blackPoint != other._blackPoint ||
        _whitePaper != other._whitePaper || _blackInk != other._blackInk || _showGammut != other._showGammut ||
        _gammutSpace != other._gammutSpace)
        return false;
    if ((_gammutSpace & 0xFF) > 6)
        return false;
    return std::memcmp(_gammut, other._gammut, size_t(gamutComponents(_gammutSpace))) == 0;
}

void CProofingInfo::Dispose() {}
