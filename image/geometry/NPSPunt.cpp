/*
 * Builds path arrays for rectangles and ellipses, joins, reverses and rotates existing paths, and
 * classifies or smooths their nodes. Invertir and Shift work in place from a temporary copy and
 * keep the point count, while Concatenar allocates a new array. Smoothing a list goes node by node
 * through the three-point SuavitzarSP to ModificaSP, which turns the control points and rewrites
 * the smoothness bits. The angle limits taken by the smoothing code are in degrees, though the
 * directions are compared in radians.
 */
#include "NPSPunt.h"

#include "NGeomConst.h"
#include "NRecta.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace qelgeom {

namespace {

bool same(const NPSPunt& p, const NPSPunt& q) { return std::fabs(p.x - q.x) <= kEps && std::fabs(p.y - q.y) <= kEps; }

bool isNode(int kind) { return kind == NPSPunt::kMove || kind == NPSPunt::kCurveEnd || kind == NPSPunt::kLineEnd; }

// Moves the negative half of atan2's range up by a turn, so that directions run upwards from 0;
// -90 degrees becomes 270.
double direction(double dx, double dy)
{
    double a = std::atan2(dy, dx);
    if (a < 0)
        a += kTurn;
    return a;
}

} // namespace

int NPSPunt::CrearRectangle(double x0, double y0, double x1, double y1, NPSPunt* array, int capacity)
{
    // The count is returned even when nothing is written, so a caller can pass null to learn the
    // size first.
    if (array && capacity > 4) {
        array[0] = NPSPunt(x0, y0, kMove);
        array[1] = NPSPunt(x0, y1, kLineEnd);
        array[2] = NPSPunt(x1, y1, kLineEnd);
        array[3] = NPSPunt(x1, y0, kLineEnd);
        array[4] = NPSPunt(x0, y0, kLineEnd);
    }
    return 5;
}

int NPSPunt::CrearElipse(double cx, double cy, double rx, double ry, NPSPunt* array, int capacity)
{
    if (array && capacity > 12) {
        constexpr double k = 0.55076;
        // Four cubic curves of three points each, starting from (cx, cy - ry) and passing cx - rx
        // first. Each control point lies k radii from the axis: with cx = 0 and rx = 100 the first
        // one is at x = -55.076.
        const double pts[12][2] = {{cx - k * rx, cy - ry}, {cx - rx, cy - k * ry}, {cx - rx, cy},
                                   {cx - rx, cy + k * ry}, {cx - k * rx, cy + ry}, {cx, cy + ry},
                                   {cx + k * rx, cy + ry}, {cx + rx, cy + k * ry}, {cx + rx, cy},
                                   {cx + rx, cy - k * ry}, {cx + k * rx, cy - ry}, {cx, cy - ry}};
        array[0] = NPSPunt(cx, cy - ry, kMove | kSymmetric);
        // 1 + i % 3 yields the kinds 1, 2, 3 in turn: two control points, then the curve's end.
        for (int i = 0; i < 12; ++i)
            array[i + 1] = NPSPunt(pts[i][0], pts[i][1], uint16_t(kSymmetric | (1 + i % 3)));
    }
    return 13;
}

NPSPunt* NPSPunt::Concatenar(const NPSPunt* a, int countA, const NPSPunt* b, int countB, int& count,
                             unsigned flags)
{
    countA = std::max(0, countA);
    countB = std::max(0, countB);
    int skip = 0;
    // Only a move or a line end may be dropped. A curve end belongs to the two control points
    // before it and has to stay with them.
    if ((flags & 1) && countA > 0 && countB > 0 && same(b[0], a[countA - 1]) &&
        (b[0].kind() == kMove || b[0].kind() == kLineEnd))
        skip = 1;
    count = countA + countB - skip;
    // At least one element is allocated, so even an empty result is an array the caller must
    // delete.
    NPSPunt* result = new NPSPunt[size_t(std::max(count, 1))];
    std::copy(a, a + countA, result);
    std::copy(b + skip, b + countB, result + countA);
    // kMove is 0, so clearing the kind bits is enough to make the first point a move.
    if (count > 0)
        result[0].type = uint16_t(result[0].type & ~kKindMask);
    // A move at the joint would start a second subpath; as a line end it connects B to A. Two
    // closed rectangles of 5 points that share the joint point give 9 points, with B's second
    // point at index 5.
    if (countB > skip && countA > 0 && result[countA].kind() == kMove)
        result[countA].type = uint16_t((result[countA].type & ~kKindMask) | kLineEnd);
    return result;
}

void NPSPunt::Invertir(NPSPunt* list, int count)
{
    if (!list || count <= 0)
        return;
    std::vector<NPSPunt> old(list, list + count);
    uint16_t carried = kMove; // kind and smoothness of the preceding node in the new order
    for (int i = 0; i < count; ++i) {
        // A segment's kind is stored at its end, and reversing turns that end into the start. Each
        // node therefore takes the kind of the node written before it, and the first becomes a
        // move. Move A, control P, control Q, curve end B turns into move B, control 1 at Q,
        // control 2 at P, curve end A.
        const NPSPunt& src = old[size_t(count - 1 - i)];
        NPSPunt p(src.x, src.y, 0);
        const int k = src.kind();
        const uint16_t smooth = src.type & kSmoothMask;
        if (k == kControl1 || k == kControl2) {
            p.type = uint16_t((k == kControl1 ? kControl2 : kControl1) | smooth);
        } else if (isNode(k)) {
            p.type = carried;
            carried = uint16_t(k | smooth);
        }
        list[i] = p;
    }
}

void NPSPunt::Shift(NPSPunt* list, int count, int index)
{
    // Index 0 needs no rotation, and starting at a control point would tear its curve apart.
    if (!list || index <= 0 || index >= count || !isNode(list[index].kind()))
        return;
    std::vector<NPSPunt> old(list, list + count);
    int at = 0;
    NPSPunt first = old[size_t(index)];
    first.type = uint16_t((first.type & ~kKindMask) | kMove);
    list[at++] = first;
    for (int i = index + 1; i < count; ++i)
        list[at++] = old[size_t(i)];
    // Starts at 1 because the old first point equals the old last one, already copied above. With
    // 5 points and index 2 the order is 2, 3, 4, 1, 2, so the count is kept and the new start is
    // repeated at the end with its own kind.
    for (int i = 1; i < index; ++i)
        list[at++] = old[size_t(i)];
    list[at] = old[size_t(index)];
}

void NPSPunt::AssertIntegritatPunts(const NPSPunt*, int) {}

// Relies on the order start, control 1, control 2, end. From control 2 the end is at +1 and the
// start at -2; from control 1 they are at +2 and -1. A dir of 0 picks the adjacent node, and
// points that are not controls answer 0.
int NPSPunt::GetOffsetNodeFort(int dir) const
{
    if (kind() == kControl2)
        return dir >= 0 ? 1 : -2;
    if (kind() == kControl1)
        return dir > 0 ? 2 : -1;
    return 0;
}

// Distance from p to a, negated when p lies on the line through a and b on b's side of a. If a and
// b coincide, GetT fails and the distance stays positive.
double NPSPunt::CalculaDistanciaSP(const NPSPunt& p, const NPSPunt& a, const NPSPunt& b)
{
    const double d = std::hypot(p.x - a.x, p.y - a.y);
    NRecta line;
    line.Init(a.x, a.y, b.x - a.x, b.y - a.y);
    double t = 0;
    if (line.GetT(p.x, p.y, t) && t > kEps)
        return -d;
    return d;
}

int NPSPunt::CalculaSP(const NPSPunt& a, const NPSPunt& b, const NPSPunt& c, double limit)
{
    const double ux = b.x - a.x, uy = b.y - a.y, vx = c.x - b.x, vy = c.y - b.y;
    if ((std::fabs(ux) <= kEps && std::fabs(uy) <= kEps) || (std::fabs(vx) <= kEps && std::fabs(vy) <= kEps))
        return 0;
    if (std::fabs(direction(ux, uy) - direction(vx, vy)) > limit / kDegreesPerRadian)
        return 0;
    const double g = std::hypot(ux, uy), h = std::hypot(vx, vy);
    // Arms whose lengths differ by no more than 5 percent count as symmetric: 96 against 100 gives
    // 2, 90 against 100 gives 1.
    return std::min(g, h) < 0.95 * std::max(g, h) ? 1 : 2;
}

void NPSPunt::ModificaSP(NPSPunt& a, NPSPunt& b, NPSPunt& c, bool moveA, bool markB, bool moveC, double limit)
{
    const double ux = b.x - a.x, uy = b.y - a.y, vx = c.x - b.x, vy = c.y - b.y;
    const double a1 = direction(ux, uy), a2 = direction(vx, vy);
    double diff = std::fabs(a1 - a2);
    // Takes the shorter way round: 350 and 10 degrees differ by 20, not by 340.
    diff = std::min(diff, kTurn - diff);
    const bool degenerate =
        (std::fabs(ux) <= kEps && std::fabs(uy) <= kEps) || (std::fabs(vx) <= kEps && std::fabs(vy) <= kEps);
    if (degenerate || diff > limit * kHalfTurn / 180) {
        auto corner = [](NPSPunt& p) { p.type = uint16_t(p.type & ~kSmoothMask); };
        if (moveA)
            corner(a);
        if (markB)
            corner(b);
        if (moveC)
            corner(c);
        return;
    }
    const double g = std::hypot(ux, uy), h = std::hypot(vx, vy);
    bool symmetric = false;
    bool changed = false;
    if (moveA && markB && moveC) {
        double m = (a1 + a2) / 2;
        // Directions on both sides of the zero angle average to the opposite side: 350 and 10
        // degrees give 180, and the half turn brings this to 360.
        if ((a1 < 0.7853981634 && a2 > 2.3561944902) || (a2 < 0.7853981634 && a1 > 2.3561944902))
            m += kHalfTurn;
        symmetric = std::fabs(g - h) <= 1e-4;
        // Both arms turn about b onto the common direction and keep their lengths g and h.
        a.x = b.x - g * std::cos(m);
        a.y = b.y - g * std::sin(m);
        c.x = b.x + h * std::cos(m);
        c.y = b.y + h * std::sin(m);
        changed = true;
    } else if (moveA && markB) {
        // Here c is fixed, so only a turns, into line with the direction from b to c.
        a.x = b.x - g * std::cos(a2);
        a.y = b.y - g * std::sin(a2);
        changed = true;
    }
    if (!changed)
        return;
    const uint16_t s = symmetric ? kSymmetric : kSmooth;
    a.type = uint16_t((a.type & ~kSmoothMask) | s);
    b.type = uint16_t((b.type & ~kSmoothMask) | s);
}

void NPSPunt::SuavitzarSP(NPSPunt& a, NPSPunt& b, NPSPunt& c, double limit)
{
    if (b.kind() == kLineEnd && c.kind() == kLineEnd) {
        a.type = uint16_t(a.type & ~kSmoothMask);
    } else if (b.kind() == kCurveEnd) {
        // Before a line only the incoming control point may turn, since the line's direction is
        // given; before another curve both control points turn. Before a move nothing turns, but
        // too sharp an angle still makes b a corner.
        ModificaSP(a, b, c, c.kind() == kLineEnd || c.kind() == kControl1, true, c.kind() == kControl1, limit);
    }
}

void NPSPunt::SuavitzarSP(NPSPunt* list, int count, double limit)
{
    // A node at the start would look at a point before the array.
    if (!list || count < 1 || list[0].kind() != kMove)
        return;
    for (int i = 0; i < count; ++i) {
        const int k = list[i].kind();
        if ((k == kCurveEnd || k == kLineEnd) && i < count - 1 && i > 0) {
            SuavitzarSP(list[i - 1], list[i], list[i + 1], limit);
        } else if (k == kMove && count > 1 && same(list[0], list[count - 1])) {
            // The first and last points of a closed path are the same node, so the last takes over
            // the smoothness of the first.
            list[count - 1].type = uint16_t((list[count - 1].type & ~kSmoothMask) | (list[0].type & kSmoothMask));
        }
    }
}

} // namespace qelgeom
