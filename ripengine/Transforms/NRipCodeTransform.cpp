/*
 * Draws a QR code sized to the owning object and puts it in place of the input image. _params
 * collects the refactored attributes; _link works out the size in pixels, draws the symbol,
 * matches it to the input and applies the object's matrix. Exceptions are reported inside _link,
 * which then returns an empty image, and _postLink runs on either outcome.
 */
#include "NRipCodeTransform.h"

#include "NErrorHandler.h"
#include "NFile.h"
#include "NRipGeneratedImage.h"
#include "NRipObject.h"
#include "NUnitConvert.h"
#include "QelRipEngineExceptions.h"

#include <algorithm>
#include <strings.h>

namespace gen = NRipGeneratedImage;

namespace {

const QelOutOfRangeException kRange(QelOutOfRangeException::eCode);
const QelArgumentNotValidException kInvalid(QelArgumentNotValidException::eCode);
const char* const kTypes[] = {"qr", "ean13", nullptr};

constexpr int32_t kRequired =
    NRipValidator::kFlagCommon | NRipValidator::kFlagRequired | NRipValidator::kFlagNotEmpty;

// The upper limit of "frame" is the largest finite double, so in practice only the lower limit of
// 0 restricts it.
const NRipValidationManager kTable[] = {
    {"code", "value", kRequired, NFile(), kInvalid},
    {"code", "type", kRequired, kTypes, kRange},
    {"code", "frame", NRipValidator::kFlagCommon | NRipValidator::kFlagUnits, 0.0, 1.7976931348623157e308,
     kRange},
    {},
};

} // namespace

QEL_IMPLEMENT_TRANSFORM_CLASS(NRipCodeTransform, NRipTransform, "code", kTable)

int32_t NRipCodeTransform::_params(TRipCodeTParams& params)
{
    try {
        if (!_getById(kRefactored))
            return -1;
        params = TRipCodeTParams{};
        AttributeForKey("value", params.text, kRefactored);
        AttributeForKey("frame", params.frame, kRefactored);
        NString type;
        // Everything but "ean13" gives 0; the word list in the validator table is what keeps other
        // types out.
        if (AttributeForKey("type", type, kRefactored))
            params.type = strcasecmp(type.Data(NString::kEncodingUTF8).c_str(), "ean13") == 0 ? 1 : 0;
        return 0;
    } catch (...) {
        gen::ReportCurrent();
    }
    return -1;
}

QelVImage NRipCodeTransform::_link(const QelVImage& input)
{
    QelVImage output;
    try {
        TRipCodeTParams params;
        // This -1 is caught by the catch at the end of this method and does not leave _link.
        if (_params(params) != 0)
            throw -1;
        NRipObject& object = gen::ObjectOf(*this);
        const double resX = gen::ResolutionX(object);
        const double resY = gen::ResolutionY(object);
        double top = 0, left = 0, width = 0, height = 0;
        object.GetBounds(&top, &left, &width, &height, kRefactored);
        // An object of 144 by 72 points at 300 pixels per inch measures 600 by 300 pixels, so the
        // code is 300 pixels square.
        const int32_t size = std::min(gen::PointsToPixels(width, resX), gen::PointsToPixels(height, resY));
        const QelVTransform matrix = gen::CombinedMatrix(object);
        if (params.text.Empty())
            throw -1;
        // The length goes to points first and then to pixels by the horizontal resolution alone,
        // as the margin is one number for all sides.
        const double framePoints = NUnitConvert::unit2eps(params.frame, NUnitConvert::kNoUnit);
        const int32_t frame = gen::PointsToPixels(framePoints, resX);
        if (params.type == 1)
            throw QelRuntimeException("There's no support to EAN13 code bar", 0);
        std::string text = params.text.Data(NString::kEncodingUTF8);
        QelVImage drawing;
        try {
            drawing = QelVImage::qelQR(text.data(), frame, size);
        } catch (const vips::VError& e) {
            // Too long a text for any QR code, or a symbol larger than the
            // square: the code cannot be printed.
            throw NRipCodeTransformException(std::string("Can't draw the QR code: ") + e.what());
        }
        if (!drawing.isValid())
            throw -1;
        drawing = gen::WithResolution(drawing, resX, resY);
        // Tested only after drawing, so a text that cannot be drawn is reported even when there is
        // no valid input to replace.
        if (input.isValid()) {
            drawing = gen::MatchToInput(drawing, input, *this);
            // An identity matrix would only resample the drawing onto itself, so the step is
            // skipped.
            if (!matrix.qelIsIdentity())
                drawing = drawing.qelAffine(matrix, QelVImage::kNearest, QelRect{});
            output = drawing;
        } else {
            output = input;
        }
    } catch (...) {
        // Each branch assigns output as its last step, so after an exception it is still the empty
        // image.
        gen::ReportCurrent();
    }
    _postLink(output);
    return output;
}
