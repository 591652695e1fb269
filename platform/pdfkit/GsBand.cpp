#include "GsBand.h"

#include <ghostscript/gdevdsp.h>
#include <ghostscript/iapi.h>
#include <ghostscript/ierrors.h>

#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

std::mutex gsLock;
std::vector<std::string> lastArguments;

constexpr int kMaxPlanes = 8; // CMYK and four spots

struct TCall {
    const TGsBand* band = nullptr;
    std::vector<uint8_t> planes;
    int bytes = 1;
    int requests = 0;
    std::string* errors = nullptr;
    std::vector<std::string> separations;
    bool sizeOk = true;
};

int gsOut(void*, const char*, int len)
{
    return len; // the page's own output; the band is the result
}

int gsErr(void* handle, const char* str, int len)
{
    static_cast<TCall*>(handle)->errors->append(str, size_t(len));
    return len;
}

int noop(void*, void*)
{
    return 0;
}

int presize(void* handle, void*, int width, int height, int, unsigned int)
{
    TCall& c = *static_cast<TCall*>(handle);
    c.sizeOk = width == c.band->pageWidth && height == c.band->pageHeight;
    return 0;
}

int size(void*, void*, int, int, int, unsigned int, unsigned char*)
{
    return 0;
}

int page(void*, void*, int, int)
{
    return 0;
}

// No page bitmap: Ghostscript switches to rectangle requests.
void* memalloc(void*, void*, size_t)
{
    return nullptr;
}

int memfree(void*, void*, void*)
{
    return 0;
}

int separation(void* handle, void*, int component, const char* name, unsigned short, unsigned short,
               unsigned short, unsigned short)
{
    TCall& c = *static_cast<TCall*>(handle);
    if (component >= 0 && component < 64) {
        if (c.separations.size() <= size_t(component))
            c.separations.resize(size_t(component) + 1);
        c.separations[size_t(component)] = name ? name : "";
    }
    return 0;
}

int planeCount(const TGsBand& b)
{
    switch (b.colour) {
    case EGsColour::Gray:
        return 1;
    case EGsColour::RGB:
        return 3;
    case EGsColour::CMYK:
        return 4;
    default:
        return kMaxPlanes;
    }
}

void interleave(TCall& c)
{
    const TGsBand& b = *c.band;
    const int w = b.x1 - b.x0, h = b.y1 - b.y0, planes = planeCount(b);
    const int64_t raster = int64_t(w) * c.bytes, planeSize = raster * h;
    for (int y = 0; y < h; y++) {
        uint8_t* row = b.buffer + y * b.rowBytes;
        for (int x = 0; x < w; x++) {
            uint8_t* px = row + int64_t(x) * (b.channels + 1) * c.bytes;
            for (int ch = 0; ch <= b.channels; ch++) {
                uint16_t v = 0;
                if (ch == b.channels)
                    v = c.bytes == 2 ? 0xFFFF : 0xFF;
                else if (ch < planes) {
                    const uint8_t* s = c.planes.data() + ch * planeSize + y * raster + int64_t(x) * c.bytes;
                    v = c.bytes == 2 ? uint16_t(s[0] << 8 | s[1]) : s[0];
                }
                if (c.bytes == 2)
                    std::memcpy(px + ch * 2, &v, 2);
                else
                    px[ch] = uint8_t(v);
            }
        }
    }
}

int rectangle(void* handle, void*, void** memory, int* ox, int* oy, int* raster, int* planeRaster, int* x, int* y,
              int* w, int* h)
{
    TCall& c = *static_cast<TCall*>(handle);
    const TGsBand& b = *c.band;
    if (c.requests++ > 0) {
        // The one rectangle is done.
        interleave(c);
        *w = *h = 0;
        *memory = nullptr;
        return 0;
    }
    const int bw = b.x1 - b.x0, bh = b.y1 - b.y0;
    c.planes.assign(size_t(bw) * bh * c.bytes * planeCount(b), 0);
    *memory = c.planes.data();
    *ox = b.x0;
    *oy = b.y0;
    *raster = bw * c.bytes;
    *planeRaster = bw * bh * c.bytes;
    *x = b.x0;
    *y = b.y0;
    *w = bw;
    *h = bh;
    return 0;
}

display_callback makeCallback()
{
    display_callback cb;
    std::memset(&cb, 0, sizeof(cb));
    cb.size = sizeof(cb);
    cb.version_major = DISPLAY_VERSION_MAJOR;
    cb.version_minor = DISPLAY_VERSION_MINOR;
    cb.display_open = noop;
    cb.display_preclose = noop;
    cb.display_close = noop;
    cb.display_presize = presize;
    cb.display_size = size;
    cb.display_sync = noop;
    cb.display_page = page;
    cb.display_memalloc = memalloc;
    cb.display_memfree = memfree;
    cb.display_separation = separation;
    cb.display_rectangle_request = rectangle;
    return cb;
}

display_callback theCallback = makeCallback();

int callout(void*, void* handle, const char* deviceName, int id, int, void* data)
{
    if (!deviceName || std::strcmp(deviceName, "display") != 0 || id != DISPLAY_CALLOUT_GET_CALLBACK)
        return -1;
    auto* get = static_cast<gs_display_get_callback_t*>(data);
    get->callback = &theCallback;
    get->caller_handle = handle;
    return 0;
}

unsigned formatOf(const TGsBand& b)
{
    unsigned f = unsigned(DISPLAY_ALPHA_NONE) | unsigned(DISPLAY_BIGENDIAN) | unsigned(DISPLAY_TOPFIRST) |
                 unsigned(DISPLAY_PLANAR) | unsigned(b.bits == 16 ? DISPLAY_DEPTH_16 : DISPLAY_DEPTH_8);
    switch (b.colour) {
    case EGsColour::Gray:
        return f | unsigned(DISPLAY_COLORS_GRAY);
    case EGsColour::RGB:
        return f | unsigned(DISPLAY_COLORS_RGB);
    case EGsColour::CMYK:
        return f | unsigned(DISPLAY_COLORS_CMYK);
    default:
        return f | unsigned(DISPLAY_COLORS_SEPARATION);
    }
}

} // namespace

std::vector<std::string> GsLastArguments()
{
    std::lock_guard<std::mutex> hold(gsLock);
    return lastArguments;
}

int GsRenderBand(const TGsBand& band, std::string& errors, std::vector<std::string>* spots)
{
    if (band.x1 <= band.x0 || band.y1 <= band.y0 || !band.buffer || (band.bits != 8 && band.bits != 16))
        return -1;
    if (band.privateTemp.empty()) {
        errors += "no private temporary folder\n";
        return -1;
    }
    std::lock_guard<std::mutex> hold(gsLock);
    TCall call;
    call.band = &band;
    call.bytes = band.bits / 8;
    call.errors = &errors;

    char res[64], geometry[64], format[64];
    std::snprintf(res, sizeof(res), "-r%.6g", band.dpi);
    std::snprintf(geometry, sizeof(geometry), "-g%dx%d", band.pageWidth, band.pageHeight);
    std::snprintf(format, sizeof(format), "-dDisplayFormat=%u", formatOf(band));
    std::vector<std::string> args = {"qelPDF", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-dQUIET", "-dNOINTERPOLATE",
                                     "-sDEVICE=display", format, res, geometry, "-dFIXEDMEDIA",
                                     "-sBandListStorage=memory"};
    if (band.colour == EGsColour::Separation)
        args.push_back("-dMaxSpots=4");
    if (band.pdf) {
        args.push_back("-dUseCropBox");
        args.push_back("-dPDFFitPage");
        args.push_back("-dFirstPage=" + std::to_string(band.page + 1));
        args.push_back("-dLastPage=" + std::to_string(band.page + 1));
    } else if (band.epsCrop)
        args.push_back("-dEPSCrop");
    for (const std::string& folder : band.searchPaths)
        args.push_back("-I" + folder);
    for (const std::string& option : band.options)
        args.push_back(option);
    lastArguments = args;

    void* gs = nullptr;
    int code = gsapi_new_instance(&gs, &call);
    if (code < 0) {
        errors += "gsapi_new_instance failed\n";
        return code;
    }
    gsapi_set_stdio_with_handle(gs, nullptr, gsOut, gsErr, &call);
    gsapi_register_callout(gs, callout, &call);
    gsapi_set_arg_encoding(gs, GS_ARG_ENCODING_UTF8);
    gsapi_add_control_path(gs, GS_PERMIT_FILE_READING, band.path.c_str());
    for (const std::string& file : band.readableFiles)
        gsapi_add_control_path(gs, GS_PERMIT_FILE_READING, file.c_str());
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    {
        // The sandbox's temporary folder is read from TMPDIR while the
        // library sets up; renders are serialised, the variable restored.
        const char* old = std::getenv("TMPDIR");
        const std::string saved = old ? old : "";
        if (!band.privateTemp.empty())
            ::setenv("TMPDIR", band.privateTemp.c_str(), 1);
        code = gsapi_init_with_args(gs, int(argv.size()), argv.data());
        if (!band.privateTemp.empty()) {
            if (old)
                ::setenv("TMPDIR", saved.c_str(), 1);
            else
                ::unsetenv("TMPDIR");
        }
    }
    int exitCode = 0;
    if (code >= 0)
        code = gsapi_run_file(gs, band.path.c_str(), 0, &exitCode);
    const int exitResult = gsapi_exit(gs);
    gsapi_delete_instance(gs);
    if (code == gs_error_Quit)
        code = 0;
    if (code >= 0 && exitResult < 0)
        code = exitResult;
    if (code >= 0 && call.requests < 2) {
        errors += "no rectangle was rendered\n";
        code = -1;
    }
    if (code >= 0 && !call.sizeOk) {
        errors += "the page size differs from the requested size\n";
        code = -1;
    }
    if (spots)
        for (size_t i = 4; i < call.separations.size(); i++)
            spots->push_back(call.separations[i]);
    return code < 0 ? code : 0;
}
