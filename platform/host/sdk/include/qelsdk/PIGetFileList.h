#pragma once

// Opening a web address in the user's browser (journaled by the stand-in host).

#include "PISuiteNames.h"
#include "SPTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct PSGetFileListSuite4 {
    SPErr (*BrowseUrl)(const char* url);
} PSGetFileListSuite4;

#ifdef __cplusplus
}
#endif
