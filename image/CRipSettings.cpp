#include "CRipSettings.h"

#include "CSerializer.h"
#include "CStProfileList.h"
#include "URipInk.h"
#include "USettingsText.h"

#include <cstring>

namespace {

constexpr size_t kNameField = 320;
constexpr size_t kConfigField = 256;

bool setField(char* field, size_t size, const char* text)
{
    const size_t length = text ? std::strlen(text) : 0;
    if (length >= size)
        return false;
    std::memset(field, 0, size);
    if (length)
        std::memcpy(field, text, length);
    return true;
}

bool getField(const char* field, size_t fieldSize, char* text, long size)
{
    const size_t length = strnlen(field, fieldSize);
    if (!text || size < 0 || size_t(size) <= length)
        return false;
    std::memcpy(text, field, length);
    text[length] = '\0';
    return true;
}

// The text with its mark and a zero, when the buffer holds them.
bool copyBOM(const NString& text, char* buffer, long size)
{
    const std::string& bytes = text.DataBOM(NString::kEncodingUTF8);
    if (!buffer || size < 0 || size_t(size) < bytes.size() + 1)
        return false;
    std::memcpy(buffer, bytes.c_str(), bytes.size() + 1);
    return true;
}

// A text of a stream field, ending within the field.
NString readField(CSerializer& in, size_t size)
{
    std::string bytes(size, '\0');
    in.Read(bytes.data(), int(size));
    bytes.resize(strnlen(bytes.data(), size));
    return NString(bytes);
}

} // namespace

CRipSettings::CRipSettings(const char* name, void* owner)
{
    Init(name, owner);
}

CRipSettings::CRipSettings(int kind, void* owner)
{
    Init(nullptr, owner);
    if (kind == kLocalSettings || kind == kTarvenaSettings) {
        const bool local = kind == kLocalSettings;
        _name = NString(local ? "Local settings" : "Tarvena settings");
        _options[kRunEngine] = local;
        _options[kCopySource] = !local;
        _options[kCopyProfile] = !local;
    }
}

CRipSettings::CRipSettings(const char* name, const CRipSettings& templ, void* owner)
{
    Init(name, owner);
    *this = templ;
}

CRipSettings::~CRipSettings()
{
    Dispose();
}

void CRipSettings::Init(const char* name, void* owner)
{
    _owner = owner;
    _name = NString(name);
    _profileName = NString();
    EmptyInkColors(_inkColors);
    _profileFileName = NPath();
    _chromundVersion = 1;
    _chromundBaseConfig = NString();
    _chromundExtraParams = NString();
    _chromundSpace = 0;
    setField(_outputFormat, sizeof _outputFormat, "tif");
    setField(_outputCompressionType, sizeof _outputCompressionType, "lzw");
    setField(_outputMultichannelSpace, sizeof _outputMultichannelSpace, "MULTICHANNEL");
    const bool defaults[kOptionCount] = {true, true, true, true, false, true};
    std::memcpy(_options, defaults, sizeof _options);
    _streamVersion = kStreamVersion;
    _closeProfile();
}

void CRipSettings::Dispose()
{
    _closeProfile();
}

void CRipSettings::_closeProfile()
{
    if (_profile)
        qelCMM_CloseProfile(&_profile);
    _profile = nullptr;
}

void CRipSettings::EmptyInkColors(qelTypes::TRipInkColors& table)
{
    std::memset(&table, 0, sizeof table);
    std::memset(table.ids, 0xFF, sizeof table.ids);
    std::memset(table.positions, 0xFF, sizeof table.positions);
}

CRipSettings& CRipSettings::operator=(const CRipSettings& other)
{
    if (this != &other)
        Copy(other);
    return *this;
}

bool CRipSettings::operator==(const CRipSettings& other) const
{
    return Comp(other);
}

void CRipSettings::Copy(const CRipSettings& other)
{
    _profileName = other._profileName;
    _inkColors = other._inkColors;
    _profileFileName = other._profileFileName;
    _chromundVersion = other._chromundVersion;
    _chromundBaseConfig = other._chromundBaseConfig;
    _chromundExtraParams = other._chromundExtraParams;
    _chromundSpace = other._chromundSpace;
    _workingPaths = other._workingPaths;
    std::memcpy(_outputFormat, other._outputFormat, sizeof _outputFormat);
    std::memcpy(_outputCompressionType, other._outputCompressionType, sizeof _outputCompressionType);
    std::memcpy(_outputMultichannelSpace, other._outputMultichannelSpace, sizeof _outputMultichannelSpace);
    std::memcpy(_options, other._options, sizeof _options);
    _streamVersion = other._streamVersion;
    _closeProfile();
    if (other._profile)
        _profile = qelCMM_RetainProfile(other._profile);
}

bool CRipSettings::Comp(const CRipSettings& other) const
{
    return _profileName.CompareNoCase(other._profileName) == 0 &&
           _profileFileName.CompareNoCase(other._profileFileName) == 0 &&
           _chromundVersion == other._chromundVersion && _chromundBaseConfig == other._chromundBaseConfig &&
           _chromundExtraParams == other._chromundExtraParams && _chromundSpace == other._chromundSpace &&
           URipInk::IsEqual(_inkColors, other._inkColors) &&
           std::strncmp(_outputFormat, other._outputFormat, sizeof _outputFormat) == 0 &&
           std::strncmp(_outputCompressionType, other._outputCompressionType, sizeof _outputCompressionType) == 0 &&
           std::strncmp(_outputMultichannelSpace, other._outputMultichannelSpace,
                        sizeof _outputMultichannelSpace) == 0 &&
           std::memcmp(_options, other._options, sizeof _options) == 0;
}

// --- Stream -----------------------------------------------------------------

int16_t CRipSettings::SaveToStream(char* destination) const
{
    std::memset(destination, 0, kStreamSize);
    char* cursor = destination;
    CSerializer out(&cursor);
    out << static_cast<unsigned int>(kStreamVersion);
    char field[kNameField];
    for (const NString* text : {&_name, &_profileName, static_cast<const NString*>(&_profileFileName)}) {
        USettingsText::WriteNameField(field, kNameField, *text);
        out.Write(field, int(kNameField));
    }
    for (const NString* text : {&_chromundBaseConfig, &_chromundExtraParams}) {
        USettingsText::WriteNameField(field, kConfigField, *text);
        out.Write(field, int(kConfigField));
    }
    out.Write(&_inkColors, int(sizeof _inkColors));
    return 0;
}

int16_t CRipSettings::LoadFromStream(const char* source, long length)
{
    if (!source || length < long(kStreamSize))
        return -19;
    char* cursor = const_cast<char*>(source);
    CSerializer in(&cursor);
    unsigned int version = 0;
    in >> version;
    _streamVersion = version;
    _name = readField(in, kNameField);
    _profileName = readField(in, kNameField);
    _profileFileName = NPath(readField(in, kNameField));
    _chromundBaseConfig = readField(in, kConfigField);
    _chromundExtraParams = readField(in, kConfigField);
    in.Read(&_inkColors, int(sizeof _inkColors));
    if (_inkColors.count < 0)
        _inkColors.count = 0;
    if (_inkColors.count > qelTypes::TRipInkColors::kMaxInks)
        _inkColors.count = qelTypes::TRipInkColors::kMaxInks;
    return 0;
}

// --- Texts ------------------------------------------------------------------

bool CRipSettings::GetName(std::string& out) const
{
    out = _name.DataBOM(NString::kEncodingUTF8);
    return true;
}

bool CRipSettings::SetName(const char* name)
{
    _name = NString(name);
    return true;
}

bool CRipSettings::GetProfileName(std::string& out) const
{
    out = _profileName.DataBOM(NString::kEncodingUTF8);
    return true;
}

bool CRipSettings::SetProfileName(const char* name)
{
    _profileName = NString(name);
    return true;
}

bool CRipSettings::GetProfileFileName(std::string& out) const
{
    out = _profileFileName.DataBOM(NString::kEncodingUTF8);
    return true;
}

bool CRipSettings::SetProfileFileName(const char* name)
{
    _profileFileName = NPath(name);
    return true;
}

int16_t CRipSettings::RetainProfile()
{
    _closeProfile();
    if (_profileFileName.Empty())
        return 0;
    NString file = _profileFileName;
    file.Convert(NString::kEncodingUTF8);
    NPath path(file);
    if (file.Data()[0] != '@' && !path.IsAbsolute() && !_filePath.empty())
        path = NPath(NPath(NString(_filePath)).Parent(), file.Data());
    const std::string utf8 = path.DataBOM(NString::kEncodingUTF8);
    _profile = qelCMM_LoadProfileFromFile(utf8.c_str());
    if (!_profile)
        return -43;
    TProfileDesc descriptor;
    if (CStProfileList::GetProfileFromFile(utf8.c_str(), descriptor))
        CStProfileList::AddProfileDescriptor(descriptor, true);
    return 0;
}

bool CRipSettings::SetChromundVersion(int32_t version)
{
    _chromundVersion = version;
    return true;
}

bool CRipSettings::SetChromundSpace(int16_t space)
{
    _chromundSpace = space;
    return true;
}

bool CRipSettings::GetChromundBaseConfig(std::string& out) const
{
    out = _chromundBaseConfig.DataBOM(NString::kEncodingUTF8);
    return true;
}

bool CRipSettings::GetChromundBaseConfig(char* buffer, long size) const
{
    return copyBOM(_chromundBaseConfig, buffer, size);
}

bool CRipSettings::SetChromundBaseConfig(const NString& text)
{
    _chromundBaseConfig = text;
    return true;
}

bool CRipSettings::SetChromundBaseConfig(const char* text)
{
    return SetChromundBaseConfig(NString(text));
}

bool CRipSettings::GetChromundExtraParams(std::string& out) const
{
    out = _chromundExtraParams.DataBOM(NString::kEncodingUTF8);
    return true;
}

bool CRipSettings::GetChromundExtraParams(char* buffer, long size) const
{
    return copyBOM(_chromundExtraParams, buffer, size);
}

bool CRipSettings::SetChromundExtraParams(const NString& text)
{
    _chromundExtraParams = text;
    return true;
}

bool CRipSettings::SetChromundExtraParams(const char* text)
{
    return SetChromundExtraParams(NString(text));
}

bool CRipSettings::GetInkColors(qelTypes::TRipInkColors& out) const
{
    out = _inkColors;
    return true;
}

bool CRipSettings::SetInkColors(const qelTypes::TRipInkColors& table)
{
    _inkColors = table;
    return true;
}

bool CRipSettings::GetFilePath(std::string& out) const
{
    out = _filePath;
    return true;
}

bool CRipSettings::SetFilePath(const std::string& path)
{
    _filePath = path;
    return true;
}

bool CRipSettings::GetSavedDocumentPath(std::string& out) const
{
    out = _savedDocumentPath;
    return true;
}

bool CRipSettings::SetSavedDocumentPath(const std::string& path)
{
    _savedDocumentPath = path;
    return true;
}

// --- Working paths ------------------------------------------------------------

bool CRipSettings::GetWorkingPath(long index, std::string* name, std::string* url) const
{
    if (index < 0 || index >= CountWorkingPaths())
        return false;
    const TWorkingPathData& path = _workingPaths[size_t(index)];
    if (name)
        *name = path.name.DataBOM(NString::kEncodingUTF8);
    if (url)
        *url = path.url.DataBOM(NString::kEncodingUTF8);
    return true;
}

bool CRipSettings::GetWorkingPath(const char* name, std::string* url, int32_t* timeout, bool* create) const
{
    const NString wanted(name);
    for (const TWorkingPathData& path : _workingPaths) {
        if (!(path.name == wanted))
            continue;
        if (url)
            *url = path.url.DataBOM(NString::kEncodingUTF8);
        if (timeout)
            *timeout = path.timeout;
        if (create)
            *create = path.create;
        return true;
    }
    return false;
}

bool CRipSettings::AddWorkingPath(const char* name, const char* url, int32_t timeout, bool create)
{
    _workingPaths.push_back(TWorkingPathData{NString(name), NString(url), timeout, create});
    return true;
}

// --- Output and options ---------------------------------------------------------

bool CRipSettings::GetOutputCompressionType(char* text, long size) const
{
    return getField(_outputCompressionType, sizeof _outputCompressionType, text, size);
}

bool CRipSettings::SetOutputCompressionType(const char* text)
{
    return setField(_outputCompressionType, sizeof _outputCompressionType, text);
}

bool CRipSettings::GetOutputFormat(char* text, long size) const
{
    return getField(_outputFormat, sizeof _outputFormat, text, size);
}

bool CRipSettings::SetOutputFormat(const char* text)
{
    return setField(_outputFormat, sizeof _outputFormat, text);
}

bool CRipSettings::GetOutputMultichannelSpace(char* text, long size) const
{
    return getField(_outputMultichannelSpace, sizeof _outputMultichannelSpace, text, size);
}

bool CRipSettings::SetOutputMultichannelSpace(const char* text)
{
    return setField(_outputMultichannelSpace, sizeof _outputMultichannelSpace, text);
}

bool CRipSettings::GetOption(int index) const
{
    return index >= 0 && index < kOptionCount && _options[index];
}

bool CRipSettings::SetOption(int index, bool value)
{
    if (index < 0 || index >= kOptionCount)
        return false;
    _options[index] = value;
    return true;
}
