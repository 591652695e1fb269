// The simulation layer in a preview pane of a loaded dialog over a document
// of the host stand-in: the pane renders the chain (the document's reader,
// then the simulation layer) and the drawn preview is read back: the panel's
// colour over its half, the photograph beside it.
#include "CLumetraData.h"
#include "CLumetraPanel.h"
#include "CPIImageRectSharedList.h"
#include "CPILayerLumetra.h"
#include "CPIVipsFileSharedList.h"
#include "NOffscreen.h"
#include "PreviewButtonPane.h"
#include "PreviewPane.h"
#include "CPILayerPort.h"
#include "PreviewTestSupport.h"

#include <memory>
#include <vector>

namespace previewtest {
namespace {

// Makes the pane's Init callable from the test and inherits the constructors, with no behaviour of
// its own.
class SimulationPane : public PreviewPane {
public:
    using PreviewPane::Init;
    using PreviewPane::PreviewPane;
};

class SimulationPreview : public PreviewFixture {
protected:
    // The chain keeps a raw pointer to the layer, so the layer is taken out before it is freed,
    // and it goes before the panels and files it uses. A test that made no layer must skip the
    // removal, since the last filter would then be one of the fixture's own.
    void TearDown() override
    {
        if (chain && layer)
            chain->DeleteFilter(chain->CountFilters() - 1);
        layer.reset();
        panels.DisposeOwned();
        files.reset();
        PreviewFixture::TearDown();
    }
    // Fires the update timer by hand in place of an event loop. The timer is fetched anew on every
    // pass because a tick may end it, and the cap of 10000 keeps a pane that never finishes from
    // hanging the test.
    static int finish(PreviewPane& pane)
    {
        int ticks = 0;
        while (pane.UpdateTimer() && ticks < 10000) {
            pane.UpdateTimer()->Notify();
            ++ticks;
        }
        return ticks;
    }
    CNewDataController memory;
    std::unique_ptr<CPIVipsFileSharedList> files;
    CPIImageRectSharedList rects{&memory};
    std::vector<TChannelInfo> infos;
    CLumetraData panels{&memory, 200, 200, 72};
    std::unique_ptr<CPILayerLumetra> layer;
};

TEST_F(SimulationPreview, ThePanelIsDrawnOverThePhotographInThePane)
{
    constexpr int W = 200, H = 200;
    document(W, H);
    files = std::make_unique<CPIVipsFileSharedList>(const_cast<PSChannelPortsSuite1*>(ports()), &memory);
    layer = std::make_unique<CPILayerLumetra>(files.get(), &rects, 3, 72, &docMap, &infos,
                                              const_cast<PSChannelPortsSuite1*>(ports()), &memory);
    layer->SetUserData(&panels);
    // Covers the full height but only columns 0 to 99, which leaves the right half to the
    // photograph.
    CLumetraPanel* panel = panels.Adopt(new CLumetraPanel(&memory, 72.0, VRect{0, 0, H, W / 2}));
    panel->SetFillMode(CLumetraPanel::kFillColor);
    panel->SetShadows("");
    const uint8_t colour[4] = {250, 10, 10, 0};
    panel->SetColor(colour, 0);
    layer->SetVisibleMode(2);
    // AddFilter answers the new index, which EnableFilter needs. The layer goes in last, behind
    // the document's reader, and TearDown relies on that position.
    chain->EnableFilter(1, chain->AddFilter(layer.get()));

    TChannelMap map = RGBMap();
    SimulationPane pane(items, item(1), VRect{0, 0, H, W}, &map, 3, "", W, H, 72, &docMap, &draw, chain.get(),
                        nullptr);
    pane.Init();
    int rounds = 0;
    // A round may leave more to render, so the update is asked for again until it answers zero, at
    // most five times.
    while (pane.UpdateLayerPreview() && rounds < 5) {
        finish(pane);
        ++rounds;
    }
    Rect b{};
    pane.GetBounds(&b);
    auto picture = std::make_unique<NOffscreen>(b.right - b.left, b.bottom - b.top, 0L);
    NDrawer* d = picture->BeginDrawer();
    pane.DrawLayerPreview(d);
    picture->EndDrawer(d);
    // Rows are stored from the bottom up, so y 0 is the last row in memory: row 199 of a picture
    // 200 high. A pixel takes four bytes, and the colour starts at the second. The values are
    // copied out before the access ends.
    auto at = [&](long x, long y) {
        const auto* base = static_cast<const uint8_t*>(picture->BeginBaseAddressAccess());
        const uint8_t* q = base + (picture->GetHeight() - 1 - y) * picture->GetByteWidth() + x * 4;
        std::vector<int> v{q[1], q[2], q[3]};
        picture->EndBaseAddressAccess();
        return v;
    };
    // The preview need not start at the pane's corner, so the sample points are offset by its
    // position.
    const Point origin = pane.GetPreviewLocalPos();
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{10, 10}, {60, 150}}) {
        const std::vector<int> v = at(origin.h + x, origin.v + y);
        EXPECT_NEAR(v[0], 250, 3) << x << "," << y;
        EXPECT_NEAR(v[1], 10, 3) << x << "," << y;
    }
    // Both points lie right of column 100, outside the panel, and must match the document's own
    // samples within the same tolerance of 3.
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{150, 10}, {180, 170}}) {
        const std::vector<int> v = at(origin.h + x, origin.v + y);
        EXPECT_NEAR(v[0], DocSample(0, x, y), 3) << x << "," << y;
        EXPECT_NEAR(v[1], DocSample(1, x, y), 3) << x << "," << y;
    }
}

TEST_F(SimulationPreview, PreviewButtonScalesThePortToItsLongerSideAndCutsItsText)
{
    // Item 5 is 60 x 40; framed, the target is 56 x 36.
    CPILayerPort port(const_cast<PSChannelPortsSuite1*>(ports()), 3, "port", 8);
    ASSERT_EQ(port.SetChannelMap(RGBMap()), 0);
    ASSERT_EQ(port.SetBounds(VRect{0, 0, 50, 100}), 0);
    PreviewButtonPane button(items, item(5), const_cast<PSChannelPortsSuite1*>(ports()), &draw, &memory, true,
                             "No texture");
    std::string text;
    for (int i = 0; i < 70; ++i)
        text += "\xC3\xA9"; // 70 two-byte characters
    button.SetLayerPort(&port, text.c_str());
    EXPECT_EQ(button.Port(), &port);
    // The width limits the scale: 56 / 100 = 0.56 is less than 36 / 50 = 0.72. The height then
    // becomes 50 x 0.56 = 28.
    EXPECT_EQ(button.PreviewRect().right, 56) << "100 x 0.56";
    EXPECT_EQ(button.PreviewRect().bottom, 28);
    // The text is cut by characters, not bytes: 64 of the 70 remain, which at two bytes each is
    // 128 bytes, so no character is split.
    EXPECT_EQ(std::string(button.DrawRecord().text), text.substr(0, 128)) << "64 characters";
    EXPECT_EQ(button.DrawRecord().mode, port.GetMode());
    // Detaching the port empties the preview again.
    button.SetLayerPort(nullptr, nullptr);
    EXPECT_EQ(button.PreviewRect().right, 0);
}

} // namespace
} // namespace previewtest
