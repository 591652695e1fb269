// "qel_invert": the negative of a run of bands of an uncoded 8- or 16-bit
// image (the ink channels), the other bands copied. 8-bit samples take their
// bitwise complement; 16-bit samples M - v on the unsigned pattern, M 65535
// at 16 bits a sample and 255 otherwise.

#include "QelOperation.h"
#include "QelOperationClasses.h"
#include "QelOperations.h"
#include "QelSampleOps.h"

#include <algorithm>
#include <climits>

namespace {

struct QelInvert {
    VipsOperation parent_instance;
    VipsImage* in;
    VipsImage* out;
    int first;
    int count;
    // Chosen at build: the run as [low, high) and the kernel.
    int low;
    int high;
    uint16_t maximum;
    void (*kernel)(const QelInvert&, const VipsPel*, VipsPel*, int samples);
};

struct QelInvertClass {
    VipsOperationClass parent_class;
};

G_DEFINE_TYPE(QelInvert, qel_invert_op, VIPS_TYPE_OPERATION)
QEL_LIST_OPERATION_CLASS(qel_invert_op_get_type)

void invert8(const QelInvert& op, const VipsPel* in, VipsPel* out, int samples)
{
    const int bands = op.in->Bands;
    for (int i = 0, n = 0; i < samples; ++i, n = n + 1 == bands ? 0 : n + 1)
        out[i] = (n >= op.low && n < op.high) ? VipsPel(~in[i]) : in[i];
}

void invert16(const QelInvert& op, const VipsPel* in8, VipsPel* out8, int samples)
{
    const auto* in = reinterpret_cast<const uint16_t*>(in8);
    auto* out = reinterpret_cast<uint16_t*>(out8);
    const int bands = op.in->Bands;
    for (int i = 0, n = 0; i < samples; ++i, n = n + 1 == bands ? 0 : n + 1)
        out[i] = (n >= op.low && n < op.high) ? uint16_t(op.maximum - in[i]) : in[i];
}

int generate(VipsRegion* out, void* sequence, void*, void* b, gboolean*)
{
    auto* in = static_cast<VipsRegion*>(sequence);
    const auto& op = *static_cast<const QelInvert*>(b);
    const VipsRect& r = out->valid;
    if (vips_region_prepare(in, &r))
        return -1;
    const int samples = r.width * op.in->Bands;
    for (int y = 0; y < r.height; ++y)
        op.kernel(op, VIPS_REGION_ADDR(in, r.left, r.top + y), VIPS_REGION_ADDR(out, r.left, r.top + y), samples);
    return 0;
}

int qel_invert_op_build(VipsObject* object)
{
    auto* op = reinterpret_cast<QelInvert*>(object);
    g_object_set(object, "out", vips_image_new(), nullptr);
    if (VIPS_OBJECT_CLASS(qel_invert_op_parent_class)->build(object))
        return -1;
    VipsImage* in = op->in;
    if (!qelvips::AcceptIntegerSamples("qel_invert", in))
        return -1;
    const long long end = (long long)op->first + op->count;
    op->low = std::max(op->first, 0);
    op->high = int(std::clamp<long long>(end, 0, in->Bands));
    op->maximum = qelvips::BitsPerSample(in) == 16 ? 65535 : 255;
    op->kernel = vips_format_sizeof(in->BandFmt) == 1 ? invert8 : invert16;
    if (vips_image_pio_input(in) || vips_image_pipelinev(op->out, VIPS_DEMAND_STYLE_THINSTRIP, in, nullptr))
        return -1;
    return vips_image_generate(op->out, vips_start_one, generate, vips_stop_one, in, op);
}

void qel_invert_op_class_init(QelInvertClass* klass)
{
    GObjectClass* gobject_class = G_OBJECT_CLASS(klass);
    VipsObjectClass* object_class = VIPS_OBJECT_CLASS(klass);
    gobject_class->set_property = vips_object_set_property;
    gobject_class->get_property = vips_object_get_property;
    object_class->nickname = "qel_invert";
    object_class->description = "negative of a run of bands";
    object_class->build = qel_invert_op_build;
    VIPS_ARG_IMAGE(klass, "in", 1, "Input", "Input image", VIPS_ARGUMENT_REQUIRED_INPUT,
                   G_STRUCT_OFFSET(QelInvert, in));
    VIPS_ARG_IMAGE(klass, "out", 2, "Output", "Output image", VIPS_ARGUMENT_REQUIRED_OUTPUT,
                   G_STRUCT_OFFSET(QelInvert, out));
    VIPS_ARG_INT(klass, "first", 3, "First", "First band of the run", VIPS_ARGUMENT_REQUIRED_INPUT,
                 G_STRUCT_OFFSET(QelInvert, first), INT_MIN, INT_MAX, 0);
    VIPS_ARG_INT(klass, "count", 4, "Count", "Bands in the run", VIPS_ARGUMENT_REQUIRED_INPUT,
                 G_STRUCT_OFFSET(QelInvert, count), INT_MIN, INT_MAX, 0);
}

void qel_invert_op_init(QelInvert*) {}

} // namespace

extern "C" int qel_invert(VipsImage* in, VipsImage* out, int first, int count)
{
    qel_invert_op_get_type();
    VipsImage* result = nullptr;
    if (!in || !out || vips_call("qel_invert", in, &result, first, count, nullptr))
        return -1;
    return qelvips::WriteResult(result, out);
}
