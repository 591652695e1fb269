// Ink limit, "qel_inklimit": where a pixel's total ink (the sum of M - v over
// its bands) exceeds the limit, the inks of every band but the excluded one
// are scaled by one factor so that, with the excluded band's ink counted as
// spent, the total meets the limit. A point operation: each output pixel
// depends on its input pixel only.

#include "QelInkOperations.h"
#include "QelOperation.h"
#include "QelPipeline.h"

#include <cstdint>
#include <cstring>

namespace {

struct InkLimitRecord {
    int limit;    // in sample units: percent x M / 100
    int excluded; // a band of the image, or -1
    int full;     // M
};

template <class T> void limitLine(const InkLimitRecord& rec, const T* in, T* out, int width, int bands)
{
    const int64_t M = rec.full;
    const int e = rec.excluded;
    // The inks of a pixel are summed as the sum of its samples taken from
    // bands x M, in 32 bits where no sum of the line's format can overflow.
    const int64_t allFull = M * bands;
    const bool narrow = allFull <= INT32_MAX;
    for (int x = 0; x < width; ++x, in += bands, out += bands) {
        int64_t sum;
        if (narrow) {
            int32_t samples = 0;
            for (int k = 0; k < bands; ++k)
                samples += in[k];
            sum = allFull - samples;
        } else {
            sum = 0;
            for (int k = 0; k < bands; ++k)
                sum += M - in[k];
        }
        if (rec.limit >= sum) {
            std::memcpy(out, in, sizeof(T) * size_t(bands));
            continue;
        }
        const int64_t spent = e >= 0 ? M - in[e] : 0;
        double d = sum == spent ? 0.0 : double(rec.limit - spent) / double(sum - spent);
        if (d < 0.0)
            d = 0.0;
        for (int k = 0; k < bands; ++k)
            out[k] = k == e ? in[k] : T(M - int64_t(double(M - in[k]) * d));
    }
}

int inkLimitGenerate(VipsRegion* out, void* sequence, void*, void* b, gboolean*)
{
    auto* ir = static_cast<VipsRegion*>(sequence);
    const auto& rec = *static_cast<const InkLimitRecord*>(b);
    const VipsRect& r = out->valid;
    if (vips_region_prepare(ir, &r))
        return -1;
    const int bands = ir->im->Bands;
    for (int y = 0; y < r.height; ++y) {
        VipsPel* p = VIPS_REGION_ADDR(ir, r.left, r.top + y);
        VipsPel* q = VIPS_REGION_ADDR(out, r.left, r.top + y);
        if (ir->im->BandFmt == VIPS_FORMAT_UCHAR)
            limitLine(rec, p, q, r.width, bands);
        else
            limitLine(rec, reinterpret_cast<const uint16_t*>(p), reinterpret_cast<uint16_t*>(q), r.width, bands);
    }
    return 0;
}

int fail(const char* message)
{
    vips_error("qel_inklimit", "%s", message);
    return -1;
}

struct QelInkLimit {
    VipsOperation parent_instance;
    VipsImage* in;
    VipsImage* out;
    int percent;
    int excluded;
};

struct QelInkLimitClass {
    VipsOperationClass parent_class;
};

G_DEFINE_TYPE(QelInkLimit, qel_inklimit_op, VIPS_TYPE_OPERATION)

int qel_inklimit_op_build(VipsObject* object)
{
    auto* op = reinterpret_cast<QelInkLimit*>(object);
    g_object_set(object, "out", vips_image_new(), nullptr);
    if (VIPS_OBJECT_CLASS(qel_inklimit_op_parent_class)->build(object))
        return -1;
    VipsImage* in = op->in;
    if (vips_image_pio_input(in))
        return -1;
    if (in->Coding == VIPS_CODING_LABQ)
        return fail("unknown coding type");
    if (in->Bbits != 8 && in->Bbits != 16)
        return fail("depth not supported");
    if (in->Type != VIPS_INTERPRETATION_MULTIBAND && in->Type != VIPS_INTERPRETATION_B_W &&
        in->Type != VIPS_INTERPRETATION_CMYK)
        return fail("input space is not supported");
    if (in->BandFmt != VIPS_FORMAT_UCHAR && in->BandFmt != VIPS_FORMAT_USHORT)
        return fail(" unsupported input format");
    // The percentage is at least 0; a negative one would make every inked
    // pixel exceed a limit below nothing.
    if (op->percent < 0)
        return fail("negative ink limit");

    // Copies the input's description to the output too.
    if (qelvips_demand_hint(op->out, VIPS_DEMAND_STYLE_SMALLTILE, in, nullptr))
        return -1;
    auto* rec = static_cast<InkLimitRecord*>(vips_malloc(VIPS_OBJECT(op->out), sizeof(InkLimitRecord)));
    if (!rec)
        return -1;
    rec->full = in->BandFmt == VIPS_FORMAT_UCHAR ? 255 : 65535;
    rec->limit = int(int64_t(op->percent) * rec->full / 100 > INT32_MAX ? INT32_MAX
                                                                       : int64_t(op->percent) * rec->full / 100);
    rec->excluded = op->excluded >= 0 && op->excluded < in->Bands ? op->excluded : -1;
    return vips_image_generate(op->out, vips_start_one, inkLimitGenerate, vips_stop_one, in, rec);
}

void qel_inklimit_op_class_init(QelInkLimitClass* klass)
{
    GObjectClass* gobject_class = G_OBJECT_CLASS(klass);
    VipsObjectClass* object_class = VIPS_OBJECT_CLASS(klass);
    gobject_class->set_property = vips_object_set_property;
    gobject_class->get_property = vips_object_get_property;
    object_class->nickname = "qel_inklimit";
    object_class->description = "cap the total ink of every pixel";
    object_class->build = qel_inklimit_op_build;

    VIPS_ARG_IMAGE(klass, "in", 1, "Input", "Input image", VIPS_ARGUMENT_REQUIRED_INPUT,
                   G_STRUCT_OFFSET(QelInkLimit, in));
    VIPS_ARG_IMAGE(klass, "out", 2, "Output", "Output image", VIPS_ARGUMENT_REQUIRED_OUTPUT,
                   G_STRUCT_OFFSET(QelInkLimit, out));
    VIPS_ARG_INT(klass, "percent", 3, "Percent", "Ink limit in per cent of one band's full ink",
                 VIPS_ARGUMENT_REQUIRED_INPUT, G_STRUCT_OFFSET(QelInkLimit, percent), INT32_MIN, INT32_MAX, 300);
    VIPS_ARG_INT(klass, "excluded", 4, "Excluded", "Band whose ink is kept, or -1",
                 VIPS_ARGUMENT_REQUIRED_INPUT, G_STRUCT_OFFSET(QelInkLimit, excluded), INT32_MIN, INT32_MAX, -1);
}

void qel_inklimit_op_init(QelInkLimit*) {}

} // namespace

extern "C" int qel_inklimit(VipsImage* in, VipsImage* out, int percent, int excludedBand)
{
    qel_inklimit_op_get_type();
    VipsImage* result = nullptr;
    if (!in || !out)
        return fail("no input or output image");
    if (vips_call("qel_inklimit", in, &result, percent, excludedBand, nullptr))
        return -1;
    return qelvips::WriteResult(result, out);
}
