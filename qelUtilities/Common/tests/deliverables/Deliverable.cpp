// A stand-in deliverable: exports a few C entry points that reach the
// foundation's static state as compiled into this module.
#include "NBaseObject.h"

#define DELIVERABLE_EXPORT extern "C" __attribute__((visibility("default")))

DELIVERABLE_EXPORT const NRuntimeClass* deliverable_base_record()
{
    return NBaseObject::GetThisClass();
}
