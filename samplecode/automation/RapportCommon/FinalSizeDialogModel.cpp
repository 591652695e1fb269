/*
 * Keeps the final rectangle and the two resolutions in the units the dialog shows, and converts
 * them to pixels only when a limit, a repeat count or the accepted records need it. The first
 * resolution drives everything: its percentage scales the pitches, and both it and the pitch enter
 * each length conversion. Whoever changes it must therefore refresh the percentage first and the
 * pitches next. The three public flags record what the user did, and nothing here resets
 * resolutionEdited.
 */
#include "FinalSizeDialogModel.h"

#include "UUnitConvert.h"

#include <cmath>

FinalSizeDialogModel::FinalSizeDialogModel(const qelTypes::TVRapportInfo& tile, const qelTypes::TRepeatInfo& repeat,
                                           double documentResolution, int32_t unit, int32_t resolutionUnit,
                                           int32_t limit)
    : _tile(tile), _repeat(repeat), _documentResolution(documentResolution), _limit(limit)
{
    // A record without a positive resolution starts at the document's own, which is 100 percent.
    const double first = repeat.firstResolution > 0 ? repeat.firstResolution : documentResolution;
    const double second = repeat.secondResolution > 0 ? repeat.secondResolution : documentResolution;
    const double perInch[2] = {first, second};
    for (int i = 0; i < 2; ++i) {
        TResolution& r = _resolutions[i];
        r.unit = resolutionUnit;
        r.value = UUnitConvert::ConvertResolution(perInch[i], 0, short(resolutionUnit));
        r.percentage = documentResolution > 0 ? perInch[i] / documentResolution * 100 : 100;
    }
    // The length conversions below read the first resolution and the pitches, so both have to be
    // set by now.
    _pitches();
    const qelTypes::VRect& f = tile.finalRect;
    const double pixels[4] = {double(f.left), double(f.top), double(f.right - f.left), double(f.bottom - f.top)};
    for (int i = 0; i < 4; ++i) {
        _lengths[i].unit = unit;
        _lengths[i].value = _toUnit(Length(i), pixels[i], unit);
    }
}

void FinalSizeDialogModel::_pitches()
{
    const qelTypes::VRect& t = _tile.rapportRect;
    const double percentage = _resolutions[kFirst].percentage;
    // A 200 pixel tile with distance 10 at 50 percent has a pitch of 210 x 50 / 100 = 105. The
    // pitch stays fractional and is not rounded.
    _pitch[0] = (_repeat.horizontalDistance + (t.right - t.left)) * percentage / 100;
    _pitch[1] = (_repeat.verticalDistance + (t.bottom - t.top)) * percentage / 100;
}

double FinalSizeDialogModel::_perInch(Resolution which) const
{
    const TResolution& r = _resolutions[which];
    return UUnitConvert::ConvertResolution(r.value, short(r.unit), 0);
}

double FinalSizeDialogModel::_toUnit(Length which, double pixels, int32_t unit) const
{
    return UUnitConvert::Convert(pixels, _perInch(kFirst), _axisPitch(which), 0, short(unit));
}

double FinalSizeDialogModel::_toPixels(Length which) const
{
    const TLength& l = _lengths[which];
    return UUnitConvert::Convert(l.value, _perInch(kFirst), _axisPitch(which), short(l.unit), 0);
}

double FinalSizeDialogModel::Minimum(Length which) const
{
    // A size is at least one pixel, while an origin may lie as far as the limit on the negative
    // side.
    const double pixels = which == kWidth || which == kHeight ? 1 : -double(_limit);
    return _toUnit(which, pixels, _lengths[which].unit);
}

double FinalSizeDialogModel::Maximum(Length which) const
{
    return _toUnit(which, _limit, _lengths[which].unit);
}

double FinalSizeDialogModel::RepeatsWide() const
{
    // A final width of 210 pixels over a pitch of 105 gives 2 repeats. A pitch of zero or less,
    // possible when a negative distance cancels the tile length, gives 0.
    return _pitch[0] > 0 ? _toPixels(kWidth) / _pitch[0] : 0;
}

double FinalSizeDialogModel::RepeatsHigh() const
{
    return _pitch[1] > 0 ? _toPixels(kHeight) / _pitch[1] : 0;
}

void FinalSizeDialogModel::_sizeEdited()
{
    sizeEdited = true;
    fitted = false;
}

void FinalSizeDialogModel::SetValue(Length which, double value)
{
    _lengths[which].value = value;
    if (which == kWidth || which == kHeight)
        _sizeEdited();
}

void FinalSizeDialogModel::SetUnit(Length which, int32_t unit)
{
    TLength& l = _lengths[which];
    // Converted before the unit is replaced, because the old unit is the source. For width and
    // height even a mere change of unit counts as a size edit and clears fitted.
    l.value = UUnitConvert::Convert(l.value, _perInch(kFirst), _axisPitch(which), short(l.unit), short(unit));
    l.unit = unit;
    if (which == kWidth || which == kHeight)
        _sizeEdited();
}

void FinalSizeDialogModel::Fit()
{
    double width = _pitch[0], height = _pitch[1];
    // With a drop of 1 over 2 the product is 2, so pitches of 100 by 80 fit to 100 by 160 when
    // horizontal is set and to 200 by 80 otherwise. Callers check CanFit() first, since a zero
    // denominator would make the size zero.
    const double product = double(_tile.dropNumerator) * double(_tile.dropDenominator);
    if (_tile.horizontal)
        height *= product;
    else
        width *= product;
    const double pixels[4] = {0, 0, width, height};
    // Written directly and not through SetValue, which would mark the size as edited. The origin
    // goes back to 0, 0.
    for (int i = 0; i < 4; ++i)
        _lengths[i].value = _toUnit(Length(i), pixels[i], _lengths[i].unit);
    fitted = true;
    sizeEdited = false;
}

double FinalSizeDialogModel::ResolutionMinimum(Resolution which) const
{
    return UUnitConvert::ConvertResolution(1, 0, short(_resolutions[which].unit));
}

double FinalSizeDialogModel::ResolutionMaximum(Resolution which) const
{
    return UUnitConvert::ConvertResolution(_documentResolution, 0, short(_resolutions[which].unit));
}

void FinalSizeDialogModel::SetResolution(Resolution which, double value)
{
    TResolution& r = _resolutions[which];
    r.value = value;
    // _perInch reads the value and unit just stored, so 150 pixels per inch in a 300 document
    // gives 50. The lengths keep their shown numbers and convert with the new resolution and pitch
    // from now on.
    r.percentage = _documentResolution > 0 ? _perInch(which) / _documentResolution * 100 : 100;
    if (which == kFirst)
        _pitches();
    resolutionEdited = true;
}

void FinalSizeDialogModel::SetPercentage(Resolution which, double percentage)
{
    TResolution& r = _resolutions[which];
    r.percentage = percentage;
    // The reverse of SetResolution: 50 percent of 300 is 150 pixels per inch, then converted to
    // the shown unit.
    r.value = UUnitConvert::ConvertResolution(percentage * _documentResolution / 100, 0, short(r.unit));
    if (which == kFirst)
        _pitches();
    resolutionEdited = true;
}

void FinalSizeDialogModel::SetResolutionUnit(Resolution which, int32_t unit)
{
    TResolution& r = _resolutions[which];
    // The resolution itself stays the same, so the percentage and the pitches need no update.
    r.value = UUnitConvert::ConvertResolution(r.value, short(r.unit), short(unit));
    r.unit = unit;
    resolutionEdited = true;
}

void FinalSizeDialogModel::Accept(qelTypes::TVRapportInfo& tile, qelTypes::TRepeatInfo& repeat) const
{
    repeat.firstResolution = _perInch(kFirst);
    repeat.secondResolution = _perInch(kSecond);
    repeat.firstPercentage = _resolutions[kFirst].percentage;
    repeat.secondPercentage = _resolutions[kSecond].percentage;
    // Origin and size are rounded separately so that the size does not depend on the origin: left
    // 10.4 and width 20.4 give 10 to 30, whereas rounding the right edge 30.8 would make it 21
    // wide.
    const int32_t left = int32_t(std::round(_toPixels(kLeft)));
    const int32_t top = int32_t(std::round(_toPixels(kTop)));
    tile.finalRect.left = left;
    tile.finalRect.top = top;
    tile.finalRect.right = left + int32_t(std::round(_toPixels(kWidth)));
    tile.finalRect.bottom = top + int32_t(std::round(_toPixels(kHeight)));
    tile.showLines = _tile.showLines;
}
