/*
 * Rebuilds a curve's point list as one of its default shapes. Every Reset empties the list first,
 * then picks by type among fixed records, control points run through _fromControlPolygon, records
 * added directly and a rebuild from the weight table. A type that no branch takes therefore leaves
 * the curve empty.
 */
#include "CCurveKinds.h"

#include <algorithm>
#include <cmath>

using qelTypes::VPoint;

namespace {

// Null data reads as zeros, so the band types still build a curve; otherwise data must reach index
// 4 for them.
int32_t value(const int32_t* data, int i)
{
    return data ? data[i] : 0;
}

// Types 1 to 4 of the brightness, lightness and saturation curves: five
// records, anchor / in / out, (v, h).
constexpr int32_t kTonePresets[4][5][6] = {
    {{0, 0, 0, 0, 0, 0},
     {0, 0, 0, 0, 0, 127},
     {0, 191, 0, 127, 0, 255},
     {0, 255, 0, 255, 0, 382},
     {0, 255, 0, 382, 0, 382}},
    {{100, 0, 100, 0, 100, 0},
     {100, 0, 100, 0, 100, 127},
     {100, 191, 100, 127, 100, 255},
     {100, 255, 100, 255, 100, 382},
     {100, 255, 100, 382, 100, 382}},
    {{0, 0, 0, 0, 0, 0},
     {0, 0, 0, 0, 100, 127},
     {100, 191, 100, 127, 100, 255},
     {100, 255, 100, 255, 100, 382},
     {100, 255, 100, 382, 100, 382}},
    {{100, 0, 100, 0, 100, 0},
     {100, 0, 100, 0, 100, 127},
     {50, 191, 100, 127, 0, 255},
     {0, 255, 0, 255, 0, 382},
     {0, 255, 0, 382, 0, 382}},
};

// True means the type was recognised, even if an add failed, so callers stop there and try no
// other type.
bool tonePreset(CCurveBezier& curve, int32_t type)
{
    if (type < 1 || type > 4)
        return false;
    for (const auto& r : kTonePresets[type - 1]) {
        const TCB2Point p{{r[0], r[1]}, {r[2], r[3]}, {r[4], r[5]}};
        curve.AddItems(&p, 1); // a failed add leaves the points added so far
    }
    return true;
}

} // namespace

void CCurveBright::Reset(int32_t type, const int32_t*)
{
    Empty();
    if (tonePreset(*this, type))
        return;
    if (type == 5 && _mode == kModeFree)
        _fromTable(1, 0);
}

void CCurveLight::Reset(int32_t type, const int32_t* data)
{
    Empty();
    if (tonePreset(*this, type))
        return;
    if (type == 6) {
        _fromTable(1, 0);
    } else if (type == 5) {
        const int32_t S = value(data, 1), E = value(data, 2), L = value(data, 3), U = value(data, 4);
        // A band whose start lies above its end runs over the wrap, so the end moves up by 255: S
        // 200 and E 10 give 265.
        const int32_t end = S <= E ? E : E + 255;
        const int32_t w = (L > 0 && S > 0) ? 100 : 0;
        // S 100, E 150, L 80 and U 170 give no weight at 0, 79 and 80, full weight at 100, 101,
        // 149 and 150, and none at 170. That fills all eight places.
        VPoint points[8] = {{w, 0}, {w, L - 1}, {w, L}, {0, S}, {0, S + 1}};
        int n = 5;
        if (end != 255) {
            points[n++] = {0, end - 1};
            points[n++] = {0, end};
            points[n++] = {U > 254 ? 0 : 100, U};
        }
        _fromControlPolygon(points, n);
    }
}

void CCurveSaturation::Reset(int32_t type, const int32_t* data)
{
    Empty();
    if (tonePreset(*this, type))
        return;
    if (type == 6) {
        _fromTable(1, 0);
    } else if (type == 5) {
        const int32_t S = value(data, 1), E = value(data, 2), L = value(data, 3), U = value(data, 4);
        const int32_t end = S <= E ? E : E + 255;
        const int32_t w = S > 0 ? 100 : 0;
        VPoint points[8];
        int n = 0;
        points[n++] = {w, 0};
        // Skipped at L 0, where L - 1 would put a control point at h -1. With every branch taken,
        // 1 + 2 + 2 + 3 points exactly fill the array.
        if (L > 0) {
            points[n++] = {w, L - 1};
            points[n++] = {w, L};
        }
        if (S > 0) {
            points[n++] = {0, S};
            points[n++] = {0, S + 1};
        }
        // With E at 0 or more, a wrapped end is at least 255 and gets no falling edge.
        if (end <= 253) {
            points[n++] = {0, end - 1};
            points[n++] = {0, end};
            points[n++] = {100, U};
        }
        _fromControlPolygon(points, n);
    }
}

void CCurveHue256::Reset(int32_t type, const int32_t* data)
{
    Empty();
    // Free mode returns here whatever the type, so the shapes below belong to curve mode.
    if (_mode == kModeFree) {
        if (type == 5)
            _fromTable(4, 255);
        return;
    }
    if (type == 1 || type == 2) {
        const int32_t v = type == 1 ? 0 : 100;
        for (int i = 0; i < 32; ++i) {
            // Steps of 31.875 spread 32 anchors over 1020 units, with handles half a step either
            // way: i = 1 gives -223, with handles at -238 and -207 after truncation.
            const float anchor = std::floor(static_cast<float>(i) * 31.875f + 0.5f) - 255.0f;
            const TCB2Point p{{v, static_cast<int32_t>(anchor)},
                              {v, static_cast<int32_t>(anchor - 15.9375f)},
                              {v, static_cast<int32_t>(anchor + 15.9375f)}};
            _add(p);
        }
    } else if (type == 3) {
        int32_t c = value(data, 0);
        if (c == 0)
            c = 255;
        // The remainder shifts the samples so that one falls near the hue: c 128 gives r 0, base
        // -240 and a first h of -224, and sample 3 lands at -128.
        const int32_t r = (c - 128) % 32;
        const int32_t base = static_cast<int32_t>(static_cast<float>(r) + 15.9375f) - 255;
        const int32_t first = static_cast<int32_t>(static_cast<float>(base) + 15.9375f);
        TCB2Point previous{{100, first}, {100, first}, {100, first}};
        auto push = [&](int32_t v, int32_t h) {
            TCB2Point record{};
            record.out = VPoint{v, h};
            AdjustPt(record, previous);
            _add(record);
            previous = record;
        };
        for (int i = 0; i < 32; ++i) {
            const float x = std::floor(static_cast<float>(i) * 31.875f + 0.5f);
            const int32_t h = static_cast<int32_t>(x + static_cast<float>(base) + 15.9375f);
            // The remainder keeps the sign of h, so negative positions are lifted into the turn:
            // -128 becomes 127.
            const int32_t w = h >= 0 ? h % 255 : (h % 255) + 255;
            // A sample within half a step of the hue is replaced by four points that dip to full
            // weight and return to none.
            if (c - 15.9375f <= w && w <= c + 15.9375f) {
                push(100, h - 16);
                push(0, h - 5);
                push(0, h + 6);
                push(100, h + 17);
            } else {
                push(100, h);
            }
        }
    } else if (type == 4) {
        const int32_t S = value(data, 1), E = value(data, 2), L = value(data, 3), U = value(data, 4);
        // At least two units are kept outside the band on each side, so h never runs backwards
        // along an edge: S 100 with L 99 gives m 98 and a vertical rise at 99.
        const int32_t m = std::min(S - 2, L), n = std::max(U, E + 2);
        const VPoint band[8] = {{100, m}, {100, m + 1}, {0, S - 1},   {0, S},
                                {0, E},   {0, E + 1},   {100, n - 1}, {100, n}};
        for (int k = 0; k < 4; ++k)
            for (const VPoint& b : band) {
                // Handles placed on the anchor make every segment straight; h 100 is repeated at
                // -155, 100, 355 and 610.
                const VPoint p{b.v, b.h - 255 + 255 * k};
                _add(p, p, p);
            }
    }
}

void CCurveLevel::Reset(int32_t type, const int32_t* data)
{
    Empty();
    if (type == 1) {
        _add({255, 0}, {255, 0}, {255, 0});
        _add({255, 0}, {255, 0}, {0, 255});
        _add({0, 255}, {0, 255}, {0, 510});
        _add({0, 255}, {0, 510}, {0, 510});
    } else if (type == 2) {
        // The ramp between a and b is straight: 50 and 200 put input 125 halfway. Null data makes
        // both 0, a step at the start.
        const int32_t a = value(data, 0), b = value(data, 1);
        _add({255, 0}, {255, 0}, {255, 0});
        _add({255, a}, {255, a}, {255, a});
        _add({255, a}, {255, a}, {0, b});
        _add({0, b}, {0, b}, {0, 510});
        _add({0, 255}, {0, 510}, {0, 510});
    }
}
