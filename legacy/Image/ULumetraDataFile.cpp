#include "ULumetraDataFile.h"

#include "CDummyBuffer.h"
#include "CLumetraData.h"
#include "CSerializer.h"
#include "CStreamCursor.h"
#include "UDataFork.h"

#include "NString.h"

#include <sys/xattr.h>

#include <cerrno>
#include <string>
#include <vector>

namespace {

// The stored length, when the header and its L bytes are all there.
bool Framed(const char* bytes, long size, uint32_t* tag, uint32_t* length)
{
    CStreamCursor in(bytes, size);
    if (in.Number(*tag).Number(*length).Failed())
        return false;
    return static_cast<uint64_t>(*length) <= static_cast<uint64_t>(in.Remaining());
}

} // namespace

int16_t lumetradatafile::SaveToBuffer(CLumetraData* data, CDummyBuffer* buffer, uint32_t tag)
{
    const uint32_t length = data->GetStreamSize();
    if (const int16_t code = buffer->SetSize(length + 8))
        return code;
    char* at = buffer->GetPtr();
    CSerializer out(&at);
    out << tag << length;
    return data->SaveToStream(at);
}

bool lumetradatafile::LoadFromBuffer(CLumetraData* data, CDummyBuffer* buffer)
{
    const long size = static_cast<long>(buffer->GetSize());
    uint32_t tag = 0, length = 0;
    if (!buffer->GetPtr() || !Framed(buffer->GetPtr(), size, &tag, &length))
        return false;
    if (data->LoadFromStream(buffer->GetPtr() + 8, static_cast<long>(length)) != 0)
        return false;
    return static_cast<uint64_t>(size) == uint64_t(length) + 8;
}

int16_t lumetradatafile::LoadFile(CLumetraData* data, const char* path, uint32_t expected)
{
    long size = 0;
    if (UDataFork::GetEOFFile(&size, path) != 0 || size < 0)
        return 0;
    std::vector<char> bytes;
    try {
        bytes.resize(static_cast<size_t>(size));
    } catch (...) {
        return 0;
    }
    if (size > 0 && UDataFork::LoadFromFile(bytes.data(), size, path) != 0)
        return 0;
    uint32_t tag = 0, length = 0;
    const bool framed = Framed(bytes.data(), size, &tag, &length);
    if (size < 4 || tag != expected)
        return kWrongTag;
    if (!framed)
        return 0;
    if (const int16_t code = data->LoadFromStream(bytes.data() + 8, static_cast<long>(length)))
        return code;
    return static_cast<uint64_t>(size) == uint64_t(length) + 8 ? 1 : 0;
}

int16_t lumetradatafile::SaveFile(CLumetraData* data, const char* path, uint32_t tag, uint32_t creator)
{
    CDummyBuffer buffer;
    if (const int16_t code = SaveToBuffer(data, &buffer, tag))
        return code;
    // The safe save takes the plain path; the caller's may carry its mark.
    const std::string plain = NString::RemoveBOMEncoding(path);
    if (const int16_t code = UDataFork::SaveToFile(buffer.GetPtr(), static_cast<long>(buffer.GetSize()),
                                                   plain.c_str(), creator, tag, 0))
        return code;
    // The file's type and creator, where the file system keeps extended
    // attributes; one that keeps none (or refuses user attributes) still
    // holds the whole file.
    const char codes[2][4] = {{char(tag >> 24), char(tag >> 16), char(tag >> 8), char(tag)},
                              {char(creator >> 24), char(creator >> 16), char(creator >> 8), char(creator)}};
    const char* names[2] = {"user.qel.type", "user.qel.creator"};
    for (int i = 0; i < 2; ++i)
        if (setxattr(plain.c_str(), names[i], codes[i], 4, 0) != 0 && errno != ENOTSUP && errno != EPERM)
            return -1;
    return 0;
}
