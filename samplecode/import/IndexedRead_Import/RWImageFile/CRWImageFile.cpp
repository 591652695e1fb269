/*
 * Holds a raster image's properties and one C stream for its path, with plain defaults for the
 * steps that derived readers override. Properties pass through ReadDescriptor and WriteDescriptor
 * as raw bytes, checked by size before any copy. The stream lives in _file: OpenFile sets it,
 * CloseFile clears it, and a null pointer means that nothing is open.
 */
#include "CRWImageFile.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {

// The length must equal the field's size exactly, so a caller passing 4 bytes for the 2-byte
// _depth gets kErrParam and an untouched buffer. Copying with memcpy puts no alignment demand on
// the buffer.
template <typename T> int16_t readValue(const T& value, void* buffer, int64_t length)
{
    if (length != int64_t(sizeof(T)) || !buffer)
        return CRWImageFile::kErrParam;
    std::memcpy(buffer, &value, sizeof(T));
    return 0;
}

template <typename T> int16_t writeValue(T& value, const void* buffer, int64_t length)
{
    if (length != int64_t(sizeof(T)) || !buffer)
        return CRWImageFile::kErrParam;
    std::memcpy(&value, buffer, sizeof(T));
    return 0;
}

} // namespace

CRWImageFile::CRWImageFile(CMemoryController* controller, const char* path)
{
    // A virtual call made during construction runs this class's version, so a derived class has to
    // set up its own state in its own constructor.
    InitRWImageFile(controller, path);
}

CRWImageFile::~CRWImageFile()
{
    if (_file)
        std::fclose(_file);
    DisposeRWImageFile();
}

const std::string& CRWImageFile::GetFilePath() const { return _path; }

void CRWImageFile::SetRsrcController(CPSRsrcController* controller) { _rsrc = controller; }

int16_t CRWImageFile::CreateFile(uint32_t, uint32_t)
{
    // A file that is not there yet is fine, hence the ENOENT exception. Unlinking first gives the
    // path a new file, so a process still holding the old one open keeps its contents.
    if (::unlink(_path.c_str()) != 0 && errno != ENOENT)
        return kErrOpen;
    FILE* f = std::fopen(_path.c_str(), "wb");
    if (!f)
        return kErrOpen;
    return std::fclose(f) == 0 ? 0 : kErrOpen;
}

void CRWImageFile::PermissionKind(int16_t permission, bool& read, bool& write)
{
    read = write = false;
    switch (permission) {
    case 1:
    case 32:
        read = true;
        break;
    case 2:
    case 16:
        write = true;
        break;
    case 0:
    case 3:
    case 4:
        read = write = true;
        break;
    default:
        break;
    }
}

int16_t CRWImageFile::OpenFile(int16_t permission)
{
    bool read = false, write = false;
    PermissionKind(permission, read, write);
    if (!read && !write)
        return kErrOpen;
    // The permission is checked before this point, so an unknown one leaves the current stream
    // open. The result of closing the old stream is not passed on.
    if (_file)
        CloseFile();
    // "rb+" needs an existing file and keeps its contents, while "wb" creates the file or empties
    // it.
    _file = std::fopen(_path.c_str(), read && write ? "rb+" : read ? "rb" : "wb");
    return _file ? 0 : kErrOpen;
}

int16_t CRWImageFile::CloseFile()
{
    if (!_file)
        return 0;
    const bool flushed = std::fflush(_file) == 0;
    // The stream is closed even when flushing failed, because fclose releases it either way and
    // _file must not keep pointing at it.
    const bool closed = std::fclose(_file) == 0;
    _file = nullptr;
    return flushed && closed ? 0 : kErrOpen;
}

bool CRWImageFile::IsOpenFile() { return _file != nullptr; }

int16_t CRWImageFile::ReadDescriptor(uint32_t key, void* buffer, int64_t length)
{
    switch (key) {
    case rwkey::kChannels:
        return readValue(_channels, buffer, length);
    case rwkey::kRows:
        return readValue(_rows, buffer, length);
    case rwkey::kColumns:
        return readValue(_columns, buffer, length);
    case rwkey::kDepth:
        return readValue(_depth, buffer, length);
    case rwkey::kMode:
        return readValue(_mode, buffer, length);
    case rwkey::kHRes:
        return readValue(_hRes, buffer, length);
    case rwkey::kVRes:
        return readValue(_vRes, buffer, length);
    case rwkey::kProfileSize:
        // The size travels as a 64-bit value, so the caller's length must be 8.
        return readValue(int64_t(_profile.size()), buffer, length);
    case rwkey::kProfile:
        // Unlike the fixed fields, the profile accepts a buffer larger than needed. Asking for
        // kProfileSize first tells the caller how much room is required and how many bytes are
        // valid.
        if (length < int64_t(_profile.size()) || (!buffer && !_profile.empty()))
            return kErrParam;
        if (!_profile.empty())
            std::memcpy(buffer, _profile.data(), _profile.size());
        return 0;
    default:
        return kErrParam;
    }
}

int16_t CRWImageFile::WriteDescriptor(uint32_t key, const void* buffer, int64_t length)
{
    switch (key) {
    case rwkey::kChannels:
        return writeValue(_channels, buffer, length);
    case rwkey::kRows:
        return writeValue(_rows, buffer, length);
    case rwkey::kColumns:
        return writeValue(_columns, buffer, length);
    case rwkey::kDepth:
        return writeValue(_depth, buffer, length);
    case rwkey::kMode:
        return writeValue(_mode, buffer, length);
    case rwkey::kHRes:
        return writeValue(_hRes, buffer, length);
    case rwkey::kVRes:
        return writeValue(_vRes, buffer, length);
    case rwkey::kProfile: {
        if (length < 0 || (length > 0 && !buffer))
            return kErrParam;
        const uint8_t* bytes = static_cast<const uint8_t*>(buffer);
        // The bytes are copied, and a length of 0 clears the profile. kProfileSize has no case
        // here because the size follows from this vector.
        _profile.assign(bytes, bytes + length);
        return 0;
    }
    default:
        return kErrParam;
    }
}

int16_t CRWImageFile::ReadPrepare() { return 0; }
int16_t CRWImageFile::ReadStart() { return 0; }
int16_t CRWImageFile::ReadRow(int64_t, int16_t, const uint8_t**, int64_t*) { return -1; }
int16_t CRWImageFile::ReadFinish() { return 0; }
int16_t CRWImageFile::WritePrepare() { return 0; }
int16_t CRWImageFile::WriteStart() { return 0; }
int16_t CRWImageFile::WriteRow(int64_t, int16_t, const uint8_t*, int64_t) { return -1; }
int16_t CRWImageFile::WriteFinish() { return 0; }

// Resets the properties but leaves _file and _rsrc as they are. A null path becomes an empty
// string, since std::string cannot be built from null.
void CRWImageFile::InitRWImageFile(CMemoryController* controller, const char* path)
{
    _controller = controller;
    _path = path ? path : "";
    _channels = 0;
    _rows = _columns = 0;
    _depth = 0;
    _mode = 0;
    _hRes = _vRes = 0;
    _profile.clear();
}

void CRWImageFile::DisposeRWImageFile() { _profile.clear(); _profile.shrink_to_fit(); }
