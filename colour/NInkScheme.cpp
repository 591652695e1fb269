#include "NInkScheme.h"

#include "NColor.h"
#include "NGradient.h"
#include "NInkLevels.h"
#include "qelCMM.h"
#include "ULogFailure.h"

#include <algorithm>
#include <cstring>

NIMPLEMENT_DYNAMIC(NInkScheme, NColorBaseXML)

namespace {

const char* const kInkSet = "InkSet";
const char* const kOutputProfile = "OutputProfile";
const char* const kChromund = "Chromund";
const char* const kJobSettings = "JobSettings";

// The ink's attribute as text, defaults included; empty when it has none.
NString inkText(const NInkColor& ink, const char* name)
{
    NString text;
    ink.AttributeForKey(name, text);
    return text;
}

// A text field of the table: the name cut to the field, zero-terminated and
// zero-filled.
void putName(char* field, size_t size, const NString& name)
{
    const std::string& bytes = name.Data(NString::kEncodingMacRoman);
    std::memset(field, 0, size);
    std::memcpy(field, bytes.data(), std::min(bytes.size(), size - 1));
}

// A text field of the table read no further than the field reaches.
std::string getName(const char* field, size_t size)
{
    return std::string(field, strnlen(field, size));
}

int tableCount(int16_t count)
{
    return std::clamp<int>(count, 0, qelTypes::TRipInkColors::kMaxInks);
}

std::string profileText(void* profile, int selector)
{
    char text[512] = {};
    if (qelCMM_GetProfileInformation(profile, selector, text, sizeof text) != 0)
        return {};
    return text;
}

} // namespace

// --- Construction --------------------------------------------------------------------------------------

NInkScheme::NInkScheme() = default;

NInkScheme::NInkScheme(const char* text, unsigned length, NPath* basis, int) : NColorBaseXML(text, length)
{
    try {
        _load(_data, basis);
    } catch (const std::exception& e) {
        ULogFailure("ink scheme text not loaded", e);
    }
}

NInkScheme::NInkScheme(NXML& element, NPath* basis, int)
{
    try {
        _load(element, basis);
    } catch (const std::exception& e) {
        ULogFailure("ink scheme element not loaded", e);
    }
}

NInkScheme::NInkScheme(const NPath& file, int) : _path(file)
{
    try {
        NXML parsed;
        if (parsed.LoadFromFile(file.Data(NString::kEncodingUTF8), false))
            _load(parsed, &_path);
    } catch (const std::exception& e) {
        ULogFailure(std::string("ink scheme file not loaded ") + file.Data(NString::kEncodingUTF8), e);
    }
}

NInkScheme::NInkScheme(const NPath& file, std::istream& input, int) : _path(file)
{
    try {
        NXML parsed;
        if (parsed.LoadFromStream(input))
            _load(parsed, &_path);
    } catch (const std::exception& e) {
        ULogFailure(std::string("ink scheme file not loaded ") + file.Data(NString::kEncodingUTF8), e);
    }
}

NInkScheme::NInkScheme(const qelTypes::TRipInkColors* table, void* profile, int)
{
    try {
        if (profile)
            _profile = qelCMM_RetainProfile(profile);
        if (!table)
            return;
        using T = qelTypes::TRipInkColors;
        for (int i = 0; i < tableCount(table->count); ++i) {
            NInkColor* ink = new NInkColor();
            _inks.push_back(ink);
            ink->SetAttributeForKey("ID", int(table->ids[i]));
            ink->SetAttributeForKey("ShortName", getName(table->shortNames[i], T::kShortNameSize).c_str());
            ink->SetAttributeForKey("LongName", getName(table->longNames[i], T::kLongNameSize).c_str());
            NString color;
            switch (table->colorSpace) {
            case T::kSpaceRGB:
                color.InitWithFilterColor(table->colors[i], 3);
                ink->SetAttributeForKey("RGB", color);
                break;
            case T::kSpaceCMYK:
                color.InitWithFilterColor(table->colors[i], 4);
                ink->SetAttributeForKey("CMYK", color);
                break;
            case T::kSpaceLAB: {
                const NColor lab(NColor::kSpaceLab, 3, table->colors[i]);
                float values[3] = {};
                lab.Value(3, values);
                color.InitWithFilterColor(values, 3);
                ink->SetAttributeForKey("LAB", color);
                break;
            }
            default:
                break;
            }
            if (table->positions[i] != T::kNoPosition)
                ink->SetAttributeForKey("ChromundPosition", int(table->positions[i]));
        }
    } catch (const std::exception& e) {
        ULogFailure("ink scheme table read in part", e);
    }
}

NInkScheme::NInkScheme(const NInkScheme& other) : NColorBaseXML()
{
    _copy(other);
}

NInkScheme::~NInkScheme()
{
    _dispose();
}

NInkScheme& NInkScheme::operator=(const NInkScheme& other)
{
    if (this != &other)
        _copy(other);
    return *this;
}

void NInkScheme::_dispose()
{
    _clear();
    qelCMM_CloseProfile(&_profile);
}

void NInkScheme::_clear()
{
    for (NInkColor* ink : _inks)
        delete ink;
    _inks.clear();
}

void NInkScheme::Clear()
{
    _clear();
}

void NInkScheme::_copy(const NInkScheme& other)
{
    NColorBaseXML::_copy(other);
    _path = other._path;
    _takeProfile(other._profile ? qelCMM_RetainProfile(other._profile) : nullptr);
    _clear();
    for (const NInkColor* ink : other._inks)
        _inks.push_back(new NInkColor(*ink));
    _chromund = other._chromund;
    _jobSettings = other._jobSettings;
}

void NInkScheme::_takeProfile(void* profile)
{
    qelCMM_CloseProfile(&_profile);
    _profile = profile;
}

std::string NInkScheme::MainKey() const
{
    return "PrintScheme";
}

// --- Loading and saving ------------------------------------------------------------------------------------

int32_t NInkScheme::_load(NXML& element, NPath* basis, int)
{
    try {
        if (const int32_t result = NColorBaseXML::_load(element))
            return result;
        if (!_hasDocument(_data))
            return 0;
        const std::string key = MainKey();
        std::vector<std::string> interpreted;

        NDataContainerArray children;
        if (_data.GetObjectsForKey(key + "." + kInkSet, children)) {
            for (NDataContainer* child : children) {
                auto* xml = dynamic_cast<NXML*>(child);
                std::string name;
                if (xml && xml->GetDocumentName(name) && name == "Ink")
                    _inks.push_back(new NInkColor(*xml));
            }
        }
        interpreted.push_back(kInkSet);

        NXML profile;
        std::string fileName;
        if (_data.GetObjectForKey(key + "." + kOutputProfile, profile, -1) &&
            profile.GetMainAttributeByName("Filename", fileName)) {
            const NString name(fileName, NString::kEncodingUTF8);
            const NPath path = basis ? basis->Parent().Append(name) : NPath(name);
            _takeProfile(nullptr);
            if (!path.Empty())
                _profile = qelCMM_LoadProfileFromFile(path.DataBOM(NString::kEncodingUTF8).c_str());
        }
        interpreted.push_back(kOutputProfile);

        NXML config;
        if (_data.GetObjectForKey(key + "." + kChromund, config, -1))
            _chromund.NColorBaseXML::SetData(config);
        interpreted.push_back(kChromund);

        NXML job;
        if (_data.GetObjectForKey(key + "." + kJobSettings, job, -1))
            if (const int32_t result = _jobSettings.SetData(job))
                return result;
        interpreted.push_back(kJobSettings);

        _data.RemoveObjectForKey(key, interpreted);
        return 0;
    } catch (...) {
        return -1;
    }
}

int32_t NInkScheme::SetData(NXML& element)
{
    return _load(element, nullptr);
}

void NInkScheme::_save(NXML& output)
{
    try {
        const std::string key = MainKey();
        _assign(output, _data);
        if (!_hasDocument(output))
            output.Create(key);

        if (!_inks.empty()) {
            NDataContainerArray elements;
            for (NInkColor* ink : _inks)
                elements.push_back(new NXML(ink->Data()));
            NXML inkSet;
            inkSet.Create(kInkSet);
            inkSet.InsertObjectsIntoKey(kInkSet, elements);
            inkSet.SetAttributeForKey(kInkSet, "NumChannels", NString::StringWithInt(int32_t(_inks.size())));
            if (!output.SetObjectForKey(key + "." + kInkSet, inkSet))
                return;
        }
        if (_profile) {
            NXML profile;
            profile.Create(kOutputProfile);
            const std::string description = profileText(_profile, qelCMM_InfoDescription);
            if (!description.empty())
                profile.SetAttributeForKey(kOutputProfile, "Description", description);
            const std::string file = profileText(_profile, qelCMM_InfoPath);
            if (!file.empty())
                profile.SetAttributeForKey(
                    kOutputProfile, "Filename",
                    NPath(file, NString::kEncodingUTF8).GetFileName().Data(NString::kEncodingUTF8));
            if (!output.SetObjectForKey(key + "." + kOutputProfile, profile))
                return;
        }
        if (!_chromund.Empty()) {
            NXML config = _chromund.Data();
            if (!output.SetObjectForKey(key + "." + kChromund, config))
                return;
        }
        if (!_jobSettings.Empty()) {
            NXML job = _jobSettings.Data();
            output.SetObjectForKey(key + "." + kJobSettings, job);
        }
    } catch (const std::exception& e) {
        ULogFailure("ink scheme element saved in part", e);
    }
}

NXML NInkScheme::Data()
{
    NXML output;
    _save(output);
    return output;
}

bool NInkScheme::Empty() const
{
    try {
        return NColorBaseXML::Empty() && _inks.empty();
    } catch (...) {
        return true;
    }
}

bool NInkScheme::Valid() const
{
    try {
        return !NColorBaseXML::Empty();
    } catch (...) {
        return false;
    }
}

// --- Inks
// ------------------------------------------------------------------------------------------------------

NInkColor NInkScheme::operator[](unsigned index) const
{
    return index < _inks.size() ? NInkColor(*_inks[index]) : NInkColor();
}

NInkColor* NInkScheme::GetId(const std::string& id) const
{
    for (NInkColor* ink : _inks)
        if (inkText(*ink, "ID").Compare(id) == 0)
            return ink;
    return nullptr;
}

int32_t NInkScheme::ID(int* ids, unsigned long capacity) const
{
    if (!ids || capacity < _inks.size())
        return -1;
    for (size_t i = 0; i < _inks.size(); ++i)
        ids[i] = inkText(*_inks[i], "ID").IntValue();
    return 0;
}

int32_t NInkScheme::ChromundPosition(int* positions, unsigned long capacity) const
{
    if (!positions || capacity < _inks.size())
        return -1;
    for (size_t i = 0; i < _inks.size(); ++i) {
        int position = -1;
        _inks[i]->AttributeForKey("ChromundPosition", &position);
        positions[i] = position;
    }
    return 0;
}

int32_t NInkScheme::Names(std::string* names, unsigned long capacity, bool shortNames) const
{
    if (!names || capacity < _inks.size())
        return -1;
    for (size_t i = 0; i < _inks.size(); ++i)
        names[i] = inkText(*_inks[i], shortNames ? "ShortName" : "LongName").Data();
    return 0;
}

void NInkScheme::PushBack(NInkColor* ink)
{
    if (ink)
        _inks.push_back(ink);
}

// --- Profile
// -------------------------------------------------------------------------------------------------

NProfile NInkScheme::Profile() const
{
    return _profile ? NProfile(_profile, 0, nullptr) : NProfile(0, nullptr);
}

void* NInkScheme::ProfileAddr(bool retain) const
{
    return retain && _profile ? qelCMM_RetainProfile(_profile) : _profile;
}

// --- Tables and mixes
// ------------------------------------------------------------------------------------------

void NInkScheme::InkColors(qelTypes::TRipInkColors* table) const
{
    if (!table)
        return;
    using T = qelTypes::TRipInkColors;
    table->count = 0;
    table->colorSpace = T::kSpaceUndecided;
    // The table has room for its 32 inks; further inks are not written.
    const size_t count = std::min<size_t>(_inks.size(), T::kMaxInks);
    for (size_t n = 0; n < count; ++n) {
        const NInkColor& ink = *_inks[n];
        table->colorSpace = T::kSpaceRGB;
        // The text may hold any number of values: three bytes at most are taken.
        unsigned char rgb[3] = {255, 255, 255};
        try {
            inkText(ink, "RGB").FilterColorValue(rgb, 3);
        } catch (const std::exception& e) {
            // The values before the one that is no number stay.
            ULogFailure("ink RGB values read in part", e);
        }
        std::memcpy(table->colors[n], rgb, 3);
        table->ids[n] = static_cast<uint8_t>(inkText(ink, "ID").IntValue() & 0xFF);
        putName(table->shortNames[n], T::kShortNameSize, inkText(ink, "ShortName"));
        putName(table->longNames[n], T::kLongNameSize, inkText(ink, "LongName"));
        int position = -1;
        table->positions[n] = ink.AttributeForKey("ChromundPosition", &position)
                                  ? static_cast<uint8_t>(position & 0xFF)
                                  : T::kNoPosition;
        table->count = static_cast<int16_t>(n + 1);
    }
}

int32_t NInkScheme::MixLevels(NColor& out, NInkLevels& levels, int options)
{
    unsigned accumulator[3] = {255, 255, 255};
    for (const NInkColor* ink : _inks) {
        const NInkHead* head = levels.GetId(inkText(*ink, "ID").Data());
        if (!head)
            continue;
        int level = 0;
        head->AttributeForKey("Level", &level);
        // The ramp has 256 steps: a level outside them is no ink or full ink.
        level = std::clamp(level, 0, 255);
        if (level == 0)
            continue;
        const NColor color(NColor::kSpaceRGB, 8,
                           inkText(*ink, "RGB").Data(NString::kEncodingMacRoman).c_str());
        const NGradient ramp(256, color, false, nullptr);
        unsigned char value[3] = {};
        ramp[static_cast<unsigned>(255 - level)].Value(3, value);
        for (int i = 0; i < 3; ++i)
            accumulator[i] = (accumulator[i] * value[i] + 255) >> 8;
    }
    const unsigned char mixed[3] = {static_cast<unsigned char>(accumulator[0]),
                                    static_cast<unsigned char>(accumulator[1]),
                                    static_cast<unsigned char>(accumulator[2])};
    out.SetSpace(NColor::kSpaceRGB);
    out.SetValue(3, mixed);

    int32_t space = -1;
    if (_profile && qelCMM_GetProfileInformation(_profile, qelCMM_InfoSpace, &space, sizeof space) == 0) {
        if (NColor::SpaceCMM2Native(space) == out.Space()) {
            out.Assign(_profile);
        } else {
            void* profile = qelCMM_RetainProfile(_profile);
            int intent = qelCMM_IntentDefault;
            int flags = 0;
            qelCMM_DefaultColorSettings(out.ProfileAddr(false), profile, &intent, &flags);
            out.Convert(&profile, &intent, 1, static_cast<unsigned long>(flags), options);
            qelCMM_CloseProfile(&profile);
        }
    }
    return 0;
}

// --- Comparison and checksum
// ----------------------------------------------------------------------------------

bool NInkScheme::_comp(const NInkScheme& other) const
{
    if (_path.CompareNoCase(other._path) != 0)
        return false;
    if (!CompareNoCaseAttributeForKey("ProfileName", other) || !CompareNoCaseAttributeForKey("Alias", other))
        return false;
    if (_inks.size() != other._inks.size())
        return false;
    for (size_t i = 0; i < _inks.size(); ++i)
        if (*_inks[i] != *other._inks[i])
            return false;
    return _chromund == other._chromund && _jobSettings == other._jobSettings;
}

bool NInkScheme::operator==(const NInkScheme& other) const
{
    return _comp(other);
}

bool NInkScheme::operator!=(const NInkScheme& other) const
{
    return !_comp(other);
}

void NInkScheme::UpdateChecksum(NChecksum* checksum)
{
    if (!checksum)
        return;
    std::string description;
    if (_hasDocument(_data))
        _data.GetMainAttributeByName("Description", description);
    checksum->Update(description);
    checksum->Update(_path.Data());
    if (_profile)
        checksum->Update(NString::StringWithUInt(qelCMM_ChecksumProfile(_profile)));
    for (NInkColor* ink : _inks)
        ink->UpdateChecksum(checksum);
    _chromund.UpdateChecksum(checksum);
    _jobSettings.UpdateChecksum(checksum);
}

uint32_t NInkScheme::Checksum()
{
    NChecksum checksum;
    UpdateChecksum(&checksum);
    return checksum.Checksum();
}
