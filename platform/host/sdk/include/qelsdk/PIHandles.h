#pragma once

// Host handles: relocatable blocks reached through their master pointer.
// A handle from New is the caller's until Dispose; locks nest.

#include "PISuiteNames.h"
#include "SPTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef char* Ptr;

typedef struct PSHandleSuite1 {
    Handle (*New)(int32 size);
    void (*Dispose)(Handle h);
    Ptr (*Lock)(Handle h, Boolean moveHigh);
    void (*Unlock)(Handle h);
    int32 (*GetSize)(Handle h);
    OSErr (*SetSize)(Handle h, int32 newSize);
    void (*RecoverSpace)(int32 size);
} PSHandleSuite1;

typedef struct PSHandleSuite2 {
    Handle (*New)(int32 size);
    void (*Dispose)(Handle h);
    // Disposes of a handle not made by the host's suites; host handles are accepted too.
    void (*DisposeRegularHandle)(Handle h);
    Ptr (*Lock)(Handle h, Boolean moveHigh);
    void (*Unlock)(Handle h);
    int32 (*GetSize)(Handle h);
    OSErr (*SetSize)(Handle h, int32 newSize);
    void (*RecoverSpace)(int32 size);
} PSHandleSuite2;

#ifdef __cplusplus
}
#endif
