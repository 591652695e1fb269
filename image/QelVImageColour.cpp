// QelVImage: plain-colour canvases, Lab encodings and the colour operations
// of the colorations, layouts, simulation, halftone and colour conversion.

#include "QelVImage.h"

#include "QelOperations.h"
#include "QelVImageFrame.h"

#include <cstring>

// --- Plain-colour images ------------------------------------------------------

QelVImage QelVImage::qelWhite(int interpretation, int width, int height, int bands, double xres, double yres,
                              int depth)
{
    auto orDefault = [bands](int fallback) { return bands ? bands : fallback; };
    switch (interpretation) {
    case VIPS_INTERPRETATION_LAB:
    case VIPS_INTERPRETATION_LABS:
        return qelWhiteLab(width, height, 3, xres, yres, VIPS_CODING_NONE, depth);
    case VIPS_INTERPRETATION_LABQ:
        return qelWhiteLab(width, height, 4, xres, yres, VIPS_CODING_LABQ, depth);
    case VIPS_INTERPRETATION_CMYK:
        return qelWhiteCmyk(width, height, orDefault(4), xres, yres, depth);
    case VIPS_INTERPRETATION_RGB:
    case VIPS_INTERPRETATION_sRGB:
    case VIPS_INTERPRETATION_RGB16:
        return qelWhiteRgb(width, height, orDefault(3), xres, yres, depth);
    case VIPS_INTERPRETATION_B_W:
    case VIPS_INTERPRETATION_GREY16:
        return qelWhiteBW(width, height, orDefault(1), xres, yres, depth);
    default: {
        const int n = orDefault(Bands());
        return _run("qelWhite", [&](VipsImage* out) { return qel_white(out, width, height, n, depth, xres, yres); });
    }
    }
}

QelVImage QelVImage::qelWhiteRgb(int width, int height, int bands, double xres, double yres, int depth)
{
    return _run("qelWhiteRgb",
                [&](VipsImage* out) { return qel_whiteRgb(out, width, height, bands, depth, xres, yres); });
}

QelVImage QelVImage::qelWhiteCmyk(int width, int height, int bands, double xres, double yres, int depth)
{
    return _run("qelWhiteCmyk",
                [&](VipsImage* out) { return qel_whiteCmyk(out, width, height, bands, depth, xres, yres); });
}

QelVImage QelVImage::qelWhiteBW(int width, int height, int bands, double xres, double yres, int depth)
{
    return _run("qelWhiteBW",
                [&](VipsImage* out) { return qel_whiteBW(out, width, height, bands, depth, xres, yres); });
}

QelVImage QelVImage::qelWhiteLab(int width, int height, int bands, double xres, double yres, int coding,
                                 int depth)
{
    return _run("qelWhiteLab", [&](VipsImage* out) {
        return qel_whiteLab(out, width, height, bands, coding, depth, xres, yres);
    });
}

// --- Lab encodings --------------------------------------------------------------

#define QEL_LAB_METHOD(method, operation)                                                                   \
    QelVImage QelVImage::method()                                                                           \
    {                                                                                                       \
        QelVImage result = _run(#method, [&](VipsImage* out) { return operation(image(), out); });          \
        result.addref(*this);                                                                               \
        return result;                                                                                      \
    }

QEL_LAB_METHOD(qelLabPS2LabQ, qel_LabPS2LabQ)
QEL_LAB_METHOD(qelLabQ2LabPS, qel_LabQ2LabPS)
QEL_LAB_METHOD(qelLabPS2LabS, qel_LabPS2LabS)
QEL_LAB_METHOD(qelLabS2LabPS, qel_LabS2LabPS)
QEL_LAB_METHOD(qelLab2LabQ, qel_Lab2LabQ)
QEL_LAB_METHOD(qelLab2LabS, qel_Lab2LabS)
QEL_LAB_METHOD(qelLabQ2LabS, qel_LabQ2LabS)
QEL_LAB_METHOD(qelLabS2Lab, qel_LabS2Lab)
QEL_LAB_METHOD(qelLabS2LabQ, qel_LabS2LabQ)

#undef QEL_LAB_METHOD

// --- Colorations and the colour sampler -------------------------------------------

QelVImage QelVImage::qelColoration(void* a, void* b, void* c, void* d, int e, int f, int g, int h)
{
    QelVImage result = _run("qelColoration",
                            [&](VipsImage* out) { return qel_colorationex(image(), out, a, b, c, d, e, f, g, h); });
    result.addref(*this);
    return result;
}

QelVImage QelVImage::qelColoration(const char* colorations, int index, int a, int depth, int b)
{
    return _run("qelColoration",
                [&](VipsImage* out) { return qel_coloration(image(), out, colorations, index, a, depth, b); });
}

namespace {

VipsImage* imageOf(const QelVImage* reference)
{
    return reference ? reference->image() : nullptr;
}

} // namespace

QelVImage QelVImage::qelColorSpecial(const char* file, int mode, const char* a, const char* b, bool flag,
                                     void* c, void* d)
{
    QelVImage result = _run("qelColorSpecial", [&](VipsImage* out) {
        return qel_colorspecial(image(), nullptr, file, out, mode, a, b, flag, c, d);
    });
    result.addref(*this);
    return result;
}

QelVImage QelVImage::qelColorSpecial(int mode, const char* a, const char* b, bool flag, void* c, void* d)
{
    return qelColorSpecial(static_cast<const char*>(nullptr), mode, a, b, flag, c, d);
}

QelVImage QelVImage::qelColorSpecial(const QelVImage& reference, int mode, const char* a, const char* b,
                                     bool flag, void* c, void* d)
{
    QelVImage result = _run("qelColorSpecial", [&](VipsImage* out) {
        return qel_colorspecial(image(), imageOf(&reference), nullptr, out, mode, a, b, flag, c, d);
    });
    result.addref(*this);
    return result;
}

QelVImage QelVImage::qelColorSpecial(const char* file, void* a, void* b, void* c)
{
    QelVImage result = _run("qelColorSpecial", [&](VipsImage* out) {
        return qel_colorspecialex(image(), nullptr, file, out, a, b, c);
    });
    result.addref(*this);
    return result;
}

QelVImage QelVImage::qelColorSpecial(void* a, void* b, void* c)
{
    return qelColorSpecial(static_cast<const char*>(""), a, b, c);
}

QelVImage QelVImage::qelColorSpecial(const QelVImage& reference, void* a, void* b, void* c)
{
    QelVImage result = _run("qelColorSpecial", [&](VipsImage* out) {
        return qel_colorspecialex(image(), imageOf(&reference), "", out, a, b, c);
    });
    result.addref(*this);
    return result;
}

// --- Layouts ----------------------------------------------------------------------

QelVImage QelVImage::qelColorLayout(int a, double b, double c, int d, int e, int f, int g, const char* layout,
                                    const char* colorations, int h, const char* t1, const char* t2,
                                    const char* t3, const char* t4, void* p1, void* p2,
                                    const void* layoutGate)
{
    return _run("qelColorLayout", [&](VipsImage* out) {
        return qel_colorlayout(image(), out, a, b, c, d, e, f, g, layout, colorations, h, t1, t2, t3, t4, p1,
                               p2, layoutGate);
    });
}

QelVImage QelVImage::qelColorLayout(void* a, void* b, int c, int d, int e, int f, int g, double h, void* p1,
                                    void* p2)
{
    return _run("qelColorLayout", [&](VipsImage* out) {
        return qel_colorlayoutex(image(), out, a, b, c, d, e, f, g, h, p1, p2);
    });
}

QelVImage QelVImage::qelMaskLayout(double a, double b, int c, int d, int e, int f, const char* layout,
                                   const char* colorations, int g, const char* t1, const char* t2,
                                   const char* t3, const char* t4, const void* layoutGate)
{
    return _run("qelMaskLayout", [&](VipsImage* out) {
        return qel_masklayout(image(), out, a, b, c, d, e, f, layout, colorations, g, t1, t2, t3, t4,
                              layoutGate);
    });
}

// --- Simulation and halftone --------------------------------------------------------

QelVImage QelVImage::qelLumetra(std::vector<QelVTexture> textures, const char* file, double a, int b, int c,
                                double d, double e, double f, int flags)
{
    const size_t count = textures.size();
    std::vector<VipsImage*> images(count, nullptr);
    std::vector<unsigned char> descriptions(count * sizeof(QelVTexture::description));
    for (size_t i = 0; i < count; ++i) {
        images[i] = textures[i].image ? textures[i].image->image() : nullptr;
        std::memcpy(&descriptions[i * sizeof(QelVTexture::description)], textures[i].description,
                    sizeof(QelVTexture::description));
    }
    QelVImage result = _run("qelLumetra", [&](VipsImage* out) {
        return qel_lumetra(image(), out, int(count), images.data(), descriptions.data(), file, a, b, c, d, e, f,
                           flags);
    });
    result.addref(*this);
    for (const QelVTexture& texture : textures)
        if (texture.image)
            result.addref(*texture.image);
    return result;
}

QelVImage QelVImage::qelHalftone(htCfgCh** screens, bool invert)
{
    QelVImage result =
        _run("qelHalftone", [&](VipsImage* out) { return qel_halftone_m(image(), out, screens, invert ? 1 : 0); });
    result.addref(*this);
    return result;
}

// --- Colour conversion ----------------------------------------------------------------

QelVImage QelVImage::qelProfileCMM(char** profiles, int* a, int* spaces, int count, unsigned long flags,
                                   double d, int engine)
{
    QelVImage result = _run("qelProfileCMM", [&](VipsImage* out) {
        return qel_profilecmm(image(), out, profiles, a, spaces, count, d, flags, engine);
    });
    result.addref(*this);
    return result;
}

QelVImage QelVImage::qelProfilesCMM(char** buffers, unsigned long* sizes, int* a, int* spaces, int count,
                                    unsigned long flags, double d, int engine)
{
    QelVImage result = _run("qelProfilesCMM", [&](VipsImage* out) {
        return qel_profilescmm(image(), out, buffers, sizes, a, spaces, d, count, flags, engine);
    });
    result.addref(*this);
    return result;
}

QelVImage QelVImage::qelProofingCMM(const char* a, const char* b, int c, unsigned long d, unsigned long e,
                                    double f)
{
    QelVImage result = _run("qelProofingCMM",
                            [&](VipsImage* out) { return qel_proofingcmm(image(), out, a, b, c, d, f, e); });
    result.addref(*this);
    return result;
}

QelVImage QelVImage::qelAssignCMM(const char* profile, unsigned long size)
{
    QelVImage result =
        _run("qelAssignCMM", [&](VipsImage* out) { return qel_assigncmm(image(), out, profile, size); });
    result.addref(*this);
    return result;
}

QelVImage QelVImage::qelImageCMM(const QelVImage& reference, int a, unsigned long flags, int b)
{
    QelVImage result = _run("qelImageCMM", [&](VipsImage* out) {
        return qel_imagecmm(image(), out, reference.image(), a, flags, b);
    });
    result.addref(*this);
    result.addref(reference);
    return result;
}

QelVImage QelVImage::qelRipEngineCMM(const char* text, unsigned long value, void* a, void* b)
{
    QelVImage result =
        _run("qelRipEngineCMM", [&](VipsImage* out) { return qel_nscmm(image(), out, text, value, a, b); });
    result.addref(*this);
    return result;
}

QelVImage QelVImage::qelChromund(const char* configuration, const char* inkSet)
{
    QelVImage result =
        _run("qelChromund", [&](VipsImage* out) { return qel_chromund(image(), out, configuration, inkSet); });
    result.addref(*this);
    return result;
}

QelVImage QelVImage::qelLibChromundCMM(const char* a, const char* b)
{
    QelVImage result =
        _run("qelLibChromundCMM", [&](VipsImage* out) { return qel_libchromundcmm(image(), out, a, b); });
    result.addref(*this);
    return result;
}
