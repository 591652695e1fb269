#pragma once

// Host properties by signature and key ('8BIM' 'wtch', 'vers', 'rorH', 'rorV').

#include "PISuiteNames.h"
#include "SPTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

#define kPhotoshopSignature 0x3842494D /* '8BIM' */
#define propWatchSuspension 0x77746368 /* 'wtch' */
#define propVersion 0x76657273         /* 'vers': major << 16 | minor << 8 | fix */
#define propRulerOriginH 0x726F7248    /* 'rorH', 16.16 */
#define propRulerOriginV 0x726F7256    /* 'rorV', 16.16 */

typedef OSErr (*GetPropertyProc)(uint32 signature, uint32 key, int32 index, intptr_t* simpleProperty,
                                 Handle* complexProperty);
typedef OSErr (*SetPropertyProc)(uint32 signature, uint32 key, int32 index, intptr_t simpleProperty,
                                 Handle complexProperty);

typedef struct PSPropertySuite1 {
    GetPropertyProc GetProperty;
    SetPropertyProc SetProperty;
} PSPropertySuite1;

#ifdef __cplusplus
}
#endif
