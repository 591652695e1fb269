#pragma once

// The item bytes of the arrays' streams: written from their block, and read
// into a new block that replaces theirs only once the bytes are in, so a
// failure leaves the array whole. A lock held on the old block carries over
// to the new one. Codes: 0, -108 a block that cannot be locked, or the
// controller's code.

#include <cstdint>
#include <memory>

class CMemoryBlock;

namespace UBlockBytes {

int16_t Save(CMemoryBlock& block, char* destination, int64_t bytes);
int16_t Load(std::unique_ptr<CMemoryBlock>& block, const char* source, int64_t bytes);

} // namespace UBlockBytes
