#include "CColorationItemEXT.h"

#include "CImageFileRefs.h"
#include "UUnitConvert.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// --- Helpers shared by the older model's classes --------------------------------

NPath FolderForm(const NPath* folder)
{
    if (!folder || folder->Empty())
        return NPath();
    NPath result(*folder);
    result.MakeDirectory();
    return result;
}

void CopyPascal(unsigned char* destination, const unsigned char* source, unsigned maximum)
{
    if (!destination)
        return;
    const unsigned length = source ? std::min<unsigned>(source[0], maximum) : 0;
    destination[0] = static_cast<unsigned char>(length);
    if (length)
        std::memcpy(destination + 1, source + 1, length);
}

void CopyLimited(char* destination, const char* source, size_t maximum)
{
    if (source && std::strlen(source) <= maximum)
        std::strcpy(destination, source);
    else
        destination[0] = 0;
}

bool CopyOut(char* destination, long length, const char* text)
{
    if (!destination)
        return false;
    const size_t size = std::strlen(text);
    if (length < 0 || static_cast<size_t>(length) < size)
        return false;
    std::memcpy(destination, text, size + 1);
    return true;
}

bool SamePathNoCase(const NPath& a, const NPath& b)
{
    return NString(a).CompareNoCase(b) == 0;
}

// --- CColorationItemEXT --------------------------------------------------------

CColorationItemEXT::CColorationItemEXT(CMemoryController* controller, int16_t channelNo,
                                       const unsigned char* name, void* owner, const NPath* relativePath,
                                       const NPath* oldRelativePath)
{
    InitColorationItemEXT(controller, channelNo, name, owner, relativePath, oldRelativePath);
}

CColorationItemEXT::CColorationItemEXT(CColorationItemEXT& source, void* owner)
{
    InitColorationItemEXT(source._controller, source._channelNo, source._channelName, owner,
                          &source._relativePath, &source._oldRelativePath);
    *this = source;
}

CColorationItemEXT::~CColorationItemEXT()
{
    DeleteImageFile();
}

CColorationItemEXT& CColorationItemEXT::operator=(CColorationItemEXT& source)
{
    if (this != &source) {
        DisposeColorationItemEXT();
        CopyColorationItemEXT(source);
    }
    return *this;
}

bool CColorationItemEXT::operator==(CColorationItemEXT& other)
{
    return this == &other || CompColorationItemEXT(other);
}

void CColorationItemEXT::InitColorationItemEXT(CMemoryController* controller, int16_t channelNo,
                                               const unsigned char* name, void* owner,
                                               const NPath* relativePath, const NPath* oldRelativePath)
{
    _owner = owner;
    _controller = controller;
    CopyPascal(_channelName, name, 32);
    _channelNo = channelNo;
    _streamVersion = 0x10000;
    _profileName[0] = 0;
    _useColorProfile = 0;
    _imageFile = NPath();
    _repeatMode = 0;
    _originH = _originV = 0.0;
    _unitsH = _unitsV = 3;
    _rate = 1.0;
    _storedTransparency = 0;
    _relativePath = FolderForm(relativePath);
    _oldRelativePath = FolderForm(oldRelativePath);
    _inkEnable = 0;
    _inkLevels.count = 0;
    std::memset(_inkLevels.ids, 0xFF, sizeof _inkLevels.ids);
    std::memset(_inkLevels.levels, 0, sizeof _inkLevels.levels);
    _comments[0] = 0;
}

void CColorationItemEXT::CopyColorationItemEXT(CColorationItemEXT& source)
{
    _controller = source._controller;
    _relativePath = source._relativePath;
    _oldRelativePath = source._oldRelativePath;
    CopyPascal(_channelName, source._channelName, 32);
    _channelNo = source._channelNo;
    CopyLimited(_profileName, source._profileName, 64);
    _useColorProfile = source._useColorProfile;
    DeleteImageFile();
    SetLiteralImageFile(source._imageFile);
    _repeatMode = source._repeatMode;
    _originH = source._originH;
    _originV = source._originV;
    _unitsH = source._unitsH;
    _unitsV = source._unitsV;
    _rate = source._rate;
    _storedTransparency = source._storedTransparency;
    _inkEnable = source._inkEnable;
    _inkLevels = source._inkLevels;
    std::memcpy(_comments, source._comments, sizeof _comments);
    _streamVersion = source._streamVersion;
}

bool CColorationItemEXT::CompColorationItemEXT(CColorationItemEXT& other)
{
    if (!SamePathNoCase(_relativePath, other._relativePath))
        return false;
    if (std::memcmp(_channelName, other._channelName, _channelName[0] + 1u) != 0)
        return false;
    if (_channelNo != other._channelNo || std::strcmp(_profileName, other._profileName) != 0 ||
        _useColorProfile != other._useColorProfile)
        return false;
    if (!SamePathNoCase(_imageFile, other._imageFile) || _repeatMode != other._repeatMode)
        return false;
    // Plain comparisons: a NaN is unequal to everything.
    if (!(_originH == other._originH) || !(_originV == other._originV) || !(_rate == other._rate))
        return false;
    if (_unitsH != other._unitsH || _unitsV != other._unitsV ||
        _storedTransparency != other._storedTransparency)
        return false;
    if (_inkEnable != other._inkEnable)
        return false;
    if (_inkEnable) {
        if (_inkLevels.count != other._inkLevels.count)
            return false;
        const int count = std::clamp<int>(_inkLevels.count, 0, qelTypes::TRipInkLevels::kMaxLevels);
        for (int i = 0; i < count; ++i)
            if (_inkLevels.ids[i] != other._inkLevels.ids[i] ||
                _inkLevels.levels[i] != other._inkLevels.levels[i])
                return false;
    }
    return std::strcmp(_comments, other._comments) == 0;
}

std::string CColorationItemEXT::GetRelativePath() const
{
    return _relativePath.DataBOM();
}

void CColorationItemEXT::GetChannelColorProfile(char* destination, long length) const
{
    if (destination && !CopyOut(destination, length, _profileName))
        destination[0] = 0;
}

void CColorationItemEXT::SetChannelColorProfile(const char* name)
{
    CopyLimited(_profileName, name, 64);
    _useColorProfile = 1;
}

void CColorationItemEXT::GetChannelName(unsigned char* destination) const
{
    CopyPascal(destination, _channelName, 32);
}

void CColorationItemEXT::SetChannelName(const unsigned char* name)
{
    CopyPascal(_channelName, name, 32);
}

int16_t CColorationItemEXT::GetImageFile(NString& path) const
{
    if (_imageFile.IsAbsolute() || _relativePath.Empty())
        path = NString(_imageFile.DataBOM());
    else
        path = NString(NPath(_relativePath, _imageFile).Absolute().DataBOM());
    return 0;
}

int16_t CColorationItemEXT::GetImageFile(NString& path, bool relative) const
{
    if (!relative)
        return GetImageFile(path);
    if (_imageFile.IsRelative())
        path = NString(_imageFile.DataBOM());
    else if (!_relativePath.Empty())
        path = NString(_imageFile.Absolute().Relative(_relativePath).DataBOM());
    return 0;
}

int16_t CColorationItemEXT::GetLiteralImageFile(NString& path) const
{
    path = _imageFile;
    return 0;
}

NPath CColorationItemEXT::_imagePath(const NString& text)
{
    NPath path(text);
    return path.IsWellFormed() ? path : NPath();
}

bool CColorationItemEXT::_resolved(std::string& path) const
{
    if (_imageFile.Empty())
        return false;
    NString resolved;
    GetImageFile(resolved);
    path = resolved.Data(NString::kEncodingUTF8);
    return true;
}

int16_t CColorationItemEXT::SetImageFile(const NString& path, bool makeRelative)
{
    std::string previous;
    const bool hadFile = sFileSharedList && _resolved(previous);
    const NPath given = _imagePath(path);
    if (makeRelative && !_relativePath.Empty() && !given.Empty())
        _imageFile = given.Absolute().Relative(_relativePath);
    else
        _imageFile = given;
    if (sFileSharedList) {
        if (hadFile)
            sFileSharedList->RemoveFileRef(previous);
        std::string current;
        if (_resolved(current))
            sFileSharedList->AddFileRef(current);
    }
    return 0;
}

int16_t CColorationItemEXT::SetLiteralImageFile(const NString& path)
{
    _imageFile = _imagePath(path);
    return 0;
}

int16_t CColorationItemEXT::DeleteImageFile()
{
    std::string previous;
    if (sFileSharedList && _resolved(previous))
        sFileSharedList->RemoveFileRef(previous);
    _imageFile = NPath();
    return 0;
}

void CColorationItemEXT::GetOriginHImageFile(double* origin, MeasureUnits* units) const
{
    if (origin)
        *origin = _originH;
    if (units)
        *units = _unitsH;
}

void CColorationItemEXT::GetOriginVImageFile(double* origin, MeasureUnits* units) const
{
    if (origin)
        *origin = _originV;
    if (units)
        *units = _unitsV;
}

void CColorationItemEXT::SetOriginHImageFile(double origin, MeasureUnits units)
{
    _originH = origin;
    _unitsH = units;
}

void CColorationItemEXT::SetOriginVImageFile(double origin, MeasureUnits units)
{
    _originV = origin;
    _unitsV = units;
}

double CColorationItemEXT::GetOriginHPixImageFile(double resolution, double repeat) const
{
    return UUnitConvert::Convert(_originH, resolution, repeat, static_cast<short>(_unitsH), 0);
}

double CColorationItemEXT::GetOriginVPixImageFile(double resolution, double repeat) const
{
    return UUnitConvert::Convert(_originV, resolution, repeat, static_cast<short>(_unitsV), 0);
}

void CColorationItemEXT::GetInkLevels(qelTypes::TRipInkLevels* levels) const
{
    if (levels)
        *levels = _inkLevels;
}

void CColorationItemEXT::SetInkLevels(const qelTypes::TRipInkLevels* levels)
{
    if (levels)
        _inkLevels = *levels;
}

void CColorationItemEXT::GetComments(char* destination, unsigned long size) const
{
    if (destination && std::strlen(_comments) < size)
        std::strcpy(destination, _comments);
}

void CColorationItemEXT::SetComments(const char* text)
{
    if (!text) {
        _comments[0] = 0;
        return;
    }
    const size_t n = std::min<size_t>(std::strlen(text), sizeof _comments - 1);
    std::memcpy(_comments, text, n);
    _comments[n] = 0;
}
