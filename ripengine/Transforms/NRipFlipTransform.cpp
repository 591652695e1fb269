/*
 * Mirrors an image along one of two axes, chosen by comparing the direction text without regard to
 * case. Failures leave by two ways: without an entry for kRefactored the bare -1 is thrown before
 * _postLink, while a direction that is not run goes to the error handler.
 */
#include "NRipFlipTransform.h"

#include "NErrorHandler.h"
#include "QelRipEngineExceptions.h"

#include <strings.h>

namespace {

const QelArgumentNotValidException kInvalid(QelArgumentNotValidException::eCode);
const char* const kDirections[] = {"horizontal", "vertical", "H", "V", "0", "1", nullptr};

const NRipValidationManager kTable[] = {
    {"Flip", "direction", NRipValidator::kFlagCommon | NRipValidator::kFlagRequired, kDirections, kInvalid},
    {},
};

} // namespace

QEL_IMPLEMENT_TRANSFORM_CLASS(NRipFlipTransform, NRipTransform, "Flip", kTable)

QelVImage NRipFlipTransform::_link(const QelVImage& input)
{
    _preLink(input);
    NString direction;
    if (!_getById(kRefactored))
        throw -1;
    AttributeForKey("direction", direction, kRefactored);
    const std::string word = direction.Data(NString::kEncodingUTF8);
    QelVImage source(input);
    // This stays empty for a refused direction, and _postLink gets it so if the handler returns.
    QelVImage result;
    if (strcasecmp(word.c_str(), "horizontal") == 0)
        result = source.fliphor();
    else if (strcasecmp(word.c_str(), "vertical") == 0)
        result = source.flipver();
    else
        NErrorHandler::handle(NRipFlipTransformException(
            "Flip transform error. Only are allowed 'horizontal' and 'vertical' as input values"));
    _postLink(result);
    return result;
}
