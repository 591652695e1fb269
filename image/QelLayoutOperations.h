#pragma once

// The colour layout operations (qel_colorlayout, qel_colorlayoutex,
// qel_masklayout) draw through the layout documents, which are built on the
// engine and so cannot be linked into it. A deliverable that links both
// hands the engine their implementation once, before the first call; until
// then each operation fails with "operation not available in this build".
// Registering null takes the implementation back.
//
// layoutGate, of the sheet and the mask drawn from files: null for a layout
// read by name, else a std::shared_ptr<const CLayoutFileGate> of the layouts'
// library: layoutFile then holds the layout's bytes (a descriptor's path),
// the gate names the file the layout is, and its items' files are read
// through it. The engine only hands it on.

#include "QelExport.h"

#include <vips/vips.h>

struct TQelLayoutOperations {
    int (*colorLayout)(VipsImage* in, VipsImage* out, int specialColor, double resolution, double factor,
                       int header, int horizontal, int activeOnly, int hideBackground, const char* systemFile,
                       const char* documentName, int index, const char* colorationsFile,
                       const char* layoutFile, const char* rgbProfile, const char* cmykProfile,
                       void* resolver, void* resolverData, const void* layoutGate);
    int (*colorLayoutEx)(VipsImage* in, VipsImage* out, void* filter, void* profile, int profileSize, int mode,
                         int width, int height, int bits, double resolution, void* unused1, void* unused2);
    int (*maskLayout)(VipsImage* in, VipsImage* out, double resolution, double factor, int header,
                      int horizontal, int activeOnly, int hideBackground, const char* systemFile,
                      const char* documentName, int index, const char* colorationsFile,
                      const char* layoutFile, const char* rgbProfile, const char* cmykProfile,
                      const void* layoutGate);
};

extern "C" {

// The table is copied; a table with a null entry leaves that operation
// unavailable.
QEL_VIPS_API void qel_SetLayoutOperations(const TQelLayoutOperations* operations);

} // extern "C"
