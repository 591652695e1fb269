#include "GsInstance.h"

#include "GsWire.h"
#include "PlaneInterleave.h"

#include <ghostscript/gdevdsp.h>
#include <ghostscript/iapi.h>
#include <ghostscript/ierrors.h>

#include <sys/mman.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

CGsInstance& instanceOf(void* handle)
{
    return *static_cast<CGsInstance*>(handle);
}

int gsOut(void* handle, const char* str, int len)
{
    return instanceOf(handle).Output(str, len);
}

int gsErr(void* handle, const char* str, int len)
{
    return instanceOf(handle).Messages(str, len);
}

int noop(void*, void*)
{
    return 0;
}

int presize(void* handle, void*, int width, int height, int, unsigned int)
{
    instanceOf(handle).Presize(width, height);
    return 0;
}

int bandHeight(void* handle, void*, int height)
{
    instanceOf(handle).BandHeight(height);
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
    instanceOf(handle).Separation(component, name, cyan, magenta, yellow, black);
    return 0;
}

int rectangle(void* handle, void*, void** memory, int* ox, int* oy, int* raster, int* planeRaster, int* x,
              int* y, int* w, int* h)
{
    return instanceOf(handle).Rectangle(memory, ox, oy, raster, planeRaster, x, y, w, h);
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

// Strips of a request when Ghostscript never told its band height.
constexpr int kFallbackStripRows = 64;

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
// RipProcessTemp.h); this program inherits that environment.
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

} // namespace

CGsInstance::CGsInstance(int socket, int strips) : _socket(socket), _stripsDescriptor(strips) {}

CGsInstance::~CGsInstance()
{
    if (_thread.joinable())
        Finish();
    if (_strips)
        ::munmap(_strips, size_t(_stripsSize));
}

// The strip memory mapped here with at least `size` bytes, grown when it
// has fewer (it never shrinks).
bool CGsInstance::mapStrips(int64_t size)
{
    if (size <= _stripsSize && _strips)
        return true;
    if (_strips)
        ::munmap(_strips, size_t(_stripsSize));
    _strips = nullptr;
    _stripsSize = 0;
    if (::ftruncate(_stripsDescriptor, off_t(size)) != 0)
        return false;
    void* mapped = ::mmap(nullptr, size_t(size), PROT_READ | PROT_WRITE, MAP_SHARED, _stripsDescriptor, 0);
    if (mapped == MAP_FAILED)
        return false;
    _strips = static_cast<uint8_t*>(mapped);
    _stripsSize = size;
    return true;
}

void CGsInstance::Send(uint32_t kind, const std::string& body)
{
    std::lock_guard<std::mutex> hold(_sendLock);
    // A kit that is gone reads nothing more; the program ends when its
    // main thread finds the socket closed.
    gswire::Send(_socket, kind, body);
}

int CGsInstance::Output(const char* text, int length)
{
    gswire::TWireWriter w;
    w.Text(std::string(text, size_t(std::max(0, length))));
    Send(gswire::kOutput, w.Body());
    return length;
}

int CGsInstance::Messages(const char* text, int length)
{
    gswire::TWireWriter w;
    w.Text(std::string(text, size_t(std::max(0, length))));
    Send(gswire::kMessages, w.Body());
    return length;
}

void CGsInstance::Presize(int width, int height)
{
    std::lock_guard<std::mutex> hold(_lock);
    _sizeOk = width == _page.pageWidth && height == _page.pageHeight;
}

void CGsInstance::BandHeight(int height)
{
    std::lock_guard<std::mutex> hold(_lock);
    _gsBandHeight = height;
}

void CGsInstance::Separation(int component, const char* name, unsigned short c, unsigned short m,
                             unsigned short y, unsigned short k)
{
    std::lock_guard<std::mutex> hold(_lock);
    if (component < 0 || component >= 64)
        return;
    if (_separations.size() <= size_t(component)) {
        _separations.resize(size_t(component) + 1);
        _equivalents.resize(size_t(component) + 1);
    }
    _separations[size_t(component)] = name ? name : "";
    _equivalents[size_t(component)] = {c / 65535.0, m / 65535.0, y / 65535.0, k / 65535.0};
}

// The strip just drawn, its columns of the rectangle interleaved with an
// opaque alpha sample, into the strip memory; the kit is told, and the
// strip memory is the kit's until it has taken the strip. A kit that is gone
// or answers out of turn ends the program.
void CGsInstance::sendStrip()
{
    const int bytes = _page.bits / 8;
    const int right = std::min(_x1, _page.pageWidth);
    const int64_t row = int64_t(std::max(0, right - _x0)) * (_page.channels + 1) * bytes;
    if (!mapStrips(std::max<int64_t>(1, row * _stripRows))) {
        const std::string why = std::string("no memory for the strip: ") + std::strerror(errno) + "\n";
        Messages(why.data(), int(why.size()));
        std::_Exit(1);
    }
    TPlaneStrip strip;
    strip.planes = _planes.data();
    strip.planeCount = planeCount(_page);
    strip.raster = _raster;
    strip.planeSize = _raster * _stripRows;
    strip.rows = _stripRows;
    strip.bytes = bytes;
    InterleavePlanes(strip, _page.channels, _x0, right, _strips, row);
    gswire::TWireWriter w;
    w.U32(uint32_t(_stripY));
    w.U32(uint32_t(_stripRows));
    w.I64(_stripsSize);
    Send(gswire::kStrip, w.Body());
    // While a rectangle is drawn the kit sends only this answer, and the
    // program's main thread waits for the rectangle's end: this thread reads
    // it.
    uint32_t kind = 0;
    std::string body;
    if (!gswire::Receive(_socket, kind, body, 0) || kind != gswire::kTaken)
        std::_Exit(1);
}

// Each call ends the strip asked for before, then asks for the next strip
// of the pending rectangle, or waits for the next rectangle (or for the end
// of the session, answered with an empty rectangle). A strip holds whole
// rows of the page (a rectangle that starts right of column 0 is not placed
// where the display device's contract says) and never more than one of
// Ghostscript's bands, so the memory in flight is one band's planes
// whatever the request.
int CGsInstance::Rectangle(void** memory, int* ox, int* oy, int* raster, int* planeRaster, int* x, int* y,
                           int* w, int* h)
{
    std::unique_lock<std::mutex> hold(_lock);
    _requests++;
    if (_drawing) {
        sendStrip();
        _drawing = false;
        // A band may reach beyond the page's last row; Ghostscript draws
        // the part on the page, the rest of the kit's buffer stays as it is.
        if (_stripY + _stripRows >= std::min(_y1, _page.pageHeight)) {
            _pending = false;
            _done = true;
            _changed.notify_all();
        } else
            _stripY += _stripRows;
    }
    _changed.wait(hold, [&] { return (_pending && !_done) || _quit; });
    if (_quit && !_pending) {
        *w = *h = 0;
        *memory = nullptr;
        return 0;
    }
    const int bytes = _page.bits / 8;
    const int last = std::min(_y1, _page.pageHeight);
    int rows = last - _stripY;
    const int band = _gsBandHeight > 0 ? _gsBandHeight : kFallbackStripRows;
    rows = std::min(rows, band - _stripY % band);
    _stripRows = rows;
    _raster = rowRaster(_page, bytes);
    // Ghostscript writes whole aligned rows; one spare row follows the
    // last plane.
    _planes.resize(size_t(_raster) * (size_t(rows) * planeCount(_page) + 1));
    _highWater = std::max(_highWater, int64_t(_planes.size()));
    _drawing = true;
    *memory = _planes.data();
    *ox = 0;
    *oy = _stripY;
    *raster = int(_raster);
    *planeRaster = int(_raster * rows);
    *x = 0;
    *y = _stripY;
    *w = _page.pageWidth;
    *h = rows;
    return 0;
}

int CGsInstance::runInstance(std::vector<std::string>& args, bool display,
                             const std::vector<std::string>& writable)
{
    void* gs = nullptr;
    int code = gsapi_new_instance(&gs, this);
    if (code >= 0) {
        // What the document prints is its own output; Ghostscript's
        // messages come on its standard error.
        gsapi_set_stdio_with_handle(gs, nullptr, gsOut, gsErr, this);
        if (display)
            gsapi_register_callout(gs, callout, this);
        gsapi_set_arg_encoding(gs, GS_ARG_ENCODING_UTF8);
        gsapi_add_control_path(gs, GS_PERMIT_FILE_READING, _page.path.c_str());
        for (const std::string& file : _page.readableFiles)
            gsapi_add_control_path(gs, GS_PERMIT_FILE_READING, file.c_str());
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        code = gsapi_init_with_args(gs, int(argv.size()), argv.data());
        if (code >= 0)
            grantPrivateFolder(gs, _page.privateTemp, writable);
    }
    if (gs) {
        int exitCode = 0;
        if (code >= 0 && !_page.prologue.empty())
            code = gsapi_run_string(gs, _page.prologue.c_str(), 0, &exitCode);
        if (code >= 0)
            code = gsapi_run_file(gs, _page.path.c_str(), 0, &exitCode);
        const int exitResult = gsapi_exit(gs);
        gsapi_delete_instance(gs);
        if (code == gs_error_Quit)
            code = 0;
        if (code >= 0 && exitResult < 0)
            code = exitResult;
    }
    return code;
}

void CGsInstance::run(std::vector<std::string> args, bool display, std::vector<std::string> writable)
{
    int code = runInstance(args, display, writable);
    std::string said;
    {
        std::lock_guard<std::mutex> hold(_lock);
        if (display && code >= 0 && !_sizeOk) {
            said += "the page size differs from the requested size\n";
            code = -1;
        }
        if (display && code >= 0 && _requests == 0) {
            said += "no rectangle was rendered\n";
            code = -1;
        }
    }
    if (!said.empty())
        Messages(said.data(), int(said.size()));
    std::lock_guard<std::mutex> hold(_lock);
    _code = code;
    // A rectangle asked for after Ghostscript returned cannot be drawn.
    _result = display ? (code < 0 ? code : -1) : code;
    _ended = true;
    _changed.notify_all();
}

void CGsInstance::Start(const TGsBand& page, std::vector<std::string> args, bool display,
                        std::vector<std::string> writable)
{
    _page = page;
    _thread = std::thread(&CGsInstance::run, this, std::move(args), display, std::move(writable));
}

int CGsInstance::Draw(int x0, int y0, int x1, int y1, int64_t& planeHighWater)
{
    std::unique_lock<std::mutex> hold(_lock);
    if (!_ended) {
        _x0 = x0, _y0 = y0, _x1 = x1, _y1 = y1;
        _stripY = y0;
        _done = false;
        _pending = true;
        _changed.notify_all();
        _changed.wait(hold, [&] { return _done || _ended; });
        _pending = false;
    }
    planeHighWater = _highWater;
    return _done ? 0 : _result;
}

int CGsInstance::Finish()
{
    {
        std::lock_guard<std::mutex> hold(_lock);
        _quit = true;
        _changed.notify_all();
    }
    if (_thread.joinable())
        _thread.join();
    std::lock_guard<std::mutex> hold(_lock);
    return _code;
}

void CGsInstance::Separations(std::vector<std::string>& names, std::vector<std::vector<double>>& cmyk)
{
    std::lock_guard<std::mutex> hold(_lock);
    names = _separations;
    cmyk = _equivalents;
}
