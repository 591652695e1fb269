/*
 * Builds float grids from four outline lists, derives a flat texture grid from a grid's edge
 * lengths, and tests points against a grid's outline. Small helpers first copy lists, rows and
 * columns into vectors, so the geometry runs on plain points. Both constructions fill the four
 * borders of a working grid, find the interior points as crossings of lines, and assign the
 * working grid to the caller's only after the last crossing succeeds. Helpers report failure by an
 * empty optional or false, which the constructions turn into kFailed.
 */
#include "UFGrid.h"

#include "CLine.h"
#include "CList.h"
#include "CLockedList.h"
#include "CSegment.h"

#include <cmath>
#include <optional>
#include <vector>

using qelTypes::FPoint;

namespace {

using Points = std::vector<FPoint>;

// The list's points; none when its items are not points.
std::optional<Points> ReadList(CList* list)
{
    // A null list is refused like a list of other items, so callers can read all four sides first
    // and check the results together.
    if (!list)
        return std::nullopt;
    const int count = list->CountItems();
    // The item size matters only when there is something to read: an empty list of another item
    // size yields an empty vector, not a refusal. GetItem writes into an FPoint's storage, so the
    // sizes must agree before the loop starts.
    if (count > 0 && list->GetItemSize() != sizeof(FPoint))
        return std::nullopt;
    Points points(static_cast<size_t>(count));
    list->Lock();
    CLockedList hold(list);
    for (int i = 0; i < count; ++i)
        if (!list->GetItem(i, &points[static_cast<size_t>(i)]))
            return std::nullopt;
    return points;
}

// The crossing of two lines, or none when they do not meet in one point.
std::optional<FPoint> Cross(CLine& a, CLine& b)
{
    double x = 0, y = 0;
    if (a.Intersect(&b, &x, &y) != 0 || !std::isfinite(x) || !std::isfinite(y))
        return std::nullopt;
    // FPoint holds v before h, so y goes first; swapping them would mirror the point across the
    // diagonal.
    return FPoint{static_cast<float>(y), static_cast<float>(x)};
}

// The CLine constructor takes x before y, hence h before v, the reverse of FPoint's own order.
CLine Through(const FPoint& a, const FPoint& b)
{
    return CLine(a.h, a.v, b.h, b.v);
}

// The point where the segment a-b meets the cutting line.
std::optional<FPoint> Cut(const FPoint& a, const FPoint& b, CLine& cut)
{
    CSegment segment(a.h, a.v, b.h, b.v);
    double x = 0, y = 0;
    const int code = segment.Intersect(&cut, &x, &y);
    // A crossing reported as kOutside is still accepted. InsertAt passes ends that lie strictly on
    // either side of the cut, so the wanted point is the crossing whichever of the two codes comes
    // back.
    if ((code != 0 && code != CSegment::kOutside) || !std::isfinite(x) || !std::isfinite(y))
        return std::nullopt;
    return FPoint{static_cast<float>(y), static_cast<float>(x)};
}

// Inserts into `side` the point at `at` along the coordinate `coord` (h or
// v), between the item A below and the item B above it: A the last item
// below and B the first above (insertion at B) for a side that runs
// forwards, A the first below and B the last above (insertion at A) for one
// that runs backwards.
bool InsertAt(Points& side, double at, float FPoint::*coord, bool forwards)
{
    // Forwards, with h = 0, 50, 100 and at = 70: below ends at index 1, above stays at 2, and the
    // point goes in at 2. Backwards, with 100, 50, 0 and at = 30: above ends at 1, below stays at
    // 2, and the point again goes in at 2. An item equal to `at` is neither below nor above, so a
    // coinciding position still adds a point and the side grows by one as the grid's size expects.
    int below = -1, above = -1;
    for (int i = 0; i < static_cast<int>(side.size()); ++i) {
        const float c = side[static_cast<size_t>(i)].*coord;
        if (c < at && (forwards || below < 0))
            below = i;
        if (c > at && (!forwards || above < 0))
            above = i;
    }
    // A position at or beyond the side's extent has no neighbour on one side and is refused.
    if (below < 0 || above < 0)
        return false;
    // The cutting line is vertical at x = at for h, and horizontal at y = at for v.
    CLine cut = coord == &FPoint::h ? CLine(1.0, 0.0, -at) : CLine(0.0, at);
    const auto p = Cut(side[static_cast<size_t>(below)], side[static_cast<size_t>(above)], cut);
    if (!p)
        return false;
    side.insert(side.begin() + (forwards ? above : below), *p);
    return true;
}

// The positions of a side relative to its extent, in the side's forward
// order of the coordinate: (p[i] - p[0]) / span with span = p[last] - p[0].
std::optional<std::vector<double>> Relative(const Points& side, float FPoint::*coord, bool reversed)
{
    const size_t n = side.size();
    if (n < 2)
        return std::nullopt;
    // Index 0 is always the start in forward order; for a reversed side that is the last item.
    auto at = [&](size_t i) { return side[reversed ? n - 1 - i : i].*coord; };
    const float span = at(n - 1) - at(0);
    // The span is the divisor below, so a side whose ends share the coordinate cannot be measured.
    if (span == 0 || !std::isfinite(span))
        return std::nullopt;
    std::vector<double> t(n);
    // For example h = 10, 20, 50 gives span 40 and positions 0, 0.25, 1.
    for (size_t i = 0; i < n; ++i)
        t[i] = static_cast<double>(at(i) - at(0)) / span;
    return t;
}

// Receives the interior positions of `other` into `side`.
bool Merge(Points& side, bool sideReversed, const Points& other, bool otherReversed, float FPoint::*coord)
{
    const auto tOther = Relative(other, coord, otherReversed);
    // The values of tSide are not used; the call refuses a side with fewer than two points or
    // without a usable extent before its span is taken.
    const auto tSide = Relative(side, coord, sideReversed);
    if (!tOther || !tSide)
        return false;
    const size_t n = side.size();
    const float first = side[sideReversed ? n - 1 : 0].*coord;
    const float span = side[sideReversed ? 0 : n - 1].*coord - first;
    // The first and last positions are skipped because they are the corners, which `side` already
    // has. A position of 0.25 on a side running from 0 to 200 lands at 0.25 x 200 + 0 = 50.
    for (size_t k = 1; k + 1 < other.size(); ++k)
        if (!InsertAt(side, (*tOther)[k] * span + first, coord, !sideReversed))
            return false;
    return true;
}

// The differences are taken in double, but the result is rounded to single precision, so Length
// adds up rounded segment lengths.
double Distance(const FPoint& a, const FPoint& b)
{
    const double dh = static_cast<double>(b.h) - a.h, dv = static_cast<double>(b.v) - a.v;
    return static_cast<float>(std::sqrt(dh * dh + dv * dv));
}

// Fewer than two points give 0, which Spacings refuses.
double Length(const Points& line)
{
    double sum = 0;
    for (size_t k = 1; k < line.size(); ++k)
        sum += Distance(line[k - 1], line[k]);
    return sum;
}

Points Row(CFGrid& grid, int row)
{
    int rows, columns;
    grid.GetNumOfPoints(&rows, &columns);
    Points points(static_cast<size_t>(columns));
    for (int j = 0; j < columns; ++j)
        grid.GetPoint(row, j, &points[static_cast<size_t>(j)]);
    return points;
}

Points Column(CFGrid& grid, int column)
{
    int rows, columns;
    grid.GetNumOfPoints(&rows, &columns);
    Points points(static_cast<size_t>(rows));
    for (int i = 0; i < rows; ++i)
        grid.GetPoint(i, column, &points[static_cast<size_t>(i)]);
    return points;
}

// The spacings of the longer of two opposite edges (the second on a tie),
// each weight times the length as a float.
std::optional<std::vector<float>> Spacings(const Points& first, const Points& second)
{
    const double a = Length(first), b = Length(second);
    const Points& reference = a > b ? first : second;
    const double length = a > b ? a : b;
    // Written as a negated comparison so that NaN is refused along with zero.
    if (!(length > 0) || !std::isfinite(length))
        return std::nullopt;
    // The first step stays 0, so running sums over the steps start at the origin. An edge with
    // segments 10 and 30 gives steps 0, 10, 30, whose sums are 0, 10, 40.
    std::vector<float> steps(reference.size(), 0.0f);
    for (size_t k = 1; k < reference.size(); ++k)
        steps[k] = static_cast<float>(Distance(reference[k - 1], reference[k]) / length * length);
    return steps;
}

// The outline of the grid: the top row left to right, the right column
// downwards, the bottom row right to left, the left column upwards.
Points Outline(CFGrid& grid)
{
    // Each border point is taken once, with the loop bounds leaving out corners already added: 3
    // rows by 4 columns give 4 + 2 + 3 + 1 = 10 points.
    int rows, columns;
    grid.GetNumOfPoints(&rows, &columns);
    Points outline;
    FPoint p;
    if (rows < 1 || columns < 1)
        return outline;
    for (int j = 0; j < columns; ++j)
        if (grid.GetPoint(0, j, &p))
            outline.push_back(p);
    for (int i = 1; i < rows; ++i)
        if (grid.GetPoint(i, columns - 1, &p))
            outline.push_back(p);
    // With a single row the bottom is the top row, so walking it back would add the same points
    // twice; the check on columns below does the same for a single column.
    if (rows >= 2)
        for (int j = columns - 2; j >= 0; --j)
            if (grid.GetPoint(rows - 1, j, &p))
                outline.push_back(p);
    if (columns >= 2)
        for (int i = rows - 2; i >= 1; --i)
            if (grid.GetPoint(i, 0, &p))
                outline.push_back(p);
    return outline;
}

// The crossing-number test with x = h, y = v, in single precision.
bool Inside(const Points& polygon, FPoint point)
{
    const float x = point.h, y = point.v;
    bool inside = false;
    const size_t n = polygon.size();
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const FPoint& a = polygon[i];
        const FPoint& b = polygon[j];
        // The half-open ranges count a vertex exactly at y for one of its two edges when the
        // outline passes through it. A horizontal edge matches neither range, so b.v - a.v is
        // never zero in the division.
        if ((a.v <= y && y < b.v) || (b.v <= y && y < a.v)) {
            const float cross = (y - a.v) * (b.h - a.h) / (b.v - a.v) + a.h;
            // Only crossings strictly to the right of the point count. For a square from 0 to 10
            // with y = 5, x = 0 sees one crossing at 10 and is inside, while x = 10 sees none and
            // is outside.
            if (cross > x)
                inside = !inside;
        }
    }
    return inside;
}

// A locked grid does not take an assignment: a construction into it would
// be lost, so it is refused up front.
bool Writable(CFGridSelection* grid)
{
    return grid && !grid->GetPointsArray()->IsLocked() && !grid->GetSelectionArray()->IsLocked();
}

} // namespace

int16_t UFGrid::CreateFromLines(CFGridSelection* grid, CList* top, CList* right, CList* bottom, CList* left)
{
    const auto t = ReadList(top), r = ReadList(right), b = ReadList(bottom), l = ReadList(left);
    if (!Writable(grid) || !t || !r || !b || !l)
        return kFailed;
    const int rows = static_cast<int>(l->size()), columns = static_cast<int>(t->size());
    CFGridSelection work(*grid);
    if (!work.SetNumOfPoints(rows, columns))
        return kFailed;
    const int cb = static_cast<int>(b->size());
    // The corners are written twice, by both sides that meet there, and the later write stands:
    // left and right override top and bottom. Bottom and left run backwards, so their indices are
    // mirrored.
    for (int i = 0; i < columns; ++i)
        work.SetPoint(0, i, (*t)[static_cast<size_t>(i)]);
    for (int i = 0; i < cb; ++i)
        work.SetPoint(rows - 1, cb - 1 - i, (*b)[static_cast<size_t>(i)]);
    for (int i = 0; i < rows; ++i)
        work.SetPoint(rows - 1 - i, 0, (*l)[static_cast<size_t>(i)]);
    for (int i = 0; i < static_cast<int>(r->size()); ++i)
        work.SetPoint(i, columns - 1, (*r)[static_cast<size_t>(i)]);

    // Reads from the working grid, so the loop below sees the interior points it has already
    // placed.
    auto at = [&](int i, int j) {
        FPoint p{0, 0};
        work.GetPoint(i, j, &p);
        return p;
    };
    // Each point is built from its neighbours above and to the left, so both must be set before
    // it. Going down each column, and through the columns from left to right, ensures that.
    for (int c = 1; c <= columns - 2; ++c)
        for (int rr = 1; rr <= rows - 2; ++rr) {
            CLine topLine = Through(at(0, c - 1), at(0, c));
            CLine bottomLine = Through(at(rows - 1, c - 1), at(rows - 1, c));
            double tbx = 0, tby = 0;
            const int kTB = topLine.Intersect(&bottomLine, &tbx, &tby);
            CLine leftLine = Through(at(rr - 1, 0), at(rr, 0));
            CLine rightLine = Through(at(rr - 1, columns - 1), at(rr, columns - 1));
            double lrx = 0, lry = 0;
            const int kLR = leftLine.Intersect(&rightLine, &lrx, &lry);

            const FPoint above = at(rr - 1, c), before = at(rr, c - 1);
            CLine columnLine(above.h, above.v, lrx, lry);
            // When the left and right segments do not meet in one point there is nothing to aim
            // at, so the line through the point above takes the left segment's slope instead. The
            // row line does the same with the top segment.
            if (kLR != 0)
                columnLine.RedefineBySlopAndPoint(leftLine.GetSlope(), above.h, above.v);
            CLine rowLine(before.h, before.v, tbx, tby);
            if (kTB != 0)
                rowLine.RedefineBySlopAndPoint(topLine.GetSlope(), before.h, before.v);
            const auto p = Cross(columnLine, rowLine);
            if (!p)
                return kFailed;
            work.SetPoint(rr, c, *p);
        }
    *grid = work;
    return 0;
}

int16_t UFGrid::MergeFromLines(CFGridSelection* grid, CList* top, CList* right, CList* bottom, CList* left)
{
    auto t = ReadList(top), r = ReadList(right), b = ReadList(bottom), l = ReadList(left);
    if (!Writable(grid) || !t || !r || !b || !l)
        return kFailed;
    const int ct = static_cast<int>(t->size()), cr = static_cast<int>(r->size());
    const int cb = static_cast<int>(b->size()), cl = static_cast<int>(l->size());
    // Each side gains the other's interior points, so 3 and 4 points become 3 + 4 - 2 = 5 on both.
    // Equal counts are paired by index without merging.
    const int columns = ct == cb ? ct : ct + cb - 2;
    const int rows = cl == cr ? cl : cl + cr - 2;
    CFGridSelection work(*grid);
    if (!work.SetNumOfPoints(rows, columns))
        return kFailed;

    // The bottom and left sides run backwards in their coordinate.
    if (ct != cb) {
        // Both merges read the original sides and write to copies; reading a side that was already
        // merged would hand its received points back again and break the count.
        Points topCopy = *t, bottomCopy = *b;
        if (!Merge(topCopy, false, *b, true, &FPoint::h) || !Merge(bottomCopy, true, *t, false, &FPoint::h))
            return kFailed;
        *t = std::move(topCopy);
        *b = std::move(bottomCopy);
    }
    const int m = static_cast<int>(b->size());
    for (int i = 0; i < static_cast<int>(t->size()); ++i)
        work.SetPoint(0, i, (*t)[static_cast<size_t>(i)]);
    for (int i = 0; i < m; ++i)
        work.SetPoint(rows - 1, m - 1 - i, (*b)[static_cast<size_t>(i)]);

    if (cl != cr) {
        Points rightCopy = *r, leftCopy = *l;
        if (!Merge(rightCopy, false, *l, true, &FPoint::v) || !Merge(leftCopy, true, *r, false, &FPoint::v))
            return kFailed;
        *r = std::move(rightCopy);
        *l = std::move(leftCopy);
    }
    const int n = static_cast<int>(l->size());
    for (int i = 0; i < static_cast<int>(r->size()); ++i)
        work.SetPoint(i, columns - 1, (*r)[static_cast<size_t>(i)]);
    for (int i = 0; i < n; ++i)
        work.SetPoint(n - 1 - i, 0, (*l)[static_cast<size_t>(i)]);

    auto at = [&](int i, int j) {
        FPoint p{0, 0};
        work.GetPoint(i, j, &p);
        return p;
    };
    // Unlike in CreateFromLines, an interior point depends on the borders alone: it is where the
    // straight line between the top and bottom points of its column crosses the one between the
    // left and right points of its row. The order of the loops is therefore free.
    for (int rr = 1; rr <= rows - 2; ++rr)
        for (int c = 1; c <= columns - 2; ++c) {
            CLine columnLine = Through(at(0, c), at(rows - 1, c));
            CLine rowLine = Through(at(rr, 0), at(rr, columns - 1));
            const auto p = Cross(columnLine, rowLine);
            if (!p)
                return kFailed;
            work.SetPoint(rr, c, *p);
        }
    *grid = work;
    return 0;
}

// The points are read out first because the list is emptied and refilled: n points become 2n - 1,
// so 3 give 5, while one point or none stays as it is.
bool UFGrid::MultiplyListOfPoints(CList* list)
{
    const auto points = ReadList(list);
    if (!points)
        return false;
    if (list->Empty() != 0)
        return false;
    for (size_t k = 0; k < points->size(); ++k) {
        const FPoint& p = (*points)[k];
        if (k > 0) {
            const FPoint& q = (*points)[k - 1];
            const FPoint mid{(q.v + p.v) * 0.5f, (q.h + p.h) * 0.5f};
            if (list->AddItems(&mid, 1) < 0)
                return false;
        }
        if (list->AddItems(&p, 1) < 0)
            return false;
    }
    return true;
}

int16_t UFGrid::UpdateTextureGridFromGrid(CFGridSelection* grid, CFGridSelection* texture)
{
    if (!grid || !Writable(texture))
        return kFailed;
    int rows, columns;
    grid->GetNumOfPoints(&rows, &columns);
    if (rows < 1 || columns < 1)
        return kFailed;
    const auto h = Spacings(Row(*grid, 0), Row(*grid, rows - 1));
    const auto v = Spacings(Column(*grid, 0), Column(*grid, columns - 1));
    // The texture is resized only after both spacings are known, so a refused grid leaves its size
    // alone.
    if (!h || !v || !texture->SetNumOfPoints(rows, columns))
        return kFailed;
    float y = 0;
    for (int i = 0; i < rows; ++i) {
        y += (*v)[static_cast<size_t>(i)];
        // x restarts for every row while y keeps adding up, so all rows share the same column
        // positions.
        float x = 0;
        for (int j = 0; j < columns; ++j) {
            x += (*h)[static_cast<size_t>(j)];
            texture->SetPoint(i, j, FPoint{y, x});
        }
    }
    return 0;
}

bool UFGrid::PtInGrid(CFGridSelection* grid, FPoint point)
{
    if (!grid)
        return false;
    const Points outline = Outline(*grid);
    return !outline.empty() && Inside(outline, point);
}

bool UFGrid::PtInGrid(CFGridSelection* grid, FPoint point, FPoint centre, double angle)
{
    if (!grid)
        return false;
    Points outline = Outline(*grid);
    if (outline.empty())
        return false;
    // Sine 0 and cosine 1 stand for no rotation, so angle 0 needs no trigonometry.
    float s = 0, c = 1;
    if (angle != 0) {
        const double radians = angle * 3.141592654 / 180;
        s = static_cast<float>(std::sin(radians));
        c = static_cast<float>(std::cos(radians));
    }
    for (FPoint& p : outline) {
        // Both offsets are taken before p is overwritten, since each new coordinate needs both old
        // ones. At 90 degrees an offset of h = 1, v = 0 becomes h = 0, v = 1: clockwise on the
        // screen, as v grows downwards.
        const float dh = p.h - centre.h, dv = p.v - centre.v;
        p = FPoint{dv * c + dh * s + centre.v, dh * c - dv * s + centre.h};
    }
    return Inside(outline, point);
}
