/*
 * Keeps the drop as a value, a denominator and a unit: with a denominator other than 0 the value
 * is a numerator, otherwise it is a length in the unit. Construction turns the record's pixels
 * into that form, Parse and SetUnit change it, and Accept turns it back into the record. Tile
 * width, height and resolution are taken once, at construction, for all conversions.
 */
#include "RapportDialogModel.h"

#include "RapportDialog.h"
#include "UUnitConvert.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

RapportDialogModel::RapportDialogModel(const qelTypes::TVRapportInfo& record, int32_t limit, double resolution,
                                       int32_t unit)
    : _value(record.dropNumerator), _denominator(record.dropDenominator), _horizontal(record.horizontal != 0),
      _unit(unit), _width(record.rapportRect.right - record.rapportRect.left),
      _height(record.rapportRect.bottom - record.rapportRect.top), _resolution(resolution), _limit(limit)
{
    if (_denominator != 0)
        _unit = 6;
    else
        _value = _convert(_value, 0, _unit);
}

double RapportDialogModel::_convert(double value, int32_t from, int32_t to) const
{
    return UUnitConvert::Convert(value, _resolution, _length(), short(from), short(to));
}

std::string RapportDialogModel::Text() const
{
    if (_denominator != 0) {
        char fraction[64] = {};
        RapportDialog::SeFraction(fraction, sizeof fraction, _value, _denominator);
        return fraction;
    }
    char text[64];
    std::snprintf(text, sizeof text, "%.3f", _value);
    return text;
}

double RapportDialogModel::Limit() const
{
    return _convert(_limit, 0, _unit);
}

void RapportDialogModel::Parse(const std::string& entered)
{
    const std::string text = entered.substr(0, 63);
    // A plain number is read in the unit in force, which stays; text that is no number gives 0.
    if (text.find('/') == std::string::npos) {
        _value = std::strtod(text.c_str(), nullptr);
        _denominator = 0;
        return;
    }
    RapportDialog::GetFraction(text.c_str(), _value, _denominator);
    _unit = 6;
}

void RapportDialogModel::SetUnit(int32_t unit)
{
    if (_denominator == 0) {
        _value = _convert(_value, _unit, unit);
    } else if (unit != _unit) {
        // The fraction goes through pixels: 1/2 of a tile length of 300 is 1 * 300 / 2 = 150
        // pixels, then converted to the new unit. Choosing the unit already in force keeps the
        // fraction.
        _value = _convert(_value * _length() / _denominator, 0, unit);
        _denominator = 0;
    }
    _unit = unit;
}

void RapportDialogModel::Accept(qelTypes::TVRapportInfo& record) const
{
    if (_denominator != 0) {
        record.dropNumerator = int32_t(_value);
        record.dropDenominator = int32_t(_denominator);
    } else {
        record.dropNumerator = int32_t(std::round(_convert(_value, _unit, 0)));
        record.dropDenominator = 0;
    }
    record.horizontal = _horizontal ? 1 : 0;
}

// A fraction closes when numerator times length divides by the denominator: with a length of 300,
// 1/3 is even, 1/7 leaves 6. A length must divide the tile: 150 is even, 200 leaves 100. The tests
// for 0 come first because % by zero is undefined.
bool RapportDialogModel::Uneven() const
{
    const long long length = std::llround(_length());
    if (_denominator != 0) {
        const long long b = std::llround(_denominator);
        return b != 0 && (std::llround(_value) * length) % b != 0;
    }
    const long long d = std::llround(_convert(_value, _unit, 0));
    return d != 0 && length % d != 0;
}
