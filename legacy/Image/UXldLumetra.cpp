#include "UXldLumetra.h"

#include "CDummyBuffer.h"
#include "CLumetraData.h"
#include "CSerializer.h"
#include "CStreamCursor.h"
#include "UDataFork.h"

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

int16_t UXldLumetra::SaveLumetraDataToBuffer(CLumetraData* data, CDummyBuffer* buffer)
{
    const uint32_t length = data->GetStreamSize();
    if (const int16_t code = buffer->SetSize(length + 8))
        return code;
    char* at = buffer->GetPtr();
    CSerializer out(&at);
    out << kTag << length;
    return data->SaveToStream(at);
}

bool UXldLumetra::LoadLumetraDataFromBuffer(CLumetraData* data, CDummyBuffer* buffer)
{
    const long size = static_cast<long>(buffer->GetSize());
    uint32_t tag = 0, length = 0;
    if (!buffer->GetPtr() || !Framed(buffer->GetPtr(), size, &tag, &length))
        return false;
    if (data->LoadFromStream(buffer->GetPtr() + 8, static_cast<long>(length)) != 0)
        return false;
    return static_cast<uint64_t>(size) == uint64_t(length) + 8;
}

int16_t UXldLumetra::LoadLumetraData(CLumetraData* data, const char* path)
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
    if (size < 4 || tag != kTag)
        return kWrongTag;
    if (!framed)
        return 0;
    if (const int16_t code = data->LoadFromStream(bytes.data() + 8, static_cast<long>(length)))
        return code;
    return static_cast<uint64_t>(size) == uint64_t(length) + 8 ? 1 : 0;
}

int16_t UXldLumetra::SaveLumetraData(CLumetraData* data, const char* path)
{
    CDummyBuffer buffer;
    if (const int16_t code = SaveLumetraDataToBuffer(data, &buffer))
        return code;
    return UDataFork::SaveToFile(buffer.GetPtr(), static_cast<long>(buffer.GetSize()), path, kCreator, kTag, 0);
}
