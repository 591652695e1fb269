// The headers a collection and its extension write in front of their
// colorations in the binary colorations file.
#include "CColorations.h"
#include "CColorationsEXT.h"

#include "CSerializer.h"
#include "CStreamCursor.h"
#include "NString.h"

#include <cstring>
#include <string>

namespace {

constexpr int32_t kVersion = 0x10000;
constexpr long kPathField = 256;

void writeZeros(CSerializer& out, int count)
{
    static const char kZeros[1024] = {};
    out.Write(kZeros, count);
}

} // namespace

int16_t CColorations::SaveToStreamOffset(char* buffer, int* written)
{
    char* at = buffer;
    CSerializer out(&at);
    out << kVersion;
    out.Write(_name, 33);
    out << _useCompositeNext << static_cast<unsigned char>(0);
    writeZeros(out, 989);
    if (written)
        *written = static_cast<int>(at - buffer);
    return 0;
}

int16_t CColorations::LoadFromStreamOffset(const char* buffer, long length, int* consumed)
{
    if (consumed)
        *consumed = 0;
    CStreamCursor in(buffer, length);
    int32_t version = 0;
    if (in.Number(version).Failed())
        return CStreamCursor::kBadStream;
    _streamVersion = version;
    if (version == 0 || version == kVersion) {
        if (!in.Need(kHeaderSize - 4))
            return CStreamCursor::kBadStream;
        unsigned char name[33];
        in.Bytes(name, 33);
        CopyPascal(_name, name, 32);
        in.Number(_useComposite).Skip(1).Skip(989);
    }
    _useCompositeNext = _useComposite;
    if (consumed)
        *consumed = static_cast<int>(in.Offset());
    return 0;
}

int16_t CColorationsEXT::SaveToStreamOffset(char* buffer, int* written)
{
    char* at = buffer;
    CSerializer out(&at);
    out << kVersion;
    out.Write(_name, 33);
    unsigned char path[kPathField] = {};
    const std::string text = _relativePath.Data(NString::kEncodingUTF8);
    if (text.size() <= 255) {
        path[0] = static_cast<unsigned char>(text.size());
        std::memcpy(path + 1, text.data(), text.size());
    }
    out.Write(path, kPathField);
    writeZeros(out, 768);
    if (written)
        *written = static_cast<int>(at - buffer);
    return 0;
}

int16_t CColorationsEXT::LoadFromStreamOffset(const char* buffer, long length, int* consumed)
{
    if (consumed)
        *consumed = 0;
    CStreamCursor in(buffer, length);
    int32_t version = 0;
    if (in.Number(version).Failed())
        return CStreamCursor::kBadStream;
    _streamVersion = version;
    if (version == kVersion) {
        if (!in.Need(kHeaderSize - 4))
            return CStreamCursor::kBadStream;
        unsigned char name[33];
        unsigned char path[kPathField];
        in.Bytes(name, 33).Bytes(path, kPathField).Skip(768);
        CopyPascal(_name, name, 32);
        _oldRelativePath = path[0] ? NPath(path) : NPath();
        DisposeAllItems();
    }
    if (consumed)
        *consumed = static_cast<int>(in.Offset());
    return 0;
}
