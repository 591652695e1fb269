// qelRE_ExportToDisk of an A4 page at 300 dpi with one placed TIFF to an LZW
// TIFF through the loaded engine bundle, against libvips' own vips_tiffsave
// of the same page (a white canvas with the image inserted) with LZW, in the
// same run.
//
// Smallest case: --benchmark_filter=.

#include "PeakMemory.h"
#include "qelRE.h"

#include <benchmark/benchmark.h>
#include <vips/vips.h>

#include <dlfcn.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// At 300 dpi the placed image is 288 points square. Set at 300, 400 it ends at 588 and 688 points,
// inside the 595 x 842 point page, so neither side has to clip it.
constexpr int kSide = 1200;
constexpr int kLeft = 300, kTop = 400; // points; 1250 and 1667 pixels at 300 dpi
constexpr int kPageW = 2480, kPageH = 3508; // 210 x 297 mm at 300 dpi

// The state both benchmarks share: the loaded bundle, the source image on disk and one open job.
// The constructor returns early when a step fails, leaving ok false, and the destructor then
// releases only what was obtained.
struct TExportJob {
    TExportJob()
    {
        folder = fs::temp_directory_path() / ("qel_export_bench_" + std::to_string(::getpid()));
        fs::create_directories(folder);
        library = dlopen(QEL_RIPENGINE_BUNDLE, RTLD_NOW | RTLD_LOCAL);
        if (!library)
            return;
        // The pointer types come from the declarations in qelRE.h, so a changed signature there
        // reaches these casts by itself. decltype does not evaluate its operand, so the names need
        // no linking.
        auto init = reinterpret_cast<decltype(&qelRE_InitLibraryWithCache)>(dlsym(library, "qelRE_InitLibraryWithCache"));
        createJob = reinterpret_cast<decltype(&qelRE_CreateJob)>(dlsym(library, "qelRE_CreateJob"));
        closeJob = reinterpret_cast<decltype(&qelRE_CloseJob)>(dlsym(library, "qelRE_CloseJob"));
        exportToDisk = reinterpret_cast<decltype(&qelRE_ExportToDisk)>(dlsym(library, "qelRE_ExportToDisk"));
        if (!init || !createJob || !closeJob || !exportToDisk || init(1024) != 0)
            return;
        VipsImage* noise = nullptr;
        VipsImage* grey = nullptr;
        VipsImage* rgb = nullptr;
        VipsImage* tagged = nullptr;
        // Noise gives LZW few repeats to shorten. The one grey band is used three times below, so
        // each pixel has R = G = B.
        vips_gaussnoise(&noise, kSide, kSide, "mean", 128.0, "sigma", 40.0, nullptr);
        vips_cast_uchar(noise, &grey, nullptr);
        VipsImage* bands[3] = {grey, grey, grey};
        vips_bandjoin(bands, &rgb, 3, nullptr);
        // libvips counts resolution in pixels per millimetre, hence 300 / 25.4.
        vips_copy(rgb, &tagged, "interpretation", VIPS_INTERPRETATION_sRGB, "xres", 300 / 25.4, "yres", 300 / 25.4,
                  nullptr);
        source = (folder / "placed.tif").string();
        vips_image_write_to_file(tagged, source.c_str(), nullptr);
        for (VipsImage* image : {noise, grey, rgb, tagged})
            g_object_unref(image);
        const std::string ticket =
            "<Job><Sources><Source Id=\"5\" URL=\"placed.tif\"/></Sources>"
            "<Output><ResolutionX>300</ResolutionX><ResolutionY>300</ResolutionY>"
            "<ResolutionUnits>dpi</ResolutionUnits><Space>RGB</Space><BitsPerComponent>8</BitsPerComponent>"
            "</Output><Layout ResolutionX=\"300\" ResolutionY=\"300\"><Page Id=\"1\" width=\"210mm\" "
            "height=\"297mm\"><Objects><Object Id=\"1\" SourceID=\"5\" left=\"" +
            std::to_string(kLeft) + "\" top=\"" + std::to_string(kTop) + "\"/></Objects></Page></Layout></Job>";
        // The temporary stream closes at the end of this statement, so the ticket is complete on
        // disk before createJob gets its path.
        std::ofstream(folder / "ticket.xml") << ticket;
        job = createJob((folder / "ticket.xml").c_str(), nullptr, nullptr, 0, nullptr, nullptr, nullptr, nullptr);
        ok = job != nullptr;
    }
    ~TExportJob()
    {
        // The job is closed before the library is shut down, and the folder holding its ticket and
        // source goes last.
        if (job)
            closeJob(&job);
        if (library)
            if (auto done = reinterpret_cast<decltype(&qelRE_DoneLibrary)>(dlsym(library, "qelRE_DoneLibrary")))
                done();
        // With an error code, a failed removal does not throw out of the destructor.
        std::error_code error;
        fs::remove_all(folder, error);
    }
    fs::path folder;
    std::string source;
    void* library = nullptr;
    void* job = nullptr;
    decltype(&qelRE_CreateJob) createJob = nullptr;
    decltype(&qelRE_CloseJob) closeJob = nullptr;
    decltype(&qelRE_ExportToDisk) exportToDisk = nullptr;
    bool ok = false;
};

TExportJob& exportJob()
{
    // Built on the first call, whichever benchmark makes it, then reused until the program exits.
    static TExportJob made;
    return made;
}

void BM_RipExportToDisk(benchmark::State& state)
{
    TExportJob& t = exportJob();
    if (!t.ok) {
        state.SkipWithError("the engine bundle or its job did not open");
        return;
    }
    const std::string target = (t.folder / "ours.tif").string() + ":lzw";
    // Reset after exportJob(), so that making the noise image and opening the job stay out of the
    // figure.
    qelbench::ResetPeak();
    for (auto _ : state)
        if (t.exportToDisk(t.job, target.c_str(), -1, 0) != 0)
            state.SkipWithError("qelRE_ExportToDisk failed");
    state.counters["peak_rss_MB"] = qelbench::PeakSinceResetMB();
}

// libvips' own: the same page built with vips_insert, saved by vips_tiffsave.
void BM_VipsTiffsave(benchmark::State& state)
{
    TExportJob& t = exportJob();
    if (!t.ok) {
        state.SkipWithError("the engine bundle or its job did not open");
        return;
    }
    const std::string target = (t.folder / "peer.tif").string();
    qelbench::ResetPeak();
    // libvips evaluates lazily: the calls before the save mostly describe the page, and its pixels
    // are computed while vips_tiffsave pulls them.
    for (auto _ : state) {
        VipsImage* black = nullptr;
        VipsImage* canvas = nullptr;
        VipsImage* page = nullptr;
        vips_black(&black, kPageW, kPageH, "bands", 3, nullptr);
        // 0 * 1 + 255 gives white; "uchar" keeps the result at 8 bits instead of float.
        vips_linear1(black, &canvas, 1.0, 255.0, "uchar", TRUE, nullptr);
        VipsImage* placed = vips_image_new_from_file(t.source.c_str(), nullptr);
        // Points to the nearest pixel: 400 / 72 * 300 = 1666.67, plus 0.5 and cut to 1667. The
        // canvas keeps its size.
        vips_insert(canvas, placed, &page, int(kLeft / 72.0 * 300 + 0.5), int(kTop / 72.0 * 300 + 0.5), nullptr);
        if (!page || vips_tiffsave(page, target.c_str(), "compression", VIPS_FOREIGN_TIFF_COMPRESSION_LZW,
                                   "predictor", VIPS_FOREIGN_TIFF_PREDICTOR_HORIZONTAL, nullptr) != 0)
            state.SkipWithError(vips_error_buffer());
        for (VipsImage* image : {black, canvas, placed, page})
            if (image)
                g_object_unref(image);
    }
    state.counters["peak_rss_MB"] = qelbench::PeakSinceResetMB();
}

} // namespace

BENCHMARK(BM_RipExportToDisk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VipsTiffsave)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
