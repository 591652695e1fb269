// "qel_rapport": an image of any size that repeats a tile in a textile repeat
// layout (straight, or each next column or row shifted by a fraction of the
// tile), moved by an origin and with optional gaps between the copies, which
// stay white. Each worker thread walks its regions with its own repeat handle
// from the repeat geometry library. Repeat detection hands the four edge lines
// of an image to the library.

#include "QelOperation.h"
#include "QelOperationClasses.h"
#include "QelOperations.h"

#include "qelRapport.h"

#include <climits>
#include <cstring>

namespace {

struct QelRapport {
    VipsOperation parent_instance;
    VipsImage* in;
    VipsImage* out;
    int direction;
    int numerator;
    int denominator;
    int originX;
    double across;
    double down;
    int originY;
    int width;
    int height;
    int gapX;
    int gapY;
    int flags;
};

struct QelRapportClass {
    VipsOperationClass parent_class;
};

G_DEFINE_TYPE(QelRapport, qel_rapport_op, VIPS_TYPE_OPERATION)
QEL_LIST_OPERATION_CLASS(qel_rapport_op_get_type)

// A worker's input region and repeat walk.
struct Walker {
    VipsRegion* tile;
    qelRapp_Ref walk;
};

void* start(VipsImage* out, void* a, void*)
{
    const auto& op = *static_cast<const QelRapport*>(a);
    VipsRegion* tile = vips_region_new(op.in);
    if (!tile)
        return nullptr;
    auto* walker = g_new(Walker, 1);
    walker->tile = tile;
    walker->walk = qelRapp_InitRapportEx(out->Xsize, out->Ysize, op.in->Xsize, op.in->Ysize, op.direction,
                                         op.numerator, op.denominator, 0, 0, op.originX, op.originY, op.gapX,
                                         op.gapY);
    if (!walker->walk) {
        // No lattice for this tile and these gaps: the region cannot be made.
        vips_error("qel_rapport", "%s", "the tile and its gaps give no repeat to walk");
        g_object_unref(tile);
        g_free(walker);
        return nullptr;
    }
    return walker;
}

int stop(void* sequence, void*, void*)
{
    auto* walker = static_cast<Walker*>(sequence);
    g_object_unref(walker->tile);
    qelRapp_EndRapport(walker->walk);
    g_free(walker);
    return 0;
}

int generate(VipsRegion* out, void* sequence, void* a, void*, gboolean*)
{
    auto* walker = static_cast<Walker*>(sequence);
    const auto& op = *static_cast<const QelRapport*>(a);
    const VipsRect& r = out->valid;
    if (op.gapX > 0 || op.gapY > 0) {
        const size_t line = VIPS_REGION_SIZEOF_LINE(out);
        for (int y = 0; y < r.height; ++y)
            std::memset(VIPS_REGION_ADDR(out, r.left, r.top + y), 255, line);
    }
    VipsRect source, destination;
    int more = qelRapp_InitRepeat(walker->walk, r.left, r.top, r.width, r.height, &source.left, &source.top,
                                  &source.width, &source.height, &destination.left, &destination.top,
                                  &destination.width, &destination.height);
    while (more) {
        if (vips_region_prepare(walker->tile, &source))
            return -1;
        const size_t bytes = size_t(VIPS_IMAGE_SIZEOF_PEL(op.in)) * size_t(source.width);
        const int x = destination.left - op.originX, y0 = destination.top - op.originY;
        for (int y = 0; y < source.height; ++y)
            std::memcpy(VIPS_REGION_ADDR(out, x, y0 + y), VIPS_REGION_ADDR(walker->tile, source.left, source.top + y),
                        bytes);
        more = qelRapp_GetNextRect(walker->walk, &source.left, &source.top, &source.width, &source.height,
                                   &destination.left, &destination.top, &destination.width, &destination.height);
    }
    return 0;
}

int qel_rapport_op_build(VipsObject* object)
{
    auto* op = reinterpret_cast<QelRapport*>(object);
    g_object_set(object, "out", vips_image_new(), nullptr);
    if (VIPS_OBJECT_CLASS(qel_rapport_op_parent_class)->build(object))
        return -1;
    // The walk divides by the tile and by the steps between copies, and
    // writes the output by its size: both are checked here.
    if (!qelvips::SizeSupported("qel_rapport", op->width, op->height, 1))
        return -1;
    const auto gapFits = [](int gap, int tile) { return gap >= SHRT_MIN && gap <= SHRT_MAX && tile + gap > 0; };
    if (!gapFits(op->gapX, op->in->Xsize) || !gapFits(op->gapY, op->in->Ysize)) {
        vips_error("qel_rapport", "%s", "a gap must be a 16-bit value that leaves a step of at least one pixel");
        return -1;
    }
    if (vips_image_pio_input(op->in) ||
        vips_image_pipelinev(op->out, VIPS_DEMAND_STYLE_SMALLTILE, op->in, nullptr))
        return -1;
    op->out->Xsize = op->width;
    op->out->Ysize = op->height;
    return vips_image_generate(op->out, start, generate, stop, op, nullptr);
}

void qel_rapport_op_class_init(QelRapportClass* klass)
{
    GObjectClass* gobject_class = G_OBJECT_CLASS(klass);
    VipsObjectClass* object_class = VIPS_OBJECT_CLASS(klass);
    gobject_class->set_property = vips_object_set_property;
    gobject_class->get_property = vips_object_get_property;
    object_class->nickname = "qel_rapport";
    object_class->description = "a tile repeated in a repeat layout";
    object_class->build = qel_rapport_op_build;
    VIPS_ARG_IMAGE(klass, "in", 1, "Tile", "The tile", VIPS_ARGUMENT_REQUIRED_INPUT,
                   G_STRUCT_OFFSET(QelRapport, in));
    VIPS_ARG_IMAGE(klass, "out", 2, "Output", "Output image", VIPS_ARGUMENT_REQUIRED_OUTPUT,
                   G_STRUCT_OFFSET(QelRapport, out));
    // One declaration an integer, in the order of the plain function.
#define QEL_RAPPORT_INT(name, priority, blurb, member)                                                             \
    VIPS_ARG_INT(klass, name, priority, name, blurb, VIPS_ARGUMENT_REQUIRED_INPUT,                                \
                 G_STRUCT_OFFSET(QelRapport, member), INT_MIN, INT_MAX, 0)
    QEL_RAPPORT_INT("direction", 3, "1 rows shifted, 0 columns dropped", direction);
    QEL_RAPPORT_INT("numerator", 4, "Drop numerator (pixels when the denominator is 0)", numerator);
    QEL_RAPPORT_INT("denominator", 5, "Drop denominator", denominator);
    QEL_RAPPORT_INT("origin_x", 6, "Pattern point at the output's left edge", originX);
    QEL_RAPPORT_INT("origin_y", 7, "Pattern point at the output's top edge", originY);
    QEL_RAPPORT_INT("width", 8, "Output width", width);
    QEL_RAPPORT_INT("height", 9, "Output height", height);
    QEL_RAPPORT_INT("gap_x", 10, "Gap between copies across", gapX);
    QEL_RAPPORT_INT("gap_y", 11, "Gap between copies down", gapY);
    QEL_RAPPORT_INT("flags", 12, "Not used", flags);
#undef QEL_RAPPORT_INT
    int priority = 13;
    VIPS_ARG_DOUBLE(klass, "across", priority++, "Across", "Repeats across (not used)", VIPS_ARGUMENT_OPTIONAL_INPUT,
                    G_STRUCT_OFFSET(QelRapport, across), -G_MAXDOUBLE, G_MAXDOUBLE, 0);
    VIPS_ARG_DOUBLE(klass, "down", priority, "Down", "Repeats down (not used)", VIPS_ARGUMENT_OPTIONAL_INPUT,
                    G_STRUCT_OFFSET(QelRapport, down), -G_MAXDOUBLE, G_MAXDOUBLE, 0);
}

void qel_rapport_op_init(QelRapport*) {}

// A descriptor of one prepared edge line.
qelTypes::TImageRect edgeRect(VipsRegion* region, const VipsRect& r)
{
    VipsImage* im = region->im;
    const int sampleBytes = int(vips_format_sizeof(im->BandFmt));
    qelTypes::TImageRect rect{};
    rect.version = 3;
    rect.bounds = {r.top, r.left, r.top + r.height, r.left + r.width};
    rect.loPlane = 0;
    rect.hiPlane = int16_t(im->Bands - 1);
    rect.colBytes = int64_t(sampleBytes) * im->Bands;
    rect.rowBytes = int64_t(VIPS_REGION_LSKIP(region));
    rect.planeBytes = sampleBytes;
    std::copy(qelTypes::kNormalPlaneMap.begin(), qelTypes::kNormalPlaneMap.end(), rect.planeMap);
    rect.data = VIPS_REGION_ADDR(region, r.left, r.top);
    rect.masks = nullptr;
    rect.depth = int16_t(8 * sampleBytes);
    return rect;
}

} // namespace

extern "C" {

int qel_rapport(VipsImage* in, VipsImage* out, int direction, int numerator, int denominator, int originX,
                double across, double down, int originY, int width, int height, int gapX, int gapY, int flags)
{
    qel_rapport_op_get_type();
    VipsImage* result = nullptr;
    if (!in || !out ||
        vips_call("qel_rapport", in, &result, direction, numerator, denominator, originX, originY, width, height,
                  gapX, gapY, flags, "across", across, "down", down, nullptr))
        return -1;
    return qelvips::WriteResult(result, out);
}

int qel_rapport_detection(VipsImage* in, qelTypes::TVRapportInfo* repeat, double* score)
{
    if (!in || !repeat || !score || vips_image_pio_input(in))
        return -1;
    const int w = in->Xsize, h = in->Ysize;
    const VipsRect edges[4] = {{0, 0, 1, h}, {0, 0, w, 1}, {w - 1, 0, 1, h}, {0, h - 1, w, 1}};
    VipsRegion* regions[4] = {};
    qelTypes::TImageRect rects[4];
    int status = 0;
    for (int i = 0; i < 4 && status == 0; ++i) {
        regions[i] = vips_region_new(in);
        if (!regions[i] || vips_region_prepare(regions[i], &edges[i]))
            status = -1;
        else
            rects[i] = edgeRect(regions[i], edges[i]);
    }
    if (status == 0)
        status = qelRapp_RapportDetection(&rects[0], &rects[1], &rects[2], &rects[3], repeat, w, h, 30000, score);
    for (VipsRegion* region : regions)
        if (region)
            g_object_unref(region);
    return status;
}

} // extern "C"
