/*
 * Paints the curve, grid and histogram panes through an NDrawer. Each UpdateDraw casts the untyped
 * record to its own type, paints from back to front and answers 0 whether or not it painted. A
 * Frame sets origin and clip while it lives and puts the old ones back on return, so shapes drawn
 * under it use the rectangle's own coordinates. Both curve panes share strokeCurve, which leaves
 * the line itself to UCurveBezierDrawer::Draw.
 */
#include "CPICurveDrawersGW.h"

#include "CCurveBezier.h"
#include "NDrawer.h"
#include "NOffscreen.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using qelTypes::VPoint;
using qelTypes::VRect;

// Size in points of the buffer of the last Draw that got as far as calculating; one value serves
// all curves.
int64_t gLastBuffer = 0;

NRect<long> nrect(long top, long left, long bottom, long right)
{
    NRect<long> r;
    r.top = top, r.left = left, r.bottom = bottom, r.right = right;
    return r;
}

NPoint<long> npoint(long v, long h)
{
    NPoint<long> p;
    p.v = v, p.h = h;
    return p;
}

NRGBColor ncolour(const RGBColor& c)
{
    return NRGBColor(c.red, c.green, c.blue);
}

long roundAway(double x)
{
    return long(std::lround(x));
}

// Origin and clip of the rectangle for the drawing; restored when it goes.
class Frame {
public:
    // The old values have to be read before the new are set. The drawer is used unchecked, so
    // callers test it for null first.
    Frame(NDrawer* drawer, const VRect& rect) : _drawer(drawer)
    {
        drawer->GetOrigin(_origin);
        drawer->GetClipRect(_clip);
        drawer->SetOrigin(npoint(-rect.top, -rect.left));
        drawer->SetClipRect(nrect(rect.top, rect.left, rect.bottom, rect.right));
    }
    ~Frame()
    {
        _drawer->SetClipRect(_clip);
        _drawer->SetOrigin(_origin);
    }
    Frame(const Frame&) = delete;
    Frame& operator=(const Frame&) = delete;

private:
    NDrawer* _drawer;
    NPoint<long> _origin;
    NRect<long> _clip;
};

// A column of one pixel from v = from to v = to (exclusive) at h.
void column(NDrawer* drawer, long h, long from, long to)
{
    if (to > from)
        drawer->FillRect(nrect(from, h, to, h + 1));
}

// The curve in the record's colour over its bounds, with the handle dots
// in curve mode.
void strokeCurve(NDrawer* drawer, CCurveBezier* curve, const VRect& bounds, double hScale, double vScale,
                 const RGBColor& colour)
{
    drawer->SetRGBColor(ncolour(colour));
    UCurveBezierDrawer::Draw(curve, drawer, 0, bounds, float(hScale), float(vScale));
    if (curve->GetMode() != CCurve::kModeCurve)
        return;
    for (int i = 0; i < curve->CountItems(); ++i) {
        TCB2Point point{};
        if (!curve->GetItem(i, &point))
            continue;
        const long h = roundAway(point.out.h * hScale), v = roundAway(point.out.v * vScale);
        // A square of five by five pixels centred on the handle, as the far edges are exclusive.
        // The bounds do not limit the dots; the caller's clip does.
        drawer->FillRect(nrect(v - 2, h - 2, v + 3, h + 3));
    }
}

} // namespace

// ---- the stroke ----

int64_t UCurveBezierDrawer::LastBufferSize()
{
    return gLastBuffer;
}

void UCurveBezierDrawer::Draw(CCurveBezier* curve, NDrawer* drawer, int32_t steps, const VRect& bounds,
                              float hScale, float vScale)
{
    if (!curve || !drawer)
        return;
    const int32_t mode = curve->GetMode();
    if (mode != CCurve::kModeCurve && mode != CCurve::kModeFree)
        return;
    std::vector<VPoint> points(static_cast<size_t>(kBufferStep));
    int64_t count = 0;
    // Calculate reports at most the capacity: a full buffer may have cut
    // the curve short, so it grows until the curve fits.
    for (;;) {
        count = curve->Calculate(points.data(), int64_t(points.size()), steps, bounds, hScale, vScale);
        // A count equal to the capacity is ambiguous, so even a curve that fills the buffer
        // exactly is calculated again, from its start, with one step more room.
        if (count < int64_t(points.size()))
            break;
        points.resize(points.size() + size_t(kBufferStep));
    }
    gLastBuffer = int64_t(points.size());
    if (curve->CountItems() < 2 || count < 2)
        return;
    std::vector<NPoint<long>> line(static_cast<size_t>(count));
    for (int64_t i = 0; i < count; ++i)
        line[size_t(i)] = npoint(points[size_t(i)].v, points[size_t(i)].h);
    if (mode == CCurve::kModeCurve) {
        drawer->DrawPolygon(line.data(), long(count), 1, NDrawer::kAntialias);
        return;
    }
    for (int64_t i = 1; i < count; ++i)
        drawer->DrawLine(line[size_t(i - 1)], line[size_t(i)], 1, NDrawer::kAntialias);
}

// ---- hue ----

CPICurveHue256DrawerGW::~CPICurveHue256DrawerGW() = default;

int16_t CPICurveHue256DrawerGW::UpdateDraw(const VRect* rect, NDrawer* drawer, void* data)
{
    const auto* d = static_cast<const TCurveHueDrawData*>(data);
    if (!d || !d->curve || !rect || !drawer)
        return 0;
    Frame frame(drawer, *rect);
    if (d->background) {
        drawer->DrawImage(*d->background, npoint(0, 0));
        // The second copy starts 256 units on, at 512 for a scale of 2, so a rectangle further to
        // the right still has a background.
        drawer->DrawImage(*d->background, npoint(0, long(256 * d->hScale)));
    }
    const long c = roundAway(rect->left / d->hScale);
    const long top = rect->top - 1, bottom = rect->bottom - 1, half = (rect->bottom - rect->top) / 2;
    // c is the unit at the left edge and decides whether a mark is shown one turn further on. At
    // scale 1, a base mark of 10 lands at 265 for c = 128 but stays at 10 for c = 127. A pick
    // moves on when it is not right of the edge: for c = 100, 40 lands at 295 and 150 stays.
    const long baseX = long((c > 127 ? d->baseMark + 255 : d->baseMark) * d->hScale);
    long pickX = -1;
    if (d->pickMark != -1)
        pickX = long((d->pickMark > c ? d->pickMark : d->pickMark + 255) * d->hScale);
    // Marks on the same pixel share the column, green below and red above. In a rectangle from 0
    // to 100, green takes rows 49 to 98 and red -1 to 48. An odd height leaves one row to both,
    // and red, drawn later, takes it.
    const bool shared = d->pickMark != -1 && pickX == baseX;
    if (d->pickMark != -1) {
        drawer->SetRGBColor(NRGBColor(0, 65535, 0));
        column(drawer, pickX, shared ? top + half : top, bottom);
    }
    drawer->SetRGBColor(NRGBColor(65535, 0, 0));
    column(drawer, baseX, top, shared ? bottom - half : bottom);
    strokeCurve(drawer, d->curve, d->bounds, d->hScale, d->vScale, d->colour);
    return 0;
}

// ---- level ----

CPICurveLevelDrawerGW::~CPICurveLevelDrawerGW() = default;

int16_t CPICurveLevelDrawerGW::UpdateDraw(const VRect* rect, NDrawer* drawer, void* data)
{
    const auto* d = static_cast<const TCurveLevelDrawData*>(data);
    if (!d || !rect || !drawer)
        return 0;
    Frame frame(drawer, *rect);
    if (d->background)
        drawer->DrawImage(*d->background, npoint(0, 0));
    if (!d->curve)
        return 0;
    const long top = rect->top - 1, bottom = rect->bottom - 1, height = rect->bottom - rect->top;
    const long base = long(d->baseMark * d->hScale);
    const long pick = d->pickMark != -1 ? long(d->pickMark * d->hScale) : -1;
    const long result = d->resultMark != -1 ? long(d->resultMark * d->hScale) : -1;
    drawer->SetRGBColor(NRGBColor(65535, 0, 0));
    column(drawer, base, top, bottom);
    if (pick != -1) {
        drawer->SetRGBColor(NRGBColor(0, 65535, 0));
        column(drawer, pick, pick == base ? top + height / 2 : top, bottom);
    }
    if (result != -1) {
        long from = top;
        // Later marks paint over earlier ones, so each starts lower where they coincide. With all
        // three on one pixel in a rectangle from 0 to 100, red starts at -1, green at 49 and blue
        // at 74. A pick of -1 cannot match, as the result is not -1 here.
        if (result == base && result == pick)
            from = top + height * 3 / 4;
        else if (result == base || result == pick)
            from = top + height / 2;
        drawer->SetRGBColor(NRGBColor(0, 0, 65535));
        column(drawer, result, from, bottom);
    }
    strokeCurve(drawer, d->curve, d->bounds, d->hScale, d->vScale, d->colour);
    return 0;
}

// ---- grid ----

CPIGridDrawerGW::~CPIGridDrawerGW() = default;

int16_t CPIGridDrawerGW::UpdateDraw(const VRect* rect, NDrawer* drawer, void* data)
{
    const auto* d = static_cast<const TGridDrawData*>(data);
    if (!d || !rect || !drawer)
        return 0;
    const long width = rect->right - rect->left, height = rect->bottom - rect->top;
    drawer->SetRGBColor(ncolour(d->back));
    // Filled before the Frame exists, hence from 0 and not from the rectangle's corner.
    drawer->FillRect(nrect(0, 0, height, width));
    if ((d->verticalCount <= 0 || !d->vertical) && (d->horizontalCount <= 0 || !d->horizontal))
        return 0;
    Frame frame(drawer, *rect);
    drawer->SetRGBColor(ncolour(d->line));
    for (int64_t i = 0; d->horizontal && i < d->horizontalCount; ++i) {
        // Positions are fractions of the height: 0.5 of 100 rows from 0 gives row 49, and 0 gives
        // the row above the rectangle, which the clip cuts. Painting every second pixel makes the
        // line dotted.
        const long v = rect->top + roundAway(height * d->horizontal[i]) - 1;
        for (long k = 0; k < width; k += 2)
            drawer->FillRect(nrect(v, rect->left + 1 + k, v + 1, rect->left + 2 + k));
    }
    for (int64_t i = 0; d->vertical && i < d->verticalCount; ++i) {
        const long h = rect->left + roundAway(width * d->vertical[i]) - 1;
        for (long k = 0; k < height; k += 2)
            drawer->FillRect(nrect(rect->top + 1 + k, h, rect->top + 2 + k, h + 1));
    }
    return 0;
}

// ---- histogram ----

CPIHistogramDrawerGW::~CPIHistogramDrawerGW() = default;

int16_t CPIHistogramDrawerGW::UpdateDraw(const VRect* rect, NDrawer* drawer, void* data)
{
    const auto* d = static_cast<const THistogramDrawData*>(data);
    if (!d || !rect || !drawer)
        return 0;
    const long width = rect->right - rect->left, H = rect->bottom - rect->top;
    drawer->SetRGBColor(ncolour(d->back));
    drawer->FillRect(nrect(0, 0, H, width));
    if (!d->values || H <= 0 || width <= 0)
        return 0;
    Frame frame(drawer, *rect);
    long double M = 0;
    for (int i = 0; i < 256; ++i)
        M = std::max(M, d->values[i]);
    // g is the width of a bucket, held at 1 or more because it divides below: a maximum of 10000
    // over 100 rows gives 100, and a value of 2450 then falls in bucket 24.
    const long double g = std::max<long double>(1, std::trunc(M / H));
    // The buckets reach about H (the areas are lower than 256 pixels); the
    // few values beyond the last bucket count in it.
    std::vector<long> buckets(256, 0);
    for (int i = 0; i < 256; ++i)
        ++buckets[size_t(std::clamp<long double>(std::trunc(d->values[i] / g), 0, 255))];
    // Finds the bucket by which nearly all values are held, so a few peaks do not flatten the
    // rest. 100 rows ask for 96 * 255 / 100 = 244 of the 256 values; 4 rows or fewer skip the
    // search and j stays 0.
    const long threshold = (H - 4) * 255 / H;
    long j = 0;
    if (threshold > 0) {
        long held = 0;
        for (j = 0; j < 256; ++j) {
            held += buckets[size_t(j)];
            if (held >= threshold)
                break;
        }
        j = std::min<long>(j + 1, 256);
    }
    // If the search ended at bucket 24, j is 25 and, with g 100 and 100 rows, the scale is 100 /
    // 5200: the value 2450 reaches 47 pixels and 5200 the full height. Values up to the found
    // bucket thus stay below half the height.
    const long double scale = H / (2 * g * (j + 1));
    drawer->SetRGBColor(ncolour(d->bar));
    for (long k = 0; k < width; ++k) {
        // k is below width, so the index stays below 256: 512 columns show each value twice, 128
        // show every second one.
        const long double value = d->values[size_t(k * 256 / width)] * scale;
        if (value <= 0)
            continue;
        // Values scaled beyond H are cut to the full height, so a peak ends at the top of the
        // rectangle.
        const long reach = value > H ? long(std::trunc(rect->bottom - (long double)H))
                                     : long(std::trunc(rect->bottom - value));
        column(drawer, rect->left + k, reach, rect->bottom);
    }
    return 0;
}
