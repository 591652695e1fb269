/*
 * Reads four length texts, turns each into whole pixels of the input and cuts that rectangle out.
 * toPixels picks the measure by the unit, whole drops the fraction, and _link tests the edges in
 * 64 bits before it narrows the values to int for the cut. Without an entry for kRefactored or a
 * transformable owner, the link hands back an empty image and raises no error.
 */
#include "NRipCropTransform.h"

#include "NErrorHandler.h"
#include "NRipLeadingNumber.h"
#include "NRipTransformOwner.h"
#include "NRipTransformable.h"
#include "NUnitConvert.h"
#include "QelRipEngineExceptions.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

const QelOutOfRangeException kRange(QelOutOfRangeException::eCode);
constexpr int32_t kLength =
    NRipValidator::kFlagCommon | NRipValidator::kFlagRequired | NRipValidator::kFlagUnits;
constexpr double kMax = std::numeric_limits<double>::max();

const NRipValidationManager kTable[] = {
    {"Crop", "left", kLength, 0.0, kMax, kRange},
    {"Crop", "top", kLength, 0.0, kMax, kRange},
    {"Crop", "width", kLength, 0.0, kMax, kRange},
    {"Crop", "height", kLength, 0.0, kMax, kRange},
    {},
};

// The length in pixels of an image `size` pixels long at `dpi`.
double toPixels(const std::string& text, int32_t size, double dpi)
{
    const double number = RipNumberOf(NUnitConvert::getValue(text));
    switch (NUnitConvert::seeUnits(text)) {
    case NUnitConvert::kPixel:
        return number;
    // On a width of 2000 pixels, 0.5 repeats and 50 percent agree: 0.5 * 2000 and 2000 * 50 / 100
    // are both 1000.
    case NUnitConvert::kRepeat:
        return number * size;
    case NUnitConvert::kPercent:
        return size * number / 100.0;
    // Other units pass through points first: 36 points at 300 dpi are 36 * 300 / 72 = 150 pixels.
    default:
        return NUnitConvert::unit2unit(NUnitConvert::unit2eps(text, NUnitConvert::kPoint), dpi,
                                       NUnitConvert::kPoint, NUnitConvert::kPixel);
    }
}

// Truncated towards zero in 64 bits, so that no sum of two values wraps;
// what lies beyond that range (or is not a number) stays beyond every edge.
int64_t whole(double value)
{
    // This has to come before the clamp, which would let a NaN through to an integer cast that is
    // undefined for it.
    if (std::isnan(value))
        return std::numeric_limits<int32_t>::max();
    // Two values at the bound add up to 2.0e15, well inside 64 bits. A value of -0.4 becomes 0 and
    // so passes the tests for negative edges.
    return int64_t(std::clamp(value, -1.0e15, 1.0e15));
}

} // namespace

QEL_IMPLEMENT_TRANSFORM_CLASS(NRipCropTransform, NRipTransform, "Crop", kTable)

QelVImage NRipCropTransform::_link(const QelVImage& input)
{
    _preLink(input);
    QelVImage result;
    if (!_getById(kRefactored) || !dynamic_cast<NRipTransformable*>(ripowner::Owner(*this))) {
        _postLink(result);
        return result;
    }
    NString left, top, width, height;
    AttributeForKey("left", left, kRefactored);
    AttributeForKey("top", top, kRefactored);
    AttributeForKey("width", width, kRefactored);
    AttributeForKey("height", height, kRefactored);
    const int32_t W = input.Xsize(), H = input.Ysize();
    const double dpiX = ripowner::ImageDpiX(input), dpiY = ripowner::ImageDpiY(input);
    const int64_t x = whole(toPixels(left.Data(NString::kEncodingUTF8), W, dpiX));
    const int64_t y = whole(toPixels(top.Data(NString::kEncodingUTF8), H, dpiY));
    const int64_t w = whole(toPixels(width.Data(NString::kEncodingUTF8), W, dpiX));
    const int64_t h = whole(toPixels(height.Data(NString::kEncodingUTF8), H, dpiY));
    if (y < 0)
        throw NRipCropTransformException("Top is out of range");
    if (x < 0)
        throw NRipCropTransformException("Left is out of range");
    // A rectangle may end exactly on the edge: in 100 rows, top 40 with height 60 passes and
    // height 61 is refused.
    if (y + h > H)
        throw NRipCropTransformException("Height is out of range");
    if (x + w > W)
        throw NRipCropTransformException("Width is out of range");
    QelVImage source(input);
    result = source.extract_area(int(x), int(y), int(w), int(h));
    _postLink(result);
    return result;
}
