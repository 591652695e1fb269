/*
 * Passes each request to a tile list held as a member, so the list and its bookkeeping last
 * exactly as long as the instance.
 */
#include "CPSLocalChannelProcs.h"

CPSLocalChannelProcs::CPSLocalChannelProcs(CMemoryController* controller)
    : _memCTRL(controller), _tileList(_memCTRL)
{
}

CPSLocalChannelProcs::~CPSLocalChannelProcs() = default;

int16_t CPSLocalChannelProcs::GetChannelTile(CTileBuffer** tile, qelTypes::VRect bounds, int depth)
{
    if (!tile)
        return -108;
    return _tileList.Get(tile, bounds, depth);
}

int16_t CPSLocalChannelProcs::DeteachChannelTile(CTileBuffer* tile)
{
    return _tileList.Release(tile);
}
