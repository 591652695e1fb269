// The PDF framework's functions over the interpreter kit: the file
// questions, the renderer record with its band cache, and the band thread
// that draws each band (one thread per renderer, met through three events).

#include "QelPdfColorBridge.h"
#include "QelPdfColorLib.h"
#include "QelPdfParams.h"
#include "qelPDF.h"

#include "CDocRIP.h"
#include "PagePixels.h"
#include "PdfJob.h"
#include "PdfKitDocument.h"
#include "PsScanner.h"
#include "qelUT.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using qelcolorlib::kDescribeOutput;
using qelcolorlib::kRelease;
constexpr size_t kColourDescriptionSize = qelcolorlib::kDescriptionSize;
// 64 MiB, taken when the settings give no positive band memory.
constexpr int32_t kFallbackBandMemory = 67108864;
// 2 MiB, the amount creation takes off the band memory each time a trial allocation fails.
constexpr int32_t kBandMemoryStep = 2097152;
// The highest resolution a renderer draws a page at.
constexpr int kLargestDpi = 10000;

struct TBandJob;

// The state behind the handle callers hold. The caller's thread and the band thread both use it
// without a lock: during a band request the caller blocks in renderBand until the band thread has
// answered, so the two do not touch it at the same time.
struct TRenderer {
    std::string path;
    // The job the renderer belongs to (its settings' token): its documents
    // are read once for the job, and its stop ends the renderer's bands.
    std::shared_ptr<CPdfJob> owner;
    int32_t page = 0;
    // Left, bottom, right and top in points, 72 to the inch.
    double box[4] = {};
    qelPDF_RENDER_PARAMS params;
    qelPDF_ProgressCB progress = nullptr; // told after each band drawn
    void* progressData = nullptr;
    // The rectangle of page pixels that the cached band holds. A failed band sets width and height
    // to 0, so no later request can match it.
    int32_t bandX = 0, bandY = 0, bandWidth = 0, bandHeight = 0;
    uint8_t* band = nullptr;
    // The whole page in pixels, worked out at creation from the box and the resolution.
    int32_t width = 0, height = 0;
    // Set once a scan has succeeded, also when it found nothing, so a page without spots is not
    // scanned again.
    bool scanned = false;
    std::vector<TPdfColorant> colorants;
    // Band thread state.
    CDocRIP_Doc* doc = nullptr;
    // Null until the band thread's first band has been set up; the thread tests it to choose
    // between setting up and drawing on.
    CDocRIP_Target* target = nullptr;
    std::string tempFolder, tempName;
    TBandJob* job = nullptr;
    void* thread = nullptr;
    std::unique_ptr<CQelColorBridge> bridge; // while the band thread has a page
    // Why the last band failed (the kit's failure report), written by the
    // band thread before it answers.
    std::string failure;
};

// What the caller's thread and the band thread hand each other. The caller fills in the buffer and
// rectangle before it sets go, and the band thread writes result before it sets done. x1 and y1
// are exclusive: a band from 0 to 400 has 400 rows.
struct TBandJob {
    TRenderer* renderer = nullptr;
    void* go = nullptr;
    void* done = nullptr;
    void* exit = nullptr;
    // Raised by whichever thread closes the renderer, which need not be the
    // one that last handed the band thread a band.
    std::atomic<int32_t> quit{0};
    // Borrowed: this is the renderer's band, which getRect allocates and frees.
    uint8_t* buffer = nullptr;
    int64_t size = 0;
    int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    int32_t result = 0;
};

// The component count already includes the one that creation adds to the colour channels, so 8-bit
// RGB is 4 x 8 = 32 bits.
int bitsPerPixel(const TRenderer& r)
{
    return r.params.components * r.params.bitsPerComponent;
}

// A name that begins FF FE is UTF-16LE; the kit opens its UTF-8 form.
std::string decodeName(const char* name)
{
    const auto* b = reinterpret_cast<const uint8_t*>(name);
    // For an empty name b[0] is the closing zero, so the test ends before b[1] is read.
    if (!(b[0] == 0xFF && b[1] == 0xFE))
        return name;
    std::string out;
    for (size_t i = 2;; i += 2) {
        uint32_t c = uint32_t(b[i]) | uint32_t(b[i + 1]) << 8;
        if (c == 0)
            break;
        // A high surrogate takes the next unit with it: D83D DE00 gives 0x10000 + (0x3D << 10) +
        // 0x200 = 0x1F600. One without a low surrogate after it ends the name there, which also
        // keeps the loop from stepping over the closing zero.
        if (c >= 0xD800 && c < 0xDC00) {
            const uint32_t low = uint32_t(b[i + 2]) | uint32_t(b[i + 3]) << 8;
            if (low < 0xDC00 || low >= 0xE000)
                break;
            c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
            i += 2;
        }
        // One to four bytes by size of the character: U+00E9 lies below 0x800 and becomes C3 A9.
        if (c < 0x80)
            out += char(c);
        else if (c < 0x800)
            out += char(0xC0 | c >> 6), out += char(0x80 | (c & 0x3F));
        else if (c < 0x10000)
            out += char(0xE0 | c >> 12), out += char(0x80 | (c >> 6 & 0x3F)), out += char(0x80 | (c & 0x3F));
        else
            out += char(0xF0 | c >> 18), out += char(0x80 | (c >> 12 & 0x3F)),
                out += char(0x80 | (c >> 6 & 0x3F)), out += char(0x80 | (c & 0x3F));
        // Tested after a whole character is added, so a long name is cut between characters and
        // never inside one; the result can reach 2051 bytes.
        if (out.size() > 2047)
            break;
    }
    return out;
}

// The kit's reports: "<kind> <message> in <file> at line <n>"; a failure
// then throws, and every exported function turns the throw into its code.
void printReport(const char* kind, const char* message, const char* file, int line)
{
    if (message && file)
        std::printf("%s %s in %s at line %d\n", kind, message, file, line);
    else if (message)
        std::printf("%s %s\n", kind, message);
    else if (file)
        std::printf("%s in %s at line %d\n", kind, file, line);
    else
        std::printf("CentraDoc %s\n", kind);
    std::fflush(stdout);
}

// The last failure the kit reported on this thread: the band thread hands
// it to its renderer.
thread_local std::string lastFailure;

void onFailure(const char* message, const char* file, int line)
{
    printReport("Failure", message, file, line);
    // Kept before the throw, because the thrown integer carries no text and the band thread reads
    // the message from here once it has caught it.
    lastFailure = message ? message : "";
    throw int(-1);
}

// Returns instead of throwing, so the kit goes on with its work, and lastFailure stays as it was.
void onWarning(const char* message, const char* file, int line)
{
    printReport("Error", message, file, line);
}

// The name as the framework opens the file (the file system's bytes, or
// wide text after FF FE), handed to the utilities with the UTF-8 mark: they
// read an unmarked name as Mac Roman, and would look for another file when
// it holds an accent.
bool usableFile(const std::string& name)
{
    const std::string marked = "\xEF\xBB\xBF" + name;
    return qelUT_IsFileAvailable(marked.c_str()) && qelUT_IsFile(marked.c_str());
}

// Asks the host colour library for its output model; a refusal or an
// unknown space leaves the model as the settings gave it. The renderer's
// creation then releases the library; the band thread goes on to install
// the bridge.
void askOutputModel(qelPDF_RENDER_PARAMS& p, bool release)
{
    // The library gets a zeroed buffer of the full description size, though only its first two
    // integers, the space code and the channel count, are read back here.
    std::vector<uint8_t> reply(kColourDescriptionSize, 0);
    if (p.colorLibFn(kDescribeOutput, reply.data(), p.colorLibData) == 0) {
        int32_t code, count;
        std::memcpy(&code, reply.data(), 4);
        std::memcpy(&count, reply.data() + 4, 4);
        switch (code) {
        case 1:
        case 2:
            // Each case sets the colour channels plus one, the same counting that creation uses:
            // Gray 2, RGB 4, CMYK 5.
            p.colorModel = kPdfModelGray, p.components = 2;
            break;
        case 3:
            p.colorModel = kPdfModelRGB, p.components = 4;
            break;
        case 4:
            p.colorModel = kPdfModelCMYK, p.components = 5;
            break;
        case 5:
            p.colorModel = kPdfModelLab, p.components = 4;
            break;
        case 6:
            // Keeps components between 2 and 33, the range creation accepts from the settings.
            // Another count leaves the model unchanged.
            if (count >= 1 && count <= 32)
                p.colorModel = kPdfModelMC, p.components = count + 1;
            break;
        default:
            break;
        }
    }
    if (release)
        p.colorLibFn(kRelease, nullptr, p.colorLibData);
}

// The band thread's private temporary folder, made once per thread start.
bool makeTempFile(TRenderer& r)
{
    // An unset or empty TMPDIR falls back to /tmp. mkdtemp and mkstemp write the final name over
    // the X characters, which is why both templates are copied into writable, zero-ended buffers.
    const char* base = std::getenv("TMPDIR");
    std::string folder = std::string(base && *base ? base : "/tmp") + "/qelPDF-XXXXXX";
    std::vector<char> f(folder.begin(), folder.end());
    f.push_back('\0');
    if (!::mkdtemp(f.data()))
        return false;
    r.tempFolder = f.data();
    std::string file = r.tempFolder + "/band-XXXXXX";
    std::vector<char> n(file.begin(), file.end());
    n.push_back('\0');
    // mkstemp creates the file as well as naming it. Only the name is kept, since the target is
    // created from a path, so the descriptor is closed again.
    const int fd = ::mkstemp(n.data());
    if (fd < 0) {
        ::rmdir(r.tempFolder.c_str());
        // Cleared so that removeTempFile does not go looking for a folder that is already gone.
        r.tempFolder.clear();
        return false;
    }
    ::close(fd);
    r.tempName = n.data();
    return true;
}

// Runs as the band thread ends. Empty names are skipped, so it can follow a setup that failed
// before anything was made, and a removal that fails is only reported.
void removeTempFile(TRenderer& r)
{
    if (!r.tempName.empty() && ::unlink(r.tempName.c_str()) != 0)
        std::perror(r.tempName.c_str());
    // Whatever the interpreter left in the private folder goes with it.
    std::error_code error;
    if (!r.tempFolder.empty() &&
        std::filesystem::remove_all(r.tempFolder, error) == static_cast<std::uintmax_t>(-1))
        std::fprintf(stderr, "%s: %s\n", r.tempFolder.c_str(), error.message().c_str());
    r.tempName.clear();
    r.tempFolder.clear();
}

// The interpreter's settings text of a renderer: one "key=value" line each.
std::string interpreterSettings(const qelPDF_RENDER_PARAMS& p)
{
    std::string text;
    char line[1024];
    auto add = [&](const char* format, auto... values) {
        std::snprintf(line, sizeof(line), format, values...);
        text += line;
    };
    for (int k = 1; k <= 7; k++) {
        // A positive value for one shader type wins over the general one. With a general 0.5 and
        // 0.2 for type 3, the third line says 0.200000 and the others 0.500000. If neither is
        // positive no line is written for that type.
        const double c =
            p.shaderConvergenceType[k - 1] > 0 ? p.shaderConvergenceType[k - 1] : p.shaderConvergence;
        if (c > 0)
            add("ShaderConvergence%i=%f\n", k, c);
    }
    for (int k = 1; k <= 7; k++) {
        // Chosen as above, then held to the page's resolution with its fraction dropped: 600 asked
        // on a 300 dpi page writes 300.
        const int32_t ppi = p.shaderPPIType[k - 1] > 0 ? p.shaderPPIType[k - 1] : p.shaderPPI;
        if (ppi > 0)
            add("ShaderPPI%i=%i\n", k, std::min(ppi, int32_t(p.dpi)));
    }
    const char* kinds[4] = {"Image", "Fill", "Stroke", "Text"};
    const char* intents[4] = {"Relative", "Absolute", "Perceptual", "Saturated"};
    for (int kind = 0; kind < 4; kind++) {
        // With a colour library no output profile is named, since the bridge has the library
        // convert the colours. Without one, models other than RGB and CMYK go under the GRAY key.
        if (!p.outputProfile.empty() && !p.colorLibFn) {
            const char* model = p.colorModel == kPdfModelRGB    ? "RGB"
                                : p.colorModel == kPdfModelCMYK ? "CMYK"
                                                                : "GRAY";
            const std::string key = std::string("ColorProfile[Output][") + model + "][" + kinds[kind] + "]";
            add("%s=%s\n", key.c_str(), p.kindOutputProfile[kind].c_str());
        }
        const std::pair<const char*, int> spaces[3] = {
            {"RGB", kPdfSlotRGB}, {"CMYK", kPdfSlotCMYK}, {"Gray", kPdfSlotGray}};
        for (auto [space, slot] : spaces) {
            const std::string tail = std::string("[") + space + "][" + kinds[kind] + "]";
            if (!p.inputProfile[kind][slot].empty())
                add("%s=%s\n", ("ColorProfile[Input]" + tail).c_str(), p.inputProfile[kind][slot].c_str());
            add("%s=%s\n", ("BlackPointCompensation" + tail).c_str(), p.bpc[kind][slot] ? "Y" : "N");
            const int32_t i = p.intent[kind][slot];
            // An intent outside 0 to 3 is written as Relative, which also keeps the index within
            // the table.
            add("%s=%s\n", ("Intent" + tail).c_str(), i >= 0 && i <= 3 ? intents[i] : "Relative");
            add("%s=%s\n", ("PdfBlockICC" + tail).c_str(), p.blockEmbedded[kind][slot] ? "Y" : "N");
        }
    }
    add("RIPTranslatedPatterns=%s\n", "N");
    add("ImageResizerMaxMB=%i\n", 0);
    add("ImageResizerMaxResolution=%i\n", 0);
    add("ImageResizerMaxOversample=%i\n", 2);
    add("DeviceNLinearColorants=%s\n", "N");
    add("PdfDeviceNColorants=%s\n", "Y");
    add("DeviceNSeparations=%s\n", "Y");
    add("ForceNearestNeighborImg=%s\n", "Y");
    return text;
}

// Sets up everything the band thread draws with, then draws its first band. The steps build on
// each other: settings before the document is opened, bridge and spot colours before the target,
// target before the page is chosen. Later bands find r.target set and skip all this; the end of
// threadRenderBands takes it down.
int32_t firstBand(TRenderer& r, TBandJob& job)
{
    if (!makeTempFile(r)) {
        std::printf("Failure assert: mkstemp(temp_name)\n");
        return -1;
    }
    ini_LoadGlobals(interpreterSettings(r.params).c_str());
    // Loaded after the settings text. A file that cannot be read is reported and the band is drawn
    // without it.
    if (!r.params.iniFile.empty()) {
        std::ifstream ini(qelUT_Path_CStr(r.params.iniFile.c_str()), std::ios::binary);
        if (ini) {
            std::string text((std::istreambuf_iterator<char>(ini)), std::istreambuf_iterator<char>());
            ini_LoadGlobals(text.c_str());
        } else
            std::printf("Error cannot read %s\n", r.params.iniFile.c_str());
    }
    // Creation released the library after its own question, so the output model is asked again
    // here, this time without a release, and the bridge goes on using the library. Install may
    // answer null, and the code below then works without a bridge.
    if (r.params.colorLibFn) {
        askOutputModel(r.params, false);
        r.bridge = CQelColorBridge::Install(r.params.colorLibFn, r.params.colorLibData);
    }
    const std::string etc = r.params.etcPath.empty() ? "./cdoc" : r.params.etcPath;
    r.doc = CDocRIP_OpenFile(r.path.c_str(), r.owner, etc.c_str());
    // Undoes the bridge and the settings. The temporary file stays until the band thread ends.
    if (!r.doc) {
        r.bridge.reset();
        ini_UnloadGlobals();
        return -1;
    }
    // The document gets a bare pointer while the renderer owns the bridge, so the bridge has to
    // outlive the document. Wherever both are taken down, the document is closed first.
    CDocRIP_InstallColorMgr(r.doc, r.bridge.get());
    // The settings' spot colours, in the output model, come before the
    // library's answers and the document's own alternates.
    if (!r.params.spotColors.empty()) {
        std::vector<TPdfColorant> spots;
        // The count handed over leaves out the added component, so a spot has values for the
        // colour channels alone: 4 for a CMYK output, whose components are 5.
        for (const TSpotColor& spot : ReadSpotColors(r.params.spotColors, r.params.components - 1))
            spots.push_back({spot.name, spot.values, -1});
        if (r.bridge)
            r.bridge->SetSpotColors(spots);
        else
            CDocRIP_SetSpotColors(r.doc, spots);
    }
    for (const std::string& layer : r.params.layers)
        CDocRIP_SelectLayer(r.doc, layer.c_str());
    TTargetDesc d;
    d.bandWidth = job.x1 - job.x0;
    d.bandHeight = job.y1 - job.y0;
    d.components = r.params.components;
    d.bitsPerComponent = r.params.bitsPerComponent;
    d.rowBytes = RowBytes(d.bandWidth, bitsPerPixel(r));
    d.pageWidth = r.width;
    d.pageHeight = r.height;
    d.dpi = r.params.dpi;
    d.bandX = job.x0;
    d.bandY = job.y0;
    d.rasterMode = r.params.antialiasing ? 0 : 3;
    d.overprint = r.params.overprint ? -1 : 0;
    d.colourModel = r.params.colorModel;
    // The target is given the renderer's band memory once, here. Later bands pass no buffer, so
    // they must have the same size and use the same memory; getRect ends the thread before it goes
    // on with another.
    d.buffer = job.buffer;
    d.bufferSize = job.size;
    r.target = CDocRIP_CreateTarget(r.doc, r.tempName.c_str(), d);
    if (!r.target) {
        CDocRIP_CloseFile(r.doc);
        r.doc = nullptr;
        r.bridge.reset();
        FFS_ClearSearchPaths();
        ini_UnloadGlobals();
        return -1;
    }
    r.bandWidth = d.bandWidth;
    r.bandHeight = d.bandHeight;
    // A negative page number means the first page; pages count from 0.
    CDocRIP_SetNextPage(r.doc, r.target, r.page < 0 ? 0 : r.page);
    return CDocRIP_DrawRect(r.doc, r.target, job.x0, job.y0, job.x1, job.y1) == 0 ? 0 : -1;
}

// The body of the band thread. It sleeps until go is set, draws one band and sets done, until it
// is woken with quit raised. The document, target and bridge are made, used and closed on this
// thread alone.
int threadRenderBands(void* data)
{
    TBandJob& job = *static_cast<TBandJob*>(data);
    TRenderer& r = *job.renderer;
    for (;;) {
        qelUT_EventWait(job.go);
        // Looked at only after a wake-up, so whoever raises quit must do so before setting go.
        if (job.quit)
            break;
        int32_t result = -1;
        // Otherwise a band that fails without a report would show the message of an earlier one.
        lastFailure.clear();
        try {
            if (r.target) {
                // A target serves one band size, so another size counts as a failure here.
                if (job.x1 - job.x0 == r.bandWidth && job.y1 - job.y0 == r.bandHeight &&
                    CDocRIP_DrawRect(r.doc, r.target, job.x0, job.y0, job.x1, job.y1) == 0) {
                    r.target = CDocRIP_ReTarget(r.target, 0);
                    result = 0;
                }
            } else
                result = firstBand(r, job);
        } catch (...) {
            // The kit's failure handlers throw; the band fails and the
            // thread goes on serving.
            result = -1;
        }
        r.failure = result == 0 ? std::string() : lastFailure;
        job.result = result;
        // Go is reset before done is set. The other way round, the caller could wake, set go for
        // its next band and have that signal wiped by this reset, leaving both threads waiting.
        qelUT_EventReset(job.go);
        qelUT_EventSet(job.done);
    }
    if (r.target) {
        CDocRIP_CloseTarget(r.target);
        FFS_ClearSearchPaths();
        CDocRIP_CloseFile(r.doc);
        ini_UnloadGlobals();
    } else if (r.doc)
        CDocRIP_CloseFile(r.doc);
    r.target = nullptr;
    r.doc = nullptr;
    // Comes after the document is closed, because the document was given a pointer to the bridge.
    // The temporary files follow last, once the target made on them is closed.
    r.bridge.reset();
    removeTempFile(r);
    // Must stay the last use of job and renderer: stopBandThread wakes on it, destroys the events
    // and deletes the job, and closing then deletes the renderer.
    qelUT_EventSet(job.exit);
    return 0;
}

// Ends the band thread and waits until it has cleaned up, so the renderer may be freed afterwards.
// Without a thread it does nothing. It leaves job null, which makes the next renderBand start a
// new thread that sets up from the beginning.
void stopBandThread(TRenderer& r)
{
    if (!r.job)
        return;
    TBandJob* job = r.job;
    // Raised before go, since the thread reads it on waking. Exit is also reset before go; a reset
    // after it could wipe out the thread's answer.
    job->quit = 1;
    qelUT_EventReset(job->exit);
    qelUT_EventSet(job->go);
    qelUT_EventWait(job->exit);
    qelUT_EventDestroy(job->go);
    qelUT_EventDestroy(job->done);
    qelUT_EventDestroy(job->exit);
    qelUT_ThreadDestroy(r.thread);
    delete job;
    r.job = nullptr;
    r.thread = nullptr;
}

// Hands one band to the band thread and waits for its result, 0 or a failure code. The thread and
// its events are made on the first call, so a renderer that is only asked for its sizes never
// starts one.
int32_t renderBand(TRenderer& r, uint8_t* buffer, int64_t size, int32_t x0, int32_t y0, int32_t x1,
                   int32_t y1)
{
    if (!r.job) {
        r.job = new TBandJob();
        r.job->renderer = &r;
        r.job->go = qelUT_EventCreate();
        r.job->done = qelUT_EventCreate();
        r.job->exit = qelUT_EventCreate();
        r.thread = qelUT_ThreadCreate();
        qelUT_ThreadSetData(r.thread, r.job);
        qelUT_ThreadStart(r.thread, threadRenderBands);
    }
    TBandJob& job = *r.job;
    job.buffer = buffer;
    job.size = size;
    job.x0 = x0, job.y0 = y0, job.x1 = x1, job.y1 = y1;
    // Done is still set from the band before. Without this reset the wait below would return at
    // once with the old result.
    qelUT_EventReset(job.done);
    qelUT_EventSet(job.go);
    qelUT_EventWait(job.done);
    return job.result;
}

// Serves a rectangle from the cached band, and draws a new band first when the rectangle is not
// wholly inside it. The caller must have checked that the rectangle lies on the page and is not
// empty. Rows are written to dest without gaps, w times the pixel size each.
int32_t getRect(TRenderer& r, int32_t x, int32_t y, int32_t w, int32_t h, uint8_t* dest)
{
    // A stopped job's renderer draws nothing more, not even from its band.
    if (r.owner && r.owner->Stopped())
        return -1;
    const int bpp = bitsPerPixel(r);
    // Both far edges must fit too: with a band of rows 0 to 400, a request for 20 rows from 390
    // ends at 410 and needs a new band.
    const bool inside = r.band && r.bandX <= x && r.bandX + r.bandWidth >= x + w && r.bandY <= y &&
                        r.bandY + r.bandHeight >= y + h;
    if (!inside) {
        const int32_t q = r.params.bandQuantum;
        int32_t bx, by, bw, bh;
        if (!r.params.verticalBands) {
            // The rows that fit the band memory, rounded down to a multiple of the quantum when
            // there are more than that. With 67108864 bytes, rows of 10000 bytes and a quantum of
            // 8, 6710 rows fit and 6704 are used. The max keeps the divisor from being 0.
            int64_t n = r.params.maxBandMemory / std::max<int64_t>(1, RowBytes(r.width, bpp));
            if (n > q)
                n -= n % q;
            bx = 0, bw = r.width, by = y;
            // The height is cut to the page only for a band at the top. Further down it stays n,
            // even past the page's end, so that the size does not change and the thread is kept:
            // with 1000 rows and n = 400 the bands start at 0, 400 and 800, each 400 high. A
            // request taller than n gets its full height, over the memory limit if need be.
            bh = int32_t(std::max<int64_t>(y != 0 ? n : std::min<int64_t>(n, r.height), h));
        } else {
            // The same reckoning turned on its side: the band has the page's full height, and n
            // counts the columns that fit.
            int64_t n = r.params.maxBandMemory / std::max<int64_t>(1, RowBytes(r.height, bpp));
            if (n > q)
                n -= n % q;
            by = 0, bh = r.height, bx = x;
            bw = int32_t(std::max<int64_t>(x != 0 ? n : std::min<int64_t>(n, r.width), w));
        }
        // The target is tied to the size and memory of its band, so a change of size ends the
        // thread along with the buffer. The same happens on the request after a failed band, whose
        // size was set to 0: it starts over with a new thread and document.
        if (r.band && (bw != r.bandWidth || bh != r.bandHeight)) {
            std::free(r.band);
            r.band = nullptr;
            stopBandThread(r);
        }
        const int64_t bandRow = RowBytes(bw, bpp);
        const int64_t size = bandRow * bh;
        if (!r.band) {
            r.band = static_cast<uint8_t*>(std::calloc(size_t(size), 1));
            if (!r.band)
                return -1;
        }
        // Set before the draw, because the band thread compares its job's size with these fields.
        r.bandX = bx, r.bandY = by, r.bandWidth = bw, r.bandHeight = bh;
        const int32_t result = renderBand(r, r.band, size, bx, by, bx + bw, by + bh);
        if (result != 0) {
            // Nothing of the failed band is kept for the next request.
            r.bandWidth = r.bandHeight = 0;
            return result;
        }
        // Progress: the part of the page up to the end of the band just
        // drawn, on the caller's thread; the callback's answer is not used.
        if (r.progress) {
            // A last band may reach past the page: with 1000 rows, one from 800 to 1200 gives 1.2,
            // reported as 1.
            const double done =
                r.params.verticalBands ? double(bx + bw) / r.width : double(by + bh) / r.height;
            r.progress(r.progressData, std::min(1.0, done));
        }
    }
    const int64_t bandRow = RowBytes(r.bandWidth, bpp);
    // Whole bytes, because creation accepts only 8 and 16 bits: a CMYK pixel takes 5 or 10.
    const int64_t pixel = r.params.components * (r.params.bitsPerComponent / 8);
    // Skips the band's rows above y, then the pixels left of x. The products are 64 bits wide,
    // since a band can hold more bytes than an int32_t counts.
    const uint8_t* src = r.band + int64_t(y - r.bandY) * bandRow + int64_t(x - r.bandX) * pixel;
    for (int32_t row = 0; row < h; row++) {
        // The source moves on by the band's row size and dest only by the bytes copied, so padding
        // at the end of band rows is not handed on.
        std::memcpy(dest, src, size_t(w * pixel));
        dest += w * pixel;
        src += bandRow;
    }
    return 0;
}

} // namespace

extern "C" {

// 1 for a file that opens as a PDF or, failing that, is recognised as PostScript. The name must
// first lead to an available file, so a folder answers 0.
int32_t qelPDF_isValid(const char* path)
{
    try {
        if (!path)
            return 0;
        const std::string name = decodeName(path);
        if (!usableFile(name))
            return 0;
        if (OpenPdf(name, PdfJobOfThisThread()))
            return 1;
        return ps_ispsfile(name.c_str()) ? 1 : 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "qelPDF_isValid: %s\n", error.what());
        return 0;
    }
}

int32_t qelPDF_getPages(const char* path)
{
    try {
        if (!path)
            return 0;
        if (auto pdf = OpenPdf(path, PdfJobOfThisThread()))
            return pdf->PageCount();
        // For a file that is not a PDF, a count of 0 or less is answered as one page.
        const int n = psnpages(path);
        return n > 0 ? n : 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "qelPDF_getPages: %s\n", error.what());
        return 0;
    }
}

namespace {

// The page box of a PDF page, else the PostScript bounding box (A4 when the
// file gives none), of `path` as `job` has it (read once for the job).
int32_t boundingBox(const char* path, const std::shared_ptr<CPdfJob>& job, double* x0, double* y0, double* x1,
                    double* y1, int32_t page)
{
    // A4 in points, which stays in place when there is no path or psbbox finds no box.
    double box[4] = {0, 0, 595, 842};
    int32_t found = 0;
    try {
        if (path) {
            if (auto pdf = OpenPdf(path, job))
                found = pdf->PageBox(page, CDocPDF::kCropBox, box) ? 1 : 0;
            else {
                // The PostScript box comes as floats and is widened into the answer. found stays 0
                // on this path, also when a box was read.
                float ps[4];
                if (psbbox(path, ps))
                    for (int i = 0; i < 4; i++)
                        box[i] = ps[i];
            }
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "qelPDF_getBoundingBox: %s\n", error.what());
        found = 0;
    }
    {
        // Each output may be null. The others are written even when the answer is 0, so the caller
        // has a box to work with.
        if (x0)
            *x0 = box[0];
        if (y0)
            *y0 = box[1];
        if (x1)
            *x1 = box[2];
        if (y1)
            *y1 = box[3];
    }
    // 1 only when a PDF page gave its box.
    return found;
}

} // namespace

int32_t qelPDF_getBoundingBox(const char* path, double* x0, double* y0, double* x1, double* y1, int32_t page)
{
    return boundingBox(path, PdfJobOfThisThread(), x0, y0, x1, y1, page);
}

// Checks the settings and works out the page's size in pixels, but draws nothing: the band thread
// and the interpreter's document come with the first getRect. The order matters, as the settings
// name the job, the job gives the page box, and the box and resolution together give the size.
// Each refusal deletes the record and answers null.
void* qelPDF_createRenderer(const char* path, const char* settings, int32_t page)
{
    try {
        if (!path)
            return nullptr;
        CDocRIP_SetHandlers(onFailure, onWarning);
        auto* r = new TRenderer();
        r->path = decodeName(path);
        r->page = page;
        qelPDF_RENDER_PARAMS& p = r->params;
        // The settings first: they name the job whose documents the page
        // box is read from.
        ReadRenderSettings(settings, p);
        r->owner = p.jobToken ? PdfJobFind(p.jobToken) : PdfJobOfThisThread();
        boundingBox(r->path.c_str(), r->owner, &r->box[0], &r->box[1], &r->box[2], &r->box[3], page);
        if (r->box[2] - r->box[0] <= 0 || r->box[3] - r->box[1] <= 0) {
            delete r;
            return nullptr;
        }
        // The settings count colour channels alone; from here on the count is one higher, and code
        // that needs the channels takes 1 off again. The limits of 2 and 33 below therefore stand
        // for 1 to 32 channels. The resolution test is written as a negation so that it turns away
        // a NaN as well.
        p.components += 1;
        // Only depths the band copy serves whole bytes of.
        if ((p.bitsPerComponent != 8 && p.bitsPerComponent != 16) || p.components < 2 || p.components > 33 ||
            !(p.dpi > 0)) {
            delete r;
            return nullptr;
        }
        // A page is drawn at no more than the resolution its objects show
        // it at: a page of a million points placed on a ticket's small page
        // is drawn as the few pixels it covers there.
        const double placed = PlacedDpi(p.placements, r->box[2] - r->box[0], r->box[3] - r->box[1]);
        // The small margin keeps a difference that is mere rounding from counting as a reduction.
        // A page asked for at 300 dpi and placed at 72 is drawn at 72; a placed value of 0 or less
        // changes nothing.
        const bool reduced = placed > 0 && placed < p.dpi * (1 - 1e-9);
        if (reduced)
            p.dpi = placed;
        // Tested after the reduction, so a very high requested resolution still passes when the
        // page's placement brings it down.
        if (p.dpi > kLargestDpi) {
            const double w = r->box[2] - r->box[0], h = r->box[3] - r->box[1];
            std::fprintf(
                stderr,
                "qelPDF_createRenderer: %s: a page of %g x %g points at %g dpi (%.0f x %.0f pixels) is "
                "beyond the largest resolution of %d dpi\n",
                r->path.c_str(), w, h, p.dpi, std::floor(w / 72 * p.dpi), std::floor(h / 72 * p.dpi),
                kLargestDpi);
            delete r;
            return nullptr;
        }
        if (p.maxBandMemory <= 0)
            p.maxBandMemory = kFallbackBandMemory;
        // Tries whether the band memory can be had and lowers it by 2 MiB until an allocation
        // succeeds: 5 MiB is tried as 5, 3 and 1 before creation gives up. The memory is freed at
        // once, as getRect allocates the real band later, so this lowers the limit but reserves
        // nothing.
        for (int32_t size = p.maxBandMemory;; size -= kBandMemoryStep) {
            if (size <= 0) {
                delete r;
                return nullptr;
            }
            void* probe = std::malloc(size_t(size));
            if (probe) {
                std::free(probe);
                p.maxBandMemory = size;
                break;
            }
        }
        // Asked already here so that qelPDF_getSizes reports the library's model and component
        // count before any band is drawn.
        if (p.colorLibFn)
            askOutputModel(p, true);
        if (!PagePixels(r->box[2] - r->box[0], p.dpi, r->width) ||
            !PagePixels(r->box[3] - r->box[1], p.dpi, r->height)) {
            std::fprintf(
                stderr,
                "qelPDF_createRenderer: %s: a page of %g x %g points at %g dpi is larger than %d pixels "
                "a side\n",
                r->path.c_str(), r->box[2] - r->box[0], r->box[3] - r->box[1], p.dpi, LargestPageSide());
            delete r;
            return nullptr;
        }
        // A reduced side keeps at least its one pixel.
        if (reduced) {
            r->width = std::max(r->width, int32_t(1));
            r->height = std::max(r->height, int32_t(1));
        }
        // What is left here is a page that was not reduced and still has a side of no pixels.
        if (r->width <= 0 || r->height <= 0) {
            delete r;
            return nullptr;
        }
        return r;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "qelPDF_createRenderer: %s\n", error.what());
        return nullptr;
    }
}

// Any output may be null. The component count includes the added one, and the resolution is the
// one used for drawing, which can be lower than the one asked for. The row size is RowBytes of a
// full page row, while qelPDF_getRect packs its rows without padding.
int32_t qelPDF_getSizes(void* renderer, int32_t* model, int32_t* components, int32_t* bits,
                        float* xResolution, float* yResolution, int32_t* width, int32_t* height,
                        uint64_t* rowBytes)
{
    if (!renderer)
        return -1;
    const TRenderer& r = *static_cast<TRenderer*>(renderer);
    if (model)
        *model = r.params.colorModel;
    if (components)
        *components = r.params.components;
    if (bits)
        *bits = r.params.bitsPerComponent;
    if (xResolution)
        *xResolution = float(r.params.dpi);
    if (yResolution)
        *yResolution = float(r.params.dpi);
    if (width)
        *width = r.width;
    if (height)
        *height = r.height;
    if (rowBytes)
        *rowBytes = uint64_t(RowBytes(r.width, bitsPerPixel(r)));
    return 0;
}

int32_t qelPDF_getRect(void* renderer, int32_t x, int32_t y, int32_t width, int32_t height, void* destination)
{
    if (!renderer || !destination)
        return -1;
    TRenderer& r = *static_cast<TRenderer*>(renderer);
    // The sums are made in 64 bits: x = 2147483647 with width 1 would overflow an int32_t. getRect
    // relies on this check for its offsets into the band.
    if (width <= 0 || height <= 0 || x < 0 || y < 0 || int64_t(x) + width > r.width ||
        int64_t(y) + height > r.height)
        return -1;
    try {
        return getRect(r, x, y, width, height, static_cast<uint8_t*>(destination));
    } catch (...) {
        // The kit's failure handlers throw integers; the caller gets a code.
        return -1;
    }
}

namespace {

// A text into the caller's buffer, cut to size - 1 bytes and ended with a
// zero; answers its full length.
int32_t copyOut(const std::string& said, char* text, int32_t size)
{
    // A text of 300 bytes into a buffer of 256 copies 255 and answers 300, so the caller can see
    // that it was cut. A null buffer or a size of 0 just asks for the length.
    if (text && size > 0) {
        const size_t n = std::min(said.size(), size_t(size - 1));
        std::memcpy(text, said.data(), n);
        text[n] = 0;
    }
    return int32_t(std::min<size_t>(said.size(), INT32_MAX));
}

} // namespace

// The message of the last band the thread answered, empty after a good one. It answers the full
// length, which can exceed size.
int32_t qelPDF_getFailure(void* renderer, char* text, int32_t size)
{
    if (!renderer)
        return 0;
    return copyOut(static_cast<const TRenderer*>(renderer)->failure, text, size);
}

namespace {

// What `tell` says of the document at `path` (a descriptor's path or a
// file's), into the caller's buffer; 0 and an empty text when there is no
// such file or nothing to say. A failure of the question is logged as
// `function`'s and answers nothing.
int32_t tellOf(const char* function, const char* path, char* text, int32_t size,
               const std::function<std::string(const std::string&)>& tell)
{
    // Emptied before anything else, so the early returns and the failure path leave a valid empty
    // text.
    if (text && size > 0)
        text[0] = 0;
    try {
        if (!path)
            return 0;
        const std::string name = decodeName(path);
        if (!usableFile(name))
            return 0;
        const std::string said = tell(name);
        return said.empty() ? 0 : copyOut(said, text, size);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", function, error.what());
        return 0;
    }
}

} // namespace

int32_t qelPDF_getRefusal(const char* path, char* text, int32_t size)
{
    return tellOf("qelPDF_getRefusal", path, text, size, [](const std::string& name) {
        std::string refusal;
        // A document that opens has no refusal to tell, so the text is passed on only when OpenPdf
        // gives no document.
        return OpenPdf(name, PdfJobOfThisThread(), &refusal) ? std::string() : refusal;
    });
}

int32_t qelPDF_getRepair(const char* path, char* text, int32_t size)
{
    return tellOf("qelPDF_getRepair", path, text, size, [](const std::string& name) {
        const std::shared_ptr<CDocPDF> pdf = OpenPdf(name, PdfJobOfThisThread());
        if (!pdf || pdf->Repaired().empty())
            return std::string();
        return "is damaged (" + pdf->Repaired() + ") and is drawn as Ghostscript repairs it";
    });
}

uint64_t qelPDF_getOutputProfile(void* renderer, void** buffer)
{
    if (buffer)
        *buffer = nullptr;
    if (!renderer || !buffer)
        return 0;
    const TRenderer& r = *static_cast<TRenderer*>(renderer);
    if (r.params.outputProfile.empty())
        return 0;
    // Opened at its end, so that tellg gives the file's size; the seek below goes back to the
    // start for reading.
    std::ifstream in(r.params.outputProfile, std::ios::binary | std::ios::ate);
    if (!in)
        return 0;
    const std::streamoff size = in.tellg();
    if (size <= 0)
        return 0;
    in.seekg(0);
    // Comes from malloc and passes to the caller, whose task it is to free it. On every path that
    // answers 0 the caller's pointer is null.
    void* bytes = std::malloc(size_t(size));
    if (!bytes)
        return 0;
    if (!in.read(static_cast<char*>(bytes), size)) {
        std::free(bytes);
        return 0;
    }
    *buffer = bytes;
    return uint64_t(size);
}

// Takes the address of the handle so that it can set the handle to null; a second close through
// the same variable then does nothing and answers 0.
int32_t qelPDF_closeRenderer(void** renderer)
{
    if (!renderer || !*renderer)
        return 0;
    auto* r = static_cast<TRenderer*>(*renderer);
    if (r->params.colorLibFn)
        r->params.colorLibFn(kRelease, nullptr, r->params.colorLibData);
    // The thread ends before the band is freed and the renderer deleted, since it draws into the
    // one and reads the other until it has cleaned up.
    stopBandThread(*r);
    std::free(r->band);
    delete r;
    *renderer = nullptr;
    return 0;
}

// Replaces the callback and its data together; a null callback turns progress off. It is called
// only when a band is drawn, so requests served from the cached band report nothing.
int32_t qelPDF_setProgressCB(void* renderer, qelPDF_ProgressCB callback, void* data)
{
    if (!renderer)
        return -1;
    auto* r = static_cast<TRenderer*>(renderer);
    r->progress = callback;
    r->progressData = data;
    return 0;
}

// Answers the number of colorants on the page, even when that is more than capacity, so a call
// with a null array learns the size to allocate. The page is scanned by the first call that
// succeeds, and later calls copy from the renderer's list.
int32_t qelPDF_getColorants(void* renderer, int32_t pdfDeviceN, int32_t deviceNSeparations,
                            qelPDF_COLORANT* colorants, int32_t capacity)
{
    if (!renderer)
        return -1;
    TRenderer& r = *static_cast<TRenderer*>(renderer);
    try {
        if (!r.scanned) {
            if (auto pdf = OpenPdf(r.path, r.owner))
                r.colorants = pdf->Colorants(r.page < 0 ? 0 : r.page, pdfDeviceN || deviceNSeparations);
            else {
                // PostScript: the spots Ghostscript meets on the page.
                const std::string etc = r.params.etcPath.empty() ? "./cdoc" : r.params.etcPath;
                // A document of its own, opened on the caller's thread and closed after the scan,
                // apart from the one the band thread draws with.
                CDocRIP_Doc* doc = CDocRIP_OpenFile(r.path.c_str(), r.owner, etc.c_str());
                if (!doc)
                    return 0;
                CDocRIP_SetNextPage(doc, nullptr, r.page);
                const int code = CDocRIP_ScanPostScriptColorants(doc, r.colorants);
                FFS_ClearSearchPaths();
                CDocRIP_CloseFile(doc);
                // scanned stays false after a failure, so the next call scans again.
                if (code < 0) {
                    std::printf("error scanning page %d\n", (r.page < 0 ? 0 : r.page) + 1);
                    r.colorants.clear();
                    return code;
                }
            }
            r.scanned = true;
        }
        const int32_t count = int32_t(r.colorants.size());
        for (int32_t i = 0; colorants && i < capacity && i < count; i++) {
            const TPdfColorant& c = r.colorants[size_t(i)];
            qelPDF_COLORANT& out = colorants[i];
            // Zeroed first, and the copy stops one byte short of the field, so the name is closed
            // by a zero however long it is.
            std::memset(&out, 0, sizeof(out));
            std::strncpy(out.name, c.name.c_str(), sizeof(out.name) - 1);
            const size_t n = c.values.size();
            bool unit = true;
            for (double v : c.values)
                unit = unit && v >= 0 && v <= 1;
            // Three values are told apart by their range: 0.2, 0.4, 1 lie within 0 to 1 and give
            // model 0, while 54, 81, 70 give 3. Four values give 1, a single one gives 4 and other
            // counts give -1.
            out.model = n == 3 ? (unit ? 0 : 3) : n == 4 ? 1 : n == 1 ? 4 : -1;
            // The record takes at most four values; of a longer list the first four are copied.
            for (size_t k = 0; k < n && k < 4; k++)
                out.values[k] = c.values[k];
        }
        return count;
    } catch (...) {
        // The kit's failure handlers throw; the caller gets a code.
        return -1;
    }
}

// Answers the packet's length, 1 for a PDF without a packet, and 0 when the file does not open as
// a PDF or an error stops the reading.
uint64_t qelPDF_getPdfXMP(const char* path, char** buffer)
{
    try {
        auto pdf = path ? OpenPdf(path, PdfJobOfThisThread()) : nullptr;
        if (!pdf)
            return 0;
        std::string packet;
        if (!pdf->Xmp(packet))
            return 1;
        // A null buffer asks for the length alone. Otherwise the caller receives, and has to free,
        // a calloc block one byte longer than the packet, so the text ends in a zero that the
        // length does not count.
        if (buffer) {
            *buffer = static_cast<char*>(std::calloc(packet.size() + 1, 1));
            if (!*buffer)
                return 0;
            std::memcpy(*buffer, packet.data(), packet.size());
        }
        return packet.size();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "qelPDF_getPdfXMP: %s\n", error.what());
        return 0;
    }
}

int32_t qelPDF_getLayers(const char* path, char (*names)[256], int32_t capacity)
{
    try {
        auto pdf = path ? OpenPdf(path, PdfJobOfThisThread()) : nullptr;
        if (!pdf)
            return 0;
        const auto& layers = pdf->Layers();
        // Names longer than 255 bytes are cut and still end in a zero. The answer is the full
        // number of layers, also when capacity is smaller or names is null.
        for (int32_t i = 0; names && i < capacity && size_t(i) < layers.size(); i++) {
            std::memset(names[i], 0, 256);
            std::strncpy(names[i], layers[size_t(i)].c_str(), 255);
        }
        return int32_t(layers.size());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "qelPDF_getLayers: %s\n", error.what());
        return 0;
    }
}

// The token can be named in the render settings; qelPDF_createRenderer then finds the job by it
// instead of taking the calling thread's.
uint64_t qelPDFJob_Open()
{
    return PdfJobOpen();
}

void qelPDFJob_Stop(uint64_t job)
{
    PdfJobStop(job);
}

void qelPDFJob_Close(uint64_t job)
{
    PdfJobClose(job);
}

uint64_t qelPDFJob_Enter(uint64_t job)
{
    return PdfJobEnter(job);
}

void qelPDFJob_Leave(uint64_t previous)
{
    PdfJobLeave(previous);
}

} // extern "C"
