// Colour replacement, "qel_replacecolor": the pixels of a float Lab image
// near each item's target (|dL| within Fuzziness / 3, a and b within
// Fuzziness / 4) get the item's hue, saturation and lightness shifts, scaled
// by their closeness w. The hue is shifted in RGB through HSL and mixed by w;
// saturation moves a and b along the pixel's hue angle; lightness moves L
// toward 100 or 0.

#include "QelColourAdjustment.h"
#include "QelOperationClasses.h"
#include "QelInkOperations.h"
#include "QelOperation.h"

#include "QelThreadHandOff.h"
#include "qelCMM.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

struct ReplaceItem {
    float L, a, b;
    float toleranceL;
    float toleranceAB;
    float hue;
    float saturation;
    float lightness;
};

struct ReplaceRecord {
    std::vector<ReplaceItem> items;
};

// Below this, a and b are round-trip noise of a neutral colour.
constexpr float kNeutral = 1e-3f;

float wrapHue(float h)
{
    if (h < 0.f)
        return h + 1.f;
    return h > 1.f ? h - 1.f : h;
}

void saturate(float& a, float& b, float w, float s)
{
    if (s > 0.f) {
        const float room = 127.f - std::max(std::fabs(a), std::fabs(b));
        // A dominant component already at the edge has no room to grow.
        if (room <= 0.f)
            return;
        const float D = room * 0.7874015748031497f;
        const float f = (std::pow(2.f, s * 700.f / D) - 1.f) / 127.f;
        const float inc = w * s * room * f * 100.f / D;
        float& c = std::fabs(b) < std::fabs(a) ? a : b;
        float& other = &c == &a ? b : a;
        // Neutral stays neutral. The round trip through RGB leaves a few
        // millionths in a and b of a grey, which the growth would blow up
        // into a random hue: such a pixel counts as neutral too.
        if (std::fabs(c) < kNeutral)
            return;
        const float grown = c > 0.f ? std::min(127.f, c + inc) : std::max(-128.f, c - inc);
        other *= grown / c;
        c = grown;
    } else if (s < 0.f) {
        a *= 1.f + w * s;
        b *= 1.f + w * s;
    }
}

void replacePixel(const ReplaceItem& item, const float* p, float* q)
{
    const float dL = std::fabs(p[0] - item.L);
    const float dAB = std::max(std::fabs(p[1] - item.a), std::fabs(p[2] - item.b));
    if (dL > item.toleranceL || dAB > item.toleranceAB)
        return;
    const float wL = item.toleranceL == 0.f ? 1.f : 1.f - dL / item.toleranceL;
    const float wAB = item.toleranceAB == 0.f ? 1.f : 1.f - dAB / item.toleranceAB;
    const float w = wL * wAB;

    float X, Y, Z;
    qelCMM_ConvertLab2XYZ_D50(&X, &Y, &Z, p[0], p[1], p[2]);
    float rgb0[3];
    qelCMM_ConvertXYZ2Rgb(&rgb0[0], &rgb0[1], &rgb0[2], std::max(X, 0.f), std::max(Y, 0.f), std::max(Z, 0.f));
    float h, s, l;
    qelCMM_ConvertRgb2Hsl(&h, &s, &l, rgb0[0], rgb0[1], rgb0[2]);
    if (item.hue != 0.f)
        h = wrapHue(h + item.hue);
    float rgb1[3];
    qelCMM_ConvertHsl2Rgb(&rgb1[0], &rgb1[1], &rgb1[2], h, s, l);
    float rgb[3];
    for (int k = 0; k < 3; ++k)
        rgb[k] = rgb0[k] * (1.f - w) + rgb1[k] * w;
    qelCMM_ConvertRgb2XYZ(&X, &Y, &Z, rgb[0], rgb[1], rgb[2]);
    float L, a, b;
    qelCMM_ConvertXYZ2Lab_D50(&L, &a, &b, X, Y, Z);

    saturate(a, b, w, item.saturation);
    const float m = std::min(wL, wAB) * item.lightness;
    if (item.lightness > 0.f)
        L = (100.f - L) * m + L;
    else if (item.lightness < 0.f)
        L = L * m + L;
    q[0] = std::clamp(L, 0.f, 100.f);
    q[1] = a;
    q[2] = b;
}

int replaceGenerate(VipsRegion* out, void* sequence, void*, void* b, gboolean*)
{
    auto* ir = static_cast<VipsRegion*>(sequence);
    const auto& rec = *static_cast<const ReplaceRecord*>(b);
    const VipsRect& r = out->valid;
    if (vips_region_prepare(ir, &r))
        return -1;
    for (int y = 0; y < r.height; ++y) {
        const auto* p = reinterpret_cast<const float*>(VIPS_REGION_ADDR(ir, r.left, r.top + y));
        auto* q = reinterpret_cast<float*>(VIPS_REGION_ADDR(out, r.left, r.top + y));
        std::memcpy(q, p, sizeof(float) * 3 * size_t(r.width));
        for (const ReplaceItem& item : rec.items)
            for (int x = 0; x < r.width; ++x)
                replacePixel(item, p + 3 * x, q + 3 * x);
    }
    return 0;
}

void freeRecord(VipsImage* image, ReplaceRecord* rec)
{
    qelvips::TakeOverClosing(image);
    delete rec;
}

int fail(const char* message)
{
    vips_error("qel_replacecolor", "%s", message);
    return -1;
}

struct QelReplaceColor {
    VipsOperation parent_instance;
    VipsImage* in;
    VipsImage* out;
    int count;
    void* items;
};

struct QelReplaceColorClass {
    VipsOperationClass parent_class;
};

G_DEFINE_TYPE(QelReplaceColor, qel_replacecolor_op, VIPS_TYPE_OPERATION)
QEL_LIST_OPERATION_CLASS(qel_replacecolor_op_get_type)

int qel_replacecolor_op_build(VipsObject* object)
{
    auto* op = reinterpret_cast<QelReplaceColor*>(object);
    g_object_set(object, "out", vips_image_new(), nullptr);
    if (VIPS_OBJECT_CLASS(qel_replacecolor_op_parent_class)->build(object))
        return -1;
    VipsImage* in = op->in;
    if (qelvips::PrepareColourAdjustment("qel_replacecolor", in, op->out, VIPS_INTERPRETATION_LAB, op->count, op->items))
        return -1;
    auto* rec = new ReplaceRecord;
    const auto* items = static_cast<const replaceTrnsParams*>(op->items);
    for (int i = 0; i < op->count; ++i) {
        const replaceTrnsParams& p = items[i];
        rec->items.push_back({float(p.TargetLab[0]), float(p.TargetLab[1]), float(p.TargetLab[2]),
                              float(p.Fuzziness / 3.0), float(p.Fuzziness * 0.25), float(p.HueInc / 360.0),
                              float(p.SaturationInc / 100.0), float(p.LightnessInc / 100.0)});
    }
    g_signal_connect(op->out, "close", G_CALLBACK(freeRecord), rec);
    return vips_image_generate(op->out, vips_start_one, replaceGenerate, vips_stop_one, in, rec);
}

void qel_replacecolor_op_class_init(QelReplaceColorClass* klass)
{
    GObjectClass* gobject_class = G_OBJECT_CLASS(klass);
    VipsObjectClass* object_class = VIPS_OBJECT_CLASS(klass);
    VipsOperationClass* operation_class = VIPS_OPERATION_CLASS(klass);
    gobject_class->set_property = vips_object_set_property;
    gobject_class->get_property = vips_object_get_property;
    object_class->nickname = "qel_replacecolor";
    object_class->description = "shift the colours near target colours";
    object_class->build = qel_replacecolor_op_build;
    operation_class->flags = VIPS_OPERATION_NOCACHE; // the items travel by address

    VIPS_ARG_IMAGE(klass, "in", 1, "Input", "Input image", VIPS_ARGUMENT_REQUIRED_INPUT,
                   G_STRUCT_OFFSET(QelReplaceColor, in));
    VIPS_ARG_IMAGE(klass, "out", 2, "Output", "Output image", VIPS_ARGUMENT_REQUIRED_OUTPUT,
                   G_STRUCT_OFFSET(QelReplaceColor, out));
    VIPS_ARG_INT(klass, "count", 3, "Count", "Number of items", VIPS_ARGUMENT_REQUIRED_INPUT,
                 G_STRUCT_OFFSET(QelReplaceColor, count), INT32_MIN, INT32_MAX, 0);
    VIPS_ARG_POINTER(klass, "items", 4, "Items", "replaceTrnsParams array", VIPS_ARGUMENT_OPTIONAL_INPUT,
                     G_STRUCT_OFFSET(QelReplaceColor, items));
}

void qel_replacecolor_op_init(QelReplaceColor*) {}

} // namespace

extern "C" int qel_replacecolor(VipsImage* in, VipsImage* out, int count, const replaceTrnsParams* items)
{
    qel_replacecolor_op_get_type();
    if (!in || !out)
        return fail("no input or output image");
    VipsImage* result = nullptr;
    if (vips_call("qel_replacecolor", in, &result, count, "items", const_cast<replaceTrnsParams*>(items),
                  nullptr))
        return -1;
    return qelvips::WriteResult(result, out);
}
