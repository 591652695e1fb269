/*
 * Separates RGB images into ink channels with qelChromund, which gets the element's configuration
 * and extra parameters as UTF-8 strings. _link raises the input to 16 bits, sends the first three
 * bands through the engine by way of WithExtraBands and lowers a 16-bit result to 8 bits. IsRgb is
 * shared with the ChromundCMM transform, so a change to it alters what both accept.
 */
#include "NRipChromundTransform.h"

#include "NErrorHandler.h"
#include "NRipLinkGuard.h"

#include <vips/vips.h>

namespace {

constexpr int kEngineBits = 16;
constexpr int kOutputBits = 8;
constexpr int kRgbBands = 3;

} // namespace

namespace ripchromund {

bool IsRgb(int interpretation)
{
    return interpretation == VIPS_INTERPRETATION_RGB || interpretation == VIPS_INTERPRETATION_sRGB ||
           interpretation == VIPS_INTERPRETATION_RGB16;
}

} // namespace ripchromund

QEL_IMPLEMENT_TRANSFORM_CLASS(NRipChromundTransform, NRipTransform, "Chromund", nullptr)

QelVImage NRipChromundTransform::_link(const QelVImage& input)
{
    _preLink(input);
    if (!_getById(kRefactored))
        throw -1;
    NString configuration, extra;
    AttributeForKey("BaseConfig", configuration, kRefactored);
    AttributeForKey("ExtraParams", extra, kRefactored);
    const std::string config = configuration.Data(NString::kEncodingUTF8);
    const std::string params = extra.Data(NString::kEncodingUTF8);
    // A failed engine fails the link: the depth-converted copy made on the
    // way is not handed on as if the separation had run.
    const QelVImage result = riplink::Guarded(riplink::kPassMarker, [&] {
        QelVImage working(input);
        if (working.Bbits() != kEngineBits)
            working = working.qelBpc(kEngineBits);
        // Taken from the input and not from the working copy, so the choice of branch does not
        // depend on how the depth conversion tags its result.
        const int space = input.Type();
        QelVImage separated;
        if (space == VIPS_INTERPRETATION_MULTIBAND)
            separated = working;
        else if (ripchromund::IsRgb(space))
            separated = ripchromund::WithExtraBands(working, kRgbBands, [&](QelVImage colour) {
                return colour.qelChromund(config.c_str(), params.c_str());
            });
        else
            throw NRipChromundTransformException("Invalid space");
        // Both tests must hold: only unsigned 16-bit samples are lowered, and a result in another
        // format is returned as it is.
        if (separated.BandFmt() == vips::VImage::FMTUSHORT && separated.Bbits() == kEngineBits)
            separated = separated.qelBpc(kOutputBits);
        return separated;
    });
    _postLink(result);
    return result;
}
