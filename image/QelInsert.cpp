// "qel_insert": one image pasted onto a main image. The expanding form grows
// the canvas to the union of both areas and paints what neither covers with
// the white of the encoding; the fixed form keeps the main image's size and
// drops what falls outside it. The pasted image lies on top.

#include "QelInsertPaint.h"
#include "QelOperationClasses.h"
#include "QelOperation.h"
#include "QelOperations.h"

#include <climits>

namespace {

constexpr int kPositionLimit = 10000000;

struct QelInsert {
    VipsOperation parent_instance;
    VipsImage* main;
    VipsImage* sub;
    VipsImage* out;
    int x;
    int y;
    gboolean expand;
    // Areas in output coordinates, set at build.
    VipsRect mainArea;
    VipsRect subArea;
};

struct QelInsertClass {
    VipsOperationClass parent_class;
};

G_DEFINE_TYPE(QelInsert, qel_insert_op, VIPS_TYPE_OPERATION)
QEL_LIST_OPERATION_CLASS(qel_insert_op_get_type)

// Serves the region straight from one input's pixels, without copying.
int serveFrom(VipsRegion* out, VipsRegion* in, const VipsRect& area)
{
    const VipsRect source = qelvips::MovedInto(out->valid, area);
    if (vips_region_prepare(in, &source))
        return -1;
    return vips_region_region(out, in, &out->valid, source.left, source.top);
}

int generate(VipsRegion* out, void* sequence, void*, void* b, gboolean*)
{
    auto** in = static_cast<VipsRegion**>(sequence);
    const auto& op = *static_cast<const QelInsert*>(b);
    const VipsRect& r = out->valid;
    if (vips_rect_includesrect(&op.subArea, &r))
        return serveFrom(out, in[1], op.subArea);
    if (vips_rect_includesrect(&op.mainArea, &r) && !vips_rect_overlapsrect(&op.subArea, &r))
        return serveFrom(out, in[0], op.mainArea);
    qelvips::PaintWhite(out);
    if (qelvips::PasteArea(out, in[0], op.mainArea) || qelvips::PasteArea(out, in[1], op.subArea))
        return -1;
    return 0;
}

int qel_insert_op_build(VipsObject* object)
{
    auto* op = reinterpret_cast<QelInsert*>(object);
    g_object_set(object, "out", vips_image_new(), nullptr);
    if (VIPS_OBJECT_CLASS(qel_insert_op_parent_class)->build(object))
        return -1;
    VipsImage* main = op->main;
    VipsImage* sub = op->sub;
    const char* domain = op->expand ? "qel_insert" : "qel_insert_noexpand";
    if (vips_image_pio_input(main) || vips_image_pio_input(sub))
        return -1;
    if (main->BandFmt != sub->BandFmt || main->Bands != sub->Bands || main->Coding != sub->Coding) {
        vips_error(domain, "%s", "inputs differ in format");
        return -1;
    }
    if (main->Coding != VIPS_CODING_NONE && main->Coding != VIPS_CODING_LABQ) {
        vips_error(domain, "%s", "input should be uncoded or VIPS_CODING_LABQ");
        return -1;
    }
    if (op->x < -kPositionLimit || op->x > kPositionLimit || op->y < -kPositionLimit || op->y > kPositionLimit) {
        vips_error("qel_insert", "%s", "xy out of range");
        return -1;
    }
    VipsImage* inputs[] = {main, sub, nullptr};
    if (vips_image_pipeline_array(op->out, op->expand ? VIPS_DEMAND_STYLE_THINSTRIP : VIPS_DEMAND_STYLE_FATSTRIP,
                                  inputs))
        return -1;
    op->mainArea = VipsRect{0, 0, main->Xsize, main->Ysize};
    op->subArea = VipsRect{op->x, op->y, sub->Xsize, sub->Ysize};
    if (op->expand) {
        VipsRect all;
        vips_rect_unionrect(&op->mainArea, &op->subArea, &all);
        op->mainArea.left -= all.left;
        op->mainArea.top -= all.top;
        op->subArea.left -= all.left;
        op->subArea.top -= all.top;
        op->out->Xsize = all.width;
        op->out->Ysize = all.height;
        op->out->Xoffset = op->mainArea.left;
        op->out->Yoffset = op->mainArea.top;
    }
    VipsImage** array = vips_allocate_input_array(op->out, main, sub, nullptr);
    if (!array)
        return -1;
    return vips_image_generate(op->out, vips_start_many, generate, vips_stop_many, array, op);
}

void qel_insert_op_class_init(QelInsertClass* klass)
{
    GObjectClass* gobject_class = G_OBJECT_CLASS(klass);
    VipsObjectClass* object_class = VIPS_OBJECT_CLASS(klass);
    gobject_class->set_property = vips_object_set_property;
    gobject_class->get_property = vips_object_get_property;
    object_class->nickname = "qel_insert";
    object_class->description = "paste an image onto a main image with a white background";
    object_class->build = qel_insert_op_build;
    VIPS_ARG_IMAGE(klass, "main", 1, "Main", "Main image", VIPS_ARGUMENT_REQUIRED_INPUT,
                   G_STRUCT_OFFSET(QelInsert, main));
    VIPS_ARG_IMAGE(klass, "sub", 2, "Sub", "Pasted image", VIPS_ARGUMENT_REQUIRED_INPUT,
                   G_STRUCT_OFFSET(QelInsert, sub));
    VIPS_ARG_IMAGE(klass, "out", 3, "Output", "Output image", VIPS_ARGUMENT_REQUIRED_OUTPUT,
                   G_STRUCT_OFFSET(QelInsert, out));
    VIPS_ARG_INT(klass, "x", 4, "X", "Left of the pasted image on the main image", VIPS_ARGUMENT_REQUIRED_INPUT,
                 G_STRUCT_OFFSET(QelInsert, x), INT_MIN, INT_MAX, 0);
    VIPS_ARG_INT(klass, "y", 5, "Y", "Top of the pasted image on the main image", VIPS_ARGUMENT_REQUIRED_INPUT,
                 G_STRUCT_OFFSET(QelInsert, y), INT_MIN, INT_MAX, 0);
    VIPS_ARG_BOOL(klass, "expand", 6, "Expand", "Grow the canvas to hold both", VIPS_ARGUMENT_REQUIRED_INPUT,
                  G_STRUCT_OFFSET(QelInsert, expand), TRUE);
}

void qel_insert_op_init(QelInsert*) {}

int runInsert(VipsImage* main, VipsImage* sub, VipsImage* out, int x, int y, bool expand)
{
    qel_insert_op_get_type();
    VipsImage* result = nullptr;
    if (!main || !sub || !out || vips_call("qel_insert", main, sub, &result, x, y, gboolean(expand), nullptr))
        return -1;
    return qelvips::WriteResult(result, out);
}

} // namespace

extern "C" {

int qel_insert(VipsImage* main, VipsImage* sub, VipsImage* out, int x, int y)
{
    return runInsert(main, sub, out, x, y, true);
}

int qel_insert_noexpand(VipsImage* main, VipsImage* sub, VipsImage* out, int x, int y)
{
    return runInsert(main, sub, out, x, y, false);
}

} // extern "C"
