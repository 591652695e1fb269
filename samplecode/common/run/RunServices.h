#pragma once

// The process-wide objects a plug-in's runs work with, made at reload and
// deleted at unload: the memory controller, the draw helper over the host's
// pixel display call, the colour converter over the host's colour-space
// suite, the layer and channel procedures, the colour settings, the profile
// list and the RIP settings list. Made in that order; deleted in the order
// layer procedures, channel procedures, converter, draw helper, profile
// list, RIP settings, colour settings, memory controller. Host thread only.

#include "CPSDraw.h"

#include <qelsdk/PIColorSpace.h>

namespace qelrun {

void CreateRunServices(CPSDraw::DisplayPixelsProc displayPixels, PSColorSpaceSuite1* colourSpace);
void DeleteRunServices();

} // namespace qelrun
