// The RIP page image of an A4 page at 300 dpi with eight placed TIFF
// objects, composed and written to memory, against libvips' own chain of
// vips_insert calls over the same images on a white canvas, in the same run.
//
// Smallest case: --benchmark_filter=.

#include "NRipJob.h"
#include "NRipLayout.h"
#include "NRipPage.h"
#include "NXML.h"
#include "PeakMemory.h"
#include "QelVImage.h"
#include "QelVips.h"

#include <benchmark/benchmark.h>
#include <vips/vips.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Composes the same page in two ways and writes each result to memory. The shared TPageJob, built
// on first use, writes the TIFF files, records their paths and pixel positions, and loads a job
// whose XML places them at the same spots in points. One benchmark asks the job's page for its
// image, the other opens the files and chains inserts at the recorded positions. Both end in
// writeToMemory, since libvips computes pixels only on demand.
constexpr int kObjects = 8, kSide = 600;
constexpr int kPageW = 2480, kPageH = 3508; // 210 x 297 mm at 300 dpi

// paths, xs and ys run in parallel: entry i belongs to object i. page is a plain pointer obtained
// through the job's layout, and nothing here deletes it.
struct TPageJob {
    TPageJob()
    {
        QelVips::InitWorld(1024, 0x40000000, 0);
        // The process number keeps the folders of simultaneous runs apart.
        folder = fs::temp_directory_path() / ("qel_page_bench_" + std::to_string(::getpid()));
        fs::create_directories(folder);
        std::string sources = "<Sources>", objects;
        for (int i = 0; i < kObjects; ++i) {
            const std::string name = "o" + std::to_string(i) + ".tif";
            VipsImage* noise = nullptr;
            VipsImage* rgb = nullptr;
            vips_gaussnoise(&noise, kSide, kSide, "mean", 128.0, "sigma", 40.0, nullptr);
            // The cast clips noise outside 0 to 255. The one band then serves three times below,
            // which makes a grey RGB image.
            vips_cast_uchar(noise, &rgb, nullptr);
            VipsImage* three = nullptr;
            VipsImage* bands[3] = {rgb, rgb, rgb};
            vips_bandjoin(bands, &three, 3, nullptr);
            VipsImage* tagged = nullptr;
            // This sets only header fields: the colour space and 300 dpi as pixels per millimetre.
            // At that resolution 600 pixels span 144 points.
            vips_copy(three, &tagged, "interpretation", VIPS_INTERPRETATION_sRGB, "xres", 300 / 25.4, "yres",
                      300 / 25.4, nullptr);
            vips_image_write_to_file(tagged, (folder / name).c_str(), nullptr);
            // Each image holds references to its inputs, so the order of release does not matter.
            // rgb appears once because we own a single reference, though it was joined three
            // times.
            for (VipsImage* image : {noise, rgb, three, tagged})
                g_object_unref(image);
            sources += "<Source Id=\"" + std::to_string(i + 1) + "\" URL=\"" + name + "\"/>";
            // Two columns and four rows, in points: object 3 goes to left 320, top 220. The steps
            // of 290 and 190 exceed the 144 points of an object, so none overlap.
            const int left = 30 + (i % 2) * 290, top = 30 + (i / 2) * 190;
            objects += "<Object Id=\"" + std::to_string(i + 1) + "\" SourceID=\"" + std::to_string(i + 1) +
                       "\" left=\"" + std::to_string(left) + "\" top=\"" + std::to_string(top) + "\"/>";
            // Points become pixels at 300 dpi, rounded to the nearest: 320 points give 1333.33,
            // hence 1333, and 220 give 916.67, hence 917.
            xs.push_back(static_cast<int>(left / 72.0 * 300 + 0.5));
            ys.push_back(static_cast<int>(top / 72.0 * 300 + 0.5));
            paths.push_back((folder / name).string());
        }
        sources += "</Sources>";
        NXML xml;
        xml.SetAsString("<Job>" + sources +
                        "<Output><ResolutionX>300</ResolutionX><ResolutionY>300</ResolutionY>"
                        "<ResolutionUnits>dpi</ResolutionUnits><Space>RGB</Space>"
                        "<BitsPerComponent>8</BitsPerComponent></Output>"
                        "<Layout ResolutionX=\"300\" ResolutionY=\"300\"><Page Id=\"1\" width=\"210mm\" "
                        "height=\"297mm\"><Objects>" +
                        objects + "</Objects></Page></Layout></Job>");
        // The sources name bare files, so the job is given the folder that holds them, with a
        // closing slash.
        job = std::make_unique<NRipJob>(NPath((folder.string() + "/").c_str()), nullptr, nullptr, nullptr);
        std::vector<NRipPage*> pages;
        // The chain stops at the first step that fails, and page stays null unless the list holds
        // a page for front() to return.
        ok = job->SetData(&xml) == 0 && job->Refactor(0, nullptr) == 0 &&
             job->LayoutAddr()->PagesAddr(pages, 1) == 0 && !pages.empty();
        if (ok)
            page = pages.front();
    }
    ~TPageJob()
    {
        // The job must go before libvips shuts down; left to the member's own destructor, it would
        // be released after this body, too late. The error_code overload keeps a failed removal
        // from throwing.
        job.reset();
        QelVips::Terminate();
        std::error_code error;
        fs::remove_all(folder, error);
    }
    fs::path folder;
    std::vector<std::string> paths;
    std::vector<int> xs, ys;
    std::unique_ptr<NRipJob> job;
    NRipPage* page = nullptr;
    bool ok = false;
};

TPageJob& pageJob()
{
    static TPageJob made;
    return made;
}

// Forces the whole image to be computed into a new buffer, which is dropped at once. A failed
// write yields a null buffer, which g_free accepts.
bool writeToMemory(VipsImage* image)
{
    void* bytes = nullptr;
    size_t size = 0;
    bytes = vips_image_write_to_memory(image, &size);
    g_free(bytes);
    return bytes != nullptr;
}

void BM_RipPageImage(benchmark::State& state)
{
    TPageJob& t = pageJob();
    if (!t.ok) {
        state.SkipWithError("the page job did not refactor");
        return;
    }
    // The peak starts here, so making the TIFF files and loading the job stay out of it.
    qelbench::ResetPeak();
    for (auto _ : state) {
        QelVImage image = t.page->CreateImage(nullptr);
        if (!image.isValid() || !writeToMemory(image.image()))
            state.SkipWithError("the page image failed");
    }
    state.counters["peak_rss_MB"] = qelbench::PeakSinceResetMB();
}

// libvips' own: a white canvas and one vips_insert a placed image.
void BM_VipsInsertChain(benchmark::State& state)
{
    // Only the files and positions are used here, so this one runs even if the job did not load.
    TPageJob& t = pageJob();
    qelbench::ResetPeak();
    for (auto _ : state) {
        VipsImage* canvas = nullptr;
        VipsImage* black = nullptr;
        vips_black(&black, kPageW, kPageH, "bands", 3, nullptr);
        // Black times 1 plus 255 gives white; the uchar option keeps 8-bit samples where the
        // default output is float.
        vips_linear1(black, &canvas, 1.0, 255.0, "uchar", TRUE, nullptr);
        g_object_unref(black);
        for (size_t i = 0; i < t.paths.size(); ++i) {
            VipsImage* placed = vips_image_new_from_file(t.paths[i].c_str(), nullptr);
            VipsImage* next = nullptr;
            // Without the expand option the result keeps the canvas size. It holds references to
            // both inputs, so ours are dropped and canvas moves on to the new image; after the
            // loop it heads a chain of eight inserts, still uncomputed.
            vips_insert(canvas, placed, &next, t.xs[i], t.ys[i], nullptr);
            g_object_unref(placed);
            g_object_unref(canvas);
            canvas = next;
        }
        if (!writeToMemory(canvas))
            state.SkipWithError(vips_error_buffer());
        g_object_unref(canvas);
    }
    state.counters["peak_rss_MB"] = qelbench::PeakSinceResetMB();
}

} // namespace

BENCHMARK(BM_RipPageImage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VipsInsertChain)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
