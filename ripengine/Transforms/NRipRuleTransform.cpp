/*
 * Lays out comma-separated text as a row of cells, renders them into one strip and pastes that
 * strip into the image. _link takes its settings from _params, gathers the cells, inverts and
 * matches the finished strip, and then pastes it directly or through the combined matrix. The
 * output is assigned in the last step of each path, so an exception leaves it empty.
 */
#include "NRipRuleTransform.h"

#include "NErrorHandler.h"
#include "NRipFonts.h"
#include "NRipGeneratedImage.h"
#include "NRipTransformable.h"

#include <cmath>
#include <vector>

namespace gen = NRipGeneratedImage;

QEL_IMPLEMENT_TRANSFORM_CLASS(NRipRuleTransform, NRipTextTransform, "Rule", NRipTextTransform::ValidationTable())

namespace {

int32_t Nearest(double value)
{
    return int32_t(std::round(value));
}

} // namespace

QelVImage NRipRuleTransform::_link(const QelVImage& input)
{
    _preLink(input);
    QelVImage output;
    try {
        TRipTextTParams params;
        if (_params(params) != 0)
            throw -1;
        NRipTransformable& element = gen::TransformableOf(*this);
        NRipFonts& fonts = gen::FontsOf(element);
        const double resX = gen::ResolutionX(element);
        const double resY = gen::ResolutionY(element);
        const int32_t top = gen::PointsToPixels(params.top, resY);
        const int32_t left = gen::PointsToPixels(params.left, resX);
        const int32_t row = gen::PointsToPixels(params.maxWidth, resX);
        // Without text the input passes through unchanged, even an invalid one, since the validity
        // check applies to pasting.
        if (params.text.Empty()) {
            output = input;
        } else {
            if (!input.isValid())
                throw NRipRuleTransformException("A rule needs an image to be pasted into");
            const std::string font = params.fontName.Data(NString::kEncodingUTF8) + " " +
                                     params.fontFace.Data(NString::kEncodingUTF8) + " " +
                                     std::to_string(int64_t(params.fontSize));
            const std::vector<std::string> cells = gen::SplitAtCommas(params.text.Data(NString::kEncodingUTF8));
            // The exact width is kept next to the rounded one so that errors do not add up: a row
            // of 100 with three cells has boxes of 33 and starts at 0, 33 and 67.
            const double cell = double(row) / double(cells.size());
            const int32_t box = Nearest(cell);
            QelVImage strip;
            for (size_t i = 0; i < cells.size(); ++i) {
                // An empty cell keeps its share of the row but has nothing
                // to render (the renderer refuses an empty text).
                if (cells[i].empty())
                    continue;
                QelVImage rendered = QelVImage::qelText(cells[i].c_str(), font.c_str(), box, params.alignment,
                                                        resX, resY, fonts.FontMap());
                rendered = gen::WithResolution(rendered, resX, resY);
                const int32_t x = Nearest(double(i) * cell);
                // The first rendered cell founds the strip. If empty cells precede it, it is set x
                // pixels in on a wider canvas, so 20 pixels at x 33 give a strip of 53.
                if (strip.isValid())
                    strip = strip.insert(rendered, x, 0);
                else if (x == 0)
                    strip = rendered;
                else
                    strip = rendered.embed(0, x, 0, x + rendered.Xsize(), rendered.Ysize());
            }
            if (!strip.isValid()) {
                // Only empty cells: nothing to print.
                _postLink(input);
                return input;
            }
            // Inverting comes after the cells are joined, so the gaps between them change along
            // with the text.
            if (!params.invert)
                strip = strip.qelInvert(0, strip.Bands());
            const QelVTransform matrix = gen::CombinedMatrix(element);
            strip = gen::MatchToInput(strip, input, *this);
            if (matrix.qelIsIdentity()) {
                output = QelVImage(input).qelInsert(strip, left, top);
            } else {
                double sx = 1, sy = 1;
                matrix.qelIsScaled(&sx, &sy);
                strip = strip.qelAffine(matrix, QelVImage::kBicubic, QelRect{});
                // The paste position follows the scale too, cut to whole pixels: a left of 101 at
                // 1.5 becomes 151.
                output = QelVImage(input).qelInsert(strip, int32_t(left * sx), int32_t(top * sy));
            }
        }
    } catch (...) {
        gen::ReportCurrent();
    }
    _postLink(output);
    return output;
}
