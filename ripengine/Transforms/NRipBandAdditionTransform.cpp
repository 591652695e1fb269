#include "NRipBandAdditionTransform.h"

#include "NErrorHandler.h"
#include "NRipBandChange.h"
#include "NRipLinkGuard.h"
#include "QelRipEngineExceptions.h"

namespace {

const QelOutOfRangeException kRange(QelOutOfRangeException::eCode);

const NRipValidationManager kTable[] = {
    {"BandAddition", "SourceID", NRipValidator::kFlagCommon, int32_t(0), int32_t(2147483647), kRange},
    {"BandAddition", "channel", NRipValidator::kFlagCommon, int32_t(0), int32_t(2147483647), kRange},
    {"BandAddition", "start", NRipValidator::kFlagCommon, int32_t(0), int32_t(2147483647), kRange},
    {},
};

} // namespace

QEL_IMPLEMENT_TRANSFORM_CLASS(NRipBandAdditionTransform, NRipTransform, "BandAddition", kTable)

QelVImage NRipBandAdditionTransform::_link(const QelVImage& input)
{
    _preLink(input);
    QelVImage result = riplink::Guarded(riplink::kDropMarker, [&] {
        TRipBandTParams params;
        if (NRipBandChange::Read(*this, params) != 0)
            throw -1;
        return NRipBandChange::Apply(*this, input, params, params.number, [](const std::string& text) {
            throw NRipBandAdditionTransformException(text);
        });
    });
    _postLink(result);
    return result;
}
