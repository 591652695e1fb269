#pragma once

// The drawer and offscreen classes as the dialog manager includes them.
// Their headers bring the foundation's platform point and rectangle
// records, which the host SDK's headers declare too; the drawer uses
// neither, so here they are declared under other names.

#define Point qelFoundationPoint
#define Rect qelFoundationRect
#define RGBColor qelFoundationRGBColor
#include "NDrawer.h"
#include "NOffscreen.h"
#undef Point
#undef Rect
#undef RGBColor
