#include "QelSampleOps.h"

#include "QelOperation.h"

#include <algorithm>
#include <vector>

namespace qelvips {

int BitsPerSample(const VipsImage* in)
{
    return in->Bbits > 0 ? in->Bbits : int(vips_format_sizeof(in->BandFmt) * 8);
}

int ColourChannelsOf(VipsInterpretation type)
{
    switch (type) {
    case VIPS_INTERPRETATION_LAB:
    case VIPS_INTERPRETATION_LABQ:
    case VIPS_INTERPRETATION_RGB:
    case VIPS_INTERPRETATION_LABS:
    case VIPS_INTERPRETATION_sRGB:
    case VIPS_INTERPRETATION_RGB16:
        return 3;
    case VIPS_INTERPRETATION_B_W:
    case VIPS_INTERPRETATION_GREY16:
        return 1;
    case VIPS_INTERPRETATION_CMYK:
        return 4;
    default:
        return 0;
    }
}

bool IsSmallInteger(VipsBandFormat format)
{
    return format == VIPS_FORMAT_UCHAR || format == VIPS_FORMAT_CHAR || format == VIPS_FORMAT_USHORT ||
           format == VIPS_FORMAT_SHORT;
}

bool AcceptIntegerSamples(const char* domain, const VipsImage* in)
{
    if (in->Coding != VIPS_CODING_NONE) {
        vips_error(domain, "%s", "not uncoded");
        return false;
    }
    if (!IsSmallInteger(in->BandFmt)) {
        vips_error(domain, "%s", "format not supported");
        return false;
    }
    const int bits = BitsPerSample(in);
    if (bits != 8 && bits != 16) {
        vips_error(domain, "%s", "depth not supported");
        return false;
    }
    return true;
}

namespace {

bool isSigned(VipsBandFormat f)
{
    return f == VIPS_FORMAT_CHAR || f == VIPS_FORMAT_SHORT || f == VIPS_FORMAT_INT;
}

bool isInteger(VipsBandFormat f)
{
    return vips_band_format_isint(f);
}

// The smallest format that holds every value of both, as libvips' arithmetic
// chooses it for the integer formats; any float goes to the widest float.
VipsBandFormat commonFormat(VipsBandFormat a, VipsBandFormat b)
{
    if (a == b)
        return a;
    if (isInteger(a) && isInteger(b)) {
        size_t size = std::max(vips_format_sizeof(a), vips_format_sizeof(b));
        const bool anySigned = isSigned(a) || isSigned(b);
        if (anySigned) {
            const bool unsignedAtFull = (!isSigned(a) && vips_format_sizeof(a) == size) ||
                                        (!isSigned(b) && vips_format_sizeof(b) == size);
            if (unsignedAtFull)
                size = std::min<size_t>(size * 2, 4);
            return size == 1 ? VIPS_FORMAT_CHAR : size == 2 ? VIPS_FORMAT_SHORT : VIPS_FORMAT_INT;
        }
        return size == 1 ? VIPS_FORMAT_UCHAR : size == 2 ? VIPS_FORMAT_USHORT : VIPS_FORMAT_UINT;
    }
    const bool complex = vips_band_format_iscomplex(a) || vips_band_format_iscomplex(b);
    const bool wide = a == VIPS_FORMAT_DOUBLE || b == VIPS_FORMAT_DOUBLE || a == VIPS_FORMAT_DPCOMPLEX ||
                      b == VIPS_FORMAT_DPCOMPLEX;
    return complex ? (wide ? VIPS_FORMAT_DPCOMPLEX : VIPS_FORMAT_COMPLEX)
                   : (wide ? VIPS_FORMAT_DOUBLE : VIPS_FORMAT_FLOAT);
}

int castTo(VipsImage* in, VipsBandFormat format, VipsObject* owner, VipsImage** out)
{
    if (in->BandFmt == format) {
        *out = in;
        return 0;
    }
    if (vips_cast(in, out, format, nullptr))
        return -1;
    vips_object_local(owner, *out);
    return 0;
}

int spread(VipsImage* in, int bands, VipsObject* owner, VipsImage** out)
{
    if (in->Bands == bands) {
        *out = in;
        return 0;
    }
    std::vector<VipsImage*> copies(size_t(bands), in);
    if (vips_bandjoin(copies.data(), out, bands, nullptr))
        return -1;
    vips_object_local(owner, *out);
    return 0;
}

} // namespace

int MatchPair(const char* domain, VipsImage* a, VipsImage* b, VipsObject* owner, VipsImage** matchedA,
              VipsImage** matchedB)
{
    if (vips_check_bands_1orn(domain, a, b) || vips_check_coding_known(domain, a) ||
        vips_check_coding_same(domain, a, b))
        return -1;
    const VipsBandFormat format = commonFormat(a->BandFmt, b->BandFmt);
    const int bands = std::max(a->Bands, b->Bands);
    VipsImage *castA = nullptr, *castB = nullptr;
    if (castTo(a, format, owner, &castA) || castTo(b, format, owner, &castB) ||
        spread(castA, bands, owner, matchedA) || spread(castB, bands, owner, matchedB))
        return -1;
    return 0;
}

int GeneratePair(VipsImage* out, VipsImage* a, VipsImage* b, VipsGenerateFn generate, void* op)
{
    VipsImage** inputs = vips_allocate_input_array(out, a, b, nullptr);
    if (!inputs || vips_image_pipeline_array(out, VIPS_DEMAND_STYLE_SMALLTILE, inputs))
        return -1;
    return vips_image_generate(out, vips_start_many, generate, vips_stop_many, inputs, op);
}

int RunIntoOutput(VipsOperation* operation, VipsImage* out, bool cached)
{
    const int built = cached ? vips_cache_operation_buildp(&operation) : vips_object_build(VIPS_OBJECT(operation));
    if (built) {
        vips_object_unref_outputs(VIPS_OBJECT(operation));
        g_object_unref(operation);
        return -1;
    }
    VipsImage* result = nullptr;
    g_object_get(operation, "out", &result, nullptr);
    vips_object_unref_outputs(VIPS_OBJECT(operation));
    g_object_unref(operation);
    return WriteResult(result, out);
}

} // namespace qelvips
