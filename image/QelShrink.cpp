// "qel_shrink": reduction by horizontal and vertical factors of at least 1,
// not necessarily whole, by averaging boxes of ceil(xs) x ceil(ys) input
// pixels. Integer samples are summed in 32 bits and the mean truncated; float
// and double samples are summed in double. Very wide images reduced by large
// factors are point-sampled instead, and LabQ images are unpacked to LabS,
// reduced and packed again.

#include "QelOperation.h"
#include "QelOperationClasses.h"
#include "QelOperations.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// Declared ahead because the kernel's signature takes the operation, while the operation stores a
// kernel.
struct QelShrink;
using ShrinkKernel = void (*)(const QelShrink&, VipsRegion* out, VipsRegion* in, const int* offsets, int row,
                              int rows);

// GObject casts between the instance and its parent, so parent_instance must stay first. libvips
// fills in, out, xs and ys through the offsets given in class init; worker threads then read the
// struct without changing it.
struct QelShrink {
    VipsOperation parent_instance;
    VipsImage* in;
    VipsImage* out;
    double xs;
    double ys;
    // Set at build.
    int mw;
    int mh;
    // Pixels in one box, mw * mh: the length of each thread's offset table and the divisor of the
    // mean.
    int np;
    // Null when kernelFor knows no average for the band format; both generators test it before
    // calling.
    ShrinkKernel kernel;
};

struct QelShrinkClass {
    VipsOperationClass parent_class;
};

G_DEFINE_TYPE(QelShrink, qel_shrink_op, VIPS_TYPE_OPERATION)
QEL_LIST_OPERATION_CLASS(qel_shrink_op_get_type)

// Per worker thread: the input region and the box offsets in samples.
struct Sequence {
    VipsRegion* in;
    std::vector<int> offsets;
};

// Called by libvips for each worker thread, with the input image as a and the operation as b, the
// order given to vips_image_generate. The table is sized from np, so the build must set np before
// it attaches the generators.
void* start(VipsImage* out, void* a, void* b)
{
    const auto& op = *static_cast<const QelShrink*>(b);
    auto* sequence = new Sequence{vips_region_new(static_cast<VipsImage*>(a)), std::vector<int>(size_t(op.np))};
    (void)out;
    if (!sequence->in) {
        delete sequence;
        return nullptr;
    }
    return sequence;
}

// Releases what start made; the region is a GObject reference, which deleting the sequence would
// not drop.
int stop(void* s, void*, void*)
{
    auto* sequence = static_cast<Sequence*>(s);
    g_object_unref(sequence->in);
    delete sequence;
    return 0;
}

// Writes output rows row to row + rows, counted from the top of out's valid area. Each band of
// each pixel is the mean of np samples found through the offsets, so these must match the input
// region's present layout. Integer division drops the fraction: 1, 2, 2 and 2 give 7 / 4 = 1.
template <class T, class Sum>
void average(const QelShrink& op, VipsRegion* out, VipsRegion* in, const int* offsets, int row, int rows)
{
    const VipsRect& r = out->valid;
    const int bands = op.in->Bands;
    for (int y = row; y < row + rows; ++y) {
        // The box starts at the scaled position rounded down: with ys 2.5, output row 3 starts at
        // input row 7.
        const int iy = int((r.top + y) * op.ys);
        auto* q = reinterpret_cast<T*>(VIPS_REGION_ADDR(out, r.left, r.top + y));
        for (int x = 0; x < r.width; ++x) {
            const int ix = int((r.left + x) * op.xs);
            const auto* p = reinterpret_cast<const T*>(VIPS_REGION_ADDR(in, ix, iy));
            for (int b = 0; b < bands; ++b) {
                Sum sum = 0;
                for (int n = 0; n < op.np; ++n)
                    sum += p[offsets[n] + b];
                *q++ = T(sum / op.np);
            }
        }
    }
}

ShrinkKernel kernelFor(VipsBandFormat format)
{
    switch (format) {
    case VIPS_FORMAT_UCHAR:
        return average<uint8_t, int32_t>;
    case VIPS_FORMAT_CHAR:
        return average<int8_t, int32_t>;
    case VIPS_FORMAT_USHORT:
        return average<uint16_t, int32_t>;
    case VIPS_FORMAT_SHORT:
        return average<int16_t, int32_t>;
    case VIPS_FORMAT_UINT:
        return average<uint32_t, int32_t>;
    case VIPS_FORMAT_INT:
        return average<int32_t, int32_t>;
    case VIPS_FORMAT_FLOAT:
        return average<float, double>;
    case VIPS_FORMAT_DOUBLE:
        return average<double, double>;
    default:
        return nullptr;
    }
}

// The box offsets of the prepared input region, y outer, x inner.
void fillOffsets(const QelShrink& op, VipsRegion* in, std::vector<int>& offsets)
{
    // LSKIP is in bytes and the kernel indexes samples. With 300 samples a line, 3 bands and a 2 x
    // 2 box, the offsets are 0, 3, 300 and 303.
    const int lineSamples = int(VIPS_REGION_LSKIP(in) / vips_format_sizeof(op.in->BandFmt));
    for (int y = 0, n = 0; y < op.mh; ++y)
        for (int x = 0; x < op.mw; ++x)
            offsets[size_t(n++)] = y * lineSamples + x * op.in->Bands;
}

// An unsupported format is reported when pixels are first asked for, not at build.
int checkedKernel(const QelShrink& op)
{
    if (op.kernel)
        return 0;
    vips_error("qel_shrink", "%s", "unsupported input format");
    return -1;
}

// Prepares the input under the whole output area at once, then averages all its rows.
int generateRegion(VipsRegion* out, void* s, void*, void* b, gboolean*)
{
    auto* sequence = static_cast<Sequence*>(s);
    const auto& op = *static_cast<const QelShrink*>(b);
    const VipsRect& r = out->valid;
    if (checkedKernel(op))
        return -1;
    // The start rounds down and the end rounds up, so every box lies inside the area. With xs 2.5,
    // output columns 2 and 3 need input columns 5 to 9, and column 3's box covers 7 to 9.
    const int left = int(r.left * op.xs), top = int(r.top * op.ys);
    const VipsRect area{left, top, int(std::ceil((r.left + r.width) * op.xs)) - left,
                        int(std::ceil((r.top + r.height) * op.ys)) - top};
    if (vips_region_prepare(sequence->in, &area))
        return -1;
    // Filled again after each prepare, since the region's line skip can change with the area it
    // holds.
    fillOffsets(op, sequence->in, sequence->offsets);
    op.kernel(op, out, sequence->in, sequence->offsets.data(), 0, r.height);
    return 0;
}

// As generateRegion, but prepares one output row's boxes at a time, so the input region is never
// taller than ceil(ys) rows.
int generateRows(VipsRegion* out, void* s, void*, void* b, gboolean*)
{
    auto* sequence = static_cast<Sequence*>(s);
    const auto& op = *static_cast<const QelShrink*>(b);
    const VipsRect& r = out->valid;
    if (checkedKernel(op))
        return -1;
    const int left = int(r.left * op.xs);
    for (int y = 0; y < r.height; ++y) {
        const VipsRect area{left, int((r.top + y) * op.ys), int(std::ceil((r.left + r.width) * op.xs)) - left,
                            int(std::ceil(op.ys))};
        if (vips_region_prepare(sequence->in, &area))
            return -1;
        fillOffsets(op, sequence->in, sequence->offsets);
        // The kernel adds r.top itself, so y is passed relative to the output area.
        op.kernel(op, out, sequence->in, sequence->offsets.data(), y, 1);
    }
    return 0;
}

int qel_shrink_op_build(VipsObject* object)
{
    auto* op = reinterpret_cast<QelShrink*>(object);
    g_object_set(object, "out", vips_image_new(), nullptr);
    // The parent's build checks that the required arguments are set, so the output image has to be
    // assigned before it.
    if (VIPS_OBJECT_CLASS(qel_shrink_op_parent_class)->build(object))
        return -1;
    VipsImage* in = op->in;
    if (!in || vips_band_format_iscomplex(in->BandFmt)) {
        vips_error("qel_shrink", "%s", "non-complex input only");
        return -1;
    }
    if (op->xs < 1.0 || op->ys < 1.0) {
        vips_error("qel_shrink", "%s", "shrink factors should both be >1");
        return -1;
    }
    // The pipeline call copies the input's header to the output, so the size and resolution below
    // must be set after it.
    if (vips_image_pio_input(in) || vips_image_pipelinev(op->out, VIPS_DEMAND_STYLE_THINSTRIP, in, nullptr))
        return -1;
    // Rounded down, so that no box passes the input's edge: 10 columns reduced by 3 give 3, and
    // the last input column is unused.
    op->out->Xsize = int(in->Xsize / op->xs);
    op->out->Ysize = int(in->Ysize / op->ys);
    op->out->Xres = in->Xres / op->xs;
    op->out->Yres = in->Yres / op->ys;
    if (op->out->Xsize <= 0 || op->out->Ysize <= 0) {
        vips_error("qel_shrink", "%s", "image has shrunk to nothing");
        return -1;
    }
    op->mw = int(std::ceil(op->xs));
    op->mh = int(std::ceil(op->ys));
    op->np = op->mw * op->mh;
    op->kernel = kernelFor(in->BandFmt);
    // Large horizontal factors on wide inputs make big input areas, so these go row by row.
    const bool byRows = op->xs > 10 && in->Xsize > 4096;
    return vips_image_generate(op->out, start, byRows ? generateRows : generateRegion, stop, in, op);
}

void qel_shrink_op_class_init(QelShrinkClass* klass)
{
    GObjectClass* gobject_class = G_OBJECT_CLASS(klass);
    VipsObjectClass* object_class = VIPS_OBJECT_CLASS(klass);
    gobject_class->set_property = vips_object_set_property;
    gobject_class->get_property = vips_object_get_property;
    object_class->nickname = "qel_shrink";
    object_class->description = "reduce by averaging boxes of pixels";
    object_class->build = qel_shrink_op_build;
    // The priorities 1 to 4 set the order in which vips_call expects the required arguments;
    // reduce passes them in this order.
    VIPS_ARG_IMAGE(klass, "in", 1, "Input", "Input image", VIPS_ARGUMENT_REQUIRED_INPUT,
                   G_STRUCT_OFFSET(QelShrink, in));
    VIPS_ARG_IMAGE(klass, "out", 2, "Output", "Output image", VIPS_ARGUMENT_REQUIRED_OUTPUT,
                   G_STRUCT_OFFSET(QelShrink, out));
    // The wide range leaves the lower limit of 1 to the build's own check and message.
    VIPS_ARG_DOUBLE(klass, "xs", 3, "X factor", "Horizontal factor", VIPS_ARGUMENT_REQUIRED_INPUT,
                    G_STRUCT_OFFSET(QelShrink, xs), -1e300, 1e300, 1.0);
    VIPS_ARG_DOUBLE(klass, "ys", 4, "Y factor", "Vertical factor", VIPS_ARGUMENT_REQUIRED_INPUT,
                    G_STRUCT_OFFSET(QelShrink, ys), -1e300, 1e300, 1.0);
}

void qel_shrink_op_init(QelShrink*) {}

// Reduction of an uncoded image: point-sampled when very wide and reduced by
// a large factor, averaged otherwise.
int reduce(VipsImage* in, VipsImage* out, double xs, double ys)
{
    VipsImage* result = nullptr;
    if (xs > 10 && in->Xsize > 10000) {
        if (vips_subsample(in, &result, int(std::ceil(xs)), int(std::ceil(ys)), nullptr))
            return -1;
    } else {
        // Registers the type, without which vips_call could not find the nickname.
        qel_shrink_op_get_type();
        if (vips_call("qel_shrink", in, &result, xs, ys, nullptr))
            return -1;
    }
    return qelvips::WriteResult(result, out);
}

} // namespace

// Entry point for callers; 0, or -1 with the libvips error set.
extern "C" int qel_shrink(VipsImage* in, VipsImage* out, double xs, double ys)
{
    if (!in || !out) {
        vips_error("qel_shrink", "%s", "non-complex input only");
        return -1;
    }
    // Caps each factor at the image's size, so at least one pixel remains: a width of 5 with
    // factor 8 is reduced by 5, to one column.
    xs = std::min(xs, double(in->Xsize));
    ys = std::min(ys, double(in->Ysize));
    if (xs == 1.0 && ys == 1.0)
        return vips_image_write(in, out);
    if (in->Coding == VIPS_CODING_LABQ) {
        // Pixels are computed on demand, possibly after this call returns, so both intermediates
        // are tied to out and live as long as it does.
        VipsImage* labs = vips_image_new();
        VipsImage* reduced = vips_image_new();
        vips_object_local(out, labs);
        vips_object_local(out, reduced);
        if (qel_LabQ2LabS(in, labs) || reduce(labs, reduced, xs, ys) || qel_LabS2LabQ(reduced, out))
            return -1;
        return 0;
    }
    if (in->Coding != VIPS_CODING_NONE) {
        vips_error("qel_shrink", "%s", "unknown coding type");
        return -1;
    }
    return reduce(in, out, xs, ys);
}
