// A scripted stand-in of the RIP engine bundle for the monitor's tests: it
// exports the engine's 19 names and plays each job as its ticket says. A
// ticket is an XML file whose root element Job carries the script in its
// attributes: output, folder and format (what qelRE_GetJobOutputFileName
// answers), pages (default 1), progress (the percentage reported for each
// page, default 40), errors (how many errors the export reports), warnings
// (how many warnings it reports, under kQelREWarning), fail ("1": the export
// fails), slow (seconds the export runs unless aborted), hold ("1": an
// aborted export returns only once the test calls fakeRE_Release, as an
// engine busy in a source does), holdcreate ("1": the job is made only
// once the test calls fakeRE_Release), holdformat ("1": telling the
// ticket's format waits for fakeRE_Release, at most a minute), loadstop ("1": a stoppable creation
// loads until its stop answers non-zero, then fails with the cancellation,
// and a plain one holds as holdcreate does), preview ("fail": no picture) and previewms
// (milliseconds a preview takes), crash ("1": the export aborts the whole
// process, as a reader's double free does). Error reports go to the earliest
// registration of the process, as the engine's do. fakeRE_State tells the
// tests what the monitor asked; fakeRE_Holding how many aborted exports
// wait to be released. QEL_FAKE_ENGINE_LOAD_GATE holds the bundle's load
// (below).

#include "FakeRipEngineState.h"
#include "QelReadFile.h"
#include "qelRE.h"

#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <list>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

struct TJob {
    std::string ticket;
    std::atomic<bool> aborted{false};
    qelRE_ProgressCB progress = nullptr;
    void* progressData = nullptr;
    qelRE_PageProgressCB page = nullptr;
    void* pageData = nullptr;
    std::mutex calls;
    std::string delivered; // the file the last export wrote, empty for none
};

struct TRegistration {
    qelRE_ErrorHandlerCB callback;
    void* data;
};

std::mutex gLock;
std::list<TRegistration> gRegistrations;

std::string Plain(const char* text)
{
    if (!text)
        return {};
    std::string s(text);
    if (s.compare(0, 3, "\xEF\xBB\xBF") == 0)
        s.erase(0, 3);
    return s;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return {};
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

bool IsFile(const std::string& path)
{
    std::ifstream in(path);
    return bool(in);
}

std::string Attribute(const std::string& ticket, const std::string& name)
{
    const std::string key = " " + name + "=\"";
    const size_t at = ticket.find(key);
    if (at == std::string::npos)
        return {};
    const size_t start = at + key.size();
    const size_t end = ticket.find('"', start);
    return end == std::string::npos ? std::string() : ticket.substr(start, end - start);
}

int Number(const std::string& ticket, const std::string& name, int fallback)
{
    const std::string v = Attribute(ticket, name);
    return v.empty() ? fallback : std::atoi(v.c_str());
}

bool RootIsJob(const std::string& text)
{
    size_t at = 0;
    while ((at = text.find('<', at)) != std::string::npos) {
        if (at + 1 < text.size() && (text[at + 1] == '?' || text[at + 1] == '!')) {
            ++at;
            continue;
        }
        std::string name = text.substr(at + 1, 3);
        for (char& c : name)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        const char after = at + 4 < text.size() ? text[at + 4] : 0;
        return name == "job" && (after == ' ' || after == '>' || after == '/');
    }
    return false;
}

std::string Extension(const std::string& path)
{
    const size_t dot = path.find_last_of('.');
    const size_t slash = path.find_last_of('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    std::string e = path.substr(dot + 1);
    for (char& c : e)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return e;
}

void Report(int code, const std::string& text)
{
    TRegistration first{nullptr, nullptr};
    {
        std::lock_guard<std::mutex> lock(gLock);
        if (!gRegistrations.empty())
            first = gRegistrations.front();
    }
    if (first.callback)
        first.callback(code, text.c_str(), first.data);
}

bool Copy(char* buffer, size_t capacity, const std::string& value)
{
    if (!buffer)
        return true;
    const std::string marked = "\xEF\xBB\xBF" + value;
    if (marked.size() + 1 > capacity)
        return false;
    std::memcpy(buffer, marked.c_str(), marked.size() + 1);
    return true;
}

// With `exclusive` only a file that is not there yet is made, as the
// engine's kQelRENeverReplace | kQelREOnlyThisName delivers it.
bool WriteText(const std::string& path, const std::string& text, bool exclusive = false)
{
    FILE* f = std::fopen(path.c_str(), exclusive ? "wbx" : "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    return std::fclose(f) == 0 && ok;
}

// Writes a new file as the engine delivers one into a folder it must not
// reach through a link: by the folder's descriptor, opened without
// following a link in any part of its path.
bool WriteIntoFolder(const std::string& path, const std::string& text)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return false;
    std::string reason;
    const int folder = qelfolders::OpenFolderWithoutLinks(path.substr(0, slash), reason);
    if (folder < 0)
        return false;
    const int fd = ::openat(folder, path.c_str() + slash + 1,
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    ::close(folder);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, text.data(), text.size()) == ssize_t(text.size());
    return ::close(fd) == 0 && written;
}

// The thread that started the library.
std::thread::id gStartThread;

// Aborted exports held until the test releases them.
std::mutex gHoldLock;
std::condition_variable gHoldWake;
bool gReleased = false;
int gHolding = 0;

// A monitor slow to start, as on a busy machine: with QEL_FAKE_ENGINE_LOAD_GATE
// naming a FIFO, loading the bundle waits until the test writes a byte to it
// (or closes its end), between the monitor's taking its lock and its
// handling messages.
[[maybe_unused]] const bool gLoadGatePassed = [] {
    const char* gate = std::getenv("QEL_FAKE_ENGINE_LOAD_GATE");
    if (!gate || !*gate)
        return true;
    const int fd = ::open(gate, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char byte = 0;
    const bool passed = ::read(fd, &byte, 1) == 1;
    ::close(fd);
    return passed;
}();

} // namespace

extern "C" {

QEL_RE_API TFakeState gFakeState{};

QEL_RE_API TFakeState* fakeRE_State()
{
    return &gFakeState;
}

QEL_RE_API void fakeRE_Reset()
{
    {
        std::lock_guard<std::mutex> lock(gLock);
        gRegistrations.clear();
        gFakeState = {};
    }
    std::lock_guard<std::mutex> hold(gHoldLock);
    gReleased = false;
}

QEL_RE_API int fakeRE_Holding()
{
    std::lock_guard<std::mutex> hold(gHoldLock);
    return gHolding;
}

QEL_RE_API void fakeRE_Release()
{
    {
        std::lock_guard<std::mutex> hold(gHoldLock);
        gReleased = true;
    }
    gHoldWake.notify_all();
}

QEL_RE_API int qelRE_InitLibrary()
{
    return qelRE_InitLibraryWithCache(0);
}

QEL_RE_API int qelRE_InitLibraryWithCache(int cacheMiB)
{
    gStartThread = std::this_thread::get_id();
    ++gFakeState.initCount;
    gFakeState.cacheMiB = cacheMiB == 0 ? 64 : cacheMiB;
    return 0;
}

QEL_RE_API int qelRE_DoneLibrary()
{
    ++gFakeState.doneCount;
    return 0;
}

QEL_RE_API void qelRE_SetActiveThreads(int count)
{
    gFakeState.threads = count;
}

QEL_RE_API int qelRE_SetJobLimits(double maxPagePixels, double maxPageBytes, long long maxTicketObjects)
{
    ++gFakeState.limitsCalls;
    gFakeState.maxPagePixels = maxPagePixels;
    gFakeState.maxPageBytes = maxPageBytes;
    gFakeState.maxTicketObjects = maxTicketObjects;
    return 0;
}

QEL_RE_API void* qelRE_CreateJobStoppable(const char* job, const char* settings, const char* scheme,
                                          unsigned flags, qelRE_ErrorHandlerCB callback,
                                          qelRE_SourceHandlerCB sources, qelRE_ColorSubstitutionCB colours,
                                          void* userData, qelRE_StopCB stop);

QEL_RE_API void* qelRE_CreateJob(const char* job, const char* settings, const char* scheme, unsigned flags,
                                 qelRE_ErrorHandlerCB callback, qelRE_SourceHandlerCB sources,
                                 qelRE_ColorSubstitutionCB colours, void* userData)
{
    return qelRE_CreateJobStoppable(job, settings, scheme, flags, callback, sources, colours, userData,
                                    nullptr);
}

QEL_RE_API void* qelRE_CreateJobStoppable(const char* job, const char*, const char*, unsigned,
                                          qelRE_ErrorHandlerCB callback, qelRE_SourceHandlerCB,
                                          qelRE_ColorSubstitutionCB, void* userData, qelRE_StopCB stop)
{
    std::list<TRegistration>::iterator mine;
    {
        std::lock_guard<std::mutex> lock(gLock);
        mine = gRegistrations.insert(gRegistrations.end(), TRegistration{callback, userData});
        if (std::this_thread::get_id() == gStartThread)
            ++gFakeState.opensOnStartThread;
        ++gFakeState.creates;
    }
    const std::string ticket = ReadFile(Plain(job));
    if (!RootIsJob(ticket)) {
        Report(7, "Cannot load the ticket " + Plain(job) + "\n");
        // A failed creation keeps no registration of its own here.
        std::lock_guard<std::mutex> lock(gLock);
        gRegistrations.erase(mine);
        return nullptr;
    }
    if (Attribute(ticket, "loadstop") == "1" && stop) {
        // A load of elements without end, each asking whether to stop, as
        // the engine's does; the test's release ends it too.
        std::unique_lock<std::mutex> hold(gHoldLock);
        ++gHolding;
        bool stopped = false;
        while (!gReleased && !(stopped = stop(userData) != 0)) {
            hold.unlock();
            std::this_thread::yield();
            hold.lock();
        }
        --gHolding;
        hold.unlock();
        if (stopped) {
            Report(103, "Process cancelled\n");
            std::lock_guard<std::mutex> lock(gLock);
            ++gFakeState.loadsStopped;
            gRegistrations.erase(mine);
            return nullptr;
        }
    }
    if (Attribute(ticket, "holdcreate") == "1" || (Attribute(ticket, "loadstop") == "1" && !stop)) {
        std::unique_lock<std::mutex> hold(gHoldLock);
        ++gHolding;
        gHoldWake.wait(hold, [] { return gReleased; });
        --gHolding;
    }
    auto* j = new TJob;
    j->ticket = ticket;
    std::lock_guard<std::mutex> lock(gLock);
    ++gFakeState.openJobs;
    return j;
}

// The fake reads every ticket whole, whatever its size: its caller's cap is
// the real engine's business.
QEL_RE_API void* qelRE_CreateJobCapped(const char* job, const char* settings, const char* scheme,
                                       unsigned flags, qelRE_ErrorHandlerCB callback,
                                       qelRE_SourceHandlerCB sources, qelRE_ColorSubstitutionCB colours,
                                       void* userData, qelRE_StopCB stop, long long)
{
    return qelRE_CreateJobStoppable(job, settings, scheme, flags, callback, sources, colours, userData, stop);
}

QEL_RE_API void qelRE_CloseJob(void** job)
{
    if (!job || !*job)
        return;
    static_cast<TJob*>(*job)->aborted = true;
    {
        std::lock_guard<std::mutex> lock(gLock);
        if (!gRegistrations.empty())
            gRegistrations.pop_front();
        --gFakeState.openJobs;
    }
    delete static_cast<TJob*>(*job);
    *job = nullptr;
}

QEL_RE_API int qelRE_ExportToDisk(void* job, const char* path, int, unsigned)
{
    auto* j = static_cast<TJob*>(job);
    if (!j)
        return -1;
    std::lock_guard<std::mutex> calls(j->calls);
    // Read by the tests while jobs run on the monitor's worker.
    std::atomic_ref<int>(gFakeState.exports).fetch_add(1);
    j->delivered.clear();
    if (Attribute(j->ticket, "crash") == "1")
        std::abort();
    const int pages = Number(j->ticket, "pages", 1);
    const int progress = Number(j->ticket, "progress", 40);
    const int errors = Number(j->ticket, "errors", 0);
    const int warnings = Number(j->ticket, "warnings", 0);
    const int slow = Number(j->ticket, "slow", 0);
    for (int i = 0; i < warnings; ++i)
        Report(kQelREWarning, "warning " + std::to_string(i));
    for (int i = 0; i < errors; ++i)
        Report(100 + i, "error " + std::to_string(i));
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(slow);
    while (!j->aborted && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (j->aborted && Attribute(j->ticket, "hold") == "1") {
        std::unique_lock<std::mutex> hold(gHoldLock);
        ++gHolding;
        gHoldWake.wait(hold, [] { return gReleased; });
        --gHolding;
    }
    for (int p = 0; p < pages && !j->aborted; ++p) {
        if (j->page)
            j->page(p, pages, j->pageData);
        if (j->progress)
            j->progress(double(progress) + 0.7, j->progressData);
    }
    if (j->aborted) {
        Report(-128, "Process cancelled");
        return -1;
    }
    if (Attribute(j->ticket, "fail") == "1") {
        Report(21, "Export failed");
        return -1;
    }
    if (!WriteText(Plain(path), "FAKE TIFF " + std::to_string(pages) + "\n"))
        return -1;
    j->delivered = Plain(path);
    return 0;
}

QEL_RE_API int qelRE_GetExportedFile(void* job, int index, char* buffer, size_t capacity)
{
    auto* j = static_cast<TJob*>(job);
    if (!j || !buffer || index < 0)
        return -1;
    std::lock_guard<std::mutex> calls(j->calls);
    if (index > 0 || j->delivered.empty())
        return 1;
    const std::string text = "\xEF\xBB\xBF" + j->delivered;
    if (text.size() + 1 > capacity)
        return kQelREValueTooLong;
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return 0;
}

QEL_RE_API int qelRE_SetProgressCB(void* job, qelRE_ProgressCB callback, void* userData)
{
    auto* j = static_cast<TJob*>(job);
    if (!j)
        return -1;
    j->progress = callback;
    j->progressData = userData;
    return 0;
}

QEL_RE_API int qelRE_SetPageProgressCB(void* job, qelRE_PageProgressCB callback, void* userData)
{
    auto* j = static_cast<TJob*>(job);
    if (!j)
        return -1;
    j->page = callback;
    j->pageData = userData;
    return 0;
}

QEL_RE_API int qelRE_GetImageInfo(const char*, char* info, size_t capacity)
{
    if (info && capacity)
        info[0] = 0;
    return -1;
}

QEL_RE_API int qelRE_Abort(void* job)
{
    auto* j = static_cast<TJob*>(job);
    if (!j)
        return 0;
    ++gFakeState.aborts;
    j->aborted = true;
    return 0;
}

QEL_RE_API int qelRE_GetJobOutputFileName(void* job, char* fileName, size_t fileNameCapacity, char* folder,
                                          size_t folderCapacity, char* format, size_t formatCapacity)
{
    auto* j = static_cast<TJob*>(job);
    if (!j)
        return -1;
    if (!Copy(fileName, fileNameCapacity, Attribute(j->ticket, "output")) ||
        !Copy(folder, folderCapacity, Attribute(j->ticket, "folder")) ||
        !Copy(format, formatCapacity, Attribute(j->ticket, "format"))) {
        for (auto [buffer, capacity] : {std::pair{fileName, fileNameCapacity},
                                        std::pair{folder, folderCapacity}, std::pair{format, formatCapacity}})
            if (buffer && capacity)
                buffer[0] = 0;
        return kQelREValueTooLong;
    }
    return 0;
}

QEL_RE_API int qelRE_GetIsSupportedWriteEncoder(const char* extension)
{
    const std::string e = Plain(extension);
    return e == "tif" || e == "jpg" || e == "png";
}

QEL_RE_API int qelRE_GetJobInfo(void*, char* buffer, size_t size, unsigned long)
{
    static const char kInfo[] = "\xEF\xBB\xBF<JobInfo/>";
    if (buffer != nullptr && size >= sizeof kInfo)
        std::memcpy(buffer, kInfo, sizeof kInfo);
    return static_cast<int>(sizeof kInfo);
}

QEL_RE_API int qelRE_GetJobFormat(const char* path)
{
    const std::string p = Plain(path);
    if (IsFile(p) && Attribute(ReadFile(p), "holdformat") == "1") {
        // As the engine reading a large ticket whole; held a minute at most,
        // so that a monitor that waits for it on its window thread still
        // goes on (and its test fails instead of hanging).
        std::unique_lock<std::mutex> hold(gHoldLock);
        ++gHolding;
        gHoldWake.wait_for(hold, std::chrono::seconds(60), [] { return gReleased; });
        --gHolding;
    }
    if (IsFile(p)) {
        const std::string e = Extension(p);
        if ((e == "xml" || e == "tjb") && RootIsJob(ReadFile(p)))
            return kQelREJobFormatTicket;
        if (e == "xjb")
            return kQelREJobFormatContainer;
        return kQelREJobFormatNone;
    }
    return RootIsJob(p) ? kQelREJobFormatText : kQelREJobFormatNone;
}

QEL_RE_API int qelRE_PreviewToDiskEx(void* job, int width, int height, const char* path, unsigned flags, int)
{
    auto* j = static_cast<TJob*>(job);
    if (!j)
        return -1;
    std::lock_guard<std::mutex> calls(j->calls);
    ++gFakeState.previews;
    std::this_thread::sleep_for(std::chrono::milliseconds(Number(j->ticket, "previewms", 0)));
    if (Attribute(j->ticket, "preview") == "fail" || !(flags & kQelREPreviewRender))
        return -1;
    const bool exclusive = (flags & kQelRENeverReplace) && (flags & kQelREOnlyThisName);
    const std::string text = "FAKE JPEG " + std::to_string(width) + "x" + std::to_string(height) + "\n";
    if (exclusive && (flags & kQelRENoLinkInFolder))
        return WriteIntoFolder(Plain(path), text) ? 0 : -1;
    return WriteText(Plain(path), text, exclusive) ? 0 : -1;
}

QEL_RE_API const char* qelRE_VersionLibrary()
{
    return "2.4.0.17";
}

QEL_RE_API int qelRE_FlushJob(const char*)
{
    return 0;
}

} // extern "C"
