// "qel_blend": a top colour image with an optional alpha laid over a bottom
// colour image with an optional alpha, at an offset and a global opacity,
// with straight colours, in one of three separable blend modes: normal (0,
// source over destination), multiply (1) and screen (2). Built only from
// libvips operations, so the result is a lazy pipeline with no generator of
// its own.
//
//   W     = top alpha x opacity x 255 / its maximum   (0..255)
//   a_t   = W / 255,  a_b = bottom alpha / its maximum
//   a_out = a_t + a_b (1 - a_t)
//   out   = (a_t (1 - a_b) T + (1 - a_t) a_b B + a_t a_b F(T, B)) / a_out   (0 where a_out is 0)
//   normal:   F = T, so out = (a_t T + (1 - a_t) a_b B) / a_out
//   multiply: F = T B / M
//   screen:   F = T + B - T B / M
// with M the colour maximum (255, or 65535 at 16 bits). Each side shows as
// it is where the other is transparent. Every sample is light: grey and RGB
// by their kind, and CMYK and the plates of a multiband image too, whose
// samples are the light the inks leave (M is no ink, the image engine's
// white of both): multiply darkens as inks laid over each other do, screen
// lightens.
#include "QelOperations.h"
#include "QelSampleOps.h"

#include <cstdint>

namespace {

constexpr const char* kDomain = "qel_blend";
constexpr int kNormal = 0;
constexpr int kMultiply = 1;
constexpr int kScreen = 2;

bool colourType(const VipsImage* im)
{
    switch (im->Type) {
    case VIPS_INTERPRETATION_B_W:
    case VIPS_INTERPRETATION_GREY16:
    case VIPS_INTERPRETATION_MULTIBAND:
    case VIPS_INTERPRETATION_CMYK:
    case VIPS_INTERPRETATION_RGB:
    case VIPS_INTERPRETATION_sRGB:
    case VIPS_INTERPRETATION_RGB16:
        return true;
    default:
        return false;
    }
}

double alphaMaximum(const VipsImage* alpha)
{
    return alpha->Bbits == 16 ? 65535.0 : 255.0;
}

bool eightBit(const VipsImage* im)
{
    return (im->BandFmt == VIPS_FORMAT_UCHAR || im->BandFmt == VIPS_FORMAT_CHAR) && qelvips::BitsPerSample(im) == 8;
}

bool sixteenBit(const VipsImage* im)
{
    return (im->BandFmt == VIPS_FORMAT_USHORT || im->BandFmt == VIPS_FORMAT_SHORT) &&
           qelvips::BitsPerSample(im) == 16;
}

bool sameSize(const VipsImage* a, const VipsImage* b)
{
    return a->Xsize == b->Xsize && a->Ysize == b->Ysize;
}

// The image on a black (0) canvas of the bottom's size at (x, y), or the image
// itself when it already lies there.
int onCanvas(VipsImage* in, const VipsImage* bottom, int x, int y, VipsImage** out)
{
    if (x == 0 && y == 0 && sameSize(in, bottom)) {
        g_object_ref(in);
        *out = in;
        return 0;
    }
    return vips_embed(in, out, x, y, bottom->Xsize, bottom->Ysize, "extend", VIPS_EXTEND_BLACK, nullptr);
}

// A one-band image of the size full of 255.
int full(int width, int height, VipsImage** out)
{
    VipsImage* black = nullptr;
    if (vips_black(&black, width, height, nullptr))
        return -1;
    const int failed = vips_linear1(black, out, 1.0, 255.0, nullptr);
    g_object_unref(black);
    return failed;
}

// The colour of a separable mode before the division by a_out (see the
// top); a_t a_b is given as atab.
int separable(int mode, VipsImage* top, VipsImage* bottom, VipsImage* at, VipsImage* ab, VipsImage* atab,
              VipsImage** t, VipsImage** out)
{
    const double maximum = sixteenBit(bottom) || bottom->Type == VIPS_INTERPRETATION_RGB16 ||
                                   bottom->Type == VIPS_INTERPRETATION_GREY16
                               ? 65535.0
                               : 255.0;
    // F: T B / M for multiply; T + B - T B / M for screen.
    if (vips_multiply(top, bottom, &t[0], nullptr) || vips_linear1(t[0], &t[1], 1.0 / maximum, 0.0, nullptr))
        return -1;
    VipsImage* f = t[1];
    if (mode == kScreen) {
        if (vips_add(top, bottom, &t[2], nullptr) || vips_subtract(t[2], t[1], &t[3], nullptr))
            return -1;
        f = t[3];
    }
    // a_t (1 - a_b) T + (1 - a_t) a_b B + a_t a_b F
    return vips_subtract(at, atab, &t[4], nullptr) || vips_subtract(ab, atab, &t[5], nullptr) ||
                   vips_multiply(top, t[4], &t[6], nullptr) || vips_multiply(bottom, t[5], &t[7], nullptr) ||
                   vips_multiply(f, atab, &t[8], nullptr) || vips_add(t[6], t[7], &t[9], nullptr) ||
                   vips_add(t[9], t[8], out, nullptr)
               ? -1
               : 0;
}

int compose(VipsImage* top, VipsImage* topAlpha, VipsImage* bottom, VipsImage* bottomAlpha, double opacity,
            int mode, int x, int y, VipsImage** t, VipsImage** outColour, VipsImage** outAlpha)
{
    if (mode != kNormal && mode != kMultiply && mode != kScreen) {
        vips_error(kDomain, "%s", "Unsupported blend mode");
        return -1;
    }
    if (!colourType(top) || !colourType(bottom)) {
        vips_error(kDomain, "%s", "Unsuported image type");
        return -1;
    }
    const bool grey = top->Type == VIPS_INTERPRETATION_B_W || top->Type == VIPS_INTERPRETATION_GREY16;
    // Plates of inks take a top of their count.
    const int bands = bottom->Type == VIPS_INTERPRETATION_MULTIBAND ? bottom->Bands
                      : top->Type == VIPS_INTERPRETATION_CMYK       ? 4
                      : grey                                        ? 1
                                                                    : 3;
    if (top->Bands != bands || bottom->Bands != bands) {
        vips_error(kDomain, "%s", "Incorrect number of bands");
        return -1;
    }
    if ((topAlpha && !sameSize(topAlpha, top)) || (bottomAlpha && !sameSize(bottomAlpha, bottom))) {
        vips_error(kDomain, "%s", "Incorrect image size");
        return -1;
    }

    // Top alpha on the bottom's canvas, and its maximum.
    double topMaximum = 255.0;
    if (topAlpha) {
        topMaximum = alphaMaximum(topAlpha);
        if (onCanvas(topAlpha, bottom, x, y, &t[0]))
            return -1;
    } else if (full(top->Xsize, top->Ysize, &t[1]) || onCanvas(t[1], bottom, x, y, &t[0])) {
        return -1;
    }
    // Bottom alpha as a fraction.
    double bottomMaximum = 255.0;
    VipsImage* ab = bottomAlpha;
    if (bottomAlpha) {
        bottomMaximum = alphaMaximum(bottomAlpha);
    } else {
        if (full(bottom->Xsize, bottom->Ysize, &t[2]))
            return -1;
        ab = t[2];
    }
    // Top colour on the bottom's canvas.
    if (onCanvas(top, bottom, x, y, &t[3]))
        return -1;

    // W, a_t, a_b, a_out.
    if (vips_linear1(t[0], &t[4], opacity * 255.0 / topMaximum, 0.0, nullptr) ||
        vips_linear1(t[4], &t[5], 1.0 / 255.0, 0.0, nullptr) ||
        vips_linear1(ab, &t[6], 1.0 / bottomMaximum, 0.0, nullptr) ||
        vips_multiply(t[6], t[5], &t[7], nullptr) || vips_add(t[5], t[6], &t[8], nullptr) ||
        vips_subtract(t[8], t[7], &t[9], nullptr))
        return -1;
    VipsImage* aOut = t[9];

    // Colour: normal blends the top with the alpha-weighted bottom, the
    // other modes add their blend where both sides are; all go over a_out.
    if (mode != kNormal) {
        if (separable(mode, t[3], bottom, t[5], t[6], t[7], t + 17, &t[11]))
            return -1;
    } else if (vips_multiply(bottom, t[6], &t[10], nullptr) ||
               vips_ifthenelse(t[4], t[3], t[10], &t[11], "blend", TRUE, nullptr)) {
        return -1;
    }
    if (vips_divide(t[11], aOut, &t[12], nullptr))
        return -1;
    VipsImage* colour = t[12];
    if (eightBit(bottom)) {
        if (vips_cast(colour, &t[13], VIPS_FORMAT_UCHAR, nullptr))
            return -1;
        colour = t[13];
    } else if (sixteenBit(bottom)) {
        if (vips_cast(colour, &t[13], VIPS_FORMAT_USHORT, nullptr))
            return -1;
        colour = t[13];
    }
    if (vips_copy(colour, &t[14], "interpretation", bottom->Type, nullptr))
        return -1;
    colour = t[14];

    VipsImage* alpha = nullptr;
    if (bottomAlpha) {
        const bool sixteen = sixteenBit(bottom);
        if (vips_linear1(aOut, &t[15], sixteen ? 65535.0 : 255.0, 0.0, nullptr))
            return -1;
        alpha = t[15];
        if (eightBit(bottom) || sixteen) {
            if (vips_cast(alpha, &t[16], sixteen ? VIPS_FORMAT_USHORT : VIPS_FORMAT_UCHAR, nullptr))
                return -1;
            alpha = t[16];
        }
    }

    int checksum = 0;
    if (vips_image_get_typeof(bottom, "qel-icc-checksum") == G_TYPE_INT &&
        !vips_image_get_int(bottom, "qel-icc-checksum", &checksum))
        vips_image_set_int(colour, "qel-icc-checksum", checksum);

    g_object_ref(colour);
    *outColour = colour;
    if (alpha)
        g_object_ref(alpha);
    *outAlpha = alpha;
    return 0;
}

} // namespace

extern "C" int qel_blend(VipsImage* top, VipsImage* topAlpha, VipsImage* bottom, VipsImage* bottomAlpha,
                         VipsImage** outColour, VipsImage** outAlpha, double opacity, int mode, int x, int y)
{
    if (!top || !bottom || !outColour || !outAlpha) {
        vips_error(kDomain, "%s", "Unsuported image type");
        return -1;
    }
    *outColour = nullptr;
    *outAlpha = nullptr;
    // Every intermediate belongs to the context and goes with it; the results
    // keep what they still need alive.
    VipsObject* context = VIPS_OBJECT(vips_image_new());
    VipsImage** t = reinterpret_cast<VipsImage**>(vips_object_local_array(context, 32));
    const int failed =
        compose(top, topAlpha, bottom, bottomAlpha, opacity, mode, x, y, t, outColour, outAlpha);
    g_object_unref(context);
    return failed;
}
