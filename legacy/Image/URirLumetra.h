#pragma once

// The autorestore file and memory buffer of a fabric simulation model: the
// four characters "RIR ", the data stream's length L (big-endian unsigned
// 32-bit) and the data stream (CLumetraData). Files carry creator 'Tvex'
// and type 'RIR ' where the platform keeps such attributes, and are
// replaced whole (a failed write leaves the earlier file).
//
// Results as UXldLumetra's: the loaders check that 8 + L bytes are there
// before anything is parsed; LoadLumetraData answers 1 for a whole file,
// 0 for one that cannot be read or is cut or longer, -19 for another tag.

#include <cstdint>

class CDummyBuffer;
class CLumetraData;

class URirLumetra {
public:
    URirLumetra() = delete;

    static constexpr uint32_t kTag = 0x52495220;     // 'RIR '
    static constexpr uint32_t kCreator = 0x54766578; // 'Tvex'
    static constexpr int16_t kWrongTag = -19;

    static int16_t SaveLumetraDataToBuffer(CLumetraData* data, CDummyBuffer* buffer);
    static bool LoadLumetraDataFromBuffer(CLumetraData* data, CDummyBuffer* buffer);
    static int16_t LoadLumetraData(CLumetraData* data, const char* path);
    static int16_t SaveLumetraData(CLumetraData* data, const char* path);
};
