// "qel_reduce": reduction of an 8-bit or 16-bit unsigned image by factors of
// at least 1 in each direction with a resampling kernel, giving the very
// bytes of libvips' vertical reduction (for 8 bits with its run-time vector
// programs on) followed by its horizontal reduction, in one operation: no
// program compiled, no inner operations, no image between the passes.
// "qel_reducev" is the same operation reducing rows only.
//
// Each direction is libvips': a whole part of the factor goes first as a box
// average (ceil; the last block takes copies of the last sample) when the
// factor is more than twice the gap; the residual factor is applied by a
// kernel of n points over the boxed samples extended by copies of the edge
// ones. The box averages sum in 32 bits and round. Rows first: for 8 bits
// each output row sums n boxed rows in 16 bits, a start of 32, then each
// sample times its coefficient (2.6 fixed point, the product kept to its
// low 16 bits) added with signed saturation, shifted down by 6 and clamped
// to 0..255; for 16 bits each output sample sums n boxed rows as the columns
// do. Then columns: each output sample sums n boxed columns in 32 bits with
// coefficients in 20.12 fixed point (the weights times 4096, truncated),
// rounded and clamped to the sample's range. The coefficients (one row a
// 1/64 of a pixel of phase) depend only on their form, the kernel and the
// residual factor: every reduction with the same three shares one immutable
// set, freed with the last reduction holding it.
//
// The generator works through its output region in strips of a few rows, so
// what it asks of its input at once, and every buffer above it, is bounded
// by the strip, not by the request. A sequential input is read in order:
// its requests reach the generator one at a time through a small line cache
// on the output. Rows boxed vertically are kept (up to kWindowBytes and the
// rows of the request beyond the strip's) for the strips after, for the
// other columns of the same rows, and for requests finished out of order on
// a random-access input, until as many output pixels as the output holds
// have been made: no input row is asked for twice where a tall box's kernel
// reaches back. A tall box is made across the input's whole width, so each
// input row is asked for once and whole.

#include "QelOperation.h"
#include "QelOperationClasses.h"
#include "QelOperations.h"

#include <vips/vector.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

// The phases of the coefficient rows: 1/64 pixel steps, both ends included.
constexpr int kPhases = VIPS_TRANSFORM_SCALE + 1;
// Fixed-point scale of the coefficients (six fraction bits).
constexpr int kFixedScale = 64;
// The most points the vector path of the 8-bit rows takes (ten programs of
// five lines each); beyond it libvips computes in plain C with other
// rounding.
constexpr int kMostVectorPoints = 50;
// The most points of a kernel computed in plain C.
constexpr int kMostPoints = 2000;
// Fixed-point scale of the integer coefficients (twelve fraction bits).
constexpr int kColumnShift = 12;
// The largest 16-bit sample: a box of more samples than the sums hold, or a
// kernel whose sums could leave them, is not reduced here (libvips' sums
// would wrap).
constexpr int kMostWide = 65535;
// Output rows a strip: what one strip asks of the input is this many output
// rows' worth of input rows (times the factor, plus the kernel's reach).
constexpr int kStripRows = 8;
// The most bytes of boxed rows a reduction keeps beyond those of the strip
// it works on.
constexpr size_t kWindowBytes = 512 * 1024;
// A vertical box of at least this many rows is made across the input's
// whole width: each input row is then read whole, once, and its reader may
// let it go, while the boxed rows (box times fewer) serve the requests for
// the other columns of the same rows (a page asking for a placement in
// pieces side by side).
constexpr int kTallBox = 4;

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

// The coefficients of one kernel at one residual factor in one form: kPhases
// rows of `points` coefficients, immutable once made. The vector form (the
// 8-bit rows') is 2.6 fixed point in 16 bits; a phase of it is `bounded`
// when no sum of 8-bit samples times its coefficients can leave 16 bits, in
// any order: then the saturating sums are plain sums. The integer form (the
// columns' and the 16-bit rows') is the weights times 4096, truncated;
// `widest` is the largest sum of one sign's coefficients of a phase.
enum class Form { Vector, Integer };

struct Coefficients {
    int points;
    std::vector<int16_t> vector;
    std::vector<char> bounded;
    std::vector<int> integer;
    int64_t widest = 0;
    const int16_t* vectorRow(int phase) const { return vector.data() + size_t(phase) * size_t(points); }
    const int* integerRow(int phase) const { return integer.data() + size_t(phase) * size_t(points); }
    // Whether no sum of samples up to `most` times a phase, rounded, leaves
    // 32 bits.
    bool holds(int64_t most) const { return widest * most + (1 << (kColumnShift - 1)) <= INT32_MAX; }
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

std::unique_ptr<Coefficients> makeCoefficients(Form form, VipsKernel kernel, double shrink, int points)
{
    auto table = std::make_unique<Coefficients>();
    table->points = points;
    const size_t count = size_t(kPhases) * size_t(points);
    if (form == Form::Vector) {
        table->vector.resize(count);
        table->bounded.resize(size_t(kPhases));
    } else {
        table->integer.resize(count);
    }
    std::vector<double> weights(static_cast<size_t>(points));
    std::vector<int> fixed(static_cast<size_t>(points));
    for (int phase = 0; phase < kPhases; ++phase) {
        // The phase is a single-precision fraction, as libvips makes it.
        weightsOf(weights.data(), points, kernel, shrink, double(float(phase) / VIPS_TRANSFORM_SCALE));
        const size_t at = size_t(phase) * size_t(points);
        if (form == Form::Integer) {
            int64_t positive = 0, negative = 0;
            for (int i = 0; i < points; ++i) {
                const int c = int(weights[size_t(i)] * (1 << kColumnShift));
                table->integer[at + size_t(i)] = c;
                (c > 0 ? positive : negative) += std::abs(c);
            }
            table->widest = std::max({table->widest, positive, negative});
            continue;
        }
        toFixedPoint(weights.data(), fixed.data(), points, kFixedScale);
        for (int i = 0; i < points; ++i)
            table->vector[at + size_t(i)] = static_cast<int16_t>(fixed[size_t(i)]);
        table->bounded[size_t(phase)] = boundedRow(table->vectorRow(phase), points);
    }
    return table;
}

// The coefficients of a form, kernel and residual factor, shared by the
// reductions that hold them. The register only points at live sets: each
// set is allocated apart from its count (no make_shared), so it is freed the
// moment its last reduction goes; expired entries are dropped as new sets
// are registered. The register is only a cache: what a reduction computes
// never depends on what it holds.
std::shared_ptr<const Coefficients> sharedCoefficients(Form form, VipsKernel kernel, double shrink,
                                                       int points)
{
    static std::mutex mutex;
    static std::map<std::tuple<int, int, double>, std::weak_ptr<const Coefficients>> live;
    const std::lock_guard<std::mutex> lock(mutex);
    const auto key = std::make_tuple(int(form), int(kernel), shrink);
    if (auto found = live.find(key); found != live.end())
        if (auto table = found->second.lock())
            return table;
    for (auto it = live.begin(); it != live.end();)
        it = it->second.expired() ? live.erase(it) : std::next(it);
    std::shared_ptr<const Coefficients> table(makeCoefficients(form, kernel, shrink, points).release());
    live[key] = table;
    return table;
}

// One direction of a reduction: the output length, the whole part done as
// a box average and the length it leaves, the factor left for the kernel
// (1: none), its points, the copied edge samples before the first boxed one
// and the first output sample's offset into the extended samples.
struct Axis {
    int length = 0;
    int size = 0;
    int box = 1;
    int boxed = 0;
    double residual = 1.0;
    int points = 0;
    int pad = 0;
    double offset = 0.0;
    bool kernel() const { return residual != 1.0; }
    // The output length: the kernel's, else the box average's.
    int output() const { return kernel() ? size : boxed; }
    // The first input sample of a boxed one and one past its last.
    int boxFirst(int b) const { return b * box; }
    int boxEnd(int b) const { return std::min(length, (b + 1) * box); }
    // The boxed sample an extended one copies.
    int unextend(int e) const { return std::clamp(e - pad, 0, boxed - 1); }
};

Axis axisOf(int length, double shrink, VipsKernel kernel, double gap)
{
    Axis axis;
    axis.length = length;
    // Rounded to nearest, halves up.
    axis.size = int(double(length) / shrink + 0.5);
    double extra = axis.size * shrink - length;
    axis.residual = shrink;
    axis.boxed = length;
    if (gap > 0.0 && kernel != VIPS_KERNEL_NEAREST && axis.size > 0) {
        axis.box = std::max(1, int(std::floor(double(length) / axis.size / gap)));
        if (axis.box > 1) {
            axis.residual /= axis.box;
            extra /= axis.box;
            axis.boxed = int(std::ceil(double(length) / axis.box));
        }
    }
    if (axis.kernel()) {
        axis.points = pointsOf(kernel, axis.residual);
        axis.pad = int(std::ceil(axis.points / 2.0)) - 1;
        axis.offset = (1 + extra) / 2.0 - 1;
    }
    return axis;
}

// Where the kernel of an output sample starts in the extended samples and
// the phase of its coefficients.
struct Tap {
    int first;
    int phase;
};

Tap tapAt(double position)
{
    const int sub = int(position * VIPS_TRANSFORM_SCALE * 2) & (VIPS_TRANSFORM_SCALE * 2 - 1);
    return Tap{int(position), (sub + 1) >> 1};
}

// The extended position of an output sample, as a run of them accumulates
// it from the first.
double firstPosition(const Axis& axis, int at)
{
    return (at + 0.5) * axis.residual - 0.5 - axis.offset;
}

// The boxed rows a reduction made last, shared by its workers: a strip's
// kernel reaches back into boxed rows the strip before made, in the same
// request or the one before. A sequential reader could not give those
// input rows again (its workers' requests reach the generator through the
// output's line cache, one at a time and in order), so each input row is
// read once, from the top; a random-access reader need not read them again
// either: where a box is many rows tall, a kernel of a few boxed rows
// reaches back hundreds of input rows, which the source's reader may have
// let go as read.
struct BoxedWindow {
    std::mutex mutex;
    // Boxed rows of input columns [left, left + width), each its bytes, by
    // row: a row is made once and kept in its own block, so keeping more of
    // them never copies those kept.
    int left = 0;
    int width = 0;
    std::map<int, std::vector<uint8_t>> held;
    // Output pixels made since the rows held last went.
    uint64_t made = 0;

    // The boxed rows [from, to] of the columns, each of `samples` samples,
    // at `rows[0..to - from]`: those held are kept, the others made by
    // `make(a, b, into)`. Other rows are kept while they fit kWindowBytes
    // and `requestRows` rows (those the request spans, which its other
    // columns ask for again) beyond the strip's rows, the nearest first:
    // workers finishing their requests out of order still find the rows
    // the strips above or below made.
    template <class T, class Make>
    int Cover(int from, int to, int columnsLeft, int columns, int samples, int requestRows, Make make,
              const T** rows)
    {
        const size_t rowBytes = size_t(samples) * sizeof(T);
        if (columnsLeft != left || columns != width)
            held.clear();
        left = columnsLeft;
        width = columns;
        for (int b = from; b <= to; ++b) {
            auto at = held.find(b);
            if (at == held.end()) {
                std::vector<uint8_t> bytes(rowBytes);
                if (make(b, b, reinterpret_cast<T*>(bytes.data())))
                    return -1;
                at = held.emplace(b, std::move(bytes)).first;
            }
            rows[b - from] = reinterpret_cast<const T*>(at->second.data());
        }
        // The rows farthest from the strip go first.
        const size_t room = kWindowBytes / rowBytes + size_t(requestRows) + size_t(to - from + 1);
        while (held.size() > room) {
            const int above = from - held.begin()->first;
            const int below = std::prev(held.end())->first - to;
            if (above <= 0 && below <= 0)
                break;
            if (above >= below)
                held.erase(held.begin());
            else
                held.erase(std::prev(held.end()));
        }
        return 0;
    }

    // `pixels` more output pixels made of `total`: once as many as the
    // output holds have been made, the rows held go (a source is most often
    // made once; one made again makes its boxed rows again).
    void Made(uint64_t pixels, uint64_t total)
    {
        made += pixels;
        if (made >= total) {
            held.clear();
            made = 0;
        }
    }
};

struct QelReduceClass {
    VipsOperationClass parent_class;
};

struct QelReduce {
    VipsOperation parent_instance;
    VipsImage* in;
    VipsImage* out;
    double hshrink;
    double vshrink;
    VipsKernel kernel;
    double gap;
    // Set at build, for the generator.
    Axis across;
    Axis down;
    // The rows' positions start again at each row where the columns are
    // boxed from a random-access input (the columns' box asked for its rows
    // one at a time), else they run on from the top of the region: the
    // positions accumulate as the two passes accumulated them.
    bool rowByRow;
    std::shared_ptr<const Coefficients>* rows;
    std::shared_ptr<const Coefficients>* columns;
    // Only for an input boxed vertically.
    BoxedWindow* window;
};

G_DEFINE_TYPE(QelReduce, qel_reduce_op, VIPS_TYPE_OPERATION)
QEL_LIST_OPERATION_CLASS(qel_reduce_op_get_type)

// Per worker thread: the input region and the scratch of a strip, grown to
// the largest strip met, never per row or pixel.
// The scratch of one sample type: the rows' sums are 16 bits for 8-bit
// samples (as the vector programs keep them), 32 for 16-bit ones.
template <class T> struct Scratch {
    using RowSum = std::conditional_t<sizeof(T) == 1, int16_t, int>;
    std::vector<T> reducedRows;
    std::vector<const T*> lines;
    std::vector<const T*> boxedRows;
    std::vector<RowSum> rowSums;
    std::vector<T> boxedLine;
    std::vector<T> extendedLine;
};

struct Sequence {
    VipsRegion* in;
    std::vector<Tap> columnTaps;
    std::vector<Tap> rowTaps;
    std::vector<int> sums;
    // The 16-bit sums of a run of 8-bit rows of a box.
    std::vector<uint16_t> partialSums;
    Scratch<uint8_t> narrow;
    Scratch<uint16_t> wide;
    template <class T> Scratch<T>& scratch();
};

template <> Scratch<uint8_t>& Sequence::scratch<uint8_t>()
{
    return narrow;
}
template <> Scratch<uint16_t>& Sequence::scratch<uint16_t>()
{
    return wide;
}

template <class T> T* sized(std::vector<T>& scratch, size_t count)
{
    if (scratch.size() < count)
        scratch.resize(count);
    return scratch.data();
}

void* start(VipsImage*, void* a, void*)
{
    auto* in = static_cast<VipsImage*>(a);
    auto* sequence = new Sequence{};
    sequence->in = vips_region_new(in);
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

// One output row of `count` 8-bit samples from `points` input rows, as the
// vector programs compute it. Where the coefficients are bounded no sum
// saturates, and the plain 16-bit sums (which the compiler vectorises) are
// the same sums.
void reduceRow(uint8_t* __restrict q, const uint8_t* const* lines, const Coefficients& table, int phase,
               int16_t* __restrict sums, int count)
{
    const int16_t* c = table.vectorRow(phase);
    const bool bounded = table.bounded[size_t(phase)] != 0;
    for (int z = 0; z < count; ++z)
        sums[z] = 32;
    for (int i = 0; i < table.points; ++i) {
        const uint8_t* __restrict line = lines[i];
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

// One integer sum of the kernel, rounded and clamped to the sample's range.
template <class T> T roundedSample(int sum)
{
    sum = (sum + (1 << (kColumnShift - 1))) >> kColumnShift;
    return static_cast<T>(std::clamp(sum, 0, int(std::numeric_limits<T>::max())));
}

// One output row of `count` 16-bit samples from `points` input rows: the
// integer coefficients, row by row into 32-bit sums (which no table taken
// for 16 bits lets leave them, so the order of the sums is free).
void reduceRow(uint16_t* __restrict q, const uint16_t* const* lines, const Coefficients& table, int phase,
               int* __restrict sums, int count)
{
    const int* c = table.integerRow(phase);
    for (int z = 0; z < count; ++z)
        sums[z] = 0;
    for (int i = 0; i < table.points; ++i) {
        const uint16_t* __restrict line = lines[i];
        const int weight = c[i];
        for (int z = 0; z < count; ++z)
            sums[z] += weight * line[z];
    }
    for (int z = 0; z < count; ++z)
        q[z] = roundedSample<uint16_t>(sums[z]);
}

// One output row of `width` pixels of `bands` samples from the extended
// line, each pixel the kernel from its tap on.
template <class T, int kBands>
void reduceColumns(T* __restrict q, const T* __restrict line, const Tap* taps, int first,
                   const Coefficients& table, int width, int runtimeBands)
{
    const int bands = kBands > 0 ? kBands : runtimeBands;
    const int points = table.points;
    for (int x = 0; x < width; ++x) {
        const int* c = table.integerRow(taps[x].phase);
        const T* p = line + size_t(taps[x].first - first) * size_t(bands);
        for (int z = 0; z < bands; ++z) {
            int sum = 0;
            for (int i = 0; i < points; ++i)
                sum += c[i] * p[i * bands + z];
            q[z] = roundedSample<T>(sum);
        }
        q += bands;
    }
}

template <class T>
void reduceColumnsOf(T* q, const T* line, const Tap* taps, int first, const Coefficients& table, int width,
                     int bands)
{
    switch (bands) {
    case 1:
        return reduceColumns<T, 1>(q, line, taps, first, table, width, bands);
    case 3:
        return reduceColumns<T, 3>(q, line, taps, first, table, width, bands);
    case 4:
        return reduceColumns<T, 4>(q, line, taps, first, table, width, bands);
    default:
        return reduceColumns<T, 0>(q, line, taps, first, table, width, bands);
    }
}

// Box averages of `box` samples `step` apart, rounded: the last block's
// missing samples are copies of the last one.
template <class T> void averageInto(T* q, const int* sums, int count, int box)
{
    for (int z = 0; z < count; ++z)
        q[z] = static_cast<T>((sums[z] + box / 2) / box);
}

template <class T> const T* sampleAt(VipsRegion* region, int x, int y)
{
    return reinterpret_cast<const T*>(VIPS_REGION_ADDR(region, x, y));
}

// Adds one row, or two, to the sums: plain loops over restricted pointers,
// which the compiler vectorises.
template <class S, class T> void addRow(S* __restrict sums, const T* __restrict p, int count)
{
    for (int z = 0; z < count; ++z)
        sums[z] = static_cast<S>(sums[z] + p[z]);
}

template <class S, class T>
void addRows(S* __restrict sums, const T* __restrict p, const T* __restrict r, int count)
{
    for (int z = 0; z < count; ++z)
        sums[z] = static_cast<S>(sums[z] + (p[z] + r[z]));
}

// The rows of a box summed in the narrowest sums that cannot wrap: 8-bit
// rows in 16 bits for up to 257 rows at a time (257 x 255 is 65535), carried
// into the 32-bit sums between runs; 16-bit rows straight into them. The
// sums are the same whatever the order, so the average is too.
template <class T> struct BoxSums;

template <> struct BoxSums<uint8_t> {
    static constexpr int kRun = 257;
    int* sums;
    uint16_t* partial;
    int count;
    int inRun = 0;
    bool carried = false;
    BoxSums(Sequence& s, int n)
        : sums(sized(s.sums, size_t(n))), partial(sized(s.partialSums, size_t(n))), count(n)
    {
    }
    void start()
    {
        std::fill(partial, partial + count, uint16_t(0));
        inRun = 0;
        carried = false;
    }
    // Adds the row p and, where given, the row r.
    void add(const uint8_t* p, const uint8_t* r)
    {
        if (inRun + (r ? 2 : 1) > kRun)
            carry();
        if (r)
            addRows(partial, p, r, count);
        else
            addRow(partial, p, count);
        inRun += r ? 2 : 1;
    }
    void carry()
    {
        if (carried)
            addRow(sums, partial, count);
        else
            std::copy(partial, partial + count, sums);
        carried = true;
        std::fill(partial, partial + count, uint16_t(0));
        inRun = 0;
    }
    void averageInto(uint8_t* q, int box)
    {
        if (!carried) {
            for (int z = 0; z < count; ++z)
                q[z] = static_cast<uint8_t>((partial[z] + box / 2) / box);
            return;
        }
        carry();
        ::averageInto(q, sums, count, box);
    }
};

template <> struct BoxSums<uint16_t> {
    int* sums;
    int count;
    BoxSums(Sequence& s, int n) : sums(sized(s.sums, size_t(n))), count(n) {}
    void start() { std::fill(sums, sums + count, 0); }
    void add(const uint16_t* p, const uint16_t* r)
    {
        if (r)
            addRows(sums, p, r, count);
        else
            addRow(sums, p, count);
    }
    void averageInto(uint16_t* q, int box) { ::averageInto(q, sums, count, box); }
};

// The boxed rows [first, last] over input columns [left, left + width): each
// the average of its box of input rows, asked of the input a strip of rows
// at a time.
template <class T>
int boxRows(Sequence& s, const QelReduce& op, int first, int last, int left, int width, T* into)
{
    const Axis& down = op.down;
    const int count = width * op.in->Bands;
    BoxSums<T> box(s, count);
    for (int b = first; b <= last; ++b) {
        const int top = down.boxFirst(b);
        const int end = down.boxEnd(b);
        box.start();
        // A strip's worth of input rows at a time, two rows a pass.
        for (int from = top; from < end; from += kStripRows) {
            const VipsRect area{left, from, width, std::min(kStripRows, end - from)};
            if (vips_region_prepare(s.in, &area))
                return -1;
            int y = from;
            for (; y + 1 < VIPS_RECT_BOTTOM(&area); y += 2)
                box.add(sampleAt<T>(s.in, left, y), sampleAt<T>(s.in, left, y + 1));
            if (y < VIPS_RECT_BOTTOM(&area))
                box.add(sampleAt<T>(s.in, left, y), nullptr);
        }
        // The last block's missing rows: copies of the last row, still in
        // the region.
        for (int y = end; y < top + down.box; ++y)
            box.add(sampleAt<T>(s.in, left, end - 1), nullptr);
        box.averageInto(into + size_t(b - first) * size_t(count), down.box);
    }
    return 0;
}

// The input columns [left, left + width) of one strip of output rows after
// the rows' pass: `rows` gets a pointer to each.
template <class T>
int reduceStripRows(Sequence& s, const QelReduce& op, int top, int height, const Tap* taps, int left,
                    int width, int requestRows, const T** rows)
{
    const Axis& down = op.down;
    Scratch<T>& scratch = s.scratch<T>();
    const int count = width * op.in->Bands;
    int first = top, last = top + height - 1;
    if (down.kernel()) {
        first = down.unextend(taps[0].first);
        last = down.unextend(taps[height - 1].first + down.points - 1);
    }
    // The boxed rows [first, last], held by the window or in the input
    // region.
    const T* boxed = nullptr;
    size_t stride = 0;
    const T** held = nullptr;
    size_t offset = 0;
    if (down.box > 1) {
        // A tall box boxes the input's whole width (see kTallBox).
        const bool whole = down.box >= kTallBox;
        const int boxLeft = whole ? 0 : left;
        const int boxWidth = whole ? op.in->Xsize : width;
        const auto make = [&](int from, int to, T* into) {
            return boxRows(s, op, from, to, boxLeft, boxWidth, into);
        };
        held = sized(scratch.boxedRows, size_t(last - first + 1));
        if (op.window->Cover<T>(first, last, boxLeft, boxWidth, boxWidth * op.in->Bands, requestRows, make,
                                held))
            return -1;
        offset = size_t(left - boxLeft) * size_t(op.in->Bands);
    } else {
        const VipsRect area{left, first, width, last - first + 1};
        if (vips_region_prepare(s.in, &area))
            return -1;
        boxed = sampleAt<T>(s.in, left, first);
        stride = size_t(VIPS_REGION_LSKIP(s.in)) / sizeof(T);
    }
    auto boxedRow = [&](int b) {
        return held ? held[b - first] + offset : boxed + size_t(b - first) * stride;
    };
    if (!down.kernel()) {
        for (int y = 0; y < height; ++y)
            rows[y] = boxedRow(top + y);
        return 0;
    }
    const Coefficients& table = **op.rows;
    const T** lines = sized(scratch.lines, size_t(down.points));
    auto* sums = sized(scratch.rowSums, size_t(count));
    T* reduced = sized(scratch.reducedRows, size_t(height) * size_t(count));
    for (int y = 0; y < height; ++y) {
        for (int i = 0; i < down.points; ++i)
            lines[i] = boxedRow(down.unextend(taps[y].first + i));
        T* q = reduced + size_t(y) * size_t(count);
        reduceRow(q, lines, table, taps[y].phase, sums, count);
        rows[y] = q;
    }
    return 0;
}

template <class T> int generateOf(VipsRegion* out, Sequence& s, const QelReduce& op)
{
    const Axis& across = op.across;
    const Axis& down = op.down;
    Scratch<T>& scratch = s.scratch<T>();
    const VipsRect& r = out->valid;
    const int bands = op.in->Bands;
    std::unique_lock<std::mutex> windowLock;
    if (op.window)
        windowLock = std::unique_lock<std::mutex>(op.window->mutex);

    // The columns: output ones, the extended boxed ones their kernels reach,
    // the boxed ones those copy and the input columns those average.
    Tap* columnTaps = sized(s.columnTaps, size_t(r.width));
    int firstBoxed = r.left, lastBoxed = r.left + r.width - 1;
    int firstExtended = 0, lastExtended = 0;
    if (across.kernel()) {
        double x = firstPosition(across, r.left);
        for (int i = 0; i < r.width; ++i, x += across.residual)
            columnTaps[i] = tapAt(x);
        firstExtended = columnTaps[0].first;
        lastExtended = columnTaps[r.width - 1].first + across.points - 1;
        firstBoxed = across.unextend(firstExtended);
        lastBoxed = across.unextend(lastExtended);
    }
    const int left = across.boxFirst(firstBoxed);
    const int width = across.boxEnd(lastBoxed) - left;
    const int boxedWidth = lastBoxed - firstBoxed + 1;

    // The boxed rows the request spans: a kernel's reach beyond its rows
    // times the residual factor.
    const int requestRows = down.box > 1 ? int(std::ceil(r.height * down.residual)) + down.points + 1 : 0;
    Tap* rowTaps = sized(s.rowTaps, size_t(kStripRows));
    const T* rows[kStripRows];
    double y = firstPosition(down, r.top);
    for (int top = r.top; top < VIPS_RECT_BOTTOM(&r); top += kStripRows) {
        const int height = std::min(kStripRows, VIPS_RECT_BOTTOM(&r) - top);
        if (down.kernel())
            for (int i = 0; i < height; ++i, y += down.residual)
                rowTaps[i] = tapAt(op.rowByRow ? firstPosition(down, top + i) : y);
        if (reduceStripRows(s, op, top, height, rowTaps, left, width, requestRows, rows))
            return -1;
        for (int i = 0; i < height; ++i) {
            T* q = reinterpret_cast<T*>(VIPS_REGION_ADDR(out, r.left, top + i));
            // The boxed columns of the row: the row itself without a box.
            const T* boxed = rows[i];
            if (across.box > 1) {
                const int count = boxedWidth * bands;
                int* sums = sized(s.sums, size_t(count));
                T* line = sized(scratch.boxedLine, size_t(count));
                for (int c = firstBoxed; c <= lastBoxed; ++c) {
                    int* sum = sums + size_t(c - firstBoxed) * size_t(bands);
                    std::fill(sum, sum + bands, 0);
                    const int end = across.boxEnd(c);
                    for (int x = across.boxFirst(c); x < across.boxFirst(c) + across.box; ++x) {
                        const T* p = rows[i] + size_t(std::min(x, end - 1) - left) * size_t(bands);
                        for (int z = 0; z < bands; ++z)
                            sum[z] += p[z];
                    }
                }
                averageInto(line, sums, count, across.box);
                boxed = line;
            }
            if (!across.kernel()) {
                std::memcpy(q, boxed, size_t(r.width) * size_t(bands) * sizeof(T));
                continue;
            }
            // The extended line: edge pixels copied beyond both ends.
            T* extended =
                sized(scratch.extendedLine, size_t(lastExtended - firstExtended + 1) * size_t(bands));
            for (int e = firstExtended; e <= lastExtended; ++e)
                std::memcpy(extended + size_t(e - firstExtended) * size_t(bands),
                            boxed + size_t(across.unextend(e) - firstBoxed) * size_t(bands),
                            size_t(bands) * sizeof(T));
            reduceColumnsOf(q, extended, columnTaps, firstExtended, **op.columns, r.width, bands);
        }
    }
    if (op.window)
        op.window->Made(uint64_t(r.width) * uint64_t(r.height),
                        uint64_t(out->im->Xsize) * uint64_t(out->im->Ysize));
    return 0;
}

int generate(VipsRegion* out, void* vs, void*, void* b, gboolean*)
{
    auto& s = *static_cast<Sequence*>(vs);
    const auto& op = *static_cast<const QelReduce*>(b);
    if (op.in->BandFmt == VIPS_FORMAT_USHORT)
        return generateOf<uint16_t>(out, s, op);
    return generateOf<uint8_t>(out, s, op);
}

bool reducible(const VipsImage* in)
{
    return in->Coding == VIPS_CODING_NONE &&
           (in->BandFmt == VIPS_FORMAT_UCHAR || in->BandFmt == VIPS_FORMAT_USHORT);
}

bool wide(const VipsImage* in)
{
    return in->BandFmt == VIPS_FORMAT_USHORT;
}

// Whether the kernels' points are within what libvips computes as this
// operation does: the 8-bit rows' vector programs take fewer points than
// plain C.
bool pointsFit(const VipsImage* in, const Axis& across, const Axis& down)
{
    const int mostRows = wide(in) ? kMostPoints : kMostVectorPoints;
    return (!down.kernel() || (down.points >= 1 && down.points <= mostRows)) &&
           (!across.kernel() || (across.points >= 1 && across.points <= kMostPoints));
}

// Whether no box sum or kernel sum of the samples leaves 32 bits. 8-bit
// boxes never come near; the 16-bit ones do for boxes of 32769 rows.
bool sumsFit(const VipsImage* in, const Axis& across, const Axis& down, const Coefficients* rows,
             const Coefficients* columns)
{
    const int64_t most = wide(in) ? kMostWide : 255;
    auto boxFits = [most](const Axis& axis) { return most * axis.box + axis.box / 2 <= INT32_MAX; };
    return boxFits(across) && boxFits(down) && (!columns || columns->holds(most)) &&
           (!rows || !wide(in) || rows->holds(most));
}

std::shared_ptr<const Coefficients> rowsCoefficients(const VipsImage* in, VipsKernel kernel, const Axis& down)
{
    return sharedCoefficients(wide(in) ? Form::Integer : Form::Vector, kernel, down.residual, down.points);
}

std::shared_ptr<const Coefficients> columnsCoefficients(VipsKernel kernel, const Axis& across)
{
    return sharedCoefficients(Form::Integer, kernel, across.residual, across.points);
}

int qel_reduce_op_build(VipsObject* object)
{
    auto* op = reinterpret_cast<QelReduce*>(object);
    const char* domain = VIPS_OBJECT_GET_CLASS(object)->nickname;
    auto fail = [domain](const char* message) {
        vips_error(domain, "%s", message);
        return -1;
    };
    g_object_set(object, "out", vips_image_new(), nullptr);
    if (VIPS_OBJECT_CLASS(qel_reduce_op_parent_class)->build(object))
        return -1;
    auto** t = reinterpret_cast<VipsImage**>(vips_object_local_array(object, 2));
    VipsImage* in = op->in;
    if (!reducible(in))
        return fail("uncoded 8-bit or 16-bit unsigned input only");
    if (!(op->vshrink >= 1.0) || !(op->hshrink >= 1.0))
        return fail("reduce factor should be >= 1.0");
    if (op->gap > 0.0 && op->gap < 1.0 && op->kernel != VIPS_KERNEL_NEAREST)
        return fail("reduce gap should be >= 1.0");
    if (pointsOf(op->kernel, 1.0) == 0)
        return fail("unknown kernel");
    op->across = axisOf(in->Xsize, op->hshrink, op->kernel, op->gap);
    op->down = axisOf(in->Ysize, op->vshrink, op->kernel, op->gap);
    if (op->across.size <= 0 || op->down.size <= 0)
        return fail("image has shrunk to nothing");
    if (!pointsFit(in, op->across, op->down))
        return fail("reduce factor too large");
    if (op->across.box == 1 && !op->across.kernel() && op->down.box == 1 && !op->down.kernel())
        return vips_image_write(in, op->out);
    if (op->down.kernel())
        op->rows = new std::shared_ptr<const Coefficients>(rowsCoefficients(in, op->kernel, op->down));
    if (op->across.kernel())
        op->columns = new std::shared_ptr<const Coefficients>(columnsCoefficients(op->kernel, op->across));
    if (!sumsFit(in, op->across, op->down, op->rows ? op->rows->get() : nullptr,
                 op->columns ? op->columns->get() : nullptr))
        return fail("reduce factor too large");
    // A sequential input is read in order through a small line cache on the
    // output: every request reaches the generator one at a time and in
    // order, and a worker late with an early strip still finds its rows.
    const bool sequential = vips_image_is_sequential(in);
    op->rowByRow = op->across.box > 1 && !sequential;
    if (op->down.box > 1)
        op->window = new BoxedWindow;
    VipsImage* reduced = sequential ? (t[0] = vips_image_new()) : op->out;
    if (vips_image_pipelinev(reduced, VIPS_DEMAND_STYLE_THINSTRIP, in, nullptr))
        return -1;
    reduced->Xsize = op->across.output();
    reduced->Ysize = op->down.output();
    if (vips_image_generate(reduced, start, generate, stop, in, op))
        return -1;
    vips_reorder_margin_hint(reduced, std::max(op->across.points, op->down.points));
    if (!sequential)
        return 0;
    if (vips_sequential(reduced, &t[1], "tile_height", 10, nullptr))
        return -1;
    return vips_image_write(t[1], op->out);
}

void qel_reduce_op_finalize(GObject* object)
{
    auto* op = reinterpret_cast<QelReduce*>(object);
    delete op->rows;
    op->rows = nullptr;
    delete op->columns;
    op->columns = nullptr;
    delete op->window;
    op->window = nullptr;
    G_OBJECT_CLASS(qel_reduce_op_parent_class)->finalize(object);
}

void qel_reduce_op_class_init(QelReduceClass* klass)
{
    GObjectClass* gobject_class = G_OBJECT_CLASS(klass);
    VipsObjectClass* object_class = VIPS_OBJECT_CLASS(klass);
    VipsOperationClass* operation_class = VIPS_OPERATION_CLASS(klass);
    gobject_class->finalize = qel_reduce_op_finalize;
    gobject_class->set_property = vips_object_set_property;
    gobject_class->get_property = vips_object_get_property;
    object_class->nickname = "qel_reduce";
    object_class->description = "reduce an 8-bit or 16-bit image in both directions with a kernel";
    object_class->build = qel_reduce_op_build;
    operation_class->flags = VIPS_OPERATION_SEQUENTIAL;
    VIPS_ARG_IMAGE(klass, "in", 1, "Input", "Input image", VIPS_ARGUMENT_REQUIRED_INPUT,
                   G_STRUCT_OFFSET(QelReduce, in));
    VIPS_ARG_IMAGE(klass, "out", 2, "Output", "Output image", VIPS_ARGUMENT_REQUIRED_OUTPUT,
                   G_STRUCT_OFFSET(QelReduce, out));
    VIPS_ARG_DOUBLE(klass, "hshrink", 3, "Hshrink", "Horizontal shrink factor", VIPS_ARGUMENT_REQUIRED_INPUT,
                    G_STRUCT_OFFSET(QelReduce, hshrink), 1.0, 1000000.0, 1.0);
    VIPS_ARG_DOUBLE(klass, "vshrink", 4, "Vshrink", "Vertical shrink factor", VIPS_ARGUMENT_REQUIRED_INPUT,
                    G_STRUCT_OFFSET(QelReduce, vshrink), 1.0, 1000000.0, 1.0);
    VIPS_ARG_ENUM(klass, "kernel", 5, "Kernel", "Resampling kernel", VIPS_ARGUMENT_REQUIRED_INPUT,
                  G_STRUCT_OFFSET(QelReduce, kernel), VIPS_TYPE_KERNEL, VIPS_KERNEL_LANCZOS3);
    VIPS_ARG_DOUBLE(klass, "gap", 6, "Gap", "Reducing gap", VIPS_ARGUMENT_REQUIRED_INPUT,
                    G_STRUCT_OFFSET(QelReduce, gap), 0.0, 1000000.0, 0.0);
}

void qel_reduce_op_init(QelReduce*) {}

// "qel_reducev": the same operation with a horizontal factor of 1, under
// its own name, so its errors name it.
using QelReduceRows = QelReduce;
using QelReduceRowsClass = QelReduceClass;

G_DEFINE_TYPE(QelReduceRows, qel_reducev_op, qel_reduce_op_get_type())
QEL_LIST_OPERATION_CLASS(qel_reducev_op_get_type)

void qel_reducev_op_class_init(QelReduceRowsClass* klass)
{
    VipsObjectClass* object_class = VIPS_OBJECT_CLASS(klass);
    object_class->nickname = "qel_reducev";
    object_class->description = "reduce an 8-bit or 16-bit image vertically with a kernel";
}

void qel_reducev_op_init(QelReduceRows*) {}

int fail(const char* domain, const char* message)
{
    vips_error(domain, "%s", message);
    return -1;
}

int reduceThrough(const char* name, VipsImage* in, VipsImage* out, double hshrink, double vshrink, int kernel,
                  double gap)
{
    if (!in || !out)
        return fail(name, "no input or output image");
    qel_reducev_op_get_type();
    VipsImage* result = nullptr;
    if (vips_call(name, in, &result, hshrink, vshrink, VipsKernel(kernel), gap, nullptr))
        return -1;
    return qelvips::AdoptResultGenerator(result, out);
}

} // namespace

extern "C" int qel_reduce_exact(const VipsImage* in, double hshrink, double vshrink, int kernel, double gap)
{
    // 8-bit rows are libvips' vector programs' only while those run.
    if (!in || !reducible(in) || (!wide(in) && !vips_vector_isenabled()))
        return 0;
    const auto k = VipsKernel(kernel);
    if (k == VIPS_KERNEL_NEAREST || pointsOf(k, 1.0) == 0 || !(vshrink >= 1.0) || !(hshrink >= 1.0) ||
        (gap > 0.0 && gap < 1.0))
        return 0;
    const Axis down = axisOf(in->Ysize, vshrink, k, gap);
    const Axis across = axisOf(in->Xsize, hshrink, k, gap);
    if (down.size <= 0 || across.size <= 0 || !pointsFit(in, across, down))
        return 0;
    const auto rows = down.kernel() ? rowsCoefficients(in, k, down) : nullptr;
    const auto columns = across.kernel() ? columnsCoefficients(k, across) : nullptr;
    return sumsFit(in, across, down, rows.get(), columns.get());
}

extern "C" int qel_reduce(VipsImage* in, VipsImage* out, double hshrink, double vshrink, int kernel,
                          double gap)
{
    return reduceThrough("qel_reduce", in, out, hshrink, vshrink, kernel, gap);
}

extern "C" int qel_reducev_exact(const VipsImage* in, double vshrink, int kernel, double gap)
{
    return qel_reduce_exact(in, 1.0, vshrink, kernel, gap);
}

extern "C" int qel_reducev(VipsImage* in, VipsImage* out, double vshrink, int kernel, double gap)
{
    return reduceThrough("qel_reducev", in, out, 1.0, vshrink, kernel, gap);
}
