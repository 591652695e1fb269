/*
 * Works out how the current image is repeated over an object's area and has the image engine do
 * it. _link calls Arguments, which reads the element through _params and combines its values with
 * the bounds, rotation, matrices and resolutions of the object that owns the transform manager.
 * The order of the steps matters: rotation is settled first, then local scale, then global
 * placement, then wrapping and limits. Bounds and inside offset stay in floating point until the
 * matrices have been applied, and are then cut to whole pixels.
 */
#include "NRipQelRapportTransform.h"

#include "NErrorHandler.h"
#include "NRImage.h"
#include "NRipJob.h"
#include "NRipLinkGuard.h"
#include "NRipObject.h"
#include "NRipTransformManager.h"
#include "NRipTransformOwner.h"
#include "NUnitConvert.h"
#include "QelRipEngineExceptions.h"

#include <vips/vips.h>

#include <cmath>
#include <limits>
#include <strings.h>

namespace {

const QelOutOfRangeException kRange(QelOutOfRangeException::eCode);
const QelArgumentNotValidException kInvalid(QelArgumentNotValidException::eCode);
constexpr double kMax = std::numeric_limits<double>::max();
constexpr int32_t kNumber = NRipValidator::kFlagCommon;
constexpr int32_t kLength = NRipValidator::kFlagCommon | NRipValidator::kFlagUnits;
const char* const kDirections[] = {"horizontal", "vertical", "H", "V", "0", "1", nullptr};

const NRipValidationManager kTable[] = {
    {"Rapport", "direction", NRipValidator::kFlagCommon | NRipValidator::kFlagRequired, kDirections,
     kInvalid},
    {"Rapport", "fraction_high", kNumber, -kMax, kMax, kRange},
    {"Rapport", "fraction_low", kNumber, -kMax, kMax, kRange},
    {"Rapport", "offsetX", kNumber, -kMax, kMax, kRange},
    {"Rapport", "offsetY", kNumber, -kMax, kMax, kRange},
    {"Rapport", "width", kLength, 0.0, kMax, kRange},
    {"Rapport", "height", kLength, 0.0, kMax, kRange},
    {"Rapport", "repX", kNumber, 0.0, kMax, kRange},
    {"Rapport", "repY", kNumber, 0.0, kMax, kRange},
    {"Rapport", "sourceWidth", kLength, 0.0, kMax, kRange},
    {"Rapport", "sourceHeight", kLength, 0.0, kMax, kRange},
    {},
};

constexpr uint64_t kJobCacheFlag = 0x800;
constexpr double kDegreesPerRadian = 57.29577951308;

std::string text(NRipBaseObject& element, const char* attribute)
{
    // An absent attribute and an empty one both come back as an empty string, so callers need a
    // single test for either.
    NString value;
    if (!element.AttributeForKey(attribute, value, NRipBaseObject::kRefactored))
        return std::string();
    return value.Data(NString::kEncodingUTF8);
}

// An integer attribute when it is present and not empty.
void readInteger(NRipBaseObject& element, const char* attribute, int32_t& value)
{
    if (!text(element, attribute).empty())
        element.AttributeForKey(attribute, &value, NRipBaseObject::kRefactored);
}

// A 32-bit integer from a computed double: values beyond the range (and
// values that are not numbers) are refused rather than wrapped.
int32_t whole(double value, const char* what)
{
    // Both limits are exact as doubles, so 2147483647 passes and 2147483648 is refused. The check
    // has to precede the cast, which is undefined for a value that does not fit. A fraction that
    // passes loses its decimals toward zero, 2.9 giving 2.
    if (!std::isfinite(value) || value < double(std::numeric_limits<int32_t>::min()) ||
        value > double(std::numeric_limits<int32_t>::max()))
        throw NRipQelRapportTransformException(std::string("Rapport ") + what + " is out of range");
    return int32_t(value);
}

double toPixels(double points, double dpi)
{
    return NUnitConvert::unit2unit(points, dpi, NUnitConvert::kPoint, NUnitConvert::kPixel);
}

// The object's bounds in points: top, left, width, height.
void bounds(NRipObject& object, double& top, double& left, double& width, double& height)
{
    // A missing or empty edge counts as 0; a width of 0 later makes Arguments take the source
    // image's width.
    auto length = [&](const char* attribute) {
        const std::string value = text(object, attribute);
        return value.empty() ? 0.0 : NUnitConvert::unit2eps(value, NUnitConvert::kPoint);
    };
    top = length("top");
    left = length("left");
    width = length("width");
    height = length("height");
}

} // namespace

QEL_IMPLEMENT_TRANSFORM_CLASS(NRipQelRapportTransform, NRipTransform, "Rapport", kTable)

int32_t NRipQelRapportTransform::_params(TRipRapportParams& params)
{
    params = TRipRapportParams();
    if (!_getById(kRefactored))
        return -1;
    try {
        const std::string direction = text(*this, "direction");
        // Both spellings are matched without regard to case; the remaining allowed values are read
        // as integers, so "1" means the same as "H" and "0" the same as "V".
        if (strcasecmp(direction.c_str(), "H") == 0 || strcasecmp(direction.c_str(), "horizontal") == 0)
            params.direction = 1;
        else if (strcasecmp(direction.c_str(), "V") == 0 || strcasecmp(direction.c_str(), "vertical") == 0)
            params.direction = 0;
        else if (!direction.empty())
            params.direction = int32_t(NString::IntValue(direction));
        readInteger(*this, "fraction_high", params.fractionHigh);
        readInteger(*this, "fraction_low", params.fractionLow);
        // A fraction high of 0 turns the whole fraction into 1/1, discarding the low part: 0/4
        // becomes 1/1. This also keeps a low of 0 from being taken as a pixel distance when no
        // distance is given.
        if (params.fractionHigh == 0)
            params.fractionHigh = params.fractionLow = 1;
        readInteger(*this, "repX", params.repeatsAcross);
        readInteger(*this, "repY", params.repeatsDown);
        for (auto [attribute, field] :
             {std::pair{"offsetX", &params.offsetX}, {"offsetY", &params.offsetY}}) {
            const std::string value = text(*this, attribute);
            if (!value.empty())
                *field = whole(std::ceil(NString::DoubleValue(value)), "offset");
        }
        readInteger(*this, "width", params.width);
        readInteger(*this, "height", params.height);
        readInteger(*this, "sourceWidth", params.sourceWidth);
        readInteger(*this, "sourceHeight", params.sourceHeight);
        for (auto [attribute, field] :
             {std::pair{"distanceX", &params.distanceX}, {"distanceY", &params.distanceY}}) {
            const std::string value = text(*this, attribute);
            if (!value.empty())
                *field = NUnitConvert::unit2eps(value, NUnitConvert::kNoUnit);
        }
        return 0;
    } catch (const NException& e) {
        // The error is reported here and turned into -1, so the caller must not report it again.
        NErrorHandler::handle(e);
    }
    return -1;
}

TRipRapportArguments NRipQelRapportTransform::Arguments(const QelVImage& input)
{
    TRipRapportParams params;
    if (_params(params) != 0)
        throw -1;
    auto* manager = dynamic_cast<NRipTransformManager*>(Parent());
    auto* object = manager ? dynamic_cast<NRipObject*>(manager->GetParent()) : nullptr;
    if (!object)
        throw -1;
    TRipRapportArguments args;
    auto* job = static_cast<NRipJob*>(object->ParentKindOf(NRipJob::GetThisClass()));
    args.cache = job && (job->Flags() & kJobCacheFlag) ? 1 : 0;

    const double xres = object->OutputResolutionX(), yres = object->OutputResolutionY();
    const int32_t rotation = object->GetRotation();
    double top = 0, left = 0, width = 0, height = 0;
    bounds(*object, top, left, width, height);
    const double right = left + width, bottom = top + height;
    double insideLeft = object->GetInsideLeft(), insideTop = object->GetInsideTop();
    const QelVTransform local = object->GetLocalMatrix();
    const QelVTransform global = object->GetGlobalMatrix();

    QelVImage source = input;
    const NString sourceId = object->GetSourceId();
    // A named source supplies the height that drops are measured against and the fallback output
    // size. The tile whose resolution and offsets count, and whose pixels _link repeats, is still
    // the input.
    if (!sourceId.Data(NString::kEncodingUTF8).empty()) {
        NBaseObject* named = manager->GetSourceObjectByID(sourceId);
        auto* resource = dynamic_cast<NRImage*>(named);
        QelVImage* image = resource ? resource->GetImage(nullptr) : nullptr;
        // A ticket naming a source the job lacks is the user's to mend: say
        // which one, rather than ending with an empty image and no word.
        if (!image)
            throw QelNotValidIDException(SourceFailureText(sourceId.Data(NString::kEncodingUTF8), named));
        source = *image;
    }

    double widthPx = toPixels(width, xres), heightPx = toPixels(height, yres);

    double lsx = 1, lsy = 1;
    if (!local.qelIsIdentity())
        local.qelIsScaled(&lsx, &lsy);
    // The inside offset turns with the object.
    if (rotation != 0) {
        QelVTransform turn;
        // The angle is the opposite turn in radians: a rotation of 90 gives 270 degrees, about
        // 4.712.
        turn.qelRotate(0, 0, (360 - rotation % 360) / kDegreesPerRadian);
        turn.qelTransPt(&insideLeft, &insideTop);
        const double dpiX = ripowner::ImageDpiX(input), dpiY = ripowner::ImageDpiY(input);
        const double wpt = std::trunc(
            NUnitConvert::unit2unit(input.Xsize(), dpiX, NUnitConvert::kPixel, NUnitConvert::kPoint));
        const double hpt = std::trunc(
            NUnitConvert::unit2unit(input.Ysize(), dpiY, NUnitConvert::kPixel, NUnitConvert::kPoint));
        // Turning moves the corner the offset is measured from, so the difference between the
        // tile's size and the object's size divided by the local scale is added. With a tile 200
        // points wide, an object width of 300 and a local scale of 2, insideLeft grows by 200 -
        // 150 = 50.
        if (rotation == 90 || rotation == 180)
            insideLeft += wpt - width / lsx;
        if (rotation == 180 || rotation == 270)
            insideTop += hpt - height / lsy;
    }

    int32_t direction = params.direction;
    int64_t high = params.fractionHigh;
    const int32_t low = params.fractionLow;
    if (rotation == 90 || rotation == 270) {
        direction = direction == 0 ? 1 : 0;
        // The complement replaces the drop: 1/4 becomes 3/4, and a distance of 150 on a source 600
        // pixels high becomes 450. The 64-bit subtraction cannot overflow, and whole checks the
        // result before it is narrowed.
        high = int64_t(low != 0 ? low : source.Ysize()) - high;
    }
    // A ratio such as 1/4 is independent of scale, but a drop in pixels is not: 100 at a local
    // scale of 1.5 becomes 150, and a global scale of 2 further down makes that 300.
    if (!local.qelIsIdentity() && low == 0)
        high = whole(std::trunc(double(high) * lsx), "drop");

    if (!global.qelIsIdentity()) {
        double x0 = left, y0 = top, x1 = right, y1 = bottom;
        global.qelTransPt(&x0, &y0);
        global.qelTransPt(&x1, &y1);
        double gsx = 1, gsy = 1;
        global.qelIsScaled(&gsx, &gsy);
        if (low == 0)
            high = whole(std::trunc(double(high) * gsx), "drop");
        // The inside offset goes through the global matrix only while the local matrix leaves
        // sizes unchanged; the tolerance absorbs rounding in the computed factors.
        if (std::fabs(lsx - 1) < 1e-7 && std::fabs(lsy - 1) < 1e-7)
            global.qelTransPt(&insideLeft, &insideTop);
        // Each edge is cut to a pixel before the subtraction, so the extent follows where the
        // edges fall: from 10.6 to 110.4 gives 110 - 10 = 100, while cutting the difference of
        // 99.8 would give 99.
        widthPx = std::trunc(toPixels(x1, xres)) - std::trunc(toPixels(x0, xres));
        heightPx = std::trunc(toPixels(y1, yres)) - std::trunc(toPixels(y0, yres));
    }

    const double tileDpiX = ripowner::ImageDpiX(input), tileDpiY = ripowner::ImageDpiY(input);
    // Offsets and gaps are measured in the tile's pixels, so they use the input's resolution,
    // unlike the output size above, which uses the object's.
    int32_t offsetX = whole(std::trunc(toPixels(insideLeft, tileDpiX)), "offset");
    int32_t offsetY = whole(std::trunc(toPixels(insideTop, tileDpiY)), "offset");
    const int32_t gapX = whole(std::trunc(toPixels(params.distanceX, tileDpiX)), "gap");
    const int32_t gapY = whole(std::trunc(toPixels(params.distanceY, tileDpiY)), "gap");

    int64_t outWidth = int64_t(std::trunc(widthPx)), outHeight = int64_t(std::trunc(heightPx));
    if (!std::isfinite(widthPx) || !std::isfinite(heightPx))
        throw NRipQelRapportTransformException("Rapport size is out of range");
    if (outWidth == 0)
        outWidth = source.Xsize();
    if (outHeight == 0)
        outHeight = source.Ysize();

    if (rotation == 0) {
        // The remainder keeps the sign of the offset, so adding the tile size makes it positive:
        // -310 on 300 pixels leaves -10 and ends as 290.
        if (offsetX < 0)
            offsetX = offsetX % input.Xsize() + input.Xsize();
        if (offsetY < 0)
            offsetY = offsetY % input.Ysize() + input.Ysize();
    }

    // What the repeat operation cannot lay out is refused here, with the
    // values that came from the ticket, never handed to the engine.
    if (outWidth <= 0 || outHeight <= 0 || outWidth > VIPS_MAX_COORD || outHeight > VIPS_MAX_COORD)
        throw NRipQelRapportTransformException(
            NString::StringWithFormat("Rapport size %lld x %lld is not a size that can be repeated",
                                      (long long)outWidth, (long long)outHeight));
    if (gapX < 0 || gapY < 0)
        throw NRipQelRapportTransformException(
            NString::StringWithFormat("Rapport gap %d x %d must not be negative", gapX, gapY));

    args.direction = direction;
    args.fractionHigh = whole(double(high), "drop");
    args.fractionLow = low;
    args.repeatsAcross = params.repeatsAcross;
    args.repeatsDown = params.repeatsDown;
    args.offsetX = offsetX;
    args.offsetY = offsetY;
    args.width = int32_t(outWidth);
    args.height = int32_t(outHeight);
    args.gapX = gapX;
    args.gapY = gapY;
    return args;
}

QelVImage NRipQelRapportTransform::_link(const QelVImage& input)
{
    _preLink(input);
    // A failure without a message (no object, no image source) drops the
    // marker: the empty result is what Link reports.
    const QelVImage result = riplink::Guarded(riplink::kDropMarker, [&] {
        const TRipRapportArguments a = Arguments(input);
        QelVImage tile(input);
        // All twelve arguments are 32-bit integers, so the compiler will not notice two that
        // change places; the order must match that of TRipRapportArguments.
        return tile.qelRapport(a.direction, a.fractionHigh, a.fractionLow, a.repeatsAcross, a.repeatsDown,
                               a.offsetX, a.offsetY, a.width, a.height, a.gapX, a.gapY, a.cache);
    });
    _postLink(result);
    return result;
}
