#pragma once

// The colorations list lives in ColorationsViewContainerPaneUI.h.
#include "ColorationsViewContainerPaneUI.h"
