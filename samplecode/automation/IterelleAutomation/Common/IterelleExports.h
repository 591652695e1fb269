#pragma once

// What the repeat plug-in's bundle exports besides its plug-in entry: the
// largest image side of a run, the busy flag that is 1 while a run lasts,
// the error word the history callbacks leave, and the two callbacks. These
// names alone have default visibility, so another plug-in or a test reaches
// them by name.

#include <cstdint>

#define ITERELLE_EXPORT __attribute__((visibility("default")))

extern "C" {

ITERELLE_EXPORT extern int32_t sImageMaxSize;
ITERELLE_EXPORT extern int32_t gBusy;
ITERELLE_EXPORT extern int32_t gError;

// The run's history callback: 'Parm' (also in gError) without a plug-in object.
ITERELLE_EXPORT int32_t Execute(void* plugin);
// The build's history callback on the new document.
ITERELLE_EXPORT int32_t Suspend(void* plugin);
}
