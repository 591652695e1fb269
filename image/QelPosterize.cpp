// Posterize, "qel_posterize": every sample becomes one of levels + 1 evenly
// spaced values. Integer samples are taken on the scale 0..g, g = 65535 when
// the header says 16 bits per sample and 255 otherwise (whatever the band
// format); float and double samples on 0..1. Rounding is half away from 0.

#include "QelInkOperations.h"
#include "QelOperationClasses.h"
#include "QelOperation.h"
#include "QelPipeline.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

namespace {

struct PosterizeRecord {
    double levels;
    double scale; // g
    // For 8- and 16-bit formats, the result of every sample value, indexed
    // by the sample's bits as unsigned (made once a call).
    void* table;
};

template <class T> T quantised(const PosterizeRecord& rec, T sample)
{
    const double n = rec.levels;
    const double g = rec.scale;
    constexpr double lo = double(std::numeric_limits<T>::min());
    constexpr double hi = double(std::numeric_limits<T>::max());
    // Samples above g on the wider formats can land past the type's range:
    // they are held at its ends.
    const double v = std::trunc(std::round(double(sample) / g * n) / n * g);
    return T(v < lo ? lo : v > hi ? hi : v);
}

// The table of the small integer formats: one entry a possible sample.
template <class T> bool fillTable(PosterizeRecord& rec, VipsObject* owner)
{
    using Index = std::make_unsigned_t<T>;
    constexpr size_t entries = size_t(std::numeric_limits<Index>::max()) + 1;
    auto* table = static_cast<T*>(vips_malloc(owner, entries * sizeof(T)));
    if (!table)
        return false;
    for (size_t i = 0; i < entries; ++i)
        table[i] = quantised<T>(rec, T(Index(i)));
    rec.table = table;
    return true;
}

template <class T> void posterizeLine(const PosterizeRecord& rec, const T* in, T* out, size_t count)
{
    const double n = rec.levels;
    if constexpr (std::is_floating_point_v<T>) {
        for (size_t i = 0; i < count; ++i)
            out[i] = T(std::round(double(in[i]) * n) / n);
    } else if constexpr (sizeof(T) <= 2) {
        using Index = std::make_unsigned_t<T>;
        const T* table = static_cast<const T*>(rec.table);
        for (size_t i = 0; i < count; ++i)
            out[i] = table[Index(in[i])];
    } else {
        for (size_t i = 0; i < count; ++i)
            out[i] = quantised<T>(rec, in[i]);
    }
}

template <class T> void posterizeRegion(const PosterizeRecord& rec, VipsRegion* ir, VipsRegion* out)
{
    const VipsRect& r = out->valid;
    const size_t count = size_t(r.width) * size_t(ir->im->Bands);
    for (int y = 0; y < r.height; ++y)
        posterizeLine(rec, reinterpret_cast<const T*>(VIPS_REGION_ADDR(ir, r.left, r.top + y)),
                      reinterpret_cast<T*>(VIPS_REGION_ADDR(out, r.left, r.top + y)), count);
}

int posterizeGenerate(VipsRegion* out, void* sequence, void*, void* b, gboolean*)
{
    auto* ir = static_cast<VipsRegion*>(sequence);
    const auto& rec = *static_cast<const PosterizeRecord*>(b);
    if (vips_region_prepare(ir, &out->valid))
        return -1;
    switch (ir->im->BandFmt) {
    case VIPS_FORMAT_UCHAR: posterizeRegion<uint8_t>(rec, ir, out); break;
    case VIPS_FORMAT_CHAR: posterizeRegion<int8_t>(rec, ir, out); break;
    case VIPS_FORMAT_USHORT: posterizeRegion<uint16_t>(rec, ir, out); break;
    case VIPS_FORMAT_SHORT: posterizeRegion<int16_t>(rec, ir, out); break;
    case VIPS_FORMAT_UINT: posterizeRegion<uint32_t>(rec, ir, out); break;
    case VIPS_FORMAT_INT: posterizeRegion<int32_t>(rec, ir, out); break;
    case VIPS_FORMAT_FLOAT: posterizeRegion<float>(rec, ir, out); break;
    case VIPS_FORMAT_DOUBLE: posterizeRegion<double>(rec, ir, out); break;
    default: return -1;
    }
    return 0;
}

int fail(const char* message)
{
    vips_error("qel_posterize", "%s", message);
    return -1;
}

struct QelPosterize {
    VipsOperation parent_instance;
    VipsImage* in;
    VipsImage* out;
    double levels;
};

struct QelPosterizeClass {
    VipsOperationClass parent_class;
};

G_DEFINE_TYPE(QelPosterize, qel_posterize_op, VIPS_TYPE_OPERATION)
QEL_LIST_OPERATION_CLASS(qel_posterize_op_get_type)

int qel_posterize_op_build(VipsObject* object)
{
    auto* op = reinterpret_cast<QelPosterize*>(object);
    g_object_set(object, "out", vips_image_new(), nullptr);
    if (VIPS_OBJECT_CLASS(qel_posterize_op_parent_class)->build(object))
        return -1;
    VipsImage* in = op->in;
    if (in->Coding != VIPS_CODING_NONE)
        return fail("not uncoded");
    if (in->BandFmt == VIPS_FORMAT_COMPLEX || in->BandFmt == VIPS_FORMAT_DPCOMPLEX)
        return fail("format not supported");
    // No level count gives no levels: 0 and below would divide by zero.
    if (!(op->levels > 0.0))
        return fail("levels must be greater than 0");
    if (vips_image_pio_input(in) || qelvips_demand_hint(op->out, VIPS_DEMAND_STYLE_THINSTRIP, in, nullptr))
        return -1;
    auto* rec = static_cast<PosterizeRecord*>(vips_malloc(VIPS_OBJECT(op->out), sizeof(PosterizeRecord)));
    if (!rec)
        return -1;
    rec->levels = op->levels;
    rec->scale = in->Bbits == 16 ? 65535.0 : 255.0;
    rec->table = nullptr;
    VipsObject* owner = VIPS_OBJECT(op->out);
    const bool filled = in->BandFmt == VIPS_FORMAT_UCHAR    ? fillTable<uint8_t>(*rec, owner)
                        : in->BandFmt == VIPS_FORMAT_CHAR   ? fillTable<int8_t>(*rec, owner)
                        : in->BandFmt == VIPS_FORMAT_USHORT ? fillTable<uint16_t>(*rec, owner)
                        : in->BandFmt == VIPS_FORMAT_SHORT  ? fillTable<int16_t>(*rec, owner)
                                                            : true;
    if (!filled)
        return -1;
    return vips_image_generate(op->out, vips_start_one, posterizeGenerate, vips_stop_one, in, rec);
}

void qel_posterize_op_class_init(QelPosterizeClass* klass)
{
    GObjectClass* gobject_class = G_OBJECT_CLASS(klass);
    VipsObjectClass* object_class = VIPS_OBJECT_CLASS(klass);
    gobject_class->set_property = vips_object_set_property;
    gobject_class->get_property = vips_object_get_property;
    object_class->nickname = "qel_posterize";
    object_class->description = "reduce every sample to a few evenly spaced levels";
    object_class->build = qel_posterize_op_build;

    VIPS_ARG_IMAGE(klass, "in", 1, "Input", "Input image", VIPS_ARGUMENT_REQUIRED_INPUT,
                   G_STRUCT_OFFSET(QelPosterize, in));
    VIPS_ARG_IMAGE(klass, "out", 2, "Output", "Output image", VIPS_ARGUMENT_REQUIRED_OUTPUT,
                   G_STRUCT_OFFSET(QelPosterize, out));
    VIPS_ARG_DOUBLE(klass, "levels", 3, "Levels", "Number of steps between 0 and the full value",
                    VIPS_ARGUMENT_REQUIRED_INPUT, G_STRUCT_OFFSET(QelPosterize, levels), -G_MAXDOUBLE,
                    G_MAXDOUBLE, 2.0);
}

void qel_posterize_op_init(QelPosterize*) {}

} // namespace

extern "C" int qel_posterize(VipsImage* in, VipsImage* out, double levels)
{
    qel_posterize_op_get_type();
    if (!in || !out)
        return fail("no input or output image");
    VipsImage* result = nullptr;
    if (vips_call("qel_posterize", in, &result, levels, nullptr))
        return -1;
    return qelvips::WriteResult(result, out);
}
