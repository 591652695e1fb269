#pragma once

// The decisions of the distance dialog, apart from its window: the
// horizontal and vertical distance between the copies of a repeat, shown
// either as the gap between copies (the record's gap flag set; a negative
// gap overlaps, down to one pixel less than the tile) or as the pitch from
// one copy to the next (tile length plus gap, at least one pixel), each in
// its own measure unit (UUnitConvert codes; 6 relative to the tile length of
// the axis), at most 30000 pixels. The record always stores the gaps in
// whole pixels (rounded half away from zero); shown values are rounded to
// three decimals.

#include "qelRapport.h"

class DistanceDialogModel {
public:
    static constexpr double kMaximum = 30000;
    enum Axis { kHorizontal = 0, kVertical = 1 };

    DistanceDialogModel(const qelTypes::TRepeatInfo& record, const qelTypes::VRect& tile, double resolution,
                        int32_t unit);

    double Value(Axis axis) const { return _axes[axis].value; }
    int32_t Unit(Axis axis) const { return _axes[axis].unit; }
    // The item's range in its unit.
    double Minimum(Axis axis) const;
    double Maximum(Axis axis) const;
    bool ShowsGaps() const { return _gaps; }

    void SetValue(Axis axis, double value) { _axes[axis].value = value; }
    void SetUnit(Axis axis, int32_t unit);
    // Item 7 and item 8: the display switched (nothing when it already shows that).
    void ShowGaps();
    void ShowPitches();
    void SetDirection(int16_t direction) { _record.direction = direction; }
    // Entry 1 multiply ('Mltp'), entry 0 normal ('Nrml').
    void SetMethodEntry(int entry);
    int MethodEntry() const;
    void SetColour(const uint8_t colour[4], int16_t space);
    // The record with the distances in pixels.
    qelTypes::TRepeatInfo Accepted() const;
    const qelTypes::TRepeatInfo& Record() const { return _record; }

    static double Round3(double value);

private:
    struct TAxis {
        double value = 0;
        int32_t unit = 0;
        double minimum = 1; // pixels
        double length = 0;  // the tile's, pixels
    };
    double _convert(const TAxis& a, double value, int32_t from, int32_t to) const;
    void _shift(double sign);

    qelTypes::TRepeatInfo _record;
    double _resolution;
    bool _gaps;
    TAxis _axes[2];
};
