// "qel_differences": the absolute difference of two images sample by sample,
// in the format both are matched to, with the largest difference and its
// place recorded.

#include "QelDifferences.h"
#include "QelOperationClasses.h"

#include "QelOperation.h"
#include "QelSampleOps.h"

#include <array>
#include <cstdlib>
#include <mutex>

namespace {

constexpr const char* kDomain = "qel_differences";

struct QelDifferences {
    VipsOperation parent_instance;
    VipsImage* a;
    VipsImage* b;
    VipsImage* out;
    void* info;
    void (*kernel)(const VipsPel*, const VipsPel*, VipsPel*, int samples, int& maximum, int& at);
};

struct QelDifferencesClass {
    VipsOperationClass parent_class;
};

G_DEFINE_TYPE(QelDifferences, qel_differences_op, VIPS_TYPE_OPERATION)
QEL_LIST_OPERATION_CLASS(qel_differences_op_get_type)

// The records' locks, one picked by the record's address.
std::mutex& lockOf(const DifferencesInfo* info)
{
    static std::array<std::mutex, 64> locks;
    return locks[(reinterpret_cast<uintptr_t>(info) / alignof(DifferencesInfo)) % locks.size()];
}

// Differences of a line; the first sample with the line's largest one.
template <class T> void difference(const VipsPel* a8, const VipsPel* b8, VipsPel* o8, int samples, int& maximum, int& at)
{
    const auto* a = reinterpret_cast<const T*>(a8);
    const auto* b = reinterpret_cast<const T*>(b8);
    auto* o = reinterpret_cast<T*>(o8);
    for (int i = 0; i < samples; ++i) {
        const T d = T(std::abs(int(a[i]) - int(b[i])));
        o[i] = d;
        if (int(d) > maximum) {
            maximum = int(d);
            at = i;
        }
    }
}

int generate(VipsRegion* out, void* sequence, void*, void* b, gboolean*)
{
    auto** in = static_cast<VipsRegion**>(sequence);
    const auto& op = *static_cast<const QelDifferences*>(b);
    const VipsRect& r = out->valid;
    if (vips_region_prepare(in[0], &r) || vips_region_prepare(in[1], &r))
        return -1;
    const int bands = out->im->Bands;
    int maximum = -1, band = 0, x = 0, y = 0;
    for (int row = 0; row < r.height; ++row) {
        int lineMaximum = maximum, at = -1;
        op.kernel(VIPS_REGION_ADDR(in[0], r.left, r.top + row), VIPS_REGION_ADDR(in[1], r.left, r.top + row),
                  VIPS_REGION_ADDR(out, r.left, r.top + row), r.width * bands, lineMaximum, at);
        if (at >= 0) {
            maximum = lineMaximum;
            band = at % bands;
            x = r.left + at / bands;
            y = r.top + row;
        }
    }
    if (auto* info = static_cast<DifferencesInfo*>(op.info)) {
        std::lock_guard<std::mutex> hold(lockOf(info));
        if (maximum > info->maximum) {
            info->maximum = maximum;
            info->band = band;
            info->x = x;
            info->y = y;
        }
    }
    return 0;
}

int qel_differences_op_build(VipsObject* object)
{
    auto* op = reinterpret_cast<QelDifferences*>(object);
    g_object_set(object, "out", vips_image_new(), nullptr);
    if (VIPS_OBJECT_CLASS(qel_differences_op_parent_class)->build(object))
        return -1;
    VipsImage *a = nullptr, *b = nullptr;
    if (vips_image_pio_input(op->a) || vips_image_pio_input(op->b) ||
        qelvips::MatchPair(kDomain, op->a, op->b, object, &a, &b) || vips_check_size_same(kDomain, a, b))
        return -1;
    switch (a->BandFmt) {
    case VIPS_FORMAT_UCHAR:
        op->kernel = difference<uint8_t>;
        break;
    case VIPS_FORMAT_CHAR:
        op->kernel = difference<int8_t>;
        break;
    case VIPS_FORMAT_USHORT:
        op->kernel = difference<uint16_t>;
        break;
    case VIPS_FORMAT_SHORT:
        op->kernel = difference<int16_t>;
        break;
    default:
        vips_error(kDomain, "%s", " unsupported input format");
        return -1;
    }
    return qelvips::GeneratePair(op->out, a, b, generate, op);
}

void qel_differences_op_class_init(QelDifferencesClass* klass)
{
    GObjectClass* gobject_class = G_OBJECT_CLASS(klass);
    VipsObjectClass* object_class = VIPS_OBJECT_CLASS(klass);
    gobject_class->set_property = vips_object_set_property;
    gobject_class->get_property = vips_object_get_property;
    object_class->nickname = "qel_differences";
    object_class->description = "absolute differences of two images";
    object_class->build = qel_differences_op_build;
    VIPS_ARG_IMAGE(klass, "a", 1, "A", "First image", VIPS_ARGUMENT_REQUIRED_INPUT,
                   G_STRUCT_OFFSET(QelDifferences, a));
    VIPS_ARG_IMAGE(klass, "b", 2, "B", "Second image", VIPS_ARGUMENT_REQUIRED_INPUT,
                   G_STRUCT_OFFSET(QelDifferences, b));
    VIPS_ARG_IMAGE(klass, "out", 3, "Output", "Differences", VIPS_ARGUMENT_REQUIRED_OUTPUT,
                   G_STRUCT_OFFSET(QelDifferences, out));
    VIPS_ARG_POINTER(klass, "info", 4, "Info", "The record of the largest difference",
                     VIPS_ARGUMENT_OPTIONAL_INPUT, G_STRUCT_OFFSET(QelDifferences, info));
}

void qel_differences_op_init(QelDifferences*) {}

} // namespace

extern "C" int qel_differences(VipsImage* a, VipsImage* b, VipsImage* out, DifferencesInfo* info)
{
    qel_differences_op_get_type();
    if (!a || !b || !out)
        return -1;
    // The operation cache would hand back an earlier run with another record:
    // each call builds its own operation.
    VipsOperation* op = vips_operation_new("qel_differences");
    g_object_set(op, "a", a, "b", b, "info", static_cast<void*>(info), nullptr);
    return qelvips::RunIntoOutput(op, out, false);
}
