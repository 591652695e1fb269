#pragma once

// The guides that mark a repeat's tile in the host document, through the
// host's action system: one guide made at a position in pixels with an
// orientation ('Hrzn' or 'Vrtc'), or all guides of the document removed.
// Each plays its event silently and answers 0 or the first non-zero result
// of a host call; what it made is freed on every path, and nothing is played
// once a step has failed.

#include "qelsdk/PIActions.h"

#include <cstdint>

int32_t PSGuideNew(const PSActionControlProcs* control, const PSActionDescriptorProcs* descriptor, int position,
                   DescriptorEnumID orientation);
int32_t PSGuideDeleteAll(const PSActionControlProcs* control, const PSActionDescriptorProcs* descriptor,
                         const PSActionReferenceProcs* reference);
