/*
 * Stores a curve as a list of cubic Bezier records and turns it into points and a 256-entry weight
 * table. Each record has an anchor and two handles; a segment runs from one anchor through its out
 * handle and the next record's in handle to the next anchor. Records are built from a weight
 * table, from a control polygon or from a stream. Sampling then walks the segments, either in step
 * order or by position along one axis, and refreshes the table as it goes. Streams pass through
 * CList, with the bytes of each coordinate reversed on the way out and in.
 */
#include "CCurveBezier.h"

#include "CListIterator.h"
#include "CSerializer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

using qelTypes::VPoint;
using qelTypes::VRect;

namespace {

constexpr uint32_t kPointSize = sizeof(TCB2Point);
constexpr int kPointBlock = 100;
constexpr int16_t kShortStream = -39;

// A segment is sampled at most this many steps: curves span a few hundred
// units, and a stream's points may lie anywhere in 32 bits.
constexpr int64_t kMaxSteps = int64_t(1) << 16;

// Halves go away from zero: 2.5 gives 3 and -2.5 gives -3. There is no range check, so it serves
// only for values between two points that are already limited.
int32_t roundAway(double x)
{
    return static_cast<int32_t>(x < 0 ? std::ceil(x - 0.5) : std::floor(x + 0.5));
}

// Rounded half away from zero and limited to [lo, hi] before it is made an
// integer, so that no coordinate of a stream overflows.
int32_t roundInto(double x, int32_t lo, int32_t hi)
{
    const double r = x < 0 ? std::ceil(x - 0.5) : std::floor(x + 0.5);
    // Written as a negation so that NaN, which fails every comparison, also ends up at lo and
    // never reaches the cast.
    if (!(r >= lo))
        return lo;
    if (r > hi)
        return hi;
    return static_cast<int32_t>(r);
}

// Step in t for n samples. With no distance to cover it returns 2, which passes the end of the
// sampling loop after t = 0, so the segment yields one point.
float stepOf(int64_t n)
{
    return n > 0 ? 1.0f / static_cast<float>(std::min(n, kMaxSteps)) : 2.0f;
}

// One cubic segment, coefficients from the integer control points.
struct TSegment {
    int64_t p0, a1, a2, a3;
    TSegment(int64_t P0, int64_t P1, int64_t P2, int64_t P3)
        : p0(P0), a1(3 * (P1 - P0)), a2(3 * P0 - 6 * P1 + 3 * P2), a3(P3 - P0 + 3 * P1 - 3 * P2)
    {
    }
    float At(float t) const
    {
        return ((static_cast<float>(a3) * t + static_cast<float>(a2)) * t + static_cast<float>(a1)) * t +
               static_cast<float>(p0);
    }
};

struct TSampler {
    TSegment v, h;
    TSampler(const TCB2Point& p, const TCB2Point& q)
        : v(p.anchor.v, p.out.v, q.in.v, q.anchor.v), h(p.anchor.h, p.out.h, q.in.h, q.anchor.h)
    {
    }
    VPoint At(float t, const VRect& b, float hScale, float vScale) const
    {
        VPoint r;
        // Scaling comes before limiting, so the bounds are in output units and not in the units of
        // the records.
        r.h = roundInto(double(h.At(t) * hScale), b.left, b.right);
        r.v = roundInto(double(v.At(t) * vScale), b.top, b.bottom);
        return r;
    }
};

// Reverses the bytes of the six 32-bit coordinates in each record. Applying it twice restores the
// original, so saving and loading share it.
void swapRecords(char* records, int32_t count)
{
    for (int64_t i = 0; i < int64_t(count) * 6; ++i) {
        char* p = records + i * 4;
        std::swap(p[0], p[3]);
        std::swap(p[1], p[2]);
    }
}

} // namespace

// --- CCurve ---------------------------------------------------------------

CCurve::CCurve(CMemoryController* controller) : CList(kPointBlock, controller, kPointSize) {}

CCurve::CCurve(CCurve& other) : CList(other), _mode(other._mode) {}

CCurve::~CCurve() = default;

bool CCurve::SetMode(int32_t mode)
{
    if (IsLocked())
        return false;
    _mode = mode;
    return true;
}

// --- CCurveBezier -----------------------------------------------------------

CCurveBezier::CCurveBezier(CMemoryController* controller) : CCurve(controller) {}

CCurveBezier::CCurveBezier(CCurveBezier& other) : CCurve(other)
{
    std::memcpy(_table, other._table, sizeof _table);
    _addLock = other._addLock;
}

CCurveBezier::~CCurveBezier() = default;

CCurveBezier& CCurveBezier::_assign(CCurveBezier& other)
{
    if (&other == this)
        return *this;
    CList::operator=(other);
    _mode = other._mode;
    std::memcpy(_table, other._table, sizeof _table);
    _addLock = other._addLock;
    return *this;
}

CCurveBezier& CCurveBezier::operator=(CCurveBezier& other)
{
    return _assign(other);
}

bool CCurveBezier::operator==(CCurveBezier& other)
{
    if (&other == this)
        return true;
    // The table takes part in equality, and Calculate rewrites it, so curves with the same points
    // can differ once one has been sampled. _addLock is copied by assignment but not compared.
    return CList::operator==(other) && _mode == other._mode &&
           std::memcmp(_table, other._table, sizeof _table) == 0;
}

// Maps 0..100 onto 255..0, upside down, and limits values outside that range first. A v of 50
// gives 255 - 128 = 127.
uint8_t CCurveBezier::WeightOf(int32_t v)
{
    const double c = std::min(std::max(double(v), 0.0), 100.0);
    return static_cast<uint8_t>(255 - static_cast<int32_t>(c * 255.0 / 100.0 + 0.5));
}

// Puts the anchor halfway between the previous out handle and this one, so both handles lie on one
// line through it and the segments join without a corner, up to integer rounding. record.out must
// be set beforehand. Halves are cut toward the previous handle: from 10 to 15 the anchor is 12.
void CCurveBezier::AdjustPt(TCB2Point& record, const TCB2Point& previous)
{
    record.in = previous.out;
    record.anchor.v = previous.out.v + (record.out.v - previous.out.v) / 2;
    record.anchor.h = previous.out.h + (record.out.h - previous.out.h) / 2;
}

void CCurveBezier::_add(const TCB2Point& record)
{
    AddItems(&record, 1); // a failed add leaves the points added so far
}

void CCurveBezier::_add(VPoint anchor, VPoint in, VPoint out)
{
    _add(TCB2Point{anchor, in, out});
}

void CCurveBezier::_fromTable(int turns, int32_t shift)
{
    for (int k = 0; k < turns; ++k)
        for (int32_t i = 0; i < 256; ++i) {
            // Inverse of WeightOf up to rounding: 127 becomes 100 - 50 = 50. Each turn starts 255
            // units after the last one, so entry 255 of one turn and entry 0 of the next share the
            // same h.
            const VPoint p{100 - static_cast<int32_t>(_table[i] * 100.0 / 255.0 + 0.5), i - shift + 255 * k};
            // Handles equal to the anchor make the segments straight lines.
            _add(p, p, p);
        }
}

void CCurveBezier::_fromControlPolygon(const VPoint* points, int count)
{
    if (count <= 0)
        return;
    // With all three points equal, the first record's anchor falls exactly on points[0].
    TCB2Point previous{points[0], points[0], points[0]};
    for (int i = 0; i < count; ++i) {
        TCB2Point record{};
        record.out = points[i];
        AdjustPt(record, previous);
        _add(record);
        previous = record;
    }
    const VPoint o = previous.out;
    // Anchors so far lie midway between polygon points, so this record brings the curve to the
    // last point itself. The next one continues at the same v to h = 255; all four control values
    // of that segment share o.v, which keeps it flat.
    _add(o, o, VPoint{o.v, 382});
    _add(VPoint{o.v, 255}, o, VPoint{o.v, 382});
}

void CCurveBezier::Reset(int32_t, const int32_t*)
{
    Empty();
}

int64_t CCurveBezier::Calculate(VPoint* points, int64_t capacity, int32_t steps, const VRect& bounds,
                                float hScale, float vScale)
{
    const int count = CountItems();
    if (count < 2 || !points || capacity <= 0)
        return 1;
    CLockedListIterator it(this, 0);
    const auto* records = reinterpret_cast<const TCB2Point*>(GetItemPtr(0));
    int64_t base = 0;
    for (int s = 0; s + 1 < count && base < capacity; ++s) {
        const TCB2Point& p = records[s];
        const TCB2Point& q = records[s + 1];
        const TSampler segment(p, q);
        int64_t n = steps;
        if (n <= 0)
            n = std::max(std::llabs(int64_t(q.anchor.h) - p.anchor.h),
                         std::llabs(int64_t(q.anchor.v) - p.anchor.v));
        const float step = stepOf(n);
        int64_t k = 0;
        // Adding a float step repeatedly can land slightly above 1, so the limit has some slack to
        // keep the end point. The bound on k caps the work when steps are very small.
        for (float t = 0.0f; static_cast<double>(t) <= 1.001 && k <= kMaxSteps + 1; t += step, ++k) {
            const int64_t place = base + k;
            if (place >= capacity)
                continue; // counted, never written
            points[place] = segment.At(t, bounds, hScale, vScale);
            if (place < kTableSize)
                _table[place] = WeightOf(points[place].v);
        }
        // The last sample of a segment and the first of the next share a place. Four steps give
        // five samples but advance base by 4, so two such segments fill 9 points.
        base += k - 1;
    }
    return std::min(base + 1, capacity);
}

int64_t CCurveBezier::Calculate(VPoint* points, int64_t capacity, uint8_t axisH, const VRect& bounds,
                                float hScale, float vScale)
{
    const int count = CountItems();
    if (count == 0 || !points || capacity <= 0)
        return 0;
    if (count == 1)
        return 1;
    CLockedListIterator it(this, 0);
    const auto* records = reinterpret_cast<const TCB2Point*>(GetItemPtr(0));
    auto axisOf = [axisH](const VPoint& p) { return axisH ? p.h : p.v; };

    int32_t start = axisOf(records[0].anchor);
    // The smallest anchor coordinate on the chosen axis becomes index 0 of the output once it is
    // scaled and rounded like the samples.
    for (int i = 1; i < count; ++i)
        start = std::min(start, axisOf(records[i].anchor));
    start = axisH ? roundInto(double(start) * hScale, bounds.left, bounds.right)
                  : roundInto(double(start) * vScale, bounds.top, bounds.bottom);

    int64_t highest = -1;
    auto put = [&](int64_t place, const VPoint& point) {
        points[place] = point;
        if (place < kTableSize)
            _table[place] = WeightOf(point.v);
    };
    for (int s = 0; s + 1 < count; ++s) {
        const TCB2Point& p = records[s];
        const TCB2Point& q = records[s + 1];
        const TSampler segment(p, q);
        const int64_t delta = std::llabs(int64_t(axisOf(q.anchor)) - axisOf(p.anchor));
        const float step = stepOf(delta);
        int64_t k = 0;
        for (float t = 0.0f; static_cast<double>(t) <= 1.001 && k <= kMaxSteps + 1; t += step, ++k) {
            const VPoint point = segment.At(t, bounds, hScale, vScale);
            const int64_t place = int64_t(axisOf(point)) - start;
            // Handles can pull the curve below its lowest anchor, which gives a negative place;
            // such samples are dropped, as are those past the capacity.
            if (place < 0 || place >= capacity)
                continue;
            // Steps follow the unscaled distance, so a scale above 1 or a steep stretch can skip
            // places. They are filled on a straight line: from place 4 at v 10 to place 7 at v 16,
            // places 5 and 6 get 12 and 14.
            if (highest >= 0 && place > highest + 1) {
                const VPoint from = points[highest];
                const double span = double(place - highest);
                for (int64_t k = highest + 1; k < place; ++k) {
                    const double f = double(k - highest) / span;
                    put(k, VPoint{roundAway(from.v + (point.v - from.v) * f),
                                  roundAway(from.h + (point.h - from.h) * f)});
                }
            }
            put(place, point);
            // The curve may turn back along the axis; a later sample then overwrites its place
            // without lowering the highest one.
            highest = std::max(highest, place);
        }
    }
    return highest + 1;
}

uint32_t CCurveBezier::GetStreamSize()
{
    return CList::GetStreamSize();
}

int16_t CCurveBezier::SaveToStreamOffset(char* destination, int* used)
{
    const int16_t result = CList::SaveToStreamOffset(destination, used);
    if (result != 0)
        return result;
    // Runs on the written copy behind the header, so the list's own records keep their byte order.
    swapRecords(destination + kStreamHeaderSize, CountItems());
    return 0;
}

int16_t CCurveBezier::LoadFromStreamOffset(const char* source, long length, int* used)
{
    if (used)
        *used = 0;
    if (!source || length < static_cast<long>(kStreamHeaderSize)) {
        Empty();
        return kShortStream;
    }
    char* cursor = const_cast<char*>(source);
    CSerializer in(&cursor);
    int32_t count, blockSize;
    // The header is read ahead through a separate cursor; CList later parses the stream again from
    // its start.
    uint32_t itemSize;
    in >> count >> itemSize >> blockSize;
    // A foreign item size is refused only when there are items, because an empty list has no
    // records to misread.
    if (count < 0 || (itemSize != kPointSize && count > 0) || blockSize <= 0) {
        Empty();
        return kBadStream;
    }
    if (count == 0 && itemSize != kPointSize) {
        // An empty list recorded with another item size is an empty curve:
        // its block size, chosen for that item size, is not taken over, so
        // the curve writes a stream it reads again.
        Empty();
        SetItemSize(kPointSize);
        if (used)
            *used = static_cast<int>(kStreamHeaderSize);
        return 0;
    }
    int consumed = 0;
    const int16_t result = CList::LoadFromStreamOffset(source, length, &consumed);
    if (result != 0) {
        // A failed load leaves an empty curve, not the earlier one, with the item size set again
        // for records added later.
        Empty();
        SetItemSize(kPointSize);
        return result;
    }
    SetItemSize(kPointSize);
    // An empty list has no first item to point at, so the reversal is skipped.
    if (CountItems() > 0) {
        CLockedListIterator it(this, 0);
        swapRecords(static_cast<char*>(GetItemPtr(0)), CountItems());
    }
    if (used)
        *used = consumed;
    return 0;
}
