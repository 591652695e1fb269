/*
 * Turns the element's horizontal and vertical values into one scale factor per axis and applies
 * them to the image. _link has _params read the refactored attributes into a TRipScaleParams,
 * still as texts, and then derives the factors from target sizes or target resolutions.
 * checkedFactor judges the factors before RoundFactor shortens them, and the rounded pair decides
 * between passing the input through, resampling it and rendering it through the owner's matrix.
 * Parameter errors are reported inside _params and give an empty result, while a refused factor is
 * thrown out of _link.
 */
#include "NRipScaleTransform.h"

#include "NErrorHandler.h"
#include "NRipLeadingNumber.h"
#include "NRipObject.h"
#include "NRipTransformOwner.h"
#include "NRipTransformable.h"
#include "NUnitConvert.h"
#include "QelRipEngineExceptions.h"

#include <vips/vips.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <strings.h>

namespace {

// Both stand above kTable because objects of one source file are constructed in the order of their
// definitions, and the table's entries take them as arguments.
const QelOutOfRangeException kRange(QelOutOfRangeException::eCode);
const QelArgumentNotValidException kInvalid(QelArgumentNotValidException::eCode);
// In effect no upper limit for lengths: a target that is too large is caught later by
// checkedFactor, once the image's size is known.
constexpr double kMax = std::numeric_limits<double>::max();
constexpr int32_t kLength = NRipValidator::kFlagCommon | NRipValidator::kFlagUnits;
const char* const kInterpolations[] = {"default", "nearest", "bilinear", "bicubic", nullptr};

const NRipValidationManager kTable[] = {
    {"Scale", "width", kLength, 0.0, kMax, kRange},
    {"Scale", "h", kLength, 0.0, kMax, kRange},
    {"Scale", "ResolutionX", NRipValidator::kFlagCommon, 0.0, 999999.999, kRange},
    {"Scale", "height", kLength, 0.0, kMax, kRange},
    {"Scale", "v", kLength, 0.0, kMax, kRange},
    {"Scale", "ResolutionY", NRipValidator::kFlagCommon, 0.0, 999999.999, kRange},
    {"Scale", "interpolationMethod", NRipValidator::kFlagCommon, kInterpolations, kInvalid},
    {},
};

const char* const kHorizontalInvalid = "Invalid horizontal value for scale operation";
const char* const kVerticalInvalid = "Invalid vertical value for scale operation";
const char* const kBadMix = "Bad horizontal and vertical convination for scale operation";

// The first of the two length attributes that is present.
bool readLength(NRipBaseObject& element, const char* first, const char* second, std::string& text)
{
    NString value;
    // The second name is looked up only when the first is absent, so "width" wins over "h" when
    // both are given.
    if (element.AttributeForKey(first, value, NRipBaseObject::kRefactored) ||
        element.AttributeForKey(second, value, NRipBaseObject::kRefactored)) {
        text = value.Data(NString::kEncodingUTF8);
        return true;
    }
    return false;
}

// Not above 0 as a length in points, or as a resolution.
bool notPositive(const std::string& text, bool resolution)
{
    const double value =
        resolution ? NString::DoubleValue(text) : NUnitConvert::unit2eps(text, NUnitConvert::kPoint);
    // Written as a negation so that a NaN counts as not positive too; a test for value <= 0 would
    // let it through.
    return !(value > 0);
}

// The target in whole pixels of one axis given as a size: "%" of the input
// at the output resolution, pixels as they are, other lengths at `dpi`.
double targetPixels(const std::string& text, int32_t size, double imagePpm, double dpi)
{
    const double number = RipNumberOf(NUnitConvert::getValue(text));
    switch (NUnitConvert::seeUnits(text)) {
    case NUnitConvert::kPercent: {
        // 50% of a 1000 pixel input at 300 dpi, for an output of 150 dpi, gives 0.5 * 1000 * 0.5 =
        // 250 pixels. An input resolution of 0 makes the quotient infinite, which checkedFactor
        // refuses.
        const double value = number / 100.0 * size * (dpi / (imagePpm * 25.4));
        return std::trunc(value + (value < 0 ? -0.5 : 0.5));
    }
    case NUnitConvert::kPixel:
        return number;
    default:
        return NUnitConvert::unit2unit(NUnitConvert::unit2eps(text, NUnitConvert::kPoint), dpi,
                                       NUnitConvert::kPoint, NUnitConvert::kPixel);
    }
}

// The factor of an axis `size` pixels long: refused with the axis's message
// when the target it gives is not a finite size from 1 pixel up to the image
// engine's limit, so that nothing unusable reaches the engine.
double checkedFactor(double factor, int32_t size, const char* message)
{
    // The factor is turned back into pixels for the test: 1000 pixels at 0.0004 are 0.4 and
    // refused, at 0.0006 they are 0.6 and pass. An input of 0 pixels fails as well, through an
    // infinite or NaN factor or a target of 0.
    const double target = factor * size;
    if (!std::isfinite(factor) || !(target >= 0.5) || target > double(VIPS_MAX_COORD))
        throw NRipScaleTransformException(message);
    return factor;
}

} // namespace

QEL_IMPLEMENT_TRANSFORM_CLASS(NRipScaleTransform, NRipTransform, "Scale", kTable)

double NRipScaleTransform::RoundFactor(double factor)
{
    // Half a unit is added away from zero before the cut, so 0.33338 becomes 3333.8, then 3334.3,
    // and ends as 0.3334.
    return std::trunc(factor * 10000 + (factor < 0 ? -0.5 : 0.5)) / 10000;
}

int32_t NRipScaleTransform::_params(TRipScaleParams& params)
{
    params = TRipScaleParams();
    if (!_getById(kRefactored))
        return -1;
    try {
        NString value;
        // "ResolutionX" is read only when neither "width" nor "h" exists, and this choice sets
        // byResolution, which the vertical value has to match. So "width" with only "ResolutionY"
        // is refused, and "ResolutionX" with "height" is refused even when "ResolutionY" is there
        // too.
        if (!readLength(*this, "width", "h", params.horizontal)) {
            if (!AttributeForKey("ResolutionX", value, kRefactored))
                throw NRipScaleTransformException(
                    "Horizontal size or resolution is required for scale operation");
            params.horizontal = value.Data(NString::kEncodingUTF8);
            params.byResolution = true;
        }
        if (notPositive(params.horizontal, params.byResolution))
            throw NRipScaleTransformException(kHorizontalInvalid);
        if (readLength(*this, "height", "v", params.vertical)) {
            if (params.byResolution)
                throw NRipScaleTransformException(kBadMix);
        } else if (AttributeForKey("ResolutionY", value, kRefactored)) {
            if (!params.byResolution)
                throw NRipScaleTransformException(kBadMix);
            params.vertical = value.Data(NString::kEncodingUTF8);
        } else {
            throw NRipScaleTransformException("Vertical size or resolution is required for scale operation");
        }
        if (notPositive(params.vertical, params.byResolution))
            throw NRipScaleTransformException(kVerticalInvalid);
        if (params.byResolution) {
            params.resolutionUnits = "dpi";
            if (AttributeForKey("ResolutionUnits", value, kRefactored))
                params.resolutionUnits = value.Data(NString::kEncodingUTF8);
        }
        if (AttributeForKey("interpolationMethod", value, kRefactored))
            params.interpolation = value.Data(NString::kEncodingUTF8);
        return 0;
    } catch (const NException& e) {
        // NException and its descendants end here as a report and -1; other exceptions leave the
        // method.
        NErrorHandler::handle(e);
    }
    return -1;
}

QelVImage NRipScaleTransform::_link(const QelVImage& input)
{
    _preLink(input);
    QelVImage result;
    TRipScaleParams params;
    NRipBaseObject* owner = nullptr;
    if (_params(params) != 0 || !(owner = ripowner::Owner(*this))) {
        _postLink(result);
        return result;
    }
    QelVTransform matrix;
    if (auto* transformable = dynamic_cast<NRipTransformable*>(owner)) {
        matrix = transformable->GetGlobalMatrix();
        auto* object = dynamic_cast<NRipObject*>(owner);
        if (object && object->GetScaleMode() != NRipObject::kScaleClip)
            matrix = ripowner::Product(matrix, transformable->GetLocalMatrix());
    }
    double xres = owner->OutputResolutionX();
    double yres = owner->OutputResolutionY();
    const int32_t width = input.Xsize(), height = input.Ysize();
    double sx = 1, sy = 1;
    if (params.byResolution) {
        double hr = NString::DoubleValue(params.horizontal);
        double vr = NString::DoubleValue(params.vertical);
        if (strcasecmp(params.resolutionUnits.c_str(), "pixel/cm") == 0) {
            hr *= 25.4;
            vr *= 25.4;
        }
        // The factor compares with the owner's output resolution, not with the input's own: 150
        // dpi asked for at an output of 300 dpi gives 0.5. xres and yres are overwritten only
        // after they have served as divisors, and from then on hold the resolution the result will
        // carry.
        sx = hr / xres;
        sy = vr / yres;
        xres = hr;
        yres = vr;
    } else {
        // The outer trunc drops the fraction that pixels and lengths may have: 99.9 pixels for an
        // input 200 wide become 99, a factor of 0.495. Percentages arrive here already whole.
        sx = std::trunc(targetPixels(params.horizontal, width, input.Xres(), xres)) / width;
        sy = std::trunc(targetPixels(params.vertical, height, input.Yres(), yres)) / height;
    }
    sx = checkedFactor(sx, width, kHorizontalInvalid);
    sy = checkedFactor(sy, height, kVerticalInvalid);
    const int32_t interpolation = NRipObject::InterpolationMethod(params.interpolation);
    // Rounding comes before the comparison with 1, so a near miss such as 1.00004 counts as no
    // scaling. It can also move the size a little off the target: 1000 out of 3000 pixels gives
    // 0.3333, which is 999.9.
    sx = RoundFactor(sx);
    sy = RoundFactor(sy);
    if (sx == 1 && sy == 1) {
        result = input;
        _postLink(result);
        return result;
    }
    QelVImage source(input);
    // qelResample is given resolutions in pixels per millimetre instead of factors, so the owner's
    // matrix plays no part in this branch.
    if (interpolation == QelVImage::kNearest && sx >= 1 && sy >= 1 && params.byResolution) {
        result = source.qelResample(xres / 25.4, yres / 25.4);
    } else {
        // The scale goes into the placement matrix, so one rendering does both and the pixels are
        // interpolated once.
        matrix.qelScale(sx, sy);
        result = source.qelAffine(matrix, QelVImage::QelInterpolator(interpolation), QelRect());
        // Pixels per millimetre in single precision, as files keep them; the
        // rounding goes through float variables the optimiser must keep.
        const volatile float xresMm = static_cast<float>(xres / 25.4);
        const volatile float yresMm = static_cast<float>(yres / 25.4);
        result.image()->Xres = xresMm;
        result.image()->Yres = yresMm;
    }
    _postLink(result);
    return result;
}
