// "qel_blend": a top colour image with an optional alpha laid over a bottom
// colour image with an optional alpha, at an offset and a global opacity,
// with straight colours, in one of two modes: normal (0, source over
// destination) and multiply (1). Built only from libvips operations, so the
// result is a lazy pipeline with no generator of its own.
//
//   W     = top alpha x opacity x 255 / its maximum   (0..255)
//   a_t   = W / 255,  a_b = bottom alpha / its maximum
//   a_out = a_t + a_b (1 - a_t)
//   normal:   out = (a_t T + (1 - a_t) a_b B) / a_out          (0 where a_out is 0)
//   multiply: out = (a_t (1 - a_b) T + (1 - a_t) a_b B + a_t a_b (a_t T)(a_b B) / M) / a_out
//             with M the colour maximum (255, or 65535 at 16 bits): libvips'
//             multiply blend, whose product takes the alpha-weighted colours.
//             Each side shows as it is where the other is transparent. CMYK
//             holds inks, so there the light they leave (M - v) multiplies
//             and the result is turned back into inks.

#include "QelOperations.h"
#include "QelSampleOps.h"

#include <cstdint>

namespace {

constexpr const char* kDomain = "qel_blend";
constexpr int kNormal = 0;
constexpr int kMultiply = 1;

bool colourType(const VipsImage* im)
{
    switch (im->Type) {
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

// The multiplied colour before the division by a_out (see the top). The
// light of each side, X, is its colour, or what its inks leave (M - v) in
// CMYK; a_t a_b is given as atab.
int multiplied(VipsImage* top, VipsImage* bottom, VipsImage* at, VipsImage* ab, VipsImage* atab,
               VipsImage* aOut, VipsImage** t, VipsImage** out)
{
    const bool inks = bottom->Type == VIPS_INTERPRETATION_CMYK;
    const double maximum = sixteenBit(bottom) || bottom->Type == VIPS_INTERPRETATION_RGB16 ? 65535.0 : 255.0;
    VipsImage* xt = top;
    VipsImage* xb = bottom;
    if (inks) {
        if (vips_linear1(top, &t[0], -1.0, maximum, nullptr) ||
            vips_linear1(bottom, &t[1], -1.0, maximum, nullptr))
            return -1;
        xt = t[0];
        xb = t[1];
    }
    // a_t (1 - a_b) Xt + (1 - a_t) a_b Xb + (a_t a_b)^2 Xt Xb / M
    if (vips_subtract(at, atab, &t[2], nullptr) || vips_subtract(ab, atab, &t[3], nullptr) ||
        vips_multiply(xt, t[2], &t[4], nullptr) || vips_multiply(xb, t[3], &t[5], nullptr) ||
        vips_multiply(xt, xb, &t[6], nullptr) || vips_multiply(atab, atab, &t[7], nullptr) ||
        vips_linear1(t[7], &t[8], 1.0 / maximum, 0.0, nullptr) || vips_multiply(t[6], t[8], &t[9], nullptr) ||
        vips_add(t[4], t[5], &t[10], nullptr))
        return -1;
    if (!inks)
        return vips_add(t[10], t[9], out, nullptr);
    // The inks of that light, times a_out: a_out M - light.
    return vips_add(t[10], t[9], &t[11], nullptr) || vips_linear1(aOut, &t[12], maximum, 0.0, nullptr) ||
                   vips_subtract(t[12], t[11], out, nullptr)
               ? -1
               : 0;
}

int compose(VipsImage* top, VipsImage* topAlpha, VipsImage* bottom, VipsImage* bottomAlpha, double opacity,
            int mode, int x, int y, VipsImage** t, VipsImage** outColour, VipsImage** outAlpha)
{
    if (mode != kNormal && mode != kMultiply) {
        vips_error(kDomain, "%s", "Unsupported blend mode");
        return -1;
    }
    if (!colourType(top) || !colourType(bottom)) {
        vips_error(kDomain, "%s", "Unsuported image type");
        return -1;
    }
    const int bands = top->Type == VIPS_INTERPRETATION_CMYK ? 4 : 3;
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

    // Colour: normal blends the top with the alpha-weighted bottom; both
    // go over a_out.
    if (mode == kMultiply) {
        if (multiplied(t[3], bottom, t[5], t[6], t[7], aOut, t + 17, &t[11]))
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
    VipsImage** t = reinterpret_cast<VipsImage**>(vips_object_local_array(context, 30));
    const int failed =
        compose(top, topAlpha, bottom, bottomAlpha, opacity, mode, x, y, t, outColour, outAlpha);
    g_object_unref(context);
    return failed;
}
