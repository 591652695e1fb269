#pragma once

// Text rendering: Pango markup drawn with FreeType into a one-band grey
// image (0 no ink, 255 full glyph), through a font map the caller owns, and
// the plain C functions with which callers keep a private font map and add
// font files that are not installed. Font maps draw from the engine's own
// font configuration (QelFontConfig.h), which holds only the application
// fonts added to it, never the process's current configuration through
// which the toolkits draw their windows' text. Application fonts are shared
// by the engine's text in the process until cleared: callers add and clear
// them around one rendering on their own thread.

#include "QelExport.h"

#include <vips/vips.h>

extern "C" {

// width: wrap width in pixels (0 or less: no wrapping); alignment 0 left,
// 1 centre, anything else right; xres, yres in dots per inch. The whole text
// is rendered when this is called; the image only copies from it.
QEL_VIPS_API int qel_text(VipsImage* out, const char* markup, const char* font, int width, int alignment,
                          void* fontMap, double xres, double yres);

// A new FreeType font map, owned by the caller, over the engine's font
// configuration (over the process's current one, read only, while the
// engine is stopped).
QEL_VIPS_API void* qel_text_newfmap();
// A new FreeType font map, owned by the caller, over `config` (one of
// qel_text_newconfig's), which must outlive it.
QEL_VIPS_API void* qel_text_newfmapover(void* config);
// Drops the caller's reference (when not null) and clears the pointer.
QEL_VIPS_API void qel_text_deletefmap(void** fontMap);
// A font configuration of the caller's own, built, with no font in it but
// the application fonts the caller adds: what one job's text draws from,
// apart from every other's. Null when Fontconfig cannot make one.
QEL_VIPS_API void* qel_text_newconfig();
// Destroys the caller's configuration (when not null) and clears the
// pointer; its font maps go first.
QEL_VIPS_API void qel_text_deleteconfig(void** config);
// The engine's font configuration (not the caller's); null while the
// engine is stopped.
QEL_VIPS_API void* qel_text_fcConfigGetCurrent();
// Adds a font file to the configuration's application fonts; 0, or -1 with a
// libvips error under "qel_text" (also for a null configuration).
QEL_VIPS_API int qel_text_addfontfile(void* config, const char* file);
// Removes every application font of the configuration (none for null).
QEL_VIPS_API void qel_text_fcConfigFontClear(void* config);

} // extern "C"
