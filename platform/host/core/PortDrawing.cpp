/*
 * Copies the image's packed RGB bytes into a temporary cairo surface, then fills the image's
 * rectangle in the port from it. The port is borrowed and its graphics state restored; the surface
 * is destroyed here.
 */
#include "PortDrawing.h"

#include "Host.h"
#include "HostError.h"

#include <cairo.h>

#include <cstdint>
#include <cstring>

namespace qelhost {

void paintIntoPort(void* port, const DisplayedImage& image)
{
    auto* cr = static_cast<cairo_t*>(port);
    if (cairo_status(cr) != CAIRO_STATUS_SUCCESS)
        throw HostError(kErrParam, "drawing port in error");
    if (image.width <= 0 || image.height <= 0)
        return;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, image.width, image.height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        throw HostError(kErrMemory, "no memory for the port's pixels");
    }
    cairo_surface_flush(surface);
    uint8_t* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int32_t y = 0; y < image.height; ++y) {
        // Rows are found by cairo's stride, which may exceed four bytes per pixel.
        auto* row = reinterpret_cast<uint32_t*>(data + ptrdiff_t(y) * stride);
        const uint8_t* rgb = &image.rgb[size_t(y) * size_t(image.width) * 3];
        // Each pixel is one native-order 32-bit word: 255, 128, 0 becomes 0xFFFF8000.
        for (int32_t x = 0; x < image.width; ++x, rgb += 3)
            row[x] = 0xFF000000u | uint32_t(rgb[0]) << 16 | uint32_t(rgb[1]) << 8 | uint32_t(rgb[2]);
    }
    // Cairo must be told of pixels written directly, or it may draw from stale cached data.
    cairo_surface_mark_dirty(surface);
    cairo_save(cr);
    cairo_set_source_surface(cr, surface, image.col, image.row);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_rectangle(cr, image.col, image.row, image.width, image.height);
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_surface_destroy(surface);
}

} // namespace qelhost
