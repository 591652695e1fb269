#pragma once

// CPSLayerProcs: the process-wide pool of layer tile buffers. The first
// instance made registers itself and keeps its buffers until it is deleted;
// a second instance made while one is registered stays inert. Procedures
// take a buffer that is free and matches (same bounds, depth and
// interlacing, at least the channels), or a new one, mark it in use, and
// give it back when they end; buffers are freed only with the pool.
// Used on the host's thread only; nothing is locked.

#include "CList.h"
#include "CMemoryController.h"
#include "CTileBufferPlus.h"
#include "qelTypes.h"

#include <cstdint>

class CPSLayerProcs {
public:
    explicit CPSLayerProcs(CMemoryController* controller);
    CPSLayerProcs(const CPSLayerProcs&) = delete;
    CPSLayerProcs& operator=(const CPSLayerProcs&) = delete;
    virtual ~CPSLayerProcs();

    // 0 or -108 (with *tile holding what was found or made so far).
    static int16_t GetLayerTile(CTileBufferPlus** tile, qelTypes::VRect bounds, int depth, int channels,
                                unsigned char interlaced);
    // Gives the buffer back to the pool; null answers 0.
    static int16_t DeteachLayerTile(CTileBufferPlus* tile);

    static CPSLayerProcs* sStLayerProcs;
    static CMemoryController* sMemCTRL;
    static CList* sTileList;

    // One item of the pool list.
    struct TTileItem {
        uint8_t inUse;
        CTileBufferPlus* tile;
    };
};
