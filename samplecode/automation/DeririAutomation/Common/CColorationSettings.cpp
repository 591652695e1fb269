/*
 * Holds a coloration's settings as plain values and moves them between a live coloration, a byte
 * stream and a tagged container. Init sets the defaults and makes the two info objects, which
 * copying, comparing, saving and loading all dereference, so it must have run before any of them.
 * Values come in through Copy, LoadFromStream or SetSettingsFromContainer and go out through
 * FillColoration, SaveToStream or GetSettingsAsContainer. Texts from outside pass through
 * copyBounded, which keeps the fixed name fields terminated.
 */
#include "CColorationSettings.h"

#include "CColoration.h"
#include "CColorationEXT.h"
#include "CDataContainer.h"
#include "CProfileInfo.h"
#include "CProofingInfo.h"
#include "CRipSettings.h"
#include "CRipSettingsFolder.h"
#include "CSerializer.h"
#include "CStRipSettingsList.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

namespace {

constexpr uint32_t Tag(const char (&code)[5])
{
    return qelfolders::FourCC(code[0], code[1], code[2], code[3]);
}


// Tells whether each lead byte is followed by its continuation bytes within the length. Only this
// byte pattern is checked, not the code points. C3 A9 passes; C3 alone fails, since 0 + 1 reaches
// the length 1.
bool validUTF8(const char* text, size_t length)
{
    for (size_t i = 0; i < length;) {
        const auto c = static_cast<unsigned char>(text[i]);
        size_t extra = 0;
        if (c >= 0x80) {
            if ((c & 0xE0) == 0xC0)
                extra = 1;
            else if ((c & 0xF0) == 0xE0)
                extra = 2;
            else if ((c & 0xF8) == 0xF0)
                extra = 3;
            else
                return false;
        }
        if (i + extra >= length)
            return false;
        for (size_t k = 1; k <= extra; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return false;
        i += extra + 1;
    }
    return true;
}

// Copies at most size - 1 bytes of the text into the field and terminates
// it; a UTF-8 text is cut before the character that does not fit.
void copyBounded(char* field, size_t size, const char* text, size_t available)
{
    // The search for the zero stops at `available`, so a raw stream field without a terminator can
    // be passed. Callers that pass npos rely on the text's own zero.
    const size_t length = strnlen(text, available);
    // A text of 255 bytes fits a 256-byte field whole; one of 300 is cut to 255, leaving room for
    // the zero.
    size_t keep = length < size ? length : size - 1;
    // text[keep] is the first byte dropped. While it is a continuation byte the cut lies inside a
    // character, so it moves back to the lead byte. With a 64-byte field and C3 A9 at bytes 62 and
    // 63, keep goes from 63 to 62 and the whole character is dropped.
    if (keep < length && validUTF8(text, length))
        while (keep > 0 && (static_cast<unsigned char>(text[keep]) & 0xC0) == 0x80)
            --keep;
    // Clearing the whole field terminates the text and also removes the tail of a longer earlier
    // one, which SaveToStream would write out, as it stores the full field. The text must not lie
    // in the field itself, since it is cleared before the copy.
    std::memset(field, 0, size);
    std::memcpy(field, text, keep);
}

// Never cuts: a null buffer, or one too small for the text and its zero, gives false and is left
// untouched.
bool copyOut(char* buffer, size_t size, const char* field)
{
    const size_t length = std::strlen(field);
    if (!buffer || length + 1 > size)
        return false;
    std::memcpy(buffer, field, length + 1);
    return true;
}

// The stored length counts the terminating zero, so an empty text is still an item of one byte.
int16_t addText(CDataContainer& container, uint32_t tag, const char* name, const char* text)
{
    return container.AddItem(tag, 0, name, text, int32_t(std::strlen(text) + 1), nullptr);
}

int16_t addNumber(CDataContainer& container, uint32_t tag, const char* name, int64_t value)
{
    return addText(container, tag, name, std::to_string(value).c_str());
}

// The first item of the tag with id 0, at most 256 bytes, zero-terminated.
bool readItem(CDataContainer& container, uint32_t tag, char (&buffer)[257], int32_t& size)
{
    // The buffer is one byte longer than the 256 offered to the container, so even a full item
    // without a zero ends in one.
    std::memset(buffer, 0, sizeof buffer);
    size = 256;
    return container.GetItemIndexed(tag, 0, 1, buffer, &size) == 0;
}

// Decimal digits from the start, negative after a leading '-'.
int32_t readNumber(const char* text)
{
    const bool negative = *text == '-';
    int64_t value = 0;
    // Stops at the first character that is not a digit: "12ab" gives 12, and a text without
    // leading digits gives 0. Capping at 2147483648 in each step keeps the next multiplication
    // within 64 bits and still lets "-2147483648" through exactly; "3000000000" ends as
    // 2147483647.
    for (const char* c = text + (negative ? 1 : 0); *c >= '0' && *c <= '9'; ++c)
        value = std::min<int64_t>(value * 10 + (*c - '0'), int64_t(INT32_MAX) + 1);
    value = negative ? -value : value;
    return int32_t(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

} // namespace

CColorationSettings::CColorationSettings(const char* name, void* owner)
{
    Init(name, owner);
}

CColorationSettings::CColorationSettings(const char* name, CColorationSettings& other, void* owner)
{
    Init(name, owner);
    // Init has to come first, as Copy assigns into the info objects it makes. Copy leaves name and
    // owner alone, so the given ones stay.
    Copy(other);
}

// Defined here, where CProfileInfo and CProofingInfo are complete types; the header only declares
// them, and the unique_ptr members need the full types to delete them.
CColorationSettings::~CColorationSettings()
{
    Dispose();
}

void CColorationSettings::Init(const char* name, void* owner)
{
    _owner = owner;
    SetName(name);
    _backPredominance = 255;
    _forePredominance = 255;
    _darkPredominance = kDefaultDark;
    _darkMode = 0;
    _supportDensity = 255;
    // In tenths of a percent: 2295 is 229.5 percent over all inks.
    _maxInk = 2295;
    _simulationType = 0;
    _profile = std::make_unique<CProfileInfo>(this);
    _proofing = std::make_unique<CProofingInfo>(this);
    _location = 0;
    _inkEnable = 0;
    std::memset(_inkName, 0, sizeof _inkName);
}

// Leaves both info pointers null until Init runs again; copying, comparing or streaming in between
// would dereference null.
void CColorationSettings::Dispose()
{
    _profile.reset();
    _proofing.reset();
}

// The info objects are replaced, not cleared, so pointers obtained earlier from GetProfileInfo or
// GetProofingInfo are no longer valid.
void CColorationSettings::Reset()
{
    Dispose();
    Init("", _owner);
}

CColorationSettings& CColorationSettings::operator=(const CColorationSettings& other)
{
    if (this != &other)
        Copy(other);
    return *this;
}

CColorationSettings& CColorationSettings::operator=(CColoration& coloration)
{
    Copy(coloration);
    return *this;
}

bool CColorationSettings::operator==(const CColorationSettings& other) const
{
    return Comp(other);
}

bool CColorationSettings::operator==(CColoration& coloration) const
{
    return Comp(coloration);
}

bool CColorationSettings::GetName(char* buffer, size_t size) const
{
    return copyOut(buffer, size, _name);
}

// Null counts as an empty name. A long name is cut here, whereas SetInkSettingName refuses one.
void CColorationSettings::SetName(const char* name)
{
    copyBounded(_name, sizeof _name, name ? name : "", std::string::npos);
}

// Not const, because it replaces a stored 255 by 102. Copy from a coloration and LoadFromStream
// can bring in 255, and Comp and SaveToStream use the stored value, so a record may compare
// differently before and after this call.
int32_t CColorationSettings::GetDarkPredominance()
{
    if (_darkPredominance == kUnsetDark)
        _darkPredominance = kDefaultDark;
    return _darkPredominance;
}

void CColorationSettings::SetDarkPredominance(int32_t value)
{
    // A caller asking for full strength gets 254; a stored 255 would be read back as 102.
    _darkPredominance = value == kUnsetDark ? kUnsetDark - 1 : value;
}

bool CColorationSettings::GetInkSettingName(char* buffer, size_t size) const
{
    return copyOut(buffer, size, _inkName);
}

bool CColorationSettings::SetInkSettingName(const char* name)
{
    // Refused rather than cut: FillColoration looks the print scheme up by this text, and a
    // shortened name would be a different key.
    if (!name || std::strlen(name) >= sizeof _inkName)
        return false;
    copyBounded(_inkName, sizeof _inkName, name, std::string::npos);
    return true;
}

bool CColorationSettings::ClearInkSettingName()
{
    std::memset(_inkName, 0, sizeof _inkName);
    return true;
}

// Name, owner and stream version are not copied. The info objects are assigned by content, so
// pointers already handed out for this record stay valid.
void CColorationSettings::Copy(const CColorationSettings& other)
{
    _backPredominance = other._backPredominance;
    _forePredominance = other._forePredominance;
    _darkPredominance = other._darkPredominance;
    _darkMode = other._darkMode;
    _supportDensity = other._supportDensity;
    _maxInk = other._maxInk;
    _simulationType = other._simulationType;
    *_profile = *other._profile;
    *_proofing = *other._proofing;
    _location = other._location;
    _inkEnable = other._inkEnable;
    std::memcpy(_inkName, other._inkName, sizeof _inkName);
}

// The name takes no part, so two records with different names and the same values are equal.
bool CColorationSettings::Comp(const CColorationSettings& other) const
{
    return _backPredominance == other._backPredominance && _forePredominance == other._forePredominance &&
           _darkPredominance == other._darkPredominance && _darkMode == other._darkMode &&
           _supportDensity == other._supportDensity && _maxInk == other._maxInk &&
           _simulationType == other._simulationType && *_profile == *other._profile &&
           *_proofing == *other._proofing && _location == other._location && _inkEnable == other._inkEnable &&
           std::strcmp(_inkName, other._inkName) == 0;
}

void CColorationSettings::Copy(CColoration& coloration)
{
    // The same int32_t conversions are used in Comp, so a value taken over here compares equal to
    // its source.
    _backPredominance = int32_t(coloration.GetBackPredominance());
    _forePredominance = int32_t(coloration.GetForePredominance());
    _darkPredominance = int32_t(coloration.GetDarkPredominance());
    _darkMode = int32_t(coloration.GetDarkMode());
    _supportDensity = int32_t(coloration.GetSupportDensity());
    _maxInk = int32_t(coloration.GetMaxInk());
    _simulationType = int32_t(coloration.GetSimulationType());
    *_profile = *coloration.GetDataEXT()->GetProfileInfo();
    *_proofing = *coloration.GetDataEXT()->GetProofingInfo();
    _location = coloration.GetLocation();
    _inkEnable = coloration.IsInkEnable();
    // Zeroed first, so that the name is empty if the call writes nothing.
    char name[kInkNameSize] = {};
    coloration.GetInkSettingName(name, sizeof name);
    copyBounded(_inkName, sizeof _inkName, name, sizeof name);
}

bool CColorationSettings::Comp(CColoration& coloration) const
{
    if (_backPredominance != int32_t(coloration.GetBackPredominance()) ||
        _forePredominance != int32_t(coloration.GetForePredominance()) ||
        _darkPredominance != int32_t(coloration.GetDarkPredominance()) ||
        _darkMode != int32_t(coloration.GetDarkMode()) ||
        _supportDensity != int32_t(coloration.GetSupportDensity()) ||
        _maxInk != int32_t(coloration.GetMaxInk()) ||
        _simulationType != int32_t(coloration.GetSimulationType()))
        return false;
    if (!(*_profile == *coloration.GetDataEXT()->GetProfileInfo()) ||
        !(*_proofing == *coloration.GetDataEXT()->GetProofingInfo()))
        return false;
    if (_location != coloration.GetLocation() || _inkEnable != coloration.IsInkEnable())
        return false;
    char name[kInkNameSize] = {};
    coloration.GetInkSettingName(name, sizeof name);
    // Bounded by the buffer size, so the comparison ends even if the coloration's name fills the
    // buffer without a zero.
    return strncmp(_inkName, name, sizeof name) == 0;
}

// Colours are converted first, then the plain values are set. Without ink the target is the
// record's own profile; with ink it is that of the named print scheme. Ink without a name, or with
// a name that is not found, leaves `scheme` null: nothing is converted and the coloration ends
// with ink off, while the record keeps its own ink setting.
void CColorationSettings::FillColoration(CColoration& coloration)
{
    CRipSettings* scheme = nullptr;
    if (!_inkEnable) {
        NString profile;
        _profile->GetProfileName(profile);
        coloration.ConvertColorSpace(_profile->GetColorSpace(), profile.CStr(), _profile->GetPreserveColors(),
                                     -1, -1);
    } else if (_inkName[0]) {
        // The settings list may be null, which ends the same way as a name that is not found.
        if (CRipSettingsFolder* folder = CStRipSettingsList::Settings())
            scheme = folder->SearchByName(_inkName, true);
        // Without the scheme the coloration keeps its colours: there is no
        // space or profile to convert them to.
        if (scheme) {
            std::string profile;
            scheme->GetProfileName(profile);
            coloration.ConvertColorSpace(0, profile.c_str(), _profile->GetPreserveColors(), -1, -1);
        }
    }
    coloration.SetBackPredominance(uint32_t(_backPredominance));
    coloration.SetForePredominance(uint32_t(_forePredominance));
    // Goes through the getter so that an unset 255 reaches the coloration as 102; this may change
    // the record, which is why the method is not const.
    coloration.SetDarkPredominance(GetDarkPredominance());
    coloration.SetDarkMode(uint32_t(_darkMode));
    coloration.SetSupportDensity(uint32_t(_supportDensity));
    coloration.SetMaxInk(uint32_t(_maxInk));
    coloration.SetSimulationType(uint32_t(_simulationType));
    if (scheme) {
        qelTypes::TRipInkColors inks{};
        scheme->GetInkColors(inks);
        // Ink is switched on only together with the scheme's ink colours, so the coloration does
        // not get an ink name without them.
        coloration.SetInkEnable(_inkEnable);
        coloration.SetInkSettingName(_inkName, &inks);
    } else {
        coloration.SetInkEnable(0);
        coloration.ClearInkSettingName();
    }
    *coloration.GetDataEXT()->GetProfileInfo() = *_profile;
    *coloration.GetDataEXT()->GetProofingInfo() = *_proofing;
    coloration.SetLocation(_location);
}

uint32_t CColorationSettings::GetStreamSize() const
{
    return kFixedStreamSize + _profile->GetStreamSize() + _proofing->GetStreamSize();
}

int16_t CColorationSettings::SaveToStream(char* destination) const
{
    // The fixed fields take 353 bytes (4 + 256 + 24 + 4 + 1 + 64); clearing first makes the other
    // 955 of the 1308 zero.
    std::memset(destination, 0, GetStreamSize());
    char* cursor = destination;
    // The serializer works through the address of `cursor`. The info records are written straight
    // to the pointer, so it must be moved past each by hand before `out` is used again.
    CSerializer out(&cursor);
    out << static_cast<unsigned int>(kStreamVersion);
    out.Write(_name, int(kNameSize));
    out << int(_backPredominance) << int(_forePredominance) << int(_darkPredominance) << int(_supportDensity)
        << int(_maxInk) << int(_simulationType);
    _profile->SaveToStream(cursor);
    cursor += _profile->GetStreamSize();
    _proofing->SaveToStream(cursor);
    cursor += _proofing->GetStreamSize();
    out << int(_location) << static_cast<unsigned char>(_inkEnable);
    out.Write(_inkName, int(kInkNameSize));
    return 0;
}

int16_t CColorationSettings::LoadFromStream(const char* source, long length)
{
    // The negative test comes before the cast, as -1 would turn into a huge unsigned length and
    // pass. The size needed includes both info records.
    if (!source || length < 0 || uint64_t(length) < GetStreamSize())
        return kErrShortStream;
    char* cursor = const_cast<char*>(source);
    CSerializer in(&cursor);
    // The fields must be read in exactly the order SaveToStream writes them. The plain ones go
    // into locals first, while the info objects are loaded in place.
    int version = 0, back = 0, fore = 0, dark = 0, support = 0, maxInk = 0, simulation = 0, location = 0;
    char name[kNameSize];
    in >> version;
    in.Read(name, int(kNameSize));
    in >> back >> fore >> dark >> support >> maxInk >> simulation;
    _profile->LoadFromStream(cursor);
    cursor += _profile->GetStreamSize();
    // This result is returned at the end but does not stop the load: the remaining fields are
    // still read and stored.
    const int16_t result = _proofing->LoadFromStream(cursor);
    cursor += _proofing->GetStreamSize();
    unsigned char ink = 0;
    char inkName[kInkNameSize];
    in >> location >> ink;
    in.Read(inkName, int(kInkNameSize));

    // The version is kept for GetStreamVersion and does not select a layout. Dark mode is absent
    // from the stream, so _darkMode keeps its earlier value.
    _streamVersion = version;
    // The raw field may lack a zero: 256 bytes without one are cut to at most 255.
    copyBounded(_name, sizeof _name, name, sizeof name);
    _backPredominance = back;
    _forePredominance = fore;
    _darkPredominance = dark;
    _supportDensity = support;
    _maxInk = maxInk;
    _simulationType = simulation;
    _location = location;
    _inkEnable = ink;
    copyBounded(_inkName, sizeof _inkName, inkName, sizeof inkName);
    return result;
}

int16_t CColorationSettings::GetSettingsAsContainer(CDataContainer& container) const
{
    struct Number {
        uint32_t tag;
        const char* name;
        int64_t value;
    };
    // The first failing item ends the export and its code is returned; items added before it stay
    // in the container.
    if (int16_t result = addText(container, Tag("name"), "Name", _name))
        return result;
    const Number numbers[] = {{Tag("bkPr"), "BackPredominance", _backPredominance},
                              {Tag("frPr"), "ForePredominance", _forePredominance},
                              {Tag("dkPr"), "DarkPredominance", _darkPredominance},
                              {Tag("dkMd"), "DarkMode", _darkMode},
                              {Tag("spDn"), "SupportDensity", _supportDensity},
                              {Tag("mxIk"), "MaxInk", _maxInk},
                              {Tag("smMd"), "SimulationType", _simulationType}};
    for (const auto& n : numbers)
        if (int16_t result = addNumber(container, n.tag, n.name, n.value))
            return result;
    if (int16_t result = _profile->GetSettingsAsContainer(container))
        return result;
    if (int16_t result = _proofing->GetSettingsAsContainer(container))
        return result;
    if (int16_t result = addNumber(container, Tag("cloc"), "ColorationLocation", _location))
        return result;
    if (int16_t result = addNumber(container, Tag("inkE"), "InkEnable", _inkEnable))
        return result;
    return addText(container, Tag("inkN"), "InkSettingName", _inkName);
}

int16_t CColorationSettings::SetSettingsFromContainer(CDataContainer& container)
{
    char buffer[257];
    int32_t size = 0;
    // Reads through the shared buffer; a missing item leaves the field as it was, so a partial
    // container changes only what it holds.
    auto number = [&](const char(&code)[5], int32_t& field) {
        if (readItem(container, Tag(code), buffer, size))
            field = readNumber(buffer);
    };
    if (readItem(container, Tag("name"), buffer, size))
        copyBounded(_name, sizeof _name, buffer, size_t(size));
    number("bkPr", _backPredominance);
    number("frPr", _forePredominance);
    number("dkPr", _darkPredominance);
    // The raw item may hold 255. It is turned into 102 here, whereas SetDarkPredominance would
    // make it 254.
    if (_darkPredominance == kUnsetDark)
        _darkPredominance = kDefaultDark;
    number("dkMd", _darkMode);
    number("spDn", _supportDensity);
    number("mxIk", _maxInk);
    number("smMd", _simulationType);
    _profile->SetSettingsFromContainer(container);
    _proofing->SetSettingsFromContainer(container);
    number("cloc", _location);
    // The helper fills an int32_t, so the one-byte flag goes through a local. Starting from the
    // current value keeps it when the item is missing; the cast back keeps the low 8 bits.
    int32_t ink = _inkEnable;
    number("inkE", ink);
    _inkEnable = uint8_t(ink);
    if (readItem(container, Tag("inkN"), buffer, size))
        copyBounded(_inkName, sizeof _inkName, buffer, size_t(size));
    return 0;
}
