// The callback reader, its loader class "qelcallbackload" and the older
// format class "callback".

#include "QelCallback.h"
#include "QelFormatOptions.h"
#include "QelPipeline.h"
#include "QelTiffFormat.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace qelcallback {
bool Lookup(const std::string& token, QelCallbackProvider* provider, void** data);
}

namespace {

constexpr int kTile = 128;
constexpr double kCacheBudget = 734003200.0; // 700 MiB

struct ReadState {
    VipsImage* out;
    int tileWidth;
    int tileHeight;
    QelCallbackProvider provider;
    void* data;
};

ReadState* readNew(VipsImage* out, QelCallbackProvider provider, void* data)
{
    if (!provider)
        return nullptr;
    auto* s = static_cast<ReadState*>(vips_malloc(VIPS_OBJECT(out), sizeof(ReadState)));
    *s = ReadState{out, kTile, kTile, provider, data};
    return s;
}

bool formatOf(int type, int bits, VipsBandFormat* format, VipsInterpretation* interpretation)
{
    const bool wide = bits == 16;
    if (bits != 1 && bits != 8 && bits != 16)
        return false;
    if (bits == 1 && type != VIPS_INTERPRETATION_B_W && type != VIPS_INTERPRETATION_GREY16)
        return false;
    *format = wide ? VIPS_FORMAT_USHORT : VIPS_FORMAT_UCHAR;
    switch (type) {
    case VIPS_INTERPRETATION_MULTIBAND: *interpretation = VIPS_INTERPRETATION_MULTIBAND; return true;
    case VIPS_INTERPRETATION_B_W:
    case VIPS_INTERPRETATION_GREY16:
        *interpretation = wide ? VIPS_INTERPRETATION_GREY16 : VIPS_INTERPRETATION_B_W;
        return true;
    case VIPS_INTERPRETATION_LAB:
    case VIPS_INTERPRETATION_LABS:
        *interpretation = wide ? VIPS_INTERPRETATION_LABS : VIPS_INTERPRETATION_LAB;
        return true;
    case VIPS_INTERPRETATION_CMYK: *interpretation = VIPS_INTERPRETATION_CMYK; return true;
    case VIPS_INTERPRETATION_RGB:
    case VIPS_INTERPRETATION_RGB16:
        *interpretation = wide ? VIPS_INTERPRETATION_RGB16 : VIPS_INTERPRETATION_RGB;
        return true;
    default: return false;
    }
}

int parse_header(ReadState& s, VipsImage* out)
{
    int width = 0, height = 0, bands = 0, bits = 0, type = 0;
    double xres = 0, yres = 0;
    if (s.provider(&width, &height, &bands, &bits, &type, &xres, &yres, nullptr, nullptr, 0, s.data))
        return -1;
    VipsBandFormat format;
    VipsInterpretation interpretation;
    // Sizes the engine cannot hold are refused like unknown colour types.
    if (!formatOf(type, bits, &format, &interpretation) || width <= 0 || height <= 0 || width > VIPS_MAX_COORD ||
        height > VIPS_MAX_COORD || bands < 1 || bands > 4096)
        return -1;
    vips_image_init_fields(out, width, height, bands, format, VIPS_CODING_NONE, interpretation,
                           double(float(xres / 25.4)), double(float(yres / 25.4)));
    out->Bbits = bits;
    return 0;
}

int callback2vips_stripwise_generate(VipsRegion* region, void*, void* a, void*, gboolean*)
{
    auto* s = static_cast<ReadState*>(a);
    const VipsRect& r = region->valid;
    const VRect rect{r.top, r.left, r.top + r.height, r.left + r.width};
    // The region's memory is contiguous only when its lines are exactly as
    // wide as the rectangle, which the tile cache's own regions are.
    if (VIPS_REGION_LSKIP(region) != size_t(VIPS_IMAGE_SIZEOF_PEL(region->im)) * size_t(r.width))
        return -1;
    return s->provider(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                       VIPS_REGION_ADDR(region, r.left, r.top), &rect,
                       static_cast<unsigned long>(region->im->Bands) * unsigned(r.width), s->data)
               ? -1
               : 0;
}

// --- loader class -------------------------------------------------------------------
struct VipsForeignLoadQelCallback {
    VipsForeignLoad parent_object;
    char* filename;
    void* provider_fn;
    void* provider_data;
};

using VipsForeignLoadQelCallbackClass = VipsForeignLoadClass;

G_DEFINE_TYPE(VipsForeignLoadQelCallback, qel_callbackload, VIPS_TYPE_FOREIGN_LOAD)

VipsForeignFlags partialFile(const char*)
{
    return VIPS_FOREIGN_PARTIAL;
}

VipsForeignFlags partial(VipsForeignLoad*)
{
    return VIPS_FOREIGN_PARTIAL;
}

gboolean isA(const char* filename)
{
    return qelvips__iscallback(filename);
}

QelCallbackProvider providerOf(VipsForeignLoadQelCallback* c)
{
    return reinterpret_cast<QelCallbackProvider>(c->provider_fn);
}

int header(VipsForeignLoad* load)
{
    auto* c = reinterpret_cast<VipsForeignLoadQelCallback*>(load);
    return qelvips__callback_read_header(c->filename, load->out, providerOf(c), c->provider_data);
}

int loadPixels(VipsForeignLoad* load)
{
    auto* c = reinterpret_cast<VipsForeignLoadQelCallback*>(load);
    return qelvips__callback_read(c->filename, load->real, providerOf(c), c->provider_data);
}

const char* kSuffixes[] = {".callback", nullptr};

void qel_callbackload_class_init(VipsForeignLoadQelCallbackClass* klass)
{
    GObjectClass* gobject_class = G_OBJECT_CLASS(klass);
    VipsObjectClass* object_class = VIPS_OBJECT_CLASS(klass);
    VipsForeignClass* foreign_class = VIPS_FOREIGN_CLASS(klass);
    VipsForeignLoadClass* load_class = VIPS_FOREIGN_LOAD_CLASS(klass);
    gobject_class->set_property = vips_object_set_property;
    gobject_class->get_property = vips_object_get_property;
    object_class->nickname = "qelcallbackload";
    object_class->description = "load file from callback";
    foreign_class->suffs = kSuffixes;
    load_class->is_a = isA;
    load_class->get_flags_filename = partialFile;
    load_class->get_flags = partial;
    load_class->header = header;
    load_class->load = loadPixels;
    VIPS_ARG_STRING(klass, "filename", 1, "Filename", "Filename to load from", VIPS_ARGUMENT_REQUIRED_INPUT,
                    G_STRUCT_OFFSET(VipsForeignLoadQelCallback, filename), nullptr);
    VIPS_ARG_POINTER(klass, "provider_fn", 1, "provider_fn", "Callback function", VIPS_ARGUMENT_OPTIONAL_INPUT,
                     G_STRUCT_OFFSET(VipsForeignLoadQelCallback, provider_fn));
    VIPS_ARG_POINTER(klass, "provider_data", 1, "provider_data", "Callback data", VIPS_ARGUMENT_OPTIONAL_INPUT,
                     G_STRUCT_OFFSET(VipsForeignLoadQelCallback, provider_data));
}

void qel_callbackload_init(VipsForeignLoadQelCallback*) {}

// --- older format class -------------------------------------------------------------
struct VipsFormatQelCallback {
    VipsFormat parent_object;
};

using VipsFormatQelCallbackClass = VipsFormatClass;

G_DEFINE_TYPE(VipsFormatQelCallback, qel_callbackformat, VIPS_TYPE_FORMAT)

// The older open names the marker with its token after a colon
// ("marker.callback:token"): the marker itself is what is tested.
gboolean iscallbackName(const char* name)
{
    std::string file, token;
    qelvips::SplitFileOptions(name, file, token);
    return vips_foreign_is_a("qelcallbackload", file.c_str());
}

void qel_callbackformat_class_init(VipsFormatQelCallbackClass* klass)
{
    VipsObjectClass* object_class = VIPS_OBJECT_CLASS(klass);
    VipsFormatClass* format_class = VIPS_FORMAT_CLASS(klass);
    object_class->nickname = "callback";
    object_class->description = "CALLBACK";
    format_class->is_a = iscallbackName;
    format_class->load = qel_callback2vips;
    format_class->priority = 1;
    format_class->suffs = kSuffixes;
}

void qel_callbackformat_init(VipsFormatQelCallback*) {}

} // namespace

extern "C" {

int qelvips__iscallback(const char* filename)
{
    return qelvips::FileBeginsWith(filename, "CBCK", 4);
}

int qelvips__callback_read_header(const char*, VipsImage* out, QelCallbackProvider provider, void* data)
{
    ReadState* s = readNew(out, provider, data);
    return s ? parse_header(*s, out) : -1;
}

int qelvips__callback_read(const char*, VipsImage* out, QelCallbackProvider provider, void* data)
{
    ReadState* s = readNew(out, provider, data);
    if (!s)
        return -1;
    VipsImage* raw = vips_image_new();
    if (parse_header(*s, raw) || qelvips_demand_hint(raw, VIPS_DEMAND_STYLE_SMALLTILE, nullptr) ||
        vips_image_generate(raw, nullptr, callback2vips_stripwise_generate, nullptr, s, nullptr)) {
        g_object_unref(raw);
        return -1;
    }
    const double tilePixels = double(kTile) * kTile;
    const int maxTiles = int(std::max(1.0, std::floor(kCacheBudget / (raw->Bands * tilePixels))));
    return qelvips::WriteThroughTileCache(raw, out, kTile, kTile, maxTiles);
}

GType vips_foreign_load_qelcallback_get_type()
{
    return qel_callbackload_get_type();
}

GType vips_format_qelcallback_get_type()
{
    return qel_callbackformat_get_type();
}

int qel_callback2vips(const char* name, VipsImage* out)
{
    std::string file, token;
    qelvips::SplitFileOptions(name, file, token);
    QelCallbackProvider provider = nullptr;
    void* data = nullptr;
    // Only a token of a registered entry names a provider.
    if (!qelcallback::Lookup(token, &provider, &data)) {
        vips_error("qel_callback2vips", "%s", "unknown callback provider");
        return -1;
    }
    VipsImage* image = vips_image_new_from_file(file.c_str(), "provider_fn", reinterpret_cast<void*>(provider),
                                                "provider_data", data, nullptr);
    if (!image)
        return -1;
    const int result = vips_image_write(image, out);
    g_object_unref(image);
    return result;
}

} // extern "C"
