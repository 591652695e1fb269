// "qel_colorationop": generates a coloured image from a separated one through
// a prepared coloration filter. Each region clones the filter, describes its
// input and output blocks to it, runs it, and turns its output into the
// engine's conventions: CMYK stored inverted, 16-bit Lab as LABS.

#include "QelColoration.h"
#include "QelOperationClasses.h"
#include "QelCmmConversion.h"
#include "QelOperation.h"
#include "QelPipeline.h"

#include "QelThreadHandOff.h"
#include "qelColor.h"

#include <cstdint>

namespace qelvips {

ColorationState::~ColorationState()
{
    if (owned) {
        qelColor_DeleteFilter(&filter);
        qelColor_DeleteInkScheme(&scheme);
        qelColor_DeleteColoration(&coloration);
        qelColor_DeleteColorations(&colorations);
    }
    qelCMM_CloseProfile(&inProfile);
}

int ColorationInputFormat(const VipsImage* image)
{
    const size_t width = vips_format_sizeof(image->BandFmt);
    const VipsInterpretation type = image->Type;
    if (width == 2) {
        switch (type) {
        case VIPS_INTERPRETATION_B_W: return 3;
        case VIPS_INTERPRETATION_LAB: return 27;
        case VIPS_INTERPRETATION_CMYK: return 12;
        case VIPS_INTERPRETATION_LABS: return 29;
        case VIPS_INTERPRETATION_RGB16: return 9;
        default: return 0;
        }
    }
    if (width == 1) {
        switch (type) {
        case VIPS_INTERPRETATION_B_W: return 2;
        case VIPS_INTERPRETATION_LAB: return image->Coding == VIPS_CODING_LABQ ? 28 : 26;
        case VIPS_INTERPRETATION_LABQ: return 28;
        case VIPS_INTERPRETATION_CMYK: return 11;
        case VIPS_INTERPRETATION_RGB:
        case VIPS_INTERPRETATION_sRGB: return 8;
        default: return 0;
        }
    }
    return -1;
}

} // namespace qelvips

namespace {

using qelvips::ColorationState;

struct QelColorationOp {
    VipsOperation parent_instance;
    VipsImage* in;
    VipsImage* out;
    ColorationState* state;
    int inFormat; // chosen at build, for the extended form
};

struct QelColorationOpClass {
    VipsOperationClass parent_class;
};

G_DEFINE_TYPE(QelColorationOp, qel_colorationop, VIPS_TYPE_OPERATION)
QEL_LIST_OPERATION_CLASS(qel_colorationop_get_type)

struct Sequence {
    VipsRegion* in;
    void* filter;
};

void* start(VipsImage*, void* a, void* b)
{
    auto* in = static_cast<VipsImage*>(a);
    const auto* op = static_cast<const QelColorationOp*>(b);
    return new Sequence{vips_region_new(in), qelColor_CloneFilter(op->state->filter)};
}

int stop(void* vsequence, void*, void*)
{
    auto* sequence = static_cast<Sequence*>(vsequence);
    VIPS_UNREF(sequence->in);
    qelColor_DeleteFilter(&sequence->filter);
    delete sequence;
    return 0;
}

void describe(qelColor_IMAGERECT& rect, VipsRegion* region, const VipsRect& r)
{
    VipsImage* image = region->im;
    rect.width = uint32_t(r.width);
    rect.height = uint32_t(r.height);
    rect.depth = uint16_t(vips_format_sizeof(image->BandFmt) * 8);
    rect.planes = uint16_t(image->Bands);
    rect.colBytes = uint32_t(VIPS_IMAGE_SIZEOF_PEL(image));
    rect.rowBytes = uint32_t(VIPS_REGION_LSKIP(region));
    rect.planeBytes = uint32_t(vips_format_sizeof(image->BandFmt));
    rect.data = VIPS_REGION_ADDR(region, r.left, r.top);
}

// CMYK is stored inverted: the four bands of every pixel complemented.
template <typename T> void invertCMYK(VipsRegion* out, const VipsRect& r, T full)
{
    for (int y = 0; y < r.height; ++y) {
        auto* p = reinterpret_cast<T*>(VIPS_REGION_ADDR(out, r.left, r.top + y));
        for (int x = 0; x < r.width; ++x, p += out->im->Bands)
            for (int b = 0; b < 4; ++b)
                p[b] = T(full - p[b]);
    }
}

int generate(VipsRegion* out, void* vsequence, void*, void* b, gboolean*)
{
    auto* sequence = static_cast<Sequence*>(vsequence);
    const auto* op = static_cast<const QelColorationOp*>(b);
    const ColorationState& s = *op->state;
    const VipsRect& r = out->valid;
    if (vips_region_prepare(sequence->in, &r))
        return -1;
    if (!sequence->filter) {
        vips_error(qelvips::kColorationExDomain, "%s", "filter result error");
        return -1;
    }
    qelColor_IMAGERECT source{};
    qelColor_IMAGERECT destination{};
    describe(source, sequence->in, r);
    describe(destination, out, r);
    destination.version = 1;
    source.version = s.extended ? 3 : 2;
    source.space = uint16_t(s.inSpace);
    source.profile = s.inProfile;
    if (s.extended) {
        source.left = destination.left = r.left;
        source.top = destination.top = r.top;
        source.format = op->inFormat;
    }
    const int32_t result = qelColor_DoFilter(sequence->filter, &source, &destination);
    if (result != 0) {
        vips_error(qelvips::kColorationExDomain, "%s", "filter result error");
        return result;
    }
    if (s.mode == 4) {
        if (s.bits == 16)
            invertCMYK<uint16_t>(out, r, 65535);
        else
            invertCMYK<uint8_t>(out, r, 255);
    } else if (s.mode == 3 && s.bits == 16) {
        for (int y = 0; y < r.height; ++y) {
            VipsPel* row = VIPS_REGION_ADDR(out, r.left, r.top + y);
            qelCMM_ConvertLab2Lab(row, 27, row, 29, size_t(r.width));
        }
    }
    return 0;
}

void freeState(VipsImage* image, void* state)
{
    qelvips::TakeOverClosing(image);
    delete static_cast<ColorationState*>(state);
}

int qel_colorationop_build(VipsObject* object)
{
    auto* op = reinterpret_cast<QelColorationOp*>(object);
    g_object_set(object, "out", vips_image_new(), nullptr);
    if (op->state)
        g_signal_connect(op->out, "close", G_CALLBACK(freeState), op->state);
    if (VIPS_OBJECT_CLASS(qel_colorationop_parent_class)->build(object) || !op->state)
        return -1;
    const ColorationState& s = *op->state;
    VipsImage* in = op->in;
    op->inFormat = s.extended ? qelvips::ColorationInputFormat(in) : 0;
    if (op->inFormat < 0) {
        vips_error(qelvips::kColorationExDomain, "%s", "unsupported input format");
        return -1;
    }
    if (vips_image_pio_input(in) || qelvips_demand_hint(op->out, VIPS_DEMAND_STYLE_SMALLTILE, in, nullptr))
        return -1;
    VipsImage* out = op->out;
    out->Bands = s.bands;
    out->BandFmt = s.format;
    out->Coding = VIPS_CODING_NONE;
    out->Type = s.interpretation;
    out->Bbits = s.bits;
    if (s.checksumAction == ColorationState::TChecksum::kSet)
        vips_image_set_int(out, qelvips::kIccChecksumKey, int(s.checksum));
    else if (s.checksumAction == ColorationState::TChecksum::kRemove)
        vips_image_remove(out, qelvips::kIccChecksumKey);
    if (!s.positions.empty())
        vips_image_set_blob_copy(out, "photoshop-chromund-position", s.positions.data(),
                                 s.positions.size() * sizeof(uint16_t));
    return vips_image_generate(out, start, generate, stop, in, op);
}

void qel_colorationop_class_init(QelColorationOpClass* klass)
{
    GObjectClass* gobject_class = G_OBJECT_CLASS(klass);
    VipsObjectClass* object_class = VIPS_OBJECT_CLASS(klass);
    gobject_class->set_property = vips_object_set_property;
    gobject_class->get_property = vips_object_get_property;
    object_class->nickname = "qel_colorationop";
    object_class->description = "separated image coloured through a coloration filter";
    object_class->build = qel_colorationop_build;
    // The state is the caller's one-off: never served from the cache.
    VIPS_OPERATION_CLASS(klass)->flags = VIPS_OPERATION_NOCACHE;
    VIPS_ARG_IMAGE(klass, "in", 1, "Input", "Separated image", VIPS_ARGUMENT_REQUIRED_INPUT,
                   G_STRUCT_OFFSET(QelColorationOp, in));
    VIPS_ARG_IMAGE(klass, "out", 2, "Output", "Coloured image", VIPS_ARGUMENT_REQUIRED_OUTPUT,
                   G_STRUCT_OFFSET(QelColorationOp, out));
    VIPS_ARG_POINTER(klass, "state", 3, "State", "The coloration's state, taken over",
                     VIPS_ARGUMENT_REQUIRED_INPUT, G_STRUCT_OFFSET(QelColorationOp, state));
}

void qel_colorationop_init(QelColorationOp*) {}

} // namespace

namespace qelvips {

int GenerateColoration(VipsImage* working, VipsImage* out, ColorationState* state)
{
    qel_colorationop_get_type();
    if (!working || !out || !state) {
        delete state;
        return -1;
    }
    VipsImage* result = nullptr;
    if (vips_call("qel_colorationop", working, &result, state, nullptr))
        return -1;
    return WriteResult(result, out);
}

} // namespace qelvips
