/*
 * Scrolls by reuse: an update compares the new source rectangle with the last one, moves the kept
 * pixels inside the offscreen and gives the subclass the uncovered strips to prepare and draw.
 * UpdateOffscreen does this in one call, while UpdateOffscreenInit records the strips and each
 * UpdateOffscreenNext draws at most one piece, so Init has to come before Next. Both ways share
 * _prepare, _draw and the last source and destination, from which the next shift is measured.
 */
#include "CPIDrawerSwapGW.h"

#include "UScale.h"
#include "qelADMDrawer.h"

#include <cairo.h>

#include <algorithm>

namespace {

using VRect = qelTypes::VRect;

// Crossed edges count as empty too, which lets overlap return a crossed rectangle for two that do
// not meet.
bool isEmpty(const VRect& r)
{
    return r.top >= r.bottom || r.left >= r.right;
}

VRect overlap(const VRect& a, const VRect& b)
{
    return {std::max(a.top, b.top), std::max(a.left, b.left), std::min(a.bottom, b.bottom),
            std::min(a.right, b.right)};
}

// The bounding box of both, so it can also cover area that lies in neither; such area is drawn
// again.
VRect unite(const VRect& a, const VRect& b)
{
    return {std::min(a.top, b.top), std::min(a.left, b.left), std::max(a.bottom, b.bottom),
            std::max(a.right, b.right)};
}

} // namespace

void CPIDrawerSwapGW::InitDrawerSwapGW(unsigned char margin)
{
    _margin = margin;
    _offscreen = nullptr;
    _width = _height = 0;
    _lastSource = _lastDestination = VRect{};
    _done = 1;
    _index = 0;
    for (VRect& s : _strips)
        s = VRect{};
    _piece = _pieceDestination = VRect{};
}

void CPIDrawerSwapGW::DisposeDrawerSwapGW()
{
    qelADMImageSuite2().Destroy(_offscreen);
    _offscreen = nullptr;
}

// Rates set here take precedence over those the updates would otherwise derive from their own
// rectangles.
void CPIDrawerSwapGW::SetRate(VRect* source, VRect* destination)
{
    _rates.SetRects(*source, *destination);
}

// Example: a strip whose left edge maps to view column 130, with the destination starting at 100,
// lands at picture column 30.
CPIDrawerSwapGW::VRect CPIDrawerSwapGW::_inPicture(const CProportionalVRects& rates, const VRect& source,
                                                   const VRect& lastDestination) const
{
    VRect r = rates.GetDestination(source);
    r.top -= lastDestination.top;
    r.bottom -= lastDestination.top;
    r.left -= lastDestination.left;
    r.right -= lastDestination.left;
    return r;
}

void CPIDrawerSwapGW::_shift(int32_t dv, int32_t dh)
{
    // The snapshot is needed because the picture is both the source and the target of the move.
    cairo_surface_t* before = _offscreen->CreateSnapshot();
    NDrawer* drawer = _offscreen->BeginDrawer();
    if (!drawer || !before) {
        if (drawer)
            _offscreen->EndDrawer(drawer);
        if (before)
            cairo_surface_destroy(before);
        throw int16_t(-108);
    }
    cairo_t* cr = static_cast<cairo_t*>(drawer->GetPortRef());
    const double w = double(_width), h = double(_height);
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_clip(cr);
    // The picture onto itself, moved; the part it no longer covers cleared.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    // With dh -10 in a picture 100 wide, old column 10 lands in column 0 and columns 90 to 99 are
    // left uncovered.
    cairo_set_source_surface(cr, before, dh, dv);
    cairo_rectangle(cr, dh, dv, w, h);
    cairo_fill(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    // Under the even-odd rule the area inside both rectangles counts as outside, so just the
    // uncovered part is cleared: columns 90 to 99 in the example, while -10 to -1 falls to the
    // clip.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_rectangle(cr, dh, dv, w, h);
    cairo_fill(cr);
    cairo_restore(cr);
    _offscreen->EndDrawer(drawer);
    cairo_surface_destroy(before);
}

int16_t CPIDrawerSwapGW::_draw(const VRect& source, const VRect& destination, void* data)
{
    NDrawer* drawer = _offscreen->BeginDrawer();
    if (!drawer)
        return -108;
    int16_t err = 0;
    try {
        err = UpdateDraw(&source, &destination, drawer, data);
    } catch (...) {
        // The drawer has to be ended on this path too, before the exception goes on.
        _offscreen->EndDrawer(drawer);
        throw;
    }
    _offscreen->EndDrawer(drawer);
    return err;
}

// Chooses between a full redraw and strips. When it returns Strips the pixels have already been
// moved, so the caller must draw those strips to complete the picture.
CPIDrawerSwapGW::Plan CPIDrawerSwapGW::_prepare(const VRect& s, const VRect& d, const VRect& v, bool full,
                                                const CProportionalVRects&, VRect strips[4], int16_t& err)
{
    const int64_t m = _margin ? int64_t(2 * UScale::ZoomInMax()) : 0;
    const int64_t width = int64_t(v.right) - v.left + m, height = int64_t(v.bottom) - v.top + m;
    if (!_offscreen || _offscreen->GetWidth() != width || _offscreen->GetHeight() != height) {
        qelADMImageSuite2 images;
        images.Destroy(_offscreen);
        _offscreen = images.Create(int32_t(width), int32_t(height), 1);
        // Zeroed before the check, so a failed creation leaves no size behind for a null picture.
        _width = _height = 0;
        if (!_offscreen) {
            err = -108;
            return Plan::Failed;
        }
        _width = width;
        _height = height;
        if (NDrawer* drawer = _offscreen->BeginDrawer()) {
            drawer->Clear();
            _offscreen->EndDrawer(drawer);
        }
        return Plan::Full;
    }
    if (full)
        return Plan::Full;
    const VRect o = overlap(_lastSource, s);
    if (isEmpty(o))
        return Plan::Full;
    // The offset is old minus new: a destination going from left 0 to left 10 moves the pixels by
    // -10, to the left.
    _shift(_lastDestination.top - d.top, _lastDestination.left - d.left);
    // The strips above and below take the full width, those at the sides just the overlap's rows,
    // so no two cover the same pixels. Going from rows 0-100, columns 0-100 to rows 10-110,
    // columns 20-120 leaves the first two empty, the third with columns 100-120 of rows 10-100 and
    // the last with rows 100-110.
    strips[0] = {s.top, s.left, o.top, s.right};
    strips[1] = {o.top, s.left, o.bottom, o.left};
    strips[2] = {o.top, o.right, o.bottom, s.right};
    strips[3] = {o.bottom, s.left, s.bottom, s.right};
    return Plan::Strips;
}

int16_t CPIDrawerSwapGW::UpdateOffscreen(const VRect* source, const VRect* destination, const VRect* view,
                                         unsigned char full, void* data)
{
    try {
        // Works on a copy, so rates derived from this call's rectangles are not kept.
        // UpdateOffscreenInit stores them instead, because the later UpdateOffscreenNext calls map
        // with _rates.
        CProportionalVRects rates(_rates);
        if (rates.IsEmpty())
            rates.SetRects(*source, *destination);
        VRect strips[4]{};
        int16_t err = 0;
        const Plan plan = _prepare(*source, *destination, *view, full != 0, rates, strips, err);
        if (plan == Plan::Failed)
            return err;
        if (plan == Plan::Strips) {
            for (const VRect& strip : strips) {
                if (isEmpty(strip))
                    continue;
                const VRect r = _inPicture(rates, strip, *destination);
                if ((err = PrepareDraw(&strip, &r, data)) != 0 || (err = _draw(strip, r, data)) != 0)
                    return err;
            }
        } else {
            const VRect r = _inPicture(rates, *source, *destination);
            if ((err = PrepareDraw(source, &r, data)) != 0 || (err = _draw(*source, r, data)) != 0)
                return err;
        }
        _lastSource = *source;
        _lastDestination = *destination;
        return 0;
    } catch (int16_t code) {
        return code;
    }
}

int16_t CPIDrawerSwapGW::UpdateOffscreenInit(const VRect* source, const VRect* destination, const VRect* view,
                                             unsigned char full, void* data)
{
    (void)data;
    try {
        if (_rates.IsEmpty())
            _rates.SetRects(*source, *destination);
        VRect strips[4]{};
        int16_t err = 0;
        const Plan plan = _prepare(*source, *destination, *view, full != 0, _rates, strips, err);
        if (plan == Plan::Failed)
            return err;
        if (plan == Plan::Full) {
            strips[0] = strips[1] = strips[2] = VRect{};
            strips[3] = *source;
        }
        for (int i = 0; i < 4; ++i) {
            VRect& pending = _strips[i];
            // Strips left from an unfinished round are still undrawn although _lastSource already
            // covers them, so they are merged and not replaced: columns 100-120 pending and
            // 120-130 new become 100-130.
            if (!isEmpty(pending) && !isEmpty(strips[i]))
                pending = unite(pending, strips[i]);
            else if (isEmpty(pending))
                pending = strips[i];
            // Whatever has scrolled out of the source in the meantime no longer needs drawing.
            pending = overlap(pending, *source);
            if (isEmpty(pending))
                pending = VRect{};
        }
        // The strips may have changed, so the first one left is walked from its start again, which
        // an empty piece stands for.
        _piece = _pieceDestination = VRect{};
        _lastSource = *source;
        _lastDestination = *destination;
        _done = 0;
        _index = 0;
        return 0;
    } catch (int16_t code) {
        return code;
    }
}

int16_t CPIDrawerSwapGW::UpdateOffscreenNext(VRect* source, VRect* destination, unsigned char* done,
                                             void* data)
{
    *source = *destination = VRect{};
    *done = _done;
    if (!_offscreen)
        return -108;
    try {
        while (_index < 4 && isEmpty(_strips[_index]))
            ++_index;
        if (_index >= 4) {
            _done = 1;
            *done = 1;
            return 0;
        }
        const VRect strip = _strips[_index];
        const VRect r = _inPicture(_rates, strip, _lastDestination);
        // Copies are advanced here and stored after the drawing has succeeded, so after an error
        // the next call starts from the same place.
        VRect piece = _piece, pieceDestination = _pieceDestination;
        if (int16_t err = PrepareDraw(&strip, &r, &piece, &pieceDestination, data))
            return err;
        // The strip is finished. This call draws nothing and returns empty rectangles; after the
        // last strip it reports done at once, without a further call.
        if (isEmpty(piece)) {
            _strips[_index] = VRect{};
            _piece = _pieceDestination = VRect{};
            if (_index == 3)
                _done = 1;
            ++_index;
            *done = _done;
            return 0;
        }
        if (int16_t err = _draw(piece, pieceDestination, data))
            return err;
        _piece = piece;
        _pieceDestination = pieceDestination;
        *source = piece;
        *destination = pieceDestination;
        *done = 0;
        return 0;
    } catch (int16_t code) {
        return code;
    }
}

int16_t CPIDrawerSwapGW::DrawOffscreen(int16_t h, int16_t v, NDrawer* drawer)
{
    try {
        if (_offscreen)
            qelADMDrawerSuite5().DrawADMImage(drawer, _offscreen, ADMPoint{v, h});
        return 0;
    } catch (int16_t code) {
        return code;
    }
}
