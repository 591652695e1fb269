#pragma once

// What the repeat preview plug-in's bundle exports besides its plug-in
// entry: the largest image side of a run, the error word the history
// callbacks leave, and the run's trampoline. These names alone have
// default visibility, so a test reaches them by name.

#include <cstdint>

#define TILERUN_EXPORT __attribute__((visibility("default")))

extern "C" {

TILERUN_EXPORT extern int32_t sImageMaxSize;
TILERUN_EXPORT extern int32_t gError;
TILERUN_EXPORT extern int32_t gTilerunError;

// The run's history callback: 'Parm' (also in gError) without a plug-in object.
TILERUN_EXPORT int32_t Execute(void* plugin);
}
