#pragma once

// Saving an engine image to a file named by the caller, the format chosen by
// the name's suffix, as libvips' save-to-file does, but never through
// libvips' stream savers for the formats the system writes itself: TIFF,
// PSD/PSB, JPEG and PNG names go to the system's own file savers (which
// carry 16-bit samples, the image's resources and its profile by checksum),
// found by libvips' save-by-suffix in their priority order. Other suffixes
// go to libvips' stream saver of the format, writing into a file beside the
// target that replaces it only when whole; a suffix with no such saver
// fails ("no saver writes \"%s\" whole"). Options may follow the name in
// square brackets, as libvips takes them. 0, or -1 with the error in
// libvips' error buffer and any file at the name left as it was.

#include "QelExport.h"

#include <vips/vips.h>

namespace qelvips {

QEL_VIPS_API int SaveToFile(VipsImage* image, const char* name);

// Whether the saver class of that name (a nickname or a type name) is one
// of the system's own.
bool IsSystemSaver(const char* saver);

} // namespace qelvips
