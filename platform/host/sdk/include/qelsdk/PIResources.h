#pragma once

// Document resources by 32-bit type: ordered blocks, 1-based. Get answers a
// handle that stays the host's until the resource goes; Add copies.

#include "PISuiteNames.h"
#include "SPTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct PSResourceSuite3 {
    int16 (*Count)(ResType type);
    Handle (*Get)(ResType type, int16 index);
    void (*Delete)(ResType type, int16 index);
    OSErr (*Add)(ResType type, Handle data);
} PSResourceSuite3;

#ifdef __cplusplus
}
#endif
