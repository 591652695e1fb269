// The run-time binding of the PDF framework: the bundle "qelPDF.framework"
// beside the running program's executable (its library in Contents/MacOS), and its functions looked up by
// name. Names the framework does not export stay null and are looked up
// again at the next resolve.

#include "QelPdf.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <mutex>
#include <string>
#include <vector>

namespace {

constexpr const char* kBundle = "qelPDF.framework";

const char* const kNames[] = {"qelPDF_isValid",        "qelPDF_getPages",         "qelPDF_getBoundingBox",
                              "qelPDF_getColorants",   "qelPDF_getOutputProfile", "qelPDF_getRect",
                              "qelPDF_getSizes",       "qelPDF_closeRenderer",    "qelPDF_setProgressCB",
                              "qelPDF_createRenderer", "qelPDFJob_Open",          "qelPDFJob_Stop",
                              "qelPDFJob_Close",       "qelPDFJob_Enter",         "qelPDFJob_Leave",
                              "qelPDF_getFailure",     "qelPDF_getRefusal",       "qelPDF_getRepair"};
constexpr int kNameCount = int(sizeof(kNames) / sizeof(kNames[0]));

std::mutex bindingLock;
void* bundle = nullptr;
void* pointers[kNameCount] = {};
std::string testFolder;
std::vector<void*> dropped; // bundles set aside by the tests' folder setting

void* bound(const char* name)
{
    for (int i = 0; i < kNameCount; i++)
        if (std::string(kNames[i]) == name)
            return pointers[i];
    return nullptr;
}

// The folder of the running program's executable.
std::string programFolder()
{
    char path[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (n <= 0)
        return {};
    std::string exe(path, size_t(n));
    const size_t slash = exe.rfind('/');
    return slash == std::string::npos ? std::string() : exe.substr(0, slash);
}

int loadLocked()
{
    if (bundle)
        return 1;
    const std::string folder = testFolder.empty() ? programFolder() : testFolder;
    if (folder.empty())
        return 0;
    // An absolute path: the dynamic loader searches no library path for it.
    // The framework is a bundle folder with its library in Contents/MacOS;
    // a library file of the bundle's name (the tests' stand-in) serves too.
    std::string file = folder + "/" + kBundle;
    struct stat info {};
    if (::stat(file.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
        file += "/Contents/MacOS/qelPDF";
    bundle = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    return bundle ? 1 : 0;
}

int resolveLocked()
{
    if (!bundle)
        return 0;
    for (int i = 0; i < kNameCount; i++)
        if (!pointers[i])
            pointers[i] = ::dlsym(bundle, kNames[i]);
    return 1;
}

// The framework loaded (on demand) and its names looked up.
bool boundLocked()
{
    return resolveLocked() || (loadLocked() && resolveLocked());
}

template <typename F> void take(F& f, const char* name)
{
    f = reinterpret_cast<F>(bound(name));
}

// The framework's job functions; all null without a framework that has
// them.
struct TJobFunctions {
    uint64_t (*open)() = nullptr;
    void (*stop)(uint64_t) = nullptr;
    void (*close)(uint64_t) = nullptr;
    uint64_t (*enter)(uint64_t) = nullptr;
    void (*leave)(uint64_t) = nullptr;
};

TJobFunctions jobFunctions()
{
    TJobFunctions f;
    std::lock_guard<std::mutex> guard(bindingLock);
    if (!boundLocked())
        return f;
    take(f.open, "qelPDFJob_Open");
    take(f.stop, "qelPDFJob_Stop");
    take(f.close, "qelPDFJob_Close");
    take(f.enter, "qelPDFJob_Enter");
    take(f.leave, "qelPDFJob_Leave");
    if (!f.open || !f.stop || !f.close || !f.enter || !f.leave)
        f = TJobFunctions{};
    return f;
}

} // namespace

extern "C" {

int qelvips__pdf_load()
{
    std::lock_guard<std::mutex> guard(bindingLock);
    return loadLocked();
}

int qelvips__pdf_resolve()
{
    std::lock_guard<std::mutex> guard(bindingLock);
    return resolveLocked();
}

} // extern "C"

namespace qelvips {

bool PdfAvailable(PdfFunctions& f)
{
    std::lock_guard<std::mutex> guard(bindingLock);
    if (!boundLocked())
        return false;
    take(f.isValid, "qelPDF_isValid");
    take(f.getPages, "qelPDF_getPages");
    take(f.createRenderer, "qelPDF_createRenderer");
    take(f.getSizes, "qelPDF_getSizes");
    take(f.getRect, "qelPDF_getRect");
    take(f.getOutputProfile, "qelPDF_getOutputProfile");
    take(f.closeRenderer, "qelPDF_closeRenderer");
    take(f.getFailure, "qelPDF_getFailure");
    return f.isValid && f.getPages && f.createRenderer && f.getSizes && f.getRect && f.getOutputProfile &&
           f.closeRenderer;
}

namespace {

// What the framework's function of `name` says of the file at `path`;
// empty without it.
std::string said(const char* name, const std::string& path)
{
    int32_t (*say)(const char*, char*, int32_t) = nullptr;
    {
        std::lock_guard<std::mutex> guard(bindingLock);
        if (!boundLocked())
            return {};
        take(say, name);
    }
    char text[1024];
    if (!say || say(path.c_str(), text, int32_t(sizeof text)) <= 0)
        return {};
    return text;
}

} // namespace

std::string PdfRefusal(const std::string& path)
{
    return said("qelPDF_getRefusal", path);
}

std::string PdfRepair(const std::string& path)
{
    return said("qelPDF_getRepair", path);
}

void SetPdfFrameworkFolderForTests(const char* folder)
{
    std::lock_guard<std::mutex> guard(bindingLock);
    testFolder = folder ? folder : "";
    for (void*& p : pointers)
        p = nullptr;
    // A bundle is never unloaded: images still open may hold its renderers.
    if (bundle)
        dropped.push_back(bundle);
    bundle = nullptr;
}

PdfJob::~PdfJob()
{
    const uint64_t token = _token.load();
    if (token)
        if (const TJobFunctions f = jobFunctions(); f.close)
            f.close(token);
}

uint64_t PdfJob::Token()
{
    if (const uint64_t token = _token.load())
        return token;
    std::lock_guard<std::mutex> hold(_lock);
    if (const uint64_t token = _token.load())
        return token;
    const TJobFunctions f = jobFunctions();
    if (!f.open)
        return 0;
    const uint64_t token = f.open();
    _stopFunction = f.stop;
    _token = token;
    // A stop that came before the token was there: Stop saw no token.
    if (_stopped.load())
        f.stop(token);
    return token;
}

void PdfJob::Stop()
{
    _stopped = true;
    // Either this sees the token, or Token sees the flag once it has one;
    // the framework's stop takes no lock of the binding's.
    const uint64_t token = _token.load();
    if (auto* stop = _stopFunction.load(); token && stop)
        stop(token);
}

PdfJobOnThisThread::PdfJobOnThisThread(PdfJob* job)
{
    const uint64_t token = job ? job->Token() : 0;
    const TJobFunctions f = jobFunctions();
    if (!f.enter)
        return;
    _previous = f.enter(token);
    _entered = true;
}

PdfJobOnThisThread::~PdfJobOnThisThread()
{
    if (!_entered)
        return;
    if (const TJobFunctions f = jobFunctions(); f.leave)
        f.leave(_previous);
}

} // namespace qelvips
