// Canvas size with an anchor, image size and resolution, and cropping to
// the selection. Layers are canvas sized: what leaves the canvas is lost,
// new canvas is white on the background, transparent on other layers, no
// ink on alpha channels and unselected in the selection.

#include "Commands.h"
#include "PlaneOps.h"

#include <cmath>

namespace qelhost {

namespace {

int32_t pixels(const Descriptor& d, uint32_t key)
{
    const auto u = d.unitFloat(key);
    if (!u)
        throw HostError(kErrKeyMissing, "missing size " + fourCCText(key));
    if (u->unit != FourCC("#Pxl"))
        throw HostError(kErrNotAvailable, "sizes are given in pixels");
    const double v = std::round(u->value);
    if (!(v >= 1) || v > 300000)
        throw HostError(kErrParam, "bad size");
    return int32_t(v);
}

// Every plane of the document moved into a canvas of w x h at (dx, dy).
// A plane already of that size that does not move keeps its samples, so it
// stays the same plane: no copy, and the merged image made from it holds.
// Every other plane's copy is its own, as before.
void moveCanvas(Document& doc, int32_t w, int32_t h, int32_t dx, int32_t dy)
{
    auto moved = [&](PlanePtr& p, uint32_t fill) {
        if (dx != 0 || dy != 0 || p->width != w || p->height != h)
            p = recanvas(*p, w, h, dx, dy, fill);
    };
    for (Layer& l : doc.layers) {
        // Colour under new canvas is paper white; other layers get no coverage there.
        for (size_t c = 0; c < l.planes.size(); ++c)
            moved(l.planes[c], doc.whiteSample(int32_t(c)));
        if (l.transparency)
            moved(l.transparency, 0);
        if (l.userMask)
            moved(l.userMask, 255);
    }
    for (AlphaChannel& a : doc.alphas)
        moved(a.plane, 255);
    if (doc.selection)
        moved(doc.selection, 0);
    for (Guide& g : doc.guides)
        g.position += g.vertical ? dx : dy;
    doc.width = w, doc.height = h;
    doc.dirty = true;
}

} // namespace

Reply canvasSize(Host& h, const Descriptor& d)
{
    Document& doc = h.requireTarget();
    const int32_t w = pixels(d, FourCC("Wdth")), ht = pixels(d, FourCC("Hght"));
    const auto hz = d.enumerated(FourCC("Hrzn")), vt = d.enumerated(FourCC("Vrtc"));
    const uint32_t hv = hz ? hz->value : FourCC("Cntr"), vv = vt ? vt->value : FourCC("Cntr");
    int32_t dx, dy;
    if (hv == FourCC("Left"))
        dx = 0;
    else if (hv == FourCC("Rght"))
        dx = w - doc.width;
    else if (hv == FourCC("Cntr"))
        dx = (w - doc.width) / 2;
    else
        throw HostError(kErrParam, "unknown horizontal anchor");
    if (vv == FourCC("Top "))
        dy = 0;
    else if (vv == FourCC("Bttm"))
        dy = ht - doc.height;
    else if (vv == FourCC("Cntr"))
        dy = (ht - doc.height) / 2;
    else
        throw HostError(kErrParam, "unknown vertical anchor");
    moveCanvas(doc, w, ht, dx, dy);
    return std::nullopt;
}

Reply imageSize(Host& h, const Descriptor& d)
{
    Document& doc = h.requireTarget();
    double resolution = doc.resolution;
    if (const auto r = d.real(FourCC("Rslt"))) {
        if (!(*r > 0) || *r > 100000)
            throw HostError(kErrParam, "bad resolution");
        resolution = *r;
    }
    int32_t w = doc.width, ht = doc.height;
    if (d.find(FourCC("Wdth")) || d.find(FourCC("Hght"))) {
        w = pixels(d, FourCC("Wdth"));
        ht = pixels(d, FourCC("Hght"));
    } else if (d.find(FourCC("Intr"))) {
        // A new resolution with resampling keeps the printed size.
        w = std::max(1, int32_t(std::lround(doc.width * resolution / doc.resolution)));
        ht = std::max(1, int32_t(std::lround(doc.height * resolution / doc.resolution)));
    }
    if (w != doc.width || ht != doc.height) {
        if (int64_t(w) * ht > int64_t(1) << 31)
            throw HostError(kErrParam, "image too large");
        forEachPlane(doc, [&](PlanePtr& p) { p = resample(*p, w, ht); });
        const double sx = double(w) / doc.width, sy = double(ht) / doc.height;
        for (Guide& g : doc.guides)
            g.position *= g.vertical ? sx : sy;
        doc.width = w, doc.height = ht;
    }
    doc.resolution = resolution;
    doc.dirty = true;
    return std::nullopt;
}

Reply cropToSelection(Host& h, const Descriptor&)
{
    Document& doc = h.requireTarget();
    if (!doc.selection)
        throw HostError(kErrNotAvailable, "nothing is selected to crop to");
    int32_t top = 0, left = 0, bottom = 0, right = 0;
    if (!doc.selection->coverage(top, left, bottom, right))
        throw HostError(kErrNotAvailable, "the selection is empty");
    moveCanvas(doc, right - left, bottom - top, -left, -top);
    return std::nullopt;
}

} // namespace qelhost
