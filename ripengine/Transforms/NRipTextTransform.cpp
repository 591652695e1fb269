/*
 * Renders the element's text as an image and pastes it into the input. _refactor registers the
 * font beforehand; _link then reads the settings through _params, converts the lengths from points
 * to pixels at the scaled output resolution, renders, inverts and matches the text, and leaves
 * cutting and alignment to _place. Errors in these methods are reported where they are caught:
 * _params and _refactor answer with -1, and _link with an empty image.
 */
#include "NRipTextTransform.h"

#include "NErrorHandler.h"
#include "NRipFonts.h"
#include "NRipGeneratedImage.h"
#include "NRipObject.h"
#include "NRipTransformManager.h"
#include "NUnitConvert.h"
#include "QelRipEngineExceptions.h"

#include <algorithm>
#include <charconv>
#include <strings.h>

namespace gen = NRipGeneratedImage;

namespace {

const QelOutOfRangeException kRange(QelOutOfRangeException::eCode);
const char* const kAlignments[] = {"right", "center", "left", nullptr};

constexpr int32_t kCommon = NRipValidator::kFlagCommon;
constexpr int32_t kLength = NRipValidator::kFlagCommon | NRipValidator::kFlagUnits;

const NRipValidationManager kTable[] = {
    {"Text", "fontsize", kCommon, 0.0, 999999.999, kRange},
    {"Text", "alignment", kCommon, kAlignments, kRange},
    {"Text", "invert", kCommon, NRipTransform::kSwitchWords, kRange},
    {"Text", "left", kLength, 0.0, 999999.999, kRange},
    {"Text", "top", kLength, 0.0, 999999.999, kRange},
    {"Text", "maxwidth", kLength, 0.0, 999999.999, kRange},
    {},
};

// The shortest decimal form of the size ("12", "11.5").
std::string Shortest(double value)
{
    char buffer[64];
    // 64 characters are ample for the shortest form of a double, so the error code is not looked
    // at. to_chars ignores the locale, so the decimal point stays a point whatever the process has
    // set.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

} // namespace

QEL_IMPLEMENT_TRANSFORM_CLASS(NRipTextTransform, NRipTransform, "Text", kTable)

const NRipValidationManager* NRipTextTransform::ValidationTable()
{
    return kTable;
}

int32_t NRipTextTransform::AlignmentOf(const NString& text)
{
    const std::string word = text.Data(NString::kEncodingUTF8);
    if (strcasecmp(word.c_str(), "right") == 0)
        return 2;
    if (strcasecmp(word.c_str(), "center") == 0)
        return 1;
    return 0;
}

bool NRipTextTransform::IsYes(const NString& text)
{
    const std::string word = text.Data(NString::kEncodingUTF8);
    for (const char* yes : {"yes", "true", "on", "enabled", "1", "Y"})
        if (strcasecmp(word.c_str(), yes) == 0)
            return true;
    return false;
}

int32_t NRipTextTransform::_params(TRipTextTParams& params)
{
    try {
        if (!_getById(kRefactored))
            return -1;
        // The reset follows the check for data: without refactored data the caller's record stays
        // as it was, otherwise absent attributes get the defaults.
        params = TRipTextTParams{};
        NString value;
        if (AttributeForKey("value", value, kRefactored))
            params.text = value;
        if (AttributeForKey("fontname", value, kRefactored))
            params.fontName = value;
        if (AttributeForKey("fontface", value, kRefactored))
            params.fontFace = value;
        if (AttributeForKey("fontsize", value, kRefactored))
            params.fontSize = value.DoubleValue();
        if (AttributeForKey("alignment", value, kRefactored))
            params.alignment = AlignmentOf(value);
        if (AttributeForKey("invert", value, kRefactored))
            params.invert = IsYes(value);
        // Pairs each attribute with the field it fills, so one loop converts them all. A further
        // length needs an entry here and, to be validated, one in kTable.
        const struct {
            const char* name;
            double* points;
        } lengths[] = {{"left", &params.left}, {"top", &params.top}, {"maxwidth", &params.maxWidth}};
        for (const auto& length : lengths)
            if (AttributeForKey(length.name, value, kRefactored))
                *length.points = NUnitConvert::unit2eps(value, NUnitConvert::kPoint);
        return 0;
    } catch (...) {
        gen::ReportCurrent();
    }
    return -1;
}

int32_t NRipTextTransform::_refactor(uint64_t flags, NRipBasePtrArray* resolvers)
{
    try {
        // The base step runs first, and a failure there leaves the font unregistered.
        if (NRipTransform::_refactor(flags, resolvers) != 0)
            return -1;
        try {
            // A failed registration arrives as a plain string; it is wrapped so that ReportCurrent
            // meets an exception of this transform's own type.
            gen::RegisterTransformFont(*this);
        } catch (const std::string& message) {
            throw NRipTextTransformException(message);
        }
        return 0;
    } catch (...) {
        gen::ReportCurrent();
    }
    return -1;
}

QelVImage NRipTextTransform::_place(QelVImage text, const QelVImage& input, NRipObject& object, int32_t x,
                                     int32_t y, int32_t box, int32_t alignment, double resX, double resY)
{
    const int32_t w = text.Xsize();
    const int32_t h = text.Ysize();
    int32_t objectWidth = 0, objectHeight = 0;
    object.GetBounds(nullptr, nullptr, &objectWidth, &objectHeight, resX, resY, kRefactored);
    // With x = -20 and w = 50 the paste starts at 0 and the cut below keeps columns 20 to 49, 30
    // pixels. With x = -60 the text would end at -10, so the input is returned unchanged.
    int32_t x0 = std::max(x, 0);
    const int32_t y0 = std::max(y, 0);
    // Wholly left of or above the image: nothing to paste.
    if (x0 >= x + w || y0 >= y + h)
        return input;
    // The part of a box that starts before the image's edge is cut away.
    if (x < 0 || y < 0)
        text = text.extract_area(x0 - x, y0 - y, x + w - x0, y + h - y0);
    // w is still the width before the cut. In a box of 500 pixels a text 100 wide moves by 250 -
    // 50 = 200 when centred and by 400 when set to the right.
    if (alignment == 1)
        x0 += box / 2 - w / 2;
    else if (alignment == 2)
        x0 += box - w;
    if (!input.isValid())
        return text;
    return QelVImage(input).qelInsert(text, x0, y0);
}

QelVImage NRipTextTransform::_link(const QelVImage& input)
{
    QelVImage output;
    try {
        TRipTextTParams params;
        // This marker is caught below like any other exception, so _postLink still runs, with an
        // empty image.
        if (_params(params) != 0)
            throw -1;
        NRipObject& object = gen::ObjectOf(*this);
        NRipFonts& fonts = gen::FontsOf(object);
        const double resX = gen::ResolutionX(object);
        const double resY = gen::ResolutionY(object);
        double sx = 1, sy = 1;
        object.GetGlobalMatrix().qelIsScaled(&sx, &sy);
        // The placement scale multiplies the resolution, not the lengths themselves: 72 points at
        // 300 dpi and a scale of 0.5 become 150 pixels.
        const int32_t x = gen::PointsToPixels(params.left, resX * sx);
        const int32_t y = gen::PointsToPixels(params.top, resY * sy);
        const int32_t box = gen::PointsToPixels(params.maxWidth, resX * sx);
        if (params.text.Empty()) {
            output = input;
        } else {
            // The defaults give "Arial, Normal 12".
            const std::string font = params.fontName.Data(NString::kEncodingUTF8) + ", " +
                                     params.fontFace.Data(NString::kEncodingUTF8) + " " +
                                     Shortest(params.fontSize);
            const std::string markup = gen::EscapeAmpersands(params.text.Data(NString::kEncodingUTF8));
            // At 300 dpi and a scale of 0.5 the text is rendered at 300 * 0.5 * 0.98 = 147 dpi,
            // while its position and box keep using 150.
            QelVImage text = QelVImage::qelText(markup.c_str(), font.c_str(), box, params.alignment,
                                                resX * sx * (sx < 1 ? 0.98 : 1.0),
                                                resY * sy * (sy < 1 ? 0.98 : 1.0), fonts.FontMap());
            // This takes the object's plain resolution, without the placement scale or the 0.98
            // used for rendering.
            text = gen::WithResolution(text, resX, resY);
            // Inverting comes before MatchToInput, while the bands are still those of the
            // rendering; afterwards it would act on converted values, such as the inks of a CMYK
            // image.
            if (!params.invert)
                text = text.qelInvert(0, text.Bands());
            const bool valid = input.isValid();
            if (valid)
                text = gen::MatchToInput(text, input, *this);
            output = _place(text, input, object, x, y, box, params.alignment, resX * sx, resY * sy);
        }
    } catch (...) {
        gen::ReportCurrent();
    }
    _postLink(output);
    return output;
}
