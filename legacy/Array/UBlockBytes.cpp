#include "UBlockBytes.h"

#include "CMemoryBlock.h"

#include <cstring>

namespace UBlockBytes {

int16_t Save(CMemoryBlock& block, char* destination, int64_t bytes)
{
    if (bytes == 0)
        return 0;
    CBlockLock items(block);
    if (!items.Base())
        return CMemoryBlock::kNoRoom;
    std::memcpy(destination, items.Base(), static_cast<size_t>(bytes));
    return 0;
}

int16_t Load(std::unique_ptr<CMemoryBlock>& block, const char* source, int64_t bytes)
{
    auto fresh = std::make_unique<CMemoryBlock>(block->Controller());
    const int16_t code = fresh->Grow(bytes, 0);
    if (code != 0)
        return code;
    {
        CBlockLock to(*fresh);
        if (to.Base() && bytes != 0)
            std::memcpy(to.Base(), source, static_cast<size_t>(bytes));
    }
    const bool locked = block->IsLocked();
    block = std::move(fresh);
    if (locked)
        block->Lock();
    return 0;
}

} // namespace UBlockBytes
