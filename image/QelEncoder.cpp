// "qel_encoder": level indices (the output of a halftone or quantisation step
// with a few levels) turned into codes through the halftoning library's level
// encoder, packed into 1, 2, 4 or 8 bits a sample; at 8 bits every output byte
// is the code of the input sample at the same place. Without a code table the
// codes are spread evenly over 0 to 2^bits - 1 and the result is inverted, so
// that level 0 is no ink (255).

#include "QelOperation.h"
#include "QelOperationClasses.h"
#include "QelOperations.h"
#include "QelSampleOps.h"
#include "libHTEncoder.h"

#include <climits>
#include <cstring>

namespace {

constexpr const char* kDomain = "qel_encoder";

struct QelEncoder {
    VipsOperation parent_instance;
    VipsImage* in;
    VipsImage* out;
    int levels;
    int bits;
    VipsArrayInt* table; // optional: one code a level
    const int* codes;
};

struct QelEncoderClass {
    VipsOperationClass parent_class;
};

G_DEFINE_TYPE(QelEncoder, qel_encoder_op, VIPS_TYPE_OPERATION)
QEL_LIST_OPERATION_CLASS(qel_encoder_op_get_type)

// A worker's input region, encoder and zeroed line buffer.
struct Worker {
    VipsRegion* in;
    libHT_Encoder* encoder;
    VipsPel* line;
};

int stop(void* sequence, void*, void*)
{
    auto* w = static_cast<Worker*>(sequence);
    if (w->in)
        g_object_unref(w->in);
    libHT_DoneEncoder(w->encoder);
    g_free(w->line);
    g_free(w);
    return 0;
}

void* start(VipsImage* out, void* a, void*)
{
    const auto& op = *static_cast<const QelEncoder*>(a);
    auto* w = g_new0(Worker, 1);
    w->in = vips_region_new(op.in);
    w->encoder = libHT_InitEncoder(op.levels, op.bits, op.codes);
    w->line = static_cast<VipsPel*>(g_malloc0(size_t(out->Xsize) * size_t(out->Bands) * 8));
    if (!w->in || !w->encoder) {
        stop(w, nullptr, nullptr);
        return nullptr;
    }
    return w;
}

int generate(VipsRegion* out, void* sequence, void*, void*, gboolean*)
{
    auto* w = static_cast<Worker*>(sequence);
    const VipsRect& r = out->valid;
    if (vips_region_prepare(w->in, &r))
        return -1;
    const int samples = r.width * out->im->Bands;
    for (int y = 0; y < r.height; ++y) {
        libHT_EncodeLine(w->encoder, VIPS_REGION_ADDR(w->in, r.left, r.top + y), w->line, samples);
        std::memcpy(VIPS_REGION_ADDR(out, r.left, r.top + y), w->line, size_t(samples));
    }
    return 0;
}

int qel_encoder_op_build(VipsObject* object)
{
    auto* op = reinterpret_cast<QelEncoder*>(object);
    g_object_set(object, "out", vips_image_new(), nullptr);
    if (VIPS_OBJECT_CLASS(qel_encoder_op_parent_class)->build(object))
        return -1;
    VipsImage* in = op->in;
    if (op->levels < 2) {
        vips_error(kDomain, "%s", "wrong level number, should be >= 2");
        return -1;
    }
    if (in->Coding != VIPS_CODING_NONE) {
        vips_error(kDomain, "%s", "unknown coding type");
        return -1;
    }
    if (in->BandFmt != VIPS_FORMAT_UCHAR || qelvips::BitsPerSample(in) != 8) {
        vips_error(kDomain, "%s", "the levels must be 8-bit unsigned samples");
        return -1;
    }
    const int b = op->bits;
    if ((b != 1 && b != 2 && b != 4 && b != 8) || (1 << b) < op->levels) {
        vips_error(kDomain, "%d levels do not fit codes of %d bits (1, 2, 4 or 8)", op->levels, b);
        return -1;
    }
    op->codes = nullptr;
    if (op->table) {
        int length = 0;
        op->codes = vips_array_int_get(op->table, &length);
        if (length < op->levels) {
            vips_error(kDomain, "the code table holds %d codes for %d levels", length, op->levels);
            return -1;
        }
    }
    if (vips_image_pio_input(in) || vips_image_pipelinev(op->out, VIPS_DEMAND_STYLE_THINSTRIP, in, nullptr))
        return -1;
    op->out->BandFmt = VIPS_FORMAT_UCHAR;
    op->out->Bbits = 8;
    return vips_image_generate(op->out, start, generate, stop, op, nullptr);
}

void qel_encoder_op_class_init(QelEncoderClass* klass)
{
    GObjectClass* gobject_class = G_OBJECT_CLASS(klass);
    VipsObjectClass* object_class = VIPS_OBJECT_CLASS(klass);
    gobject_class->set_property = vips_object_set_property;
    gobject_class->get_property = vips_object_get_property;
    object_class->nickname = "qel_encoder";
    object_class->description = "level indices encoded as packed codes";
    object_class->build = qel_encoder_op_build;
    VIPS_ARG_IMAGE(klass, "in", 1, "Input", "Level indices", VIPS_ARGUMENT_REQUIRED_INPUT,
                   G_STRUCT_OFFSET(QelEncoder, in));
    VIPS_ARG_IMAGE(klass, "out", 2, "Output", "Codes", VIPS_ARGUMENT_REQUIRED_OUTPUT,
                   G_STRUCT_OFFSET(QelEncoder, out));
    VIPS_ARG_INT(klass, "levels", 3, "Levels", "Number of levels (at least 2)", VIPS_ARGUMENT_REQUIRED_INPUT,
                 G_STRUCT_OFFSET(QelEncoder, levels), INT_MIN, INT_MAX, 2);
    VIPS_ARG_INT(klass, "bits", 4, "Bits", "Bits a code: 1, 2, 4 or 8", VIPS_ARGUMENT_REQUIRED_INPUT,
                 G_STRUCT_OFFSET(QelEncoder, bits), INT_MIN, INT_MAX, 8);
    VIPS_ARG_BOXED(klass, "table", 5, "Table", "Code of each level", VIPS_ARGUMENT_OPTIONAL_INPUT,
                   G_STRUCT_OFFSET(QelEncoder, table), VIPS_TYPE_ARRAY_INT);
}

void qel_encoder_op_init(QelEncoder*) {}

} // namespace

extern "C" int qel_encoder(VipsImage* in, VipsImage* out, int levels, int bits, const int* table)
{
    qel_encoder_op_get_type();
    if (!in || !out)
        return -1;
    VipsImage* encoded = nullptr;
    int status = 0;
    if (table) {
        VipsArrayInt* codes = vips_array_int_new(table, levels > 0 ? levels : 0);
        status = vips_call("qel_encoder", in, &encoded, levels, bits, "table", codes, nullptr);
        vips_area_unref(VIPS_AREA(codes));
        return status ? -1 : qelvips::WriteResult(encoded, out);
    }
    if (vips_call("qel_encoder", in, &encoded, levels, bits, nullptr))
        return -1;
    // Without a table the even codes run from no ink at level 0 up: the image
    // is their negative. The inversion's own failure is the result.
    status = qel_invert(encoded, out, 0, encoded->Bands);
    g_object_unref(encoded);
    return status;
}
