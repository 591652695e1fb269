#pragma once

// The TIFF classes of libvips: the loader "qeltiffload" and the saver
// "qeltiffsave" (priority 1000, so libvips prefers them for TIFF files), and
// the older format class "tiff" whose file names carry options after a colon.

#include "QelExport.h"

#include <vips/vips.h>

#include <string>

extern "C" {

GType vips_foreign_load_qeltiff_get_type();
GType vips_foreign_save_qeltiff_get_type();
GType vips_format_qeltiff_get_type();

// Loads the file; the option after the name is the page (default 0). 0 or -1.
QEL_VIPS_API int qel_tiff2vips(const char* name, VipsImage* out);
// Saves the image; the options after the name are positional and comma
// separated: compression, layout, pyramid, bits, resolution, (ignored),
// encoding, split, big TIFF, description, photometric. 0 or -1 (domain
// "qel_vips2tiff" for options that do not parse).
QEL_VIPS_API int qel_vips2tiff(VipsImage* in, const char* name);

} // extern "C"

namespace qelvips {

// Splits "file.ext:options" at the last colon that directly follows a file
// extension; without one the whole name is the file.
void SplitFileOptions(const char* name, std::string& file, std::string& options);

// The compression modes qel_vips2tiff takes as its first option, null-ended,
// in the order its refusal names them; a mode may carry ":" and a number
// (a predictor for "lzw" and "deflate", a quality for "jpeg").
QEL_VIPS_API const char* const* TiffCompressionModes();
// Whether qel_vips2tiff takes `option` (lower case, as the engine writes it)
// as its compression.
QEL_VIPS_API bool TiffCompressionTaken(const std::string& option);

} // namespace qelvips
