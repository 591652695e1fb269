#pragma once

// Pictures of the plug-in's bundle for the colorations list's marks: PNG
// only (the type compared without regard to case), drawn at the panes'
// screen resolution (scaled by resolution / 72 when that is not 72). The
// pictures are cairo image surfaces that the caller releases.

#include <qelsdk/SPPlugins.h>

typedef struct _cairo_surface cairo_surface_t;

namespace resourceimage {

// None when the plug-in's file, the picture or its decoding fails, or the
// type is not PNG.
cairo_surface_t* LoadResourceImage(SPPluginRef plugin, const char* name, const char* type);
// A new picture of the size times the factor (whole pixels), drawn with
// high-quality interpolation; premultiplied like every cairo surface.
// None for no picture or a size under one pixel.
cairo_surface_t* ScaleResourceImage(cairo_surface_t* image, double factor);
void ReleaseResourceImage(cairo_surface_t* image);

} // namespace resourceimage
