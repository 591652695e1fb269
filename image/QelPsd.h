#pragma once

// The engine's PSD and PSB loader and saver: the file library's rows turned
// into engine images and back, with the file's image resources
// ("photoshop-resources-data"), its channel classification
// ("photoshop-channel-map") and its ICC profile ("qel-icc-checksum") as image
// metadata. Resolutions: files carry pixels per inch, images pixels per mm.

#include "QelExport.h"

#include <vips/vips.h>

extern "C" {

bool qelvips__ispsd(const char* path);
// The file's header reads and its depth is 1.
bool qelvips__ispsdonebit(const char* path);
gboolean qel_ispsd(const char* path);
int qelvips__psd_read_header(const char* path, VipsImage* out);
int qelvips__psd_read(const char* path, VipsImage* out);
// xres and yres do not change the file: the image's own resolution is written.
int qelvips__psd_write(VipsImage* in, const char* path, double xres, double yres);

// Loads the file (options after a colon are ignored); 0 or -1.
QEL_VIPS_API int qel_psd2vips(const char* name, VipsImage* out);
// Saves the image as PSD (version 1), or PSB (version 2) when the name ends
// ".psb" or a side exceeds 30000; 0 or -1.
QEL_VIPS_API int qel_vips2psd(VipsImage* in, const char* name);

// Diagnostics of the PSD library: an error is added to the engine's error
// buffer under the domain; a warning (cut to 255 characters) is logged at
// warning level under the log domain "VIPS".
void qelvips__psd_thandler_error(const char* domain, const char* format, va_list ap);
void qelvips__psd_thandler_warning(const char* domain, const char* format, va_list ap);

GType vips_format_psd_get_type();
GType vips_foreign_load_psd_get_type();
GType vips_foreign_save_psd_get_type();

} // extern "C"
