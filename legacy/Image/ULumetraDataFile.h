#pragma once

// The framed data files of a fabric simulation model, shared by the 'XLD '
// data file (UXldLumetra) and the 'RIR ' autorestore file (URirLumetra):
// four tag characters, the data stream's length L (big-endian unsigned
// 32-bit) and the data stream (CLumetraData). The file's type is the tag
// and its creator the given code, kept as the extended attributes
// "user.qel.type" and "user.qel.creator" where the file system allows;
// files are replaced whole (a failed write leaves the earlier file).
//
// Readers check that 8 + L bytes are there before anything is parsed, and
// parse only the L bytes.

#include <cstdint>

class CDummyBuffer;
class CLumetraData;

namespace lumetradatafile {

constexpr int16_t kWrongTag = -19;

int16_t SaveToBuffer(CLumetraData* data, CDummyBuffer* buffer, uint32_t tag);
bool LoadFromBuffer(CLumetraData* data, CDummyBuffer* buffer);
int16_t LoadFile(CLumetraData* data, const char* path, uint32_t tag);
int16_t SaveFile(CLumetraData* data, const char* path, uint32_t tag, uint32_t creator);

} // namespace lumetradatafile

// The calls of one kind of file.
template <uint32_t Tag, uint32_t Creator> class TLumetraDataFile {
public:
    TLumetraDataFile() = delete;

    static constexpr uint32_t kTag = Tag;
    static constexpr uint32_t kCreator = Creator;
    static constexpr int16_t kWrongTag = lumetradatafile::kWrongTag;

    // Sizes the buffer to L + 8 and writes tag, length and stream; the
    // buffer's error or the stream's result.
    static int16_t SaveLumetraDataToBuffer(CLumetraData* data, CDummyBuffer* buffer)
    {
        return lumetradatafile::SaveToBuffer(data, buffer, Tag);
    }
    // True when the buffer's size is the stored L + 8 and the stream loaded.
    // The tag is not checked. A buffer shorter than 8 + L parses nothing and
    // answers false.
    static bool LoadLumetraDataFromBuffer(CLumetraData* data, CDummyBuffer* buffer)
    {
        return lumetradatafile::LoadFromBuffer(data, buffer);
    }
    // 1 when the file's size is L + 8 and its stream loaded; 0 when the file
    // cannot be sized or read, is shorter than 8 + L (nothing then parsed) or
    // longer; -19 when it does not begin with the tag; the stream's error
    // when the stream is refused.
    static int16_t LoadLumetraData(CLumetraData* data, const char* path)
    {
        return lumetradatafile::LoadFile(data, path, Tag);
    }
    // The first non-zero error of building the buffer and writing the file
    // (a marked UTF-8 path or a plain one).
    static int16_t SaveLumetraData(CLumetraData* data, const char* path)
    {
        return lumetradatafile::SaveFile(data, path, Tag, Creator);
    }
};
