#pragma once

// File routines on a format record's `dataFork` (a file descriptor on this
// platform). Counts are updated to what was moved: a read that reaches the
// end answers -39, a write that cannot put everything -34, other failures
// -36.

#include "SPTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

#define eofErr (-39)
#define dskFulErr (-34)
#define ioErr (-36)

enum { fsFromStart = 1, fsFromLEOF = 2, fsFromMark = 3 };

OSErr PIUFileRead(intptr_t dataFork, int32* count, void* buffer);
OSErr PIUFileWrite(intptr_t dataFork, int32* count, const void* buffer);
OSErr PIUFileSetPosition(intptr_t dataFork, int16 mode, int64 offset);
OSErr PIUFileGetPosition(intptr_t dataFork, int64* position);
OSErr PIUFileSetEOF(intptr_t dataFork, int64 size);

#ifdef __cplusplus
}
#endif
