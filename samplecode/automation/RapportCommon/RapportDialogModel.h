#pragma once

// The decisions of the rapport dialog, apart from its window: the drop of a
// repeat tile record as a length in a measure unit or as a fraction "a/b"
// of the tile, its direction, and the alert rule. Units are those of
// UUnitConvert: 0 pixels, 1 points, 2 inches, 3 millimetres, 4 centimetres,
// 5 picas, 6 a fraction of the tile length, which is the tile width for a
// horizontal drop (rows shifted) and the tile height for a vertical one.
// Pixels come out rounded half away from zero.

#include "qelRapport.h"

#include <string>

class RapportDialogModel {
public:
    RapportDialogModel(const qelTypes::TVRapportInfo& record, int32_t limit, double resolution, int32_t unit);

    // The text of the drop item: "a/b" with a fraction, else the value with three decimals.
    std::string Text() const;
    // The range of the hidden formatting item: plus and minus the limit in the unit.
    double Limit() const;
    // The drop item's text read (at most 63 characters): without "/" its
    // number; with "/" a fraction (one that does not parse keeps the
    // value) and the unit 6.
    void Parse(const std::string& text);
    void SetHorizontal(bool horizontal) { _horizontal = horizontal; }
    // A new unit: the value converted; a fraction shown becomes a length.
    void SetUnit(int32_t unit);
    // The drop written back: the fraction, or the value in whole pixels.
    void Accept(qelTypes::TVRapportInfo& record) const;
    // The drop does not close evenly over the tile length.
    bool Uneven() const;

    double value() const { return _value; }
    double denominator() const { return _denominator; }
    bool horizontal() const { return _horizontal; }
    int32_t unit() const { return _unit; }
    bool IsFraction() const { return _denominator != 0; }

private:
    double _length() const { return _horizontal ? _width : _height; }
    double _convert(double value, int32_t from, int32_t to) const;

    double _value, _denominator;
    bool _horizontal;
    int32_t _unit;
    double _width, _height, _resolution;
    int32_t _limit;
};
