#pragma once

// The colour layout image operations of the image engine: the colour sheet
// of the first coloration of a colorations file laid out by a lyt file, its
// mask (one 8-bit band per item), and the sheet of a prepared colour layout
// filter (layoutGate as QelLayoutOperations.h says). They define the output's header, keep their state with
// the output until it closes, and draw one small tile at a time, every call into the filter under the
// engine's process-wide lock. 0, -1, or the non-zero code of a filter set-up call; a failing tile fails the
// computation.
//
// qel_RegisterLayoutServices hands the engine these operations and the
// special colour operations, and the process's colour globals the layouts'
// offscreen image reader; a deliverable that links both calls it once before
// using either.

#include "QelExport.h"

#include <vips/vips.h>

extern "C" {

QEL_VIPS_API void qel_RegisterLayoutServices();

int qel_colorlayout_draw(VipsImage* in, VipsImage* out, int specialColor, double resolution, double factor,
                         int header, int horizontal, int activeOnly, int hideBackground,
                         const char* systemFile, const char* documentName, int index,
                         const char* colorationsFile, const char* layoutFile, const char* rgbProfile,
                         const char* cmykProfile, void* resolver, void* resolverData, const void* layoutGate);
int qel_colorlayoutex_draw(VipsImage* in, VipsImage* out, void* filter, void* profile, int profileSize, int mode,
                           int width, int height, int bits, double resolution, void* unused1, void* unused2);
int qel_masklayout_draw(VipsImage* in, VipsImage* out, double resolution, double factor, int header,
                        int horizontal, int activeOnly, int hideBackground, const char* systemFile,
                        const char* documentName, int index, const char* colorationsFile,
                        const char* layoutFile, const char* rgbProfile, const char* cmykProfile,
                        const void* layoutGate);

} // extern "C"
