#pragma once

// File references on this platform: 80 bytes holding a magic
// word and the id of a path in the process-wide table of interned UTF-8
// paths. The host exports the table; plug-ins reach it through the support
// library, which looks the host's entries up and otherwise keeps a table of
// its own.

#include "SPMessages.h"

#ifdef __cplusplus
extern "C" {
#endif

// Interns the path (a leading UTF-8 mark is dropped) and fills the reference.
SPAPI SPErr qelhost_FileSpecFromPath(const char* utf8Path, SPPlatformFileSpecification* spec);
// Writes the path with its terminator; -43 for an unknown or all-zero
// reference, -50 when the buffer is too small (it is then left untouched).
SPAPI SPErr qelhost_FileSpecPath(const SPPlatformFileSpecification* spec, char* buffer, uint32 size);

#ifdef __cplusplus
}
#endif
