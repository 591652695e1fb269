// "qel_bandorder": rearranges the bands of each pixel of an uncoded 8- or
// 16-bit image: output band n takes input band list[n]. The list needs at
// least as many entries as the image has bands (the rest is ignored), and each
// used entry must name a band of the image.

#include "QelOperation.h"
#include "QelOperationClasses.h"
#include "QelOperations.h"
#include "QelSampleOps.h"

#include <vector>

namespace {

struct QelBandOrder {
    VipsOperation parent_instance;
    VipsImage* in;
    VipsImage* out;
    VipsArrayInt* order;
    // Chosen at build.
    const int* list;
    void (*kernel)(const QelBandOrder&, const VipsPel*, VipsPel*, int width);
};

struct QelBandOrderClass {
    VipsOperationClass parent_class;
};

G_DEFINE_TYPE(QelBandOrder, qel_bandorder_op, VIPS_TYPE_OPERATION)
QEL_LIST_OPERATION_CLASS(qel_bandorder_op_get_type)

template <class T> void reorder(const QelBandOrder& op, const VipsPel* in8, VipsPel* out8, int width)
{
    const auto* in = reinterpret_cast<const T*>(in8);
    auto* out = reinterpret_cast<T*>(out8);
    const int bands = op.in->Bands;
    for (int x = 0; x < width; ++x, in += bands, out += bands)
        for (int n = 0; n < bands; ++n)
            out[n] = in[op.list[n]];
}

int generate(VipsRegion* out, void* sequence, void*, void* b, gboolean*)
{
    auto* in = static_cast<VipsRegion*>(sequence);
    const auto& op = *static_cast<const QelBandOrder*>(b);
    const VipsRect& r = out->valid;
    if (vips_region_prepare(in, &r))
        return -1;
    for (int y = 0; y < r.height; ++y)
        op.kernel(op, VIPS_REGION_ADDR(in, r.left, r.top + y), VIPS_REGION_ADDR(out, r.left, r.top + y), r.width);
    return 0;
}

int qel_bandorder_op_build(VipsObject* object)
{
    auto* op = reinterpret_cast<QelBandOrder*>(object);
    g_object_set(object, "out", vips_image_new(), nullptr);
    if (VIPS_OBJECT_CLASS(qel_bandorder_op_parent_class)->build(object))
        return -1;
    VipsImage* in = op->in;
    if (!qelvips::AcceptIntegerSamples("qel_bandorder", in))
        return -1;
    int length = 0;
    op->list = vips_array_int_get(op->order, &length);
    if (length < in->Bands) {
        vips_error("qel_bandorder", "%s", "incorrect number of bands");
        return -1;
    }
    for (int n = 0; n < in->Bands; ++n)
        if (op->list[n] < 0 || op->list[n] >= in->Bands) {
            vips_error("qel_bandorder", "band %d is not a band of the image", op->list[n]);
            return -1;
        }
    op->kernel = vips_format_sizeof(in->BandFmt) == 1 ? reorder<uint8_t> : reorder<uint16_t>;
    if (vips_image_pio_input(in) || vips_image_pipelinev(op->out, VIPS_DEMAND_STYLE_THINSTRIP, in, nullptr))
        return -1;
    return vips_image_generate(op->out, vips_start_one, generate, vips_stop_one, in, op);
}

void qel_bandorder_op_class_init(QelBandOrderClass* klass)
{
    GObjectClass* gobject_class = G_OBJECT_CLASS(klass);
    VipsObjectClass* object_class = VIPS_OBJECT_CLASS(klass);
    gobject_class->set_property = vips_object_set_property;
    gobject_class->get_property = vips_object_get_property;
    object_class->nickname = "qel_bandorder";
    object_class->description = "rearranges the bands of each pixel";
    object_class->build = qel_bandorder_op_build;
    VIPS_ARG_IMAGE(klass, "in", 1, "Input", "Input image", VIPS_ARGUMENT_REQUIRED_INPUT,
                   G_STRUCT_OFFSET(QelBandOrder, in));
    VIPS_ARG_IMAGE(klass, "out", 2, "Output", "Output image", VIPS_ARGUMENT_REQUIRED_OUTPUT,
                   G_STRUCT_OFFSET(QelBandOrder, out));
    VIPS_ARG_BOXED(klass, "order", 3, "Order", "Input band of each output band", VIPS_ARGUMENT_REQUIRED_INPUT,
                   G_STRUCT_OFFSET(QelBandOrder, order), VIPS_TYPE_ARRAY_INT);
}

void qel_bandorder_op_init(QelBandOrder*) {}

} // namespace

extern "C" int qel_bandorder(VipsImage* in, VipsImage* out, const int* order, int length)
{
    qel_bandorder_op_get_type();
    if (!in || !out || (!order && length > 0) || length < 0) {
        vips_error("qel_bandorder", "%s", "incorrect number of bands");
        return -1;
    }
    // The list is copied here: the caller may free it after the call.
    VipsArrayInt* list = vips_array_int_new(order, length);
    VipsImage* result = nullptr;
    const int status = vips_call("qel_bandorder", in, &result, list, nullptr);
    vips_area_unref(VIPS_AREA(list));
    return status ? -1 : qelvips::WriteResult(result, out);
}
