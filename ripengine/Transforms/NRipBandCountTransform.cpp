#include "NRipBandCountTransform.h"

#include "NErrorHandler.h"
#include "NRipBandChange.h"
#include "NRipLinkGuard.h"
#include "QelRipEngineExceptions.h"

namespace {

const QelOutOfRangeException kRange(QelOutOfRangeException::eCode);

const NRipValidationManager kTable[] = {
    {"BandCount", "SourceID", NRipValidator::kFlagCommon, int32_t(0), int32_t(2147483647), kRange},
    {"BandCount", "channel", NRipValidator::kFlagCommon, int32_t(0), int32_t(2147483647), kRange},
    {"BandCount", "start", NRipValidator::kFlagCommon, int32_t(0), int32_t(2147483647), kRange},
    {},
};

} // namespace

QEL_IMPLEMENT_TRANSFORM_CLASS(NRipBandCountTransform, NRipTransform, "BandCount", kTable)

QelVImage NRipBandCountTransform::_link(const QelVImage& input)
{
    _preLink(input);
    QelVImage result = riplink::Guarded(riplink::kDropMarker, [&] {
        TRipBandTParams params;
        if (NRipBandChange::Read(*this, params) != 0)
            throw -1;
        if (params.number == 0)
            throw -1;
        return NRipBandChange::Apply(
            *this, input, params, params.sourceID.Empty() ? params.number - input.Bands() : 0,
            [](const std::string& text) { throw NRipBandCountTransformException(text); });
    });
    _postLink(result);
    return result;
}
