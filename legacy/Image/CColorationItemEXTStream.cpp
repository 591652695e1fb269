// The stream of an item extension: 2161 bytes of version 0x10000.
#include "CColorationItemEXT.h"

#include "CImageFileRefs.h"
#include "CSerializer.h"
#include "CStreamCursor.h"

#include <cstring>
#include <string>

namespace {

constexpr int32_t kVersion = 0x10000;
constexpr int kPathField = 256;
constexpr int kProfileField = 64;
constexpr int kCommentsField = 256;
constexpr int kZeroTail = 1439;

} // namespace

int16_t CColorationItemEXT::SaveToStream(char* buffer) const
{
    char* at = buffer;
    CSerializer out(&at);
    out << kVersion << _channelNo;
    out.Write(_channelName, 33);
    out.Write(_profileName, kProfileField);
    out << _useColorProfile;
    unsigned char path[kPathField] = {};
    if (!_imageFile.Empty()) {
        const std::string text = _imageFile.DataBOM(NString::kEncodingUTF8);
        if (text.size() <= 255) {
            path[0] = static_cast<unsigned char>(text.size());
            std::memcpy(path + 1, text.data(), text.size());
        }
    }
    out.Write(path, kPathField);
    out << _repeatMode << _originH << _originV << static_cast<int16_t>(_unitsH) << static_cast<int16_t>(_unitsV)
        << _rate << _storedTransparency << _inkEnable;
    // The ink levels are kept in memory order, the count in the machine's order.
    out.Write(&_inkLevels, sizeof _inkLevels);
    out.Write(_comments, kCommentsField);
    static const char kZeros[kZeroTail] = {};
    out.Write(kZeros, kZeroTail);
    return 0;
}

int16_t CColorationItemEXT::LoadFromStream(const char* buffer, long length)
{
    CStreamCursor in(buffer, length);
    int32_t version = 0;
    if (in.Number(version).Failed())
        return CStreamCursor::kBadStream;
    _streamVersion = version;
    if (version != kVersion)
        return 0;
    if (!in.Need(kStreamSize - 4))
        return CStreamCursor::kBadStream;
    qelTypes::TRipInkLevels levels;
    std::memcpy(&levels, buffer + 400, sizeof levels);
    if (levels.count < 0 || levels.count > qelTypes::TRipInkLevels::kMaxLevels)
        return CStreamCursor::kBadStream;

    unsigned char name[33];
    in.Number(_channelNo).Bytes(name, 33);
    CopyPascal(_channelName, name, 32);
    in.Bytes(_profileName, kProfileField);
    _profileName[kProfileField] = 0;
    in.Number(_useColorProfile);
    DeleteImageFile();
    unsigned char path[kPathField];
    in.Bytes(path, kPathField);
    if (path[0] > 0 && path[1] == '$') {
        // An older mark of relative paths.
        std::memmove(path + 1, path + 2, path[0] - 1u);
        --path[0];
    }
    static const unsigned char kMark[3] = {0xEF, 0xBB, 0xBF};
    if (path[0] >= 3 && std::memcmp(path + 1, kMark, 3) == 0)
        _imageFile = NPath(std::string(reinterpret_cast<const char*>(path) + 4, path[0] - 3u),
                           NString::kEncodingUTF8);
    else if (path[0] > 0)
        _imageFile = NPath(NPath(path).Data(NString::kEncodingUTF8), NString::kEncodingUTF8);
    _imageFile = _imagePath(_imageFile);
    int16_t unitsH = 0, unitsV = 0;
    in.Number(_repeatMode).Number(_originH).Number(_originV).Number(unitsH).Number(unitsV).Number(_rate);
    _unitsH = static_cast<MeasureUnits>(static_cast<int32_t>(unitsH));
    _unitsV = static_cast<MeasureUnits>(static_cast<int32_t>(unitsV));
    if (_rate == 0.0)
        _rate = 1.0;
    in.Number(_storedTransparency).Number(_inkEnable).Bytes(&_inkLevels, sizeof _inkLevels);
    in.Bytes(_comments, kCommentsField);
    _comments[kCommentsField - 1] = 0;
    if (!_imageFile.Empty() && _imageFile.IsRelative() && _relativePath.Empty()) {
        if (_oldRelativePath.Empty())
            _imageFile = NPath();
        else
            _imageFile = NPath(_oldRelativePath, _imageFile).Absolute();
    }
    if (sFileSharedList) {
        std::string current;
        if (_resolved(current))
            sFileSharedList->AddFileRef(current);
    }
    return 0;
}
