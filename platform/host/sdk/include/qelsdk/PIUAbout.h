#pragma once

// The SDK's about box routine of automation plug-ins. The host stand-in
// shows no about box: the routine does nothing.

#include "SPBasic.h"

void DoAbout(SPPluginRef plugin, int16 dialogID);
