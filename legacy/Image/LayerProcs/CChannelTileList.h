#pragma once

// CChannelTileList: the list behind the channel tile pools. Each item holds
// an in-use flag byte and a single-plane tile buffer. Taking a buffer marks
// the first free one with the same bounds (all four sides) and depth, or
// makes a new one with the list's memory controller and appends it in use;
// giving it back clears the flag. Buffers still in use belong to whoever
// holds them; only free ones are deleted with the list.
// Used on one thread; nothing is locked.

#include "CList.h"
#include "CMemoryController.h"
#include "CTileBuffer.h"
#include "qelTypes.h"

#include <cstdint>

class CChannelTileList {
public:
    explicit CChannelTileList(CMemoryController* controller);
    CChannelTileList(const CChannelTileList&) = delete;
    CChannelTileList& operator=(const CChannelTileList&) = delete;
    // Deletes the buffers not in use, then empties the list.
    ~CChannelTileList();

    // 0 or -108 (*tile then null).
    int16_t Get(CTileBuffer** tile, const qelTypes::VRect& bounds, int depth);
    // Gives the buffer back; one the list does not hold is ignored. 0.
    int16_t Release(CTileBuffer* tile);

    // One item of the list.
    struct TTileItem {
        uint8_t inUse;
        CTileBuffer* tile;
    };

private:
    CMemoryController* _controller;
    CList* _list;
};
