#include "BitmapScreens.h"

#include "HostError.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace qelhost {

namespace {

constexpr uint32_t code(const char (&s)[5])
{
    return uint32_t(uint8_t(s[0])) << 24 | uint32_t(uint8_t(s[1])) << 16 | uint32_t(uint8_t(s[2])) << 8 |
           uint32_t(uint8_t(s[3]));
}

double shapeValue(uint32_t shape, double x, double y)
{
    const double ax = std::fabs(x), ay = std::fabs(y);
    switch (shape) {
    case code("Dmnd"): return 1 - (ax + ay) / 2;
    case code("Elps"): return 1 - (x * x + (y / 0.7) * (y / 0.7)) / 3;
    case code("Ln  "): return 1 - ay;
    case code("Sqr "): return 1 - std::max(ax, ay);
    case code("Crs "): return 1 - std::min(ax, ay);
    default: return 1 - (x * x + y * y) / 2;
    }
}

// The spot value of a point of the cell (x, y in -1..1): higher inks first.
// Points a shape's symmetry makes equal (the four corners of a square, a
// line's whole row) are told apart by a slight slope and then a second key,
// so that a cell of few pixels still inks them one by one as the tone grows
// instead of four or a row at a time. The first key is rounded, so that
// equal values stay equal through the arithmetic.
using SpotKey = std::pair<double, double>;

SpotKey spot(uint32_t shape, double x, double y)
{
    const double slope = 0.7548 * x + 0.5698 * y;
    return {std::round((shapeValue(shape, x, y) + 0.03 * slope) * 1e9) / 1e9, slope};
}

// The share of a cell whose spot value is above each value: the screen's
// threshold, which makes the inked share follow the tone.
class SpotRanks {
public:
    explicit SpotRanks(uint32_t shape) : _shape(shape)
    {
        _values.reserve(kSide * kSide);
        for (int j = 0; j < kSide; ++j)
            for (int i = 0; i < kSide; ++i)
                _values.push_back(spot(shape, (i + 0.5) / kSide * 2 - 1, (j + 0.5) / kSide * 2 - 1));
        std::sort(_values.begin(), _values.end());
    }
    // 0 for the first point to ink, towards 1 for the last.
    double rank(double x, double y) const
    {
        const SpotKey v = spot(_shape, x, y);
        const auto above = _values.end() - std::upper_bound(_values.begin(), _values.end(), v);
        return double(above) / double(_values.size());
    }

private:
    static constexpr int kSide = 128;
    uint32_t _shape;
    std::vector<SpotKey> _values;
};

double inkOf(const Plane& gray, int32_t x, int32_t y) { return 1.0 - gray.sample(x, y) / 255.0; }

} // namespace

PlanePtr ScreenToBitmap(const Plane& gray, uint32_t method, const ScreenSettings& screen)
{
    const int32_t w = gray.width, h = gray.height;
    auto bits = std::make_shared<Plane>(w, h, 1, 0);
    switch (method) {
    case code("Thrh"):
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x)
                bits->setSample(x, y, gray.sample(x, y) < 128 ? 1 : 0);
        break;
    case code("PtnD"): {
        static const int bayer[8][8] = {{0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26},
                                        {12, 44, 4, 36, 14, 46, 6, 38},  {60, 28, 52, 20, 62, 30, 54, 22},
                                        {3, 35, 11, 43, 1, 33, 9, 41},   {51, 19, 59, 27, 49, 17, 57, 25},
                                        {15, 47, 7, 39, 13, 45, 5, 37},  {63, 31, 55, 23, 61, 29, 53, 21}};
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x)
                bits->setSample(x, y, inkOf(gray, x, y) > (bayer[y & 7][x & 7] + 0.5) / 64 ? 1 : 0);
        break;
    }
    case code("DfnD"): {
        std::vector<double> ink(size_t(w) * size_t(h));
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x)
                ink[size_t(y) * size_t(w) + size_t(x)] = inkOf(gray, x, y);
        auto at = [&](int32_t x, int32_t y) -> double* {
            return x >= 0 && x < w && y < h ? &ink[size_t(y) * size_t(w) + size_t(x)] : nullptr;
        };
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) {
                const double v = *at(x, y);
                const int black = v >= 0.5 ? 1 : 0;
                bits->setSample(x, y, uint32_t(black));
                const double error = v - black;
                const std::pair<int32_t, int32_t> next[] = {{1, 0}, {-1, 1}, {0, 1}, {1, 1}};
                const double share[] = {7 / 16.0, 3 / 16.0, 5 / 16.0, 1 / 16.0};
                for (int k = 0; k < 4; ++k)
                    if (double* p = at(x + next[k].first, y + next[k].second))
                        *p += error * share[k];
            }
        break;
    }
    case code("HlfS"): {
        if (!(screen.frequency > 0) || !(screen.resolution > 0))
            throw HostError(kErrParam, "bad halftone frequency");
        const SpotRanks ranks(screen.shape);
        const double radians = screen.angle * M_PI / 180;
        const double c = std::cos(radians), s = std::sin(radians);
        // Cells per pixel along the screen's axes.
        const double scale = screen.frequency / screen.resolution;
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) {
                const double px = x + 0.5, py = y + 0.5;
                const double u = (px * c + py * s) * scale, v = (-px * s + py * c) * scale;
                const double cx = (u - std::floor(u)) * 2 - 1, cy = (v - std::floor(v)) * 2 - 1;
                bits->setSample(x, y, inkOf(gray, x, y) > ranks.rank(cx, cy) ? 1 : 0);
            }
        break;
    }
    default:
        throw HostError(kErrParam, "unknown bitmap method");
    }
    return bits;
}

} // namespace qelhost
