#include "GsBand.h"
#include "PlaneInterleave.h"

#include <ghostscript/gdevdsp.h>
#include <ghostscript/iapi.h>
#include <ghostscript/ierrors.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

namespace {

std::mutex gsLock;
std::vector<std::string> lastArguments;
std::atomic<int64_t> planeBytesHighWater{0};

struct TCall {
    // The page's settings; the rectangle and buffer of the request being
    // served are those of `band` while a request is out.
    TGsBand page;
    const TGsBand* band = &page;
    std::mutex lock;
    std::condition_variable changed;
    bool pending = false; // a request waits for Ghostscript
    bool drawing = false; // Ghostscript draws a strip of the pending request
    bool done = false;    // the request is drawn
    bool quit = false;    // no more requests: let Ghostscript finish
    bool ended = false;   // Ghostscript has returned
    int result = 0;
    std::string output;   // the document's own (Ghostscript's standard output)
    std::string messages; // Ghostscript's and the session's
    // Ghostscript's band height, told before its first rectangle; each strip
    // Ghostscript is asked for lies inside one of its bands.
    int gsBandHeight = 0;
    // The strip being drawn: rows y .. y + rows of the whole page width, its
    // planes one after the other, `raster` bytes a plane row.
    std::vector<uint8_t> planes;
    int stripY = 0, stripRows = 0;
    int64_t raster = 0;
    int bytes = 1;
    int requests = 0;
    std::vector<std::string> separations;
    std::vector<std::vector<double>> equivalents; // CMYK of each separation
    bool sizeOk = true;
};

int gsOut(void* handle, const char* str, int len)
{
    TCall& c = *static_cast<TCall*>(handle);
    std::lock_guard<std::mutex> hold(c.lock);
    c.output.append(str, size_t(len));
    return len;
}

int gsErr(void* handle, const char* str, int len)
{
    TCall& c = *static_cast<TCall*>(handle);
    std::lock_guard<std::mutex> hold(c.lock);
    c.messages.append(str, size_t(len));
    return len;
}

// Hands what the call gathered to the caller.
void takeMessages(TCall& c, TGsMessages& said)
{
    said.output += c.output;
    said.errors += c.messages;
    c.output.clear();
    c.messages.clear();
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

int bandHeight(void* handle, void*, int height)
{
    TCall& c = *static_cast<TCall*>(handle);
    std::lock_guard<std::mutex> hold(c.lock);
    c.gsBandHeight = height;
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

int separation(void* handle, void*, int component, const char* name, unsigned short cyan,
               unsigned short magenta, unsigned short yellow, unsigned short black)
{
    TCall& c = *static_cast<TCall*>(handle);
    std::lock_guard<std::mutex> hold(c.lock);
    if (component >= 0 && component < 64) {
        if (c.separations.size() <= size_t(component)) {
            c.separations.resize(size_t(component) + 1);
            c.equivalents.resize(size_t(component) + 1);
        }
        c.separations[size_t(component)] = name ? name : "";
        c.equivalents[size_t(component)] = {cyan / 65535.0, magenta / 65535.0, yellow / 65535.0,
                                            black / 65535.0};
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
        return 4 + b.maxSpots;
    }
}

// Ghostscript's raster of a plane row: the display format asks for rows
// aligned to 64 bytes, so that a strip spanning two of its bands (where it
// steps from one band to the next by its own raster) still lands row by row.
int64_t rowRaster(const TGsBand& b, int bytes)
{
    return (int64_t(b.pageWidth) * bytes + 63) / 64 * 64;
}

// Copies the strip's columns of the request into the caller's buffer,
// interleaved, with an opaque alpha sample after the colour channels.
void interleave(TCall& c)
{
    const TGsBand& b = *c.band;
    TPlaneStrip strip;
    strip.planes = c.planes.data();
    strip.planeCount = planeCount(b);
    strip.raster = c.raster;
    strip.planeSize = c.raster * c.stripRows;
    strip.rows = c.stripRows;
    strip.bytes = c.bytes;
    InterleavePlanes(strip, b.channels, b.x0, std::min(b.x1, b.pageWidth),
                     b.buffer + int64_t(c.stripY - b.y0) * b.rowBytes, b.rowBytes);
}

// Strips of a request when Ghostscript never told its band height.
constexpr int kFallbackStripRows = 64;

// Each call ends the strip asked for before, then asks for the next strip
// of the pending request, or waits for the next request (or for the end of
// the session, answered with an empty rectangle). A strip holds whole rows
// of the page (a rectangle that starts right of column 0 is not placed
// where the display device's contract says) and never more than one of
// Ghostscript's bands, so the memory in flight is one band's planes
// whatever the request.
int rectangle(void* handle, void*, void** memory, int* ox, int* oy, int* raster, int* planeRaster, int* x,
              int* y, int* w, int* h)
{
    TCall& c = *static_cast<TCall*>(handle);
    std::unique_lock<std::mutex> hold(c.lock);
    c.requests++;
    if (c.drawing) {
        interleave(c);
        c.drawing = false;
        // A band may reach beyond the page's last row; Ghostscript draws
        // the part on the page, the rest of the buffer stays as it is.
        if (c.stripY + c.stripRows >= std::min(c.band->y1, c.band->pageHeight)) {
            c.pending = false;
            c.done = true;
            c.changed.notify_all();
        } else
            c.stripY += c.stripRows;
    }
    c.changed.wait(hold, [&] { return (c.pending && !c.done) || c.quit; });
    if (c.quit && !c.pending) {
        *w = *h = 0;
        *memory = nullptr;
        return 0;
    }
    const TGsBand& b = *c.band;
    const int last = std::min(b.y1, b.pageHeight);
    int rows = last - c.stripY;
    const int band = c.gsBandHeight > 0 ? c.gsBandHeight : kFallbackStripRows;
    rows = std::min(rows, band - c.stripY % band);
    c.stripRows = rows;
    c.raster = rowRaster(b, c.bytes);
    // Ghostscript writes whole aligned rows; one spare row follows the
    // last plane.
    c.planes.resize(size_t(c.raster) * (size_t(rows) * planeCount(b) + 1));
    for (int64_t seen = planeBytesHighWater.load(), now = int64_t(c.planes.size());
         now > seen && !planeBytesHighWater.compare_exchange_weak(seen, now);) {
    }
    c.drawing = true;
    *memory = c.planes.data();
    *ox = 0;
    *oy = c.stripY;
    *raster = int(c.raster);
    *planeRaster = int(c.raster * rows);
    *x = 0;
    *y = c.stripY;
    *w = b.pageWidth;
    *h = rows;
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
    cb.display_adjust_band_height = bandHeight;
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
                 unsigned(DISPLAY_PLANAR) | unsigned(DISPLAY_ROW_ALIGN_64) |
                 unsigned(b.bits == 16 ? DISPLAY_DEPTH_16 : DISPLAY_DEPTH_8);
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

int64_t GsPlaneBytesHighWater()
{
    return planeBytesHighWater.load();
}

std::vector<std::string> GsLastArguments()
{
    std::lock_guard<std::mutex> hold(gsLock);
    return lastArguments;
}

struct CGsSession {
    TCall call;
    std::thread thread;
};

namespace {

// The folders Ghostscript's start-up grants a sandboxed job for its
// temporary files, as its initialisation reads them from the environment:
// TMPDIR, else TEMP, else TMP, else both /temp and /tmp.
std::vector<std::string> sharedTemporaryFolders()
{
    for (const char* name : {"TMPDIR", "TEMP", "TMP"})
        if (const char* value = std::getenv(name))
            return {value};
    return {"/temp", "/tmp"};
}

// Ghostscript's start-up lets a sandboxed job read, write and delete in the
// process's temporary folders, which other programs share. Once the
// instance is set up those grants are taken back and the session's private
// folder is granted instead, with the files it may write: writing and
// deleting by emptying the lists (Ghostscript keeps its own scratch files
// in them), reading by taking out the folders' patterns. What a job makes
// with `.tempfile` under a bare name escapes the grants (Ghostscript grants
// it that one file): it lands in the folder TMPDIR names, which a program
// that loads the engine points, before it starts a thread, at a folder of
// the run's own that goes when the run ends (qelRipEngine's
// RipProcessTemp.h). The environment is only read here, never changed:
// other threads read it at any time.
void grantPrivateFolder(void* gs, const std::string& folder, const std::vector<std::string>& writable)
{
    gsapi_purge_control_paths(gs, GS_PERMIT_FILE_WRITING);
    gsapi_purge_control_paths(gs, GS_PERMIT_FILE_CONTROL);
    for (const std::string& shared : sharedTemporaryFolders())
        for (const std::string& pattern : {shared + "/*", shared + "*"})
            gsapi_remove_control_path(gs, GS_PERMIT_FILE_READING, pattern.c_str());
    const std::string inside = folder + "/*";
    for (int type : {GS_PERMIT_FILE_READING, GS_PERMIT_FILE_WRITING, GS_PERMIT_FILE_CONTROL})
        gsapi_add_control_path(gs, type, inside.c_str());
    for (const std::string& file : writable)
        gsapi_add_control_path(gs, GS_PERMIT_FILE_WRITING, file.c_str());
}

// Runs one instance over the page's document: sandboxed, reading granted
// for the document and the settings' files, writing for the files given;
// its output goes to the call's output and messages. With the display device the
// callout serves its rectangle requests.
int runInstance(const TGsBand& page, std::vector<std::string>& args, TCall* call, bool display,
                const std::vector<std::string>& writable = {})
{
    void* gs = nullptr;
    int code;
    {
        // Instances set up one at a time, so that the library's start-up
        // never runs twice at once.
        std::lock_guard<std::mutex> hold(gsLock);
        code = gsapi_new_instance(&gs, call);
        if (code >= 0) {
            // What the document prints is its own output; Ghostscript's
            // messages come on its standard error.
            gsapi_set_stdio_with_handle(gs, nullptr, gsOut, gsErr, call);
            if (display)
                gsapi_register_callout(gs, callout, call);
            gsapi_set_arg_encoding(gs, GS_ARG_ENCODING_UTF8);
            gsapi_add_control_path(gs, GS_PERMIT_FILE_READING, page.path.c_str());
            for (const std::string& file : page.readableFiles)
                gsapi_add_control_path(gs, GS_PERMIT_FILE_READING, file.c_str());
            std::vector<char*> argv;
            for (std::string& a : args)
                argv.push_back(a.data());
            code = gsapi_init_with_args(gs, int(argv.size()), argv.data());
            if (code >= 0)
                grantPrivateFolder(gs, page.privateTemp, writable);
        }
    }
    if (gs) {
        int exitCode = 0;
        if (code >= 0 && !page.prologue.empty())
            code = gsapi_run_string(gs, page.prologue.c_str(), 0, &exitCode);
        if (code >= 0)
            code = gsapi_run_file(gs, page.path.c_str(), 0, &exitCode);
        const int exitResult = gsapi_exit(gs);
        gsapi_delete_instance(gs);
        if (code == gs_error_Quit)
            code = 0;
        if (code >= 0 && exitResult < 0)
            code = exitResult;
    }
    return code;
}

void runSession(CGsSession* session, std::vector<std::string> args)
{
    TCall& call = session->call;
    const TGsBand& page = call.page;
    int code = runInstance(page, args, &call, true);
    std::lock_guard<std::mutex> hold(call.lock);
    if (code >= 0 && !call.sizeOk) {
        call.messages += "the page size differs from the requested size\n";
        code = -1;
    }
    if (code >= 0 && call.requests == 0) {
        call.messages += "no rectangle was rendered\n";
        code = -1;
    }
    call.result = code < 0 ? code : -1;
    call.ended = true;
    call.changed.notify_all();
}

// The arguments of a render: the fixed ones, the device's, the page's and
// those of the settings' table, remembered for the tests.
std::vector<std::string> arguments(const TGsBand& page, const std::vector<std::string>& device)
{
    char res[64], geometry[64];
    std::snprintf(res, sizeof(res), "-r%.6g", page.dpi);
    std::snprintf(geometry, sizeof(geometry), "-g%dx%d", page.pageWidth, page.pageHeight);
    std::vector<std::string> args = {"qelPDF",          "-dSAFER", "-dBATCH", "-dNOPAUSE",   "-dQUIET",
                                     "-dNOINTERPOLATE", res,       geometry,  "-dFIXEDMEDIA"};
    args.insert(args.end(), device.begin(), device.end());
    if (page.pdf) {
        args.push_back("-dUseCropBox");
        args.push_back("-dPDFFitPage");
        args.push_back("-dFirstPage=" + std::to_string(page.page + 1));
        args.push_back("-dLastPage=" + std::to_string(page.page + 1));
    } else if (page.epsCrop)
        args.push_back("-dEPSCrop");
    for (const std::string& folder : page.searchPaths)
        args.push_back("-I" + folder);
    for (const std::string& option : page.options)
        args.push_back(option);
    {
        std::lock_guard<std::mutex> hold(gsLock);
        lastArguments = args;
    }
    return args;
}

} // namespace

CGsSession* GsOpenSession(const TGsBand& page, TGsMessages& said)
{
    if ((page.bits != 8 && page.bits != 16) || page.pageWidth <= 0 || page.pageHeight <= 0) {
        said.errors += "unsupported page\n";
        return nullptr;
    }
    if (page.privateTemp.empty()) {
        said.errors += "no private temporary folder\n";
        return nullptr;
    }
    char format[64];
    std::snprintf(format, sizeof(format), "-dDisplayFormat=%u", formatOf(page));
    std::vector<std::string> device = {"-sDEVICE=display", format, "-sBandListStorage=memory"};
    if (page.colour == EGsColour::Separation)
        device.push_back("-dMaxSpots=" + std::to_string(page.maxSpots));
    std::vector<std::string> args = arguments(page, device);
    auto* session = new CGsSession();
    session->call.page = page;
    session->call.bytes = page.bits / 8;
    session->thread = std::thread(runSession, session, std::move(args));
    return session;
}

int GsSessionDraw(CGsSession* session, int x0, int y0, int x1, int y1, uint8_t* buffer, int64_t rowBytes,
                  TGsMessages& said)
{
    TCall& c = session->call;
    std::unique_lock<std::mutex> hold(c.lock);
    if (x1 <= x0 || y1 <= y0 || !buffer || x0 < 0 || y0 < 0 || x0 >= c.page.pageWidth ||
        y0 >= c.page.pageHeight) {
        said.errors += "rectangle outside the page\n";
        return -1;
    }
    int code = 0;
    if (!c.ended) {
        c.page.x0 = x0, c.page.y0 = y0, c.page.x1 = x1, c.page.y1 = y1;
        c.page.buffer = buffer;
        c.page.rowBytes = rowBytes;
        c.stripY = y0;
        c.done = false;
        c.pending = true;
        c.changed.notify_all();
        c.changed.wait(hold, [&] { return c.done || c.ended; });
        c.pending = false;
        if (!c.done)
            code = c.result;
    } else
        code = c.result;
    takeMessages(c, said);
    return code;
}

std::vector<std::string> GsSessionSeparations(CGsSession* session)
{
    if (!session)
        return {};
    std::lock_guard<std::mutex> hold(session->call.lock);
    return session->call.separations;
}

int GsScanSpots(const TGsBand& page, std::vector<std::pair<std::string, std::vector<double>>>& spots,
                TGsMessages& said)
{
    TGsBand scan = page;
    scan.colour = EGsColour::Separation;
    scan.bits = 8;
    scan.maxSpots = 56;
    scan.channels = 4 + scan.maxSpots;
    CGsSession* session = GsOpenSession(scan, said);
    if (!session)
        return -1;
    // One rectangle: by then the whole page has been interpreted.
    std::vector<uint8_t> pixel(size_t(scan.channels + 1));
    const int code = GsSessionDraw(session, 0, 0, 1, 1, pixel.data(), int64_t(pixel.size()), said);
    {
        std::lock_guard<std::mutex> hold(session->call.lock);
        for (size_t i = 4; i < session->call.separations.size(); i++)
            if (!session->call.separations[i].empty())
                spots.push_back({session->call.separations[i], session->call.equivalents[i]});
    }
    GsCloseSession(session, said);
    return code;
}

void GsCloseSession(CGsSession* session, TGsMessages& said)
{
    if (!session)
        return;
    {
        std::lock_guard<std::mutex> hold(session->call.lock);
        session->call.quit = true;
        session->call.changed.notify_all();
    }
    session->thread.join();
    takeMessages(session->call, said);
    delete session;
}

int GsRenderBand(const TGsBand& band, TGsMessages& said)
{
    CGsSession* session = GsOpenSession(band, said);
    if (!session)
        return -1;
    const int code =
        GsSessionDraw(session, band.x0, band.y0, band.x1, band.y1, band.buffer, band.rowBytes, said);
    GsCloseSession(session, said);
    return code;
}

int GsRenderSeparationFiles(const TGsBand& page, int spots, const std::string& outputFile, TGsMessages& said)
{
    if (page.pageWidth <= 0 || page.pageHeight <= 0 || page.privateTemp.empty() || spots < 0 || spots > 60) {
        said.errors += "unsupported page\n";
        return -1;
    }
    std::vector<std::string> args =
        arguments(page, {"-sDEVICE=tiffsep", "-dMaxSpots=" + std::to_string(spots), "-sCompression=none",
                         "-sOutputFile=" + outputFile});
    TCall call;
    call.page = page;
    const int code = runInstance(page, args, &call, false, {page.privateTemp + "/*"});
    takeMessages(call, said);
    return code < 0 ? code : 0;
}
