/*
 * Holds the dialog's working values and the rules for changing them. The constructor copies the
 * settings, the setters change the copies as items change, and Accepted builds a new settings
 * object with both resolutions and frequencies back in per-inch units. Popup entries are indexes
 * into the two code tables.
 */
#include "DotScreenDialogModel.h"

#include "UUnitConvert.h"

namespace {

// The order must match the popup's strings: entry 2 selects kDiffusionDither, for example.
const uint32_t kMethods[] = {DotScreenSettings::kThreshold, DotScreenSettings::kPatternDither,
                             DotScreenSettings::kDiffusionDither, DotScreenSettings::kHalftoneScreen};
const uint32_t kShapes[] = {0x526E6420, 0x446D6E64, 0x456C7073, 0x4C6E2020, 0x53717220, 0x43727320};

// An unknown code is shown as entry 0, but the stored code stays until the user picks an entry.
template <size_t N> int entryOf(const uint32_t (&codes)[N], uint32_t code)
{
    for (size_t i = 0; i < N; ++i)
        if (codes[i] == code)
            return int(i);
    return 0;
}

} // namespace

// The curve starts on only if a path is set. Both units start at 0, matching the per-inch values
// copied in.
DotScreenDialogModel::DotScreenDialogModel(const DotScreenSettings& s)
    : resolution(s.bitmapResolution), method(s.bitmapMethod), applyBitmap(s.applyBitmap), frequency(s.frequency),
      angle(s.angle), shape(s.shape), applyCurve(s.applyCurve && !s.curvePath.empty()), curvePath(s.curvePath)
{
}

DotScreenDialogModel::Limits DotScreenDialogModel::ResolutionLimits() const
{
    return {UUnitConvert::ConvertResolution(1, UUnitConvert::kPerInch, short(resolutionUnit)),
            UUnitConvert::ConvertResolution(30000, UUnitConvert::kPerInch, short(resolutionUnit))};
}

DotScreenDialogModel::Limits DotScreenDialogModel::FrequencyLimits() const
{
    // The centimetre limits are the per-inch ones divided by 2.54: 999.999 / 2.54 is about
    // 393.7004.
    return frequencyUnit == 1 ? Limits{0.3937008, 393.7004} : Limits{1, 999.999};
}

void DotScreenDialogModel::SetResolutionUnit(int unit)
{
    unit = unit == 1 ? 1 : 0;
    // Converts before the unit is stored, as the old unit is the source.
    resolution = UUnitConvert::ConvertResolution(resolution, short(resolutionUnit), short(unit));
    resolutionUnit = unit;
}

void DotScreenDialogModel::SetMethodEntry(int entry)
{
    if (entry >= 0 && entry < 4)
        method = kMethods[entry];
}

void DotScreenDialogModel::SetShapeEntry(int entry)
{
    if (entry >= 0 && entry < 6)
        shape = kShapes[entry];
}

int DotScreenDialogModel::MethodEntry() const { return entryOf(kMethods, method); }
int DotScreenDialogModel::ShapeEntry() const { return entryOf(kShapes, shape); }

void DotScreenDialogModel::ToggleCurve(const std::function<bool(std::string&)>& choose)
{
    if (applyCurve) {
        applyCurve = false;
    } else if (!curvePath.empty()) {
        applyCurve = true;
    } else {
        ChooseCurve(choose);
    }
}

void DotScreenDialogModel::ChooseCurve(const std::function<bool(std::string&)>& choose)
{
    std::string path;
    // A cancelled choice leaves both the earlier path and the on/off state untouched.
    if (choose && choose(path) && !path.empty()) {
        curvePath = path;
        applyCurve = true;
    }
}

DotScreenSettings DotScreenDialogModel::Accepted() const
{
    DotScreenSettings s;
    s.bitmapResolution = UUnitConvert::ConvertResolution(resolution, short(resolutionUnit), UUnitConvert::kPerInch);
    s.bitmapMethod = method;
    s.applyBitmap = applyBitmap;
    // 60 lines per centimetre become 152.4 per inch.
    s.frequency = frequencyUnit == 1 ? frequency * 2.54 : frequency;
    s.angle = angle;
    s.shape = shape;
    s.applyCurve = applyCurve;
    s.curvePath = curvePath;
    return s;
}

