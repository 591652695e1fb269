// Ink limit, "qel_inklimit": where a pixel's total ink (the sum of M - v over
// its bands) exceeds the limit, the inks of every band but the excluded one
// are scaled by one factor so that, with the excluded band's ink counted as
// spent, the total meets the limit. A point operation: each output pixel
// depends on its input pixel only.

#include "QelInkLimitKernel.h"
#include "QelInkOperations.h"
#include "QelPipeline.h"

#include <cstdint>

namespace {

using qelink::InkLimitRecord;

// What a call works out once: the record and the kernel for the image's
// format and bands.
struct InkLimitCall {
    InkLimitRecord record;
    qelink::InkLimitKernel kernel;
};

int inkLimitGenerate(VipsRegion* out, void* sequence, void*, void* b, gboolean*)
{
    auto* ir = static_cast<VipsRegion*>(sequence);
    const auto& call = *static_cast<const InkLimitCall*>(b);
    const VipsRect& r = out->valid;
    if (vips_region_prepare(ir, &r))
        return -1;
    call.kernel(call.record, VIPS_REGION_ADDR(ir, r.left, r.top), size_t(VIPS_REGION_LSKIP(ir)),
                VIPS_REGION_ADDR(out, r.left, r.top), size_t(VIPS_REGION_LSKIP(out)), r.width, r.height,
                ir->im->Bands);
    return 0;
}

int fail(const char* message)
{
    vips_error("qel_inklimit", "%s", message);
    return -1;
}

// Sets out up to be in limited: the checks in their order, the record and
// the generator. Out holds a reference to in for as long as it lives, so
// that the pixels it is computed from stay there.
int limitInto(VipsImage* in, VipsImage* out, int percent, int excluded)
{
    if (vips_image_pio_input(in))
        return -1;
    if (in->Coding == VIPS_CODING_LABQ)
        return fail("unknown coding type");
    if (in->Bbits != 8 && in->Bbits != 16)
        return fail("depth not supported");
    if (in->Type != VIPS_INTERPRETATION_MULTIBAND && in->Type != VIPS_INTERPRETATION_B_W &&
        in->Type != VIPS_INTERPRETATION_CMYK)
        return fail("input space is not supported");
    if (in->BandFmt != VIPS_FORMAT_UCHAR && in->BandFmt != VIPS_FORMAT_USHORT)
        return fail(" unsupported input format");
    // The percentage is at least 0; a negative one would make every inked
    // pixel exceed a limit below nothing.
    if (percent < 0)
        return fail("negative ink limit");

    // Copies the input's description to the output too.
    if (qelvips_demand_hint(out, VIPS_DEMAND_STYLE_SMALLTILE, in, nullptr))
        return -1;
    auto* call = static_cast<InkLimitCall*>(vips_malloc(VIPS_OBJECT(out), sizeof(InkLimitCall)));
    if (!call)
        return -1;
    InkLimitRecord* rec = &call->record;
    rec->full = in->BandFmt == VIPS_FORMAT_UCHAR ? 255 : 65535;
    rec->limit = int(int64_t(percent) * rec->full / 100 > INT32_MAX ? INT32_MAX : int64_t(percent) * rec->full / 100);
    rec->excluded = excluded >= 0 && excluded < in->Bands ? excluded : -1;
    call->kernel = qelink::ChooseInkLimitKernel(in->BandFmt == VIPS_FORMAT_USHORT, in->Bands);
    if (vips_image_generate(out, vips_start_one, inkLimitGenerate, vips_stop_one, in, call))
        return -1;
    g_object_ref(in);
    vips_object_local(out, in);
    return 0;
}

} // namespace

// The generator is set on the caller's image itself: a copy into it from an
// image of its own would move every limited pixel once more.
extern "C" int qel_inklimit(VipsImage* in, VipsImage* out, int percent, int excludedBand)
{
    if (!in || !out)
        return fail("no input or output image");
    return limitInto(in, out, percent, excludedBand);
}
