// "qel_calculate": image A combined with image B (a texture) pixel by pixel
// by multiply (a x b / M) or screen (M - (M - a) x (M - b) / M), M 255 for
// 8-bit and 65535 for 16-bit samples, after both are matched to one format and
// band count. Every band (channel of A -1: multiply band by band, screen every
// band with B's chosen band), or one output band from one band of each with
// the other bands of A passed on. Sizes, channels and the method are checked
// when the operation is built.

#include "QelOperation.h"
#include "QelOperationClasses.h"
#include "QelOperations.h"
#include "QelSampleOps.h"

#include <climits>

namespace {

constexpr const char* kDomain = "qel_calculate";

struct QelCalculate {
    VipsOperation parent_instance;
    VipsImage* a;
    VipsImage* b;
    VipsImage* out;
    int channelA;
    int channelB;
    int channelOut;
    int method;
    // Chosen at build.
    int bands;
    void (*kernel)(const QelCalculate&, const VipsPel*, const VipsPel*, VipsPel*, int width);
};

struct QelCalculateClass {
    VipsOperationClass parent_class;
};

G_DEFINE_TYPE(QelCalculate, qel_calculate_op, VIPS_TYPE_OPERATION)
QEL_LIST_OPERATION_CLASS(qel_calculate_op_get_type)

template <class T, long M> struct Blend {
    static T multiply(long a, long b) { return T(a * b / M); }
    static T screen(long a, long b) { return T(M - (M - a) * (M - b) / M); }
};

// Every band: multiply band by band, or screen with B's one band.
template <class T, long M, bool Screen>
void everyBand(const QelCalculate& op, const VipsPel* a8, const VipsPel* b8, VipsPel* o8, int width)
{
    const auto* a = reinterpret_cast<const T*>(a8);
    const auto* b = reinterpret_cast<const T*>(b8);
    auto* o = reinterpret_cast<T*>(o8);
    const int bands = op.bands, c = op.channelB;
    for (int x = 0; x < width; ++x, a += bands, b += bands, o += bands)
        for (int n = 0; n < bands; ++n)
            o[n] = Screen ? Blend<T, M>::screen(a[n], b[c]) : Blend<T, M>::multiply(a[n], b[n]);
}

template <class T, long M, bool Screen>
void oneChannel(const QelCalculate& op, const VipsPel* a8, const VipsPel* b8, VipsPel* o8, int width)
{
    const auto* a = reinterpret_cast<const T*>(a8);
    const auto* b = reinterpret_cast<const T*>(b8);
    auto* o = reinterpret_cast<T*>(o8);
    const int bands = op.bands;
    for (int x = 0; x < width; ++x, a += bands, b += bands, o += bands) {
        for (int n = 0; n < bands; ++n)
            o[n] = a[n];
        const long va = a[op.channelA], vb = b[op.channelB];
        o[op.channelOut] = Screen ? Blend<T, M>::screen(va, vb) : Blend<T, M>::multiply(va, vb);
    }
}

template <class T, long M> decltype(QelCalculate::kernel) kernelFor(bool every, bool screen)
{
    if (every)
        return screen ? everyBand<T, M, true> : everyBand<T, M, false>;
    return screen ? oneChannel<T, M, true> : oneChannel<T, M, false>;
}

int generate(VipsRegion* out, void* sequence, void*, void* b, gboolean*)
{
    auto** in = static_cast<VipsRegion**>(sequence);
    const auto& op = *static_cast<const QelCalculate*>(b);
    const VipsRect& r = out->valid;
    if (vips_region_prepare(in[0], &r) || vips_region_prepare(in[1], &r))
        return -1;
    for (int y = 0; y < r.height; ++y)
        op.kernel(op, VIPS_REGION_ADDR(in[0], r.left, r.top + y), VIPS_REGION_ADDR(in[1], r.left, r.top + y),
                  VIPS_REGION_ADDR(out, r.left, r.top + y), r.width);
    return 0;
}

bool isBand(int channel, int bands)
{
    return channel >= 0 && channel < bands;
}

int qel_calculate_op_build(VipsObject* object)
{
    auto* op = reinterpret_cast<QelCalculate*>(object);
    g_object_set(object, "out", vips_image_new(), nullptr);
    if (VIPS_OBJECT_CLASS(qel_calculate_op_parent_class)->build(object))
        return -1;
    VipsImage *a = nullptr, *b = nullptr;
    if (vips_image_pio_input(op->a) || vips_image_pio_input(op->b) ||
        qelvips::MatchPair(kDomain, op->a, op->b, object, &a, &b))
        return -1;
    if (op->method != 0 && op->method != 1) {
        vips_error(kDomain, "%s", "unknow method");
        return -1;
    }
    if (vips_check_size_same(kDomain, a, b))
        return -1;
    if (!qelvips::IsSmallInteger(a->BandFmt)) {
        vips_error(kDomain, "%s", " unsupported input format");
        return -1;
    }
    op->bands = a->Bands;
    const bool every = op->channelA == -1;
    const bool screen = op->method == 1;
    const bool channelsOk = every ? (!screen || isBand(op->channelB, op->bands))
                                  : isBand(op->channelA, op->bands) && isBand(op->channelB, op->bands) &&
                                        isBand(op->channelOut, op->bands);
    if (!channelsOk) {
        vips_error(kDomain, "channel out of range: the matched images have %d bands", op->bands);
        return -1;
    }
    switch (a->BandFmt) {
    case VIPS_FORMAT_UCHAR:
        op->kernel = kernelFor<uint8_t, 255>(every, screen);
        break;
    case VIPS_FORMAT_CHAR:
        op->kernel = kernelFor<int8_t, 255>(every, screen);
        break;
    case VIPS_FORMAT_USHORT:
        op->kernel = kernelFor<uint16_t, 65535>(every, screen);
        break;
    default:
        op->kernel = kernelFor<int16_t, 65535>(every, screen);
        break;
    }
    return qelvips::GeneratePair(op->out, a, b, generate, op);
}

void qel_calculate_op_class_init(QelCalculateClass* klass)
{
    GObjectClass* gobject_class = G_OBJECT_CLASS(klass);
    VipsObjectClass* object_class = VIPS_OBJECT_CLASS(klass);
    gobject_class->set_property = vips_object_set_property;
    gobject_class->get_property = vips_object_get_property;
    object_class->nickname = "qel_calculate";
    object_class->description = "multiply or screen of two images";
    object_class->build = qel_calculate_op_build;
    VIPS_ARG_IMAGE(klass, "a", 1, "A", "The image changed", VIPS_ARGUMENT_REQUIRED_INPUT,
                   G_STRUCT_OFFSET(QelCalculate, a));
    VIPS_ARG_IMAGE(klass, "b", 2, "B", "The texture", VIPS_ARGUMENT_REQUIRED_INPUT,
                   G_STRUCT_OFFSET(QelCalculate, b));
    VIPS_ARG_IMAGE(klass, "out", 3, "Output", "Output image", VIPS_ARGUMENT_REQUIRED_OUTPUT,
                   G_STRUCT_OFFSET(QelCalculate, out));
    VIPS_ARG_INT(klass, "channel_a", 4, "Channel of A", "-1 every band", VIPS_ARGUMENT_REQUIRED_INPUT,
                 G_STRUCT_OFFSET(QelCalculate, channelA), INT_MIN, INT_MAX, -1);
    VIPS_ARG_INT(klass, "channel_b", 5, "Channel of B", "Band of B", VIPS_ARGUMENT_REQUIRED_INPUT,
                 G_STRUCT_OFFSET(QelCalculate, channelB), INT_MIN, INT_MAX, 0);
    VIPS_ARG_INT(klass, "channel_out", 6, "Output channel", "Band written", VIPS_ARGUMENT_REQUIRED_INPUT,
                 G_STRUCT_OFFSET(QelCalculate, channelOut), INT_MIN, INT_MAX, -1);
    VIPS_ARG_INT(klass, "method", 7, "Method", "0 multiply, 1 screen", VIPS_ARGUMENT_REQUIRED_INPUT,
                 G_STRUCT_OFFSET(QelCalculate, method), INT_MIN, INT_MAX, 0);
}

void qel_calculate_op_init(QelCalculate*) {}

} // namespace

extern "C" {

int qel_calculatechannel(VipsImage* a, VipsImage* b, VipsImage* out, int channelA, int channelB, int channelOut,
                         int method)
{
    qel_calculate_op_get_type();
    VipsImage* result = nullptr;
    if (!a || !b || !out ||
        vips_call("qel_calculate", a, b, &result, channelA, channelB, channelOut, method, nullptr))
        return -1;
    return qelvips::WriteResult(result, out);
}

int qel_calculateall(VipsImage* a, VipsImage* b, VipsImage* out, int channelB, int method)
{
    return qel_calculatechannel(a, b, out, -1, channelB, -1, method);
}

} // extern "C"
