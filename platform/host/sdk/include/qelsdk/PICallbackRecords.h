#pragma once

// Callback records carried by the filter, import and format records: a
// 16-bit version and a 16-bit count of routines first, then the routines.

#include "PIProperties.h"
#include "SPTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef int32 BufferID;

typedef struct HandleProcs {
    int16 handleProcsVersion; // 1
    int16 numHandleProcs;     // 8
    Handle (*newProc)(int32 size);
    void (*disposeProc)(Handle h);
    int32 (*getSizeProc)(Handle h);
    OSErr (*setSizeProc)(Handle h, int32 newSize);
    char* (*lockProc)(Handle h, Boolean moveHigh);
    void (*unlockProc)(Handle h);
    void (*recoverSpaceProc)(int32 size);
    void (*disposeRegularHandleProc)(Handle h);
} HandleProcs;

typedef struct BufferProcs {
    int16 bufferProcsVersion; // 2
    int16 numBufferProcs;     // 5
    OSErr (*allocateProc)(int32 size, BufferID* bufferID);
    char* (*lockProc)(BufferID bufferID, Boolean moveHigh);
    void (*unlockProc)(BufferID bufferID);
    void (*freeProc)(BufferID bufferID);
    int32 (*spaceProc)(void);
} BufferProcs;

typedef struct ResourceProcs {
    int16 resourceProcsVersion; // 3
    int16 numResourceProcs;     // 4
    int16 (*countProc)(ResType type);
    Handle (*getProc)(ResType type, int16 index);
    void (*deleteProc)(ResType type, int16 index);
    OSErr (*addProc)(ResType type, Handle data);
} ResourceProcs;

typedef struct PropertyProcs {
    int16 propertyProcsVersion;
    int16 numPropertyProcs; // 2
    GetPropertyProc getPropertyProc;
    SetPropertyProc setPropertyProc;
} PropertyProcs;

typedef Boolean (*TestAbortProc)(void);
typedef void (*ProgressProc)(int32 done, int32 total);
typedef void (*AdvanceStateProc)(void);
typedef OSErr (*AdvanceStateResultProc)(void);

#ifdef __cplusplus
}
#endif
