// "qel_libchromundcmm": separates an RGB or CMYK image into the channels of
// a second-generation Chromund transform built from an XML description and
// an optional variables text. A CMYK input is inverted first (the engine
// takes ink amounts), and the result is inverted again, so that in the
// output 0 is full ink like in the engine's other separations. When the
// image's depth is not the engine's input depth, each row is brought to it
// with a direct colour transform first. Every region has a transform of its
// own, so regions run in parallel.

#include "ChromundEngines.h"
#include "QelOperationClasses.h"
#include "QelOperation.h"
#include "QelOperations.h"
#include "QelSeparationMap.h"
#include "QelThreadHandOff.h"
#include "qelCMM.h"

#include <cstring>
#include <string>

namespace {

struct QelLibChromundCmm {
    VipsOperation parent_instance;
    VipsImage* in;
    VipsImage* out;
    char* description;
    char* variables;
};

struct QelLibChromundCmmClass {
    VipsOperationClass parent_class;
};

G_DEFINE_TYPE(QelLibChromundCmm, qel_libchromundcmm_op, VIPS_TYPE_OPERATION)
QEL_LIST_OPERATION_CLASS(qel_libchromundcmm_op_get_type)

int fail(const char* message)
{
    vips_error("qel_libchromundcmm", "%s", message);
    return -1;
}

// The state of one run, kept with the generated image and released with it.
struct TEngineState {
    std::string description;
    std::string variables;
    bool haveVariables = false;
    // Set when rows change depth before the engine sees them.
    qelCMM_Transform depthChange = nullptr;
    int depthInput = 0;
    int depthOutput = 0;
    size_t depthRowSample = 0; // bytes a sample after the depth change

    void* newTransform() const
    {
        return chrCreateTransform(description.c_str(), haveVariables ? variables.c_str() : nullptr);
    }
};

void releaseState(VipsObject* image, TEngineState* state)
{
    qelvips::TakeOverClosing(image);
    if (state->depthChange)
        qelCMM_CloseTransform(&state->depthChange, nullptr);
    delete state;
}

struct TSequence {
    VipsRegion* region;
    void* transform;
    VipsPel* depthBuffer;
};

int stop(void* data, void*, void*)
{
    auto* sequence = static_cast<TSequence*>(data);
    if (sequence->region)
        g_object_unref(sequence->region);
    chrCloseTransform(&sequence->transform);
    g_free(sequence->depthBuffer);
    g_free(sequence);
    return 0;
}

void* start(VipsImage*, void* a, void* b)
{
    auto* in = static_cast<VipsImage*>(a);
    const auto* state = static_cast<const TEngineState*>(b);
    auto* sequence = static_cast<TSequence*>(g_malloc0(sizeof(TSequence)));
    sequence->region = vips_region_new(in);
    sequence->transform = state->newTransform();
    if (state->depthChange)
        sequence->depthBuffer = static_cast<VipsPel*>(
            g_malloc(size_t(in->Xsize) * size_t(in->Bands) * state->depthRowSample));
    if (!sequence->region || !sequence->transform) {
        stop(sequence, nullptr, nullptr);
        fail("no separation transform for a region");
        return nullptr;
    }
    return sequence;
}

int generate(VipsRegion* out, void* data, void*, void* b, gboolean*)
{
    auto* sequence = static_cast<TSequence*>(data);
    const auto* state = static_cast<const TEngineState*>(b);
    const VipsRect& r = out->valid;
    if (vips_region_prepare(sequence->region, &r))
        return -1;
    for (int y = 0; y < r.height; ++y) {
        const VipsPel* row = VIPS_REGION_ADDR(sequence->region, r.left, r.top + y);
        if (state->depthChange) {
            if (qelCMM_ConvertColors(state->depthChange, row, state->depthInput, sequence->depthBuffer,
                                     state->depthOutput, size_t(r.width), nullptr) != 0)
                return fail("the depth change failed");
            row = sequence->depthBuffer;
        }
        if (chrConvertColors(sequence->transform, row, VIPS_REGION_ADDR(out, r.left, r.top + y), r.width, 1, 0, 0) !=
            0)
            return fail("the separation engine failed");
    }
    return 0;
}

int formatCode(int bands, int bits)
{
    return (bands == 3 ? qelCMM_RGB8 : qelCMM_CMYK8) + (bits == 16 ? 1 : 0);
}

int qel_libchromundcmm_op_build(VipsObject* object)
{
    auto* op = reinterpret_cast<QelLibChromundCmm*>(object);
    g_object_set(object, "out", vips_image_new(), nullptr);
    if (VIPS_OBJECT_CLASS(qel_libchromundcmm_op_parent_class)->build(object))
        return -1;
    VipsImage* in = op->in;
    VipsImage** t = reinterpret_cast<VipsImage**>(vips_object_local_array(object, 3));

    // The engine's input: CMYK as ink amounts.
    t[0] = vips_image_new();
    if (in->Type == VIPS_INTERPRETATION_CMYK) {
        if (qel_invert(in, t[0], 0, in->Bands))
            return -1;
    } else if (vips_image_write(in, t[0])) {
        return -1;
    }
    VipsImage* copy = t[0];
    if (!op->description || !*op->description)
        return fail("no separation description");
    if (copy->Coding != VIPS_CODING_NONE && copy->Coding != VIPS_CODING_LABQ)
        return fail("unknown coding type");
    if (copy->Coding != VIPS_CODING_NONE ||
        (copy->BandFmt != VIPS_FORMAT_UCHAR && copy->BandFmt != VIPS_FORMAT_USHORT))
        return fail("the input must be uncoded 8- or 16-bit samples");

    auto* state = new TEngineState;
    state->description = op->description;
    state->haveVariables = op->variables != nullptr;
    state->variables = op->variables ? op->variables : "";
    t[1] = vips_image_new();
    g_signal_connect(t[1], "close", G_CALLBACK(releaseState), state);
    if (vips_image_pio_input(copy) || vips_image_pipelinev(t[1], VIPS_DEMAND_STYLE_FATSTRIP, copy, nullptr))
        return -1;

    void* transform = state->newTransform();
    if (!transform)
        return fail("the separation description gives no transform");
    const int outBands = chrGetOutChannels(transform);
    const int outBits = chrGetOutBPC(transform);
    const int inBands = chrGetInChannels(transform);
    const int inBits = chrGetInBPC(transform);
    chrCloseTransform(&transform);
    // The rows handed to the engine and back must be what it reads and
    // writes: anything else would have it read or write past them.
    const int copyBits = copy->BandFmt == VIPS_FORMAT_USHORT ? 16 : 8;
    if (inBands != copy->Bands || (copy->Bands != 3 && copy->Bands != 4))
        return fail("the input's bands are not the separation's");
    if ((inBits != 8 && inBits != 16) || (outBits != 8 && outBits != 16) || outBands < 1)
        return fail("the separation's depths are not supported");
    if (copyBits != inBits) {
        state->depthInput = formatCode(copy->Bands, copyBits);
        state->depthOutput = formatCode(copy->Bands, inBits);
        state->depthRowSample = inBits == 16 ? 2 : 1;
        state->depthChange = qelCMM_CreateDirectColorTrans(nullptr);
        if (!state->depthChange)
            return fail("no depth change");
    }
    t[1]->Bands = outBands;
    t[1]->BandFmt = outBits == 16 ? VIPS_FORMAT_USHORT : VIPS_FORMAT_UCHAR;
    t[1]->Bbits = outBits;
    t[1]->Type = VIPS_INTERPRETATION_MULTIBAND;
    if (qelvips::SetSeparationChannelMap(copy, t[1], outBands))
        return -1;
    if (vips_image_generate(t[1], start, generate, stop, copy, state))
        return -1;
    // 0 is full ink in the output.
    t[2] = vips_image_new();
    if (qel_invert(t[1], t[2], 0, outBands))
        return -1;
    return vips_image_write(t[2], op->out);
}

void qel_libchromundcmm_op_class_init(QelLibChromundCmmClass* klass)
{
    GObjectClass* gobject_class = G_OBJECT_CLASS(klass);
    VipsObjectClass* object_class = VIPS_OBJECT_CLASS(klass);
    gobject_class->set_property = vips_object_set_property;
    gobject_class->get_property = vips_object_get_property;
    object_class->nickname = "qel_libchromundcmm";
    object_class->description = "separate RGB or CMYK into ink channels (second-generation engine)";
    object_class->build = qel_libchromundcmm_op_build;
    VIPS_ARG_IMAGE(klass, "in", 1, "Input", "Input image", VIPS_ARGUMENT_REQUIRED_INPUT,
                   G_STRUCT_OFFSET(QelLibChromundCmm, in));
    VIPS_ARG_IMAGE(klass, "out", 2, "Output", "Output image", VIPS_ARGUMENT_REQUIRED_OUTPUT,
                   G_STRUCT_OFFSET(QelLibChromundCmm, out));
    // Named "workflow": every libvips object has a "description" of its own.
    VIPS_ARG_STRING(klass, "workflow", 3, "Workflow", "The separation's XML description",
                    VIPS_ARGUMENT_REQUIRED_INPUT, G_STRUCT_OFFSET(QelLibChromundCmm, description), "");
    VIPS_ARG_STRING(klass, "variables", 4, "Variables", "The description's variables",
                    VIPS_ARGUMENT_OPTIONAL_INPUT, G_STRUCT_OFFSET(QelLibChromundCmm, variables), nullptr);
}

void qel_libchromundcmm_op_init(QelLibChromundCmm*) {}

} // namespace

extern "C" int qel_libchromundcmm(VipsImage* in, VipsImage* out, const char* description, const char* variables)
{
    qel_libchromundcmm_op_get_type();
    VipsImage* result = nullptr;
    if (!in || !out)
        return fail("no input or output image");
    if (!description || !*description)
        return fail("no separation description");
    const int failed = variables ? vips_call("qel_libchromundcmm", in, &result, description, "variables",
                                             variables, nullptr)
                                 : vips_call("qel_libchromundcmm", in, &result, description, nullptr);
    if (failed)
        return -1;
    return qelvips::WriteResult(result, out);
}
