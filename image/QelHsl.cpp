// HSL adjustment, "qel_hsl": each item's hue range becomes three 360-entry
// weight tables (hue, saturation, lightness) once per call; per pixel the
// weights of the pixel's whole degree scale the item's shifts. Lightness is
// changed as a factor on RGB, through the colour-management framework's
// HSL and RGB conversions.

#include "QelColourAdjustment.h"
#include "QelOperationClasses.h"
#include "QelInkOperations.h"
#include "QelOperation.h"

#include "QelThreadHandOff.h"
#include "qelCMM.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// The engine's HSL interpretation code.
constexpr int kHslInterpretation = 20;

struct HslItem {
    float hue;        // of a turn
    float saturation; // 0..1 units
    float lightness;  // factor - 1 on RGB
    std::array<float, 360> hueWeight{};
    std::array<float, 360> saturationWeight{};
    std::array<float, 360> lightnessWeight{};
};

struct HslRecord {
    std::vector<HslItem> items;
};

// A range value as a whole degree 0..359, or -1.
int degree(double v)
{
    if (v == -1.0)
        return -1;
    const int d = int(v) % 360;
    return d < 0 ? d + 360 : d;
}

void buildWeights(const hslTrnsParams& p, HslItem& item)
{
    const int leftLow = degree(p.HueRangeLeftLow);
    const int leftHi = degree(p.HueRangeLeftHi);
    const int rightHi = degree(p.HueRangeRightHi);
    const int rightLow = degree(p.HueRangeRightLow);
    if (leftHi == -1 || rightHi == -1) {
        item.hueWeight.fill(1.f);
        item.saturationWeight.fill(1.f);
        item.lightnessWeight.fill(1.f);
        return;
    }
    auto set = [&](int d, float hue) {
        item.hueWeight[size_t(d % 360)] = hue;
        item.saturationWeight[size_t(d % 360)] = 1.f;
        item.lightnessWeight[size_t(d % 360)] = 1.f;
    };
    if (leftLow != -1) {
        const int d = leftLow;
        const int e = leftHi < d ? leftHi + 360 : leftHi;
        for (int g = 0; g < e - d; ++g)
            set(d + g, float(g) * (1.f / float(e - d)));
    }
    const int end = rightHi < leftHi ? rightHi + 360 : rightHi;
    for (int k = leftHi; k <= end; ++k)
        set(k, 1.f);
    if (rightLow != -1) {
        const int j = rightHi;
        const int n = rightLow < j ? rightLow + 360 : rightLow;
        const int N = n - j;
        for (int m = 0; m < N; ++m)
            set(j + m, float(N - m) * (1.f / float(N)));
    }
}

float wrapHue(float h)
{
    if (h < 0.f)
        return h + 1.f;
    return h > 1.f ? h - 1.f : h;
}

void adjustLine(const HslRecord& rec, const float* in, float* out, int width)
{
    std::memcpy(out, in, sizeof(float) * 3 * size_t(width));
    for (const HslItem& item : rec.items) {
        for (int x = 0; x < width; ++x) {
            const float* p = in + 3 * x;
            float* q = out + 3 * x;
            int i = int(std::trunc(double(p[0]) * 360.0 + 0.5)) % 360;
            if (i < 0)
                i += 360;
            float h = p[0];
            float s = p[1];
            const float dh = item.hueWeight[size_t(i)] * item.hue;
            if (dh != 0.f) {
                h = wrapHue(p[0] + dh);
                q[0] = h;
            }
            const float ds = item.saturationWeight[size_t(i)] * item.saturation;
            if (ds != 0.f) {
                s = std::clamp(p[1] + ds, 0.f, 1.f);
                q[1] = s;
            }
            const float dl = item.lightnessWeight[size_t(i)] * item.lightness;
            if (dl != 0.f) {
                float r, g, b;
                qelCMM_ConvertHsl2Rgb(&r, &g, &b, h, s, p[2]);
                const float f = 1.f + dl;
                qelCMM_ConvertRgb2Hsl(&q[0], &q[1], &q[2], std::clamp(r * f, 0.f, 1.f), std::clamp(g * f, 0.f, 1.f),
                                      std::clamp(b * f, 0.f, 1.f));
            }
        }
    }
}

int hslGenerate(VipsRegion* out, void* sequence, void*, void* b, gboolean*)
{
    auto* ir = static_cast<VipsRegion*>(sequence);
    const auto& rec = *static_cast<const HslRecord*>(b);
    const VipsRect& r = out->valid;
    if (vips_region_prepare(ir, &r))
        return -1;
    for (int y = 0; y < r.height; ++y)
        adjustLine(rec, reinterpret_cast<const float*>(VIPS_REGION_ADDR(ir, r.left, r.top + y)),
                   reinterpret_cast<float*>(VIPS_REGION_ADDR(out, r.left, r.top + y)), r.width);
    return 0;
}

void freeRecord(VipsImage* image, HslRecord* rec)
{
    qelvips::TakeOverClosing(image);
    delete rec;
}

int fail(const char* message)
{
    vips_error("qel_hsl", "%s", message);
    return -1;
}

struct QelHsl {
    VipsOperation parent_instance;
    VipsImage* in;
    VipsImage* out;
    int count;
    void* items;
};

struct QelHslClass {
    VipsOperationClass parent_class;
};

G_DEFINE_TYPE(QelHsl, qel_hsl_op, VIPS_TYPE_OPERATION)
QEL_LIST_OPERATION_CLASS(qel_hsl_op_get_type)

int qel_hsl_op_build(VipsObject* object)
{
    auto* op = reinterpret_cast<QelHsl*>(object);
    g_object_set(object, "out", vips_image_new(), nullptr);
    if (VIPS_OBJECT_CLASS(qel_hsl_op_parent_class)->build(object))
        return -1;
    VipsImage* in = op->in;
    if (qelvips::PrepareColourAdjustment("qel_hsl", in, op->out, kHslInterpretation, op->count, op->items))
        return -1;
    auto* rec = new HslRecord;
    const auto* items = static_cast<const hslTrnsParams*>(op->items);
    rec->items.resize(size_t(op->count));
    for (int i = 0; i < op->count; ++i) {
        HslItem& item = rec->items[size_t(i)];
        item.hue = float(items[i].HueInc / 360.0);
        item.saturation = float(items[i].SaturationInc / 100.0);
        item.lightness = float(items[i].LightnessInc / 100.0);
        buildWeights(items[i], item);
    }
    g_signal_connect(op->out, "close", G_CALLBACK(freeRecord), rec);
    return vips_image_generate(op->out, vips_start_one, hslGenerate, vips_stop_one, in, rec);
}

void qel_hsl_op_class_init(QelHslClass* klass)
{
    GObjectClass* gobject_class = G_OBJECT_CLASS(klass);
    VipsObjectClass* object_class = VIPS_OBJECT_CLASS(klass);
    VipsOperationClass* operation_class = VIPS_OPERATION_CLASS(klass);
    gobject_class->set_property = vips_object_set_property;
    gobject_class->get_property = vips_object_get_property;
    object_class->nickname = "qel_hsl";
    object_class->description = "hue, saturation and lightness shifts by hue range";
    object_class->build = qel_hsl_op_build;
    operation_class->flags = VIPS_OPERATION_NOCACHE; // the items travel by address

    VIPS_ARG_IMAGE(klass, "in", 1, "Input", "Input image", VIPS_ARGUMENT_REQUIRED_INPUT, G_STRUCT_OFFSET(QelHsl, in));
    VIPS_ARG_IMAGE(klass, "out", 2, "Output", "Output image", VIPS_ARGUMENT_REQUIRED_OUTPUT,
                   G_STRUCT_OFFSET(QelHsl, out));
    VIPS_ARG_INT(klass, "count", 3, "Count", "Number of items", VIPS_ARGUMENT_REQUIRED_INPUT,
                 G_STRUCT_OFFSET(QelHsl, count), INT32_MIN, INT32_MAX, 0);
    VIPS_ARG_POINTER(klass, "items", 4, "Items", "hslTrnsParams array", VIPS_ARGUMENT_OPTIONAL_INPUT,
                     G_STRUCT_OFFSET(QelHsl, items));
}

void qel_hsl_op_init(QelHsl*) {}

} // namespace

extern "C" int qel_hsl(VipsImage* in, VipsImage* out, int count, const hslTrnsParams* items)
{
    qel_hsl_op_get_type();
    if (!in || !out)
        return fail("no input or output image");
    VipsImage* result = nullptr;
    if (vips_call("qel_hsl", in, &result, count, "items", const_cast<hslTrnsParams*>(items), nullptr))
        return -1;
    return qelvips::WriteResult(result, out);
}
