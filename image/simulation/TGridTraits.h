#pragma once

// How the integer grid (Point, 16-bit, rounded half away from zero) and the
// float grid (FPoint, stored as computed) compute and store their
// coordinates; see TGridCore for what each member means.

#include "TGridCore.h"
#include "qelTypes.h"

#include <bit>
#include <cstdint>

namespace qelgrid {

struct TIntTraits {
    using Pt = Point;
    using Coord = int16_t;
    using Bounds = Rect;
    static constexpr uint32_t kElementSize = 4;
    static constexpr Rect kEmptyBounds{32767, 32767, -32768, -32768};

    static Coord Store(double value) { return RoundHalfAway<int16_t>(value); }
    static Coord Midpoint(Coord a, Coord b) { return Store((a + b) * 0.5); }
    // The increment is rounded before it is added to the start.
    static Coord Interpolate(Coord start, Coord end, int i, int n)
    {
        return static_cast<Coord>(start + RoundHalfAway<int16_t>(double(end - start) * i / n));
    }
    static double SearchCoord(double scaled) { return RoundHalfAway<int32_t>(scaled); }
    static Coord Side(Coord value) { return value; }
    // x moved by a - b, in 16-bit arithmetic.
    static Coord Move(Coord x, Coord a, Coord b) { return static_cast<Coord>(x + a - b); }
    static void Put(const Point& p, unsigned char* out)
    {
        out[0] = static_cast<unsigned char>(static_cast<uint16_t>(p.v) >> 8);
        out[1] = static_cast<unsigned char>(p.v);
        out[2] = static_cast<unsigned char>(static_cast<uint16_t>(p.h) >> 8);
        out[3] = static_cast<unsigned char>(p.h);
    }
    static Point Get(const unsigned char* in)
    {
        return Point{static_cast<int16_t>(in[0] << 8 | in[1]), static_cast<int16_t>(in[2] << 8 | in[3])};
    }
};

struct TFloatTraits {
    using Pt = qelTypes::FPoint;
    using Coord = float;
    using Bounds = qelTypes::VRect;
    static constexpr uint32_t kElementSize = 8;
    static constexpr qelTypes::VRect kEmptyBounds{INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN};

    static Coord Store(double value) { return static_cast<float>(value); }
    static Coord Midpoint(Coord a, Coord b) { return (a + b) * 0.5f; }
    static Coord Interpolate(Coord start, Coord end, int i, int n)
    {
        return (end - start) / static_cast<float>(n) * static_cast<float>(i) + start;
    }
    static double SearchCoord(double scaled) { return scaled; }
    static int32_t Side(Coord value) { return RoundHalfAway<int32_t>(value); }
    static Coord Move(Coord x, Coord a, Coord b) { return x + (a - b); }
    static void Put(const qelTypes::FPoint& p, unsigned char* out)
    {
        PutBE32(out, std::bit_cast<uint32_t>(p.v));
        PutBE32(out + 4, std::bit_cast<uint32_t>(p.h));
    }
    static qelTypes::FPoint Get(const unsigned char* in)
    {
        return qelTypes::FPoint{std::bit_cast<float>(GetBE32(in)), std::bit_cast<float>(GetBE32(in + 4))};
    }
};

} // namespace qelgrid
