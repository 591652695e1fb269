#include "CDocRIP.h"

#include "CDocColorMgr.h"

#include "GsBand.h"
#include "PagePixels.h"
#include "PdfJob.h"
#include "PdfKitDocument.h"
#include "PsScanner.h"
#include "PsSpotPrologue.h"
#include "TiffSeparations.h"

#include <lcms2.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

// Below this resolution a page is drawn at 72 dpi and scaled.
constexpr double kLowestGsDpi = 9;

struct CDocRIP_Doc {
    std::string path;
    std::shared_ptr<CPdfJob> job;      // the job it belongs to, or none
    std::shared_ptr<CDocPDF> document; // a PDF's, read once for the job
    bool pdf = true;
    bool epsCrop = false;
    int page = 0;
    bool synthetic = false;
    CDocColorMgr* colorMgr = nullptr;
    std::vector<std::string> layers; // the layers shown once any is selected
    std::vector<TPdfColorant> spotColors;
};

struct CDocRIP_Target {
    TTargetDesc desc;
    std::string tempFolder;
    CGsSession* session = nullptr; // from the first drawn rectangle
    // With a colour manager: the band as CMYK and spot planes, and the
    // spots those planes hold once the page has begun.
    CDocColorMgr* colorMgr = nullptr;
    std::vector<TPdfColorant> spots;
    bool pageBegun = false;
    std::vector<uint8_t> separated;
    // More spots than the memory planes hold: the page's separation files.
    std::unique_ptr<CTiffSeparations> files;
};

namespace {

// Lab output: the page is drawn in 16-bit RGB and converted from sRGB (the
// interpreter's default RGB output) to CIE Lab (D50) in the ICC encodings,
// alpha copied.
constexpr cmsUInt32Number kLabA8 = COLORSPACE_SH(PT_Lab) | EXTRA_SH(1) | CHANNELS_SH(3) | BYTES_SH(1);
constexpr cmsUInt32Number kLabA16 = COLORSPACE_SH(PT_Lab) | EXTRA_SH(1) | CHANNELS_SH(3) | BYTES_SH(2);

bool rgbToLab(const uint8_t* rgb, int64_t rgbRow, uint8_t* lab, int64_t labRow, int w, int h, int bits)
{
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsHPROFILE cie = cmsCreateLab4Profile(nullptr);
    cmsHTRANSFORM t = srgb && cie ? cmsCreateTransform(srgb, TYPE_RGBA_16, cie, bits == 16 ? kLabA16 : kLabA8,
                                                       INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_COPY_ALPHA)
                                  : nullptr;
    if (t) {
        cmsDoTransformLineStride(t, rgb, lab, cmsUInt32Number(w), cmsUInt32Number(h), cmsUInt32Number(rgbRow),
                                 cmsUInt32Number(labRow), 0, 0);
        cmsDeleteTransform(t);
    }
    if (srgb)
        cmsCloseProfile(srgb);
    if (cie)
        cmsCloseProfile(cie);
    return t != nullptr;
}

} // namespace

namespace {

// Spot planes the kit draws in memory after the process planes.
constexpr int kSpotPlanes = 4;

std::atomic<int64_t> drawRects{0};
std::atomic<bool> synthetic{false};

std::mutex stateLock;
std::map<std::string, std::string> globals;
std::vector<std::string> searchPaths;
CDocRIP_Report failureHandler = nullptr;
CDocRIP_Report warningHandler = nullptr;

void report(bool failure, const std::string& message)
{
    CDocRIP_Report handler;
    {
        std::lock_guard<std::mutex> hold(stateLock);
        handler = failure ? failureHandler : warningHandler;
    }
    if (handler)
        handler(message.c_str(), __FILE__, __LINE__);
    else
        std::printf("%s %s\n", failure ? "Failure" : "Error", message.c_str());
}

// What Ghostscript said: the document's own output, where a call gathered
// it rather than handing it over as it came, on standard error as the
// document printed it (no report of ours); Ghostscript's messages to the
// warning handler.
void deliver(const TGsMessages& said)
{
    if (!said.output.empty()) {
        std::fwrite(said.output.data(), 1, said.output.size(), stderr);
        std::fflush(stderr);
    }
    if (!said.errors.empty())
        report(false, said.errors);
}

std::string programFolder()
{
    char path[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (n <= 0)
        return {};
    return fs::path(std::string(path, size_t(n))).parent_path().string();
}

bool regularFile(const std::string& path)
{
    std::error_code error;
    return !path.empty() && fs::is_regular_file(path, error);
}

} // namespace

void ini_LoadGlobals(const char* text)
{
    if (!text)
        return;
    std::lock_guard<std::mutex> hold(stateLock);
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const size_t eq = line.find('=');
        if (eq == std::string::npos || eq == 0)
            continue;
        globals[line.substr(0, eq)] = line.substr(eq + 1);
    }
}

void ini_UnloadGlobals()
{
    std::lock_guard<std::mutex> hold(stateLock);
    globals.clear();
}

void GsOptions(std::vector<std::string>& options, std::vector<std::string>& files)
{
    std::lock_guard<std::mutex> hold(stateLock);
    // The fixed table: each known key maps to one Ghostscript option whose
    // value is checked (a profile must be an existing regular file, flags
    // are Y or N, intents one of four words); everything else is ignored.
    auto profile = [&](const std::string& key, const char* option) {
        const auto it = globals.find(key);
        if (it != globals.end() && regularFile(it->second)) {
            options.push_back(std::string(option) + it->second);
            files.push_back(it->second);
            return true;
        }
        return false;
    };
    for (const char* model : {"RGB", "CMYK", "GRAY"})
        for (const char* kind : {"Fill", "Image", "Stroke", "Text"})
            if (profile(std::string("ColorProfile[Output][") + model + "][" + kind + "]",
                        "-sOutputICCProfile="))
                goto inputs;
inputs:
    for (auto [space, option] :
         {std::pair{"RGB", "-sDefaultRGBProfile="}, std::pair{"CMYK", "-sDefaultCMYKProfile="},
          std::pair{"Gray", "-sDefaultGrayProfile="}})
        for (const char* kind : {"Fill", "Image", "Stroke", "Text"})
            if (profile(std::string("ColorProfile[Input][") + space + "][" + kind + "]", option))
                break;
    const auto intent = globals.find("Intent[RGB][Fill]");
    if (intent != globals.end()) {
        static const std::map<std::string, const char*> intents = {{"Perceptual", "-dRenderIntent=0"},
                                                                   {"Relative", "-dRenderIntent=1"},
                                                                   {"Saturated", "-dRenderIntent=2"},
                                                                   {"Absolute", "-dRenderIntent=3"}};
        const auto known = intents.find(intent->second);
        if (known != intents.end())
            options.push_back(known->second);
    }
    const auto bpc = globals.find("BlackPointCompensation[RGB][Fill]");
    if (bpc != globals.end() && bpc->second == "Y")
        options.push_back("-dBlackPtComp=1");
    const auto block = globals.find("PdfBlockICC[RGB][Image]");
    if (block != globals.end() && block->second == "Y")
        options.push_back("-dOverrideICC");
}

void FFS_AppendSearchPath(const char* folder)
{
    if (!folder || !*folder)
        return;
    std::error_code error;
    const fs::path root = fs::weakly_canonical(fs::path(programFolder()) / "Resources", error);
    if (error)
        return;
    const fs::path path = fs::weakly_canonical(folder, error);
    if (error || !fs::is_directory(path, error))
        return;
    const std::string r = root.string() + "/", p = path.string() + "/";
    if (p.compare(0, r.size(), r) != 0)
        return;
    std::lock_guard<std::mutex> hold(stateLock);
    searchPaths.push_back(path.string());
}

void FFS_ClearSearchPaths()
{
    std::lock_guard<std::mutex> hold(stateLock);
    searchPaths.clear();
}

void CDocRIP_SetHandlers(CDocRIP_Report failure, CDocRIP_Report warning)
{
    std::lock_guard<std::mutex> hold(stateLock);
    failureHandler = failure;
    warningHandler = warning;
}

int64_t CDocRIP_DrawRectCount()
{
    return drawRects.load();
}

void CDocRIP_UseSyntheticPages(bool on)
{
    synthetic = on;
}

uint16_t SyntheticSample(int x, int y, int channel, int bits)
{
    const uint32_t v = uint32_t(x * 7 + y * 13 + channel * 61);
    return bits == 16 ? uint16_t(v * 257u) : uint16_t(v & 0xFF);
}

CDocRIP_Doc* CDocRIP_OpenFile(const char* path, const std::shared_ptr<CPdfJob>& job,
                              const char* resourceFolder)
{
    if (!path || !regularFile(path))
        return nullptr;
    FFS_AppendSearchPath(resourceFolder);
    auto* doc = new CDocRIP_Doc();
    doc->path = fs::absolute(path).string();
    doc->synthetic = synthetic;
    doc->job = job;
    doc->document = OpenPdf(doc->path, doc->job);
    if (doc->document)
        return doc;
    if (!ps_ispsfile(doc->path.c_str())) {
        delete doc;
        return nullptr;
    }
    float box[4];
    doc->pdf = false;
    doc->epsCrop = psbbox(doc->path.c_str(), box) == 1;
    return doc;
}

void CDocRIP_CloseFile(CDocRIP_Doc* doc)
{
    delete doc;
}

int CDocRIP_SelectLayer(CDocRIP_Doc* doc, const char* name)
{
    if (!doc || !name || !doc->document)
        return -1;
    const std::vector<std::string>& known = doc->document->Layers();
    if (std::find(known.begin(), known.end(), name) == known.end())
        return -1;
    doc->layers.push_back(name);
    return 0;
}

CDocRIP_Target* CDocRIP_CreateTarget(CDocRIP_Doc* doc, const char* tempName, const TTargetDesc& desc)
{
    if (!doc || !desc.buffer || desc.bandWidth <= 0 || desc.bandHeight <= 0 ||
        desc.rowBytes * desc.bandHeight > desc.bufferSize)
        return nullptr;
    // The target's temporary file lies in a folder of its own, which is
    // all of the file system a job may write to.
    const std::string folder = tempName ? fs::path(tempName).parent_path().string() : std::string();
    if (!doc->synthetic && folder.empty())
        return nullptr;
    auto* target = new CDocRIP_Target();
    target->desc = desc;
    target->tempFolder = folder;
    target->colorMgr = doc->colorMgr;
    if (target->colorMgr && target->colorMgr->OutputChannels() + 1 != desc.components) {
        delete target;
        return nullptr;
    }
    return target;
}

void CDocRIP_CloseTarget(CDocRIP_Target* target)
{
    if (!target)
        return;
    TGsMessages said;
    GsCloseSession(target->session, said);
    delete target;
    deliver(said);
}

int CDocRIP_ScanPostScriptColorants(CDocRIP_Doc* doc, std::vector<TPdfColorant>& spots)
{
    if (!doc || doc->pdf)
        return -1;
    // Spots are found while the page is interpreted, at any resolution:
    // 9 dpi keeps the raster small.
    float box[4] = {0, 0, 595, 842};
    psbbox(doc->path.c_str(), box);
    TGsBand page;
    page.path = doc->path;
    page.pdf = false;
    page.epsCrop = doc->epsCrop;
    page.page = doc->page;
    page.stop = doc->job;
    page.dpi = 9;
    if (!PagePixels(box[2] - box[0], page.dpi, page.pageWidth) ||
        !PagePixels(box[3] - box[1], page.dpi, page.pageHeight)) {
        report(false, doc->path + ": the bounding box is larger than " + std::to_string(LargestPageSide()) +
                          " pixels a side");
        return -1;
    }
    page.pageWidth = std::max(1, page.pageWidth);
    page.pageHeight = std::max(1, page.pageHeight);
    const char* base = std::getenv("TMPDIR");
    std::string name = std::string(base && *base ? base : "/tmp") + "/qelPDF-XXXXXX";
    if (!::mkdtemp(name.data())) {
        report(false, "no private temporary folder for the colorant scan");
        return -1;
    }
    page.privateTemp = name;
    GsOptions(page.options, page.readableFiles);
    TGsMessages said;
    std::vector<std::pair<std::string, std::vector<double>>> found;
    const int code = GsScanSpots(page, found, said);
    std::error_code error;
    fs::remove_all(name, error);
    if (error)
        report(false, name + ": " + error.message());
    // The document prints its output again when the page is rendered; the
    // scan's is shown only with the failure it tells of, and a stopped
    // job's scan tells of none.
    if (code >= 0 || code == kGsStopped)
        said.output.clear();
    if (code != kGsStopped)
        deliver(said);
    if (code < 0)
        return code;
    for (auto& [spot, cmyk] : found)
        spots.push_back(TPdfColorant{spot, cmyk, 1});
    return 0;
}

void CDocRIP_SetSpotColors(CDocRIP_Doc* doc, const std::vector<TPdfColorant>& spots)
{
    if (doc)
        doc->spotColors = spots;
}

void CDocRIP_InstallColorMgr(CDocRIP_Doc* doc, CDocColorMgr* manager)
{
    if (doc)
        doc->colorMgr = manager;
}

int CDocRIP_SetNextPage(CDocRIP_Doc* doc, CDocRIP_Target* target, int page)
{
    doc->page = page < 0 ? 0 : page;
    // Separated output needs the page's spots: up to four are drawn in
    // memory, more through separation files.
    const bool separated = target && (target->colorMgr || target->desc.colourModel == 2);
    if (separated && !target->session && !target->files && !target->pageBegun) {
        if (!doc->pdf) {
            target->spots.clear();
            if (!doc->synthetic && CDocRIP_ScanPostScriptColorants(doc, target->spots) < 0)
                target->spots.clear();
        } else if (doc->document)
            target->spots = doc->document->Colorants(doc->page, true);
    }
    return 0;
}

namespace {

// The alpha sample after the colour channels of every pixel, opaque.
void setAlpha(const TTargetDesc& d, int w, int h)
{
    const int bytes = d.bitsPerComponent / 8;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            uint8_t* a =
                d.buffer + int64_t(y) * d.rowBytes + (int64_t(x) * d.components + d.components - 1) * bytes;
            std::memset(a, 0xFF, size_t(bytes));
        }
}

int drawSynthetic(const TTargetDesc& d, int x0, int y0, int x1, int y1)
{
    const int bytes = d.bitsPerComponent / 8;
    for (int y = y0; y < y1; y++) {
        uint8_t* row = d.buffer + int64_t(y - y0) * d.rowBytes;
        for (int x = x0; x < x1; x++)
            for (int c = 0; c < d.components; c++) {
                const uint16_t s = SyntheticSample(x, y, c, d.bitsPerComponent);
                uint8_t* at = row + (int64_t(x - x0) * d.components + c) * bytes;
                if (bytes == 2)
                    std::memcpy(at, &s, 2);
                else
                    *at = uint8_t(s);
            }
    }
    return 0;
}

} // namespace

namespace {

// The description of the band a colour manager receives: CMYK, the spot
// planes and alpha, packed rows.
TTargetDesc separatedDesc(CDocRIP_Target& t)
{
    TTargetDesc s = t.desc;
    s.components = 4 + int32_t(t.spots.size()) + 1;
    s.colourModel = 2;
    s.rowBytes = int64_t(s.bandWidth) * s.components * (s.bitsPerComponent / 8);
    s.bufferSize = s.rowBytes * s.bandHeight;
    t.separated.assign(size_t(s.bufferSize), 0);
    s.buffer = t.separated.data();
    return s;
}

// The spots in the planes Ghostscript drew, in its order, with the
// alternates the document gives them.
void nameSpotPlanes(CDocRIP_Target& t, const std::vector<std::string>& names)
{
    std::vector<TPdfColorant> planes = t.spots;
    for (size_t i = 0; i < planes.size() && 4 + i < names.size(); i++) {
        planes[i] = TPdfColorant{names[4 + i], {}};
        for (const TPdfColorant& known : t.spots)
            if (known.name == names[4 + i])
                planes[i] = known;
    }
    t.spots = planes;
}

} // namespace

int CDocRIP_DrawRect(CDocRIP_Doc* doc, CDocRIP_Target* target, int x0, int y0, int x1, int y1)
{
    const TTargetDesc& out = target->desc;
    if (x1 - x0 != out.bandWidth || y1 - y0 != out.bandHeight)
        return -1;
    drawRects++;
    const TTargetDesc d = target->colorMgr ? separatedDesc(*target) : out;
    int code = -1;
    TGsMessages said;
    if (doc->synthetic)
        code = drawSynthetic(d, x0, y0, x1, y1);
    else {
        if (!target->session && !target->files) {
            TGsBand page;
            page.path = doc->path;
            // Spot colours of the settings: Ghostscript reads a PDF from a
            // copy in the private folder that carries them (and the selected
            // layers), a PostScript page after a prologue of ours.
            const bool respot = !doc->spotColors.empty() && !target->colorMgr;
            static const std::map<int, std::pair<const char*, std::vector<double>>> devices = {
                {0, {"/DeviceRGB", {1, 1, 1}}},
                {1, {"/DeviceCMYK", {0, 0, 0, 0}}},
                {4, {"/DeviceGray", {1}}}};
            const auto device = devices.find(d.colourModel);
            std::vector<TPdfColorant> spots;
            if (respot && device != devices.end())
                for (const TPdfColorant& spot : doc->spotColors)
                    if (spot.values.size() == device->second.second.size())
                        spots.push_back(spot);
            if (respot && device == devices.end())
                report(false, "spot colour values need RGB, CMYK or Gray output; the document's own stand");
            if (!doc->pdf && !spots.empty())
                page.prologue = PsSpotPrologue(spots, device->second.first, device->second.second);
            if (doc->pdf && (!doc->layers.empty() || !spots.empty())) {
                const std::string copy = target->tempFolder + "/page.pdf";
                const std::shared_ptr<CDocPDF>& pdf = doc->document;
                if (!pdf || !pdf->WriteForRendering(doc->layers.empty() ? nullptr : &doc->layers, spots,
                                                    device != devices.end() ? device->second.first : "",
                                                    device != devices.end() ? device->second.second
                                                                            : std::vector<double>(),
                                                    copy)) {
                    report(true, "cannot prepare " + doc->path + " for rendering");
                    return -1;
                }
                page.path = copy;
            }
            page.pdf = doc->pdf;
            page.epsCrop = doc->epsCrop;
            page.stop = doc->job;
            // What the document prints while it is drawn: on standard
            // error as it comes (no report of ours), once for the job.
            // Standard output is the program's own: a document never writes
            // into what a program prints for its user.
            page.output = DocumentOutput(doc->path, doc->job);
            page.page = doc->page;
            page.dpi = d.dpi;
            // Ghostscript draws no page below a few dots an inch (its
            // default halftone refuses the resolution): a page shown that
            // small, a huge page placed on a small one, is drawn at 72 dpi
            // through a scale of the page's own.
            // The factor is written with a point whatever the process's locale.
            char factor[64];
            const auto [end, error] = std::to_chars(factor, factor + sizeof factor, page.dpi / 72);
            if (page.dpi < kLowestGsDpi && error == std::errc()) {
                const std::string f(factor, end);
                page.prologue =
                    "<< /Install { " + f + " " + f + " scale } >> setpagedevice\n" + page.prologue;
                page.dpi = 72;
            }
            page.pageWidth = d.pageWidth;
            page.pageHeight = d.pageHeight;
            page.channels = d.components - 1;
            const bool lab = d.colourModel == 3;
            page.colour = d.colourModel == 1   ? EGsColour::CMYK
                          : d.colourModel == 4 ? EGsColour::Gray
                          : d.colourModel == 2 ? EGsColour::Separation
                                               : EGsColour::RGB;
            page.bits = lab ? 16 : d.bitsPerComponent;
            if (lab)
                page.channels = 3;
            page.privateTemp = target->tempFolder;
            GsOptions(page.options, page.readableFiles);
            {
                std::lock_guard<std::mutex> hold(stateLock);
                page.searchPaths = searchPaths;
            }
            if (page.colour == EGsColour::Separation && target->spots.size() > size_t(kSpotPlanes)) {
                const std::string out = target->tempFolder + "/page.tif";
                std::vector<std::string> names;
                for (const TPdfColorant& spot : target->spots)
                    names.push_back(spot.name);
                auto files = std::make_unique<CTiffSeparations>();
                const int rendered = GsRenderSeparationFiles(page, int(names.size()), out, said);
                if (rendered == 0 && files->Open(out, names, page.pageWidth, page.pageHeight, said.errors))
                    target->files = std::move(files);
                else
                    code = rendered == kGsStopped ? kGsStopped : -2;
            } else
                target->session = GsOpenSession(page, said);
        }
        if (target->files)
            code = target->files->Draw(x0, y0, x1, y1, d.buffer, d.rowBytes, d.components - 1,
                                       d.bitsPerComponent, said.errors)
                       ? 0
                       : -1;
        else if (target->session && d.colourModel == 3) {
            const int64_t rgbRow = int64_t(x1 - x0) * 8;
            std::vector<uint8_t> rgb(size_t(rgbRow) * (y1 - y0));
            code = GsSessionDraw(target->session, x0, y0, x1, y1, rgb.data(), rgbRow, said);
            if (code == 0 &&
                !rgbToLab(rgb.data(), rgbRow, d.buffer, d.rowBytes, x1 - x0, y1 - y0, d.bitsPerComponent))
                code = -1;
        } else if (target->session)
            code = GsSessionDraw(target->session, x0, y0, x1, y1, d.buffer, d.rowBytes, said);
        if (code == 0 && target->colorMgr && !target->pageBegun && target->session)
            nameSpotPlanes(*target, GsSessionSeparations(target->session, said));
        // The page of a stopped job ends without a word of its own.
        if (code != 0 && doc->job && doc->job->Stopped())
            return -1;
    }
    deliver(said);
    if (code == 0 && target->colorMgr) {
        if (!target->pageBegun && !target->colorMgr->BeginPage(target->spots, d.bitsPerComponent))
            code = -1;
        target->pageBegun = code == 0;
        if (code == 0 && !target->colorMgr->Convert(d.buffer, out.buffer, int64_t(x1 - x0) * (y1 - y0)))
            code = -1;
        if (code == 0)
            setAlpha(out, x1 - x0, y1 - y0);
        if (code != 0) {
            report(true, target->colorMgr->Error());
            return -1;
        }
    }
    if (code < 0) {
        report(true, said.reason.empty() ? "Ghostscript failed with " + std::to_string(code) : said.reason);
        return -1;
    }
    return 0;
}

CDocRIP_Target* CDocRIP_ReTarget(CDocRIP_Target* target, int)
{
    return target;
}
