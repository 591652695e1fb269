/*
 * Screens a channel with clustered dots by comparing each tone with a threshold that depends on
 * where the pixel falls in a rotated lattice cell. The constructor adapts angle, frequency and
 * height, derives the cell geometry from them, and last of all may fill a repeating threshold
 * table. CalcularPosicio serves both the table builder, which finds the repeat with it, and the
 * per-pixel path. Dither and Threshold choose by _tableValid, so without a table they evaluate the
 * spot function pixel by pixel.
 */
#include "TDitherCluster.h"

#include "HTMatrix.h"
#include "HTSpot.h"
#include "NMatriu.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <new>
#include <stdexcept>

namespace qelht {

namespace {

constexpr double kDeg = 57.29577951308;
constexpr double kEps = 1e-7;
constexpr double kHexRatio = 1.7142857142857142; // 12/7

// Two positions within 1e-7 in both coordinates are the same cell position.
struct PositionLess {
    bool operator()(const std::pair<double, double>& p, const std::pair<double, double>& q) const
    {
        if (std::fabs(p.second - q.second) > kEps)
            return p.second < q.second;
        if (std::fabs(p.first - q.first) > kEps)
            return p.first < q.first;
        return false;
    }
};

// One distinct cell position. The threshold first holds the raw spot value in tone units and is
// later replaced by one made from the rank.
struct Record {
    double x, y, spot;
    int32_t threshold;
};

// Ascending by spot value, then y, then x.
struct ValueLess {
    // The y and x tie-breaks keep positions with equal spot values as separate map keys, so each
    // gets its own rank.
    bool operator()(const Record& p, const Record& q) const
    {
        if (std::fabs(p.spot - q.spot) > kEps)
            return p.spot < q.spot;
        if (std::fabs(p.y - q.y) > kEps)
            return p.y < q.y;
        if (std::fabs(p.x - q.x) > kEps)
            return p.x < q.x;
        return false;
    }
};

// A spot value above 1 gives a threshold beyond the highest tone, 65535, and NaN is sent there
// too. The clamp keeps the conversion to int32_t defined for huge values.
int32_t spotThreshold(double s)
{
    if (!(s == s))
        return INT32_MAX;
    return int32_t(std::clamp(s * 65535.0, -2147483647.0, 2147483647.0));
}

void rationalAdjust(double& frequency, double& angle, double xres, double yres, int n)
{
    const double d = std::min(xres, yres);
    // The cap gives a cell at least two pixels, so m and k below cannot both round to zero.
    frequency = std::min(frequency, d / 2);
    const double rad = angle / kDeg;
    // (m, k) is the side of n cells rounded to whole pixels. At 600 dpi, 100 lines and 45 degrees,
    // n = 1 gives (4, 4) and a frequency of 106.07, while n = 4 gives (17, 17) and 99.83.
    const double m = double(RoundHalfAway(std::cos(rad) * d * n / frequency));
    const double k = double(RoundHalfAway(std::sin(rad) * d * n / frequency));
    double a = angle;
    double t;
    if (std::fabs(m) <= kEps) {
        t = std::sin(rad) * d / k;
    } else {
        a = std::atan(k / m) * kDeg;
        t = d * std::cos(a / kDeg) / m;
    }
    // atan answers between -90 and 90, so a negative angle is turned by 180 degrees: (-4, 4) gives
    // -45, then 135.
    if (std::fabs(a - angle) > kEps)
        angle = a < 0 ? 180 + a : a;
    if (std::fabs(frequency - t * n) > kEps)
        frequency = std::fabs(t * n);
}

// Makes the lattice pass through (0, height): angle and frequency change, or
// with heightForm the height becomes the nearest lattice node's.
void repeatAdjust(double& frequency, double& angle, double xres, double yres, int& height, int shape,
                  bool heightForm)
{
    const double h = height;
    const double c = std::max(xres, yres) / frequency;
    const double g = IsHexagonShape(shape) ? c * kHexRatio : c;
    qelgeom::NMatriu rotation;
    rotation.Rotate(0, 0, -angle / kDeg);
    qelgeom::NPunt p(0, h);
    p.Transformar(rotation);
    // fmod may leave almost a whole step instead of almost zero, so both ends count as a node.
    const double rx = std::fmod(p.x, g), ry = std::fmod(p.y, c);
    auto onNode = [](double r, double step) {
        return std::fabs(r) <= kEps || std::fabs(std::fabs(r) - step) <= kEps;
    };
    if (onNode(rx, g) && onNode(ry, c))
        return;
    auto snap = [](double v, double step) {
        double node = std::floor(v / step) * step;
        if (v - node > step / 2)
            node += step;
        return node;
    };
    qelgeom::NPunt node(snap(p.x, g), snap(p.y, c));
    node.TransformarInv(rotation);
    if (heightForm) {
        height = int(node.y);
        return;
    }
    if (h == 0)
        return;
    // Angle and frequency change so that the snapped node lands on (0, h). With angle 0, a 6-pixel
    // cell and h = 100 the node is at 102, so the frequency grows by 1.02 and 17 cells fill the
    // height.
    const qelgeom::NVector up(0, h), toNode(node.x, node.y);
    angle += up.Angle(toNode) * kDeg;
    frequency *= toNode.Length() / h;
}

} // namespace

void TDitherCluster::AdaptarTrama(double& frequency, double& angle, double xres, double yres, int& height,
                                  int cell, int shape)
{
    if (cell <= 0 || frequency <= 0 || xres <= 0 || yres <= 0)
        return;
    if (cell == 5) {
        repeatAdjust(frequency, angle, xres, yres, height, shape, false);
    } else if (cell == 6) {
        // The rational step goes first because the height has to fit the lattice it produces.
        rationalAdjust(frequency, angle, xres, yres, 1);
        repeatAdjust(frequency, angle, xres, yres, height, shape, true);
    } else {
        rationalAdjust(frequency, angle, xres, yres, cell);
    }
}

TDitherCluster::TDitherCluster(int width, int height, double angle, double frequency, double xres, double yres,
                               double minimum, double maximum, bool clip, int gap, unsigned shape, unsigned cell,
                               bool polarity, bool normalize, bool enhance)
    : TDither(width, height, 2, polarity, normalize, false, nullptr), _minPct(minimum), _maxPct(maximum),
      _minTone(int32_t(minimum / 100 * 65535)), _maxTone(int32_t(maximum / 100 * 65535)), _clip(clip), _gap(gap),
      _angle(angle), _frequency(frequency), _xres(xres), _yres(yres), _shape(SpotCode(int(shape))),
      _cell(int(std::min(cell, 1000u)))
{
    // Written as negations so that NaN is refused as well.
    if (!(frequency > 0) || !(xres > 0) || !(yres > 0))
        throw std::invalid_argument("a clustered screen needs a positive frequency and resolutions");
    if (_cell != 0)
        AdaptarTrama(_frequency, _angle, _xres, _yres, _height, _cell, _shape);
    if (IsHexagonShape(_shape))
        _angle = std::fmod(angle, 60.0);
    // With enhance the period is at least 16 units: 600 dpi at 100 lines gives 1600 / 100 = 16
    // instead of 6. CalcularPosicio scales pixel coordinates by the same ratio, so the cell keeps
    // its size in pixels.
    _effX = enhance ? std::max(_xres, 16 * _frequency) : _xres;
    _effY = enhance ? std::max(_yres, 16 * _frequency) : _yres;
    _aspect = _effX / _effY;
    _period = std::max(_effX, _effY) / _frequency;
    _hPeriod = IsHexagonShape(_shape) ? _period * kHexRatio : _period;
    _vPeriod = _period;
    _sin = std::sin(_angle / kDeg);
    _cos = std::cos(_angle / kDeg);
    _param = double(_gap) / _period;
    if (_cell != 0 && _cell != 5)
        _buildTable();
}

// Works in units of the finer resolution, as _period does. Pixel (0, 0) becomes (-1, 1); at angle
// 0 and period 6, column 8 reduces to 2 and becomes -1/3. A coordinate of exactly one period is
// not reduced and comes out at the opposite edge, which is why _buildTable compares absolute
// values.
void TDitherCluster::CalcularPosicio(double& x, double& y) const
{
    x = x * _effX / _xres;
    y = y * _effY / _yres;
    if (_aspect < 1)
        x /= _aspect;
    else
        y *= _aspect;
    double u = y * _sin + x * _cos;
    double v = y * _cos - x * _sin;
    auto reduce = [](double w, double period) {
        if (w > period)
            w -= double(int64_t(w / period)) * period;
        else if (w < 0)
            w += std::ceil(-w / period) * period;
        return w;
    };
    u = reduce(u, _hPeriod);
    v = reduce(v, _vPeriod);
    const double P = _hPeriod, Q = _vPeriod;
    x = std::clamp((u - P / 2) / (P / 2), -1.0, 1.0);
    y = std::clamp((Q - v - Q / 2) / (Q / 2), -1.0, 1.0);
}

double TDitherCluster::_spotAt(int px, int py) const
{
    double x = px, y = py;
    CalcularPosicio(x, y);
    return SpotValue(_shape, x, y, _param, _gap > 0);
}

void TDitherCluster::_buildTable()
{
    _tableValid = false;
    double x0 = 0, y0 = 0;
    CalcularPosicio(x0, y0);
    x0 = std::fabs(x0);
    y0 = std::fabs(y0);
    auto same = [&](int px, int py) {
        double x = px, y = py;
        CalcularPosicio(x, y);
        return std::fabs(std::fabs(x) - x0) <= 0.001 && std::fabs(std::fabs(y) - y0) <= 0.001;
    };
    const int wLimit = std::min(_width, 4096);
    int W = 1;
    while (W < wLimit && !same(W, 0))
        ++W;
    // A width that never repeats still serves when the table spans the line.
    if (!same(W, 0) && W < _width)
        return;
    int H = 1;
    while (H < 4096 && !same(0, H))
        ++H;
    if (_cell >= 1 && _cell <= 4) {
        W *= _cell;
        H *= _cell;
    }
    // Either no vertical repeat was found or the supercell is too tall; _tableValid stays false.
    if (H > 4095)
        return;
    try {
        std::map<std::pair<double, double>, Record, PositionLess> byPosition;
        std::vector<double> spots(size_t(W) * size_t(H));
        std::vector<std::pair<double, double>> positions(spots.size());
        for (int j = 0; j < H; ++j)
            for (int i = 0; i < W; ++i) {
                double x = i, y = j;
                CalcularPosicio(x, y);
                const double s = SpotValue(_shape, x, y, _param, _gap > 0);
                const size_t at = size_t(i) + size_t(j) * size_t(W);
                spots[at] = s;
                positions[at] = {x, y};
                byPosition.emplace(std::make_pair(x, y), Record{x, y, s, spotThreshold(s)});
            }
        if (byPosition.size() < 5)
            return;
        std::map<Record, int, ValueLess> byValue;
        int n = 0;
        for (const auto& [key, record] : byPosition) {
            byValue.emplace(record, 0);
            if (record.threshold <= 65535)
                ++n;
        }
        // Ranks are spread evenly: place 0 gets 256 and place n - 1 gets 65535; with n = 5, place
        // 1 gets 16576. Spot values above 1 sort last and land above 65535.
        const double span = n > 1 ? double(n - 1) : 1.0;
        byPosition.clear();
        int place = 0;
        for (const auto& [record, unused] : byValue) {
            Record r = record;
            r.threshold = int32_t(RoundHalfAway((place * 0.99609375 / span + 0.00390625) * 65535.0));
            byPosition.emplace(std::make_pair(r.x, r.y), r);
            ++place;
        }
        _table.assign(spots.size(), 0);
        for (size_t at = 0; at < spots.size(); ++at) {
            const auto found = byPosition.find(positions[at]);
            _table[at] = found != byPosition.end() ? found->second.threshold : spotThreshold(spots[at]);
        }
    } catch (const std::bad_alloc&) {
        // Running out of memory leaves the screen usable, with thresholds taken from the spot
        // function.
        _table.clear();
        return;
    }
    _tableW = W;
    _tableH = H;
    _tableValid = true;
}

int32_t TDitherCluster::Threshold(int x, int y) const
{
    if (_tableValid)
        return _table[size_t(HTPlacement::wrap(x, _tableW)) + size_t(_tableW) * size_t(HTPlacement::wrap(y, _tableH))];
    return spotThreshold(_spotAt(x, y));
}

int TDitherCluster::Dither(int x, int y, const unsigned short* values, unsigned char* out, int len, int step)
{
    if (len <= 0 || len > _width)
        len = _width;
    if (step < 1)
        step = 1;
    const bool clipTone = _clip && _maxTone < 65535;
    const int32_t* row = _tableValid ? _table.data() + size_t(_tableW) * size_t(HTPlacement::wrap(y, _tableH)) : nullptr;
    int column = _tableValid ? HTPlacement::wrap(x, _tableW) : 0;
    int count = 0;
    for (int i = 0; i < len; ++i) {
        int32_t t = _tone[values[size_t(i) * size_t(step)]];
        if (t < _minTone)
            t = 0;
        int32_t g = t > _maxTone ? 65535 : t;
        // Clipping scales the range instead of jumping to solid above the maximum: at 80 percent,
        // tone 65535 becomes 52428.
        if (clipTone)
            g = static_cast<uint16_t>(int(_maxPct / 100 * (t / 65535.0) * 65535));
        int32_t h = 0;
        bool print = false;
        if (g != 0) {
            // Without a gap a solid tone prints everywhere, even where the threshold is above
            // 65535; with a gap it still has to pass the test, so those positions stay open.
            if (g == 65535 && _gap == 0) {
                print = true;
            } else {
                h = row ? row[column] : spotThreshold(_spotAt(x + i, y));
                print = g >= h;
            }
        }
        // The column moves on for unprinted pixels too, to stay in step with x.
        if (row && ++column == _tableW)
            column = 0;
        if (print) {
            out[size_t(i) * size_t(step)] = static_cast<unsigned char>(_maxLevel);
            ++count;
        }
    }
    return count;
}

} // namespace qelht
