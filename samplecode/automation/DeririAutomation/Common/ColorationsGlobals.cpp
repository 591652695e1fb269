#include "ColorationsGlobals.h"

NColorationSettingsFolder* sColorationSettingsFolder = nullptr;
bool sForceAsDefault = false;
