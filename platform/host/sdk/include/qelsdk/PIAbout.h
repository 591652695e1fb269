#pragma once

// The record handed to filter, import and format plug-ins for selector 0.

#include "SPBasic.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct AboutRecord {
    SPBasicSuite* sSPBasic;
    SPPluginRef plugInRef;
} AboutRecord;

#ifdef __cplusplus
}
#endif
