#pragma once

// The plug-ins suite: what the host knows of a loaded plug-in.

#include "SPBasic.h"

#ifdef __cplusplus
extern "C" {
#endif


typedef struct SPPluginsSuite {
    // The plug-in's bundle folder; all zero for a plug-in the host has no bundle of.
    SPErr (*GetPluginFileSpecification)(SPPluginRef plugin, SPPlatformFileSpecification* file);
    SPErr (*GetPluginName)(SPPluginRef plugin, const char** name);
} SPPluginsSuite;

#ifdef __cplusplus
}
#endif
