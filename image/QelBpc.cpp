// Depth change to 8, 16 or 32 bits a sample. Lab images change encoding (8
// bits LabQ, or the host's 8-bit Lab when uncoded; 16 bits LabS; 32 bits float
// Lab); other images are scaled and clipped. The operation only chains other
// operations: the intermediates belong to the output image.

#include "QelOperation.h"
#include "QelOperations.h"
#include "QelSampleOps.h"
#include "QelVips.h"

namespace {

constexpr const char* kDomain = "qel_bpc";

bool isLab(const VipsImage* in)
{
    return in->Type == VIPS_INTERPRETATION_LAB || in->Type == VIPS_INTERPRETATION_LABQ ||
           in->Type == VIPS_INTERPRETATION_LABS;
}

using Conversion = int (*)(VipsImage*, VipsImage*);

// One or two encoding conversions; the middle image belongs to out.
int convert(VipsImage* in, VipsImage* out, Conversion first, Conversion second = nullptr)
{
    int status = 0;
    if (!second) {
        status = first(in, out);
    } else {
        VipsImage* middle = vips_image_new();
        vips_object_local(out, middle);
        status = first(in, middle) || second(middle, out) ? -1 : 0;
    }
    if (status)
        vips_error(kDomain, "%s", "Image depth conversion error");
    return status;
}

int labDepth(VipsImage* in, VipsImage* out, int depth, int bits)
{
    if (depth != 8 && depth != 16 && depth != 32) {
        vips_error(kDomain, "%s", "Output image depth is not supported");
        return -1;
    }
    if (bits != 8 && bits != 16 && bits != 32) {
        vips_error(kDomain, "%s", "Input image depth is not supported");
        return -1;
    }
    if (bits == depth)
        return vips_image_write(in, out);
    const bool packed = in->Coding == VIPS_CODING_LABQ;
    // The host's 8-bit Lab reaches LabS through its own conversion.
    const Conversion eightToLabS = packed ? qel_LabQ2LabS : qel_LabPS2LabS;
    switch (depth) {
    case 8:
        return convert(in, out, bits == 16 ? qel_LabS2LabQ : qel_Lab2LabQ);
    case 16:
        return convert(in, out, bits == 8 ? eightToLabS : qel_Lab2LabS);
    default:
        return bits == 8 ? convert(in, out, eightToLabS, qel_LabS2Lab) : convert(in, out, qel_LabS2Lab);
    }
}

// Multiplies by factor, then clips to format.
int scaleAndClip(VipsImage* in, VipsImage* out, double factor, VipsBandFormat format, const char* clipMessage)
{
    VipsImage* scaled = nullptr;
    if (vips_linear1(in, &scaled, factor, 0.0, nullptr)) {
        vips_error(kDomain, "%s", "Image im_lintra conversion error");
        return -1;
    }
    vips_object_local(out, scaled);
    VipsImage* clipped = nullptr;
    if (vips_cast(scaled, &clipped, format, nullptr)) {
        vips_error(kDomain, "%s", clipMessage);
        return -1;
    }
    if (qelvips::WriteResult(clipped, out))
        return -1;
    out->Bbits = int(vips_format_sizeof(format) * 8);
    return 0;
}

int plainDepth(VipsImage* in, VipsImage* out, int depth, int bits)
{
    const VipsBandFormat f = in->BandFmt;
    const bool isFloat = f == VIPS_FORMAT_FLOAT && bits == 32;
    const bool isChar = (f == VIPS_FORMAT_UCHAR || f == VIPS_FORMAT_CHAR) && bits == 8;
    const bool isShort = (f == VIPS_FORMAT_USHORT || f == VIPS_FORMAT_SHORT) && bits == 16;
    const bool toEight = depth == 1 || depth == 2 || depth == 4 || depth == 8;
    if (!toEight && depth != 16 && depth != 32) {
        vips_error(kDomain, "%s", "Output image depth is not supported");
        return -1;
    }
    if (!isFloat && !isChar && !isShort) {
        vips_error(kDomain, "%s", "Input image depth is not supported");
        return -1;
    }
    if (toEight) {
        if (isChar)
            return vips_image_write(in, out);
        if (isFloat)
            return scaleAndClip(in, out, 255.0, VIPS_FORMAT_UCHAR, "Image im_clip conversion error");
        // Unsigned 16-bit samples are rounded to the nearest 8-bit value,
        // v / 257 as Little CMS rounds it, never cut to their high byte. The
        // scaling writes bytes itself (the same single-precision sum, cut
        // and clipped as a cast of it would be): no image of floats between.
        VipsImage* high = nullptr;
        if (f == VIPS_FORMAT_USHORT) {
            if (vips_linear1(in, &high, 1.0 / 257.0, 0.5, "uchar", TRUE, nullptr)) {
                vips_error(kDomain, "%s", "Image im_lintra conversion error");
                return -1;
            }
        } else if (vips_msb(in, &high, nullptr)) {
            vips_error(kDomain, "%s", "Image im_lintra conversion error");
            return -1;
        }
        const int type = qel_gettype(in->Type, 8);
        if (qelvips::WriteResult(high, out))
            return -1;
        if (type >= 0)
            out->Type = VipsInterpretation(type);
        out->Bbits = 8;
        return 0;
    }
    if (depth == 16) {
        if (isShort)
            return vips_image_write(in, out);
        return scaleAndClip(in, out, isFloat ? 65535.0 : 257.0, VIPS_FORMAT_USHORT,
                            "Image im_clip2us conversion error");
    }
    // Integer samples are not widened to float.
    return isFloat ? vips_image_write(in, out) : -1;
}

} // namespace

extern "C" int qel_bpc(VipsImage* in, VipsImage* out, int depth)
{
    if (!in || !out) {
        vips_error(kDomain, "%s", "no input or output image");
        return -1;
    }
    const int bits = qelvips::BitsPerSample(in);
    return isLab(in) ? labDepth(in, out, depth, bits) : plainDepth(in, out, depth, bits);
}
