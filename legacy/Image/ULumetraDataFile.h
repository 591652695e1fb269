#pragma once

// The framed data file of a fabric simulation model, shared by the 'XLD '
// and 'RIR ' files: four tag characters, the data stream's length L
// (big-endian unsigned 32-bit) and the data stream (CLumetraData). The
// file's type is the tag and its creator the given code where the platform
// keeps such attributes.
//
// Readers check that 8 + L bytes are there before anything is parsed, and
// parse only the L bytes. Results are those of UXldLumetra, for the given tag.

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
