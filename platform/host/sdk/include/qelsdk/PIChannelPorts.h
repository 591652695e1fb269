#pragma once

// Channel ports: views of one plane of a document (or a plane of its own made
// with New). Rectangles are clipped to the port's bounds and the clipped
// rectangle is answered; the memory descriptor always describes the
// rectangle as the caller asked for it, so clipped pixels land at their own
// offsets and nothing outside the caller's area is touched.

#include "PISuiteNames.h"
#include "SPTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct PIChannelPortRecord* PIChannelPort;

typedef struct PixelMemoryDesc {
    void* data;
    int32 rowBits;   // step from one row to the next, in bits
    int32 colBits;   // step from one column to the next, in bits
    int32 bitOffset; // offset of the first pixel in bits
    int32 depth;     // 1, 8 or 16
} PixelMemoryDesc;

typedef struct PSScaling {
    VRect sourceRect;
    VRect destinationRect;
} PSScaling;

typedef struct PSChannelPortsSuite1 {
    SPErr (*New)(PIChannelPort* port, const VRect* rect, int32 depth, Boolean globalScope);
    SPErr (*Dispose)(PIChannelPort port);
    SPErr (*CountLevels)(PIChannelPort port, int32* count);
    SPErr (*GetDepth)(PIChannelPort port, int32 level, int32* depth);
    SPErr (*GetPixelBounds)(PIChannelPort port, int32 level, VRect* bounds);
    SPErr (*GetTilingGrid)(PIChannelPort port, int32 level, VPoint* tileOrigin, VPoint* tileSize);
    SPErr (*CanRead)(PIChannelPort port, Boolean* canRead);
    SPErr (*CanWrite)(PIChannelPort port, Boolean* canWrite);
    SPErr (*ReadPixelsFromLevel)(PIChannelPort port, int32 level, VRect* rect,
                                 const PixelMemoryDesc* destination);
    SPErr (*WritePixelsToBaseLevel)(PIChannelPort port, VRect* rect, const PixelMemoryDesc* source);
    // Nearest neighbour: `rect` is part of scaling->destinationRect and is
    // clipped to it; the memory describes `rect` as asked.
    SPErr (*ReadScaledPixels)(PIChannelPort port, VRect* rect, const PSScaling* scaling,
                              const PixelMemoryDesc* destination);
} PSChannelPortsSuite1;

#ifdef __cplusplus
}
#endif
