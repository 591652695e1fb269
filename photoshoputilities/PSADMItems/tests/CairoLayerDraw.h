#pragma once

// CairoDraw: the drawing service of the preview tests, the preview test
// bundle and the preview benchmark. It paints the layer pieces the layer
// drawer hands over into the cairo context the drawer draws into (the
// port), one opaque pixel a document pixel of the piece: RGB from the
// first three planes, grey when the piece has one plane. It counts the
// pieces drawn.

#include "CStDraw.h"

#include <cairo.h>

#include <cstdint>

namespace previewtest {

class CairoDraw : public CStDraw {
public:
    CairoDraw() : CStDraw(false) {}
    using CStDraw::CustomDisplayPixels;
    void CustomDisplayPixels(const qelTypes::TImageRect& image, int h, int v, int, void* port,
                             const char*) override
    {
        auto* cr = static_cast<cairo_t*>(port);
        const int w = image.bounds.right - image.bounds.left, ht = image.bounds.bottom - image.bounds.top;
        if (!cr || w <= 0 || ht <= 0)
            return;
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, ht);
        cairo_surface_flush(s);
        unsigned char* out = cairo_image_surface_get_data(s);
        const int stride = cairo_image_surface_get_stride(s);
        const int planes = image.hiPlane - image.loPlane + 1;
        const auto* in = static_cast<const uint8_t*>(image.data);
        for (int y = 0; y < ht; ++y)
            for (int x = 0; x < w; ++x) {
                const uint8_t* p = in + y * image.rowBytes + x * image.colBytes;
                const uint8_t r = p[0], g = planes > 1 ? p[image.planeBytes] : r,
                              b = planes > 2 ? p[2 * image.planeBytes] : r;
                reinterpret_cast<uint32_t*>(out + y * stride)[x] =
                    (uint32_t(r) << 16) | (uint32_t(g) << 8) | b;
            }
        cairo_surface_mark_dirty(s);
        cairo_save(cr);
        cairo_set_source_surface(cr, s, h, v);
        cairo_paint(cr);
        cairo_restore(cr);
        cairo_surface_destroy(s);
        ++pieces;
    }
    long pieces = 0;
};

} // namespace previewtest
