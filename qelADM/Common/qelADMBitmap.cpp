/*
 * Turns cairo image surfaces into wx bitmaps. qelADMPictureBitmap finds the plug-in's bundle,
 * loads the picture and passes its surface to qelADMSurfaceToBitmap, which copies the pixels one
 * by one. Failures on the way come back as an invalid wxBitmap.
 */
#include "qelADMBitmap.h"

#include "qelADMBasic.h"
#include "qelADMPlatform.h"

#include <cairo.h>
#include <wx/image.h>

#include <string>

wxBitmap qelADMSurfaceToBitmap(cairo_surface_t* surface)
{
    if (!surface || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE ||
        (cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32 &&
         cairo_image_surface_get_format(surface) != CAIRO_FORMAT_RGB24))
        return wxBitmap();
    const bool opaque = cairo_image_surface_get_format(surface) == CAIRO_FORMAT_RGB24;
    // Finishes pending drawing, so that the pixels read directly from memory are complete.
    cairo_surface_flush(surface);
    const int w = cairo_image_surface_get_width(surface);
    const int h = cairo_image_surface_get_height(surface);
    if (w <= 0 || h <= 0)
        return wxBitmap();
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    wxImage image(w, h, false);
    image.InitAlpha();
    unsigned char* rgb = image.GetData();
    unsigned char* alpha = image.GetAlpha();
    for (int y = 0; y < h; ++y) {
        // Rows are found by the stride, which may be larger than 4 x w bytes.
        const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < w; ++x) {
            const uint32_t p = row[x];
            // In RGB24 the top byte is undefined, so it is not read as alpha.
            const unsigned a = opaque ? 255 : p >> 24;
            unsigned c[3] = {(p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF};
            // Cairo stores colours multiplied by alpha and wxImage wants them plain. A stored 64
            // at alpha 128 gives (64 * 255 + 64) / 128 = 128; a / 2 rounds to nearest. Alpha 0
            // gives black and avoids dividing by zero.
            for (unsigned& v : c)
                v = a ? (v * 255 + a / 2) / a : 0;
            const size_t i = static_cast<size_t>(y) * w + x;
            rgb[3 * i] = static_cast<unsigned char>(c[0]);
            rgb[3 * i + 1] = static_cast<unsigned char>(c[1]);
            rgb[3 * i + 2] = static_cast<unsigned char>(c[2]);
            alpha[i] = static_cast<unsigned char>(a);
        }
    }
    return wxBitmap(image);
}

wxBitmap qelADMPictureBitmap(SPPluginRef plugin, int32 pictureID, double resolution)
{
    const SPPlatformFileSpecification spec = qelADMBasicSuite4::GetPluginFileSpec(plugin);
    ADMImageRef image = GetImageResourcePlatform(spec, std::to_string(pictureID).c_str(), "png", resolution);
    if (!image)
        return wxBitmap();
    wxBitmap bitmap = qelADMSurfaceToBitmap(image);
    // The bitmap has its own copy of the pixels, so the surface can go here.
    ReleaseImageResourcePlatform(image);
    return bitmap;
}
