#pragma once

// The RIP engine's colour-module step (qel_nscmm) converts pixels through
// the outside rip-CMM module, which the RIP engine's job model loads; the
// image engine cannot link it. The job model hands the engine its
// conversion once the module is loaded and takes it back (null) when the
// module goes; without one the step fails with "Can't load qelRipCmmDll
// library" under "qel_nscmm".
//
// The conversion's arguments are those of qel_nscmm: the input, the output,
// the module's settings file, its flags, the module's data block (its output
// information record, 18 082 bytes, filled by the conversion; may be null)
// and the caller's job. It answers 0, or -1 with a libvips error.

#include "QelExport.h"

#include <vips/vips.h>

extern "C" {

typedef int (*TQelRipCMMConvert)(VipsImage* in, VipsImage* out, const char* settings, unsigned long flags,
                                 void* record, void* job);

QEL_VIPS_API void qel_SetRipCMMConvert(TQelRipCMMConvert convert);

} // extern "C"
