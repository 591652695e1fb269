// "qel_reducev": vertical reduction of an image by a factor of at least 1
// with a resampling kernel, giving for 8-bit unsigned images the very bytes
// libvips' own vertical reduction gives when its run-time vector programs are
// on, without compiling a program for each reduction.
//
// The chain is libvips': a whole part of the factor goes first as a box
// shrink (ceil) when the factor is more than twice the gap; the residual
// factor is applied by a kernel of n points over the input extended by
// copied edge rows. Each output row sums n input rows in 16 bits: a start
// of 32, then each pixel times its coefficient (2.6 fixed point, the product
// kept to its low 16 bits) added with signed saturation, and the sum shifted
// down by 6 and clamped to 0..255. The coefficient rows (one a 1/64 of a
// pixel of phase) depend only on the kernel and the residual factor: every
// reduction with the same pair shares one immutable set, freed with the last
// reduction holding it.

#include "QelOperation.h"
#include "QelOperations.h"

#include <vips/vector.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace {

// The phases of the coefficient rows: 1/64 pixel steps, both ends included.
constexpr int kPhases = VIPS_TRANSFORM_SCALE + 1;
// Fixed-point scale of the coefficients (six fraction bits).
constexpr int kFixedScale = 64;
// The most points the vector path takes (ten programs of five lines each);
// beyond it libvips computes in plain C with other rounding.
constexpr int kMostVectorPoints = 50;

// Points of the kernel at a residual factor, as libvips counts them.
int pointsOf(VipsKernel kernel, double shrink)
{
    switch (kernel) {
    case VIPS_KERNEL_NEAREST:
        return 1;
    case VIPS_KERNEL_LINEAR:
        return int(2 * std::rint(shrink) + 1);
    case VIPS_KERNEL_CUBIC:
    case VIPS_KERNEL_MITCHELL:
    case VIPS_KERNEL_LANCZOS2:
        return int(2 * std::rint(2 * shrink) + 1);
    case VIPS_KERNEL_LANCZOS3:
        return int(2 * std::rint(3 * shrink) + 1);
    default:
        return 0;
    }
}

// Normalises the weights to sum 1.
void normalise(double* c, int n, double sum)
{
    for (int i = 0; i < n; ++i)
        c[i] /= sum;
}

void triangleWeights(double* c, int n, double shrink, double x)
{
    const double half = x + n / 2.0 - 1;
    double sum = 0;
    for (int i = 0; i < n; ++i) {
        const double distance = (i - half) / shrink;
        c[i] = std::max(0.0, 1.0 - std::fabs(distance));
        sum += c[i];
    }
    normalise(c, n, sum);
}

// Mitchell-Netravali cubics: B = 0, C = 1/2 is Catmull-Rom.
void cubicWeights(double* c, int n, double shrink, double x, double B, double C)
{
    const double half = x + n / 2.0 - 1;
    double sum = 0;
    for (int i = 0; i < n; ++i) {
        const double a = std::fabs((i - half) / shrink);
        const double a2 = a * a;
        const double a3 = a2 * a;
        double w = 0.0;
        if (a <= 1)
            w = ((12 - 9 * B - 6 * C) * a3 + (-18 + 12 * B + 6 * C) * a2 + (6 - 2 * B)) / 6;
        else if (a <= 2)
            w = ((-B - 6 * C) * a3 + (6 * B + 30 * C) * a2 + (-12 * B - 48 * C) * a + (8 * B + 24 * C)) / 6;
        c[i] = w;
        sum += w;
    }
    normalise(c, n, sum);
}

void lanczosWeights(double* c, int n, int lobes, double shrink, double x)
{
    const double half = x + n / 2.0 - 1;
    double sum = 0;
    for (int i = 0; i < n; ++i) {
        const double d = (i - half) / shrink;
        double w;
        if (d == 0.0)
            w = 1.0;
        else if (d < -lobes || d > lobes)
            w = 0.0;
        else
            w = double(lobes) * std::sin(M_PI * d) * std::sin(M_PI * d / double(lobes)) /
                (M_PI * M_PI * d * d);
        c[i] = w;
        sum += w;
    }
    normalise(c, n, sum);
}

void weightsOf(double* c, int n, VipsKernel kernel, double shrink, double x)
{
    switch (kernel) {
    case VIPS_KERNEL_LINEAR:
        triangleWeights(c, n, shrink, x);
        break;
    case VIPS_KERNEL_CUBIC:
        cubicWeights(c, n, shrink, x, 0.0, 0.5);
        break;
    case VIPS_KERNEL_MITCHELL:
        cubicWeights(c, n, shrink, x, 1.0 / 3.0, 1.0 / 3.0);
        break;
    case VIPS_KERNEL_LANCZOS2:
        lanczosWeights(c, n, 2, shrink, x);
        break;
    case VIPS_KERNEL_LANCZOS3:
        lanczosWeights(c, n, 3, shrink, x);
        break;
    default:
        c[0] = 1.0;
        break;
    }
}

// Rounds the weights to integers of `scale` whose sum is the rounded sum of
// the weights times scale: a bisection on the multiplier, then any remaining
// difference spread as evenly as integers allow, the odd units on the first
// elements.
void toFixedPoint(const double* in, int* out, int n, int scale)
{
    double total = 0.0;
    for (int i = 0; i < n; ++i)
        total += in[i];
    const int target = int(std::rint(total * scale));
    double high = scale + (n + 1) / 2;
    double low = scale - (n + 1) / 2;
    int sum = 0;
    do {
        const double guess = (high + low) / 2.0;
        sum = 0;
        for (int i = 0; i < n; ++i) {
            out[i] = int(std::rint(in[i] * guess));
            sum += out[i];
        }
        if (sum == target)
            break;
        if (sum < target)
            low = guess;
        else
            high = guess;
    } while (high - low > 0.01);
    if (sum == target)
        return;
    const int each = (target - sum) / n;
    const int extra = (target - sum) % n;
    for (int i = 0; i < n; ++i)
        out[i] += each;
    for (int i = 0; i < std::abs(extra); ++i)
        out[i] += extra > 0 ? 1 : -1;
}

// The coefficient rows of one kernel at one residual factor: kPhases rows
// of `points` signed 16-bit coefficients, immutable once made.
// A phase is `bounded` when no sum of 8-bit samples times its coefficients
// can leave 16 bits, in any order: then the saturating sums are plain sums.
struct RowCoefficients {
    int points;
    std::vector<int16_t> values;
    std::vector<char> bounded;
    const int16_t* row(int phase) const { return values.data() + size_t(phase) * size_t(points); }
};

bool boundedRow(const int16_t* c, int points)
{
    int positive = 0, negative = 0;
    for (int i = 0; i < points; ++i) {
        if (c[i] > 128 || c[i] < -128)
            return false;
        (c[i] > 0 ? positive : negative) += std::abs(int(c[i]));
    }
    return 32 + 255 * positive <= 32767 && 32 - 255 * negative >= -32768;
}

std::unique_ptr<RowCoefficients> makeCoefficients(VipsKernel kernel, double shrink, int points)
{
    auto table = std::make_unique<RowCoefficients>();
    table->points = points;
    table->values.resize(size_t(kPhases) * size_t(points));
    table->bounded.resize(size_t(kPhases));
    std::vector<double> weights(static_cast<size_t>(points));
    std::vector<int> fixed(static_cast<size_t>(points));
    for (int phase = 0; phase < kPhases; ++phase) {
        // The phase is a single-precision fraction, as libvips makes it.
        weightsOf(weights.data(), points, kernel, shrink, double(float(phase) / VIPS_TRANSFORM_SCALE));
        toFixedPoint(weights.data(), fixed.data(), points, kFixedScale);
        for (int i = 0; i < points; ++i)
            table->values[size_t(phase) * size_t(points) + size_t(i)] =
                static_cast<int16_t>(fixed[size_t(i)]);
        table->bounded[size_t(phase)] = boundedRow(table->row(phase), points);
    }
    return table;
}

// The coefficient rows of a kernel and residual factor, shared by the
// reductions that hold them. The register only points at live sets: each
// set is allocated apart from its count (no make_shared), so it is freed the
// moment its last reduction goes; expired entries are dropped as new sets
// are registered. The register is only a cache: what a reduction computes
// never depends on what it holds.
std::shared_ptr<const RowCoefficients> sharedCoefficients(VipsKernel kernel, double shrink, int points)
{
    static std::mutex mutex;
    static std::map<std::pair<int, double>, std::weak_ptr<const RowCoefficients>> live;
    const std::lock_guard<std::mutex> lock(mutex);
    const auto key = std::make_pair(int(kernel), shrink);
    if (auto found = live.find(key); found != live.end())
        if (auto table = found->second.lock())
            return table;
    for (auto it = live.begin(); it != live.end();)
        it = it->second.expired() ? live.erase(it) : std::next(it);
    std::shared_ptr<const RowCoefficients> table(makeCoefficients(kernel, shrink, points).release());
    live[key] = table;
    return table;
}

// The factor left for the kernel after libvips' box shrink by the whole part
// of factor / gap, and that whole part; the output height too.
struct Split {
    int height;
    int boxShrink;
    double residual;
    double extraRows;
};

Split splitOf(int inputHeight, double vshrink, VipsKernel kernel, double gap)
{
    Split split{};
    // Rounded to nearest, halves up.
    split.height = int(double(inputHeight) / vshrink + 0.5);
    split.extraRows = split.height * vshrink - inputHeight;
    split.residual = vshrink;
    split.boxShrink = 1;
    if (gap > 0.0 && kernel != VIPS_KERNEL_NEAREST && split.height > 0) {
        split.boxShrink = std::max(1, int(std::floor(double(inputHeight) / split.height / gap)));
        if (split.boxShrink > 1) {
            split.residual /= split.boxShrink;
            split.extraRows /= split.boxShrink;
        }
    }
    return split;
}

struct QelReduceRows;

struct QelReduceRowsClass {
    VipsOperationClass parent_class;
};

struct QelReduceRows {
    VipsOperation parent_instance;
    VipsImage* in;
    VipsImage* out;
    double vshrink;
    VipsKernel kernel;
    double gap;
    // Set at build, for the generator: the residual factor, the first
    // row's offset into the extended input and the shared coefficients.
    double residual;
    double offset;
    int points;
    std::shared_ptr<const RowCoefficients>* coefficients;
};

G_DEFINE_TYPE(QelReduceRows, qel_reducev_op, VIPS_TYPE_OPERATION)

// Per worker thread: the input region and the row of 16-bit sums.
struct Sequence {
    VipsRegion* in;
    std::vector<int16_t> sums;
};

void* start(VipsImage*, void* a, void*)
{
    auto* in = static_cast<VipsImage*>(a);
    auto* sequence =
        new Sequence{vips_region_new(in), std::vector<int16_t>(size_t(in->Xsize) * size_t(in->Bands))};
    if (!sequence->in) {
        delete sequence;
        return nullptr;
    }
    return sequence;
}

int stop(void* s, void*, void*)
{
    auto* sequence = static_cast<Sequence*>(s);
    g_object_unref(sequence->in);
    delete sequence;
    return 0;
}

// One output row of `count` samples from `points` input rows `stride`
// bytes apart. Where the coefficients are bounded no sum saturates, and the
// plain 16-bit sums (which the compiler vectorises) are the same sums.
void reduceRow(uint8_t* __restrict q, const uint8_t* p, size_t stride, const int16_t* c, int points,
               bool bounded, int16_t* __restrict sums, int count)
{
    for (int z = 0; z < count; ++z)
        sums[z] = 32;
    for (int i = 0; i < points; ++i) {
        const uint8_t* __restrict line = p + size_t(i) * stride;
        const int16_t weight = c[i];
        if (bounded) {
            for (int z = 0; z < count; ++z)
                sums[z] = static_cast<int16_t>(sums[z] + static_cast<int16_t>(line[z] * weight));
            continue;
        }
        for (int z = 0; z < count; ++z) {
            const int16_t product = static_cast<int16_t>(line[z] * weight);
            sums[z] = static_cast<int16_t>(std::clamp(sums[z] + product, -32768, 32767));
        }
    }
    for (int z = 0; z < count; ++z)
        q[z] = static_cast<uint8_t>(std::clamp(sums[z] >> 6, 0, 255));
}

int generate(VipsRegion* out, void* s, void*, void* b, gboolean*)
{
    auto* sequence = static_cast<Sequence*>(s);
    const auto& op = *static_cast<const QelReduceRows*>(b);
    const RowCoefficients& table = **op.coefficients;
    const VipsRect& r = out->valid;
    // The input rows libvips' reduction asks for, so that the rows read and
    // their order stay the same.
    const VipsRect area{r.left, int(r.top * op.residual - op.offset), r.width,
                        int(r.height * op.residual + op.points)};
    if (vips_region_prepare(sequence->in, &area))
        return -1;
    const int count = r.width * out->im->Bands;
    const auto stride = size_t(VIPS_REGION_LSKIP(sequence->in));
    double y = (r.top + 0.5) * op.residual - 0.5 - op.offset;
    for (int row = 0; row < r.height; ++row) {
        const int top = int(y);
        const int sub = int(y * VIPS_TRANSFORM_SCALE * 2) & (VIPS_TRANSFORM_SCALE * 2 - 1);
        const int phase = (sub + 1) >> 1;
        reduceRow(VIPS_REGION_ADDR(out, r.left, r.top + row), VIPS_REGION_ADDR(sequence->in, r.left, top),
                  stride, table.row(phase), op.points, table.bounded[size_t(phase)] != 0,
                  sequence->sums.data(), count);
        y += op.residual;
    }
    return 0;
}

int fail(const char* message)
{
    vips_error("qel_reducev", "%s", message);
    return -1;
}

int qel_reducev_op_build(VipsObject* object)
{
    auto* op = reinterpret_cast<QelReduceRows*>(object);
    g_object_set(object, "out", vips_image_new(), nullptr);
    if (VIPS_OBJECT_CLASS(qel_reducev_op_parent_class)->build(object))
        return -1;
    auto** t = reinterpret_cast<VipsImage**>(vips_object_local_array(object, 5));
    VipsImage* in = op->in;
    if (in->Coding != VIPS_CODING_NONE || in->BandFmt != VIPS_FORMAT_UCHAR)
        return fail("uncoded 8-bit unsigned input only");
    if (!(op->vshrink >= 1.0))
        return fail("reduce factor should be >= 1.0");
    if (op->gap > 0.0 && op->gap < 1.0 && op->kernel != VIPS_KERNEL_NEAREST)
        return fail("reduce gap should be >= 1.0");
    const Split split = splitOf(in->Ysize, op->vshrink, op->kernel, op->gap);
    if (split.boxShrink > 1) {
        if (vips_shrinkv(in, &t[0], split.boxShrink, "ceil", TRUE, nullptr))
            return -1;
        in = t[0];
    }
    op->residual = split.residual;
    if (op->residual == 1.0)
        return vips_image_write(in, op->out);
    op->points = pointsOf(op->kernel, op->residual);
    if (op->points < 1 || op->points > kMostVectorPoints)
        return fail("reduce factor too large");
    op->offset = (1 + split.extraRows) / 2.0 - 1;
    op->coefficients =
        new std::shared_ptr<const RowCoefficients>(sharedCoefficients(op->kernel, op->residual, op->points));
    if (vips_image_decode(in, &t[1]))
        return -1;
    in = t[1];
    // Copied edge rows around the input, so the kernel has rows beyond
    // both ends.
    if (vips_embed(in, &t[2], 0, int(std::ceil(op->points / 2.0)) - 1, in->Xsize, in->Ysize + op->points,
                   "extend", VIPS_EXTEND_COPY, nullptr))
        return -1;
    in = t[2];
    t[3] = vips_image_new();
    if (vips_image_pipelinev(t[3], VIPS_DEMAND_STYLE_THINSTRIP, in, nullptr))
        return -1;
    t[3]->Ysize = split.height;
    if (t[3]->Ysize <= 0)
        return fail("image has shrunk to nothing");
    if (vips_image_generate(t[3], start, generate, stop, in, op))
        return -1;
    vips_reorder_margin_hint(t[3], op->points);
    in = t[3];
    // A sequential input keeps its reading order through a small line
    // cache: a worker late with an early strip still finds its rows.
    if (vips_image_get_typeof(in, VIPS_META_SEQUENTIAL)) {
        if (vips_sequential(in, &t[4], "tile_height", 10, nullptr))
            return -1;
        in = t[4];
    }
    return vips_image_write(in, op->out);
}

void qel_reducev_op_finalize(GObject* object)
{
    auto* op = reinterpret_cast<QelReduceRows*>(object);
    delete op->coefficients;
    op->coefficients = nullptr;
    G_OBJECT_CLASS(qel_reducev_op_parent_class)->finalize(object);
}

void qel_reducev_op_class_init(QelReduceRowsClass* klass)
{
    GObjectClass* gobject_class = G_OBJECT_CLASS(klass);
    VipsObjectClass* object_class = VIPS_OBJECT_CLASS(klass);
    VipsOperationClass* operation_class = VIPS_OPERATION_CLASS(klass);
    gobject_class->finalize = qel_reducev_op_finalize;
    gobject_class->set_property = vips_object_set_property;
    gobject_class->get_property = vips_object_get_property;
    object_class->nickname = "qel_reducev";
    object_class->description = "reduce an 8-bit image vertically with a kernel";
    object_class->build = qel_reducev_op_build;
    operation_class->flags = VIPS_OPERATION_SEQUENTIAL;
    VIPS_ARG_IMAGE(klass, "in", 1, "Input", "Input image", VIPS_ARGUMENT_REQUIRED_INPUT,
                   G_STRUCT_OFFSET(QelReduceRows, in));
    VIPS_ARG_IMAGE(klass, "out", 2, "Output", "Output image", VIPS_ARGUMENT_REQUIRED_OUTPUT,
                   G_STRUCT_OFFSET(QelReduceRows, out));
    VIPS_ARG_DOUBLE(klass, "vshrink", 3, "Vshrink", "Vertical shrink factor", VIPS_ARGUMENT_REQUIRED_INPUT,
                    G_STRUCT_OFFSET(QelReduceRows, vshrink), 1.0, 1000000.0, 1.0);
    VIPS_ARG_ENUM(klass, "kernel", 4, "Kernel", "Resampling kernel", VIPS_ARGUMENT_REQUIRED_INPUT,
                  G_STRUCT_OFFSET(QelReduceRows, kernel), VIPS_TYPE_KERNEL, VIPS_KERNEL_LANCZOS3);
    VIPS_ARG_DOUBLE(klass, "gap", 5, "Gap", "Reducing gap", VIPS_ARGUMENT_REQUIRED_INPUT,
                    G_STRUCT_OFFSET(QelReduceRows, gap), 0.0, 1000000.0, 0.0);
}

void qel_reducev_op_init(QelReduceRows*) {}

} // namespace

extern "C" int qel_reducev_exact(const VipsImage* in, double vshrink, int kernel, double gap)
{
    if (!in || in->Coding != VIPS_CODING_NONE || in->BandFmt != VIPS_FORMAT_UCHAR || !vips_vector_isenabled())
        return 0;
    const auto k = VipsKernel(kernel);
    if (k == VIPS_KERNEL_NEAREST || pointsOf(k, 1.0) == 0 || !(vshrink >= 1.0) || (gap > 0.0 && gap < 1.0))
        return 0;
    const Split split = splitOf(in->Ysize, vshrink, k, gap);
    if (split.height <= 0)
        return 0;
    return split.residual == 1.0 || pointsOf(k, split.residual) <= kMostVectorPoints;
}

extern "C" int qel_reducev(VipsImage* in, VipsImage* out, double vshrink, int kernel, double gap)
{
    if (!in || !out)
        return fail("no input or output image");
    qel_reducev_op_get_type();
    VipsImage* result = nullptr;
    if (vips_call("qel_reducev", in, &result, vshrink, VipsKernel(kernel), gap, nullptr))
        return -1;
    return qelvips::WriteResult(result, out);
}
