// "qel_insert_many": a list of images pasted onto a main image in one pass,
// later images over earlier ones. The canvas grows to the union of all areas;
// pixels that no image covers are painted white, so no output pixel is ever
// left unset. An image pasted at several places (a motif placed many times)
// is read through one input region a thread, however many its places.
//
// A thread's region on an input is made when a request first meets one of
// the input's areas and let go once a request lies wholly below all of them:
// a page written from top to bottom then holds the regions (their buffers
// and their pipelines' sequences) of the images its current band meets, not
// of every image on it. A later request above comes back to an input through
// a new region, with the same pixels.
//
// libvips keeps a few spare buffers of each image a worker has computed, for
// the worker to reuse, until the worker's task (the whole sink run) ends or
// the image closes, which for a page's sources is the page's end: a page of
// 600 small six-channel sources kept some 40 MB of them. Every few inputs a
// worker lets go of, its spare buffers go, as libvips lets them go between
// tasks (vips_thread_shutdown): the buffers its regions still hold stay
// theirs (no longer offered to its other regions, which make their own),
// and the images it still reads make their spares again.
//
// An input of few pixels (a source placed small) is made whole once, on the
// first request that meets it, into memory of its own that every worker
// pastes from: a band ending across a row of small placements would read
// each of their sources part of the way, hold what the read has reached
// (decoded lines, buffers) until the next band, and read on there, perhaps
// on another worker. Made whole, the source is read from top to bottom at
// once and its pipeline's buffers go with the one region that read it.
//
// Only the thread's own region is let go: the input's pipeline is not asked
// to drop its caches (vips_image_minimise_all) from here. That would run on
// libvips' workers while other workers may still read the same pipeline
// (rows are handed out in order but finish in any order, and pipelines can
// share upstream images), and the handlers it runs are written for the end
// of a computation.

#include "QelInsertPaint.h"
#include "QelOperationClasses.h"
#include "QelOperation.h"
#include "QelOperations.h"
#include "QelThreadHandOff.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <unordered_map>
#include <vector>

namespace {

constexpr int kPositionLimit = 10000000;
// Inputs a worker lets go of before its spare buffers go. At every request
// that lets go of one, the images the worker goes on reading make their
// spares again request after request: the page of 600 sources held more
// and took longer than with this many.
constexpr int kPassedBeforeFree = 8;
// The most bytes of an input made whole once (a 64 x 64 pixel placement of
// six 16-bit channels, say): what the page holds of its small inputs until
// it ends.
constexpr size_t kWholeBytes = 48 * 1024;

// The pixels of a small input, made once by the first worker that needs them
// (the others wait for them), then only read.
struct Whole {
    std::mutex lock;
    bool made = false;
    bool failed = false;
    std::vector<VipsPel> pixels;
};

struct Placed {
    VipsRect area;
    size_t input;
};

// Areas in output coordinates, main first, each with the index of its image
// among the distinct inputs; the distinct inputs, main first, the union of
// each one's areas, the index of its last area and, for a small one, its
// pixels made whole.
struct Layout {
    std::vector<Placed> areas;
    std::vector<VipsImage*> inputs;
    std::vector<VipsRect> extents;
    std::vector<size_t> last;
    std::vector<std::unique_ptr<Whole>> wholes;
};

struct QelInsertMany {
    VipsOperation parent_instance;
    VipsImage* main;
    VipsArrayImage* subs;
    VipsImage* out;
    VipsArrayInt* xs;
    VipsArrayInt* ys;
    // What the build sets, freed when the output closes.
    struct Layout* layout;
};

// A thread's regions, one an input, null until a request meets it.
struct Sequence {
    std::vector<VipsRegion*> regions;
    int passed = 0; // inputs let go since the worker's spare buffers were freed
};

void* start(VipsImage*, void* a, void*)
{
    auto* sequence = new Sequence;
    sequence->regions.assign(static_cast<const Layout*>(a)->inputs.size(), nullptr);
    return sequence;
}

int stop(void* seq, void*, void*)
{
    auto* sequence = static_cast<Sequence*>(seq);
    for (VipsRegion* region : sequence->regions)
        if (region)
            g_object_unref(region);
    delete sequence;
    return 0;
}

// The thread's region on input `index`, made when first asked for; null
// when it cannot be made.
VipsRegion* regionOf(Sequence& sequence, const Layout& layout, size_t index)
{
    VipsRegion*& region = sequence.regions[index];
    if (!region)
        region = vips_region_new(layout.inputs[index]);
    return region;
}

struct QelInsertManyClass {
    VipsOperationClass parent_class;
};

G_DEFINE_TYPE(QelInsertMany, qel_insert_many_op, VIPS_TYPE_OPERATION)
QEL_LIST_OPERATION_CLASS(qel_insert_many_op_get_type)

// Counts an input region let go by the worker; every few, the worker's
// spare buffers go.
void passed(Sequence& sequence)
{
    if (++sequence.passed >= kPassedBeforeFree) {
        vips_thread_shutdown();
        sequence.passed = 0;
    }
}

// Lets go of the thread's region on input `index`: nothing of it is asked
// for again by a page written from top to bottom, and what is asked for
// again is read through a new region, the same pixels.
void letGo(Sequence& sequence, size_t index)
{
    g_object_unref(sequence.regions[index]);
    sequence.regions[index] = nullptr;
    passed(sequence);
}

// The pixels of small input `index`, made whole by the first worker that
// asks; null when they could not be made (then for every worker).
const Whole* wholeOf(Sequence& sequence, const Layout& layout, size_t index)
{
    Whole& whole = *layout.wholes[index];
    const std::lock_guard<std::mutex> guard(whole.lock);
    if (!whole.made) {
        whole.made = true;
        VipsImage* input = layout.inputs[index];
        VipsRegion* region = vips_region_new(input);
        const VipsRect all{0, 0, input->Xsize, input->Ysize};
        if (!region || vips_region_prepare(region, &all)) {
            whole.failed = true;
        } else {
            const size_t line = VIPS_IMAGE_SIZEOF_LINE(input);
            try {
                whole.pixels.resize(line * size_t(input->Ysize));
                for (int y = 0; y < input->Ysize; ++y)
                    std::memcpy(whole.pixels.data() + line * size_t(y), VIPS_REGION_ADDR(region, 0, y), line);
            } catch (const std::bad_alloc&) {
                vips_error("qel_insert_many", "%s", "out of memory");
                whole.failed = true;
            }
        }
        if (region) {
            g_object_unref(region);
            passed(sequence);
        }
    } else if (whole.failed) {
        vips_error("qel_insert_many", "%s", "a pasted image could not be made");
    }
    return whole.failed ? nullptr : &whole;
}

// Copies the part of `area` that meets the region from the input's pixels.
void pasteWhole(VipsRegion* out, const Whole& whole, const VipsImage* input, const VipsRect& area)
{
    VipsRect meet;
    vips_rect_intersectrect(&out->valid, &area, &meet);
    if (vips_rect_isempty(&meet))
        return;
    const VipsRect source = qelvips::MovedInto(meet, area);
    const size_t pixel = VIPS_IMAGE_SIZEOF_PEL(input), line = VIPS_IMAGE_SIZEOF_LINE(input);
    for (int y = 0; y < meet.height; ++y)
        std::memcpy(VIPS_REGION_ADDR(out, meet.left, meet.top + y),
                    whole.pixels.data() + line * size_t(source.top + y) + pixel * size_t(source.left),
                    pixel * size_t(meet.width));
}

int generate(VipsRegion* out, void* seq, void* a, void*, gboolean*)
{
    auto& sequence = *static_cast<Sequence*>(seq);
    const auto& layout = *static_cast<const Layout*>(a);
    const std::vector<Placed>& areas = layout.areas;
    const VipsRect& r = out->valid;
    // Inputs whose every area lies above this request are let go (never the
    // main image, which spans the page). None of them meets the request, so
    // no region of this one points into their buffers.
    for (size_t i = 1; i < sequence.regions.size(); ++i)
        if (sequence.regions[i] && VIPS_RECT_BOTTOM(&layout.extents[i]) <= r.top)
            letGo(sequence, i);
    // The topmost image that meets the region may serve it by reference when
    // it holds the whole region: nothing is pasted over it.
    for (size_t i = areas.size(); i-- > 0;) {
        if (!vips_rect_overlapsrect(&areas[i].area, &r))
            continue;
        if (vips_rect_includesrect(&areas[i].area, &r) && !layout.wholes[areas[i].input]) {
            VipsRegion* input = regionOf(sequence, layout, areas[i].input);
            if (!input)
                return -1;
            const VipsRect source = qelvips::MovedInto(r, areas[i].area);
            if (vips_region_prepare(input, &source))
                return -1;
            return vips_region_region(out, input, &r, source.left, source.top);
        }
        break;
    }
    qelvips::PaintWhite(out);
    for (size_t i = 0; i < areas.size(); ++i) {
        const Placed& placed = areas[i];
        if (!vips_rect_overlapsrect(&placed.area, &r))
            continue;
        if (layout.wholes[placed.input]) {
            const Whole* whole = wholeOf(sequence, layout, placed.input);
            if (!whole)
                return -1;
            pasteWhole(out, *whole, layout.inputs[placed.input], placed.area);
            continue;
        }
        VipsRegion* input = regionOf(sequence, layout, placed.input);
        if (!input || qelvips::PasteArea(out, input, placed.area))
            return -1;
        // An input whose every area this request holds has been copied out
        // whole at its last area: let go at once, so that a request over
        // many small images holds one image's pixels at a time.
        if (placed.input != 0 && layout.last[placed.input] == i &&
            vips_rect_includesrect(&r, &layout.extents[placed.input]))
            letGo(sequence, placed.input);
    }
    return 0;
}

void freeLayout(VipsImage* image, Layout* layout)
{
    qelvips::TakeOverClosing(image);
    delete layout;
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
    op->layout = new Layout;
    g_signal_connect(op->out, "close", G_CALLBACK(freeLayout), op->layout);
    std::vector<Placed>& areas = op->layout->areas;
    areas.push_back(Placed{VipsRect{0, 0, main->Xsize, main->Ysize}, 0});
    VipsRect all = areas[0].area;
    for (int i = 0; i < count; ++i) {
        const auto [at, added] = inputOf.emplace(subs[i], inputs.size());
        if (added)
            inputs.push_back(subs[i]);
        areas.push_back(Placed{VipsRect{xs[i], ys[i], subs[i]->Xsize, subs[i]->Ysize}, at->second});
        vips_rect_unionrect(&all, &areas.back().area, &all);
    }
    std::vector<VipsRect>& extents = op->layout->extents;
    std::vector<size_t>& last = op->layout->last;
    extents.assign(inputs.size(), VipsRect{0, 0, 0, 0});
    last.assign(inputs.size(), 0);
    for (size_t i = 0; i < areas.size(); ++i) {
        Placed& placed = areas[i];
        placed.area.left -= all.left;
        placed.area.top -= all.top;
        VipsRect& extent = extents[placed.input];
        if (vips_rect_isempty(&extent))
            extent = placed.area;
        else
            vips_rect_unionrect(&extent, &placed.area, &extent);
        last[placed.input] = i;
    }
    op->layout->inputs = inputs;
    op->layout->wholes.resize(inputs.size());
    for (size_t i = 1; i < inputs.size(); ++i)
        if (VIPS_IMAGE_SIZEOF_IMAGE(inputs[i]) <= kWholeBytes)
            op->layout->wholes[i] = std::make_unique<Whole>();
    inputs.push_back(nullptr);
    if (vips_image_pipeline_array(op->out, VIPS_DEMAND_STYLE_SMALLTILE, inputs.data()))
        return -1;
    op->out->Xsize = all.width;
    op->out->Ysize = all.height;
    op->out->Xoffset = areas[0].area.left;
    op->out->Yoffset = areas[0].area.top;
    return vips_image_generate(op->out, start, generate, stop, op->layout, op);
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
