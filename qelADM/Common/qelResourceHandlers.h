#pragma once

// The resource handlers a plug-in's dialog resources need: the dialog
// manager's four (popup, custom, tab and transparent text controls) added to
// the process's resource registry, then the toolkit's own handlers.

#include "qelADMExport.h"

QELADM_API void qelAddResourceHandlers();
