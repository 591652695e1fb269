#pragma once

// One pass of a filter container over a rectangle of the document at a
// scale, in a view the caller made: every composite and transparency
// channel requested, prepared and filtered. The result of the preparation
// or the run; "nothing to filter" (-50) counts as done.

#include "qelTypes.h"

#include <cstdint>

class CPILayerFilterCTNR;

namespace qelvaricomp {

int16_t RunContainerPass(CPILayerFilterCTNR& container, const qelTypes::VRect& rect, double scale,
                         const qelTypes::TChannelMap& documentMap, int view);

} // namespace qelvaricomp
