// QelVImage: the geometric pipeline (qelAffine and its steps), resampling,
// zoom, expansion, shrinking and pasting.
//
// qelAffine takes the transform apart instead of handing it whole to
// libvips' general affine: it crops the input to the area the output needs,
// turns quarter rotations into exact pixel rotations, scales with libvips'
// resize (a reduction the engine's own, libvips' bytes in one operation
// without a program compiled an image) and leaves only what remains (other
// angles, shears) to the affine.
// Each step removes its share from the working copy of the transform.

#include "QelVImage.h"

#include "NException.h"
#include "QelOperations.h"
#include "QelVImageFrame.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr double kTolerance = 1e-7;

// Drops the step's input and throws the pipeline's error.
[[noreturn]] void fail(VipsImage* consumed, const char* step, const char* call, int code)
{
    if (consumed)
        g_object_unref(consumed);
    throw QelRuntimeException(step, call ? call : "", code);
}

// Colour bands of the resize step, by the working image's interpretation.
int resizeColourBands(const VipsImage* im)
{
    switch (im->Type) {
    case VIPS_INTERPRETATION_MULTIBAND:
        return 0;
    case VIPS_INTERPRETATION_B_W:
        return 1;
    case VIPS_INTERPRETATION_LAB:
        return im->Coding == VIPS_CODING_LABQ ? 4 : 3;
    case VIPS_INTERPRETATION_CMYK:
    case VIPS_INTERPRETATION_LABQ:
        return 4;
    default:
        return 3;
    }
}

VipsKernel kernelOf(QelVImage::QelInterpolator interpolator)
{
    switch (interpolator) {
    case QelVImage::kNearest:
        return VIPS_KERNEL_NEAREST;
    case QelVImage::kBilinear:
        return VIPS_KERNEL_LINEAR;
    case QelVImage::kBicubic:
        return VIPS_KERNEL_CUBIC;
    default:
        return VIPS_KERNEL_LANCZOS3;
    }
}

// libvips' resize for a vertical reduction with no horizontal enlargement
// (decode, the vertical reduction, then the horizontal one with the same
// kernel and gap), as the engine's one reduction in both directions where it
// gives libvips' very bytes; null where it would not, and the caller resizes
// with libvips. Leaves `in` to the caller, except that an error drops it
// as the pipeline's steps do.
VipsImage* reduceAsResize(VipsImage* in, double h, double v, VipsKernel kernel)
{
    constexpr const char* kStep = "processQelAffineResizeInnerSteps";
    constexpr double kGap = 2.0;
    // Only uncoded images: decoding would be a copy of the input.
    if (kernel == VIPS_KERNEL_NEAREST || in->Coding != VIPS_CODING_NONE ||
        (in->BandFmt != VIPS_FORMAT_UCHAR && in->BandFmt != VIPS_FORMAT_USHORT))
        return nullptr;
    // The scales libvips' resize keeps at least one pixel with.
    const double hscale = std::max(h, 1.0 / in->Xsize);
    const double vscale = std::max(v, 1.0 / in->Ysize);
    if (!(vscale < 1.0) || hscale > 1.0 || !qel_reduce_exact(in, 1.0 / hscale, 1.0 / vscale, kernel, kGap))
        return nullptr;
    VipsImage* out = vips_image_new();
    if (const int code = qel_reduce(in, out, 1.0 / hscale, 1.0 / vscale, kernel, kGap)) {
        g_object_unref(out);
        fail(in, kStep, "qel_reduce", code);
    }
    return out;
}

bool nearAngle(double angle)
{
    for (double quarter : {0.0, 1.5707963267949603, 3.1415926535899206, 4.712388980384881})
        if (std::fabs(angle - quarter) <= kTolerance)
            return true;
    return false;
}

QelVTransform withoutTranslation(const QelVTransform& t)
{
    const TMatriu& m = t.matrix();
    return QelVTransform(m.a, m.b, m.c, m.d, 0, 0);
}

} // namespace

VipsInterpolate* QelVImage::_getInterpolation(QelInterpolator interpolator)
{
    switch (interpolator) {
    case kNearest:
        return vips_interpolate_nearest_static();
    case kBilinear:
        return vips_interpolate_bilinear_static();
    default:
        return vips_interpolate_new("bicubic");
    }
}

QelVImage QelVImage::qelAffine(QelVTransform transform, QelInterpolator interpolator, QelRect outputArea)
{
    VipsImage* self = image();
    const QelRect inputArea{0, 0, double(self->Xsize), double(self->Ysize)};
    if (outputArea.width == 0 || outputArea.height == 0)
        transform.qelTransformForward(inputArea, outputArea);
    // A matrix or an area with a NaN or an infinity has no pixels to give
    // (and would reach libvips' integer areas undefined).
    QelRect mapped;
    transform.qelTransformForward(inputArea, mapped);
    const auto finite = [](const QelRect& r) {
        return std::isfinite(r.left) && std::isfinite(r.top) && std::isfinite(r.width) && std::isfinite(r.height);
    };
    if (!finite(mapped) || !finite(outputArea))
        throw QelRuntimeException("qelAffine", "a transform or output area that is not finite", -1);

    const bool labq = self->Coding == VIPS_CODING_LABQ && self->Type == VIPS_INTERPRETATION_LAB;
    VipsImage* work = nullptr;
    if (labq) {
        work = vips_image_new();
        if (const int code = qel_LabQ2LabS(self, work))
            fail(work, "qelAffine", "qel_LabQ2LabS", code);
    } else {
        g_object_ref(self);
        work = self;
    }
    QelVImage result = processQelAffine(work, transform, inputArea, outputArea, interpolator);
    if (labq && result.image()->Coding == VIPS_CODING_NONE && result.image()->Type == VIPS_INTERPRETATION_LABS) {
        QelVImage packed;
        if (const int code = qel_LabS2LabQ(result.image(), packed.image()))
            throw QelRuntimeException("qelAffine", "vips_LabS2LabQ", code);
        packed.addref(result);
        result = packed;
    }
    result.addref(*this);
    return result;
}

QelVImage QelVImage::processQelAffine(VipsImage* in, const QelVTransform& transform, const QelRect& inputArea,
                                      const QelRect& outputArea, QelInterpolator interpolator)
{
    QelVTransform t(transform);
    double sx = 1, sy = 1;
    t.qelIsScaled(&sx, &sy);
    QelRect needed;
    t.qelTransformInvert(outputArea, needed);

    VipsImage* work = in;
    if (inputArea.contains(needed))
        work = processQelAffineCrop(work, t, needed);
    double angle = 0;
    t.qelIsRotated(&angle);
    if (std::round(needed.width) == work->Xsize && std::round(needed.height) == work->Ysize && nearAngle(angle))
        work = processQelAffineSquareRotate(work, t);
    double wx = 1, wy = 1;
    t.qelIsScaled(&wx, &wy);
    if (std::fabs(wx - 1) > kTolerance || std::fabs(wy - 1) > kTolerance)
        work = processQelAffineResize(work, t, interpolator);
    if (!t.qelIsIdentity())
        work = processQelAffinePostAffine(work, t, outputArea, interpolator);

    QelVImage result;
    const int written = vips_image_write(work, result.image());
    g_object_unref(work);
    if (written)
        throw QelRuntimeException("qelAffine", "vips_image_write", written);
    result.image()->Xres = std::fabs(sx * image()->Xres);
    result.image()->Yres = std::fabs(sy * image()->Yres);
    return result;
}

VipsImage* QelVImage::processQelAffineCrop(VipsImage* in, QelVTransform& transform, QelRect needed)
{
    VipsImage* out = nullptr;
    if (const int code = vips_extract_area(in, &out, int(std::round(needed.left)), int(std::round(needed.top)),
                                           int(std::round(needed.width)), int(std::round(needed.height)), nullptr))
        fail(in, "processQelAffineCrop", nullptr, code);
    g_object_unref(in);
    transform = withoutTranslation(transform);
    return out;
}

VipsImage* QelVImage::processQelAffineSquareRotate(VipsImage* in, QelVTransform& transform)
{
    double angle = 0;
    transform.qelIsRotated(&angle);
    const double product = angle * 57.29577951308;
    const int degrees = int(product + (product < 0 ? -0.5 : 0.5));
    VipsImage* out = nullptr;
    int code = 0;
    switch (360 - degrees) {
    case 270:
        code = vips_rot270(in, &out, nullptr);
        break;
    case 180:
        code = vips_rot180(in, &out, nullptr);
        break;
    case 90:
        code = vips_rot90(in, &out, nullptr);
        break;
    default:
        // No turn: the input itself, not a copy of it. Every image of a
        // pipeline at the source's full size keeps buffers of its own for
        // as long as the page is written.
        out = in;
        break;
    }
    if (code)
        fail(in, "processQelAffineSquareRotate", nullptr, code);
    if (out != in)
        g_object_unref(in);
    transform.qelRotate(-angle);
    if (angle != 0)
        transform = withoutTranslation(transform);
    return out;
}

VipsImage* QelVImage::processQelAffineResize(VipsImage* in, QelVTransform& transform, QelInterpolator interpolator)
{
    constexpr const char* kStep = "processQelAffineResize";
    double sx = 1, sy = 1;
    transform.qelIsScaled(&sx, &sy);
    const double h = std::round(std::fabs(sx) * in->Xsize) / in->Xsize;
    const double v = std::round(std::fabs(sy) * in->Ysize) / in->Ysize;
    const VipsKernel kernel = kernelOf(interpolator);
    const int colour = std::min(resizeColourBands(in), in->Bands);

    if (colour != in->Bands) {
        // The engine's reduction works each sample on its own, with the same
        // sums for every band of an 8-bit or 16-bit unsigned image: reduced
        // whole, the extra bands come out as they would one by one, while
        // the source is read once instead of once for its colour bands and
        // once for each extra band, each read with buffers of its own for
        // every worker that held the page's bands (a page of hundreds of
        // six-channel sources kept them all until it was written).
        if (VipsImage* whole = reduceAsResize(in, h, v, kernel)) {
            g_object_unref(in);
            transform.qelScale(1 / sx, 1 / sy);
            return whole;
        }
    }
    VipsImage* joined = nullptr;
    if (colour > 0 && colour == in->Bands) {
        // Only colour bands: resized as they are (an extract of every band
        // would be one more image at the source's full size).
        g_object_ref(in);
        joined = processQelAffineResizeInnerSteps(in, h, v, kernel);
    } else if (colour > 0) {
        VipsImage* bands = nullptr;
        if (const int code = vips_extract_band(in, &bands, 0, "n", colour, nullptr))
            fail(in, kStep, "vips_extract_band", code);
        joined = processQelAffineResizeInnerSteps(bands, h, v, kernel);
    }
    for (int band = colour; band < in->Bands; ++band) {
        VipsImage* one = nullptr;
        VipsImage* marked = nullptr;
        if (const int code = vips_extract_band(in, &one, band, nullptr)) {
            if (joined)
                g_object_unref(joined);
            fail(in, kStep, "vips_extract_band", code);
        }
        const VipsBandFormat format = one->BandFmt == VIPS_FORMAT_SHORT ? VIPS_FORMAT_USHORT : one->BandFmt;
        if (const int code = vips_copy(one, &marked, "interpretation", VIPS_INTERPRETATION_B_W, "format", format,
                                       nullptr)) {
            g_object_unref(one);
            if (joined)
                g_object_unref(joined);
            fail(in, kStep, "vips_copy", code);
        }
        g_object_unref(one);
        VipsImage* resized = processQelAffineResizeInnerSteps(marked, h, v, kernel);
        VipsImage* restored = nullptr;
        if (const int code = vips_copy(resized, &restored, "format", in->BandFmt, nullptr)) {
            g_object_unref(resized);
            if (joined)
                g_object_unref(joined);
            fail(in, kStep, "vips_copy", code);
        }
        g_object_unref(resized);
        if (!joined) {
            joined = restored;
            continue;
        }
        VipsImage* pair = nullptr;
        const int code = vips_bandjoin2(joined, restored, &pair, nullptr);
        g_object_unref(joined);
        g_object_unref(restored);
        if (code)
            fail(in, kStep, "vips_bandjoin2", code);
        joined = nullptr;
        const int copied = vips_copy(pair, &joined, "interpretation", in->Type, nullptr);
        g_object_unref(pair);
        if (copied)
            fail(in, kStep, "vips_copy", copied);
    }
    g_object_unref(in);
    transform.qelScale(1 / sx, 1 / sy);
    return joined;
}

VipsImage* QelVImage::processQelAffineResizeInnerSteps(VipsImage* in, double h, double v, VipsKernel kernel)
{
    VipsImage* out = nullptr;
    if (VipsImage* reduced = reduceAsResize(in, h, v, kernel)) {
        out = reduced;
    } else if (h < 1 && v < 1 && kernel == VIPS_KERNEL_NEAREST) {
        if (const int code = vips_reduce(in, &out, 1 / h, 1 / v, "kernel", kernel, nullptr))
            fail(in, "processQelAffineResizeInnerSteps", "vips_reduce", code);
    } else if (const int code = vips_resize(in, &out, h, "vscale", v, "kernel", kernel, "centre", TRUE, nullptr)) {
        fail(in, "processQelAffineResizeInnerSteps", "vips_resize", code);
    }
    g_object_unref(in);
    return out;
}

VipsImage* QelVImage::processQelAffinePostAffine(VipsImage* in, QelVTransform& transform, const QelRect&,
                                                 QelInterpolator interpolator)
{
    constexpr const char* kStep = "processQelAffinePostAffine";
    // Colour bands and background from the interpretation of the image the
    // pipeline was asked of.
    const VipsImage* self = image();
    int colour = 3;
    std::vector<double> background{255, 255, 255};
    switch (self->Type) {
    case VIPS_INTERPRETATION_MULTIBAND:
        colour = in->Bands;
        background.assign(size_t(in->Bands), 255);
        break;
    case VIPS_INTERPRETATION_B_W:
        colour = 1;
        background = {255};
        break;
    case VIPS_INTERPRETATION_CMYK:
        colour = 4;
        background = {255, 255, 255, 255};
        break;
    case VIPS_INTERPRETATION_LABQ:
        colour = 4;
        background = {255, 0, 0, 192};
        break;
    default:
        break;
    }
    colour = std::min(colour, in->Bands);
    background.resize(size_t(colour));

    VipsInterpolate* interpolate = _getInterpolation(interpolator);
    const bool made = interpolator != kNearest && interpolator != kBilinear;
    const TMatriu& m = transform.matrix();
    // The whole of the moved image: libvips' own output area is the bounds
    // of the move without its offset, so that a turn about the image's
    // centre (an offset with a turn) came out shifted and cut by it.
    double left = HUGE_VAL, top = HUGE_VAL, right = -HUGE_VAL, bottom = -HUGE_VAL;
    for (const auto& [x, y] : {std::pair<double, double>{0, 0},
                               {double(in->Xsize), 0},
                               {0, double(in->Ysize)},
                               {double(in->Xsize), double(in->Ysize)}}) {
        const double u = m.a * x + m.b * y + m.tx, v = m.c * x + m.d * y + m.ty;
        left = std::min(left, u), right = std::max(right, u);
        top = std::min(top, v), bottom = std::max(bottom, v);
    }
    const int areaLeft = int(std::round(left)), areaTop = int(std::round(top));
    const int area[] = {areaLeft, areaTop, std::max(1, int(std::round(right)) - areaLeft),
                        std::max(1, int(std::round(bottom)) - areaTop)};
    auto affine = [&](VipsImage* bands, const std::vector<double>& values, VipsImage** out) {
        VipsArrayDouble* array = vips_array_double_new(values.data(), int(values.size()));
        VipsArrayInt* window = vips_array_int_new(area, 4);
        const int code = vips_affine(bands, out, m.a, m.b, m.c, m.d, "interpolate", interpolate, "idx", 0.0,
                                     "idy", 0.0, "odx", m.tx, "ody", m.ty, "oarea", window, "extend",
                                     VIPS_EXTEND_BACKGROUND, "background", array, nullptr);
        vips_area_unref(VIPS_AREA(window));
        vips_area_unref(VIPS_AREA(array));
        return code;
    };
    auto failHere = [&](VipsImage* held, const char* call, int code) {
        if (held)
            g_object_unref(held);
        if (made)
            g_object_unref(interpolate);
        fail(in, kStep, call, code);
    };

    VipsImage* bands = nullptr;
    VipsImage* result = nullptr;
    if (const int code = vips_extract_band(in, &bands, 0, "n", colour, nullptr))
        failHere(nullptr, "vips_extract_band", code);
    const int colourCode = affine(bands, background, &result);
    g_object_unref(bands);
    if (colourCode)
        failHere(nullptr, "color bands affine", colourCode);
    // Further bands (alpha, spot channels) alone, on the first value of the
    // background.
    const std::vector<double> one{background.empty() ? 255.0 : background[0]};
    for (int band = colour; band < in->Bands; ++band) {
        VipsImage* single = nullptr;
        VipsImage* moved = nullptr;
        if (const int code = vips_extract_band(in, &single, band, nullptr))
            failHere(result, "vips_extract_band", code);
        const int code = affine(single, one, &moved);
        g_object_unref(single);
        if (code)
            failHere(result, "other bands vips_affine", code);
        VipsImage* pair = nullptr;
        const int joined = vips_bandjoin2(result, moved, &pair, nullptr);
        g_object_unref(result);
        g_object_unref(moved);
        result = nullptr;
        if (joined)
            failHere(nullptr, "other bands vips_bandjoin2", joined);
        const int copied = vips_copy(pair, &result, nullptr);
        g_object_unref(pair);
        if (copied)
            failHere(nullptr, "other bands vips_copy", copied);
    }
    if (made)
        g_object_unref(interpolate);
    g_object_unref(in);
    return result;
}

QelVImage QelVImage::qelResample(double xres, double yres)
{
    const double fx = double(float(xres)) / image()->Xres;
    const double fy = double(float(yres)) / image()->Yres;
    const bool whole = std::fabs(fx - std::trunc(fx)) <= kTolerance && std::fabs(fy - std::trunc(fy)) <= kTolerance;
    QelVImage result = whole ? zoom(int(fx), int(fy)) : qelExpand(fx, fy);
    result.image()->Xres = xres;
    result.image()->Yres = yres;
    return result;
}

QelVImage QelVImage::zoom(int xfactor, int yfactor)
{
    QelVImage result = _run("zoom", [&](VipsImage* out) {
        VipsImage* zoomed = nullptr;
        if (vips_zoom(image(), &zoomed, xfactor, yfactor, nullptr))
            return -1;
        const int code = vips_image_write(zoomed, out);
        g_object_unref(zoomed);
        return code;
    });
    result.addref(*this);
    return result;
}

QelVImage QelVImage::qelExpand(double xfactor, double yfactor)
{
    QelVImage result = _run("qelExpand", [&](VipsImage* out) { return qel_expand(image(), out, xfactor, yfactor); });
    result.addref(*this);
    return result;
}

QelVImage QelVImage::qelShrink(double xs, double ys)
{
    QelVImage result = _run("qelShrink", [&](VipsImage* out) { return qel_shrink(image(), out, xs, ys); });
    result.addref(*this);
    return result;
}

QelVImage QelVImage::qelInsert(const QelVImage& other, int x, int y)
{
    QelVImage result =
        _run("qelInsert", [&](VipsImage* out) { return qel_insert(image(), other.image(), out, x, y); });
    result.addref(*this);
    result.addref(other);
    return result;
}

QelVImage QelVImage::qelInsertNoExpand(const QelVImage& other, int x, int y)
{
    QelVImage result = _run("qelInsertNoExpand",
                            [&](VipsImage* out) { return qel_insert_noexpand(image(), other.image(), out, x, y); });
    result.addref(*this);
    result.addref(other);
    return result;
}

QelVImage QelVImage::qelInsertMany(const QelVImage* images, int* xs, int* ys, int count)
{
    std::vector<VipsImage*> subs;
    for (int i = 0; i < count; ++i)
        subs.push_back(images[i].image());
    std::vector<int> left(xs, xs + (count > 0 ? count : 0)), top(ys, ys + (count > 0 ? count : 0));
    QelVImage result = _run("qelInsertMany", [&](VipsImage* out) {
        return qel_insert_many(image(), subs.data(), out, left.data(), top.data(), count);
    });
    result.addref(*this);
    for (int i = 0; i < count; ++i)
        result.addref(images[i]);
    return result;
}
