#include "CStPrefFileXML.h"

#include "NXML.h"

NXMLFile* CStPrefFileXML::_current = nullptr;
int16_t CStPrefFileXML::_lastError = 0;

namespace {
constexpr int32_t kMacRoman = 0;
}

int16_t CStPrefFileXML::ComposeFilePath(const NString& fileName, const NString& subfolder, NPath& path)
{
    if (fileName.Empty())
        return NXMLFile::kFileNotFound;
    try {
        NPath composed = NPath::Preferences();
        if (!subfolder.Empty())
            composed.Append(subfolder);
        composed.Append(fileName);
        path = composed;
        return 0;
    } catch (...) {
        return NXMLFile::kOtherFailure;
    }
}

void CStPrefFileXML::_close()
{
    delete _current; // saves it
    _current = nullptr;
}

void CStPrefFileXML::_open(const NPath& path)
{
    _close();
    _current = new NXMLFile();
    _lastError = _current->Load(path);
}

CStPrefFileXML::CStPrefFileXML(const NPath& path)
{
    _open(path);
}

CStPrefFileXML::CStPrefFileXML(const NString& fileName, const NString& subfolder)
{
    NPath path;
    const int16_t result = ComposeFilePath(fileName, subfolder, path);
    _open(path);
    if (result)
        _lastError = result;
}

CStPrefFileXML::~CStPrefFileXML()
{
    _close();
    _lastError = 0;
}

NXML* CStPrefFileXML::GetContainer()
{
    return _current ? _current->GetContainer() : nullptr;
}

bool CStPrefFileXML::GetBool(const char* key, bool* value)
{
    return _current && _current->GetBool(key, value);
}

bool CStPrefFileXML::GetBoolean(const char* key, unsigned char* value)
{
    bool flag = false;
    if (!value || !_current || !_current->GetBool(key, &flag))
        return false;
    *value = flag ? 1 : 0;
    return true;
}

bool CStPrefFileXML::GetInt(const char* key, int* value)
{
    return _current && _current->GetInt(key, value);
}

bool CStPrefFileXML::GetUChar(const char* key, unsigned char* value)
{
    return _current && _current->GetUChar(key, value);
}

bool CStPrefFileXML::GetChar(const char* key, char* value)
{
    return _current && _current->GetChar(key, value);
}

bool CStPrefFileXML::GetUInt16(const char* key, uint16_t* value)
{
    return _current && _current->GetUInt16(key, value);
}

bool CStPrefFileXML::GetInt16(const char* key, int16_t* value)
{
    return _current && _current->GetInt16(key, value);
}

bool CStPrefFileXML::GetUInt32(const char* key, uint32_t* value)
{
    return _current && _current->GetUInt32(key, value);
}

bool CStPrefFileXML::GetInt32(const char* key, int32_t* value)
{
    return _current && _current->GetInt32(key, value);
}

bool CStPrefFileXML::GetFloat(const char* key, float* value)
{
    return _current && _current->GetFloat(key, value);
}

bool CStPrefFileXML::GetDouble(const char* key, double* value)
{
    return _current && _current->GetDouble(key, value);
}

bool CStPrefFileXML::GetString(const char* key, std::string& value)
{
    return _current && _current->GetString(key, value);
}

bool CStPrefFileXML::GetCString(const char* key, char* buffer, int32_t, size_t capacity)
{
    return _current && _current->GetCString(key, buffer, kMacRoman, capacity);
}

bool CStPrefFileXML::GetPString(const char* key, unsigned char* buffer, int32_t, size_t capacity)
{
    return _current && _current->GetPString(key, buffer, kMacRoman, capacity);
}

bool CStPrefFileXML::SetBool(const char* key, bool value)
{
    return _current && _current->SetBool(key, value);
}

bool CStPrefFileXML::SetBoolean(const char* key, unsigned char value)
{
    return _current && _current->SetBool(key, value != 0);
}

bool CStPrefFileXML::SetInt(const char* key, int value)
{
    return _current && _current->SetInt(key, value);
}

bool CStPrefFileXML::SetUChar(const char* key, unsigned char value)
{
    return _current && _current->SetUChar(key, value);
}

bool CStPrefFileXML::SetChar(const char* key, char value)
{
    return _current && _current->SetChar(key, value);
}

bool CStPrefFileXML::SetUInt16(const char* key, uint16_t value)
{
    return _current && _current->SetUInt16(key, value);
}

bool CStPrefFileXML::SetInt16(const char* key, int16_t value)
{
    return _current && _current->SetInt16(key, value);
}

bool CStPrefFileXML::SetUInt32(const char* key, uint32_t value)
{
    return _current && _current->SetUInt32(key, value);
}

bool CStPrefFileXML::SetInt32(const char* key, int32_t value)
{
    return _current && _current->SetInt32(key, value);
}

bool CStPrefFileXML::SetFloat(const char* key, float value)
{
    return _current && _current->SetFloat(key, value);
}

bool CStPrefFileXML::SetDouble(const char* key, double value)
{
    return _current && _current->SetDouble(key, value);
}

bool CStPrefFileXML::SetString(const char* key, const std::string& value)
{
    return _current && _current->SetString(key, value);
}

bool CStPrefFileXML::SetCString(const char* key, const char* value, int32_t)
{
    return _current && _current->SetCString(key, value);
}

bool CStPrefFileXML::SetPString(const char* key, const unsigned char* value, int32_t)
{
    return _current && _current->SetPString(key, value);
}

bool CStPrefFileXML::RemoveKey(const char* key)
{
    return _current && _current->RemoveKey(key);
}

int16_t CStPrefFileXML::Save()
{
    if (!_current || _current->GetPath().Empty())
        return NXMLFile::kFileNotFound;
    NXML* container = _current->GetContainer();
    if (!container || container->Empty())
        return 0;
    return _current->Save(_current->GetPath());
}
