#pragma once

// Pixel helpers shared by the mode, canvas and image commands: samples as
// fractions of their depth's range, resampling and canvas moves.

#include "Document.h"

namespace qelhost {

double maxSample(int32_t depth);
// A plane of another size: bilinear for 8 and 16 bits, nearest for 1 bit.
PlanePtr resample(const Plane& p, int32_t width, int32_t height);
// A plane of another size with the old one at (dx, dy); the rest `fill`.
PlanePtr recanvas(const Plane& p, int32_t width, int32_t height, int32_t dx, int32_t dy, uint32_t fill);
// A plane of another depth (8 or 16), values scaled to the new range.
PlanePtr redepth(const Plane& p, int32_t depth);
// Every plane of a document through `f` (layers, masks, alpha channels, selection).
template <class F> void forEachPlane(Document& doc, F&& f)
{
    for (Layer& l : doc.layers) {
        for (PlanePtr& p : l.planes)
            f(p);
        if (l.transparency)
            f(l.transparency);
        if (l.userMask)
            f(l.userMask);
    }
    for (AlphaChannel& a : doc.alphas)
        if (a.plane)
            f(a.plane);
    if (doc.selection)
        f(doc.selection);
}

} // namespace qelhost
