// A PDF page rendered through the PDF framework in 16-row requests, as the
// image engine asks for it, beside Ghostscript's own single-pass render of
// the same page (psdcmyk, CMYK and the spot planes) in the same run: an A4
// page with four spot colours at 600 dpi, the default band memory; and a
// page of a million points placed on 240 x 240 pixels, drawn at the
// resolution of its placement, beside Ghostscript scaling the same page
// into the same pixels. Our peak is this process's and, beside it, that of
// the interpreter's session process (session_peak_MB); the peer's is this
// process's, with Ghostscript's library in it.
//
// Smallest case: --benchmark_filter=.
#include "PdfFixtures.h"
#include "PeakMemory.h"
#include "SessionProgram.h"
#include "qelPDF.h"
#include "RunFolder.h"

#include <benchmark/benchmark.h>
#include <ghostscript/iapi.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Four overlapping separation rectangles over a CMYK ground.
std::string fourSpotPage()
{
    std::string content = "0.1 0 0 0 k 0 0 595 842 re f\n";
    const char* names[4] = {"Orange", "Green", "Violet", "Gold"};
    std::vector<std::string> o;
    o.push_back("<< /Type /Catalog /Pages 2 0 R >>");
    o.push_back("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    std::string spaces;
    for (int i = 0; i < 4; i++) {
        spaces += "/CS" + std::to_string(i) + " [/Separation /" + names[i] + " /DeviceCMYK " +
                  std::to_string(5 + i) + " 0 R] ";
        content +=
            "/CS" + std::to_string(i) + " cs 0.8 scn " + std::to_string(40 + i * 120) + " 60 200 700 re f\n";
    }
    o.push_back(
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R /Resources << /ColorSpace << " +
        spaces + ">> >> >>");
    o.push_back(pdffixture::Stream("", content));
    for (int i = 0; i < 4; i++)
        o.push_back("<< /FunctionType 2 /Domain [0 1] /C0 [0 0 0 0] /C1 [" + std::to_string(0.2 * i) +
                    " 0.5 0.7 0] /N 1 >>");
    return pdffixture::Build(o);
}

// A PDF written into a temporary folder of its own, gone with the program.
struct Page {
    qelbench::TRunFolder made{"qelpdf-bench-XXXXXX"};
    std::string folder = made.path().string(), path;
    Page(const char* file, const std::string& bytes)
    {
        if (!made.ok())
            std::abort();
        path = folder + "/" + file;
        FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
};

const Page& page()
{
    static Page p("page.pdf", fourSpotPage());
    return p;
}

// Draws the page of `path` with `settings` in 16-row requests, as the
// engine reads it; its width in pixels, or -1 (the benchmark skipped, why
// said) when it cannot be drawn.
int32_t ReadInBands(benchmark::State& state, const std::string& path, const std::string& settings)
{
    void* r = qelPDF_createRenderer(path.c_str(), settings.c_str(), 0);
    if (!r) {
        state.SkipWithError("no renderer");
        return -1;
    }
    int32_t w = 0, h = 0, comps = 0;
    qelPDF_getSizes(r, nullptr, &comps, nullptr, nullptr, nullptr, &w, &h, nullptr);
    std::vector<uint8_t> strip(size_t(w) * 16 * comps);
    for (int y = 0; y < h; y += 16)
        if (qelPDF_getRect(r, 0, y, w, std::min(16, h - y), strip.data()) != 0) {
            state.SkipWithError("a band failed");
            w = -1;
            break;
        }
    benchmark::DoNotOptimize(strip.data());
    qelPDF_closeRenderer(&r);
    return w;
}

void BM_QelPdfBands16Rows(benchmark::State& state)
{
    qelbench::ResetPeak();
    const std::string settings = "<RenderPdfSettings><Dpi>600</Dpi><Colorspace>MC</Colorspace>"
                                 "<NComponents>8</NComponents></RenderPdfSettings>";
    for (auto _ : state)
        if (ReadInBands(state, page().path, settings) < 0)
            return;
    state.counters["peak_rss_MB"] = qelbench::PeakSinceResetMB();
    // Ghostscript runs in the renderer's session process beside this one.
    state.counters["session_peak_MB"] = qelbench::ChildrenPeakMB();
}

// Ghostscript run once in this process with `args` (the first the program's
// name); false, the benchmark skipped with why, when it fails.
bool RunGhostscript(benchmark::State& state, std::vector<std::string> args)
{
    void* gs = nullptr;
    if (gsapi_new_instance(&gs, nullptr) < 0) {
        state.SkipWithError("no Ghostscript instance");
        return false;
    }
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    const int code = gsapi_init_with_args(gs, int(argv.size()), argv.data());
    gsapi_exit(gs);
    gsapi_delete_instance(gs);
    if (code < 0) {
        state.SkipWithError("Ghostscript failed");
        return false;
    }
    return true;
}

// The peer: Ghostscript renders the whole page once into a PSD file.
void BM_GhostscriptPsdcmyk(benchmark::State& state)
{
    qelbench::ResetPeak();
    const std::string out = page().folder + "/peer.psd";
    for (auto _ : state) {
        if (!RunGhostscript(state, {"gs", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-dQUIET", "-sDEVICE=psdcmyk",
                                    "-r600", "-dMaxSpots=4", "-sOutputFile=" + out, page().path}))
            return;
        std::filesystem::remove(out);
    }
    state.counters["peak_rss_MB"] = qelbench::PeakSinceResetMB();
}

// A square page of 1 036 800 points (a million-point page a ticket places
// small) whose top left tenth is red, and the pixels of its placement: 240
// a side, where the ticket asks for 300 dpi.
constexpr int kPlacedSide = 240;

const Page& hugePage()
{
    static Page p(
        "huge.pdf",
        pdffixture::Build({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                           "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 1036800 1036800] /Contents 4 0 R >>",
                           pdffixture::Stream("", "1 0 0 rg 0 933120 103680 103680 re f")}));
    return p;
}

// The huge page as a placed object asks for it: at 300 dpi, placed on 240 x
// 240 pixels, read in 16-row requests.
void BM_QelPdfHugePagePlacedSmall(benchmark::State& state)
{
    qelbench::ResetPeak();
    const std::string side = std::to_string(kPlacedSide);
    const std::string settings = "<RenderPdfSettings><Dpi>300</Dpi><Placement pixelsX=\"" + side +
                                 "\" pixelsY=\"" + side + "\"/></RenderPdfSettings>";
    for (auto _ : state) {
        const int32_t w = ReadInBands(state, hugePage().path, settings);
        if (w < 0)
            return;
        state.counters["pixels_a_side"] = w;
    }
    state.counters["peak_rss_MB"] = qelbench::PeakSinceResetMB();
    state.counters["session_peak_MB"] = qelbench::ChildrenPeakMB();
}

// The peer: Ghostscript renders the same page into the same 240 x 240
// pixels once (ppmraw), the page scaled to them.
void BM_GhostscriptHugePagePlacedSmall(benchmark::State& state)
{
    qelbench::ResetPeak();
    const std::string out = hugePage().folder + "/peer.ppm";
    char scale[128];
    std::snprintf(scale, sizeof scale, "<< /Install { %.17g %.17g scale } >> setpagedevice",
                  double(kPlacedSide) / 1036800, double(kPlacedSide) / 1036800);
    const std::string side = std::to_string(kPlacedSide);
    for (auto _ : state) {
        if (!RunGhostscript(state, {"gs", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-dQUIET", "-r72",
                                    "-g" + side + "x" + side, "-dFIXEDMEDIA", "-sDEVICE=ppmraw",
                                    "-sOutputFile=" + out, "-c", scale, "-f", hugePage().path}))
            return;
        std::filesystem::remove(out);
    }
    state.counters["peak_rss_MB"] = qelbench::PeakSinceResetMB();
}

} // namespace

BENCHMARK(BM_QelPdfBands16Rows)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_GhostscriptPsdcmyk)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_QelPdfHugePagePlacedSmall)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_GhostscriptHugePagePlacedSmall)->Unit(benchmark::kMillisecond)->Iterations(1);
