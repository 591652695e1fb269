#include "NXMLFile.h"

#include "NFile.h"
#include "NLog.h"
#include "NXML.h"
#include "ULogFailure.h"

#include <cstring>

NIMPLEMENT_DYNAMIC(NXMLFile, NBaseObject)

namespace {

constexpr int32_t kUTF8 = 4;
constexpr int32_t kUTF16 = 5;
const char kBOM[] = "\xEF\xBB\xBF";

// The element name of a key's last step and the key of its parent.
bool splitLast(const std::string& key, std::string& parent, std::string& last)
{
    const size_t dot = key.rfind('.');
    if (dot == std::string::npos)
        return false;
    parent = key.substr(0, dot);
    last = key.substr(dot + 1);
    return true;
}

// The setters' text as UTF-8: UTF-8 after its mark, Mac Roman otherwise.
std::string utf8Of(const NString& text)
{
    NString copy(text);
    copy.Convert(kUTF8);
    return copy.Data();
}

} // namespace

NXMLFile::NXMLFile() : _xml(std::make_unique<NXML>()), _baseKey(std::string("Content"), kUTF8) {}

NXMLFile::NXMLFile(const NPath& path) : NXMLFile()
{
    if (!path.Empty()) {
        _path = path;
        if (NFile(path).Exists())
            Load(path);
    }
}

NXMLFile::~NXMLFile()
{
    try {
        if (!_path.Empty() && _xml && !_xml->Empty())
            Save(_path);
    } catch (const std::exception& e) {
        // Closing never throws; a file that cannot be written is told and dropped.
        ULogFailure("preferences file not saved on closing " + _path.Data(NString::kEncodingUTF8), e);
    } catch (...) {
        // A destructor: anything else has nowhere to go.
    }
}

int16_t NXMLFile::Load(const NPath& path)
{
    try {
        if (path.Empty())
            return kFileNotFound;
        _path = path;
        _source = NPath();
        const std::string utf8 = path.Data(kUTF8);
        NFile file(path);
        if (!file.Exists() || !file.IsFile()) {
            _xml->Init();
            return kFileNotFound;
        }
        if (!_xml->LoadFromFile(utf8, true)) {
            _xml->Init();
            // The caller is told (-999) and may write over it: the plug-ins
            // ask whether to go on with default preferences, which then
            // replace the unreadable file when they close it.
            _source = path;
            return kNotXML;
        }
        _source = path;
        return 0;
    } catch (...) {
        _xml->Init();
        _source = NPath();
        return kOtherFailure;
    }
}

int16_t NXMLFile::Save(const NPath& path)
{
    try {
        if (path.Empty())
            return kFileNotFound;
        NPath parent(path);
        parent.MakeParent();
        NFile folder(parent);
        if (!parent.Empty() && !folder.Exists())
            folder.CreateFolders();
        const std::string utf8 = path.Data(kUTF8);
        if (NFile(path).Exists() && !(path == _source)) {
            // Another document's file, or one this object never read: writing
            // the document there would lose what it holds.
            NLog::Error("A preferences file was not written over a file it did not read: " + utf8);
            return kNotItsFile;
        }
        try {
            if (!_xml->SaveToFile(utf8))
                return kWriteFailed;
        } catch (...) {
            return kWriteFailed;
        }
        _source = path;
        return 0;
    } catch (...) {
        return kOtherFailure;
    }
}

std::string NXMLFile::GetBaseKey() const
{
    return _baseKey.DataBOM(kUTF8);
}

bool NXMLFile::SetBaseKey(const NString& key)
{
    try {
        _baseKey = NString(utf8Of(key), kUTF8);
        return true;
    } catch (...) {
        return false;
    }
}

std::string NXMLFile::_fullKey(const char* key) const
{
    std::string full = _baseKey.Data();
    if (key && *key) {
        full += '.';
        full += key;
    }
    return full;
}

bool NXMLFile::_value(const char* key, std::string& text)
{
    try {
        NXML element;
        if (!_xml->GetObjectForKey(_fullKey(key), element, -1))
            return false;
        text = element.GetMainValue();
        return true;
    } catch (...) {
        return false;
    }
}

bool NXMLFile::_ensureElement(const std::string& fullKey)
{
    NXML probe;
    if (_xml->GetObjectForKey(fullKey, probe, -1))
        return true;
    std::string parent, last;
    if (!splitLast(fullKey, parent, last)) {
        // Even the root is missing or has another name: a new document. One
        // that replaces another document's root holds no file's content.
        std::string root;
        if (_xml->GetDocumentName(root))
            _source = NPath();
        return _xml->Create(fullKey) == 0;
    }
    if (!_ensureElement(parent))
        return false;
    return _xml->SetValueForKey(fullKey, "");
}

bool NXMLFile::_setValue(const char* key, const std::string& utf8)
{
    try {
        if (!key || !*key)
            return false;
        const std::string full = _fullKey(key);
        if (!_ensureElement(full))
            return false;
        return _xml->SetValueForKey(full, utf8);
    } catch (...) {
        return false;
    }
}

// --- Getters ------------------------------------------------------------------

namespace {

template <class T> bool readInt(const std::string& text, T* value)
{
    *value = static_cast<T>(NString(text, kUTF8).IntValue());
    return true;
}

} // namespace

bool NXMLFile::GetBool(const char* key, bool* value)
{
    std::string text;
    if (!value || !_value(key, text))
        return false;
    *value = !text.empty() && (text[0] == 'Y' || text[0] == 'y');
    return true;
}

bool NXMLFile::GetInt(const char* key, int* value)
{
    std::string text;
    return value && _value(key, text) && readInt(text, value);
}

bool NXMLFile::GetUChar(const char* key, unsigned char* value)
{
    std::string text;
    return value && _value(key, text) && readInt(text, value);
}

bool NXMLFile::GetChar(const char* key, char* value)
{
    std::string text;
    return value && _value(key, text) && readInt(text, value);
}

bool NXMLFile::GetUInt16(const char* key, uint16_t* value)
{
    std::string text;
    return value && _value(key, text) && readInt(text, value);
}

bool NXMLFile::GetInt16(const char* key, int16_t* value)
{
    std::string text;
    return value && _value(key, text) && readInt(text, value);
}

bool NXMLFile::GetUInt32(const char* key, uint32_t* value)
{
    std::string text;
    if (!value || !_value(key, text))
        return false;
    *value = NString(text, kUTF8).UIntValue();
    return true;
}

bool NXMLFile::GetInt32(const char* key, int32_t* value)
{
    std::string text;
    return value && _value(key, text) && readInt(text, value);
}

bool NXMLFile::GetFloat(const char* key, float* value)
{
    std::string text;
    if (!value || !_value(key, text))
        return false;
    *value = NString(text, kUTF8).FloatValue();
    return true;
}

bool NXMLFile::GetDouble(const char* key, double* value)
{
    std::string text;
    if (!value || !_value(key, text))
        return false;
    *value = NString(text, kUTF8).DoubleValue();
    return true;
}

bool NXMLFile::GetString(const char* key, std::string& value)
{
    std::string text;
    if (!_value(key, text))
        return false;
    value = kBOM + text;
    return true;
}

bool NXMLFile::_getText(const char* key, int32_t encoding, std::string& bytes)
{
    std::string text;
    if (!_value(key, text))
        return false;
    NString value(text, kUTF8);
    bytes = value.Data(encoding);
    return true;
}

size_t NXMLFile::CutAtCharacter(const std::string& bytes, int32_t encoding, size_t limit)
{
    if (bytes.size() <= limit)
        return bytes.size();
    size_t cut = limit;
    if (encoding == kUTF8) {
        // Back over continuation bytes to the start of the cut character.
        while (cut > 0 && (static_cast<unsigned char>(bytes[cut]) & 0xC0) == 0x80)
            --cut;
    } else if (encoding == kUTF16) {
        cut &= ~size_t(1);
        // A high surrogate without its low half goes too.
        if (cut >= 2) {
            const unsigned unit =
                static_cast<unsigned char>(bytes[cut - 2]) | static_cast<unsigned char>(bytes[cut - 1]) << 8;
            if (unit >= 0xD800 && unit < 0xDC00)
                cut -= 2;
        }
    }
    return cut;
}

bool NXMLFile::GetCString(const char* key, char* buffer, int32_t encoding, size_t capacity)
{
    if (!buffer || capacity == 0)
        return false;
    std::string bytes;
    try {
        if (!_getText(key, encoding, bytes))
            return false;
        const size_t n = CutAtCharacter(bytes, encoding, capacity - 1);
        std::memcpy(buffer, bytes.data(), n);
        buffer[n] = 0;
        return true;
    } catch (...) {
        return false;
    }
}

bool NXMLFile::GetPString(const char* key, unsigned char* buffer, int32_t encoding, size_t capacity)
{
    if (!buffer || capacity == 0)
        return false;
    std::string bytes;
    try {
        if (!_getText(key, encoding, bytes))
            return false;
        const size_t room = capacity - 1 < 255 ? capacity - 1 : 255;
        const size_t n = CutAtCharacter(bytes, encoding, room);
        buffer[0] = static_cast<unsigned char>(n);
        std::memcpy(buffer + 1, bytes.data(), n);
        return true;
    } catch (...) {
        return false;
    }
}

// --- Setters ------------------------------------------------------------------

bool NXMLFile::SetBool(const char* key, bool value)
{
    return _setValue(key, value ? "Y" : "N");
}

bool NXMLFile::SetInt(const char* key, int value)
{
    return _setValue(key, NString::StringWithInt(value));
}

bool NXMLFile::SetUChar(const char* key, unsigned char value)
{
    return _setValue(key, NString::StringWithInt(value));
}

bool NXMLFile::SetChar(const char* key, char value)
{
    return _setValue(key, NString::StringWithInt(static_cast<signed char>(value)));
}

bool NXMLFile::SetUInt16(const char* key, uint16_t value)
{
    return _setValue(key, NString::StringWithInt(value));
}

bool NXMLFile::SetInt16(const char* key, int16_t value)
{
    return _setValue(key, NString::StringWithInt(value));
}

bool NXMLFile::SetUInt32(const char* key, uint32_t value)
{
    return _setValue(key, NString::StringWithUInt(value));
}

bool NXMLFile::SetInt32(const char* key, int32_t value)
{
    return _setValue(key, NString::StringWithInt(value));
}

bool NXMLFile::SetFloat(const char* key, float value)
{
    return _setValue(key, NString::StringWithFloatFP(value));
}

bool NXMLFile::SetDouble(const char* key, double value)
{
    return _setValue(key, NString::StringWithDoubleFP(value));
}

bool NXMLFile::SetString(const char* key, const std::string& value)
{
    try {
        return _setValue(key, utf8Of(NString(value)));
    } catch (...) {
        return false;
    }
}

bool NXMLFile::SetCString(const char* key, const char* value, int32_t)
{
    try {
        return _setValue(key, utf8Of(NString(value)));
    } catch (...) {
        return false;
    }
}

bool NXMLFile::SetPString(const char* key, const unsigned char* value, int32_t)
{
    try {
        return value && _setValue(key, utf8Of(NString(value)));
    } catch (...) {
        return false;
    }
}

bool NXMLFile::RemoveKey(const char* key)
{
    try {
        if (!key || !*key)
            return false;
        return _xml->RemoveObjectForKey(_fullKey(key), -1);
    } catch (...) {
        return false;
    }
}
