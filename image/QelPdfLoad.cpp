// The PDF reader, its loader class "qelpdfload" and the older format class
// "pdf". Pages are rendered by the bound PDF framework in strips of 16 whole
// lines behind a tile cache.

#include "QelFormatOptions.h"
#include "QelPdf.h"
#include "QelPipeline.h"
#include "QelTiffFormat.h"
#include "QelVips.h"

#include "QelThreadHandOff.h"
#include "qelCMM.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr const char* kDomain = "qel_pdf2vips";
constexpr int kStripHeight = 16;
constexpr double kCacheBudget = 734003200.0; // 700 MiB
constexpr int kMaxNamePage = 1000;
constexpr int kWidestTile = 1000000; // the tile cache's largest tile width

enum { kModelRgb = 0, kModelCmyk = 1, kModelMultichannel = 2 };

struct ReadState {
    char* filename;
    const char* settings;
    VipsImage* out;
    int page;
    void* renderer;
    qelvips::PdfFunctions pdf;
    int model, components, bits;
    float xres, yres;
    int width, height;
    unsigned long lineBytes;
    int stripWidth, stripHeight;
    size_t stripBytes;
    VipsImage* lineTarget;
};

void readpdf_destroy(VipsImage* image, ReadState* s)
{
    qelvips::TakeOverClosing(image);
    if (s->renderer)
        s->pdf.closeRenderer(&s->renderer);
    g_free(s->filename);
    s->filename = nullptr;
}

ReadState* readNew(const char* filename, VipsImage* out, int page, const char* settings)
{
    qelvips::PdfFunctions pdf{};
    if (!filename || !qelvips::PdfAvailable(pdf)) {
        vips_error(kDomain, "%s", "PDF support is not available");
        return nullptr;
    }
    auto* s = static_cast<ReadState*>(vips_malloc(VIPS_OBJECT(out), sizeof(ReadState)));
    *s = ReadState{};
    s->filename = g_strdup(filename);
    s->settings = settings;
    s->out = out;
    s->page = page;
    s->pdf = pdf;
    g_signal_connect(out, "close", G_CALLBACK(readpdf_destroy), s);
    return s;
}

int get_renderer(ReadState& s)
{
    s.renderer = s.pdf.createRenderer(s.filename, s.settings, s.page);
    if (!s.renderer) {
        vips_error(kDomain, "can't create renderer - %s - %s - %d - %d ", s.filename,
                   s.settings ? s.settings : "(null)", s.page, 0);
        return -1;
    }
    s.pdf.getSizes(s.renderer, &s.model, &s.components, &s.bits, &s.xres, &s.yres, &s.width, &s.height,
                   &s.lineBytes);
    return 0;
}

int parse_header(ReadState& s, VipsImage* out)
{
    if (s.bits != 8 && s.bits != 16)
        return -1;
    // Sizes the engine cannot hold are refused like unknown depths.
    if (s.width <= 0 || s.height <= 0 || s.width > VIPS_MAX_COORD || s.height > VIPS_MAX_COORD ||
        s.components < 1 || s.components > 64)
        return -1;
    const VipsInterpretation interpretation = s.model == kModelCmyk           ? VIPS_INTERPRETATION_CMYK
                                              : s.model == kModelMultichannel ? VIPS_INTERPRETATION_MULTIBAND
                                                                              : VIPS_INTERPRETATION_RGB;
    vips_image_init_fields(out, s.width, s.height, s.components, s.bits == 16 ? VIPS_FORMAT_USHORT : VIPS_FORMAT_UCHAR,
                           VIPS_CODING_NONE, interpretation, double(float(s.xres / 25.4)),
                           double(float(s.yres / 25.4)));
    out->Bbits = s.bits;
    s.lineTarget = out;
    return 0;
}

// Moves one rendered line into the region; every sample is complemented
// unless the image is RGB (complementing both bytes of a 16-bit sample gives
// 65535 - v).
void moveLine(const ReadState& s, const uint8_t* from, uint8_t* to, size_t bytes)
{
    if (s.lineTarget->Type == VIPS_INTERPRETATION_RGB) {
        std::memcpy(to, from, bytes);
        return;
    }
    for (size_t i = 0; i < bytes; i++)
        to[i] = uint8_t(255 - from[i]);
}

int pdf2vips_stripwise_generate(VipsRegion* region, void*, void* a, void* b, gboolean*)
{
    auto* s = static_cast<ReadState*>(a);
    auto* buffer = static_cast<uint8_t*>(b);
    const VipsRect& r = region->valid;
    unsigned long lineBytes = 0;
    s->pdf.getSizes(s->renderer, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &lineBytes);
    const size_t pelBytes = size_t(VIPS_IMAGE_SIZEOF_PEL(region->im));
    // The buffer was sized for the first report; a line that no longer fits
    // it, or holds less than a whole line of pixels, cannot be moved.
    if (lineBytes == 0 || lineBytes > s->lineBytes || lineBytes < pelBytes * size_t(s->stripWidth)) {
        vips_error(kDomain, "%s", "render line size changed");
        return -1;
    }
    const size_t bytes = pelBytes * size_t(r.width);
    const int first = r.top / kStripHeight * kStripHeight;
    for (int top = first; top < VIPS_RECT_BOTTOM(&r); top += kStripHeight) {
        // At most one strip of lines goes into the strip buffer.
        const int lines = std::min(kStripHeight, s->height - top);
        if (s->pdf.getRect(s->renderer, 0, top, s->stripWidth, lines, buffer)) {
            char why[1024] = "";
            if (s->pdf.getFailure && s->pdf.getFailure(s->renderer, why, int(sizeof why)) > 0)
                vips_error(kDomain, "unable to render lines %d to %d of page %d: %s", top, top + lines - 1,
                           s->page, why);
            else
                vips_error(kDomain, "unable to render lines %d to %d of page %d", top, top + lines - 1,
                           s->page);
            return -1;
        }
        const int from = std::max(top, r.top), to = std::min(top + lines, VIPS_RECT_BOTTOM(&r));
        for (int y = from; y < to; y++)
            moveLine(*s, buffer + size_t(y - top) * lineBytes + pelBytes * size_t(r.left),
                     reinterpret_cast<uint8_t*>(VIPS_REGION_ADDR(region, r.left, y)), bytes);
    }
    return 0;
}

// The state on out with its renderer, or null (the messages posted).
ReadState* openRenderer(const char* filename, VipsImage* out, int page, const char* settings)
{
    ReadState* s = readNew(filename, out, page, settings);
    if (s && get_renderer(*s)) {
        vips_error(kDomain, "PDF file header read error %d %s %s", -1, filename, settings ? settings : "(null)");
        return nullptr;
    }
    return s;
}

void attachProfile(ReadState& s, VipsImage* out)
{
    void* bytes = nullptr;
    const unsigned long length = s.pdf.getOutputProfile(s.renderer, &bytes);
    if (length && bytes) {
        qelCMM_Profile profile = qelCMM_LoadProfileFromBuffer(bytes, length);
        if (profile) {
            qelCMM_LockProfile(profile, 1);
            vips_image_set_int(out, "qel-icc-checksum", int(qelCMM_ChecksumProfile(profile)));
            qelCMM_CloseProfile(&profile);
        }
    }
    std::free(bytes);
}

// --- loader class -------------------------------------------------------------------
struct VipsForeignLoadQelPdf {
    VipsForeignLoad parent_object;
    char* filename;
    int page;
    char* xmlSettings;
};

using VipsForeignLoadQelPdfClass = VipsForeignLoadClass;

G_DEFINE_TYPE(VipsForeignLoadQelPdf, qel_pdfload, VIPS_TYPE_FOREIGN_LOAD)

gboolean isA(const char* filename)
{
    return qelvips__ispdf(filename) != 0;
}

int header(VipsForeignLoad* load)
{
    auto* p = reinterpret_cast<VipsForeignLoadQelPdf*>(load);
    return qelvips__pdf_read_header(p->filename, load->out, p->page, p->xmlSettings);
}

int loadPixels(VipsForeignLoad* load)
{
    auto* p = reinterpret_cast<VipsForeignLoadQelPdf*>(load);
    return qelvips__pdf_read(p->filename, load->real, p->page, p->xmlSettings);
}

const char* kLoadSuffixes[] = {".pdf", ".ai", ".ps", ".eps", nullptr};
const char* kFormatSuffixes[] = {".pdf", ".ai", ".eps", ".ps", nullptr};

void qel_pdfload_class_init(VipsForeignLoadQelPdfClass* klass)
{
    GObjectClass* gobject_class = G_OBJECT_CLASS(klass);
    VipsObjectClass* object_class = VIPS_OBJECT_CLASS(klass);
    VipsForeignClass* foreign_class = VIPS_FOREIGN_CLASS(klass);
    VipsForeignLoadClass* load_class = VIPS_FOREIGN_LOAD_CLASS(klass);
    gobject_class->set_property = vips_object_set_property;
    gobject_class->get_property = vips_object_get_property;
    object_class->nickname = "qelpdfload";
    object_class->description = "load pdf from file";
    foreign_class->priority = 1000;
    foreign_class->suffs = kLoadSuffixes;
    load_class->is_a = isA;
    load_class->get_flags_filename = qelvips::SequentialFileFlags;
    load_class->get_flags = qelvips::SequentialLoadFlags;
    load_class->header = header;
    load_class->load = loadPixels;
    VIPS_ARG_STRING(klass, "filename", 1, "Filename", "Filename to load from", VIPS_ARGUMENT_REQUIRED_INPUT,
                    G_STRUCT_OFFSET(VipsForeignLoadQelPdf, filename), nullptr);
    VIPS_ARG_INT(klass, "page", 10, "Page", "Load this page from the file", VIPS_ARGUMENT_OPTIONAL_INPUT,
                 G_STRUCT_OFFSET(VipsForeignLoadQelPdf, page), 0, 100000, 0);
    VIPS_ARG_STRING(klass, "xmlSettings", 1, "XmlSettings", "Pdf settings", VIPS_ARGUMENT_OPTIONAL_INPUT,
                    G_STRUCT_OFFSET(VipsForeignLoadQelPdf, xmlSettings), nullptr);
}

void qel_pdfload_init(VipsForeignLoadQelPdf*) {}

// --- older format class -------------------------------------------------------------
struct VipsFormatPdf {
    VipsFormat parent_object;
};

using VipsFormatPdfClass = VipsFormatClass;

G_DEFINE_TYPE(VipsFormatPdf, qel_pdfformat, VIPS_TYPE_FORMAT)

bool bindOnDemand()
{
    qelvips::PdfFunctions pdf{};
    return qelvips::PdfAvailable(pdf);
}

gboolean ispdf(const char* name)
{
    if (!bindOnDemand())
        return false;
    std::string file, options;
    qelvips::SplitFileOptions(name, file, options);
    return vips_foreign_is_a("qelpdfload", file.c_str());
}

VipsFormatFlags pdf_flags(const char* name)
{
    if (!bindOnDemand())
        return VIPS_FORMAT_NONE;
    std::string file, options;
    qelvips::SplitFileOptions(name, file, options);
    return VipsFormatFlags(vips_foreign_flags("qelpdfload", file.c_str()));
}

void qel_pdfformat_class_init(VipsFormatPdfClass* klass)
{
    VipsObjectClass* object_class = VIPS_OBJECT_CLASS(klass);
    VipsFormatClass* format_class = VIPS_FORMAT_CLASS(klass);
    object_class->nickname = "pdf";
    object_class->description = "PDF";
    format_class->is_a = ispdf;
    format_class->get_flags = pdf_flags;
    format_class->load = qel_pdf2vips;
    format_class->priority = 1;
    format_class->suffs = kFormatSuffixes;
}

void qel_pdfformat_init(VipsFormatPdf*) {}

// Parses the page option: decimal digits only.
bool parsePage(const std::string& text, int* page)
{
    if (text.empty()) {
        *page = 0;
        return true;
    }
    if (text.size() > 9 || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    *page = std::atoi(text.c_str());
    return true;
}

} // namespace

extern "C" {

int qelvips__ispdf(const char* filename)
{
    qelvips::PdfFunctions pdf{};
    if (!filename || !qelvips::PdfAvailable(pdf))
        return 0;
    return pdf.isValid(filename);
}

int qelvips__getPagesPdf(const char* filename)
{
    qelvips::PdfFunctions pdf{};
    if (!qelvips__ispdf(filename) || !qelvips::PdfAvailable(pdf))
        return 0;
    return pdf.getPages(filename);
}

namespace {

// False, with the message posted, for a page (from 0) past the document's
// last: the interpreter is never asked to draw a page the file lacks.
bool pageInDocument(const char* filename, int page)
{
    const int pages = qelvips__getPagesPdf(filename);
    if (pages <= 0 || (page >= 0 && page < pages))
        return true;
    vips_error(kDomain, "page %d is asked for, and the document has %d %s", page + 1, pages,
               pages == 1 ? "page" : "pages");
    return false;
}

} // namespace

int qelvips__pdf_read_header(const char* filename, VipsImage* out, int page, const char* settings)
{
    if (!pageInDocument(filename, page))
        return -1;
    ReadState* s = openRenderer(filename, out, page, settings);
    if (!s)
        return -1;
    if (parse_header(*s, out))
        return -1;
    attachProfile(*s, out);
    return 0;
}

int qelvips__pdf_read(const char* filename, VipsImage* out, int page, const char* settings)
{
    if (!pageInDocument(filename, page))
        return -1;
    ReadState* s = openRenderer(filename, out, page, settings);
    if (!s)
        return -1;
    VipsImage* raw = vips_image_new();
    if (parse_header(*s, raw) || qelvips_demand_hint(raw, VIPS_DEMAND_STYLE_FATSTRIP, nullptr)) {
        g_object_unref(raw);
        return -1;
    }
    s->stripWidth = raw->Xsize;
    s->stripHeight = kStripHeight;
    s->pdf.getSizes(s->renderer, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &s->lineBytes);
    s->stripBytes = size_t(kStripHeight) * s->lineBytes;
    void* buffer = s->stripBytes ? vips_malloc(VIPS_OBJECT(raw), s->stripBytes) : nullptr;
    if (!buffer || vips_image_generate(raw, nullptr, pdf2vips_stripwise_generate, nullptr, s, buffer)) {
        g_object_unref(raw);
        return -1;
    }
    const double strip = double(raw->Xsize) * raw->Bands * kStripHeight;
    const double whole = double(raw->Xsize) * raw->Ysize * raw->Bands;
    const int maxTiles =
        int(std::max(1.0, std::floor(std::min(kCacheBudget - double(s->stripBytes), whole) / strip)));
    // The cache's tiles are at most as wide as it takes (a wider page is
    // cached in several tiles a strip, each cut from the strip drawn).
    const int width = std::min(raw->Xsize, kWidestTile);
    const int result = qelvips::WriteThroughTileCache(raw, out, width, kStripHeight, maxTiles);
    if (result == 0)
        attachProfile(*s, out);
    return result;
}

GType vips_foreign_load_qelpdf_get_type()
{
    return qel_pdfload_get_type();
}

GType vips_format_pdf_get_type()
{
    return qel_pdfformat_get_type();
}

int qel_pdf2vips(const char* name, VipsImage* out)
{
    if (!name) {
        vips_error(kDomain, "%s", "Invalid file name");
        return -1;
    }
    std::string file, options;
    qelvips::SplitFileOptions(name, file, options);
    const std::vector<std::string> parts = qelvips::CommaOptions(options);
    int page = 0;
    if (!parsePage(parts.empty() ? std::string() : parts[0], &page)) {
        vips_error(kDomain, "bad page \"%s\"", parts[0].c_str());
        return -1;
    }
    if (page > kMaxNamePage)
        return -1;
    unsigned char* settings = parts.size() > 1 && !parts[1].empty() ? qel_decoder64(parts[1].c_str(), 0) : nullptr;
    if (parts.size() > 1 && !parts[1].empty() && !settings)
        return -1;
    VipsImage* image = settings ? vips_image_new_from_file(file.c_str(), "page", page, "xmlSettings",
                                                           reinterpret_cast<const char*>(settings), nullptr)
                                : vips_image_new_from_file(file.c_str(), "page", page, nullptr);
    g_free(settings);
    if (!image)
        return -1;
    VipsImage* kept = nullptr;
    const int failed = qelvips::PageWithoutAlpha(image, &kept);
    g_object_unref(image);
    if (failed)
        return -1;
    const int result = vips_image_write(kept, out);
    g_object_unref(kept);
    return result;
}

} // extern "C"

namespace qelvips {

int PageWithoutAlpha(VipsImage* page, VipsImage** out)
{
    if (page->Type == VIPS_INTERPRETATION_CMYK && page->Bands >= 5)
        return vips_extract_band(page, out, 0, "n", 4, nullptr);
    if (page->Type == VIPS_INTERPRETATION_RGB && page->Bands >= 4)
        return vips_extract_band(page, out, 0, "n", 3, nullptr);
    g_object_ref(page);
    *out = page;
    return 0;
}

} // namespace qelvips
