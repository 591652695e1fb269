#include "ChrInkLimit.h"

#include "ChrStringToRamp.h"
#include "NString.h"

#include <cmath>
#include <string>

using chromund::kEngineMax;

namespace {

std::vector<int32_t> validIds(const CChrClrSpace& space)
{
    std::vector<int32_t> ids;
    for (int p = 0; p < space.GetNChannels(); ++p)
        if (chrValidId(space.GetId(p)))
            ids.push_back(space.GetId(p));
    return ids;
}

} // namespace

CChrInkLimit::CChrInkLimit(const CChrClrSpace& destination, int method, double limit)
    : CChrTransform(kChrMethodNormal), _destination(destination), _ids(validIds(destination)),
      _limitMethod(method), _limit(limit)
{
    for (double& r : _ratio)
        r = 1;
    _ratio[kChrBlack] = 0;
    _buildRamp();
}

void CChrInkLimit::_buildRamp()
{
    const int n = _destination.GetNChannels();
    const double R = n * 100.0, L = _limit;
    // The path's numbers keep their point in every locale: the ramp's parser
    // reads them without it, and a comma is its separator.
    const auto f = [](double v) { return NString::StringWithDouble(v, 6); };
    std::string path;
    if (L < R && _limitMethod == kSmooth) {
        const double k = (L - 100) / 2 + 100;
        path = "M0,0;L" + f(k) + "," + f(k) + ";B" + f(L) + "," + f(L) + "," + f(L) + "," + f(L) + "," +
               f(R) + "," + f(L) + ";";
    } else if (L < R && _limitMethod == kKnee)
        path = "M0,0;L200,200;L300," + f(L) + ";L" + f(R) + "," + f(L) + ";";
    else if (L < R)
        path = "M0,0;L" + f(L) + "," + f(L) + ";L" + f(R) + "," + f(L) + ";";
    else
        path = "M0,0;L" + f(R) + "," + f(L) + ";";
    const int entries = n * kEngineMax + 1;
    _table.assign(size_t(entries), 0);
    CStringToRamp(path.c_str(), R, R, 1.0).CreateRamp(_table.data(), entries, n * kEngineMax);
}

bool CChrInkLimit::addGroup(const CChrClrSpace& space, double ratio)
{
    if (static_cast<int>(_groups.size()) >= kMaxGroups)
        return false;
    TGroup group{ratio, 0, {}};
    for (int p = 0; p < space.GetNChannels(); ++p) {
        const int32_t id = space.GetId(p);
        if (!chrValidId(id))
            continue;
        group.ids[group.count++] = id;
        _ratio[id] = ratio;
    }
    _groups.push_back(group);
    return true;
}

void CChrInkLimit::doProcessPixel(int32_t* pixel)
{
    int64_t total = 0;
    double fixed = 0;
    for (int32_t id : _ids) {
        const int32_t v = pixel[id];
        if (v == 0)
            continue;
        total += v;
        if (_ratio[id] < 1)
            fixed += std::trunc((1 - _ratio[id]) * v);
    }
    if (total >= static_cast<int64_t>(_table.size()))
        total = static_cast<int64_t>(_table.size()) - 1;
    const int32_t allowed = _table[size_t(total)];
    if (allowed >= total || double(total) == fixed)
        return;
    const double f = (allowed - fixed) / (double(total) - fixed);
    for (int32_t id : _ids) {
        const int32_t v = pixel[id];
        const double r = _ratio[id];
        if (v > 0 && r > 0)
            pixel[id] = static_cast<int32_t>(
                chromund::TruncClamp(std::max(0.0, r * v * f + (1 - r) * v), 0, kEngineMax));
    }
}

CChrDotGain::CChrDotGain(const CChrClrSpace& destination, const double* gains, double lower, double upper)
    : CChrTransform(kChrMethodNormal), _destination(destination), _ids(validIds(destination)), _lower(lower),
      _upper(upper)
{
    _lowerValue = chromund::RoundClamp(lower * kEngineMax, -(int64_t(1) << 40), int64_t(1) << 40);
    _upperValue = chromund::RoundClamp(upper * kEngineMax, -(int64_t(1) << 40), int64_t(1) << 40);
    for (int i = 0; i < chromund::kPixelValues; ++i)
        _gain[i] = gains[i];
    for (int32_t id : _ids) {
        const double p = _gain[id];
        if (p == 1 || _curves[id])
            continue;
        _curves[id] = std::make_unique<int32_t[]>(kEngineMax + 1);
        for (int j = 0; j <= kEngineMax; ++j)
            _curves[id][j] = static_cast<int32_t>(chromund::RoundClamp(
                (1 - std::pow(1 - j / double(kEngineMax), p)) * kEngineMax, 0, kEngineMax));
    }
}

void CChrDotGain::doProcessPixel(int32_t* pixel)
{
    int64_t sum = 0;
    for (int32_t id : _ids)
        sum += pixel[id];
    if (sum < _lowerValue)
        return;
    double w = 1;
    if (_upperValue > _lowerValue)
        w = std::min(1.0, double(sum - _lowerValue) / double(_upperValue - _lowerValue));
    if (w == 0)
        return;
    for (int32_t id : _ids) {
        const int32_t v = pixel[id];
        if (v <= 0 || !_curves[id])
            continue;
        const int32_t c = _curves[id][chromund::ClampEngine(v)];
        pixel[id] =
            w == 1 ? c : static_cast<int32_t>(chromund::RoundClamp(c * w + v * (1 - w), 0, kEngineMax));
    }
}
