// "qel_insert_many": a list of images pasted onto a main image in one pass,
// later images over earlier ones. The canvas grows to the union of all areas;
// pixels that no image covers are painted white, so no output pixel is ever
// left unset. An image pasted at several places (a motif placed many times)
// is read through one input region a thread, however many its places.

#include "QelInsertPaint.h"
#include "QelOperation.h"
#include "QelOperations.h"
#include "QelThreadHandOff.h"

#include <unordered_map>
#include <vector>

namespace {

constexpr int kPositionLimit = 10000000;

struct Placed {
    VipsRect area;
    size_t input;
};

struct QelInsertMany {
    VipsOperation parent_instance;
    VipsImage* main;
    VipsArrayImage* subs;
    VipsImage* out;
    VipsArrayInt* xs;
    VipsArrayInt* ys;
    // Areas in output coordinates, main first, set at build, each with the
    // index of its image among the distinct inputs.
    std::vector<Placed>* areas;
};

struct QelInsertManyClass {
    VipsOperationClass parent_class;
};

G_DEFINE_TYPE(QelInsertMany, qel_insert_many_op, VIPS_TYPE_OPERATION)

int generate(VipsRegion* out, void* sequence, void*, void* b, gboolean*)
{
    auto** in = static_cast<VipsRegion**>(sequence);
    const std::vector<Placed>& areas = *static_cast<const QelInsertMany*>(b)->areas;
    const VipsRect& r = out->valid;
    // The topmost image that meets the region may serve it by reference when
    // it holds the whole region: nothing is pasted over it.
    for (size_t i = areas.size(); i-- > 0;) {
        if (!vips_rect_overlapsrect(&areas[i].area, &r))
            continue;
        if (vips_rect_includesrect(&areas[i].area, &r)) {
            VipsRegion* input = in[areas[i].input];
            const VipsRect source = qelvips::MovedInto(r, areas[i].area);
            if (vips_region_prepare(input, &source))
                return -1;
            return vips_region_region(out, input, &r, source.left, source.top);
        }
        break;
    }
    qelvips::PaintWhite(out);
    for (const Placed& placed : areas)
        if (qelvips::PasteArea(out, in[placed.input], placed.area))
            return -1;
    return 0;
}

void freeAreas(VipsImage* image, std::vector<Placed>* areas)
{
    qelvips::TakeOverClosing(image);
    delete areas;
}

int qel_insert_many_op_build(VipsObject* object)
{
    auto* op = reinterpret_cast<QelInsertMany*>(object);
    g_object_set(object, "out", vips_image_new(), nullptr);
    if (VIPS_OBJECT_CLASS(qel_insert_many_op_parent_class)->build(object))
        return -1;
    VipsImage* main = op->main;
    int count = 0, xCount = 0, yCount = 0;
    VipsImage** subs = op->subs ? vips_array_image_get(op->subs, &count) : nullptr;
    const int* xs = op->xs ? vips_array_int_get(op->xs, &xCount) : nullptr;
    const int* ys = op->ys ? vips_array_int_get(op->ys, &yCount) : nullptr;
    if (xCount < count || yCount < count) {
        vips_error("qel_insert_many", "%s", "xy out of range");
        return -1;
    }
    if (vips_image_pio_input(main))
        return -1;
    for (int i = 0; i < count; ++i) {
        if (vips_image_pio_input(subs[i]))
            return -1;
        if (subs[i]->BandFmt != main->BandFmt || subs[i]->Bands != main->Bands || subs[i]->Coding != main->Coding) {
            vips_error("qel_insert_many", "%s", "inputs differ in format");
            return -1;
        }
        if (xs[i] < -kPositionLimit || xs[i] > kPositionLimit || ys[i] < -kPositionLimit || ys[i] > kPositionLimit) {
            vips_error("qel_insert_many", "%s", "xy out of range");
            return -1;
        }
    }
    if (main->Coding != VIPS_CODING_NONE && main->Coding != VIPS_CODING_LABQ) {
        vips_error("qel_insert_many", "%s", "input should be uncoded or VIPS_CODING_LABQ");
        return -1;
    }

    // Each image once among the inputs, in the order it first comes.
    std::vector<VipsImage*> inputs{main};
    std::unordered_map<VipsImage*, size_t> inputOf{{main, 0}};
    op->areas = new std::vector<Placed>;
    g_signal_connect(op->out, "close", G_CALLBACK(freeAreas), op->areas);
    std::vector<Placed>& areas = *op->areas;
    areas.push_back(Placed{VipsRect{0, 0, main->Xsize, main->Ysize}, 0});
    VipsRect all = areas[0].area;
    for (int i = 0; i < count; ++i) {
        const auto [at, added] = inputOf.emplace(subs[i], inputs.size());
        if (added)
            inputs.push_back(subs[i]);
        areas.push_back(Placed{VipsRect{xs[i], ys[i], subs[i]->Xsize, subs[i]->Ysize}, at->second});
        vips_rect_unionrect(&all, &areas.back().area, &all);
    }
    for (Placed& placed : areas) {
        placed.area.left -= all.left;
        placed.area.top -= all.top;
    }
    inputs.push_back(nullptr);
    if (vips_image_pipeline_array(op->out, VIPS_DEMAND_STYLE_SMALLTILE, inputs.data()))
        return -1;
    op->out->Xsize = all.width;
    op->out->Ysize = all.height;
    op->out->Xoffset = areas[0].area.left;
    op->out->Yoffset = areas[0].area.top;

    auto** array = static_cast<VipsImage**>(vips_malloc(VIPS_OBJECT(op->out), sizeof(VipsImage*) * inputs.size()));
    if (!array)
        return -1;
    for (size_t i = 0; i < inputs.size(); ++i)
        array[i] = inputs[i];
    return vips_image_generate(op->out, vips_start_many, generate, vips_stop_many, array, op);
}

void qel_insert_many_op_class_init(QelInsertManyClass* klass)
{
    GObjectClass* gobject_class = G_OBJECT_CLASS(klass);
    VipsObjectClass* object_class = VIPS_OBJECT_CLASS(klass);
    gobject_class->set_property = vips_object_set_property;
    gobject_class->get_property = vips_object_get_property;
    object_class->nickname = "qel_insert_many";
    object_class->description = "paste a list of images onto a main image in one pass";
    object_class->build = qel_insert_many_op_build;
    VIPS_ARG_IMAGE(klass, "main", 1, "Main", "Main image", VIPS_ARGUMENT_REQUIRED_INPUT,
                   G_STRUCT_OFFSET(QelInsertMany, main));
    VIPS_ARG_BOXED(klass, "subs", 2, "Subs", "Pasted images", VIPS_ARGUMENT_REQUIRED_INPUT,
                   G_STRUCT_OFFSET(QelInsertMany, subs), VIPS_TYPE_ARRAY_IMAGE);
    VIPS_ARG_IMAGE(klass, "out", 3, "Output", "Output image", VIPS_ARGUMENT_REQUIRED_OUTPUT,
                   G_STRUCT_OFFSET(QelInsertMany, out));
    VIPS_ARG_BOXED(klass, "xs", 4, "Xs", "Left of each pasted image", VIPS_ARGUMENT_REQUIRED_INPUT,
                   G_STRUCT_OFFSET(QelInsertMany, xs), VIPS_TYPE_ARRAY_INT);
    VIPS_ARG_BOXED(klass, "ys", 5, "Ys", "Top of each pasted image", VIPS_ARGUMENT_REQUIRED_INPUT,
                   G_STRUCT_OFFSET(QelInsertMany, ys), VIPS_TYPE_ARRAY_INT);
}

void qel_insert_many_op_init(QelInsertMany*) {}

} // namespace

extern "C" int qel_insert_many(VipsImage* main, VipsImage** subs, VipsImage* out, int* xs, int* ys, int count)
{
    qel_insert_many_op_get_type();
    if (!main || !out || count < 0 || (count > 0 && (!subs || !xs || !ys)))
        return -1;
    VipsArrayImage* images = vips_array_image_new(subs, count);
    VipsArrayInt* left = vips_array_int_new(xs, count);
    VipsArrayInt* top = vips_array_int_new(ys, count);
    VipsImage* result = nullptr;
    const int failed = vips_call("qel_insert_many", main, images, &result, left, top, nullptr);
    vips_area_unref(VIPS_AREA(images));
    vips_area_unref(VIPS_AREA(left));
    vips_area_unref(VIPS_AREA(top));
    if (failed)
        return -1;
    return qelvips::WriteResult(result, out);
}
