#pragma once

// The decisions of the final size dialog, apart from its window: the final
// origin and size of a repeat (each in its own measure unit, UUnitConvert
// codes, 6 relative to the pitch of its axis), the size in repeats, the
// first (output) and second (preview) resolutions with their percentages of
// the document resolution, the fit to whole repeats and the tile lines
// (bit 7 of `showLines`). Lengths convert at the first resolution; the
// pitch of an axis is (distance + tile length) x first percentage / 100.
// Resolution units: 0 pixels per inch, 1 pixels per centimetre.

#include "qelRapport.h"

class FinalSizeDialogModel {
public:
    enum Length { kLeft = 0, kTop = 1, kWidth = 2, kHeight = 3 };
    enum Resolution { kFirst = 0, kSecond = 1 };

    FinalSizeDialogModel(const qelTypes::TVRapportInfo& tile, const qelTypes::TRepeatInfo& repeat,
                         double documentResolution, int32_t unit, int32_t resolutionUnit, int32_t limit);

    double Value(Length which) const { return _lengths[which].value; }
    int32_t Unit(Length which) const { return _lengths[which].unit; }
    // Items 5 and 6: plus and minus the limit; items 7 and 8: 1 pixel to the limit; in the item's unit.
    double Minimum(Length which) const;
    double Maximum(Length which) const;
    double RepeatsWide() const;
    double RepeatsHigh() const;
    double PitchHorizontal() const { return _pitch[0]; }
    double PitchVertical() const { return _pitch[1]; }
    bool CanFit() const { return _tile.dropDenominator != 0; }
    bool ShowsLines() const { return (_tile.showLines & 128) != 0; }

    void SetValue(Length which, double value);
    void SetUnit(Length which, int32_t unit);
    void Fit();
    void ToggleLines() { _tile.showLines ^= 128; }

    double ResolutionValue(Resolution which) const { return _resolutions[which].value; }
    double Percentage(Resolution which) const { return _resolutions[which].percentage; }
    int32_t ResolutionUnit(Resolution which) const { return _resolutions[which].unit; }
    // 1 pixel per inch to the document resolution, in the item's unit.
    double ResolutionMinimum(Resolution which) const;
    double ResolutionMaximum(Resolution which) const;
    void SetResolution(Resolution which, double value);
    void SetPercentage(Resolution which, double percentage);
    void SetResolutionUnit(Resolution which, int32_t unit);

    bool fitted = false, sizeEdited = false, resolutionEdited = false;

    // The records written back.
    void Accept(qelTypes::TVRapportInfo& tile, qelTypes::TRepeatInfo& repeat) const;

private:
    struct TLength {
        double value = 0;
        int32_t unit = 0;
    };
    struct TResolution {
        double value = 0; // in its unit
        int32_t unit = 0;
        double percentage = 100;
    };
    double _axisPitch(Length which) const { return which == kLeft || which == kWidth ? _pitch[0] : _pitch[1]; }
    double _toUnit(Length which, double pixels, int32_t unit) const;
    double _toPixels(Length which) const;
    double _perInch(Resolution which) const;
    void _pitches();
    void _sizeEdited();

    qelTypes::TVRapportInfo _tile;
    qelTypes::TRepeatInfo _repeat;
    double _documentResolution;
    int32_t _limit;
    TLength _lengths[4];
    TResolution _resolutions[2];
    double _pitch[2] = {0, 0};
};
