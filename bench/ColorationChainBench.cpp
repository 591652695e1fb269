// An RGB 8-bit host document (2048 and 4096 pixels square) recoloured
// through the chain [document layer reader, coloration pre-profile,
// coloration with one texture item, proofing] on one and on eight bands,
// beside the coloration filter called directly on one buffer of the same
// pixels and a plain copy of the same bytes (the floor), with the rate in
// megapixels a second and the memory: the process's resident high-water
// mark (peak_rss_MB), the case's own rise over the resident size before
// the case (case_peak_MB: document, views and pass buffers) and the
// document's own bytes (document_MB). The chain takes its tile buffers
// from the plug-ins' tile pool, as the plug-ins do.
//
// The host stand-in's transfers (tile reads and writes, the merged
// image) run on the calling thread, whatever the band count.
//
// The direct case is no bound of the chain: it is the coloration filter as
// a caller without the layer pipeline uses it, prepared for RGB pixels with
// nothing before it and called once on the whole buffer on the calling
// thread. There it composes and samples the texture pixel by pixel (the
// largest part of its time, in a profile), while in the chain it is
// prepared behind the pre-profile filter, takes its tiles from it and
// spends far less a pixel; so the direct case is the slower of the two.
//
// Smallest case: --benchmark_filter=/2048/

#include "CCMMConvertColor.h"
#include "CNewDataController.h"
#include "CPIImageRectSharedList.h"
#include "CPILayerFilterCTNR.h"
#include "CPILayerNColoration.h"
#include "CPILayerNColorationPreProfile.h"
#include "CPILayerNProofing.h"
#include "CPILayerPort.h"
#include "CPILayerReader.h"
#include "CPIVipsFileSharedList.h"
#include "CPSLayerProcs.h"
#include "CStPrefColorSettings.h"
#include "Host.h"
#include "HostFailure.h"
#include "NColoration.h"
#include "NColorations.h"
#include "NXML.h"
#include "UColorationMessages.h"
#include "UPSLayerProcs.h"
#include "VipsSinkBench.h"

#include "qelsdk/PIUSuites.h"

#include <benchmark/benchmark.h>
#include <vips/vips.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <malloc.h>
#include <memory>
#include <string>
#include <vector>

namespace {

uint8_t Sample(int c, int x, int y)
{
    return uint8_t(c * 70 + y * 5 + x * 3);
}

// The texture file, written once for the run and removed at exit.
const std::string& Folder()
{
    static const std::string folder = [] {
        vips_init("coloration_chain_bench");
        std::string made = (std::filesystem::temp_directory_path() / "coloration-bench-XXXXXX").string();
        if (!mkdtemp(made.data()))
            return std::string();
        static std::string removed = made;
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(removed, ec);
        });
        std::vector<uint8_t> pixels(64 * 64 * 3);
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = uint8_t((i * 13) ^ (i >> 5));
        VipsImage* in = vips_image_new_from_memory(pixels.data(), pixels.size(), 64, 64, 3, VIPS_FORMAT_UCHAR);
        in->Type = VIPS_INTERPRETATION_sRGB;
        in->Xres = in->Yres = 72.0 / 25.4;
        const int failed = vips_image_write_to_file(in, (made + "/linen.v").c_str(), nullptr);
        g_object_unref(in);
        return failed ? std::string() : made;
    }();
    return folder;
}

const std::string kColoration =
    "<Coloration><ProfileInfo Alias=\"@sRGB\" Space=\"RGB\"/>"
    "<ColorationItem ChannelNo=\"0\" Method=\"Multiply\"><Gradient Space=\"RGB\" MaxIndex=\"255\">"
    "255,0,0@0.00;255,255,255@255.00</Gradient></ColorationItem>"
    "<ColorationItem ChannelNo=\"1\" Method=\"Texture\"><Gradient Space=\"RGB\" MaxIndex=\"255\">"
    "0,160,0@0.00;255,255,255@255.00</Gradient><Texture Path=\"linen.v\" RepeatMode=\"Infinite\"/>"
    "</ColorationItem>"
    "<ColorationItem ChannelNo=\"2\" Method=\"Multiply\"><Gradient Space=\"RGB\" MaxIndex=\"255\">"
    "0,0,255@0.00;255,255,255@255.00</Gradient></ColorationItem></Coloration>";

// The host with an RGB document, the shared lists, the coloration and the
// colour settings of a run.
struct World {
    qelhost::Host host;
    PSChannelPortsSuite1* suite = nullptr;
    CNewDataController controller;
    CCMMConvertColor converter;
    NColorations document;
    std::unique_ptr<NColoration> coloration;
    std::unique_ptr<CPIVipsFileSharedList> files;
    std::unique_ptr<CPIImageRectSharedList> images;

    explicit World(int side)
    {
        sSPBasic = host.basic();
        const void* s = nullptr;
        host.acquireSuite(kPSChannelPortsSuite, kPSChannelPortsSuiteVersion1, &s);
        suite = const_cast<PSChannelPortsSuite1*>(static_cast<const PSChannelPortsSuite1*>(s));
        qelhost::Document& doc = host.newDocument("Design", qelhost::ImageMode::RGB, 8, side, side, 72);
        for (int c = 0; c < 3; ++c)
            for (int y = 0; y < side; ++y)
                for (int x = 0; x < side; ++x)
                    doc.layers[0].planes[size_t(c)]->setSample(x, y, Sample(c, x, y));
        CStPrefColorSettings::SetRGBWorkingProfile("sRGB IEC61966-2.1");
        CStPrefColorSettings::SetLabWorkingProfile("Generic Lab Profile");
        NXML xml;
        xml.SetAsString(kColoration);
        coloration = std::make_unique<NColoration>(xml, nullptr, nullptr, 0, &document);
        coloration->SetParent(&document);
        document.SetRelativePath(NPath(Folder() + "/"));
        files = std::make_unique<CPIVipsFileSharedList>(suite, &controller);
        images = std::make_unique<CPIImageRectSharedList>(&controller);
    }
    ~World()
    {
        images.reset();
        files.reset();
        sSPBasic = nullptr;
    }
};

// Frees what earlier cases left to the allocator and starts the case's
// high-water mark; answers the resident size it starts from.
double StartCase()
{
    malloc_trim(0);
    qelbench::ResetPeak();
    return qelbench::ResidentMB();
}

void Report(benchmark::State& state, int side, double base)
{
    const double pixels = double(side) * side;
    qelbench::ReportPeakAndRate(state, pixels);
    state.counters["case_peak_MB"] = qelbench::PeakSinceResetMB() - base;
    state.counters["document_MB"] = pixels * 3 / (1024.0 * 1024.0);
}

void BM_ColorationChain(benchmark::State& state)
{
    if (Folder().empty()) {
        state.SkipWithError("the texture could not be written");
        return;
    }
    const int side = int(state.range(0));
    const qelTypes::VRect kWhole{0, 0, side, side};
    const double base = StartCase();
    World w(side);
    CPSLayerProcs pool(&w.controller);
    UPSLayerProcs::sAsyncFilterCount = int32_t(state.range(1));
    qelTypes::TVRapportInfo rapport{};
    rapport.rapportRect = kWhole;
    rapport.finalRect = kWhole;
    qelTypes::TChannelMap docMap{};
    docMap.mode = 3;
    docMap.composite = 7;
    CPILayerFilterCTNR chain(w.suite, &w.controller, &docMap, nullptr);
    CPILayerReader reader(w.suite, &w.controller);
    reader.SetRapportInfo(&rapport);
    CPILayerNColorationPreProfile pre(w.suite, &w.controller);
    CPILayerNColoration coloration(w.suite, &w.controller, w.files.get(), w.images.get(), 1.0, 1.0, 72.0);
    CPILayerNProofing proofing(w.suite, &w.controller);
    for (CPILayerFilter* f : {static_cast<CPILayerFilter*>(&reader), static_cast<CPILayerFilter*>(&pre),
                              static_cast<CPILayerFilter*>(&coloration), static_cast<CPILayerFilter*>(&proofing)})
        chain.EnableFilter(1, chain.AddFilter(f));
    for (CPILayerFilter* f : {static_cast<CPILayerFilter*>(&pre), static_cast<CPILayerFilter*>(&coloration),
                              static_cast<CPILayerFilter*>(&proofing)})
        f->ListenToMessage(UColorationMessages::kMsgColoration, w.coloration.get());
    const int view = chain.CreateView(nullptr, CPILayerViewCTNR::kAutomaticID);
    chain.SetTileSize(qelTypes::VPoint{256, 256});
    qelTypes::TChannelMap lab{};
    lab.mode = 9;
    lab.composite = 7;
    unsigned char changed = 0;
    if (const int16_t failed = chain.DoPrepare(kWhole, kWhole, &lab, 9, 1.0, &docMap, 8, &changed, view)) {
        state.SkipWithError(
            qelbench::FailedThroughHost("the chain could not be prepared", failed, w.host).c_str());
        return;
    }
    for (auto _ : state) {
        chain.Dirty(1, nullptr);
        if (const int16_t failed =
                chain.DoFilter(nullptr, &kWhole, &docMap, &changed, nullptr, nullptr, view)) {
            state.SkipWithError(qelbench::FailedThroughHost("the chain failed", failed, w.host).c_str());
            break;
        }
    }
    Report(state, side, base);
    chain.DisposeView(view);
}

void BM_ColorationFilterDirect(benchmark::State& state)
{
    if (Folder().empty()) {
        state.SkipWithError("the texture could not be written");
        return;
    }
    const int side = int(state.range(0));
    const qelTypes::VRect kWhole{0, 0, side, side};
    const double base = StartCase();
    World w(side);
    // The layer filter prepares the coloration filter with its texture.
    CPILayerNColoration coloration(w.suite, &w.controller, w.files.get(), w.images.get(), 1.0, 1.0, 72.0);
    coloration.SetColoration(w.coloration.get());
    coloration.SetTileSize(qelTypes::VPoint{256, 256});
    const int view = coloration.CreateView(nullptr, CPILayerViewCTNR::kAutomaticID);
    qelTypes::TChannelMap rgb{};
    rgb.mode = 3;
    rgb.composite = 7;
    unsigned char changed = 0;
    if (coloration.DoPrepare(kWhole, kWhole, &rgb, 3, 1.0, &rgb, 8, &changed, view) ||
        coloration.DoParameters(&rgb, view)) {
        state.SkipWithError("the coloration filter could not be prepared");
        return;
    }
    std::vector<uint8_t> source(size_t(side) * size_t(side) * 3), result(source.size());
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            for (int c = 0; c < 3; ++c)
                source[(size_t(y) * size_t(side) + size_t(x)) * 3 + size_t(c)] = Sample(c, x, y);
    auto describe = [side](std::vector<uint8_t>& bytes, uint32_t version) {
        qelColor_IMAGERECT r{};
        qelColor_InitImageRect(&r);
        r.version = version;
        r.width = uint32_t(side);
        r.height = uint32_t(side);
        r.depth = 8;
        r.planes = 3;
        r.colBytes = 3;
        r.rowBytes = 3 * uint32_t(side);
        r.planeBytes = 1;
        r.data = bytes.data();
        r.space = 0xFFFF;
        return r;
    };
    qelColor_IMAGERECT from = describe(source, 2), to = describe(result, 1);
    for (auto _ : state) {
        if (coloration.GetColorationFilter().Filter(&from, &to)) {
            state.SkipWithError("the coloration filter failed");
            break;
        }
        benchmark::DoNotOptimize(result.data());
    }
    Report(state, side, base);
    coloration.DoFinish(view);
    coloration.SetColoration(nullptr);
    coloration.DisposeView(view);
}

void BM_MemcpyFloor(benchmark::State& state)
{
    const int side = int(state.range(0));
    const double base = StartCase();
    std::vector<uint8_t> from(size_t(side) * size_t(side) * 3, 100), to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    Report(state, side, base);
}

} // namespace

// Arguments: the side in pixels, then (the chain) the band count.
BENCHMARK(BM_ColorationChain)
    ->Args({2048, 1})
    ->Args({2048, 8})
    ->Args({4096, 1})
    ->Args({4096, 8})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);
BENCHMARK(BM_ColorationFilterDirect)->Arg(2048)->Arg(4096)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MemcpyFloor)->Arg(2048)->Arg(4096)->Unit(benchmark::kMillisecond)->UseRealTime();
