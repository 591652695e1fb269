// A complete preview of a 12000 x 8000 RGB 8-bit host document at the fit
// rate (0.1) in a 1200 x 800 preview pane: the document read by the layer
// reader through a filter container, rendered by the pane's update (by
// tiles, the timer's ticks fired back to back, or in full) into its swap
// drawer and drawn into the item's window; beside libvips' vips_resize with
// the nearest kernel of the same pixels to the same size, on one thread and
// on eight. Each pane iteration marks the container's views dirty, so every
// pixel of the preview is read and drawn again. Memory: the process's
// resident high-water mark (peak_rss_MB) and the case's rise over the
// resident size before it (case_peak_MB).
//
// The host stand-in keeps the document's merged image between reads (the
// pixels do not change between iterations), so both pane figures are the
// pane's reading and drawing: by tiles the pane reads once a piece, in full
// once. The counters give the pieces drawn and the timer ticks of one
// preview.
//
// The pane needs the toolkit: run the program on an X display (the window
// tests' virtual one will do: scripts/run-gui-test.sh bench/preview_bench).
//
// Smallest case, on an X display: --benchmark_filter=PaneFit/1/|Nearest/8/

#include "CNewDataController.h"
#include "CPILayerFilterCTNR.h"
#include "CPILayerReader.h"
#include "CPILayerViewCTNR.h"
#include "CStDraw.h"
#include "CairoLayerDraw.h"
#include "Host.h"
#include "ItemADMPane.h"
#include "NDrawer.h"
#include "NOffscreen.h"
#include "PreviewPane.h"
#include "UPSLayerProcs.h"
#include "VipsSinkBench.h"
#include "qelADMDialog.h"
#include "qelADMItem.h"
#include "qelCustomCtrl.h"

#include "qelsdk/PIUSuites.h"

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <vips/vips.h>
#include <wx/app.h>
#include <wx/init.h>
#include <wx/xrc/xmlres.h>

#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kWidth = 12000, kHeight = 8000;

uint8_t Sample(int c, int x, int y)
{
    return uint8_t(c * 70 + y * 5 + x * 3);
}

using previewtest::CairoDraw;

const char* kXrc = R"(<?xml version="1.0" encoding="UTF-8"?>
<resource xmlns="http://www.wxwidgets.org/wxxrc" version="2.5.3.0">
  <object class="wxDialog" name="17000">
    <title>Preview</title>
    <size>1240,840</size>
    <object class="qelCustomCtrl" name="1"><pos>10,10</pos><size>1202,802</size></object>
  </object>
</resource>
)";

// The host with the document, its pixels also as one interleaved buffer
// for libvips, and the dialog holding the preview's item.
struct World {
    qelhost::Host host;
    PSChannelPortsSuite1* suite = nullptr;
    CNewDataController controller;
    std::vector<uint8_t> interleaved;
    std::string xrc;
    qelADMDialogSuite5 dialogs;
    qelADMItemSuite items{&dialogs};
    wxDialog* dialog = nullptr;

    World()
    {
        sSPBasic = host.basic();
        const void* s = nullptr;
        host.acquireSuite(kPSChannelPortsSuite, kPSChannelPortsSuiteVersion1, &s);
        suite = const_cast<PSChannelPortsSuite1*>(static_cast<const PSChannelPortsSuite1*>(s));
        qelhost::Document& doc = host.newDocument("Design", qelhost::ImageMode::RGB, 8, kWidth, kHeight, 72);
        interleaved.resize(size_t(kWidth) * kHeight * 3);
        for (int c = 0; c < 3; ++c) {
            auto& plane = *doc.layers[0].planes[size_t(c)];
            for (int y = 0; y < kHeight; ++y) {
                uint8_t* row = plane.bytes.data() + size_t(y) * plane.rowBytes();
                for (int x = 0; x < kWidth; ++x) {
                    row[x] = Sample(c, x, y);
                    interleaved[(size_t(y) * kWidth + size_t(x)) * 3 + size_t(c)] = row[x];
                }
            }
            plane.touch();
        }
        // The stand-in merges the document once, outside the cases, and
        // keeps the image while the pixels stay as they are.
        doc.merged();
        xrc = (std::filesystem::temp_directory_path() / "preview-bench.xrc").string();
        std::ofstream(xrc) << kXrc;
        wxXmlResource::Get()->InitAllHandlers();
        wxXmlResource::Get()->AddHandler(new qelCustomCtrlXmlHandler);
        wxXmlResource::Get()->Load(xrc);
        dialog = dialogs.Create(reinterpret_cast<SPPluginRef>(uintptr_t(0x46)), nullptr, 17000, 0, nullptr,
                                nullptr, nullptr, 0);
        if (dialog) {
            dialog->Show();
            for (int i = 0; i < 50; ++i)
                wxTheApp->Yield(true);
        }
        ItemADMPane::SetDialogSuite(&dialogs);
    }
    ~World()
    {
        if (dialog)
            dialogs.Destroy(dialog);
        wxXmlResource::Get()->Unload(xrc);
        std::error_code ec;
        std::filesystem::remove(xrc, ec);
        sSPBasic = nullptr;
    }
};

// Made by the first case, gone before the toolkit ends.
std::unique_ptr<World> gWorld;

World& TheWorld()
{
    if (!gWorld)
        gWorld = std::make_unique<World>();
    return *gWorld;
}

double StartCase()
{
    malloc_trim(0);
    qelbench::ResetPeak();
    return qelbench::ResidentMB();
}

void Report(benchmark::State& state, double base)
{
    qelbench::ReportPeakAndRate(state, double(kWidth) * kHeight);
    state.counters["case_peak_MB"] = qelbench::PeakSinceResetMB() - base;
}

void BM_PreviewPaneFit(benchmark::State& state)
{
    World& w = TheWorld();
    wxControl* item = w.dialog ? dynamic_cast<wxControl*>(w.dialogs.GetItem(w.dialog, 1)) : nullptr;
    if (!item) {
        state.SkipWithError("no dialog: the toolkit needs a display");
        return;
    }
    const double base = StartCase();
    UPSLayerProcs::sAsyncFilterCount = 1;
    const qelTypes::VRect whole{0, 0, kHeight, kWidth};
    qelTypes::TVRapportInfo rapport{};
    rapport.rapportRect = whole;
    rapport.finalRect = whole;
    qelTypes::TRepeatInfo repeat{};
    repeat.version = 16;
    repeat.blendMode = 0x4E726D6C; // 'Nrml'
    qelTypes::TChannelMap map{};
    map.mode = 3;
    map.composite = 7;
    CPILayerFilterCTNR chain(w.suite, &w.controller, &map, nullptr);
    CPILayerReader reader(w.suite, &w.controller);
    reader.SetRapportInfo(&rapport);
    reader.SetRepeatInfo(&repeat);
    chain.EnableFilter(1, chain.AddFilter(&reader));
    chain.SetTileSize(qelTypes::VPoint{256, 256});
    CairoDraw draw;
    {
        // The pane takes its item with it: a new item of the same bounds serves the case.
        ADMRect bounds{};
        w.items.GetBoundsRect(item, &bounds);
        static long nextID = 100;
        IADMItem own = w.dialogs.CreateItem(w.dialog, nextID++, kADMUserType, &bounds, nullptr, nullptr, 0);
        PreviewPane pane(w.items, own, whole, &map, 3, "", kWidth, kHeight, 72, &map, &draw, &chain, nullptr);
        pane.SetDrawTileEnable(state.range(0) ? 1 : 0);
        unsigned char dirty = 1;
        // The pane's timing lines go to standard output, where the figures go
        // too: they are sent to /dev/null while the case runs.
        std::fflush(stdout);
        const int saved = dup(1);
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0)
            dup2(null, 1);
        // The first draw initialises the pane (the fit rate) and renders once.
        NOffscreen picture(bounds.right - bounds.left, bounds.bottom - bounds.top, 0L);
        NDrawer* drawer = picture.BeginDrawer();
        w.items.GetDrawProc(own)(own, drawer);
        picture.EndDrawer(drawer);
        long ticks = 0;
        for (auto _ : state) {
            chain.Dirty(1, nullptr);
            pane.ListenToMessage(PreviewPane::kMsgRedraw, &dirty);
            pane.UpdateLayerPreview();
            while (pane.UpdateTimer() && ticks < 100000000) {
                pane.UpdateTimer()->Notify();
                ++ticks;
            }
        }
        std::fflush(stdout);
        if (saved >= 0) {
            dup2(saved, 1);
            close(saved);
        }
        if (null >= 0)
            close(null);
        state.counters["rate"] = pane.GetRate();
        state.counters["ticks"] = double(ticks) / double(state.iterations());
        state.counters["pieces"] = double(draw.pieces) / double(state.iterations());
    }
    Report(state, base);
}

void BM_VipsResizeNearest(benchmark::State& state)
{
    World& w = TheWorld();
    const double base = StartCase();
    qelbench::SinkEachIteration(state, [&] {
        VipsImage* in = vips_image_new_from_memory(w.interleaved.data(), w.interleaved.size(), kWidth,
                                                   kHeight, 3, VIPS_FORMAT_UCHAR);
        VipsImage* out = nullptr;
        if (in && vips_resize(in, &out, 0.1, "kernel", VIPS_KERNEL_NEAREST, nullptr))
            out = nullptr;
        if (in)
            g_object_unref(in);
        return out;
    });
    Report(state, base);
}

} // namespace

BENCHMARK(BM_PreviewPaneFit)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_VipsResizeNearest)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    vips_init(argv[0]);
    // The benchmark's own flags leave argv first: the toolkit refuses flags it does not know.
    benchmark::Initialize(&argc, argv);
    wxApp::SetInstance(new wxApp());
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "preview_bench: the toolkit could not start (no display?)\n");
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    gWorld.reset();
    wxTheApp->OnExit();
    wxEntryCleanup();
    vips_shutdown();
    return 0;
}
