/*
 * Applies a power curve to all bands or to one and gives the result back at the input's bit depth.
 * Unsigned 16-bit samples are first reduced to 8 bits and retagged to suit, then corrected and
 * widened at the end. The work runs under NRipLinkReport::Run, and _postLink receives the image
 * that gives.
 */
#include "NRipGammaTransform.h"

#include "NErrorHandler.h"
#include "NRipImageTags.h"
#include "NRipLinkReport.h"
#include "QelRipEngineExceptions.h"
#include "QelSampleOps.h"
#include "QelVips.h"

namespace {

const QelOutOfRangeException kRange(QelOutOfRangeException::eCode);

const NRipValidationManager kTable[] = {
    {"Gamma", "exponent", NRipValidator::kFlagCommon | NRipValidator::kFlagRequired, 0.0, 999999.999, kRange},
    {"Gamma", "channel", NRipValidator::kFlagCommon, int32_t(0), int32_t(999), kRange},
    {},
};

struct GammaParams {
    NString channel;
    NString exponent{"1.0", NString::kEncodingUTF8};
};

} // namespace

QEL_IMPLEMENT_TRANSFORM_CLASS(NRipGammaTransform, NRipTransform, "Gamma", kTable)

QelVImage NRipGammaTransform::_link(const QelVImage& input)
{
    _preLink(input);
    QelVImage result = NRipLinkReport::Run(
        [&] {
            if (!_getById(kRefactored))
                throw -1;
            GammaParams params;
            AttributeForKey("channel", params.channel, kRefactored);
            AttributeForKey("exponent", params.exponent, kRefactored);

            QelVImage source(input);
            const int inputBits = qelvips::BitsPerSample(source.image());
            QelVImage work = source;
            if (source.BandFmt() == vips::VImage::FMTUSHORT && inputBits == 16) {
                work = source.qelBpc(8);
                // A negative answer leaves the image with the tag it has.
                const int type = QelVips::GetType(source.Type(), 8);
                if (type >= 0)
                    work = NRipImageTags::Retagged(work, VipsInterpretation(type));
            }
            // An empty text counts as 1.0, a power that leaves the samples as they are.
            const double exponent = params.exponent.Empty() ? 1.0 : params.exponent.DoubleValue();
            QelVImage out;
            if (params.channel.Empty()) {
                out = work.gammacorrect(exponent);
            } else {
                const int channel = params.channel.IntValue();
                const int bands = work.Bands();
                out = work;
                // The bands are appended to a copy of the image, and the first half is cut off
                // afterwards. With three bands and channel 1, the join grows to 0 1 2 0 1' 2, and
                // extracting three bands from index 3 leaves 0 1' 2.
                for (int i = 0; i < bands; ++i) {
                    QelVImage band = work.extract_band(i);
                    out = out.bandjoin(i == channel ? band.gammacorrect(exponent) : band);
                }
                out = out.extract_bands(bands, bands);
            }
            if (qelvips::BitsPerSample(out.image()) != inputBits)
                out = out.qelBpc(inputBits);
            return out;
        },
        NRipLinkReport::Marker::kDrop);
    _postLink(result);
    return result;
}
