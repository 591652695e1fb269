// Ink limit, "qel_inklimit": where a pixel's total ink (the sum of M - v over
// its bands) exceeds the limit, the inks of every band but the excluded one
// are scaled by one factor so that, with the excluded band's ink counted as
// spent, the total meets the limit. A point operation: each output pixel
// depends on its input pixel only.

#include "QelInkLimitKernel.h"
#include "QelOperationClasses.h"
#include "QelInkOperations.h"
#include "QelOperation.h"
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

struct QelInkLimit {
    VipsOperation parent_instance;
    VipsImage* in;
    VipsImage* out;
    int percent;
    int excluded;
};

struct QelInkLimitClass {
    VipsOperationClass parent_class;
};

G_DEFINE_TYPE(QelInkLimit, qel_inklimit_op, VIPS_TYPE_OPERATION)
QEL_LIST_OPERATION_CLASS(qel_inklimit_op_get_type)

int qel_inklimit_op_build(VipsObject* object)
{
    auto* op = reinterpret_cast<QelInkLimit*>(object);
    g_object_set(object, "out", vips_image_new(), nullptr);
    if (VIPS_OBJECT_CLASS(qel_inklimit_op_parent_class)->build(object))
        return -1;
    VipsImage* in = op->in;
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
    if (op->percent < 0)
        return fail("negative ink limit");

    // Copies the input's description to the output too.
    if (qelvips_demand_hint(op->out, VIPS_DEMAND_STYLE_SMALLTILE, in, nullptr))
        return -1;
    auto* call = static_cast<InkLimitCall*>(vips_malloc(VIPS_OBJECT(op->out), sizeof(InkLimitCall)));
    if (!call)
        return -1;
    InkLimitRecord* rec = &call->record;
    rec->full = in->BandFmt == VIPS_FORMAT_UCHAR ? 255 : 65535;
    rec->limit = int(int64_t(op->percent) * rec->full / 100 > INT32_MAX ? INT32_MAX
                                                                       : int64_t(op->percent) * rec->full / 100);
    rec->excluded = op->excluded >= 0 && op->excluded < in->Bands ? op->excluded : -1;
    call->kernel = qelink::ChooseInkLimitKernel(in->BandFmt == VIPS_FORMAT_USHORT, in->Bands);
    return vips_image_generate(op->out, vips_start_one, inkLimitGenerate, vips_stop_one, in, call);
}

void qel_inklimit_op_class_init(QelInkLimitClass* klass)
{
    GObjectClass* gobject_class = G_OBJECT_CLASS(klass);
    VipsObjectClass* object_class = VIPS_OBJECT_CLASS(klass);
    gobject_class->set_property = vips_object_set_property;
    gobject_class->get_property = vips_object_get_property;
    object_class->nickname = "qel_inklimit";
    object_class->description = "cap the total ink of every pixel";
    object_class->build = qel_inklimit_op_build;

    VIPS_ARG_IMAGE(klass, "in", 1, "Input", "Input image", VIPS_ARGUMENT_REQUIRED_INPUT,
                   G_STRUCT_OFFSET(QelInkLimit, in));
    VIPS_ARG_IMAGE(klass, "out", 2, "Output", "Output image", VIPS_ARGUMENT_REQUIRED_OUTPUT,
                   G_STRUCT_OFFSET(QelInkLimit, out));
    VIPS_ARG_INT(klass, "percent", 3, "Percent", "Ink limit in per cent of one band's full ink",
                 VIPS_ARGUMENT_REQUIRED_INPUT, G_STRUCT_OFFSET(QelInkLimit, percent), INT32_MIN, INT32_MAX, 300);
    VIPS_ARG_INT(klass, "excluded", 4, "Excluded", "Band whose ink is kept, or -1",
                 VIPS_ARGUMENT_REQUIRED_INPUT, G_STRUCT_OFFSET(QelInkLimit, excluded), INT32_MIN, INT32_MAX, -1);
}

void qel_inklimit_op_init(QelInkLimit*) {}

} // namespace

extern "C" int qel_inklimit(VipsImage* in, VipsImage* out, int percent, int excludedBand)
{
    qel_inklimit_op_get_type();
    VipsImage* result = nullptr;
    if (!in || !out)
        return fail("no input or output image");
    if (vips_call("qel_inklimit", in, &result, percent, excludedBand, nullptr))
        return -1;
    return qelvips::AdoptResultGenerator(result, out);
}
