#pragma once

// The special colour operations over libvips images: the input's bands are
// the output inks, the reference image's bands spot-colour separations; the
// output has the input's description and is computed region by region on
// libvips' worker threads, one row at a time through a WColorSpecial.
// qel_colorspecial builds the wrapper from a colorations file and prepares it
// against the system's print schemes; qel_colorspecialex runs a wrapper its
// caller set up and keeps alive while the output can be computed. Errors go
// to the libvips error buffer under the operation's name. 0 or -1 (or the
// wrapper's code).

#include <vips/vips.h>

extern "C" {

int qel_colorspecial_run(VipsImage* in, VipsImage* reference, const char* file, VipsImage* out, int index,
                         const char* colorationsFile, const char* secondPath, bool leadingPlane, void* callback,
                         void* callbackData);
int qel_colorspecialex_run(VipsImage* in, VipsImage* reference, const char* file, VipsImage* out, void* instance);
// Hands both to the engine (QelColorSpecialOperations.h).
void qel_RegisterColorSpecialServices();

} // extern "C"
