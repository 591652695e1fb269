#pragma once

// UPSChannelProcs: the pixel procedures of single host channel ports. They
// filter one channel into another, fill a channel with one value, hash a
// channel's pixels, copy a channel (moved or scaled) and compose two
// channels, optionally weighted by their transparency channels, into a
// third, one host tile at a time.
//
// Rectangles are in document coordinates; (h, v) is the place, at the other
// port, of the area's top-left corner. Results are host-style 16-bit codes:
// 0, a host or filter code passed on, the memory controller's code, -108 for
// any other failure, and 1 when the destination is missing or cannot be
// written (answered before anything is read).
//
// Buffers hold one tile of the first source's tiling grid. They come from
// the local pool given as the last argument, else from the registered
// CPSChannelProcs pool, else from the slots below, which are emptied when a
// procedure ends. Host thread only: filters and compositions are called
// directly, never in bands.

#include "CImageComposition.h"
#include "CImageFilter.h"
#include "CMemoryController.h"
#include "CPSLocalChannelProcs.h"
#include "CTileBuffer.h"
#include "qelTypes.h"

#include "qelsdk/PIChannelPorts.h"

#include <cstdint>

class UPSChannelProcs {
public:
    using VRect = qelTypes::VRect;

    UPSChannelProcs() = delete;

    static int16_t PSFilterPixels(PSChannelPortsSuite1* suite, CMemoryController* controller, PIChannelPort src,
                                  PIChannelPort dst, const VRect& area, int32_t h, int32_t v, CImageFilter* filter,
                                  CPSLocalChannelProcs* local);
    // Every byte of every sample is the value (16 bits: 0x80 gives 0x8080).
    static int16_t PSFillPixels(PSChannelPortsSuite1* suite, CMemoryController* controller, PIChannelPort port,
                                char value, const VRect& area, CPSLocalChannelProcs* local);
    // The CRC-32 of the area's rows, tile by tile. *checksum is 0 from the
    // start and holds the value when the call ends, on every path.
    static int16_t PSHashPixels(PSChannelPortsSuite1* suite, CMemoryController* controller, PIChannelPort port,
                                const VRect& area, unsigned* checksum, CPSLocalChannelProcs* local);
    static int16_t PSCopyPixels(PSChannelPortsSuite1* suite, CMemoryController* controller, PIChannelPort src,
                                PIChannelPort dst, const VRect& area, int32_t h, int32_t v,
                                CPSLocalChannelProcs* local);
    // Reduces only: a destination area wider or taller than the source area
    // answers -50, since the buffer holds one source tile.
    static int16_t PSCopyPixels(PSChannelPortsSuite1* suite, CMemoryController* controller, PIChannelPort src,
                                PIChannelPort dst, const VRect& srcArea, const VRect& dstArea,
                                CPSLocalChannelProcs* local);
    static int16_t PSCompositionPixels(PSChannelPortsSuite1* suite, CMemoryController* controller,
                                       PIChannelPort src1, PIChannelPort src2, PIChannelPort dst, const VRect& area,
                                       int32_t h2, int32_t v2, int32_t hd, int32_t vd,
                                       CImageComposition* composition, CPSLocalChannelProcs* local);
    // As above, each source weighted by its transparency channel when given.
    static int16_t PSCompositionPixels(PSChannelPortsSuite1* suite, CMemoryController* controller,
                                       PIChannelPort src1, PIChannelPort trans1, PIChannelPort src2,
                                       PIChannelPort trans2, PIChannelPort dst, const VRect& area, int32_t h2,
                                       int32_t v2, int32_t hd, int32_t vd, CImageComposition* composition,
                                       CPSLocalChannelProcs* local);

    // Tile slots, used when there is no pool ---------------------------------
    static CTileBuffer* sTile1;
    static CTileBuffer* sTileTransparency1;
    static CTileBuffer* sTile2;
    static CTileBuffer* sTileTransparency2;
    static CTileBuffer* sTileResult;
    // Keeps the slot's buffer when its bounds and depth are those asked for;
    // otherwise replaces it. Throws the controller's code or -108.
    static void UpdateTileBuffer(CTileBuffer*& slot, CMemoryController* controller, const VRect& bounds,
                                 int32_t depth);
    static void DisposeTileBuffers();
};
