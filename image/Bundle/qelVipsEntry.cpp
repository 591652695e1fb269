// The image framework deliverable: the image engine, with the colour classes
// and the foundation compiled in whole. Its exported interface is the
// engine's (QelVips, QelVImage and the qel_ functions), marked in their
// headers.
//
// The colour layout operations are declared by the engine but drawn by the
// layouts, which link the engine; the deliverable holds both, so it hands
// the engine the layout operations (and the colour globals their offscreen
// image reader) as soon as it is loaded.

#include "QelColorLayoutOps.h"

namespace {
struct TRegisterLayouts {
    TRegisterLayouts() { qel_RegisterLayoutServices(); }
} registerLayouts;
} // namespace
