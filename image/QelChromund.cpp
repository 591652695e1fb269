// "qel_chromund": separates an RGB image of 16 bits a sample into the ink
// channels of a first-generation Chromund separation. The engine's manager
// is loaded from a configuration text and a second settings text; its
// channel count is the output's band count. Every region has a manager of
// its own, so regions run in parallel.

#include "ChromundEngines.h"
#include "QelOperationClasses.h"
#include "QelOperation.h"
#include "QelOperations.h"
#include "QelSeparationMap.h"

#include <cstring>

namespace {

constexpr size_t kConfigurationSize = 512;
constexpr size_t kSettingsSize = 1024;
constexpr int kInputBands = 3;

// The settings of one run, kept with the output image.
struct TChromundSettings {
    char configuration[kConfigurationSize];
    char settings[kSettingsSize];
    int channels;
};

struct QelChromund {
    VipsOperation parent_instance;
    VipsImage* in;
    VipsImage* out;
    char* configuration;
    char* settings;
};

struct QelChromundClass {
    VipsOperationClass parent_class;
};

G_DEFINE_TYPE(QelChromund, qel_chromund_op, VIPS_TYPE_OPERATION)
QEL_LIST_OPERATION_CLASS(qel_chromund_op_get_type)

int fail(const char* message)
{
    vips_error("qel_chromund", "%s", message);
    return -1;
}

// A manager loaded with the run's settings; null when none can be made.
void* loadedManager(const TChromundSettings& settings)
{
    void* manager = qel_InitChromund();
    if (!manager)
        return nullptr;
    qel_SetFlags(manager, 0);
    qel_SetPreferences(manager, settings.configuration, settings.settings);
    return manager;
}

struct TSequence {
    VipsRegion* region;
    void* manager;
};

void* start(VipsImage* out, void* a, void* b)
{
    auto* in = static_cast<VipsImage*>(a);
    const auto* settings = static_cast<const TChromundSettings*>(b);
    auto* sequence = static_cast<TSequence*>(g_malloc0(sizeof(TSequence)));
    sequence->region = vips_region_new(in);
    sequence->manager = loadedManager(*settings);
    if (!sequence->region || !sequence->manager) {
        if (sequence->region)
            g_object_unref(sequence->region);
        qel_EndChromund(sequence->manager);
        g_free(sequence);
        vips_error("qel_chromund", "%s", "no separation engine for a region");
        return nullptr;
    }
    (void)out;
    return sequence;
}

int stop(void* data, void*, void*)
{
    auto* sequence = static_cast<TSequence*>(data);
    qel_EndChromund(sequence->manager);
    g_object_unref(sequence->region);
    g_free(sequence);
    return 0;
}

int generate(VipsRegion* out, void* data, void*, void*, gboolean*)
{
    auto* sequence = static_cast<TSequence*>(data);
    const VipsRect& r = out->valid;
    if (vips_region_prepare(sequence->region, &r))
        return -1;
    for (int y = 0; y < r.height; ++y) {
        const auto* row = reinterpret_cast<const unsigned short*>(VIPS_REGION_ADDR(sequence->region, r.left, r.top + y));
        auto* separated = reinterpret_cast<unsigned short*>(VIPS_REGION_ADDR(out, r.left, r.top + y));
        if (qel_RGB2Multichannel(sequence->manager, row, separated, static_cast<uint32_t>(r.width)) != 0)
            return fail("the separation engine failed");
    }
    return 0;
}

bool copyText(const char* text, char* field, size_t size)
{
    const size_t length = text ? std::strlen(text) : 0;
    if (length >= size)
        return false;
    std::memcpy(field, text ? text : "", length + 1);
    return true;
}

int qel_chromund_op_build(VipsObject* object)
{
    auto* op = reinterpret_cast<QelChromund*>(object);
    g_object_set(object, "out", vips_image_new(), nullptr);
    if (VIPS_OBJECT_CLASS(qel_chromund_op_parent_class)->build(object))
        return -1;
    VipsImage* in = op->in;
    auto* settings = static_cast<TChromundSettings*>(vips_malloc(VIPS_OBJECT(op->out), sizeof(TChromundSettings)));
    if (!settings)
        return -1;
    std::memset(settings, 0, sizeof *settings);
    if (!copyText(op->configuration, settings->configuration, sizeof settings->configuration))
        return fail("configuration text too long");
    if (!copyText(op->settings, settings->settings, sizeof settings->settings))
        return fail("settings text too long");
    if (in->Coding != VIPS_CODING_NONE && in->Coding != VIPS_CODING_LABQ)
        return fail("unknown coding type");
    if (in->Bbits != 16 || in->BandFmt != VIPS_FORMAT_USHORT || in->Coding != VIPS_CODING_NONE)
        return -1;
    // The engine reads three samples a pixel: any other band count would
    // have it read the wrong samples or past the row.
    if (in->Bands != kInputBands)
        return fail("the input must have three bands");
    if (vips_image_pio_input(in))
        return -1;

    void* manager = loadedManager(*settings);
    if (!manager)
        return fail("no separation engine");
    settings->channels = qel_GetChannels(manager);
    qel_EndChromund(manager);
    if (settings->channels < 1 || settings->channels > VIPS_MAX_COORD)
        return fail("the separation has no channels");

    if (vips_image_pipelinev(op->out, VIPS_DEMAND_STYLE_FATSTRIP, in, nullptr))
        return -1;
    op->out->Bands = settings->channels;
    op->out->BandFmt = VIPS_FORMAT_USHORT;
    op->out->Bbits = 16;
    op->out->Type = VIPS_INTERPRETATION_MULTIBAND;
    if (qelvips::SetSeparationChannelMap(in, op->out, settings->channels))
        return -1;
    return vips_image_generate(op->out, start, generate, stop, in, settings);
}

void qel_chromund_op_class_init(QelChromundClass* klass)
{
    GObjectClass* gobject_class = G_OBJECT_CLASS(klass);
    VipsObjectClass* object_class = VIPS_OBJECT_CLASS(klass);
    gobject_class->set_property = vips_object_set_property;
    gobject_class->get_property = vips_object_get_property;
    object_class->nickname = "qel_chromund";
    object_class->description = "separate 16-bit RGB into ink channels (first-generation engine)";
    object_class->build = qel_chromund_op_build;
    VIPS_ARG_IMAGE(klass, "in", 1, "Input", "Input image", VIPS_ARGUMENT_REQUIRED_INPUT,
                   G_STRUCT_OFFSET(QelChromund, in));
    VIPS_ARG_IMAGE(klass, "out", 2, "Output", "Output image", VIPS_ARGUMENT_REQUIRED_OUTPUT,
                   G_STRUCT_OFFSET(QelChromund, out));
    VIPS_ARG_STRING(klass, "configuration", 3, "Configuration", "The separation's configuration text",
                    VIPS_ARGUMENT_REQUIRED_INPUT, G_STRUCT_OFFSET(QelChromund, configuration), "");
    VIPS_ARG_STRING(klass, "settings", 4, "Settings", "The separation's second settings text",
                    VIPS_ARGUMENT_OPTIONAL_INPUT, G_STRUCT_OFFSET(QelChromund, settings), "");
}

void qel_chromund_op_init(QelChromund*) {}

} // namespace

extern "C" int qel_chromund(VipsImage* in, VipsImage* out, const char* configuration, const char* settings)
{
    qel_chromund_op_get_type();
    VipsImage* result = nullptr;
    if (!in || !out)
        return fail("no input or output image");
    if (vips_call("qel_chromund", in, &result, configuration ? configuration : "", "settings",
                  settings ? settings : "", nullptr))
        return -1;
    return qelvips::WriteResult(result, out);
}
