/*
 * Loads a PNG picture through the banner loader and swaps it for a scaled copy when the screen is
 * not at 72. The caller owns the one surface it gets and hands it to ReleaseResourceImage.
 */
#include "ColorationsResourceImage.h"

#include "ItemADMPane.h"
#include "UDialogBanner.h"

#include <cairo.h>
#include <strings.h>

namespace resourceimage {

cairo_surface_t* LoadResourceImage(SPPluginRef plugin, const char* name, const char* type)
{
    if (!name || !type || strcasecmp(type, "png") != 0)
        return nullptr;
    ADMImageRef image = LoadPluginResourceImage(plugin, name, type);
    if (!image)
        return nullptr;
    const double resolution = ItemADMPane::GetScreenResolution();
    if (resolution == 72.0)
        return image;
    cairo_surface_t* scaled = ScaleResourceImage(image, resolution / 72.0);
    // The scaled copy is a surface of its own, so the original goes here even when scaling gave
    // none.
    ReleasePluginResourceImage(&image);
    return scaled;
}

cairo_surface_t* ScaleResourceImage(cairo_surface_t* image, double factor)
{
    if (!image || cairo_surface_get_type(image) != CAIRO_SURFACE_TYPE_IMAGE)
        return nullptr;
    // Sizes are cut to whole pixels: 15 at a factor of 1.5 gives 22.
    const int width = int(cairo_image_surface_get_width(image) * factor);
    const int height = int(cairo_image_surface_get_height(image) * factor);
    if (width < 1 || height < 1)
        return nullptr;
    cairo_surface_t* out = cairo_image_surface_create(cairo_image_surface_get_format(image), width, height);
    // On failure cairo returns an error surface, not null, hence the status test.
    if (cairo_surface_status(out) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(out);
        return nullptr;
    }
    cairo_t* cr = cairo_create(out);
    // The scale comes from the cut size (22 / 15, not 1.5), so the picture fills the new surface
    // exactly.
    cairo_scale(cr, double(width) / cairo_image_surface_get_width(image),
                double(height) / cairo_image_surface_get_height(image));
    cairo_set_source_surface(cr, image, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BEST);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_BEST);
    cairo_paint(cr);
    cairo_destroy(cr);
    return out;
}

void ReleaseResourceImage(cairo_surface_t* image)
{
    if (image)
        cairo_surface_destroy(image);
}

} // namespace resourceimage
