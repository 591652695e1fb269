#pragma once

// The basic suite, handed to the plug-in in every message and record:
// string comparison and suite acquisition by name and version.

#include "PISuiteNames.h"
#include "SPTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct SPPlugin* SPPluginRef;

typedef struct SPBasicSuite {
    // Answers 0 when found, 'S!Fd' for an unknown (name, version) pair.
    SPErr (*AcquireSuite)(const char* name, int32 version, const void** suite);
    SPErr (*ReleaseSuite)(const char* name, int32 version);
    Boolean (*IsEqual)(const char* token1, const char* token2);
    SPErr (*AllocateBlock)(size_t size, void** block);
    SPErr (*FreeBlock)(void* block);
    SPErr (*ReallocateBlock)(void* block, size_t newSize, void** newblock);
    SPErr (*Undefined)(void);
} SPBasicSuite;


#ifdef __cplusplus
}
#endif
