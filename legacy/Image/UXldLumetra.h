#pragma once

// The 'XLD ' data file and memory buffer of a fabric simulation model: the
// four characters "XLD ", the data stream's length L (big-endian unsigned
// 32-bit) and the data stream (CLumetraData). Files carry creator 'Tvex' and
// type 'XLD ' where the platform keeps such attributes.
//
// Readers check that 8 + L bytes are there before anything is parsed, and
// parse only the L bytes.

#include <cstdint>

class CDummyBuffer;
class CLumetraData;

class UXldLumetra {
public:
    UXldLumetra() = delete;

    static constexpr uint32_t kTag = 0x584C4420;     // 'XLD '
    static constexpr uint32_t kCreator = 0x54766578; // 'Tvex'
    static constexpr int16_t kWrongTag = -19;

    // Sizes the buffer to L + 8 and writes tag, length and stream; the
    // buffer's error or the stream's result.
    static int16_t SaveLumetraDataToBuffer(CLumetraData* data, CDummyBuffer* buffer);
    // True when the buffer's size is the stored L + 8 and the stream loaded.
    // The tag is not checked. A buffer shorter than 8 + L parses nothing and
    // answers false.
    static bool LoadLumetraDataFromBuffer(CLumetraData* data, CDummyBuffer* buffer);
    // 1 when the file's size is L + 8 and its stream loaded; 0 when the file
    // cannot be sized or read, is shorter than 8 + L (nothing then parsed) or
    // longer; -19 when it does not begin with "XLD "; the stream's error when
    // the stream is refused.
    static int16_t LoadLumetraData(CLumetraData* data, const char* path);
    // The first non-zero error of building the buffer and writing the file.
    static int16_t SaveLumetraData(CLumetraData* data, const char* path);
};
