// Choke and spread, "qel_choke": around every edge pixel of the inspected
// bands a shape template (rectangle or ellipse reaching left, right, top and
// bottom pixels, with or without a linear fall-off) is stamped into the choke
// bands, whose samples then only grow toward the full value M.
//
// An edge pixel is one whose sample v in an inspected band has M - v above
// the threshold and that lies on the image's outer ring or has 2 to 5 full
// neighbours (equal to M) whose longest circular run is 2 to 4. Each output
// sample depends on input samples only and stamps combine by maximum, so the
// result does not depend on the tiling or on the thread count.
//
// A stamp's value at a target grows with the product a x T (the edge pixel's
// strength times the template weight) and does not depend on the band
// otherwise, so the largest product that reaches a target decides its value
// in every choke band. An area is therefore computed as a weighted dilation
// of one plane of edge strengths (a multiply and a maximum per template cell
// and pixel, in row loops the compiler vectorises), followed by one blend per
// pixel and choke band; the edge test itself runs on per-band planes of full
// samples. Work buffers belong to the worker thread's sequence and are reused
// from area to area.

#include "QelChokeTemplate.h"
#include "QelOperationClasses.h"
#include "QelInkOperations.h"
#include "QelOperation.h"
#include "QelThreadHandOff.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

namespace {

constexpr int kMaxBands = 56;

// A template cell that stamps: its column offset and weight.
struct Cell {
    int column;
    uint32_t weight;
};

// The call's record: options with the inspect flags resolved, the template
// and the band lists. Owned by the output image (freed at its close).
struct ChokeRecord {
    ChokeOptions options;
    int full; // M
    bool hasTemplate;
    std::vector<std::vector<Cell>> rows; // cells of weight > 0, rows -top..bottom
    std::vector<int> inspect;
    std::vector<int> choke;
};

void buildTemplate(ChokeRecord& rec)
{
    const ChokeOptions& o = rec.options;
    const std::vector<int32_t> weights = qelchoke::BuildTemplate(o, rec.full);
    rec.hasTemplate = !weights.empty();
    if (!rec.hasTemplate)
        return;
    const int width = o.left + o.right + 1;
    rec.rows.assign(size_t(o.top + o.bottom + 1), {});
    for (int r = -o.top; r <= o.bottom; ++r)
        for (int c = -o.left; c <= o.right; ++c) {
            const int32_t w = weights[size_t(r + o.top) * size_t(width) + size_t(c + o.left)];
            if (w > 0)
                rec.rows[size_t(r + o.top)].push_back({c, uint32_t(w)});
        }
}

// One worker thread's input region and work planes.
struct ChokeSequence {
    VipsRegion* region = nullptr;
    std::vector<uint64_t> full;           // bit b: inspect band b at M; a ring of 0
    std::vector<uint8_t> edge;            // edge pixels of the reaching area
    std::vector<uint32_t> strength;       // a at edge pixels, 0 elsewhere
    std::vector<uint32_t> present;        // all ones at edge pixels, 0 elsewhere
    std::vector<uint32_t> peak;           // one output row: largest a x T + 1, 0 for none
    std::vector<uint32_t> stamp, stamps;  // one row's X and on/off per sample
    std::vector<int> firstEdge, lastEdge; // per row of the reaching area
};

void* startChoke(VipsImage*, void* a, void*)
{
    auto* seq = new ChokeSequence;
    seq->region = vips_region_new(static_cast<VipsImage*>(a));
    return seq;
}

int stopChoke(void* sequence, void*, void*)
{
    auto* seq = static_cast<ChokeSequence*>(sequence);
    g_object_unref(seq->region);
    delete seq;
    return 0;
}

// One output area for samples of type T.
template <class T> void chokeArea(const ChokeRecord& rec, ChokeSequence& seq, VipsRegion* out)
{
    VipsRegion* ir = seq.region;
    const ChokeOptions& o = rec.options;
    const VipsImage* image = ir->im;
    const int bands = image->Bands;
    const int M = rec.full;
    const uint32_t UM = uint32_t(M);
    // The blend shift follows the sample size: 8 or 16.
    constexpr int s = int(sizeof(T)) * 8;
    const VipsRect& area = ir->valid;
    const VipsRect& oa = out->valid;
    const size_t line = size_t(VIPS_REGION_SIZEOF_LINE(out));
    for (int y = 0; y < oa.height; ++y)
        std::memcpy(VIPS_REGION_ADDR(out, oa.left, oa.top + y), VIPS_REGION_ADDR(ir, oa.left, oa.top + y),
                    line);

    const int thr = int(int64_t(M) * int64_t(o.thresholdPercentage) / 100);
    const int right = area.left + area.width;
    const int bottom = area.top + area.height;
    // Negative samples of the signed formats blend as no ink.
    auto clampSample = [M](int v) { return uint32_t(std::clamp(v, 0, M)); };

    // The edge pixels that can reach the output area.
    const int el = std::max(area.left, oa.left - o.right);
    const int er = std::min(right, oa.left + oa.width + o.left);
    const int et = std::max(area.top, oa.top - o.bottom);
    const int eb = std::min(bottom, oa.top + oa.height + o.top);
    if (el >= er || et >= eb)
        return;
    const int ew = er - el, eh = eb - et;
    const size_t cells = size_t(ew) * size_t(eh);
    seq.edge.assign(cells, 0);

    // The full inspect bands of every pixel as one bit a band (at most 56),
    // over the reaching area and a ring of one, 0 outside the input area.
    const int fw = ew + 2, fh = eh + 2;
    const int fx0 = std::max(el - 1, area.left), fx1 = std::min(er + 1, right);
    seq.full.assign(size_t(fw) * size_t(fh), 0);
    for (int fy = 0; fy < fh; ++fy) {
        const int y = et - 1 + fy;
        if (y < area.top || y >= bottom)
            continue;
        const T* p = reinterpret_cast<const T*>(VIPS_REGION_ADDR(ir, fx0, y));
        uint64_t* f = seq.full.data() + size_t(fy) * size_t(fw) + size_t(fx0 - (el - 1));
        for (int x = fx0; x < fx1; ++x, p += bands) {
            uint64_t bits = 0;
            for (int band : rec.inspect)
                bits |= uint64_t(int(p[band]) == M) << band;
            *f++ = bits;
        }
    }
    // The edge rule: a pixel takes part in a band when M - v is above the
    // threshold there; it is an edge on the image's outer ring, or when in one
    // such band its full neighbours form an edge pattern. Only bands with a
    // full neighbour at all need the pattern.
    for (int y = et; y < eb; ++y) {
        const T* p = reinterpret_cast<const T*>(VIPS_REGION_ADDR(ir, el, y));
        uint8_t* e = seq.edge.data() + size_t(y - et) * size_t(ew);
        const uint64_t* f = seq.full.data() + size_t(y - et + 1) * size_t(fw) + 1;
        const bool borderRow = y == 0 || y == image->Ysize - 1;
        for (int i = 0; i < ew; ++i, p += bands) {
            uint64_t takes = 0;
            for (int band : rec.inspect)
                takes |= uint64_t(M - int(p[band]) > thr) << band;
            if (!takes)
                continue;
            const int x = el + i;
            if (borderRow || x == 0 || x == image->Xsize - 1) {
                e[i] = 1;
                continue;
            }
            const uint64_t* c = f + i;
            const uint64_t n[8] = {c[-fw - 1], c[-fw], c[-fw + 1], c[1], c[fw + 1], c[fw], c[fw - 1], c[-1]};
            for (uint64_t left = takes & (n[0] | n[1] | n[2] | n[3] | n[4] | n[5] | n[6] | n[7]); left;
                 left &= left - 1) {
                const int band = std::countr_zero(left);
                unsigned mask = 0;
                for (int k = 0; k < 8; ++k)
                    mask |= unsigned((n[k] >> band) & 1U) << k;
                if (qelchoke::kEdgeMasks[mask]) {
                    e[i] = 1;
                    break;
                }
            }
        }
    }

    // Edge strengths, and the span of edge pixels of each row.
    seq.strength.assign(cells, 0);
    seq.present.assign(cells, 0);
    seq.firstEdge.assign(size_t(eh), INT_MAX);
    seq.lastEdge.assign(size_t(eh), INT_MIN);
    for (int y = et; y < eb; ++y) {
        const size_t row = size_t(y - et) * size_t(ew);
        const T* p = reinterpret_cast<const T*>(VIPS_REGION_ADDR(ir, el, y));
        for (int i = 0; i < ew; ++i) {
            if (!seq.edge[row + size_t(i)])
                continue;
            seq.strength[row + size_t(i)] =
                o.bandAlpha < 0 ? UM : clampSample(int(p[std::ptrdiff_t(i) * bands + o.bandAlpha]));
            seq.present[row + size_t(i)] = UINT32_MAX;
            seq.firstEdge[size_t(y - et)] = std::min(seq.firstEdge[size_t(y - et)], el + i);
            seq.lastEdge[size_t(y - et)] = el + i;
        }
    }

    // Each output row: the largest a x T + 1 over the stamps that reach each
    // pixel (a x T is at most 65535 x 65535, so the sum stays in 32 bits),
    // then the blend of that one stamp into every choke band.
    seq.peak.resize(size_t(oa.width));
    uint32_t* peak = seq.peak.data();
    for (int y = oa.top; y < oa.top + oa.height; ++y) {
        std::fill(peak, peak + oa.width, 0U);
        bool any = false;
        for (int r = -o.top; r <= o.bottom; ++r) {
            const int ey = y - r;
            if (ey < et || ey >= eb || seq.firstEdge[size_t(ey - et)] > seq.lastEdge[size_t(ey - et)])
                continue;
            any = true;
            const size_t row = size_t(ey - et) * size_t(ew);
            const int first = seq.firstEdge[size_t(ey - et)], last = seq.lastEdge[size_t(ey - et)];
            for (const Cell& cell : rec.rows[size_t(r + o.top)]) {
                // Targets x = edge column + cell column, inside the output area.
                const int x0 = std::max(oa.left, first + cell.column);
                const int x1 = std::min(oa.left + oa.width - 1, last + cell.column);
                if (x0 > x1)
                    continue;
                const uint32_t* a = seq.strength.data() + row + size_t(x0 - cell.column - el);
                const uint32_t* m = seq.present.data() + row + size_t(x0 - cell.column - el);
                uint32_t* pk = peak + (x0 - oa.left);
                const uint32_t w = cell.weight;
                const int n = x1 - x0 + 1;
                for (int i = 0; i < n; ++i)
                    pk[i] = std::max(pk[i], (a[i] * w + 1U) & m[i]);
            }
        }
        if (!any)
            continue;
        const T* src = reinterpret_cast<const T*>(VIPS_REGION_ADDR(ir, oa.left, y));
        T* dst = reinterpret_cast<T*>(VIPS_REGION_ADDR(out, oa.left, y));
        if (int(rec.choke.size()) == bands) {
            // Every band changes: one loop over the row's samples, with the
            // pixel's stamp spread over its bands.
            const size_t n = size_t(oa.width) * size_t(bands);
            seq.stamp.resize(n);
            seq.stamps.resize(n);
            for (int i = 0; i < oa.width; ++i) {
                const uint32_t X = peak[i] ? UM - ((UM + (peak[i] - 1U)) >> s) : 0U;
                const uint32_t on = peak[i] ? UINT32_MAX : 0U;
                for (int b = 0; b < bands; ++b) {
                    seq.stamp[size_t(i) * size_t(bands) + size_t(b)] = X;
                    seq.stamps[size_t(i) * size_t(bands) + size_t(b)] = on;
                }
            }
            const uint32_t* xs = seq.stamp.data();
            const uint32_t* ons = seq.stamps.data();
            for (size_t j = 0; j < n; ++j) {
                // A stamp lies in 0..M: a full sample stays full.
                const uint32_t v = clampSample(int(src[j]));
                const int stamped = int(UM - ((UM + xs[j] * (UM - v)) >> s));
                const int d = int(dst[j]);
                dst[j] = T(ons[j] ? std::max(d, stamped) : d);
            }
            continue;
        }
        for (int i = 0; i < oa.width; ++i, src += bands, dst += bands) {
            if (!peak[i])
                continue;
            const uint32_t X = UM - ((UM + (peak[i] - 1U)) >> s);
            for (int band : rec.choke) {
                // A stamp lies in 0..M: a full sample stays full.
                const uint32_t v = clampSample(int(src[band]));
                const int stamped = int(UM - ((UM + X * (UM - v)) >> s));
                dst[band] = T(std::max(int(dst[band]), stamped));
            }
        }
    }
}

int chokeGenerate(VipsRegion* out, void* sequence, void* a, void* b, gboolean*)
{
    auto& seq = *static_cast<ChokeSequence*>(sequence);
    const auto* in = static_cast<const VipsImage*>(a);
    const auto& rec = *static_cast<const ChokeRecord*>(b);
    if (!rec.hasTemplate)
        return -1;
    const ChokeOptions& o = rec.options;
    const VipsRect& r = out->valid;
    VipsRect need = {r.left - (o.right + 1), r.top - (o.bottom + 1), r.width + o.left + o.right + 2,
                     r.height + o.top + o.bottom + 2};
    if (vips_region_prepare(seq.region, &need))
        return -1;
    try {
        switch (in->BandFmt) {
        case VIPS_FORMAT_UCHAR:
            chokeArea<uint8_t>(rec, seq, out);
            break;
        case VIPS_FORMAT_CHAR:
            chokeArea<int8_t>(rec, seq, out);
            break;
        case VIPS_FORMAT_USHORT:
            chokeArea<uint16_t>(rec, seq, out);
            break;
        case VIPS_FORMAT_SHORT:
            chokeArea<int16_t>(rec, seq, out);
            break;
        default:
            return -1;
        }
    } catch (const std::bad_alloc&) {
        vips_error("qel_choke", "%s", "out of memory for the work planes");
        return -1;
    }
    return 0;
}

void freeRecord(VipsImage* image, ChokeRecord* rec)
{
    qelvips::TakeOverClosing(image);
    delete rec;
}

bool fail(const char* message)
{
    vips_error("qel_choke", "%s", message);
    return false;
}

// The checks, in their order.
bool accepted(const ChokeOptions& o, const VipsImage* in)
{
    if (o.left < 0 || o.right < 0 || o.top < 0 || o.bottom < 0)
        return fail("negative pixel margins are not valid");
    if (o.smoothness >= 2)
        return fail(" incorrect smoothness parameter");
    bool anyChoke = false;
    for (int i = 0; i < kMaxBands; ++i) {
        if (o.bandsToChoke[i] && i >= in->Bands)
            return fail("incorrect band to choke");
        if (o.bandsToInspect[i] && i >= in->Bands)
            return fail("incorrect band to inspect");
        anyChoke = anyChoke || o.bandsToChoke[i];
    }
    if (!anyChoke)
        return fail("no choke bands are set");
    if (o.bandAlpha < -1 || o.bandAlpha >= in->Bands)
        return fail("incorrect alpha band");
    if (o.thresholdPercentage > 100)
        return fail("incorrect threshold percentage");
    if (in->Coding != VIPS_CODING_NONE)
        return fail("not uncoded");
    const VipsBandFormat f = in->BandFmt;
    if (f != VIPS_FORMAT_UCHAR && f != VIPS_FORMAT_CHAR && f != VIPS_FORMAT_USHORT && f != VIPS_FORMAT_SHORT)
        return fail("format not supported");
    if (in->Bbits != 8 && in->Bbits != 16)
        return fail("depth not supported");
    // Stamps reach at most the image's size: larger margins only widen the
    // input areas past anything libvips can address.
    if (o.left > VIPS_MAX_COORD || o.right > VIPS_MAX_COORD || o.top > VIPS_MAX_COORD ||
        o.bottom > VIPS_MAX_COORD || int64_t(o.left) + o.right + 1 > int64_t(in->Xsize) * 2 + 1 ||
        int64_t(o.top) + o.bottom + 1 > int64_t(in->Ysize) * 2 + 1)
        return fail("pixel margins larger than the image");
    return true;
}

struct QelChoke {
    VipsOperation parent_instance;
    VipsImage* in;
    VipsImage* out;
    void* options; // a ChokeOptions, copied by the build
};

struct QelChokeClass {
    VipsOperationClass parent_class;
};

G_DEFINE_TYPE(QelChoke, qel_choke_op, VIPS_TYPE_OPERATION)
QEL_LIST_OPERATION_CLASS(qel_choke_op_get_type)

int qel_choke_op_build(VipsObject* object)
{
    auto* op = reinterpret_cast<QelChoke*>(object);
    g_object_set(object, "out", vips_image_new(), nullptr);
    if (VIPS_OBJECT_CLASS(qel_choke_op_parent_class)->build(object))
        return -1;
    if (!op->options) {
        vips_error("qel_choke", "%s", "no options");
        return -1;
    }
    ChokeOptions o;
    std::memcpy(&o, op->options, sizeof o);
    VipsImage* in = op->in;
    if (!accepted(o, in) || vips_image_pio_input(in) ||
        vips_image_pipelinev(op->out, VIPS_DEMAND_STYLE_SMALLTILE, in, nullptr))
        return -1;

    auto* rec = new ChokeRecord{};
    rec->options = o;
    const bool anyInspect =
        std::any_of(o.bandsToInspect, o.bandsToInspect + kMaxBands, [](auto f) { return f != 0; });
    if (!anyInspect)
        std::memcpy(rec->options.bandsToInspect, o.bandsToChoke, kMaxBands);
    for (int i = 0; i < kMaxBands; ++i) {
        if (rec->options.bandsToInspect[i])
            rec->inspect.push_back(i);
        if (rec->options.bandsToChoke[i])
            rec->choke.push_back(i);
    }
    const bool sixteen = in->BandFmt == VIPS_FORMAT_USHORT || in->BandFmt == VIPS_FORMAT_SHORT;
    const bool isSigned = in->BandFmt == VIPS_FORMAT_CHAR || in->BandFmt == VIPS_FORMAT_SHORT;
    rec->full = sixteen ? (isSigned ? 32767 : 65535) : (isSigned ? 127 : 255);
    buildTemplate(*rec);
    g_signal_connect(op->out, "close", G_CALLBACK(freeRecord), rec);
    return vips_image_generate(op->out, startChoke, chokeGenerate, stopChoke, in, rec);
}

void qel_choke_op_class_init(QelChokeClass* klass)
{
    GObjectClass* gobject_class = G_OBJECT_CLASS(klass);
    VipsObjectClass* object_class = VIPS_OBJECT_CLASS(klass);
    VipsOperationClass* operation_class = VIPS_OPERATION_CLASS(klass);
    gobject_class->set_property = vips_object_set_property;
    gobject_class->get_property = vips_object_get_property;
    object_class->nickname = "qel_choke";
    object_class->description = "choke and spread bands around the edges of others";
    object_class->build = qel_choke_op_build;
    // The options travel by address: the cache must not match two calls
    // whose records differ at one address.
    operation_class->flags = VIPS_OPERATION_NOCACHE;

    VIPS_ARG_IMAGE(klass, "in", 1, "Input", "Input image", VIPS_ARGUMENT_REQUIRED_INPUT,
                   G_STRUCT_OFFSET(QelChoke, in));
    VIPS_ARG_IMAGE(klass, "out", 2, "Output", "Output image", VIPS_ARGUMENT_REQUIRED_OUTPUT,
                   G_STRUCT_OFFSET(QelChoke, out));
    VIPS_ARG_POINTER(klass, "options", 3, "Options", "ChokeOptions record", VIPS_ARGUMENT_REQUIRED_INPUT,
                     G_STRUCT_OFFSET(QelChoke, options));
}

void qel_choke_op_init(QelChoke*) {}

} // namespace

extern "C" int qel_choke(VipsImage* in, VipsImage* out, ChokeOptions options)
{
    qel_choke_op_get_type();
    if (!in || !out) {
        vips_error("qel_choke", "%s", "no input or output image");
        return -1;
    }
    VipsImage* result = nullptr;
    if (vips_call("qel_choke", in, &result, &options, nullptr))
        return -1;
    return qelvips::WriteResult(result, out);
}
