/*
 * Posterize turns the "levels" attribute into one call of the engine's posterise, inside a runner
 * that deals with failures before the result goes to _postLink.
 */
#include "NRipPosterizeTransform.h"

#include "NErrorHandler.h"
#include "NRipLinkReport.h"
#include "QelRipEngineExceptions.h"

namespace {

const QelOutOfRangeException kRange(QelOutOfRangeException::eCode);

const NRipValidationManager kTable[] = {
    {"Posterize", "levels", NRipValidator::kFlagCommon | NRipValidator::kFlagRequired, int32_t(0),
     int32_t(256), kRange},
    {},
};

} // namespace

QEL_IMPLEMENT_TRANSFORM_CLASS(NRipPosterizeTransform, NRipTransform, "Posterize", kTable)

QelVImage NRipPosterizeTransform::_link(const QelVImage& input)
{
    _preLink(input);
    QelVImage result = NRipLinkReport::Run(
        [&] {
            if (!_getById(kRefactored))
                throw -1;
            double levels = 32;
            AttributeForKey("levels", &levels, kRefactored);
            // The negated test also refuses a value that is not a number, which a plain "levels <=
            // 0" would let through. A fraction such as 0.5 passes.
            if (!(levels > 0))
                throw NRipPosterizeTransformException(
                    NString::StringWithFormat("Posterize needs at least 1 level (%g given)", levels));
            return QelVImage(input).qelPosterize(levels);
        },
        NRipLinkReport::Marker::kPass);
    _postLink(result);
    return result;
}
