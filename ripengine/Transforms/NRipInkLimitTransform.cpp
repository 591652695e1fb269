/*
 * Reads the limit and the locked channel from the refactored data and passes them to the engine's
 * ink limit between _preLink and _postLink. The result is lazy, so the source image is tied to it
 * and stays alive until the result is closed.
 */
#include "NRipInkLimitTransform.h"

#include "NErrorHandler.h"
#include "NRipLayoutServices.h"
#include "NRipLinkReport.h"
#include "QelRipEngineExceptions.h"

#include <memory>

namespace {

const QelOutOfRangeException kRange(QelOutOfRangeException::eCode);

const NRipValidationManager kTable[] = {
    {"InkLimit", "totalLimit", NRipValidator::kFlagCommon | NRipValidator::kFlagRequired, int32_t(0),
     int32_t(2147483647), kRange},
    {},
};

} // namespace

QEL_IMPLEMENT_TRANSFORM_CLASS(NRipInkLimitTransform, NRipTransform, "InkLimit", kTable)

QelVImage NRipInkLimitTransform::_link(const QelVImage& input)
{
    _preLink(input);
    QelVImage result = NRipLinkReport::Run(
        [&] {
            if (!_getById(kRefactored))
                throw -1;
            NString total, held;
            AttributeForKey("totalLimit", total, kRefactored);
            AttributeForKey("lockedChannelIndex", held, kRefactored);
            // The operation runs on this named copy, and KeepWith stores a further handle to the
            // same image, which keeps it alive after this function returns.
            QelVImage source(input);
            QelVImage out = source.qelInkLimit(total.IntValue(), held.IntValue());
            // The operation reads its input lazily without holding it.
            NRipLayoutServices::KeepWith(out, std::make_shared<QelVImage>(source));
            return out;
        },
        NRipLinkReport::Marker::kPass);
    _postLink(result);
    return result;
}
