#include "Curves.h"

#include "HostError.h"

#include <algorithm>

namespace qelhost {

namespace {

class Words {
public:
    explicit Words(const std::string& b) : _b(b) {}
    int32_t next()
    {
        if (_at + 2 > _b.size())
            throw HostError(kErrParam, "curves file: cut short");
        const int32_t v = int16_t((uint8_t(_b[_at]) << 8) | uint8_t(_b[_at + 1]));
        _at += 2;
        return v;
    }
    size_t left() const { return _b.size() - _at; }

private:
    const std::string& _b;
    size_t _at = 0;
};

} // namespace

double Curve::apply(double v) const
{
    const double x = std::clamp(v, 0.0, 1.0) * 255.0;
    if (x <= points.front().first)
        return points.front().second / 255.0;
    for (size_t i = 1; i < points.size(); ++i)
        if (x <= points[i].first) {
            const auto [x0, y0] = points[i - 1];
            const auto [x1, y1] = points[i];
            return (y0 + (y1 - y0) * (x - x0) / double(x1 - x0)) / 255.0;
        }
    return points.back().second / 255.0;
}

CurvesFile parseCurves(const std::string& bytes)
{
    Words w(bytes);
    CurvesFile f;
    f.version = w.next();
    if (f.version != 1 && f.version != 4)
        throw HostError(kErrParam, "curves file: unknown version");
    const int32_t count = w.next();
    // Each curve takes at least one word of count and two points.
    if (count < 1 || size_t(count) * 10 > w.left())
        throw HostError(kErrParam, "curves file: bad number of curves");
    for (int32_t c = 0; c < count; ++c) {
        const int32_t n = w.next();
        if (n < 2 || n > 256 || size_t(n) * 4 > w.left())
            throw HostError(kErrParam, "curves file: bad number of points");
        Curve curve;
        for (int32_t i = 0; i < n; ++i) {
            const int32_t out = w.next(), in = w.next();
            if (out < 0 || out > 255 || in < 0 || in > 255 || (!curve.points.empty() && in <= curve.points.back().first))
                throw HostError(kErrParam, "curves file: points out of range or not rising");
            curve.points.emplace_back(in, out);
        }
        f.curves.push_back(std::move(curve));
    }
    return f;
}

} // namespace qelhost
