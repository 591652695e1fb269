#pragma once

// The special colour operations (qel_colorspecial, qel_colorspecialex) run
// the special colour composition of a coloration, which is built on the
// engine and so cannot be linked into it. A deliverable that links both
// hands the engine their implementation once, before the first call; until
// then each operation fails with "operation not available in this build".
// Registering null takes the implementation back.

#include "QelExport.h"

#include <vips/vips.h>

struct TQelColorSpecialOperations {
    int (*colorSpecial)(VipsImage* in, VipsImage* reference, const char* file, VipsImage* out, int index,
                        const char* colorationsFile, const char* secondPath, bool leadingPlane, void* callback,
                        void* callbackData);
    int (*colorSpecialEx)(VipsImage* in, VipsImage* reference, const char* file, VipsImage* out, void* instance);
};

extern "C" {

// The table is copied; a table with a null entry leaves that operation
// unavailable.
QEL_VIPS_API void qel_SetColorSpecialOperations(const TQelColorSpecialOperations* operations);

} // extern "C"
