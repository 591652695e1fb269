#pragma once

// Alias handles: a host handle holding "QALS", a version byte (1) and the
// file's UTF-8 path without terminator.

#include "PISuiteNames.h"
#include "SPTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

#define kQelAliasMagic "QALS"
#define kQelAliasVersion 1

typedef struct PSAliasSuite {
    // A new alias handle (the caller's) for the file; -43 for an unknown reference.
    SPErr (*NewAliasFromFileRef)(const FSRef* file, Handle* alias);
} PSAliasSuite;

#ifdef __cplusplus
}
#endif
