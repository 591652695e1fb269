#pragma once

// CPSLocalChannelProcs: a pool of single-plane tile buffers owned by whoever
// makes it, handed to the channel procedures as their last argument so that
// a run of calls shares its buffers without touching the process-wide pool.
// Its destructor deletes the buffers not in use. One thread at a time.

#include "CChannelTileList.h"
#include "CMemoryController.h"
#include "CTileBuffer.h"
#include "qelTypes.h"

#include <cstdint>

class CPSLocalChannelProcs {
public:
    explicit CPSLocalChannelProcs(CMemoryController* controller);
    CPSLocalChannelProcs(const CPSLocalChannelProcs&) = delete;
    CPSLocalChannelProcs& operator=(const CPSLocalChannelProcs&) = delete;
    virtual ~CPSLocalChannelProcs();

    // 0 or -108.
    virtual int16_t GetChannelTile(CTileBuffer** tile, qelTypes::VRect bounds, int depth);
    // Gives the buffer back; null answers 0.
    virtual int16_t DeteachChannelTile(CTileBuffer* tile);

private:
    CMemoryController* _memCTRL;
    CChannelTileList _tileList;
};
