#pragma once

// Toolkit bitmaps from the dialog manager's images (premultiplied ARGB or
// opaque RGB cairo image surfaces), and the plug-in pictures named by their decimal id
// with the type "png".

#include "qelADMExport.h"

#include <qelsdk/SPPlugins.h>

#include <wx/bitmap.h>

typedef struct _cairo_surface cairo_surface_t;

// A bitmap with alpha of the surface's pixels; an invalid bitmap for a
// null or unreadable surface.
QELADM_API wxBitmap qelADMSurfaceToBitmap(cairo_surface_t* surface);
// The plug-in's picture at the resolution (72: its own size), or an
// invalid bitmap when the bundle has none.
QELADM_API wxBitmap qelADMPictureBitmap(SPPluginRef plugin, int32 pictureID, double resolution);
