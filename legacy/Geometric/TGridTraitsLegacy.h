#pragma once

// How the integer grid (CGrid: the platform's 16-bit Point) and the float
// grid (CFGrid: qelTypes::FPoint) compute, compare and store coordinates.
// TGridMesh is written once over these records.
//
// R(x), where a real becomes a coordinate: halves go away from zero
// (x < 0: ceil(x - 0.5), else floor(x + 0.5)). The 32-bit form answers
// INT32_MIN for a value outside the 32-bit range or NaN; the 16-bit form
// keeps the low 16 bits of the 32-bit one.
#include "qelTypes.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace qelgeom {

inline int32_t Round32(double x)
{
    const double r = x < 0 ? std::ceil(x - 0.5) : std::floor(x + 0.5);
    if (!(r >= -2147483648.0 && r < 2147483648.0))
        return INT32_MIN;
    return static_cast<int32_t>(r);
}

inline int16_t Round16(double x)
{
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(Round32(x))));
}

inline int16_t Wrap16(int32_t x)
{
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(x)));
}

// Reverses the bytes of every `width`-byte value in place.
inline void SwapValues(char* bytes, int64_t count, int width)
{
    for (int64_t k = 0; k < count; ++k, bytes += width)
        for (int i = 0; i < width / 2; ++i) {
            const char t = bytes[i];
            bytes[i] = bytes[width - 1 - i];
            bytes[width - 1 - i] = t;
        }
}

struct TIntGridTraits {
    using Pt = Point;
    using Coord = int16_t;
    using Radius = short;
    using Tolerance = int;
    using Box = Rect;
    using Side = int16_t; // a bounds accumulator
    static constexpr unsigned kItemSize = 4;
    static constexpr int kValueWidth = 2;
    static constexpr Tolerance kDefaultTolerance = 1;
    static constexpr Side kLeast = 32767, kGreatest = -32768;

    static Coord Store(double x) { return Round16(x); }
    static Pt FromBox(int16_t v, int16_t h) { return Pt{v, h}; }
    // a + R(k x (b - a) / n), the step in double.
    static Coord Interpolate(Coord a, Coord b, int k, int n)
    {
        return Wrap16(a + Round16(static_cast<double>(k) * (b - a) / n));
    }
    static Coord Midpoint(Coord a, Coord b) { return Round16((a + b) * 0.5); }
    static Coord Add(Coord a, Coord b) { return Wrap16(a + b); }
    static Coord Sub(Coord a, Coord b) { return Wrap16(a - b); }
    // R((x - o) x (e + c) / e) + o, the factor in double.
    static Coord Proportion(Coord x, Coord o, Coord e, Coord c)
    {
        const double factor = static_cast<double>(e + c) / e;
        return Wrap16(Round16((x - o) * factor) + o);
    }
    // The grid point as the scaled hit tests compare it.
    static Coord ScaledForSearch(Coord p, double scale) { return Round16(p * scale); }
    // The window p - t <= x < p + t + 1, in 16-bit arithmetic.
    static int32_t Key(Coord x) { return x; }
    static bool InWindow(int32_t key, Coord p, Tolerance t)
    {
        return Wrap16(p - t) <= key && key < Wrap16(p + t + 1);
    }
    static Side ToSide(Coord c) { return c; }
    static int16_t Finish(Side s) { return s; }
};

struct TFloatGridTraits {
    using Pt = qelTypes::FPoint;
    using Coord = float;
    using Radius = double;
    using Tolerance = float;
    using Box = qelTypes::VRect;
    using Side = float;
    static constexpr unsigned kItemSize = 8;
    static constexpr int kValueWidth = 4;
    static constexpr Tolerance kDefaultTolerance = 1.0f;
    static constexpr Side kLeast = 2147483648.0f, kGreatest = -2147483648.0f;

    static Coord Store(double x) { return static_cast<float>(x); }
    static Pt FromBox(int32_t v, int32_t h) { return Pt{static_cast<float>(v), static_cast<float>(h)}; }
    // a + k x ((b - a) / n), in single precision.
    static Coord Interpolate(Coord a, Coord b, int k, int n)
    {
        const float step = (b - a) / static_cast<float>(n);
        return a + static_cast<float>(k) * step;
    }
    static Coord Midpoint(Coord a, Coord b) { return (a + b) * 0.5f; }
    static Coord Add(Coord a, Coord b) { return a + b; }
    static Coord Sub(Coord a, Coord b) { return a - b; }
    static Coord Proportion(Coord x, Coord o, Coord e, Coord c) { return (x - o) * ((e + c) / e) + o; }
    static Coord ScaledForSearch(Coord p, double scale) { return static_cast<float>(p * scale); }
    // R(p - t) <= R(x) < R(p + t + 1), the sums in single precision.
    static int32_t Key(Coord x) { return Round32(x); }
    static bool InWindow(int32_t key, Coord p, Tolerance t)
    {
        const float low = p - t;
        const float high = p + t + 1.0f;
        return Round32(low) <= key && key < Round32(high);
    }
    static Side ToSide(Coord c) { return c; }
    static int32_t Finish(Side s) { return Round32(s); }
};

} // namespace qelgeom
