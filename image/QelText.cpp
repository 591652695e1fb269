/*
 * Lays out Pango markup and draws it at once into a FreeType grey bitmap, which the output image
 * then serves region by region. qel_text builds the layout and render sizes the image, ties the
 * bitmap to it and fills the pixels, so layout and context can be dropped before any region is
 * read. The bitmap lives until the image closes. The remaining functions make and release the font
 * maps and font configurations that the drawing depends on.
 */
#include "QelText.h"

#include "QelFontConfig.h"
#include "QelPipeline.h"
#include "QelThreadHandOff.h"

#include <pango/pangoft2.h>

#include <cstring>

namespace {

constexpr const char* kDomain = "qel_text";

// A FreeType grey bitmap; its pixel buffer is freed when the image closes.
void endText(VipsImage* image, FT_Bitmap* bitmap)
{
    qelvips::TakeOverClosing(image);
    // The buffer is still null when render failed before allocating it, which g_free accepts. The
    // FT_Bitmap itself is not freed here, since vips_malloc tied it to the image.
    g_free(bitmap->buffer);
    bitmap->buffer = nullptr;
}

int textGenerate(VipsRegion* out, void*, void* a, void*, gboolean*)
{
    const auto* bitmap = static_cast<const FT_Bitmap*>(a);
    const VipsRect& r = out->valid;
    // One byte is one pixel, and rows are pitch bytes apart, not width: with width 101 and pitch
    // 104, row 3, column 10 is at byte 3 x 104 + 10 = 322.
    for (int y = 0; y < r.height; ++y)
        std::memcpy(VIPS_REGION_ADDR(out, r.left, r.top + y),
                    bitmap->buffer + size_t(r.top + y) * size_t(bitmap->pitch) + size_t(r.left), size_t(r.width));
    return 0;
}

int render(VipsImage* out, PangoLayout* layout, FT_Bitmap* bitmap)
{
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    // Pango units are 1024 to the pixel, so adding 512 before the shift rounds to the nearest
    // pixel: 1535 gives 1, 1536 gives 2.
    const int width = (logical.width + 512) >> 10;
    const int height = (logical.height + 512) >> 10;
    if (width <= 0 || height <= 0) {
        vips_error(kDomain, "%s", "no text to render");
        return -1;
    }
    vips_image_init_fields(out, width, height, 1, VIPS_FORMAT_UCHAR, VIPS_CODING_NONE, VIPS_INTERPRETATION_B_W,
                           1.0, 1.0);
    out->Bbits = 8;
    // Connected before the steps that can fail, so the buffer is released with the image on every
    // path.
    g_signal_connect(out, "close", G_CALLBACK(endText), bitmap);
    if (qelvips_demand_hint(out, VIPS_DEMAND_STYLE_SMALLTILE, nullptr) ||
        vips_image_generate(out, nullptr, textGenerate, nullptr, bitmap, nullptr))
        return -1;
    bitmap->rows = unsigned(height);
    bitmap->width = unsigned(width);
    // Rows are padded to a multiple of four bytes: a width of 5 gives a pitch of 8.
    bitmap->pitch = (width + 3) & ~3;
    // Zeroed because Pango draws only the glyphs; what they leave untouched must read as no ink.
    bitmap->buffer = static_cast<unsigned char*>(g_try_malloc0(size_t(bitmap->pitch) * size_t(height)));
    if (!bitmap->buffer)
        return -1;
    bitmap->num_grays = 256;
    bitmap->pixel_mode = FT_PIXEL_MODE_GRAY;
    // With a wrap width, alignment can move the text away from the layout's origin, while the
    // image is only as large as the logical box. Text 60 pixels wide centred in 200 has its box at
    // x 70, so it is drawn at -70 to start in column 0.
    if (pango_layout_get_width(layout) == -1)
        pango_ft2_render_layout(bitmap, layout, 0, 0);
    else
        pango_ft2_render_layout(bitmap, layout, -((logical.x + 512) >> 10), -((logical.y + 512) >> 10));
    return 0;
}

} // namespace

extern "C" {

int qel_text(VipsImage* out, const char* markup, const char* font, int width, int alignment, void* fontMap,
             double xres, double yres)
{
    if (!out || !markup || !pango_parse_markup(markup, -1, 0, nullptr, nullptr, nullptr, nullptr)) {
        vips_error(kDomain, "%s", "invalid markup in text");
        return -1;
    }
    if (!fontMap) {
        vips_error(kDomain, "%s", "invalid font map");
        return -1;
    }
    auto* map = PANGO_FT2_FONT_MAP(fontMap);
    pango_ft2_font_map_set_resolution(map, xres, yres);
    PangoContext* context = pango_font_map_create_context(PANGO_FONT_MAP(map));
    auto* bitmap = static_cast<FT_Bitmap*>(vips_malloc(VIPS_OBJECT(out), sizeof(FT_Bitmap)));
    if (!bitmap) {
        g_object_unref(context);
        return -1;
    }
    std::memset(bitmap, 0, sizeof *bitmap);
    PangoLayout* layout = pango_layout_new(context);
    pango_layout_set_markup(layout, markup, -1);
    PangoFontDescription* description = pango_font_description_from_string(font ? font : "");
    pango_layout_set_font_description(layout, description);
    pango_font_description_free(description);
    if (width > 0)
        pango_layout_set_width(layout, width * PANGO_SCALE);
    // The unsigned cast sends negative values to 2 as well: -1 becomes the largest unsigned.
    const unsigned clamped = unsigned(alignment) > 2 ? 2 : unsigned(alignment);
    pango_layout_set_alignment(layout, PangoAlignment(clamped));
    const int status = render(out, layout, bitmap);
    g_object_unref(layout);
    g_object_unref(context);
    return status;
}

void* qel_text_newfmap()
{
    PangoFontMap* map = pango_ft2_font_map_new();
    if (FcConfig* config = qelvips::FontConfig())
        pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(map), config);
    return map;
}

void* qel_text_newfmapover(void* config)
{
    // Pango would take a null configuration for the process's current one.
    if (!config)
        return nullptr;
    PangoFontMap* map = pango_ft2_font_map_new();
    pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(map), static_cast<FcConfig*>(config));
    return map;
}

void* qel_text_newconfig()
{
    FcConfig* config = FcConfigCreate();
    if (config && !FcConfigBuildFonts(config)) {
        FcConfigDestroy(config);
        config = nullptr;
    }
    return config;
}

void qel_text_deleteconfig(void** config)
{
    if (!config)
        return;
    if (*config)
        FcConfigDestroy(static_cast<FcConfig*>(*config));
    *config = nullptr;
}

void qel_text_deletefmap(void** fontMap)
{
    if (!fontMap)
        return;
    if (*fontMap)
        g_object_unref(*fontMap);
    *fontMap = nullptr;
}

void* qel_text_fcConfigGetCurrent()
{
    return qelvips::FontConfig();
}

int qel_text_addfontfile(void* config, const char* file)
{
    // Fontconfig takes a null configuration for the process's current one,
    // the toolkits': the engine adds nothing there.
    if (!config) {
        vips_error(kDomain, "no font configuration to add the font file %s to", file ? file : "(none)");
        return -1;
    }
    if (!file || !FcConfigAppFontAddFile(static_cast<FcConfig*>(config), reinterpret_cast<const FcChar8*>(file))) {
        vips_error(kDomain, "Fontconfig cannot add the font file %s", file ? file : "(none)");
        return -1;
    }
    return 0;
}

void qel_text_fcConfigFontClear(void* config)
{
    // Fontconfig reads null as the process's current configuration, whose application fonts would
    // otherwise be cleared.
    if (config)
        FcConfigAppFontClear(static_cast<FcConfig*>(config));
}

} // extern "C"
