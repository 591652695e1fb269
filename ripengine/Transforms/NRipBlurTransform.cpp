#include "NRipBlurTransform.h"

#include "NErrorHandler.h"
#include "NRipLinkGuard.h"
#include "QelRipEngineExceptions.h"

#include <vips/vips.h>

#include <cmath>

namespace {

const QelOutOfRangeException kRange(QelOutOfRangeException::eCode);

const NRipValidationManager kTable[] = {
    {"Blur", "radius", NRipValidator::kFlagCommon | NRipValidator::kFlagRequired, 0.0, 100.0, kRange},
    {},
};

constexpr double kDefaultSigma = 3;
constexpr double kMinimumAmplitude = 0.1;

} // namespace

namespace ripblur {

std::unique_ptr<vips::VIMask> GaussMask(double sigma, double minimumAmplitude)
{
    VipsImage* matrix = nullptr;
    if (vips_gaussmat(&matrix, sigma, minimumAmplitude, "precision", VIPS_PRECISION_INTEGER, nullptr) != 0)
        throw vips::VError(std::string("gaussmat result error: ") + vips_error_buffer());
    const int width = matrix->Xsize, height = matrix->Ysize;
    std::vector<int> coefficients(size_t(width) * size_t(height));
    if (vips_image_wio_input(matrix) != 0) {
        g_object_unref(matrix);
        throw vips::VError(std::string("gaussmat result error: ") + vips_error_buffer());
    }
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            coefficients[size_t(y) * width + x] = int(std::lround(*VIPS_MATRIX(matrix, x, y)));
    const int scale = int(std::lround(vips_image_get_scale(matrix)));
    const int offset = int(std::lround(vips_image_get_offset(matrix)));
    g_object_unref(matrix);
    return std::make_unique<vips::VIMask>(width, height, scale, offset, coefficients);
}

} // namespace ripblur

QEL_IMPLEMENT_TRANSFORM_CLASS(NRipBlurTransform, NRipTransform, "Blur", kTable)

QelVImage NRipBlurTransform::_link(const QelVImage& input)
{
    _preLink(input);
    if (!_getById(kRefactored))
        throw -1;
    NString radius;
    AttributeForKey("radius", radius, kRefactored);
    const QelVImage result = riplink::Guarded(riplink::kPassMarker, [&] {
        double sigma = kDefaultSigma;
        if (!radius.Data(NString::kEncodingUTF8).empty()) {
            const double value = radius.DoubleValue();
            if (value != 0)
                sigma = value;
        }
        const std::unique_ptr<vips::VIMask> mask = ripblur::GaussMask(sigma, kMinimumAmplitude);
        QelVImage source(input);
        return source.conv(*mask);
    });
    _postLink(result);
    return result;
}
