/*
 * Blends an image with a texture that the parent transform manager supplies by ID, after tiling
 * and cropping the texture to the image's size. The macro line generates the constructors and
 * Link, and that Link reaches _link through _linkWith of the base class. _link reads copy 1 of the
 * element, so Refactor has to come first. Failures are thrown inside the callback given to
 * NRipLinkReport::Run, and _postLink runs on whatever image Run returns.
 */
#include "NRipTexturizeTransform.h"

#include "NErrorHandler.h"
#include "NRipLinkReport.h"
#include "NRipTransformManager.h"
#include "QelRipEngineExceptions.h"

namespace {

const QelOutOfRangeException kRange(QelOutOfRangeException::eCode);
const QelArgumentNotValidException kInvalid(QelArgumentNotValidException::eCode);
const char* const kBlendWords[] = {"normal", "multiply", "screen", nullptr};

// The empty last entry ends the table: the NRipTransform constructor walks it until an entry gives
// no validator.
const NRipValidationManager kTable[] = {
    {"Texturize", "textureID", NRipValidator::kFlagCommon | NRipValidator::kFlagRequired, int32_t(0),
     int32_t(999), kRange},
    {"Texturize", "textureChannel", NRipValidator::kFlagCommon, int32_t(0), int32_t(999), kRange},
    {"Texturize", "channel", NRipValidator::kFlagCommon, int32_t(0), int32_t(999), kRange},
    {"Texturize", "blendMode", NRipValidator::kFlagCommon, kBlendWords, kInvalid},
    {},
};

struct TexturizeParams {
    NString textureId;
    NString textureChannel{"0", NString::kEncodingUTF8};
    // -1 selects the all-band blend in _link, so it must stay distinct from band numbers, which
    // start at 0 in the table above.
    NString channel{"-1", NString::kEncodingUTF8};
    NString blendMode{"multiply", NString::kEncodingUTF8};
};

} // namespace

QEL_IMPLEMENT_TRANSFORM_CLASS(NRipTexturizeTransform, NRipTransform, "Texturize", kTable)

QelVImage NRipTexturizeTransform::_link(const QelVImage& input)
{
    _preLink(input);
    QelVImage result = NRipLinkReport::Run(
        [&]() -> QelVImage {
            auto* manager = dynamic_cast<NRipTransformManager*>(Parent());
            // Without a manager or copy 1 there is nothing to read from, so the result is the
            // empty image, which _linkWith turns into 1.
            if (!manager || !_getById(kRefactored))
                return QelVImage();
            TexturizeParams p;
            AttributeForKey("textureID", p.textureId, kRefactored);
            AttributeForKey("textureChannel", p.textureChannel, kRefactored);
            AttributeForKey("channel", p.channel, kRefactored);
            AttributeForKey("blendMode", p.blendMode, kRefactored);
            const std::string id = p.textureId.Data(NString::kEncodingUTF8);

            QelVImage texture;
            manager->GetSourceImagebyID(p.textureId, texture);
            if (!texture.isValid())
                throw NRipTexturizeTransformException(
                    NString::StringWithFormat("Can't find the texture sourceID %s", id.c_str()));
            const int textureChannel = p.textureChannel.IntValue();
            const int channel = p.channel.IntValue();
            NString mode = p.blendMode;
            mode.Lowercase();
            const std::string modeText = mode.Data(NString::kEncodingUTF8);
            int method = 0;
            if (modeText == "multiply")
                method = 0;
            else if (modeText == "screen")
                method = 1;
            else
                throw NRipTexturizeTransformException(
                    NString::StringWithFormat("Blend mode %s not supported", modeText.c_str()));

            QelVImage source(input);
            const int width = source.Xsize(), height = source.Ysize();
            const int w = texture.Xsize(), h = texture.Ysize();
            if (w <= 0 || h <= 0)
                throw NRipTexturizeTransformException(
                    NString::StringWithFormat("The texture sourceID %s has no pixels", id.c_str()));
            // The repeat counts round up so that the tiles reach the far edges. An image 1000 wide
            // and a texture 300 wide give (1000 + 299) / 300 = 4 tiles, 1200 pixels, cut back to
            // 1000.
            if (w != width || h != height)
                texture = texture.replicate((width + w - 1) / w, (height + h - 1) / h)
                              .extract_area(0, 0, width, height);
            return channel == -1 ? source.qelCalculate(texture, textureChannel, method)
                                 : source.qelCalculate(texture, channel, textureChannel, channel, method);
        },
        NRipLinkReport::Marker::kDropAll);
    _postLink(result);
    return result;
}
