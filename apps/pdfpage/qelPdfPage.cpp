// qelPdfPage <file.pdf|ps|eps> <out.tif> [dpi] (or --help): renders the first page of a
// PDF or PostScript file through the PDF framework, bound at run time by
// name from qelPDF.framework beside the program as its callers bind it, and
// saves it as an RGB TIFF (alpha dropped) in LZW strips of 64 rows, asking
// for the page in 16-row requests. The renderer keeps bands of 2 megabytes,
// so the program's memory stays flat whatever the resolution; the strips
// are encoded on worker threads while the next rows are rendered. What the
// document itself prints while it is interpreted appears on standard output
// as it stands.
//
// SIGINT and SIGTERM stop the page, whatever the interpreter is doing (a
// page that never ends included): the program says so on one line and
// exits with 128 plus the signal's number, leaving nothing in the output's
// folder and removing its temporary folder.
#include "Interrupts.h"
#include "QelSafeSave.h"
#include "RipProcessTemp.h"
#include "StripWriter.h"

#include <tiffio.h>

#include <strings.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <filesystem>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kStripRows = 64;
// The renderer's band, in megabytes: a few of Ghostscript's own bands.
constexpr int kBandMegabytes = 2;

const char* const kUsage = "usage: qelPdfPage <file.pdf|ps|eps> <out.tif> [dpi]\n";

const char* const kHelp =
    "\n"
    "Renders the first page of a PDF or PostScript file through the build's PDF framework\n"
    "(../qelPDF.framework from the program's folder) at the resolution given (150 dpi by default)\n"
    "to an LZW-compressed RGB TIFF, and prints \"<out.tif>: W x H pixels at D dpi\". What a\n"
    "PostScript page prints goes to standard error. A page the framework does not render at that\n"
    "resolution is refused with its size and the limit it is beyond. A PDF that cannot be drawn is\n"
    "refused saying why (a password, no page, its damage); a damaged one that Ghostscript draws is\n"
    "drawn as Ghostscript draws it, after a warning. The output's name ends in\n"
    ".tif or .tiff. SIGINT or SIGTERM stops the page, leaving no output: exit status 128 plus the\n"
    "signal's number.\n"
    "Exit status 0; 1 when the page cannot be rendered or written; 2 for a wrong command line.\n";

std::string programFolder()
{
    char path[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (n <= 0)
        return ".";
    const std::string exe(path, size_t(n));
    return exe.substr(0, exe.rfind('/'));
}

template <typename F> F bind(void* lib, const char* name)
{
    return reinterpret_cast<F>(::dlsym(lib, name));
}

// The program writes TIFF only: a name whose extension says another format
// would hold what it does not say.
bool namesTiff(const std::string& name)
{
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos || name.find('/', dot) != std::string::npos)
        return false;
    const std::string extension = name.substr(dot + 1);
    return strcasecmp(extension.c_str(), "tif") == 0 || strcasecmp(extension.c_str(), "tiff") == 0;
}

// A run the user interrupted: said once, and the signal in the status.
int interrupted(const char* file, int signal)
{
    std::fprintf(stderr, "qelPdfPage: %s: interrupted by %s; the page was not written\n", file,
                 qelapps::SignalName(signal).c_str());
    return 128 + signal;
}

} // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--help") == 0) {
            std::printf("%s%s", kUsage, kHelp);
            return 0;
        }
    // First, while this is the process's only thread: the interpreter's
    // temporary files go to a folder of this run's own, removed as main ends
    // (also after an interrupt), and the interrupts are blocked for every
    // thread to come and watched.
    const qelre::TProcessTemp temporary;
    qelapps::TInterrupts interrupts;
    if (!temporary.Fixed()) {
        std::fprintf(stderr, "qelPdfPage: no temporary folder of its own: %s\n", temporary.Error().c_str());
        return 1;
    }
    // What is wrong is named before the usage.
    const auto usage = [](const std::string& why) {
        if (!why.empty())
            std::fprintf(stderr, "qelPdfPage: %s\n", why.c_str());
        std::fputs(kUsage, stderr);
        return 2;
    };
    // An option this program does not know is a wrong command line, never a
    // file's name (the resolution is judged as a number below).
    for (int i = 1; i < argc && i < 3; ++i)
        if (argv[i][0] == '-')
            return usage(std::string("unknown option ") + argv[i]);
    if (argc < 3)
        return usage(argc < 2 ? "no PDF or PostScript file named" : "no output file named");
    if (argc > 4)
        return usage(std::string("one resolution only, not ") + argv[3] + " and " + argv[4]);
    if (!namesTiff(argv[2])) {
        return usage(std::string(argv[2]) + ": the page is written as TIFF: name the output .tif or .tiff");
    }
    // The resolution, when given, is a positive number and nothing else.
    double dpi = 150;
    if (argc == 4) {
        char* end = nullptr;
        dpi = std::strtod(argv[3], &end);
        if (end == argv[3] || *end != '\0' || !(dpi > 0) || !std::isfinite(dpi)) {
            return usage(std::string(argv[3]) + ": not a resolution in dots per inch");
        }
    }
    const std::string framework = programFolder() + "/../qelPDF.framework/Contents/MacOS/qelPDF";
    void* lib = ::dlopen(framework.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        std::fprintf(stderr, "qelPdfPage: cannot load %s: %s\n", framework.c_str(), ::dlerror());
        return 1;
    }
    auto isValid = bind<int32_t (*)(const char*)>(lib, "qelPDF_isValid");
    auto createRenderer = bind<void* (*)(const char*, const char*, int32_t)>(lib, "qelPDF_createRenderer");
    auto getSizes =
        bind<int32_t (*)(void*, int32_t*, int32_t*, int32_t*, float*, float*, int32_t*, int32_t*, uint64_t*)>(
            lib, "qelPDF_getSizes");
    auto getRect = bind<int32_t (*)(void*, int32_t, int32_t, int32_t, int32_t, void*)>(lib, "qelPDF_getRect");
    auto closeRenderer = bind<int32_t (*)(void**)>(lib, "qelPDF_closeRenderer");
    auto getRefusal = bind<int32_t (*)(const char*, char*, int32_t)>(lib, "qelPDF_getRefusal");
    auto getRepair = bind<int32_t (*)(const char*, char*, int32_t)>(lib, "qelPDF_getRepair");
    auto openJob = bind<uint64_t (*)()>(lib, "qelPDFJob_Open");
    auto stopJob = bind<void (*)(uint64_t)>(lib, "qelPDFJob_Stop");
    auto closeJob = bind<void (*)(uint64_t)>(lib, "qelPDFJob_Close");
    auto enterJob = bind<uint64_t (*)(uint64_t)>(lib, "qelPDFJob_Enter");
    auto leaveJob = bind<void (*)(uint64_t)>(lib, "qelPDFJob_Leave");
    if (!isValid || !createRenderer || !getSizes || !getRect || !closeRenderer || !getRefusal || !getRepair ||
        !openJob || !stopJob || !closeJob || !enterJob || !leaveJob) {
        std::fprintf(stderr, "qelPdfPage: %s lacks the framework's functions\n", framework.c_str());
        return 1;
    }
    std::error_code error;
    const bool exists = std::filesystem::exists(argv[1], error);
    if (error) {
        std::fprintf(stderr, "qelPdfPage: %s: %s\n", argv[1], error.message().c_str());
        return 1;
    }
    if (!exists) {
        std::fprintf(stderr, "qelPdfPage: %s: not found\n", argv[1]);
        return 1;
    }
    // The page is the framework's job, which an interrupt stops: its
    // interpreter ends at once and draws nothing more. The file is read
    // once for the job (a damaged one repaired once), its questions asked
    // in it.
    const uint64_t job = openJob();
    struct TJobEnd {
        void (*close)(uint64_t);
        uint64_t job;
        ~TJobEnd() { close(job); }
    } jobEnd{closeJob, job};
    interrupts.OnInterrupt([stopJob, job] { stopJob(job); });
    const uint64_t outside = enterJob(job);
    char why[1024];
    const bool valid = isValid(argv[1]) != 0;
    const bool refused = !valid && getRefusal(argv[1], why, int32_t(sizeof why)) > 0;
    const bool repaired = valid && getRepair(argv[1], why, int32_t(sizeof why)) > 0;
    leaveJob(outside);
    if (interrupts.Signal() != 0)
        return interrupted(argv[1], interrupts.Signal());
    if (!valid) {
        // A file that begins as a PDF is said as what it is and why it
        // cannot be drawn (a password, no page, the damage).
        if (refused)
            std::fprintf(stderr, "qelPdfPage: %s %s\n", argv[1], why);
        else
            std::fprintf(stderr, "qelPdfPage: %s: not a PDF or PostScript file\n", argv[1]);
        return 1;
    }
    if (repaired)
        std::fprintf(stderr, "qelPdfPage: %s %s\n", argv[1], why);
    const std::string settings = "<RenderPdfSettings><Dpi>" + std::to_string(dpi) + "</Dpi><MaxBandMemory>" +
                                 std::to_string(kBandMegabytes) + "</MaxBandMemory><Job token=\"" +
                                 std::to_string(job) + "\"/></RenderPdfSettings>";
    void* renderer = createRenderer(argv[1], settings.c_str(), 0);
    if (interrupts.Signal() != 0) {
        if (renderer)
            closeRenderer(&renderer);
        return interrupted(argv[1], interrupts.Signal());
    }
    if (!renderer) {
        std::fprintf(stderr, "qelPdfPage: %s: no page to render\n", argv[1]);
        return 1;
    }
    int32_t width = 0, height = 0, components = 0;
    getSizes(renderer, nullptr, &components, nullptr, nullptr, nullptr, &width, &height, nullptr);

    qelfolders::PendingSave save(argv[2]);
    TIFF* tif = save.error() ? nullptr : TIFFFdOpen(dup(save.fd()), save.path().c_str(), "w");
    if (!tif) {
        const int cause = save.error() ? save.error() : errno ? errno : EIO;
        std::fprintf(stderr, "qelPdfPage: %s: cannot write: %s\n", argv[2], std::strerror(cause));
        closeRenderer(&renderer);
        return 1;
    }
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(width));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(height));
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, uint16_t(3));
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, uint16_t(8));
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    TIFFSetField(tif, TIFFTAG_XRESOLUTION, float(dpi));
    TIFFSetField(tif, TIFFTAG_YRESOLUTION, float(dpi));
    TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, uint32_t(kStripRows));
    std::vector<uint8_t> strip(size_t(width) * 16 * components);
    auto produce = [&](uint32_t top, uint32_t rows, uint8_t* into) {
        for (uint32_t y = top; y < top + rows; y += 16) {
            const int32_t n = int32_t(std::min<uint32_t>(16, top + rows - y));
            if (getRect(renderer, 0, int32_t(y), width, n, strip.data()) != 0) {
                // An interrupted page is said once, below.
                if (interrupts.Signal() == 0)
                    std::fprintf(stderr, "qelPdfPage: %s: rows from %u could not be rendered\n", argv[1], y);
                return false;
            }
            uint8_t* q = into + size_t(y - top) * size_t(width) * 3;
            const uint8_t* p = strip.data();
            for (size_t i = 0, pixels = size_t(width) * size_t(n); i < pixels; i++, q += 3, p += components)
                q[0] = p[0], q[1] = p[1], q[2] = p[2];
        }
        return true;
    };
    const bool ok = WriteStrips(tif, produce, std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
    closeRenderer(&renderer);
    TIFFClose(tif);
    // The save is given up as it goes out of scope: nothing is left beside the output.
    if (interrupts.Signal() != 0)
        return interrupted(argv[1], interrupts.Signal());
    if (!ok) {
        std::fprintf(stderr, "qelPdfPage: %s: not saved\n", argv[2]);
        return 1;
    }
    if (const int cause = save.Commit(); cause != 0) {
        std::fprintf(stderr, "qelPdfPage: %s: not saved: %s\n", argv[2], std::strerror(cause));
        return 1;
    }
    std::printf("%s: %d x %d pixels at %g dpi\n", argv[2], width, height, dpi);
    return 0;
}
