// The layout envelope: its options, the organization of its body entries,
// the body count with hidden backgrounds and compact marks, its size in
// points and pixels, the messages of its preparation, the colour spaces of
// its filtering, the grey of an envelope without coloration and the view it
// keeps in its layer.
#include "CLayoutEnvelopItem.h"

#include "../../../../legacy/Image/LayerFilters/tests/LayerFiltersTestSupport.h"
#include "CCard.h"
#include "CLayoutBody.h"
#include "CLayoutHeader.h"
#include "CardTestSupport.h"
#include "NFile.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using cardtest::FakeMarked;
using cardtest::RecordingFiller;
using cardtest::RecordingLayoutLayer;
using qelTypes::TChannelMap;
using qelTypes::VRect;

class LayoutEnvelop : public layerfilterstest::LayerFiltersTest {
protected:
    void SetUp() override
    {
        LayerFiltersTest::SetUp();
        layer = std::make_unique<RecordingLayoutLayer>(suite(), &controller);
        envelop = std::make_unique<CLayoutEnvelopItem>(&controller, nullptr, &marked, layer.get(), &filler);
    }
    void TearDown() override
    {
        envelop.reset();
        layer.reset();
        LayerFiltersTest::TearDown();
    }
    int option(const char* name, const std::string& value, const char* base = "")
    {
        return envelop->SetOptionValue(name, value.data(), long(value.size()), base);
    }
    void loadLayout()
    {
        ASSERT_EQ(envelop->LoadFromStream(cardtest::kLayoutText, long(sizeof cardtest::kLayoutText), ""), 0);
        ASSERT_TRUE(envelop->HasBody());
    }

    FakeMarked ten{10};
    CLayoutEnvelopItem::TContainer marked{&ten};
    RecordingFiller filler;
    std::unique_ptr<RecordingLayoutLayer> layer;
    std::unique_ptr<CLayoutEnvelopItem> envelop;
};

TEST_F(LayoutEnvelop, DefaultsAndTheViewItKeepsInItsLayer)
{
    EXPECT_EQ(envelop->GetClassID(), CLayoutEnvelopItem::kClassID);
    EXPECT_EQ(envelop->GetRate(), 1.0);
    EXPECT_FALSE(envelop->IsHorizontal());
    EXPECT_FALSE(envelop->IsCompact());
    EXPECT_FALSE(envelop->IsHideBackground());
    EXPECT_EQ(envelop->GetMaxElements(), 0);
    EXPECT_TRUE(envelop->IsExportHeader());
    ASSERT_EQ(layer->created.size(), 1u);
    EXPECT_EQ(envelop->GetView(), layer->created[0]);
    EXPECT_NE(envelop->GetView(), -1);

    // A setter marks the envelope's view dirty; showing the empty area does not.
    layer->dirtied.clear();
    envelop->SetRate(2);
    envelop->SetCompact(true);
    envelop->SetDataIndex(0);
    envelop->ShowEmptyArea(1);
    EXPECT_EQ(layer->dirtied, (std::vector<int>{envelop->GetView(), envelop->GetView(), envelop->GetView()}));

    // A clone opens a view of its own; a new layer replaces the view.
    std::unique_ptr<CLayoutElement> clone(envelop->Clone(nullptr));
    auto* copy = static_cast<CLayoutEnvelopItem*>(clone.get());
    EXPECT_NE(copy->GetView(), envelop->GetView());
    EXPECT_EQ(copy->GetRate(), 2.0);
    EXPECT_TRUE(copy->IsCompact());
    EXPECT_EQ(copy->GetContainer(), &marked);
    const int old = envelop->GetView();
    envelop->SetLayerLayout(nullptr);
    EXPECT_EQ(envelop->GetView(), -1);
    EXPECT_EQ(layer->disposed.back(), old);

    // Reset gives the view back and the defaults.
    const int view = copy->GetView();
    copy->Reset();
    EXPECT_EQ(layer->disposed.back(), view);
    EXPECT_EQ(copy->GetView(), -1);
    EXPECT_EQ(copy->GetRate(), 1.0);
    EXPECT_EQ(copy->GetContainer(), nullptr);
}

TEST_F(LayoutEnvelop, OptionTexts)
{
    EXPECT_EQ(option("RATE=", "150"), 1);
    EXPECT_DOUBLE_EQ(envelop->GetRate(), 1.5);

    struct Flag {
        const char* name;
        const char* value;
        bool expected;
    };
    const Flag arrangements[] = {{"ARRANGE=", "H", true},
                                 {"ARRANGE=", "x", true},
                                 {"ARRANGE=", "v", false},
                                 {"ARRANGE=", "h", true},
                                 {"ARRANGE=", "V", false}};
    for (const Flag& f : arrangements) {
        EXPECT_EQ(option(f.name, f.value), 1);
        EXPECT_EQ(envelop->IsHorizontal(), f.expected) << f.value;
    }
    const Flag compacts[] = {{"COMPACT=", "Y", true},
                             {"COMPACT=", "maybe", true},
                             {"COMPACT=", "n", false},
                             {"COMPACT=", "y", true}};
    for (const Flag& f : compacts) {
        EXPECT_EQ(option(f.name, f.value), 1);
        EXPECT_EQ(envelop->IsCompact(), f.expected) << f.value;
    }
    const Flag backs[] = {{"HIDE_BACK=", "y", true}, {"HIDE_BACK=", "", true}, {"HIDE_BACK=", "N", false}};
    for (const Flag& f : backs) {
        EXPECT_EQ(option(f.name, f.value), 1);
        EXPECT_EQ(envelop->IsHideBackground(), f.expected) << f.value;
    }
    EXPECT_EQ(option("MAX_ELEMENTS=", "4"), 1);
    EXPECT_EQ(envelop->GetMaxElements(), 4);

    // The element's own options still work; the layout's items' do not.
    EXPECT_EQ(option("TOP=", "12"), 1);
    EXPECT_EQ(envelop->GetTopPt(1), 12);
    EXPECT_EQ(option("BORDER_WIDTH=", "3"), 0);

    // The whole list in one stream, as a card file gives it.
    const std::string text =
        "LFILE RATE=\"50\" ARRANGE=\"V\" MAX_ELEMENTS=\"3\" COMPACT=\"N\" HIDE_BACK=\"Y\"";
    CLayoutEnvelopItem other(&controller, nullptr, &marked, nullptr, &filler);
    ASSERT_EQ(other.LoadOptionsFromStream(text.data(), long(text.size()), ""), 0);
    EXPECT_DOUBLE_EQ(other.GetRate(), 0.5);
    EXPECT_FALSE(other.IsHorizontal());
    EXPECT_EQ(other.GetMaxElements(), 3);
    EXPECT_TRUE(other.IsHideBackground());
}

TEST_F(LayoutEnvelop, PathWithColonsLoadsRelativeToTheBaseFolderOnly)
{
    qeltest::TempDir dir;
    const std::string file = dir.write("Layouts/legend.lyt", cardtest::kLayoutText);
    // Relative without a base path: nothing read, still handled.
    EXPECT_EQ(option("PATH=", ":Layouts:legend.lyt", ""), 1);
    EXPECT_FALSE(envelop->HasHeader());

    layer->dirtied.clear();
    const std::string base = dir.path().string() + "/";
    EXPECT_EQ(option("PATH=", ":Layouts:legend.lyt", base.c_str()), 1);
    ASSERT_TRUE(envelop->HasHeader());
    EXPECT_EQ(envelop->GetHeader()->GetWidthPt(1), 100);
    EXPECT_EQ(envelop->GetBody()->GetHeightPt(1), 36);

    // Without the leading colon the path is relative as well.
    CLayoutEnvelopItem other(&controller, nullptr, &marked, nullptr, &filler);
    EXPECT_EQ(other.SetOptionValue("PATH=", "Layouts:legend.lyt", 18, base.c_str()), 1);
    EXPECT_TRUE(other.HasBody());
    // A layout file that cannot be read leaves the layout as it was.
    EXPECT_EQ(option("PATH=", ":Layouts:missing.lyt", base.c_str()), 1);
    ASSERT_TRUE(envelop->HasHeader());
    EXPECT_EQ(envelop->GetBody()->GetHeightPt(1), 36);

    // A text that reads as no path (an unclosed VMS folder) loads nothing
    // and does not stop the card.
    CLayoutEnvelopItem bad(&controller, nullptr, &marked, nullptr, &filler);
    EXPECT_EQ(bad.SetOptionValue("PATH=", "[S=", 3, base.c_str()), 1);
    EXPECT_FALSE(bad.HasBody());
    // An absolute path needs no base.
    CLayoutEnvelopItem third(&controller, nullptr, &marked, nullptr, &filler);
    EXPECT_EQ(third.SetOptionValue("PATH=", file.data(), long(file.size()), ""), 1);
    EXPECT_TRUE(third.HasBody());
}

TEST_F(LayoutEnvelop, OrganizationIntoRowsAndColumns)
{
    envelop->SetDataIndex(0);
    struct Case {
        bool horizontal;
        int32_t max, rows, columns;
    };
    const Case cases[] = {{true, 4, 3, 4},   {false, 4, 4, 3}, {true, 0, 1, 10},
                          {false, 0, 10, 1}, {true, 5, 2, 5},  {false, 10, 10, 1}};
    for (const Case& c : cases) {
        envelop->SetHorizontal(c.horizontal);
        envelop->SetMaxElements(c.max);
        int32_t rows = -1, columns = -1;
        envelop->GetOrganization(&rows, &columns);
        EXPECT_EQ(rows, c.rows) << c.horizontal << " " << c.max;
        EXPECT_EQ(columns, c.columns) << c.horizontal << " " << c.max;
    }
}

TEST_F(LayoutEnvelop, BodyCountWithHiddenBackgroundsAndCompactMarks)
{
    FakeMarked plain(6), hidesItself(6, {}, 0x1000000), firstHidden(6, {0, 3}), otherHidden(6, {2, 3});
    CLayoutEnvelopItem::TContainer list{&plain, &hidesItself, &firstHidden, &otherHidden, nullptr};
    envelop->SetContainer(&list);
    struct Case {
        int32_t index;
        bool compact, hideBackground;
        int32_t count;
    };
    const Case cases[] = {
        {-1, false, false, 6}, // the first object's count
        {0, false, false, 6},  {0, false, true, 5},
        {1, false, true, 6},                       // the document already hides its background
        {2, true, false, 4},   {2, true, true, 4}, // the hidden background is left out once
        {3, true, true, 3},    {3, false, true, 5},
        {4, false, false, 0}, // no object
        {9, false, false, 0},
    };
    for (const Case& c : cases) {
        envelop->SetDataIndex(c.index);
        envelop->SetCompact(c.compact);
        envelop->SetHideBackground(c.hideBackground);
        EXPECT_EQ(envelop->BodyCountLayoutEnvelopItem(), c.count)
            << c.index << " " << c.compact << " " << c.hideBackground;
    }
    envelop->SetContainer(nullptr);
    EXPECT_EQ(envelop->BodyCountLayoutEnvelopItem(), 0);
}

TEST_F(LayoutEnvelop, SizesInPointsAndPixelsFollowLayoutOrganizationAndRate)
{
    loadLayout();
    envelop->SetDataIndex(0);
    envelop->SetHorizontal(true);
    envelop->SetMaxElements(4);
    envelop->SetRate(0.5);
    // Three rows of four: 400 x (24 + 3 * 36) at half size.
    const qelTypes::DRect pt = envelop->GetBoundsPt(1.0);
    const qelTypes::DRect expected =
        envelop->CLayout::GetBoundsPt(true, 3, 4, 0.5, nullptr, nullptr, nullptr);
    EXPECT_EQ(pt.right - pt.left, expected.right - expected.left);
    EXPECT_EQ(pt.bottom - pt.top, expected.bottom - expected.top);
    EXPECT_DOUBLE_EQ(envelop->GetWidthPt(1.0), 200);
    EXPECT_DOUBLE_EQ(envelop->GetHeightPt(1.0), 66);
    EXPECT_DOUBLE_EQ(envelop->GetWidthPt(2.0), 400);

    const VRect pix = envelop->GetBoundsPix(144, 1.0);
    EXPECT_EQ(pix.right - pix.left, 400);
    EXPECT_EQ(pix.bottom - pix.top, 132);

    envelop->SetExportHeader(false);
    EXPECT_DOUBLE_EQ(envelop->GetHeightPt(1.0), 54);

    // The width is not the envelope's to set.
    envelop->SetWidthPt(999, 1);
    envelop->SetHeightPt(999, 1);
    EXPECT_DOUBLE_EQ(envelop->GetWidthPt(1.0), 200);
}

TEST_F(LayoutEnvelop, PreparationSendsTheLayerItsSettingsInOrder)
{
    // Nothing to render: no data index, no filler, no container, no object.
    EXPECT_EQ(envelop->PrepareLayoutEnvelopItem(), -50);
    envelop->SetDataIndex(0);
    envelop->SetLayoutFiller(nullptr);
    EXPECT_EQ(envelop->PrepareLayoutEnvelopItem(), -50);
    envelop->SetLayoutFiller(&filler);
    envelop->SetDataIndex(3);
    EXPECT_EQ(envelop->PrepareLayoutEnvelopItem(), -50);
    EXPECT_TRUE(layer->heard.empty());

    envelop->SetDataIndex(0);
    envelop->SetHorizontal(true);
    envelop->SetMaxElements(4);
    envelop->SetRate(1.25);
    envelop->SetCompact(true);
    ASSERT_EQ(envelop->PrepareLayoutEnvelopItem(), 0);
    ASSERT_EQ(filler.data.size(), 1u);
    EXPECT_EQ(filler.data[0], &ten.coloration);
    EXPECT_EQ(layer->messages(),
              (std::vector<int32_t>{17800, 17808, 17807, 17801, 17802, 17803, 17804, 17805, 17806}));
    const auto& h = layer->heard;
    EXPECT_EQ(h[0].pointer, static_cast<CContainerMarked*>(&ten));
    EXPECT_EQ(h[1].value, 3);
    EXPECT_EQ(h[2].value, 4);
    EXPECT_EQ(h[3].pointer, static_cast<CLayout*>(envelop.get()));
    EXPECT_EQ(h[4].pointer, &filler);
    EXPECT_EQ(h[5].value, 1.25);
    EXPECT_EQ(h[6].value, 1);
    EXPECT_EQ(h[7].value, 1);
    EXPECT_EQ(h[8].value, 0);
    EXPECT_EQ(layer->Scale(), 1.25);
    EXPECT_TRUE(layer->Direction());
}

TEST_F(LayoutEnvelop, FilteringChoosesTheLayersSpaceByMode)
{
    loadLayout();
    envelop->SetDataIndex(0);
    struct Case {
        int mode;
        short space;
        int16_t mapMode;
    };
    const Case cases[] = {{3, 0, 3}, {4, 2, 4}, {9, 3, -1}};
    for (const Case& c : cases) {
        layer->spaces.clear();
        layer->preparedMaps.clear();
        layer->calls.clear();
        const VRect area{0, 0, 8, 8};
        EXPECT_EQ(envelop->FilterLayoutEnvelopItem(&area, 8, c.mode, 1.0, "", 0, 1, 0), 0) << c.mode;
        ASSERT_EQ(layer->spaces.size(), 1u);
        EXPECT_EQ(layer->spaces[0], c.space);
        EXPECT_EQ(layer->GetColorSpace(), c.space);
        ASSERT_EQ(layer->preparedMaps.size(), 1u);
        EXPECT_EQ(layer->preparedMaps[0].mode, c.mapMode);
        EXPECT_EQ(layer->preparedMaps[0].composite, 15u);
        EXPECT_EQ(layer->preparedMaps[0].transparency, 1u);
        EXPECT_EQ(layer->calls, "PAF");
        EXPECT_EQ(layer->GetRenderingIntent(), 1);
    }
    // The rectangle prepared is the envelope's own: 100 x (24 + 10 * 36).
    EXPECT_EQ(layer->prepared.back().right, 100);
    EXPECT_EQ(layer->prepared.back().bottom, 384);

    // A failing filter run is the envelope's result.
    layer->failFilter = -36;
    const VRect area{0, 0, 8, 8};
    EXPECT_EQ(envelop->FilterLayoutEnvelopItem(&area, 8, 3, 1.0, "", 0, 1, 0), -36);
}

TEST_F(LayoutEnvelop, RenderingCopiesTheLayersPixelsOrTheGreyOfAnEmptyEnvelope)
{
    loadLayout();
    envelop->SetTopPt(2, 1);
    envelop->SetLeftPt(3, 1);
    // An RGB image block of 40 x 40 pixels, white.
    constexpr int kSide = 40;
    std::vector<uint8_t> pixels(size_t(kSide) * kSide * 4, 0xFF);
    qelTypes::TImageRect image{};
    image.version = 3;
    image.bounds = VRect{0, 0, kSide, kSide};
    image.loPlane = 0;
    image.hiPlane = 3;
    image.colBytes = 1;
    image.rowBytes = kSide;
    image.planeBytes = kSide * kSide;
    std::memcpy(image.planeMap, qelTypes::kNormalPlaneMap.data(), sizeof image.planeMap);
    image.data = pixels.data();
    image.depth = 8;
    VRect rect{0, 0, kSide, kSide};

    // No data index, no empty area: nothing drawn.
    EXPECT_EQ(envelop->FilterSelf(&rect, &image, 3, 0, 1.0, "", 0, 1, 0), 0);
    EXPECT_EQ(pixels[size_t(10 * kSide + 10)], 0xFF);
    // With the empty area: light grey one pixel inside the envelope.
    envelop->ShowEmptyArea(1);
    EXPECT_EQ(envelop->FilterSelf(&rect, &image, 3, 0, 1.0, "", 0, 1, 0), 0);
    EXPECT_EQ(pixels[size_t(10 * kSide + 10)], 0xC4);
    EXPECT_EQ(pixels[size_t(2 * kSide + 3)], 0xFF); // the envelope's edge stays
    EXPECT_TRUE(layer->calls.empty());

    // With a coloration the layer renders and its pixels are copied in:
    // the header's paper is white, so the block stays white there.
    std::fill(pixels.begin(), pixels.end(), 0x10);
    envelop->SetDataIndex(0);
    EXPECT_EQ(envelop->FilterSelf(&rect, &image, 3, 0, 1.0, "", 0, 1, 0), 0);
    EXPECT_EQ(layer->calls, "PAF");
    EXPECT_EQ(pixels[size_t(3 * kSide + 30)], 0xFF);
    EXPECT_EQ(pixels[size_t(1 * kSide + 1)], 0x10); // outside the envelope

    // A layer failure ends the rendering with its code.
    layer->failFilter = -108;
    EXPECT_EQ(envelop->FilterSelf(&rect, &image, 3, 0, 1.0, "", 0, 1, 0), -108);
    // Outside the image: nothing at all.
    layer->calls.clear();
    envelop->SetTopPt(200, 1);
    EXPECT_EQ(envelop->FilterSelf(&rect, &image, 3, 0, 1.0, "", 0, 1, 0), 0);
    EXPECT_TRUE(layer->calls.empty());
}

TEST_F(LayoutEnvelop, TheCardsDirtyingAndCropReachItsEnvelopes)
{
    CCard card(&controller, nullptr);
    CLayoutElement* child = card.NewLayoutEnvelop(*envelop, 0);
    ASSERT_NE(child, nullptr);
    const int view = static_cast<CLayoutEnvelopItem*>(child)->GetView();
    ASSERT_NE(view, -1);
    layer->dirtied.clear();
    card.Dirty(1);
    EXPECT_EQ(layer->dirtied, (std::vector<int>{view}));
    card.SetCropPreview(1);
    card.SetCropPreview(0);
    EXPECT_EQ(layer->crops, (std::vector<unsigned char>{1, 0}));
}

} // namespace
