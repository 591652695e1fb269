#include "GsBand.h"

#include "NString.h"
#include "session/GsWire.h"

// The display device's format constants only: the library runs in the
// session program.
#include <ghostscript/gdevdsp.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <mutex>

extern char** environ;

namespace {

constexpr const char* kProgramName = "qelGsSession";
// The longest message the session sends: what a document prints and
// Ghostscript says come in short pieces, names and results are shorter
// (pixels come through the strip memory).
constexpr uint64_t kMessageLimit = 16u << 20;

std::mutex gsLock;
std::vector<std::string> lastArguments;
std::atomic<int64_t> planeBytesHighWater{0};

// Named by a program before main runs (SessionProgram.h), so made on first
// use rather than with the other globals.
std::string& programOverride()
{
    static std::string program;
    return program;
}

void noteHighWater(int64_t now)
{
    for (int64_t seen = planeBytesHighWater.load();
         now > seen && !planeBytesHighWater.compare_exchange_weak(seen, now);) {
    }
}

std::string errorText(int error)
{
    char text[256];
    return strerror_r(error, text, sizeof text);
}

bool executable(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// The folder of the library or program this code is linked into.
std::string ownFolder()
{
    Dl_info info{};
    std::string object;
    if (::dladdr(reinterpret_cast<void*>(&GsSessionProgram), &info) && info.dli_fname &&
        info.dli_fname[0] == '/')
        object = info.dli_fname;
    else {
        char path[PATH_MAX];
        const ssize_t n = ::readlink("/proc/self/exe", path, sizeof(path) - 1);
        if (n <= 0)
            return {};
        object.assign(path, size_t(n));
    }
    const size_t slash = object.rfind('/');
    return slash == std::string::npos ? std::string() : object.substr(0, slash);
}

} // namespace

void GsSetSessionProgram(const char* path)
{
    std::lock_guard<std::mutex> hold(gsLock);
    programOverride() = path ? path : "";
}

std::string GsSessionProgram()
{
    {
        std::lock_guard<std::mutex> hold(gsLock);
        if (!programOverride().empty())
            return programOverride();
    }
    const std::string folder = ownFolder();
    for (const std::string& candidate :
         {folder + "/../Resources/" + kProgramName, folder + "/" + kProgramName})
        if (!folder.empty() && executable(candidate))
            return candidate;
    return folder + "/../Resources/" + kProgramName;
}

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
    pid_t pid = -1;
    int socket = -1;
    // The strip memory (GsWire.h), mapped here for reading.
    int strips = -1;
    const uint8_t* shared = nullptr;
    int64_t sharedSize = 0;
    std::shared_ptr<const IGsStop> stop;
    std::function<void(const std::string&)> output;
    int pageWidth = 0, pageHeight = 0;
    int64_t pixelBytes = 0; // of one pixel as the program sends it
    int64_t memoryCap = 0;
    // The end of what the document printed and Ghostscript said, where
    // Ghostscript's report of the error that ended the page stands.
    std::string lastSaid;
    // Once Ghostscript has ended or the process is gone: the answer of every
    // later draw.
    bool ended = false;
    int result = -1;
    bool reaped = false;
};

namespace {

// A descriptor moved above the ones the program is started with, so that
// placing it there is a real copy (which keeps it open across the exec).
int above(int fd)
{
    if (fd < 0)
        return fd;
    const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, gswire::kStripsDescriptor + 1);
    ::close(fd);
    return moved;
}

void reap(CGsSession& s, TGsMessages* said)
{
    if (s.reaped || s.pid <= 0)
        return;
    int status = 0;
    pid_t got;
    do
        got = ::waitpid(s.pid, &status, 0);
    while (got < 0 && errno == EINTR);
    s.reaped = true;
    if (!said || got != s.pid)
        return;
    if (WIFSIGNALED(status) && WTERMSIG(status) != SIGKILL)
        said->errors +=
            std::string("Ghostscript's session ended with signal ") + ::strsignal(WTERMSIG(status)) + "\n";
    else if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
        said->errors +=
            "Ghostscript's session ended with status " + std::to_string(WEXITSTATUS(status)) + "\n";
}

constexpr size_t kLastSaidLength = 4096;

void remember(CGsSession& s, const std::string& text)
{
    s.lastSaid += text;
    if (s.lastSaid.size() > kLastSaidLength)
        s.lastSaid.erase(0, s.lastSaid.size() - kLastSaidLength);
}

// Why the page failed, from Ghostscript's last "Error: /name in object"
// report; empty when it made none.
std::string reasonOf(const CGsSession& s)
{
    const size_t error = s.lastSaid.rfind("Error: /");
    if (error == std::string::npos)
        return {};
    std::string report = s.lastSaid.substr(error + 7, s.lastSaid.find('\n', error) - error - 7);
    while (!report.empty() && (report.back() == '\r' || report.back() == ' '))
        report.pop_back();
    if (report.rfind("/VMerror", 0) == 0)
        return "the page needs more memory than the " + std::to_string(s.memoryCap >> 20) +
               " MiB Ghostscript may take for a page (" + report + ")";
    return "Ghostscript gave the page up with " + report;
}

// The session's process ends now: the job stopped it, or it said what it
// may not.
void end(CGsSession& s, int result)
{
    if (s.pid > 0 && !s.reaped)
        ::kill(s.pid, SIGKILL);
    reap(s, nullptr);
    s.ended = true;
    s.result = result;
}

// Starts the session program on the page's document; null with the reason.
CGsSession* spawn(const TGsBand& page, const std::vector<std::string>& args, bool display,
                  const std::vector<std::string>& writable, TGsMessages& said)
{
    if (page.stop && page.stop->Stopped()) {
        said.errors += "the job was stopped\n";
        return nullptr;
    }
    const std::string program = GsSessionProgram();
    // The document is looked up once, here: the program reads it through
    // this descriptor, whatever the path names later.
    const int document = above(::open(page.path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (document < 0) {
        said.errors += page.path + ": " + errorText(errno) + "\n";
        return nullptr;
    }
    struct stat st {};
    if (::fstat(document, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(document);
        said.errors += page.path + ": not a regular file\n";
        return nullptr;
    }
    // The strip memory grows only: sealed against shrinking, the pages
    // either side maps are always there.
    const int strips = above(::memfd_create("qelGsSession strips", MFD_CLOEXEC | MFD_ALLOW_SEALING));
    if (strips < 0 || ::fcntl(strips, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_SEAL) != 0) {
        said.errors += std::string("no memory for Ghostscript's strips: ") + errorText(errno) + "\n";
        if (strips >= 0)
            ::close(strips);
        ::close(document);
        return nullptr;
    }
    int pair[2] = {-1, -1};
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
        said.errors += std::string("no socket for Ghostscript's session: ") + errorText(errno) + "\n";
        ::close(strips);
        ::close(document);
        return nullptr;
    }
    const int theirs = above(pair[1]);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // Standard output is the program's own: the session's goes nowhere.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, theirs, gswire::kSocketDescriptor);
    posix_spawn_file_actions_adddup2(&actions, document, gswire::kDocumentDescriptor);
    posix_spawn_file_actions_adddup2(&actions, strips, gswire::kStripsDescriptor);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // A group of its own: a terminal's interrupt is the program's to act
    // on, not the session's; the signals the program blocks or handles are
    // the session's defaults.
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE})
        sigaddset(&defaults, signal);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes,
                             POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    const std::string parent = std::to_string(::getpid());
    std::vector<char*> argv = {const_cast<char*>(program.c_str()), const_cast<char*>(parent.c_str()),
                               nullptr};
    pid_t pid = -1;
    const int spawned = ::posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(theirs);
    ::close(document);
    if (spawned != 0) {
        ::close(pair[0]);
        ::close(strips);
        said.errors +=
            "Ghostscript's session program " + program + " cannot be started: " + errorText(spawned) + "\n";
        return nullptr;
    }
    auto* s = new CGsSession();
    s->pid = pid;
    s->socket = pair[0];
    s->strips = strips;
    s->stop = page.stop;
    s->output = page.output;
    s->pageWidth = page.pageWidth;
    s->pageHeight = page.pageHeight;
    s->pixelBytes = int64_t(page.channels + 1) * (page.bits / 8);
    s->memoryCap = page.memoryCap;
    gswire::TWireWriter open;
    gswire::WritePage(open, page);
    open.Texts(args);
    open.U32(display ? 1 : 0);
    open.Texts(writable);
    if (!gswire::Send(s->socket, gswire::kOpen, open.Body())) {
        end(*s, -1);
        said.errors += "Ghostscript's session did not start\n";
    }
    return s;
}

// Reads the session's next message for the caller, handing on what the
// document printed and Ghostscript said meanwhile. False once the job
// stopped (the process is then killed, the answer kGsStopped) or the
// process is gone (the answer -1, with why).
bool next(CGsSession& s, uint32_t& kind, std::string& body, TGsMessages& said)
{
    for (;;) {
        if (s.ended)
            return false;
        pollfd wait[2] = {{s.socket, POLLIN, 0}, {s.stop ? s.stop->StopDescriptor() : -1, POLLIN, 0}};
        const int n = ::poll(wait, wait[1].fd >= 0 ? 2 : 1, -1);
        const int error = errno;
        if (n < 0 && error == EINTR)
            continue;
        if (n < 0 || (wait[1].fd >= 0 && (wait[1].revents & POLLIN)) || (s.stop && s.stop->Stopped())) {
            end(s, n < 0 ? -1 : kGsStopped);
            if (n < 0)
                said.errors += "waiting for Ghostscript's session: " + errorText(error) + "\n";
            return false;
        }
        if (!gswire::Receive(s.socket, kind, body, kMessageLimit)) {
            ::kill(s.pid, SIGKILL);
            reap(s, &said);
            s.ended = true;
            s.result = -1;
            said.errors += "Ghostscript's session ended before it answered\n";
            return false;
        }
        if (kind != gswire::kOutput && kind != gswire::kMessages)
            return true;
        gswire::TWireReader in(body);
        std::string text;
        if (!in.Text(text)) {
            end(s, -1);
            said.errors += "Ghostscript's session sent a message it may not\n";
            return false;
        }
        remember(s, text);
        if (kind == gswire::kMessages)
            said.errors += text;
        else if (s.output)
            s.output(text);
        else
            said.output += text;
    }
}

// The strip memory mapped here at the size the session grew it to; false
// when the memory file is not that large (the session said what it may
// not).
bool mapStrips(CGsSession& s, int64_t size)
{
    if (size <= s.sharedSize)
        return s.shared != nullptr || size == 0;
    struct stat st {};
    if (::fstat(s.strips, &st) != 0 || int64_t(st.st_size) < size)
        return false;
    if (s.shared)
        ::munmap(const_cast<uint8_t*>(s.shared), size_t(s.sharedSize));
    void* mapped = ::mmap(nullptr, size_t(size), PROT_READ, MAP_SHARED, s.strips, 0);
    s.shared = mapped == MAP_FAILED ? nullptr : static_cast<const uint8_t*>(mapped);
    s.sharedSize = s.shared ? size : 0;
    return s.shared != nullptr;
}

// A message the session may not send where it came: the process ends.
int refuse(CGsSession& s, TGsMessages& said)
{
    end(s, -1);
    said.errors += "Ghostscript's session sent a message it may not\n";
    return -1;
}

// Waits for the session's end message (its result); the job's stop or the
// process's loss end the wait.
int waitEnded(CGsSession& s, TGsMessages& said)
{
    uint32_t kind = 0;
    std::string body;
    while (next(s, kind, body, said)) {
        gswire::TWireReader in(body);
        int32_t code = 0;
        if (kind != gswire::kEnded || !in.I32(code))
            return refuse(s, said);
        reap(s, &said);
        s.ended = true;
        s.result = code;
        return code;
    }
    return s.result;
}

// The session's planes so far: names, and their CMYK equivalents.
bool separations(CGsSession& s, std::vector<std::string>& names, std::vector<std::vector<double>>& cmyk,
                 TGsMessages& said)
{
    if (s.ended || !gswire::Send(s.socket, gswire::kNames, std::string()))
        return false;
    uint32_t kind = 0;
    std::string body;
    if (!next(s, kind, body, said))
        return false;
    gswire::TWireReader in(body);
    if (kind != gswire::kSeparations || !in.Texts(names)) {
        refuse(s, said);
        return false;
    }
    cmyk.assign(names.size(), {});
    for (std::vector<double>& values : cmyk) {
        uint32_t count = 0;
        if (!in.U32(count) || count > 4) {
            refuse(s, said);
            return false;
        }
        values.resize(count);
        for (double& v : values)
            if (!in.F64(v)) {
                refuse(s, said);
                return false;
            }
    }
    return true;
}

// The arguments of a render: the fixed ones, the device's, the page's and
// those of the settings' table, remembered for the tests.
std::vector<std::string> arguments(const TGsBand& page, const std::vector<std::string>& device)
{
    // The resolution with a point whatever the process's locale (a comma
    // would tell Ghostscript another resolution).
    const std::string res = "-r" + NString::StringWithDoubleFP(page.dpi);
    char geometry[64];
    std::snprintf(geometry, sizeof(geometry), "-g%dx%d", page.pageWidth, page.pageHeight);
    // Ghostscript's allocator refuses past the cap (given in KiB).
    const std::string cap = "-K" + std::to_string(std::max<int64_t>(1, page.memoryCap >> 10));
    std::vector<std::string> args = {"qelPDF",          "-dSAFER", "-dBATCH", "-dNOPAUSE",   "-dQUIET",
                                     "-dNOINTERPOLATE", cap,       res,       geometry,      "-dFIXEDMEDIA"};
    args.insert(args.end(), device.begin(), device.end());
    if (page.pdf) {
        // The media is the crop box as the page is shown (turned by its
        // /Rotate), so Ghostscript places the page on it as it would on a
        // page of its own choosing; fitting would turn a turned page back
        // and move a crop box that does not start at the origin.
        args.push_back("-dUseCropBox");
    } else if (page.epsCrop)
        args.push_back("-dEPSCrop");
    // The page asked for, of a PDF or of a PostScript program alike: the
    // pages before it run without marking (a program's pages build on what
    // the ones before them defined, whatever its comments say), those after
    // it are not drawn, so the work is the document's once.
    args.push_back("-dFirstPage=" + std::to_string(page.page + 1));
    args.push_back("-dLastPage=" + std::to_string(page.page + 1));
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

unsigned displayFormat(const TGsBand& b)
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
    std::snprintf(format, sizeof(format), "-dDisplayFormat=%u", displayFormat(page));
    std::vector<std::string> device = {"-sDEVICE=display", format, "-sBandListStorage=memory"};
    if (page.colour == EGsColour::Separation)
        device.push_back("-dMaxSpots=" + std::to_string(page.maxSpots));
    return spawn(page, arguments(page, device), true, {}, said);
}

int GsSessionDraw(CGsSession* session, int x0, int y0, int x1, int y1, uint8_t* buffer, int64_t rowBytes,
                  TGsMessages& said)
{
    CGsSession& s = *session;
    if (x1 <= x0 || y1 <= y0 || !buffer || x0 < 0 || y0 < 0 || x0 >= s.pageWidth || y0 >= s.pageHeight) {
        said.errors += "rectangle outside the page\n";
        return -1;
    }
    if (s.ended)
        return s.result;
    // The rectangle's columns on the page, its rows from y0: where each
    // strip's rows lie in the strip memory and in the buffer.
    const int64_t rowLength = int64_t(std::min(x1, s.pageWidth) - x0) * s.pixelBytes;
    const int last = std::min(y1, s.pageHeight);
    gswire::TWireWriter draw;
    for (int v : {x0, y0, x1, y1})
        draw.U32(uint32_t(v));
    if (!gswire::Send(s.socket, gswire::kDraw, draw.Body())) {
        end(s, -1);
        said.errors += "Ghostscript's session is gone\n";
        return -1;
    }
    uint32_t kind = 0;
    std::string body;
    while (next(s, kind, body, said)) {
        gswire::TWireReader in(body);
        if (kind == gswire::kStrip) {
            int32_t y = 0, rows = 0;
            int64_t size = 0;
            if (!in.I32(y) || !in.I32(rows) || !in.I64(size) || y < y0 || rows < 0 ||
                int64_t(y) + rows > last || rowLength * rows > size || !mapStrips(s, size))
                return refuse(s, said);
            for (int32_t r = 0; r < rows; r++)
                std::memcpy(buffer + int64_t(y - y0 + r) * rowBytes, s.shared + int64_t(r) * rowLength,
                            size_t(rowLength));
            if (!gswire::Send(s.socket, gswire::kTaken, std::string())) {
                end(s, -1);
                said.errors += "Ghostscript's session is gone\n";
                return -1;
            }
            continue;
        }
        int32_t code = 0;
        int64_t highWater = 0;
        if (kind != gswire::kDrawn || !in.I32(code) || !in.I64(highWater))
            return refuse(s, said);
        noteHighWater(highWater);
        if (code != 0) {
            s.ended = true;
            s.result = code;
            said.reason = reasonOf(s);
        }
        return code;
    }
    if (s.result != kGsStopped)
        said.reason = reasonOf(s);
    return s.result;
}

std::vector<std::string> GsSessionSeparations(CGsSession* session, TGsMessages& said)
{
    std::vector<std::string> names;
    std::vector<std::vector<double>> cmyk;
    if (!session || !separations(*session, names, cmyk, said))
        return {};
    return names;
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
        return scan.stop && scan.stop->Stopped() ? kGsStopped : -1;
    // One rectangle: by then the whole page has been interpreted.
    std::vector<uint8_t> pixel(size_t(scan.channels + 1));
    int code = GsSessionDraw(session, 0, 0, 1, 1, pixel.data(), int64_t(pixel.size()), said);
    std::vector<std::string> names;
    std::vector<std::vector<double>> cmyk;
    if (code == 0 && separations(*session, names, cmyk, said))
        for (size_t i = 4; i < names.size(); i++)
            if (!names[i].empty())
                spots.push_back({names[i], cmyk[i]});
    if (code == 0 && session->ended)
        code = session->result;
    GsCloseSession(session, said);
    return code;
}

void GsCloseSession(CGsSession* session, TGsMessages& said)
{
    if (!session)
        return;
    CGsSession& s = *session;
    if (!s.ended && gswire::Send(s.socket, gswire::kClose, std::string()))
        waitEnded(s, said);
    if (!s.reaped) {
        ::kill(s.pid, SIGKILL);
        reap(s, nullptr);
    }
    if (s.shared)
        ::munmap(const_cast<uint8_t*>(s.shared), size_t(s.sharedSize));
    ::close(s.strips);
    ::close(s.socket);
    delete session;
}

int GsRenderBand(const TGsBand& band, TGsMessages& said)
{
    CGsSession* session = GsOpenSession(band, said);
    if (!session)
        return band.stop && band.stop->Stopped() ? kGsStopped : -1;
    const int code =
        GsSessionDraw(session, band.x0, band.y0, band.x1, band.y1, band.buffer, band.rowBytes, said);
    GsCloseSession(session, said);
    return code;
}

namespace {

// Runs a session program that writes its output into the page's private
// temporary folder to its end; 0, kGsStopped, or -1 with Ghostscript's
// reason in `said`.
int runToTheEnd(const TGsBand& page, const std::vector<std::string>& args, TGsMessages& said)
{
    CGsSession* session = spawn(page, args, false, {page.privateTemp + "/*"}, said);
    if (!session)
        return page.stop && page.stop->Stopped() ? kGsStopped : -1;
    const int code = waitEnded(*session, said);
    if (code < 0 && code != kGsStopped)
        said.reason = reasonOf(*session);
    GsCloseSession(session, said);
    return code < 0 ? code : 0;
}

} // namespace

int GsRenderSeparationFiles(const TGsBand& page, int spots, const std::string& outputFile, TGsMessages& said)
{
    if (page.pageWidth <= 0 || page.pageHeight <= 0 || page.privateTemp.empty() || spots < 0 || spots > 60) {
        said.errors += "unsupported page\n";
        return -1;
    }
    std::vector<std::string> args =
        arguments(page, {"-sDEVICE=tiffsep", "-dMaxSpots=" + std::to_string(spots), "-sCompression=none",
                         "-sOutputFile=" + outputFile});
    return runToTheEnd(page, args, said);
}

int GsRewritePdf(const TGsBand& page, const std::string& outputFile, TGsMessages& said)
{
    if (page.privateTemp.empty()) {
        said.errors += "no private temporary folder\n";
        return -1;
    }
    const std::string cap = "-K" + std::to_string(std::max<int64_t>(1, page.memoryCap >> 10));
    const std::vector<std::string> args = {
        "qelPDF",  "-dSAFER", "-dBATCH",           "-dNOPAUSE",
        "-dQUIET", cap,       "-sDEVICE=pdfwrite", "-sOutputFile=" + outputFile};
    return runToTheEnd(page, args, said);
}
