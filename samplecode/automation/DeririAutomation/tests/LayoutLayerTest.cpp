// The layout layer over host stand-in channel ports: the paper per space and
// depth, the page and its header drawn without records, the 16-bit CMYK
// inversion, the messages that dirty its views, the view maps it prepares
// and the conversion data it hands on.
#include "CPILayerLayout.h"

#include "../../../../legacy/Image/LayerFilters/tests/LayerFiltersTestSupport.h"
#include "CLayout.h"
#include "CLayoutElement.h"
#include "CLayoutFillFromVDB.h"
#include "CVDBMarked.h"
#include "Fbl.h"
#include "UVDBDataBase_v3.h"
#include "UVDBTable_v3.h"
#include "CPILayerViewCTNR.h"
#include "CStProfileList.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using layerfilterstest::LayerFiltersTest;
using layerfilterstest::RGBMap;
using qelTypes::TChannelMap;
using qelTypes::VRect;

// The order is top, left, bottom, right, so this is 192 rows of 160 pixels; the rectangles built
// from page.right and page.bottom below rely on the same order.
constexpr VRect kWhole{0, 0, 192, 160};
// A page of a header with a title and a body of one swatch.
constexpr char kPage[] = "<HEADER WIDTH=\"100\" HEIGHT=\"24\" <TEXT STRING=\"Card\" TOP=\"4\" LEFT=\"6\" "
                         "WIDTH=\"80\" HEIGHT=\"16\" FONT_SIZE=\"12\">><BODY WIDTH=\"100\" HEIGHT=\"36\" "
                         "<FILTERCOLOR NAME=\"Color\" TOP=\"4\" LEFT=\"6\" WIDTH=\"60\" HEIGHT=\"28\">>";

// Gives each test a fresh layer with one view. A test sends its messages first, then calls
// prepare, then render, and finally reads the samples back out of the view's port.
class LayoutLayer : public LayerFiltersTest {
protected:
    // The base runs first because the layer is built from the suite and the controller that the
    // fixture inherits.
    void SetUp() override
    {
        LayerFiltersTest::SetUp();
        layer = std::make_unique<CPILayerLayout>(suite(), &controller);
        // The container picks the ID; a negative result means no view was made, and the assertion
        // then ends the set-up.
        view = layer->CreateView(nullptr, CPILayerViewCTNR::kAutomaticID);
        ASSERT_GE(view, 0);
    }
    void TearDown() override
    {
        // The layer goes before the base tears down, since it was constructed over the base's
        // suite and controller.
        layer.reset();
        LayerFiltersTest::TearDown();
    }
    // Sets the colour space, then runs DoParameters and DoPrepare, returning the first code that
    // is not 0. The incoming map is the RGB one for every space, so what differs between spaces
    // comes from SetColorSpace alone. The same rectangle is passed twice.
    int16_t prepare(int16_t space, int depth, VRect rect = kWhole)
    {
        layer->SetColorSpace(space);
        unsigned char changed = 0;
        const TChannelMap map = RGBMap();
        if (const int16_t code = layer->DoParameters(&map, view); code != 0)
            return code;
        return layer->DoPrepare(rect, rect, &map, 3, 1.0, &map, depth, &changed, view);
    }
    // Filters the whole area for the fixture's view. A caller that doesn't care whether anything
    // changed passes nothing, and the local flag takes the result instead.
    int16_t render(unsigned char* changed = nullptr)
    {
        unsigned char flag = 0;
        return layer->DoFilter(nullptr, &kWhole, nullptr, changed ? changed : &flag, nullptr, nullptr, view);
    }
    // The samples of channel c (composites first, then the transparency
    // when c is -1) of the view's port over r.
    std::vector<uint32_t> read(int c, const VRect& r, int depth)
    {
        return portSamples(layer->GetLayerPort(view), c, r, depth);
    }
    static bool all(const std::vector<uint32_t>& v, uint32_t value)
    {
        for (uint32_t x : v)
            if (x != value)
                return false;
        // An empty list counts as a failure, so a rectangle that yields no samples can't pass a
        // check by accident.
        return !v.empty();
    }

    std::unique_ptr<CPILayerLayout> layer;
    int view = -1;
};

// Checks the fill pattern of one pixel. The transparent and the opaque pattern differ in their
// last sample alone, which is the transparency: 0 against 0xFF at 8 bits, or against 0x8000 at 16.
TEST_F(LayoutLayer, PaperOfEachSpaceAndDepthTransparentThenOpaque)
{
    struct Case {
        int16_t space;
        int depth;
        std::vector<uint8_t> transparent, opaque;
    };
    // Copies the 16-bit values as they lie in memory, so the comparison holds in the host's own
    // byte order.
    const auto words = [](std::vector<uint16_t> w) {
        std::vector<uint8_t> out(w.size() * 2);
        std::memcpy(out.data(), w.data(), out.size());
        return out;
    };
    // White differs by space: in Lab the two colour axes sit at their neutral value, 0x80 at 8
    // bits and 0x3FC0 at 16, while the other samples before the transparency are at full scale.
    const Case cases[] = {
        {0, 8, {0xFF, 0xFF, 0xFF, 0xFF, 0x00}, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {3, 8, {0xFF, 0x80, 0x80, 0xFF, 0x00}, {0xFF, 0x80, 0x80, 0xFF, 0xFF}},
        {2, 8, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00}, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {0, 16, words({0x8000, 0x8000, 0x8000, 0x8000, 0}), words({0x8000, 0x8000, 0x8000, 0x8000, 0x8000})},
        {3, 16, words({0x8000, 0x3FC0, 0x3FC0, 0x8000, 0}), words({0x8000, 0x3FC0, 0x3FC0, 0x8000, 0x8000})},
        {2, 16, words({0x8000, 0x8000, 0x8000, 0x8000, 0x8000, 0}),
         words({0x8000, 0x8000, 0x8000, 0x8000, 0x8000, 0x8000})},
    };
    // Just the bytes of the expected pattern are compared, for example 5 for RGB at 8 bits and 12
    // for CMYK at 16; the rest of the buffer is not looked at.
    for (const Case& c : cases) {
        char data[CPILayerLayout::kFillBytes];
        ASSERT_TRUE(CPILayerLayout::PaperFill(c.space, c.depth, false, data));
        EXPECT_EQ(std::memcmp(data, c.transparent.data(), c.transparent.size()), 0)
            << c.space << "/" << c.depth;
        ASSERT_TRUE(CPILayerLayout::PaperFill(c.space, c.depth, true, data));
        EXPECT_EQ(std::memcmp(data, c.opaque.data(), c.opaque.size()), 0) << c.space << "/" << c.depth;
    }
    // A space without a paper is refused, and the marker 1 in the first byte shows that the buffer
    // was not overwritten.
    char data[CPILayerLayout::kFillBytes] = {1};
    EXPECT_FALSE(CPILayerLayout::PaperFill(4, 8, true, data));
    EXPECT_EQ(data[0], 1);
}

TEST_F(LayoutLayer, WithoutARecordSourceThePageAndItsHeaderAreDrawnOnTransparentPaper)
{
    CLayout layout(&controller, nullptr);
    // The length passed includes the terminating zero of the page text, because sizeof counts it.
    ASSERT_EQ(layout.LoadFromStream(kPage, long(sizeof kPage), ""), 0);
    // Cell counts travel as a pointer to a 64-bit integer, so the variable must have that width.
    int64_t one = 1;
    layer->ListenToMessage(CPILayerLayout::kMsgLayout, &layout);
    layer->ListenToMessage(CPILayerLayout::kMsgCellsDown, &one);
    ASSERT_EQ(prepare(0, 8), 0);
    unsigned char changed = 0;
    ASSERT_EQ(render(&changed), 0);
    EXPECT_EQ(changed, 1);
    VRect header{}, rules{}, body{};
    const VRect page = layout.GetBoundsPix(true, 1, 1, layout.GetResolution(), 1.0, &header, &rules, &body);
    // The page has to end inside the rendered area, or the strips to its right and below it would
    // be empty and the paper checks would fail.
    ASSERT_LT(page.right, kWhole.right);
    ASSERT_LT(page.bottom, kWhole.bottom);
    ASSERT_LT(header.top, header.bottom);
    // Inside the page opaque, outside transparent paper.
    EXPECT_TRUE(all(read(-1, page, 8), 0xFF));
    EXPECT_TRUE(all(read(-1, VRect{0, page.right, kWhole.bottom, kWhole.right}, 8), 0));
    EXPECT_TRUE(all(read(0, VRect{page.bottom, 0, kWhole.bottom, kWhole.right}, 8), 0xFF));
    // The header's title is drawn: some of its pixels are not paper.
    const std::vector<uint32_t> title = read(1, header, 8);
    // Asking just for some sample that isn't paper keeps the check independent of the exact glyph
    // shapes.
    EXPECT_FALSE(all(title, 0xFF));
    // The body needs records: it stays paper.
    EXPECT_TRUE(all(read(1, body, 8), 0xFF));
    // A second pass finds every tile up to date.
    ASSERT_EQ(render(&changed), 0);
    // The flag still held 1 from the first pass, so reading 0 shows that DoFilter itself cleared
    // it.
    EXPECT_EQ(changed, 0);
}

TEST_F(LayoutLayer, TheBodyShowsTheRecordsColoursAndTheFilterOriginIsRestored)
{
    // The database engine must be running before a database is created. The inner block ends the
    // life of everything that uses it before the shutdown call.
    fbl::ValentinaInit(1 << 20);
    {
        qeltest::TempDir dir;
        auto db = UVDBDataBase_v3::Create((dir / "library.vdb").c_str());
        ASSERT_TRUE(db);
        auto table = UVDBDataBase_v3::GetColorTable(db);
        ASSERT_TRUE(UVDBTable_v3::AddPrivateFields(table));
        // The field name matches the NAME of the FILTERCOLOR element in the page, which ties the
        // swatch to this column.
        const int colour = UVDBTable_v3::AddField(table, "Color", 100, 0, 0);
        const unsigned char colours[2][4] = {{255, 0, 0, 0}, {0, 0, 255, 0}};
        // Record codes start at 1, so code 1 takes colours[0], red, and code 2 takes colours[1],
        // blue. The record is blanked, filled field by field and then added.
        for (uint32_t code = 1; code <= 2; ++code) {
            UVDBTable_v3::SetBlank(table);
            UVDBTable_v3::SetFieldValue(table, UVDBTable_v3::GetCodeIndex(table), fbl::forAdd,
                                        reinterpret_cast<const char*>(&code), 4);
            UVDBTable_v3::SetFieldValue(table, colour, fbl::forAdd,
                                        reinterpret_cast<const char*>(colours[code - 1]), 4);
            table->AddRecord();
        }
        CVDBMarked records(db);
        CLayoutFillFromVDB filler(&records);
        CLayout layout(&controller, nullptr);
        ASSERT_EQ(layout.LoadFromStream(kPage, long(sizeof kPage), ""), 0);
        const int64_t rows = 2, columns = 1;
        layer->ListenToMessage(CPILayerLayout::kMsgLibrary, &records);
        layer->ListenToMessage(CPILayerLayout::kMsgLayout, &layout);
        layer->ListenToMessage(CPILayerLayout::kMsgFiller, &filler);
        layer->ListenToMessage(CPILayerLayout::kMsgCellsDown, const_cast<int64_t*>(&rows));
        layer->ListenToMessage(CPILayerLayout::kMsgCellsAcross, const_cast<int64_t*>(&columns));
        ASSERT_EQ(prepare(0, 8), 0);
        // Starts the shared filter origin from a known 0, 0, so the two checks after rendering can
        // tell whether it was put back.
        CLayoutElement::SetGlobalFilterOriginPix(72, 0, 0, 1);
        ASSERT_EQ(render(), 0);
        EXPECT_EQ(CLayoutElement::GetGlobalFilterOriginHPix(72, 1), 0);
        EXPECT_EQ(CLayoutElement::GetGlobalFilterOriginVPix(72, 1), 0);

        VRect header{}, rules{}, body{};
        layout.GetBoundsPix(true, rows, columns, layout.GetResolution(), 1.0, &header, &rules, &body);
        // The swatch of each cell (6, 4 to 66, 32 of the cell), inside its frame.
        for (int cell = 0; cell < 2; ++cell) {
            // The element's box of 4 to 32 by 6 to 66 is shrunk by 4 on each side, giving 8 to 28
            // by 10 to 62. Cells are 36 high, so the second swatch is read from body.top + 44 to
            // body.top + 64.
            const VRect swatch{body.top + cell * 36 + 8, body.left + 10, body.top + cell * 36 + 28,
                               body.left + 62};
            for (int c = 0; c < 3; ++c)
                EXPECT_TRUE(all(read(c, swatch, 8), colours[cell][c])) << cell << " " << c;
        }
        // The layer outlives this block, so its pointers to the records, filler and layout are
        // cleared before those locals are destroyed.
        layer->ListenToMessage(CPILayerLayout::kMsgLibrary, nullptr);
        layer->ListenToMessage(CPILayerLayout::kMsgFiller, nullptr);
        layer->ListenToMessage(CPILayerLayout::kMsgLayout, nullptr);
        UVDBDataBase_v3::Close(db);
    }
    fbl::ValentinaShutDown();
}

TEST_F(LayoutLayer, SixteenBitCMYKIsInvertedAfterwards)
{
    // No layout or library is sent here, so the area holds plain transparent paper and the result
    // shows the inversion by itself.
    ASSERT_EQ(prepare(2, 16), 0);
    ASSERT_EQ(render(), 0);
    // Paper 0x8000 becomes no ink (0) in every colour channel; the
    // transparency stays as filled.
    for (int c = 0; c < 4; ++c)
        EXPECT_TRUE(all(read(c, kWhole, 16), 0)) << c;
    // Had the transparency been inverted as well, its 0 would read 0x8000 here.
    EXPECT_TRUE(all(read(-1, kWhole, 16), 0));

    uint16_t pixel[4] = {0, 0x8000, 0x1234, 0x7FFF}, out[4] = {};
    // Each value becomes 0x8000 minus itself: 0x1234 gives 0x6DCC and 0x7FFF gives 1, while 0 and
    // 0x8000 swap.
    CPILayerLayout::InvertCMYK16(pixel, 2, out, 2, 4, nullptr);
    EXPECT_EQ(out[0], 0x8000);
    EXPECT_EQ(out[1], 0);
    EXPECT_EQ(out[2], 0x8000 - 0x1234);
    EXPECT_EQ(out[3], 1);
}

TEST_F(LayoutLayer, ViewsAndEmptyRectanglesAnswerTheirCodes)
{
    unsigned char changed = 0;
    EXPECT_EQ(layer->DoFilter(nullptr, &kWhole, nullptr, &changed, nullptr, nullptr, view + 50), -109);
    // Top and bottom are both 10, so the rectangle has no height. Preparation still answers 0; the
    // code for emptiness comes from the filter call, even though render passes the whole area.
    ASSERT_EQ(prepare(0, 8, VRect{10, 10, 10, 40}), 0);
    EXPECT_EQ(render(), -2036);
    // Returning early with a code must not leave the layer marked as busy.
    EXPECT_FALSE(layer->IsBusy());
}

TEST_F(LayoutLayer, MessagesDirtyTheViewsOnlyWhenAValueChanges)
{
    ASSERT_EQ(prepare(0, 8), 0);
    // Serves as a library by its address alone: the test compares it with what Library() returns
    // and sets null again at the end.
    CVDBMarked* records = reinterpret_cast<CVDBMarked*>(this);
    const double scale = 1.0, other = 2.0;
    const uint8_t no = 0, yes = 1;
    // This is 2 to the power 32 plus 3, so its low 32 bits are 3, which is what the accessors
    // report further down.
    const int64_t one = 1, many = 0x100000003LL;
    const int16_t rgb = 0;
    struct Case {
        int32_t message;
        const void* same;
        const void* changed;
    };
    // Each first value equals what the layer already holds, and each second one differs, except
    // for the colour space. The library message carries the pointer itself, whereas the others
    // point at a value whose type depends on the message.
    const Case cases[] = {
        {CPILayerLayout::kMsgScale, &scale, &other},     {CPILayerLayout::kMsgDirection, &no, &yes},
        {CPILayerLayout::kMsgCompact, &no, &yes},        {CPILayerLayout::kMsgHideBackground, &no, &yes},
        {CPILayerLayout::kMsgCellsAcross, &one, &many},  {CPILayerLayout::kMsgPageNumber, &one, &many},
        {CPILayerLayout::kMsgLibrary, nullptr, records}, {CPILayerLayout::kMsgColorSpace, nullptr, &rgb},
    };
    for (const Case& c : cases) {
        // Rendering clears the dirty state left by the previous case, so what is seen next comes
        // from this message.
        ASSERT_EQ(render(), 0);
        ASSERT_FALSE(layer->IsDirty(view, nullptr));
        // The colour space has no value that leaves the view clean, so its null entry is skipped
        // and not sent.
        if (c.message != CPILayerLayout::kMsgColorSpace) {
            layer->ListenToMessage(c.message, const_cast<void*>(c.same));
            EXPECT_FALSE(layer->IsDirty(view, nullptr)) << c.message;
        }
        layer->ListenToMessage(c.message, const_cast<void*>(c.changed));
        EXPECT_TRUE(layer->IsDirty(view, nullptr)) << c.message;
    }
    // The colour space dirties even when it stays.
    ASSERT_EQ(render(), 0);
    layer->ListenToMessage(CPILayerLayout::kMsgColorSpace, const_cast<int16_t*>(&rgb));
    EXPECT_TRUE(layer->IsDirty(view, nullptr));
    // The low 32 bits are kept; the accessors dirty nothing.
    EXPECT_EQ(layer->CellsAcross(), 3);
    EXPECT_EQ(layer->PageNumber(), 3);
    EXPECT_EQ(layer->Library(), records);
    ASSERT_EQ(render(), 0);
    // Unlike the messages, these setters leave the rendered view valid; a caller wanting a redraw
    // has to dirty it some other way.
    layer->SetPageNumber(9);
    layer->SetRenderingIntent(2);
    layer->SetColorProfileName(NString("@sRGB"));
    EXPECT_FALSE(layer->IsDirty(view, nullptr));
    layer->ListenToMessage(CPILayerLayout::kMsgLibrary, nullptr);
}

TEST_F(LayoutLayer, PreparationMapsForRGBCMYKAndLab)
{
    struct Case {
        int16_t space;
        int16_t mode;
        uint64_t composite;
    };
    // One view is prepared three times, so each preparation must replace the maps of the one
    // before. The composite mask has four bits set for RGB and Lab and five for CMYK, one more
    // than the colour channels.
    for (const Case& c : {Case{0, 3, 15}, Case{2, 4, 31}, Case{3, 9, 15}}) {
        ASSERT_EQ(prepare(c.space, 8), 0);
        CPILayerView* v = layer->GetLayerViewCTNR()->GetView(view);
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->GetViewMap().mode, c.mode) << c.space;
        EXPECT_EQ(v->GetViewMap().composite, c.composite) << c.space;
        EXPECT_EQ(v->GetViewMap().transparency, 1u) << c.space;
    }
}

TEST_F(LayoutLayer, TheConversionRunsFromTheMonitorProfileOnlyWithAProfileName)
{
    // Fixes the monitor profile for this test, so the outcome does not depend on the machine's
    // display.
    qeltest::ScopedEnv monitor("QEL_MONITOR_PROFILE", "@sRGB");
    const TChannelMap map = RGBMap();
    ASSERT_EQ(layer->DoParameters(&map, view), 0);
    // A monitor profile is available at this point, yet both names stay empty because the layer
    // has no profile name of its own.
    EXPECT_STREQ(layer->ConvertFilter().Data().srcProfile, "");
    EXPECT_STREQ(layer->ConvertFilter().Data().dstProfile, "");
    // The length is given explicitly because the fifth byte, the transparency, is 0. These are the
    // bytes of transparent 8-bit RGB paper, on a layer whose space was not set.
    EXPECT_EQ(std::memcmp(layer->FillFilter().GetFilterDataAddr(), "\xFF\xFF\xFF\xFF\x00", 5), 0);

    layer->SetColorProfileName(NString("Display P3"));
    layer->SetRenderingIntent(1);
    // The setters alone aren't relied on: DoParameters runs again to build the conversion data
    // from the new name and intent.
    ASSERT_EQ(layer->DoParameters(&map, view), 0);
    char monitorName[512] = {};
    ASSERT_TRUE(CStProfileList::GetMonitorProfileName(monitorName, sizeof monitorName));
    EXPECT_STREQ(monitorName, "sRGB IEC61966-2.1");
    EXPECT_STREQ(layer->ConvertFilter().Data().srcProfile, monitorName);
    EXPECT_STREQ(layer->ConvertFilter().Data().dstProfile, "Display P3");
    EXPECT_EQ(layer->ConvertFilter().Data().intent, 1);

    // "Display P3" has 10 characters and needs 11 bytes with its terminating zero. A buffer of 10
    // is therefore refused, and its first byte keeps the marker.
    char name[11] = {};
    EXPECT_TRUE(layer->GetColorProfileName(name, 11));
    EXPECT_STREQ(name, "Display P3");
    char small[10] = {'x'};
    EXPECT_FALSE(layer->GetColorProfileName(small, 10));
    EXPECT_EQ(small[0], 'x');
}

} // namespace
