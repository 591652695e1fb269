/*
 * Runs the simulation layer against a panel list held in memory, with a counting container
 * standing in for a real view. The tests edit panels, let SyncPanelFilterData rebuild the layer's
 * records from the list, and read those records back. The layer reaches the list through the raw
 * pointer given to SetUserData, so an edit shows in the records after the next sync. Messages go
 * straight into ListenToMessage, and their effect is read either from the records or from the
 * container's counters. The last test covers the static helper that scales a repeat and narrows it
 * to 16 bits.
 */
#include "CLumetraData.h"
#include "CLumetraPanel.h"
#include "CNewDataController.h"
#include "CPIImageRectSharedList.h"
#include "CPILayerLumetra.h"
#include "CPIVipsFileSharedList.h"
#include "LumetraMessages.h"
#include "PreviewDoubles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using previewtest::CountingContainer;
using qelTypes::TChannelMap;
using qelTypes::VRect;

// The names are copied with strcpy, so each must fit the record's name field together with its
// terminating zero.
std::vector<TChannelInfo> Channels(std::initializer_list<const char*> names)
{
    std::vector<TChannelInfo> out(names.size());
    size_t i = 0;
    for (const char* n : names)
        std::strcpy(out[i++].name, n);
    return out;
}

struct SimulationLayer : ::testing::Test {
    CNewDataController memory;
    CPIVipsFileSharedList files{nullptr, &memory};
    CPIImageRectSharedList rects{&memory};
    // The order matters: Sleeve is index 3 and Shade index 4, right behind the three colour
    // channels, and the mask and shadow test expects those numbers.
    std::vector<TChannelInfo> infos = Channels({"Red", "Green", "Blue", "Sleeve", "Shade"});
    TChannelMap map{};
    CLumetraData panels{&memory, 100, 100, 72};
    // Members are destroyed in reverse order, so the layer goes before the lists, channel infos,
    // map and panels whose addresses make() hands to it.
    std::unique_ptr<CPILayerLumetra> layer;
    // Declared after the layer and therefore destroyed first, since a test adds the layer to it by
    // raw pointer.
    CountingContainer container{nullptr, &memory};

    SimulationLayer() { make(false); }
    // Calling this again destroys the previous layer, so pointers to it or to its records no
    // longer hold. The panel list survives and is attached to the new layer.
    void make(bool transparency)
    {
        map.mode = 3;
        map.composite = 7;
        map.transparency = transparency ? 1 : 0;
        layer = std::make_unique<CPILayerLumetra>(&files, &rects, 3, 72, &map, &infos, nullptr, &memory);
        layer->SetUserData(&panels);
    }
    CLumetraPanel* add(VRect r, int16_t fill = CLumetraPanel::kFillColor)
    {
        CLumetraPanel* p = panels.Adopt(new CLumetraPanel(&memory, 72.0, r));
        p->SetFillMode(fill);
        return p;
    }
    // Collects panel pointers in record order, so the tests compare which panels the records point
    // to, not what the panels contain.
    std::vector<CLumetraPanel*> order()
    {
        std::vector<CLumetraPanel*> out;
        for (int i = 0; i < layer->CountRecords(); ++i)
            out.push_back(layer->GetRecord(i)->panel);
        return out;
    }
};

TEST_F(SimulationLayer, RecordsFollowThePanelOrderAndRemovals)
{
    CLumetraPanel* a = add(VRect{0, 0, 10, 10});
    CLumetraPanel* b = add(VRect{0, 0, 20, 20});
    CLumetraPanel* c = add(VRect{0, 0, 30, 30});
    // A new layer reports mode 1 in its filter records, so the mode is switched before the first
    // sync.
    layer->SetVisibleMode(2);
    ASSERT_EQ(layer->SyncPanelFilterData(1, 3), 0);
    EXPECT_EQ(order(), (std::vector<CLumetraPanel*>{a, b, c}));
    // Reordered: c first.
    panels.MoveItems(2, 0, 1);
    // Hiding b and moving c are both picked up by the single sync that follows.
    b->SetVisible(0);
    ASSERT_EQ(layer->SyncPanelFilterData(1, 3), 0);
    EXPECT_EQ(order(), (std::vector<CLumetraPanel*>{c, a, b}));
    // After the move b sits at index 2, so this looks at the hidden panel, and index 0 below is
    // the visible c.
    EXPECT_EQ(layer->GetRecord(2)->valid, 0) << "a hidden panel keeps its record, not painted";
    EXPECT_NE(layer->GetRecord(0)->valid, 0);
    // The last panel removed: its record goes at the next preparation.
    panels.DisposeItem(b);
    ASSERT_EQ(layer->SyncPanelFilterData(1, 3), 0);
    EXPECT_EQ(order(), (std::vector<CLumetraPanel*>{c, a}));
    // A panel whose fill mode changed is set up again, not used half-made.
    a->SetFillMode(CLumetraPanel::kFillNone);
    ASSERT_EQ(layer->SyncPanelFilterData(1, 3), 0);
    // The order is now c, a, so record 1 belongs to a.
    EXPECT_EQ(layer->GetRecord(1)->fillMode, CLumetraPanel::kFillNone);
    EXPECT_EQ(layer->GetRecord(1)->valid, 0);
}

TEST_F(SimulationLayer, WithoutAPanelListOrAViewItAnswersMissing)
{
    // The fixture has already attached the panel list, so it is detached again to reach the error
    // answer.
    layer->SetUserData(nullptr);
    EXPECT_EQ(layer->SyncPanelFilterData(1, 3), -109);
    VRect src{}, dst{0, 0, 4, 4};
    EXPECT_EQ(layer->CalculateSrcInfo(&src, nullptr, nullptr, nullptr, nullptr, &dst, &map, 3, 1, &map, 3), -109);
    // The list is still detached and the first argument, the view, is null, so this call lacks
    // both.
    EXPECT_EQ(layer->DoFilter(nullptr, &dst, &map, nullptr, nullptr, nullptr, 3), -109);
}

TEST_F(SimulationLayer, MaskAndShadowChannelsShiftWithATransparencyChannel)
{
    for (bool transparency : {false, true}) {
        make(transparency);
        // The panels belong to the fixture and outlive make(). Without this the second round's
        // panels would land at records 3 to 5 and the checks on 0 to 2 would read the first
        // round's.
        panels.DisposeOwned();
        CLumetraPanel* p = add(VRect{0, 0, 10, 10});
        p->SetMask("Sleeve");
        p->SetShadows("Shade");
        CLumetraPanel* q = add(VRect{0, 0, 10, 10});
        q->SetMask("Gone");
        q->SetShadows("ShadowsImage");
        CLumetraPanel* r = add(VRect{0, 0, 10, 10});
        r->SetShadows("shade");
        ASSERT_EQ(layer->SyncPanelFilterData(1, 3), 0);
        // Sleeve is 3 and Shade 4 in the channel list. With a transparency channel ahead of them
        // they become 4 and 5.
        const int shift = transparency ? 1 : 0;
        EXPECT_EQ(layer->GetRecord(0)->maskChannel, 3 + shift);
        EXPECT_EQ(layer->GetRecord(0)->shadowChannel, 4 + shift);
        EXPECT_EQ(layer->GetRecord(0)->filter.shadowSource, 4 + shift);
        // The two fields use -1 differently. For a mask it is the answer to an unknown name such
        // as "Gone"; for shadows it selects the luminance, and an unknown name gives -2.
        EXPECT_EQ(layer->GetRecord(1)->maskChannel, -1);
        EXPECT_EQ(layer->GetRecord(1)->shadowChannel, -1) << "the photograph's luminance";
        EXPECT_EQ(layer->GetRecord(2)->shadowChannel, -2) << "names compare with their case";
    }
}

TEST_F(SimulationLayer, FilterRecordTakesGroupColoursModeAndSquareSize)
{
    CLumetraPanel* grouped = add(VRect{0, 0, 10, 10});
    grouped->SetGroupID(2);
    add(VRect{0, 0, 10, 10});
    const uint8_t yellow[4] = {255, 255, 0, 255}, white[4] = {255, 255, 255, 255};
    TLumetraColorMessage c1{nullptr, yellow, 0}, c2{nullptr, white, 0};
    layer->ListenToMessage(lumetramsg::kSquareColor1, &c1);
    layer->ListenToMessage(lumetramsg::kSquareColor2, &c2);
    TMeasure size{1, 2}; // one inch
    layer->ListenToMessage(lumetramsg::kSquareSize, &size);
    ASSERT_EQ(layer->SyncPanelFilterData(0.5, 3), 0);
    const TLumetraFilterData& g = layer->GetRecord(0)->filter;
    // The grouped panel does not get the yellow just sent as its first colour but the one
    // belonging to its group, while its second colour is the white from the message.
    EXPECT_EQ(std::vector<int>(g.color1, g.color1 + 4), (std::vector<int>{255, 0, 255, 255}));
    EXPECT_EQ(std::vector<int>(g.color2, g.color2 + 4), (std::vector<int>{255, 255, 255, 255}));
    // One inch at the layer's 72 dots per inch is 72 pixels. The view scale of 0.5 travels in its
    // own field and does not shrink the square size.
    EXPECT_EQ(g.squareSize, 72);
    EXPECT_EQ(g.visibleMode, 1);
    EXPECT_EQ(g.channels, 3);
    EXPECT_DOUBLE_EQ(g.viewScale, 0.5);
    EXPECT_EQ(g.blendOverDestination, 1);
    const TLumetraFilterData& plain = layer->GetRecord(1)->filter;
    // No group was set on this panel, so the yellow from the message comes through unchanged.
    EXPECT_EQ(std::vector<int>(plain.color1, plain.color1 + 4), (std::vector<int>{255, 255, 0, 255}));
}

TEST_F(SimulationLayer, MissingTextureFileIsValidlyNotPainted)
{
    CLumetraPanel* p = add(VRect{0, 0, 10, 10}, CLumetraPanel::kFillImage);
    p->SetImageFile(NString("/nowhere/texture.tif"));
    layer->SetVisibleMode(2);
    // A missing file does not fail the sync: it answers 0, and the record is kept with its reader
    // chain but marked neither loaded nor valid.
    EXPECT_EQ(layer->SyncPanelFilterData(1, 3), 0);
    ASSERT_EQ(layer->CountRecords(), 1);
    EXPECT_EQ(layer->GetRecord(0)->valid, 0);
    EXPECT_EQ(layer->GetRecord(0)->loaded, 0);
    EXPECT_NE(layer->GetRecord(0)->readerChain, nullptr);
}

TEST_F(SimulationLayer, InvalidationsPerMessage)
{
    // The layer reports its invalidations to its container, so it has to be added before the
    // counts mean anything.
    container.AddFilter(layer.get());
    CLumetraPanel* hidden = add(VRect{0, 0, 10, 10});
    hidden->SetVisible(0);
    // A VRect is written top, left, bottom, right, so this one has left 4 and right 20, the values
    // checked at the end.
    CLumetraPanel* shown = add(VRect{2, 4, 10, 20});
    struct Step {
        int32_t message;
        void* payload;
        int invalidations;
        const char* what;
    };
    VRect rect{1, 2, 3, 4};
    TMeasure size{8, 0};
    // The rows form one running sequence: a row's count depends on the mode, quality and current
    // panel left by the rows above it. The second 17303 gives 0 because the first already switched
    // to fill, yet after 17304 the same message counts again, as it turns high quality off. Moving
    // or inserting a row can change the counts expected later.
    const Step steps[] = {
        {17302, nullptr, 0, "checker while in checker mode"},
        {17307, &size, 1, "square size in checker mode"},
        {17303, nullptr, 1, "fill"},
        {17303, nullptr, 0, "fill again"},
        {17304, nullptr, 1, "high quality on"},
        {17304, nullptr, 0, "high quality again"},
        {17303, nullptr, 1, "high quality off"},
        {17307, &size, 0, "square size in fill mode"},
        {17404, nullptr, 1, "panel change without a current panel"},
        {17213, hidden, 0, "current panel"},
        {17404, nullptr, 0, "panel change of a hidden current panel"},
        {17414, nullptr, 0, "last panel change of a hidden current panel"},
        {17213, shown, 0, "current panel"},
        {17410, nullptr, 1, "panel change of a shown current panel"},
        {17400, hidden, 0, "a hidden panel changed"},
        {17400, nullptr, 1, "all panels changed"},
        {17401, hidden, 1, "a hidden panel moved"},
        {17403, &rect, 1, "a rectangle"},
        {17300, nullptr, 1, "redraw"},
        {17302, nullptr, 1, "checker"},
        {17302, nullptr, 0, "checker again"},
    };
    for (const Step& s : steps) {
        // The counters add up, so they are cleared to leave just this row's invalidations.
        container.reset();
        layer->ListenToMessage(s.message, s.payload);
        EXPECT_EQ(container.dirtyFilter, s.invalidations) << s.message << " " << s.what;
    }
    // A panel's rectangle is scaled by the layer's scale (1 until prepared).
    container.reset();
    layer->ListenToMessage(17402, shown);
    ASSERT_EQ(container.dirtyRects.size(), 1u);
    EXPECT_EQ(container.dirtyRects[0].left, 4);
    EXPECT_EQ(container.dirtyRects[0].right, 20);
    container.reset();
    layer->ListenToMessage(17403, &rect);
    EXPECT_EQ(container.dirtyRects.at(0).right, 4);
}

TEST(SimulationRepeat, ScaledAndCutToSixteenBits)
{
    qelTypes::TVRapportInfo v{};
    v.horizontal = 1;
    // With a denominator of 0 the drop is a length in pixels and scales, 10 to 5. Once the
    // denominator is 2 it is a fraction of the repeat and must stay 10.
    v.dropNumerator = 10;
    v.dropDenominator = 0;
    v.showLines = 128;
    v.rapportRect = VRect{0, 0, 100, 70001};
    v.finalRect = VRect{0, 0, 300, 300};
    v.offsetVertical = 5;
    v.offsetHorizontal = -5;
    const qelTypes::TRapportInfo r = CPILayerLumetra::ScaledRapport16(v, 0.5);
    EXPECT_EQ(r.horizontal, 1);
    EXPECT_EQ(r.showLines, 128);
    EXPECT_EQ(r.dropNumerator, 5) << "a drop in pixels scales";
    EXPECT_EQ(r.rapportRect[2], 50);
    // 70001 x 0.5 is 35000.5, rounded to 35000. That exceeds the 16-bit maximum of 32767, so the
    // stored value is 35000 - 65536 = -30536.
    EXPECT_EQ(r.rapportRect[3], int16_t(uint16_t(35000))) << "the low 16 bits";
    EXPECT_EQ(r.finalRect[3], 150);
    EXPECT_EQ(r.offsetVertical, 2); // UScale rounds 2.5 with 0.499999
    // Negative values mirror positive ones: -2.5 goes to -2, toward zero, just as 2.5 goes to 2.
    EXPECT_EQ(r.offsetHorizontal, -2);
    v.dropDenominator = 2;
    EXPECT_EQ(CPILayerLumetra::ScaledRapport16(v, 0.5).dropNumerator, 10) << "a fractional drop stays";
}

} // namespace
