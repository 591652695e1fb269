#include "NRipBitsPerComponentTransform.h"

#include "NErrorHandler.h"
#include "NRipLinkReport.h"
#include "QelRipEngineExceptions.h"

#include <string>

namespace {

const QelArgumentNotValidException kInvalid(QelArgumentNotValidException::eCode);
const char* const kDepthWords[] = {"1", "2", "8", "16", nullptr};

// A null attribute checks the element's own text.
const NRipValidationManager kTable[] = {
    {"BitsPerComponent", nullptr, NRipValidator::kFlagCommon | NRipValidator::kFlagRequired, kDepthWords,
     kInvalid},
    {},
};

} // namespace

QEL_IMPLEMENT_TRANSFORM_CLASS(NRipBitsPerComponentTransform, NRipTransform, "BitsPerComponent", kTable)

QelVImage NRipBitsPerComponentTransform::_link(const QelVImage& input)
{
    _preLink(input);
    QelVImage result = NRipLinkReport::Run(
        [&] {
            if (!_getById(kRefactored))
                throw -1;
            NString text("16", NString::kEncodingUTF8);
            ValueForKey(kElementName, text, kRefactored);
            const int32_t bits = text.IntValue();
            // Each refusal is one sentence that says what failed and where,
            // under the family's code without its generic words.
            const std::string where = ObjectNamed();
            const std::string object = where.empty() ? std::string("The page") : where;
            if (bits < 1 || bits > 16)
                throw QelRuntimeException(object + " cannot be made of " +
                                              (text.Empty() ? "" : text.Data(NString::kEncodingUTF8)) +
                                              " bits a channel (BitsPerComponent): a page is of 1, 2, 4, 8 "
                                              "or 16 bits a channel",
                                          NRipBitsPerComponentTransformException::eCode);
            // Lab has no packed levels: said in words, before the image
            // engine refuses the depth.
            const VipsInterpretation type = QelVImage(input).image()->Type;
            if (bits < 8 && (type == VIPS_INTERPRETATION_LAB || type == VIPS_INTERPRETATION_LABQ ||
                             type == VIPS_INTERPRETATION_LABS))
                throw QelRuntimeException(
                    object + " cannot be made of " + std::to_string(bits) + (bits == 1 ? " bit" : " bits") +
                        " a channel on a Lab page: a Lab page has no depth below 8 bits in any format; give "
                        "BitsPerComponent 8 or 16",
                    NRipBitsPerComponentTransformException::eCode);
            return QelVImage(input).qelBpc(bits);
        },
        NRipLinkReport::Marker::kPass);
    _postLink(result);
    return result;
}
