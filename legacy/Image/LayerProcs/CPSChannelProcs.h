#pragma once

// CPSChannelProcs: the process-wide pool of single-plane tile buffers for
// the channel procedures. The first instance made registers itself and keeps
// its buffers until it is deleted; an instance made while one is registered
// stays inert. A procedure takes a free buffer of the same bounds and depth,
// or a new one, and gives it back when it ends. Host thread only; nothing is
// locked.

#include "CChannelTileList.h"
#include "CList.h"
#include "CMemoryController.h"
#include "CTileBuffer.h"
#include "qelTypes.h"

#include <cstdint>

class CPSChannelProcs {
public:
    explicit CPSChannelProcs(CMemoryController* controller);
    CPSChannelProcs(const CPSChannelProcs&) = delete;
    CPSChannelProcs& operator=(const CPSChannelProcs&) = delete;
    virtual ~CPSChannelProcs();

    // 0, or -108 without a registered pool or when no buffer can be made.
    static int16_t GetChannelTile(CTileBuffer** tile, qelTypes::VRect bounds, int depth);
    // Gives the buffer back; null answers 0.
    static int16_t DeteachChannelTile(CTileBuffer* tile);

    static CPSChannelProcs* sStChannelProcs;
    static CMemoryController* sMemCTRL;
    static CChannelTileList* sTileList;
};
