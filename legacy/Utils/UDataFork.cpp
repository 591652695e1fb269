#include "UDataFork.h"

#include "NFile.h"
#include "NFileStream.h"
#include "QelSafeSave.h"

#include <climits>
#include <cstring>
#include <new>
#include <vector>

int16_t UDataFork::SaveToFile(const void* bytes, long length, const char* path, uint32_t, uint32_t, uint8_t)
{
    if (length < 0 || (length > 0 && !bytes))
        return -1;
    return qelfolders::SaveFile(path, bytes, static_cast<size_t>(length)) == 0 ? 0 : -1;
}

int16_t UDataFork::LoadFromFile(void* destination, long length, const char* path)
{
    if (length < 0 || (length > 0 && !destination))
        return kBadArgument;
    NFileStream stream;
    if (stream.Open(NFile(NString::RemoveBOMEncoding(path), NString::kEncodingUTF8),
                    NFileStream::kReadBinary) != 0)
        return kCannotOpen;
    // The bytes come into an area of our own first: a read that stops short
    // leaves the caller's bytes as they were, never half replaced.
    std::vector<char> bytes;
    try {
        bytes.resize(static_cast<size_t>(length));
    } catch (const std::bad_alloc&) {
        return kNoRoom;
    }
    long done = 0;
    while (done < length) {
        const long left = length - done;
        const int32_t chunk = static_cast<int32_t>(left > INT32_MAX ? INT32_MAX : left);
        const int32_t got = stream.Read(bytes.data() + done, chunk);
        if (got <= 0)
            break;
        done += got;
    }
    // The stream answers 0 both at the end of the file and for a failed
    // read: the file's length tells the two apart.
    const long available = done < length ? stream.GetEof() : length;
    stream.Close();
    if (done < length)
        return available < length ? kEndOfFile : kReadFailed;
    if (length > 0)
        std::memcpy(destination, bytes.data(), static_cast<size_t>(length));
    return 0;
}

int16_t UDataFork::GetEOFFile(long* length, const char* path)
{
    NFileStream stream;
    if (stream.Open(NFile(NString::RemoveBOMEncoding(path), NString::kEncodingUTF8),
                    NFileStream::kReadBinary) != 0)
        return -1;
    *length = stream.GetEof();
    stream.Close();
    return 0;
}
