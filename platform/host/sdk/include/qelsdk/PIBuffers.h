#pragma once

// Host buffers: plain blocks of at least the minimum size asked for.

#include "PISuiteNames.h"
#include "SPTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct PSBufferSuite1 {
    // Tries *requestedSize, then halves down to minimumSize; answers the size
    // given in *requestedSize, or null when not even the minimum can be had.
    char* (*New)(uint32* requestedSize, uint32 minimumSize);
    // Frees the buffer and sets the pointer to null.
    void (*Dispose)(char** buffer);
    uint32 (*GetSize)(char* buffer);
    uint32 (*GetSpace)(void);
} PSBufferSuite1;

#ifdef __cplusplus
}
#endif
