// The geometry of a panel: model points mapped to texture points through the
// two grids, the model grid's outline, and the scaling, moving and
// re-resolving of the texture grid.
#include "NLumetraPanel.h"

#include "NLine.h"
#include "NPolygon.h"
#include "NUnitConvert.h"

#include <cmath>
#include <limits>
#include <vector>

namespace {

using qelTypes::FPoint;
using qelTypes::VPoint;
using qelTypes::VRect;

// A point in double precision with x horizontal and y vertical, used for the cell arithmetic so
// that the v and h order of the grid types matters only at the edges.
struct TXY {
    double x = 0, y = 0;
};

TXY XY(const FPoint& p)
{
    return TXY{p.h, p.v};
}

double Distance(const TXY& a, const TXY& b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

NSegment SegmentOf(const TXY& a, const TXY& b)
{
    return NSegment(a.x, a.y, b.x, b.y);
}

// The crossing of two lines; false when they are parallel or one line.
bool Cross(NLine& a, NLine& b, TXY* at)
{
    // The qualified call runs NLine's own version even when a side is passed as an NSegment, so
    // sides are crossed as lines and may meet beyond their ends.
    return a.NLine::Intersect(&b, &at->x, &at->y) == 0;
}

// The resolution is in pixels per inch: 72 pixels at 72 give 2.54 cm.
double Centimetres(double pixels, double resolution)
{
    return NUnitConvert::unit2unit(pixels, resolution, NUnitConvert::kPixel, NUnitConvert::kCentimeter);
}

VRect Bounds(NFGrid& grid)
{
    VRect r{};
    grid.RectGrid(&r);
    return r;
}

// The width and height of a grid's bounding rectangle, false when either is
// not positive (an empty or flat grid).
bool Extent(NFGrid& grid, VRect* r, double* w, double* h)
{
    *r = Bounds(grid);
    *w = double(r->right) - r->left;
    *h = double(r->bottom) - r->top;
    // Callers divide by both values, so zero must fail as well.
    return *w > 0 && *h > 0;
}

// Every point of the grid stretched about (top, left) by fh across and fv down.
void Stretch(NFGrid& grid, const VRect& r, float fh, float fv)
{
    int rows = 0, cols = 0;
    grid.GetNumOfPoints(&rows, &cols);
    // FPoint takes the vertical coordinate first.
    const FPoint origin{float(r.top), float(r.left)};
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j)
            grid.ProportionPoint(i, j, origin, fh, fv);
}

// The offset along a line through P: of the points half a pixel before and
// after P, the smaller distance from the near end (or, within a pixel of
// it, the length less the distance from the far end).
double Along(NLine& line, const TXY& p, const TXY& nearEnd, const TXY& farEnd, double length)
{
    // With the near end at 0, the far end at 10 and P at 4, the candidates are 3.5 and 4.5 and the
    // answer is 3.5. With P at 0.2 they lie at -0.3 and 0.7; a plain distance would lose the sign
    // of the first, but 10 - 10.3 keeps it, so the answer is -0.3.
    line.InitAngle();
    double best = std::numeric_limits<double>::infinity();
    for (double step : {-0.5, 0.5}) {
        TXY q;
        line.LinePointsByDistance(p.x, p.y, step, &q.x, &q.y);
        double d = Distance(q, nearEnd);
        if (d < 1)
            d = length - Distance(q, farEnd);
        best = std::min(best, d);
    }
    return best;
}

bool Finite(double v)
{
    // The bound keeps the later cast to int32_t defined; converting a double beyond the integer's
    // range is undefined behaviour.
    return std::isfinite(v) && std::abs(v) < 2147483647.0;
}

} // namespace

// Finds the model cell under the point, measures how far across and down the cell it lies, applies
// those fractions to the matching texture cell's rectangle and rotates the result. The output is
// written only on success.
int NLumetraPanel::CalculateTexturePt(VPoint modelPoint, VPoint* texturePoint, double angle)
{
    NFGridSelection& model = *_modelGrid.Grid();
    NFGridSelection& texture = *_textureGrid.Grid();
    const VRect pivot = Bounds(model);
    int rows = 0, cols = 0;
    model.GetNumOfPoints(&rows, &cols);
    const TXY P{double(modelPoint.h), double(modelPoint.v)};

    // The first cell, column by column, whose quadrilateral holds the point.
    int cellRow = -1, cellCol = -1;
    FPoint tl{}, tr{}, br{}, bl{};
    // The counts are of points, so there is one cell fewer each way. The break leaves only the
    // inner loop; the cellRow test ends the outer one, and the corners of the found cell stay in
    // tl, tr, br and bl.
    for (int c = 0; c + 1 < cols && cellRow < 0; ++c)
        for (int r = 0; r + 1 < rows; ++r) {
            model.GetSector(r, c, &tl, &tr, &br, &bl);
            const NPoint<double> quad[4] = {{tl.v, tl.h}, {tr.v, tr.h}, {br.v, br.h}, {bl.v, bl.h}};
            if (NPolygon<double>::PtInPolygon(quad, 4, P.x, P.y)) {
                cellRow = r;
                cellCol = c;
                break;
            }
        }
    VRect tex{};
    if (cellRow < 0 || !texture.RectSector(cellRow, cellCol, &tex))
        return -1;

    const TXY TL = XY(tl), TR = XY(tr), BR = XY(br), BL = XY(bl);
    NSegment left = SegmentOf(TL, BL), right = SegmentOf(TR, BR), top = SegmentOf(TL, TR),
             bottom = SegmentOf(BL, BR);
    TXY A, B;
    // A is where the left and right sides meet, B where the top and bottom meet. Parallel sides
    // have no such point, and the slope of a side is used instead.
    const bool hasA = Cross(left, right, &A), hasB = Cross(top, bottom, &B);
    constexpr double kOnSegment = 0.001;
    if (hasA) {
        // A meeting point that falls on a side itself is moved to one of that side's corners, at
        // the end where the opposite side is nearer. On the left side, being farther from BR than
        // from TR gives TL.
        if (left.PtInSegment(A.x, A.y, kOnSegment))
            A = Distance(A, BR) > Distance(A, TR) ? TL : BL;
        else if (right.PtInSegment(A.x, A.y, kOnSegment))
            A = Distance(A, BL) > Distance(A, TL) ? TR : BR;
    }
    if (hasB) {
        if (top.PtInSegment(B.x, B.y, kOnSegment))
            B = Distance(B, BL) > Distance(B, BR) ? TR : TL;
        else if (bottom.PtInSegment(B.x, B.y, kOnSegment))
            B = Distance(B, TR) > Distance(B, TL) ? BL : BR;
    }

    // Both lines pass through P and follow the cell's own perspective: across runs from side to
    // side, down from top to bottom. In a rectangular cell they are parallel to the sides.
    NLine across, down;
    if (hasB)
        across.RedefineByPoints(B.x, B.y, P.x, P.y);
    else
        across.RedefineBySlopAndPoint(top.GetSlope(), P.x, P.y);
    if (hasA)
        down.RedefineByPoints(A.x, A.y, P.x, P.y);
    else
        down.RedefineBySlopAndPoint(left.GetSlope(), P.x, P.y);
    TXY PL, PR, PT, PB;
    // A degenerate cell (a side of length 0, crossing sides) may give no
    // crossing: the point then has no texture point.
    if (!Cross(across, left, &PL) || !Cross(across, right, &PR) || !Cross(down, top, &PT) ||
        !Cross(down, bottom, &PB))
        return -1;
    const double W = Distance(PL, PR), H = Distance(PT, PB);
    // Written as a negation so that NaN is rejected along with zero before the divisions below.
    if (!(W > 0) || !(H > 0))
        return -1;
    const double dx = Along(across, P, PL, PR, W), dy = Along(down, P, PT, PB, H);
    // For a rectangular cell 100 wide with P 40 from its left side, Along gives 39.5; a texture
    // cell from 200 to 400 then yields 200 + 200 * 39.5 / 100 = 279.
    const double u = tex.left + (double(tex.right) - tex.left) * dx / W;
    const double v = tex.top + (double(tex.bottom) - tex.top) * dy / H;

    // The divisor is the number of degrees in a radian.
    const double theta = (TextureAngle() - angle) / 57.29577951308;
    const double c = std::cos(theta), s = std::sin(theta);
    const double h = c * (u - pivot.left) - s * (v - pivot.top) + pivot.left;
    const double vv = c * (v - pivot.top) + s * (u - pivot.left) + pivot.top;
    if (!Finite(h) || !Finite(vv))
        return -1;
    // Truncation goes towards zero, so -0.7 becomes 0.
    texturePoint->h = static_cast<int32_t>(std::trunc(h));
    texturePoint->v = static_cast<int32_t>(std::trunc(vv));
    return 0;
}

bool NLumetraPanel::PtInModelGrid(VPoint point)
{
    NFGridSelection& grid = *_modelGrid.Grid();
    int rows = 0, cols = 0;
    grid.GetNumOfPoints(&rows, &cols);
    if (rows < 1 || cols < 1)
        return false;
    // The border points are gathered in one round, top row, right column, bottom row, left column,
    // with no corner repeated: 3 rows by 4 columns give 4 + 2 + 3 + 1 = 10 vertices.
    std::vector<NPoint<double>> outline;
    auto add = [&](int r, int c) {
        FPoint p{};
        grid.GetPoint(r, c, &p);
        outline.push_back(NPoint<double>{p.v, p.h});
    };
    for (int c = 0; c < cols; ++c)
        add(0, c);
    for (int r = 1; r < rows; ++r)
        add(r, cols - 1);
    // A single row has no separate bottom edge; without the test its points would be added again.
    // The column test below does the same for a single column.
    if (rows > 1)
        for (int c = cols - 2; c >= 0; --c)
            add(rows - 1, c);
    if (cols > 1)
        for (int r = rows - 2; r >= 1; --r)
            add(r, 0);
    return NPolygon<double>::PtInPolygon(outline.data(), static_cast<int>(outline.size()), point.h, point.v);
}

double NLumetraPanel::GetGridsProportion(double resolution)
{
    VRect m{}, t{};
    double mw = 0, mh = 0, tw = 0, th = 0;
    if (!Extent(*_modelGrid.Grid(), &m, &mw, &mh) || !Extent(*_textureGrid.Grid(), &t, &tw, &th))
        return 1;
    const double textureRes = TextureRes();
    const double wRatio = Centimetres(mw, resolution) / Centimetres(tw, textureRes);
    const double hRatio = Centimetres(mh, resolution) / Centimetres(th, textureRes);
    const double proportion = (wRatio + hRatio) / 2;
    // The result is finite and above zero in every case, which lets GetMaxImageRealScale divide by
    // it. Width and height ratios of 2 and 4 give 3.
    return std::isfinite(proportion) && proportion > 0 ? proportion : 1;
}

double NLumetraPanel::GetMaxTextureScale()
{
    VRect r{};
    double w = 0, h = 0;
    if (!Extent(*_textureGrid.Grid(), &r, &w, &h))
        return 1;
    // Each ratio is the scale that adds 32000 pixels to one side, and the smaller one wins: 1000
    // by 2000 gives min(33, 17) = 17.
    return std::min((w + 32000) / w, (h + 32000) / h);
}

void NLumetraPanel::ApplyTextureScale(double scale)
{
    NFGridSelection& grid = *_textureGrid.Grid();
    VRect r{};
    double w = 0, h = 0;
    if (!Extent(grid, &r, &w, &h) || !std::isfinite(scale))
        return;
    // Both factors reduce to the scale itself: 1.5 on a width of 200 is (200 + 100) / 200.
    Stretch(grid, r, static_cast<float>((w + (scale * w - w)) / w),
            static_cast<float>((h + (scale * h - h)) / h));
}

void NLumetraPanel::ApplyTextureOffset(int dx, int dy)
{
    _textureGrid.Grid()->Offset(static_cast<float>(dx), static_cast<float>(dy));
}

void NLumetraPanel::ApplyTextureOffset(double imageResolution, int dx, int dy)
{
    const double r = TextureRes();
    float fx = static_cast<float>(dx), fy = static_cast<float>(dy);
    // An offset of 10 on an image at 144 moves a texture at 72 by 5. An image resolution that is
    // not positive cannot be divided by, so the offset is then used as given.
    if (r != imageResolution && imageResolution > 0) {
        fx = static_cast<float>(dx * r / imageResolution);
        fy = static_cast<float>(dy * r / imageResolution);
    }
    _textureGrid.Grid()->Offset(fx, fy);
}

void NLumetraPanel::SetTextureRes(double resolution, bool rescale)
{
    const double r = TextureRes();
    // Without rescale nothing changes, not even the stored resolution. The negated comparisons
    // also turn NaN away.
    if (!rescale || resolution == r || !(resolution > 0) || !(r > 0))
        return;
    NFGridSelection& grid = *_textureGrid.Grid();
    VRect bounds{};
    double w = 0, h = 0;
    if (!Extent(grid, &bounds, &w, &h))
        return;
    auto convert = [&](double pixels) {
        return NUnitConvert::unit2unit(Centimetres(pixels, r), resolution, NUnitConvert::kCentimeter,
                                       NUnitConvert::kPixel);
    };
    // Going from 72 to 144 doubles both sides, with the top-left of the bounding rectangle fixed.
    Stretch(grid, bounds, static_cast<float>(convert(w) / w), static_cast<float>(convert(h) / h));
    FPoint first{};
    // The stretch left the grid's position in old pixels, so the grid is now moved by what its
    // first point lacks: at 30, going from 72 to 144, it moves by 30 to reach 60.
    if (grid.GetPoint(0, 0, &first))
        grid.Offset(static_cast<float>(first.h * resolution / r - first.h),
                    static_cast<float>(first.v * resolution / r - first.v));
    // Stored last, so that the early returns leave grid and resolution in agreement.
    _texture.SetAttributeForKey("Resolution", resolution);
}

double NLumetraPanel::GetMaxImageRealScale(double resolution)
{
    return GetMaxTextureScale() / GetGridsProportion(resolution);
}

void NLumetraPanel::ApplyImageRealScale(double resolution, double rate)
{
    // Undoes the division in GetMaxImageRealScale: with a proportion of 2 and a largest texture
    // scale of 17, the largest rate is 8.5, which gives 17 again here.
    ApplyTextureScale(GetGridsProportion(resolution) * rate);
}
