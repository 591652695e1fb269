/*
 * Carries a fill onto the photograph by working backwards, from destination pixels to points of
 * the fill. Filter checks the record and the blocks, gathers what stays constant for the call
 * (angles, tone table, sampler, fill origin) in a TCall, and hands it to _paintSector for each
 * sector of the model grid. _paintSector keeps the sector's edges and vanishing points in members
 * and redefines two member lines for every pixel, so one object can serve only one call at a time.
 * The refusals all come before the first write. The record must be in place before Filter runs.
 */
#include "CLumetraFilter.h"

#include "CFGridSelection.h"
#include "CLine.h"
#include "CLumetraPanel.h"
#include "CSegment.h"
#include "LumetraFillSampler.h"
#include "LumetraToneTable.h"
#include "UDPolygon.h"
#include "UGridRound.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace {

using qelTypes::TImageRect;
using qelTypes::VRect;

using qelgrid::RoundCellDown;
using qelgrid::RoundCellUp;

struct TBox {
    int64_t top, left, bottom, right;
};

TBox Scaled(const VRect& r, double s)
{
    // Clamped while still a double, so a huge scale ends at the 32-bit limit instead of
    // overflowing when the value becomes an integer.
    auto lim = [](double v) { return std::clamp(v, -2147483647.0, 2147483647.0); };
    return TBox{RoundCellDown(lim(r.top * s)), RoundCellDown(lim(r.left * s)), RoundCellUp(lim(r.bottom * s)),
                RoundCellUp(lim(r.right * s))};
}

int64_t Width(const VRect& r)
{
    // Widened before the subtraction: a rectangle from -2000000000 to 2000000000 is 4000000000
    // wide, more than 32 bits hold.
    return int64_t(r.right) - r.left;
}

int64_t Height(const VRect& r)
{
    return int64_t(r.bottom) - r.top;
}

int Planes(const TImageRect& b)
{
    // hiPlane is inclusive: planes 0 to 2 count as 3.
    return b.hiPlane - b.loPlane + 1;
}

// Plane k of pixel (x, y) of a block addressed with an offset and the
// bounds that place it.
uint8_t* At(const TImageRect& b, const VRect& offset, const VRect& bounds, int64_t x, int64_t y, int k)
{
    // With 3 planes, rowBytes 300, colBytes 3, planeBytes 1, offset top 2 and left 5, and bounds
    // starting at 0, plane 2 of pixel (10, 1) lies at 15 + 600 + 300 + 30 + 2 = byte 947.
    return static_cast<uint8_t*>(b.data) + int64_t(Planes(b)) * offset.left + offset.top * b.rowBytes +
           (y - bounds.top) * b.rowBytes + (x - bounds.left) * b.colBytes + k * b.planeBytes;
}

// A plane block read over the destination's bounds must cover them.
bool Covers(const TImageRect* b, const VRect& bounds)
{
    // Only sizes are compared, not positions, because At is given the destination's bounds for
    // these blocks and so lays their origin on the destination's top-left corner.
    return b && b->data && Height(b->bounds) >= Height(bounds) && Width(b->bounds) >= Width(bounds);
}

float Distance(double ax, double ay, double bx, double by)
{
    return std::hypot(static_cast<float>(ax - bx), static_cast<float>(ay - by));
}

// How far a point lies along a pixel line from its near end: its distance
// from that end when 1 or more, else the length less its distance from the
// far end (single precision).
float FromNearEnd(const double* q, double nearX, double nearY, double farX, double farY, float length)
{
    // Close to the near end a plain distance would lose its sign. On a line of length 10, a point
    // 0.5 before the near end is 10.5 from the far end, which gives 10 - 10.5 = -0.5 rather than
    // 0.5.
    const float n = Distance(q[0], q[1], nearX, nearY);
    return n >= 1 ? n : length - Distance(q[0], q[1], farX, farY);
}

// Degrees reduced below 360 (negative angles stay) with their sine and
// cosine; exactly 0 gives 0 and 1.
void Turn(double degrees, double* sn, double* cs)
{
    while (degrees >= 360)
        degrees -= 360;
    if (degrees == 0) {
        *sn = 0;
        *cs = 1;
        return;
    }
    const double r = degrees * std::numbers::pi / 180.0;
    *sn = std::sin(r);
    *cs = std::cos(r);
}

} // namespace

// What one Filter call works out once and every sector then reads. It is passed as const, and the
// block pointers are borrowed from the caller.
struct CLumetraFilter::TCall {
    TImageRect* src;
    TImageRect* dst;
    VRect srcOffset, dstOffset;
    CFGridSelection* model;
    CFGridSelection* texture;
    int channels;
    lumetratone::TToneTable tone;
    double sinA, cosA;
    // Left and top of the whole texture grid after scaling: the pivot about which fill points are
    // turned.
    double GL, GT;
    lumetrafill::TSampler sampler;
};

CLumetraFilter::CLumetraFilter()
    : _left(std::make_unique<CSegment>()), _right(std::make_unique<CSegment>()), _top(std::make_unique<CSegment>()),
      _bottom(std::make_unique<CSegment>()), _across(std::make_unique<CLine>()), _down(std::make_unique<CLine>())
{
}

// Defined here, where CSegment and CLine are complete types; the header only declares them, and
// unique_ptr cannot delete an incomplete type.
CLumetraFilter::~CLumetraFilter() = default;

void CLumetraFilter::SetFilterData(char* data)
{
    // Null keeps the previous record. The bytes are copied but not what its pointers refer to, so
    // the panel, mask and shadows must outlive the Filter call.
    if (data)
        std::memcpy(&_data, data, sizeof _data);
}

char* CLumetraFilter::GetFilterDataAddr()
{
    // This is the live record, not a copy: a write through the address takes effect at the next
    // Filter.
    return reinterpret_cast<char*>(&_data);
}

int16_t CLumetraFilter::Filter(TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect)
{
    const TLumetraFilterData& d = _data;
    const int channels = d.channels;
    if (channels != 1 && channels != 3 && channels != 4)
        return 0;
    // A missing panel or grid means nothing to paint, which is success. This is tested before the
    // blocks, so such a record answers 0 even with null blocks.
    if (!d.panel || !d.panel->GetGrid() || !d.panel->GetImageAreaGrid())
        return 0;

    TCall call{};
    call.src = src;
    call.dst = dst;
    // Only the top and left of these rectangles are used, as offsets into the data; null means no
    // offset.
    call.srcOffset = srcRect ? *srcRect : VRect{};
    call.dstOffset = dstRect ? *dstRect : VRect{};
    call.model = d.panel->GetGrid();
    call.texture = d.panel->GetImageAreaGrid();
    call.channels = channels;

    // What the walk reads and writes must lie in the blocks it was given.
    if (!dst || !dst->data || !src || !src->data || Planes(*dst) < channels || Planes(*src) < channels)
        return kRefused;
    const VRect& bounds = dst->bounds;
    // Source pixels are fetched at the destination's own coordinates, so the source has to contain
    // the destination's bounds, not merely match their size.
    if (src->bounds.top > bounds.top || src->bounds.left > bounds.left || src->bounds.bottom < bounds.bottom ||
        src->bounds.right < bounds.right)
        return kRefused;
    if (call.srcOffset.top < 0 || call.srcOffset.left < 0 || call.dstOffset.top < 0 || call.dstOffset.left < 0)
        return kRefused;
    if ((d.mask && !Covers(d.mask, bounds)) || (d.shadows && !Covers(d.shadows, bounds)) ||
        (d.shadowSource >= 0 && !d.shadows))
        return kRefused;

    // Sine and cosine of the opposite turn, for the sampler: 30 degrees gives 330, and -30 gives
    // 390, which Turn reduces to 30. An angle of 0 gives 360, which Turn brings back to exactly 0.
    double sinB = 0, cosB = 1;
    const double a = d.panel->GetImageAreaAngle() + d.angleOffset;
    Turn(a, &call.sinA, &call.cosA);
    {
        double reduced = a;
        while (reduced >= 360)
            reduced -= 360;
        Turn(360 - reduced, &sinB, &cosB);
    }
    // Fills call.sampler, which the walk calls for each pixel, so a non-zero code has to end the
    // call here.
    if (const int16_t code = lumetrafill::Choose(d, channels, sinB, cosB, &call.sampler); code != 0)
        return code;
    call.tone = lumetratone::Build(d.panel->GetContrast(), d.panel->GetBrightness(), d.panel->GetLight());

    VRect textureBounds{};
    call.texture->RectGrid(&textureBounds);
    const TBox origin = Scaled(textureBounds, d.textureScale);
    call.GL = double(origin.left);
    call.GT = double(origin.top);

    int first = 0, second = 0;
    call.model->GetNumOfSectors(&first, &second);
    for (int j = 0; j < second; ++j)
        for (int i = 0; i < first; ++i)
            _paintSector(call, i, j);
    return 0;
}

void CLumetraFilter::_paintSector(const TCall& call, int i, int j)
{
    const TLumetraFilterData& d = _data;
    const VRect& bounds = call.dst->bounds;
    VRect sector{};
    if (!call.model->RectSector(i, j, &sector))
        return;
    // The scaled bounding box, cut to the destination, limits the pixels visited; the polygon test
    // below decides which of them belong to the sector.
    const TBox s = Scaled(sector, d.viewScale);
    const int64_t x0 = std::max<int64_t>(s.left, bounds.left), x1 = std::min<int64_t>(s.right, bounds.right);
    const int64_t y0 = std::max<int64_t>(s.top, bounds.top), y1 = std::min<int64_t>(s.bottom, bounds.bottom);
    if (x0 >= x1 || y0 >= y1)
        return;

    // Corners run round the sector: 0 to 1 is the top edge, 1 to 2 the right, 3 to 2 the bottom
    // and 0 to 3 the left.
    qelTypes::FPoint q[4]{};
    if (!call.model->GetSector(i, j, &q[0], &q[1], &q[2], &q[3]))
        return;
    double px[4], py[4];
    for (int k = 0; k < 4; ++k) {
        px[k] = q[k].h * d.viewScale;
        py[k] = q[k].v * d.viewScale;
    }
    VRect textureSector{};
    call.texture->RectSector(i, j, &textureSector);
    const TBox T = Scaled(textureSector, d.textureScale);
    const double tw = double(T.right - T.left), th = double(T.bottom - T.top);

    _left->RedefineByPoints(px[0], py[0], px[3], py[3]);
    _right->RedefineByPoints(px[1], py[1], px[2], py[2]);
    _top->RedefineByPoints(px[0], py[0], px[1], py[1]);
    _bottom->RedefineByPoints(px[3], py[3], px[2], py[2]);
    // An answer of 0 means the two lines cross. The CLine qualifier picks the base class's
    // Intersect for the segments; the crossing is the vanishing point of that pair of edges.
    _leftRightMeet = _left->CLine::Intersect(_right.get(), &_i1x, &_i1y) == 0;
    _topBottomMeet = _top->CLine::Intersect(_bottom.get(), &_i2x, &_i2y) == 0;

    // A vanishing point on the sector's own edge becomes the corner there.
    constexpr double kOnEdge = 0.001;
    auto corner = [&](double* x, double* y, int k) {
        *x = px[k];
        *y = py[k];
    };
    if (_leftRightMeet) {
        if (_left->PtInSegment(_i1x, _i1y, kOnEdge)) {
            // The right edge's ends tell top from bottom: a crossing farther from corner 2 than
            // from corner 1 is at the top and becomes corner 0, otherwise corner 3.
            const bool far = Distance(_i1x, _i1y, px[2], py[2]) > Distance(_i1x, _i1y, px[1], py[1]);
            corner(&_i1x, &_i1y, far ? 0 : 3);
        } else if (_right->PtInSegment(_i1x, _i1y, kOnEdge)) {
            const bool far = Distance(_i1x, _i1y, px[3], py[3]) > Distance(_i1x, _i1y, px[0], py[0]);
            corner(&_i1x, &_i1y, far ? 1 : 2);
        }
    }
    if (_topBottomMeet) {
        if (_top->PtInSegment(_i2x, _i2y, kOnEdge)) {
            const bool far = Distance(_i2x, _i2y, px[3], py[3]) > Distance(_i2x, _i2y, px[2], py[2]);
            corner(&_i2x, &_i2y, far ? 1 : 0);
        } else if (_bottom->PtInSegment(_i2x, _i2y, kOnEdge)) {
            const bool far = Distance(_i2x, _i2y, px[1], py[1]) > Distance(_i2x, _i2y, px[0], py[0]);
            corner(&_i2x, &_i2y, far ? 3 : 2);
        }
    }
    const qelTypes::DPoint polygon[4] = {{py[0], px[0]}, {py[1], px[1]}, {py[2], px[2]}, {py[3], px[3]}};
    // Stand in for the direction to a vanishing point when opposite edges do not meet.
    const double topSlope = _top->GetSlope(), leftSlope = _left->GetSlope();
    const int channels = call.channels;
    // S holds four bytes, so further source planes are not read.
    const int srcPlanes = std::min(Planes(*call.src), 4);

    for (int64_t y = y0; y < y1; ++y)
        for (int64_t x = x0; x < x1; ++x) {
            int a = 255;
            if (d.mask) {
                a = *At(*d.mask, call.srcOffset, bounds, x, y, 0);
                if (a == 0)
                    continue;
            }
            const double Px = x + 0.5, Py = y + 0.5;
            if (!UDPolygon::PtInPolygon(polygon, 4, Px, Py))
                continue;
            uint8_t S[4]{}, D[4]{};
            for (int k = 0; k < srcPlanes; ++k)
                S[k] = *At(*call.src, call.srcOffset, call.src->bounds, x, y, k);
            for (int k = 0; k < channels; ++k)
                D[k] = *At(*call.dst, call.dstOffset, bounds, x, y, k);

            // In perspective, the sector's row through this pixel runs to the point where top and
            // bottom meet; with parallel edges it keeps the top's slope.
            if (_topBottomMeet)
                _across->RedefineByPoints(_i2x, _i2y, Px, Py);
            else
                _across->RedefineBySlopAndPoint(topSlope, Px, Py);
            if (_leftRightMeet)
                _down->RedefineByPoints(_i1x, _i1y, Px, Py);
            else
                _down->RedefineBySlopAndPoint(leftSlope, Px, Py);
            double Ax, Ay, Bx, By, Cx, Cy, Dx, Dy;
            // A pixel line parallel to an edge comes only from a degenerate
            // sector: no point of the fill, the pixel stays.
            if (_across->Intersect(_left.get(), &Ax, &Ay) != 0 || _across->Intersect(_right.get(), &Bx, &By) != 0 ||
                _down->Intersect(_top.get(), &Cx, &Cy) != 0 || _down->Intersect(_bottom.get(), &Dx, &Dy) != 0)
                continue;
            const float lenAB = Distance(Bx, By, Ax, Ay), lenCD = Distance(Dx, Dy, Cx, Cy);
            // Written as a negation so that a NaN length is skipped along with 0; both lengths are
            // divisors below.
            if (!(lenAB > 0) || !(lenCD > 0))
                continue;
            _across->InitAngle();
            _down->InitAngle();
            double am[2], ap[2], dm[2], dp[2];
            _across->LinePointsByDistance(Px, Py, -0.5, &am[0], &am[1]);
            _across->LinePointsByDistance(Px, Py, 0.5, &ap[0], &ap[1]);
            _down->LinePointsByDistance(Px, Py, -0.5, &dm[0], &dm[1]);
            _down->LinePointsByDistance(Px, Py, 0.5, &dp[0], &dp[1]);
            // Distance along the line becomes distance in the fill sector. With lenAB 50 and tw
            // 200, points at 9.5 and 10.5 give 38 and 42, so this pixel spans 4 fill units.
            const double uMinus = FromNearEnd(am, Ax, Ay, Bx, By, lenAB) * tw / lenAB;
            const double uPlus = FromNearEnd(ap, Ax, Ay, Bx, By, lenAB) * tw / lenAB;
            const double vMinus = FromNearEnd(dm, Cx, Cy, Dx, Dy, lenCD) * th / lenCD;
            const double vPlus = FromNearEnd(dp, Cx, Cy, Dx, Dy, lenCD) * th / lenCD;
            auto toFill = [&](double u, double v, double* tx, double* ty) {
                // Moves the point from the sector's corner to the pivot before turning. With sine
                // 1 and cosine 0, an offset of (10, 0) lands at (GL, GT + 10).
                u += double(T.left) - call.GL;
                v += double(T.top) - call.GT;
                *tx = call.cosA * u - call.sinA * v + call.GL;
                *ty = call.sinA * u + call.cosA * v + call.GT;
            };
            lumetrafill::TTexturePoint tp{};
            // Either end of the pixel's span may be the smaller, depending on which way the line
            // runs, hence the minimum here and the maximum for the far corner.
            toFill(std::min(uMinus, uPlus), std::min(vMinus, vPlus), &tp.x, &tp.y);
            if (call.sampler.needsFarCorner)
                toFill(std::max(uMinus, uPlus), std::max(vMinus, vPlus), &tp.x2, &tp.y2);
            uint8_t fill[4]{};
            int fillAlpha = -1;
            if (!call.sampler.sample(call.sampler, tp, fill, &fillAlpha))
                continue;

            // Stays at 255 for a shadowSource below -1; -1 takes the photograph's own luminance
            // and 0 or more the first plane of the shadows block.
            int g = 255;
            if (d.shadowSource == -1)
                g = lumetratone::Luminance(S, channels);
            else if (d.shadowSource >= 0)
                g = *At(*d.shadows, call.srcOffset, bounds, x, y, 0);
            const int32_t L = call.tone[std::clamp(g, 0, 255)];
            // A fillAlpha still at -1 leaves the mask value alone. Otherwise the two multiply: 128
            // with 255 gives 32640 >> 8 = 127.
            if (fillAlpha >= 0)
                a = (fillAlpha * a) >> 8;
            const double alpha = a / 255.0;
            const uint8_t* base = d.blendOverDestination ? D : S;
            for (int k = 0; k < channels; ++k) {
                // The change is cut toward zero: base 100, out 201 and a = 128 give 101 * 0.50196
                // = 50.7, so 150 is stored.
                const int out = lumetratone::Shade(fill[k], L);
                *At(*call.dst, call.dstOffset, bounds, x, y, k) =
                    static_cast<uint8_t>(base[k] + static_cast<int>(std::trunc((out - base[k]) * alpha)));
            }
        }
}
