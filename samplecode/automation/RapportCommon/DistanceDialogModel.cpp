/*
 * Holds the two distances as the dialog shows them and turns them back into pixel gaps on
 * acceptance. Each axis keeps its value in its own unit but its minimum and tile length in pixels,
 * so every limit or switch of display goes through _convert. SetValue stores what it is given;
 * applying Minimum and Maximum is left to the caller.
 */
#include "DistanceDialogModel.h"

#include "UUnitConvert.h"

#include <cmath>

namespace {
constexpr uint32_t kNormal = 0x4E726D6C;   // 'Nrml'
constexpr uint32_t kMultiply = 0x4D6C7470; // 'Mltp'
} // namespace

double DistanceDialogModel::Round3(double value)
{
    // For example 0.13889 becomes 138.89, then 139, then 0.139.
    return std::round(value * 1000) / 1000;
}

DistanceDialogModel::DistanceDialogModel(const qelTypes::TRepeatInfo& record, const qelTypes::VRect& tile,
                                         double resolution, int32_t unit)
    : _record(record), _resolution(resolution), _gaps(record.gapFlag != 0)
{
    _axes[kHorizontal].length = tile.right - tile.left;
    _axes[kVertical].length = tile.bottom - tile.top;
    const double distances[2] = {double(record.horizontalDistance), double(record.verticalDistance)};
    for (int i = 0; i < 2; ++i) {
        TAxis& a = _axes[i];
        a.unit = unit;
        a.value = _convert(a, distances[i], 0, unit);
        if (_gaps) {
            // With a tile 200 pixels wide and a gap of 10, the gap display shows 10 with minimum
            // -199, and the pitch display below shows 210 with minimum 1.
            a.minimum = 1 - a.length;
        } else {
            a.value += _convert(a, a.length, 0, unit);
            a.minimum = 1;
        }
        a.value = Round3(a.value);
    }
}

double DistanceDialogModel::_convert(const TAxis& a, double value, int32_t from, int32_t to) const
{
    return UUnitConvert::Convert(value, _resolution, a.length, short(from), short(to));
}

double DistanceDialogModel::Minimum(Axis axis) const
{
    const TAxis& a = _axes[axis];
    return _convert(a, a.minimum, 0, a.unit);
}

double DistanceDialogModel::Maximum(Axis axis) const
{
    const TAxis& a = _axes[axis];
    return _convert(a, kMaximum, 0, a.unit);
}

void DistanceDialogModel::SetUnit(Axis axis, int32_t unit)
{
    TAxis& a = _axes[axis];
    // The old unit is still needed for the conversion, so it is replaced only afterwards. The
    // minimum is in pixels and stays valid.
    a.value = _convert(a, a.value, a.unit, unit);
    a.unit = unit;
}

void DistanceDialogModel::_shift(double sign)
{
    // Going to gaps, sign -1 turns a pitch of 210 over a 200 pixel tile into 10; going to pitches
    // adds the 200 back.
    for (TAxis& a : _axes) {
        a.value = Round3(a.value + sign * _convert(a, a.length, 0, a.unit));
        a.minimum = sign < 0 ? 1 - a.length : 1;
    }
}

void DistanceDialogModel::ShowGaps()
{
    // Without this return a second call would subtract the tile length again, making a gap of 10
    // into -190.
    if (_gaps)
        return;
    _gaps = true;
    _shift(-1);
}

void DistanceDialogModel::ShowPitches()
{
    if (!_gaps)
        return;
    _gaps = false;
    _shift(+1);
}

void DistanceDialogModel::SetMethodEntry(int entry)
{
    _record.blendMode = entry == 1 ? kMultiply : kNormal;
}

int DistanceDialogModel::MethodEntry() const
{
    // Any blend mode other than multiply shows as entry 0, but the record keeps it until
    // SetMethodEntry is called.
    return _record.blendMode == kMultiply ? 1 : 0;
}

void DistanceDialogModel::SetColour(const uint8_t colour[4], int16_t space)
{
    for (int i = 0; i < 4; ++i)
        _record.color[i] = colour[i];
    _record.colorSpace = space;
}

qelTypes::TRepeatInfo DistanceDialogModel::Accepted() const
{
    qelTypes::TRepeatInfo out = _record;
    out.gapFlag = _gaps ? 1 : 0;
    double pixels[2];
    for (int i = 0; i < 2; ++i) {
        const TAxis& a = _axes[i];
        double value = a.value;
        // A shown pitch loses the tile length first, since the record stores gaps in either
        // display: 210 over a 200 pixel tile is stored as 10.
        if (!_gaps)
            value -= _convert(a, a.length, 0, a.unit);
        pixels[i] = std::round(_convert(a, value, a.unit, 0));
    }
    out.horizontalDistance = int16_t(pixels[kHorizontal]);
    out.verticalDistance = int16_t(pixels[kVertical]);
    return out;
}
