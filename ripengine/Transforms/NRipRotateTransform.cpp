/*
 * Turns the image by building one matrix from the angle, the image's centre and the owner's scale,
 * then resampling through it once. The checks run in order: element data, angle, owner. Each one
 * that fails calls _postLink and returns the empty image, and the bad angle is the one reported
 * here.
 */
#include "NRipRotateTransform.h"

#include "NErrorHandler.h"
#include "NRipObject.h"
#include "NRipTransformOwner.h"
#include "NRipTransformable.h"
#include "QelRipEngineExceptions.h"

#include <cmath>

namespace {

const QelOutOfRangeException kRange(QelOutOfRangeException::eCode);

const NRipValidationManager kTable[] = {
    {"Rotate", "degrees", NRipValidator::kFlagCommon | NRipValidator::kFlagRequired, 0.0, 360.0, kRange},
    {},
};

constexpr double kDegreesPerRadian = 57.29577951308;

} // namespace

QEL_IMPLEMENT_TRANSFORM_CLASS(NRipRotateTransform, NRipTransform, "Rotate", kTable)

QelVImage NRipRotateTransform::_link(const QelVImage& input)
{
    _preLink(input);
    QelVImage result;
    double degrees = 0;
    if (!_getById(kRefactored)) {
        _postLink(result);
        return result;
    }
    AttributeForKey("degrees", &degrees, kRefactored);
    // The negated range test refuses a value that is not a number as well as one outside 0 to 360.
    if (!(degrees >= 0 && degrees <= 360)) {
        NErrorHandler::handle(NRipRotateTransformException(
            "Rotate transform error. Rotation must be specified in range 0 - 360"));
        _postLink(result);
        return result;
    }
    NRipBaseObject* owner = ripowner::Owner(*this);
    if (!owner) {
        _postLink(result);
        return result;
    }
    QelVTransform global;
    if (auto* transformable = dynamic_cast<NRipTransformable*>(owner))
        global = transformable->GetGlobalMatrix();
    int32_t interpolation = 0;
    if (auto* object = dynamic_cast<NRipObject*>(owner))
        interpolation = object->GetInterpolationMethod();

    QelVTransform turn;
    // The angle is taken from a full turn and put in radians: 90 degrees becomes 270, about 4.712,
    // around (200, 150) for an image of 400 x 300.
    turn.qelRotate(input.Xsize() * 0.5, input.Ysize() * 0.5, (360.0 - degrees) / kDegreesPerRadian);
    double sx = 1, sy = 1;
    global.qelIsScaled(&sx, &sy);
    if (!(sx == 1) || !(sy == 1))
        turn.qelScale(sx, sy);
    QelVImage source(input);
    result = source.qelAffine(turn, QelVImage::QelInterpolator(interpolation), QelRect());
    _postLink(result);
    return result;
}
