#pragma once

// The globals of a filter, import or format plug-in: a block of the host's
// handle suite whose handle the host keeps in `*data` between calls. The
// block is locked while a call runs.

#include "PIUSuites.h"

// The locked block; made (zero-filled) on the first call, when `*fresh` is
// set. Null when no block of that size can be had (*data is then unchanged).
void* PIUAllocateGlobals(intptr_t* data, int32 size, bool* fresh);
// Unlocks the block at the end of a call; it stays in `*data`.
void PIUUnlockGlobals(intptr_t* data);
// Disposes of the block and clears `*data`.
void PIUDisposeGlobals(intptr_t* data);
