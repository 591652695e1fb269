// "qel_cmmconvert": generates the converted image of a profile conversion.
// Each region reads the same rectangle of the input and converts it row by
// row through the conversion's one transform; inverted input rows are
// turned into the framework's sense in a row buffer of the region's own,
// inverted output rows are turned back in place.

#include "QelCmmConversion.h"
#include "QelOperationClasses.h"
#include "QelCmmFormats.h"
#include "QelCmmTransformScope.h"
#include "QelOperation.h"
#include "QelPipeline.h"
#include "QelThreadHandOff.h"

#include <cstdint>

namespace {

using qelvips::CmmConversion;

// Rows of samples turned into their negative (the kernels of the stored
// inversion), one for each sample width.
using InvertFn = void (*)(const VipsPel* in, VipsPel* out, size_t samples);

void invert8(const VipsPel* in, VipsPel* out, size_t samples)
{
    for (size_t i = 0; i < samples; ++i)
        out[i] = VipsPel(255 - in[i]);
}

void invert16(const VipsPel* in8, VipsPel* out8, size_t samples)
{
    const auto* in = reinterpret_cast<const uint16_t*>(in8);
    auto* out = reinterpret_cast<uint16_t*>(out8);
    for (size_t i = 0; i < samples; ++i)
        out[i] = uint16_t(65535 - in[i]);
}

InvertFn invertOf(VipsBandFormat format)
{
    return vips_format_sizeof(format) == 1 ? invert8 : invert16;
}

struct QelCmmConvert {
    VipsOperation parent_instance;
    VipsImage* in;
    VipsImage* out;
    CmmConversion* conversion;
    // Chosen at build.
    InvertFn invertIn;
    InvertFn invertOut;
};

struct QelCmmConvertClass {
    VipsOperationClass parent_class;
};

G_DEFINE_TYPE(QelCmmConvert, qel_cmmconvert, VIPS_TYPE_OPERATION)
QEL_LIST_OPERATION_CLASS(qel_cmmconvert_get_type)

// One region's reading: the input region and, for inverted input, a row.
struct Sequence {
    VipsRegion* in;
    VipsPel* row;
};

void* start(VipsImage* out, void* a, void* b)
{
    auto* in = static_cast<VipsImage*>(a);
    const auto* op = static_cast<const QelCmmConvert*>(b);
    auto* sequence = new Sequence{vips_region_new(in), nullptr};
    if (op->invertIn)
        sequence->row = static_cast<VipsPel*>(g_malloc(VIPS_IMAGE_SIZEOF_PEL(in) * size_t(out->Xsize)));
    return sequence;
}

int stop(void* vsequence, void*, void*)
{
    auto* sequence = static_cast<Sequence*>(vsequence);
    VIPS_UNREF(sequence->in);
    g_free(sequence->row);
    delete sequence;
    return 0;
}

int generate(VipsRegion* out, void* vsequence, void*, void* b, gboolean*)
{
    auto* sequence = static_cast<Sequence*>(vsequence);
    const auto* op = static_cast<const QelCmmConvert*>(b);
    const CmmConversion& c = *op->conversion;
    const VipsRect& r = out->valid;
    if (vips_region_prepare(sequence->in, &r))
        return -1;
    const size_t inSamples = size_t(r.width) * size_t(c.inBands);
    const size_t outSamples = size_t(r.width) * size_t(c.outBands);
    qelCMM_TransformLock lock = qelCMM_LockTransform(c.transform);
    if (!lock)
        return -1;
    int result = 0;
    for (int y = 0; y < r.height && result == 0; ++y) {
        const VipsPel* from = VIPS_REGION_ADDR(sequence->in, r.left, r.top + y);
        VipsPel* to = VIPS_REGION_ADDR(out, r.left, r.top + y);
        if (op->invertIn) {
            op->invertIn(from, sequence->row, inSamples);
            from = sequence->row;
        }
        const int32_t status = qelCMM_ConvertColorsEx(c.transform, from, c.inFormat, c.inBands, to,
                                                      c.outFormat, c.outBands, size_t(r.width), 0);
        if (status != qelCMM_NoErr) {
            // Said here: the writer that pulls the pixels has no reason of its own.
            vips_error(qelvips::kProfileCmmDomain,
                       "the colour framework cannot convert these colours (formats %d to %d, error %d)",
                       c.inFormat, c.outFormat, int(status));
            result = -1;
        } else if (op->invertOut)
            op->invertOut(to, to, outSamples);
    }
    qelCMM_UnlockTransform(lock);
    return result;
}

bool sampleFormatAccepted(VipsBandFormat format)
{
    switch (format) {
    case VIPS_FORMAT_UCHAR:
    case VIPS_FORMAT_CHAR:
    case VIPS_FORMAT_USHORT:
    case VIPS_FORMAT_SHORT:
    case VIPS_FORMAT_FLOAT:
        return true;
    default:
        return false;
    }
}

// The input's samples must be as wide as its format code reads them and
// hold at least its colour, or rows would be read past their end.
bool inputFits(const VipsImage* in, int code)
{
    qelvips::CmmFormatDescription d;
    return qelvips::DescribeCmmFormat(code, d) &&
           vips_format_sizeof(in->BandFmt) == vips_format_sizeof(d.format) &&
           in->Bands >= qelvips::CmmFormatBands(code, d.bands);
}

// Equal transforms of the thread's scope are made once (QelCmmTransformScope.h).
qelCMM_Transform makeTransform(const CmmConversion& c)
{
    const qelCMM_Cache cache = qelvips::TCmmTransformScope::Current();
    if (c.count == 0 || c.skip)
        return qelCMM_CreateDirectColorTrans(cache);
    if (c.proofing)
        return qelCMM_CreateProofingColorTrans(c.profiles[0], c.intents[0], c.profiles[1], c.profiles[2],
                                               uint32_t(c.flags), uint32_t(c.proofFlags), c.density, cache);
    // The variant is the transform's 1-based number among the conversion's.
    return qelCMM_CreateProfileColorTrans2(c.profiles, c.intents, c.count, uint32_t(c.flags), c.engine, 1,
                                           c.density, cache);
}

void freeConversion(VipsImage* image, void* conversion)
{
    qelvips::TakeOverClosing(image);
    delete static_cast<CmmConversion*>(conversion);
}

int qel_cmmconvert_build(VipsObject* object)
{
    auto* op = reinterpret_cast<QelCmmConvert*>(object);
    g_object_set(object, "out", vips_image_new(), nullptr);
    if (op->conversion)
        g_signal_connect(op->out, "close", G_CALLBACK(freeConversion), op->conversion);
    if (VIPS_OBJECT_CLASS(qel_cmmconvert_parent_class)->build(object))
        return -1;
    CmmConversion& c = *op->conversion;
    VipsImage* in = op->in;
    qelvips::CmmFormatDescription d;
    if (!qelvips::DescribeCmmFormat(c.outFormat, d))
        return -1;
    if (!sampleFormatAccepted(in->BandFmt) || !inputFits(in, c.inFormat)) {
        vips_error(qelvips::kProfileCmmDomain, "%s", "Unsupported input format");
        return -1;
    }
    if (!sampleFormatAccepted(d.format)) {
        vips_error(qelvips::kProfileCmmDomain, "%s", " unsupported output format");
        return -1;
    }
    if (!(c.transform = makeTransform(c)))
        return -1;
    op->invertIn = c.invertIn ? invertOf(in->BandFmt) : nullptr;
    op->invertOut = qelvips::CmmOutputInverted(c.outFormat, c.proofing) ? invertOf(d.format) : nullptr;
    if (vips_image_pio_input(in) || qelvips_demand_hint(op->out, VIPS_DEMAND_STYLE_SMALLTILE, in, nullptr))
        return -1;
    VipsImage* out = op->out;
    out->Bands = d.bands;
    out->BandFmt = d.format;
    out->Coding = d.coding;
    out->Type = d.interpretation;
    out->Bbits = d.bits;
    return vips_image_generate(out, start, generate, stop, in, op);
}

void qel_cmmconvert_class_init(QelCmmConvertClass* klass)
{
    GObjectClass* gobject_class = G_OBJECT_CLASS(klass);
    VipsObjectClass* object_class = VIPS_OBJECT_CLASS(klass);
    gobject_class->set_property = vips_object_set_property;
    gobject_class->get_property = vips_object_get_property;
    object_class->nickname = "qel_cmmconvert";
    object_class->description = "colour conversion through a chain of profiles";
    object_class->build = qel_cmmconvert_build;
    // The conversion is the caller's one-off state: never served from the
    // operation cache.
    VIPS_OPERATION_CLASS(klass)->flags = VIPS_OPERATION_NOCACHE;
    VIPS_ARG_IMAGE(klass, "in", 1, "Input", "Input image", VIPS_ARGUMENT_REQUIRED_INPUT,
                   G_STRUCT_OFFSET(QelCmmConvert, in));
    VIPS_ARG_IMAGE(klass, "out", 2, "Output", "Output image", VIPS_ARGUMENT_REQUIRED_OUTPUT,
                   G_STRUCT_OFFSET(QelCmmConvert, out));
    VIPS_ARG_POINTER(klass, "conversion", 3, "Conversion", "The conversion's state, taken over",
                     VIPS_ARGUMENT_REQUIRED_INPUT, G_STRUCT_OFFSET(QelCmmConvert, conversion));
}

void qel_cmmconvert_init(QelCmmConvert*) {}

} // namespace

namespace qelvips {

int GenerateCmmConversion(VipsImage* in, VipsImage* out, CmmConversion* conversion)
{
    qel_cmmconvert_get_type();
    if (!in || !out || !conversion) {
        delete conversion;
        return -1;
    }
    VipsImage* result = nullptr;
    if (vips_call("qel_cmmconvert", in, &result, conversion, nullptr))
        return -1;
    return WriteResult(result, out);
}

} // namespace qelvips
