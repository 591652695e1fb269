// The coloration layer of the mask plug-in: the coloration it builds from
// a mask separation in each view mode, the channels it asks of the mask
// layer, and the preview messages that choose a view's mode.
#include "LayerFiltersTestSupport.h"

#include "CNewDataController.h"
#include "CPILayerFilterCTNR.h"
#include "CPILayerNMSepNColoration.h"
#include "NColoration.h"
#include "NColorationItem.h"
#include "NMSeparation.h"

#include <string>

namespace layerfilterstest {
namespace {

// Both overloads give the attribute's text as UTF-8 without a byte order mark, so that it compares
// equal to a plain literal.
std::string attr(const NColorationItem* item, const char* key)
{
    NString value;
    item->AttributeForKey(key, value);
    return NString::RemoveBOMEncoding(value.Data(NString::kEncodingUTF8));
}

std::string attr(const NColoration* coloration, const char* key)
{
    NString value;
    coloration->AttributeForKey(key, value);
    return NString::RemoveBOMEncoding(value.Data(NString::kEncodingUTF8));
}

// The layer is given the address of the separation, so a test edits the separation directly and
// then asks the layer to rebuild its coloration. TearDown drops the layer before the base fixture,
// whose suite it was built with.
class LayerNMSepNColoration : public LayerFiltersTest {
protected:
    // The hidden index counts within this call, not within the separation; the default of -1
    // matches no item, so none is hidden.
    void addItems(int count, int hidden = -1)
    {
        for (int i = 0; i < count; ++i) {
            auto* item = new NMSeparationItem();
            const float colour[4] = {float(i) / 4.0f, 0.5f, 1.0f, 0};
            item->SetColorationRGB(colour);
            if (i == hidden)
                item->SetAttributeForKey("Visible", 0);
            separation.PushBack(item, false);
        }
    }
    NColoration& coloration() { return *layer->GetMaskColoration(); }
    // Reads one attribute of every coloration entry in order, so a single comparison checks the
    // number of entries, their order and their values.
    std::vector<std::string> column(const char* key)
    {
        std::vector<std::string> out;
        for (unsigned i = 0; i < unsigned(coloration().Size(NColoration::kSizeAll)); ++i)
            out.push_back(attr(coloration().GetAt(i), key));
        return out;
    }
    CNewDataController memory;
    NMSeparation separation;
    std::unique_ptr<CPILayerNMSepNColoration> layer;
    void SetUp() override
    {
        LayerFiltersTest::SetUp();
        layer = std::make_unique<CPILayerNMSepNColoration>(suite(), &memory, &separation, nullptr);
    }
    void TearDown() override
    {
        layer.reset();
        LayerFiltersTest::TearDown();
    }
};

using V = std::vector<std::string>;

// The second argument of Separation2Coloration is the view mode. Mode 0 shows the visible masks,
// mode 2 disables the masks and multiplies one further channel, and mode 3 gives the masks without
// that channel.
TEST_F(LayerNMSepNColoration, ColorationsByViewMode)
{
    // Item 0 is hidden, so the only mask left must keep channel 1; numbering the visible items
    // alone would give 0.
    addItems(2, 0);
    TChannelMap map{};
    map.mode = 3;
    layer->Separation2Coloration(&map, 0);
    // The background first, then the visible item on its own position.
    EXPECT_EQ(column("ChannelNo"), (V{"-2", "1"}));
    EXPECT_EQ(column("Method"), (V{"Disable", "Multiply"}));
    EXPECT_EQ(column("ChannelName")[0], "Background");
    EXPECT_EQ(column("Opacity"), (V{"255", "255"}));
    EXPECT_EQ(attr(&coloration(), "CopySource"), "N");

    // With the first item visible again and one more added there are three masks, on channels 0 to
    // 2, which puts the extra channel on 3.
    separation.GetAt(0)->SetAttributeForKey("Visible", 1);
    addItems(1);
    layer->Separation2Coloration(&map, 2);
    EXPECT_EQ(column("Method"), (V{"Disable", "Disable", "Disable", "Disable", "Multiply"}));
    EXPECT_EQ(column("ChannelNo"), (V{"-2", "0", "1", "2", "3"})) << "the delta-E channel after the masks";

    layer->Separation2Coloration(&map, 3);
    EXPECT_EQ(column("Method"), (V{"Disable", "Multiply", "Multiply", "Multiply"}));
}

TEST_F(LayerNMSepNColoration, RgbExportStartsAfterTheCompositeAndMethodsFollowTheSubtraction)
{
    addItems(2);
    separation.SetExportRGB(1); // no subtraction
    // The map's mode decides how many composite channels come before the masks: mode 3 places the
    // first mask on channel 3, and mode 0, used at the end, places it on channel 1.
    TChannelMap map{};
    map.mode = 3;
    layer->Separation2Coloration(&map, 1);
    EXPECT_EQ(column("ChannelNo"), (V{"-2", "3", "4"}));
    EXPECT_EQ(column("Method"), (V{"Disable", "Pigment", "Pigment"}));
    EXPECT_EQ(attr(&coloration(), "CopySource"), "Y");
    EXPECT_EQ(attr(&coloration(), "UseSourceProfile"), "Y");
    // In mode 0 the export setting is still 1, yet the masks multiply and the source is not
    // copied: the RGB treatment belongs to mode 1 here.
    layer->Separation2Coloration(&map, 0);
    EXPECT_EQ(column("Method"), (V{"Disable", "Multiply", "Multiply"}));
    EXPECT_EQ(attr(&coloration(), "CopySource"), "N");

    // A subtraction multiplies also over the RGB.
    separation.SetExportRGB(2);
    layer->Separation2Coloration(&map, 1);
    EXPECT_EQ(column("Method"), (V{"Disable", "Multiply", "Multiply"}));
    // A bitmap or grey map puts one composite channel ahead.
    map.mode = 0;
    layer->Separation2Coloration(&map, 1);
    EXPECT_EQ(column("ChannelNo"), (V{"-2", "1", "2"}));
}

// Each case fills the separation afresh and checks which channels the layer asks for to produce
// one rectangle.
TEST_F(LayerNMSepNColoration, ChannelsAskedOfTheMaskLayer)
{
    const VRect rect{0, 0, 10, 20};
    TChannelMap layerMap{};
    layerMap.composite = 7;
    struct TCase {
        int items;
        int exportRGB;
        int deltaE;
        uint64_t alpha, composite;
        int kind;
    } cases[] = {{0, 0, 1, 1, 0, 7}, {3, 0, 0, 0x7, 0, 7}, {3, 0, 1, 0xF, 0, 7}, {2, 1, 0, 0x3, 7, 3}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.items * 10 + c.exportRGB);
        separation.Clear();
        addItems(c.items);
        separation.SetExportRGB(c.exportRGB);
        separation.SetExportDeltaE(c.deltaE != 0);
        VRect source{};
        TChannelMap map{};
        int kind = 0;
        double rate = 0, cost = 0;
        ASSERT_EQ(
            layer->CalculateSrcInfo(&source, &map, &kind, &rate, &cost, &rect, nullptr, 0, 0.5, &layerMap, 0),
            0);
        EXPECT_TRUE(source.top == rect.top && source.left == rect.left && source.bottom == rect.bottom &&
                    source.right == rect.right);
        EXPECT_EQ(map.mode, -1);
        EXPECT_EQ(map.extra, c.alpha);
        EXPECT_EQ(map.composite, c.composite);
        EXPECT_EQ(kind, c.kind);
        EXPECT_EQ(rate, 0.5);
        // The cost is the area of the rectangle: 10 rows by 20 columns.
        EXPECT_EQ(cost, 200.0);
    }
}

// The message's argument points to a view index, and the mode is kept by view.
TEST_F(LayerNMSepNColoration, PreviewMessagesChooseTheModeOfTheirView)
{
    addItems(1);
    TChannelMap channels{};
    auto container = std::make_unique<CPILayerFilterCTNR>(suite(), &memory, &channels, nullptr);
    container->AddFilter(layer.get());
    // The identifier is written by the container, so later calls use the returned index and not an
    // assumed one.
    int view = container->CreateView(nullptr, -2);
    ASSERT_GE(view, 0);
    layer->Enable(0, view);
    // Every message must also leave the view enabled, whichever mode it selects.
    struct TCase {
        int32_t message;
        int mode;
    } cases[] = {{16129, 2}, {16130, 3}, {16128, 0}};
    for (const TCase& c : cases) {
        layer->ListenToMessage(c.message, &view);
        EXPECT_EQ(layer->GetViewMode(view), c.mode);
        EXPECT_TRUE(layer->IsEnable(view));
    }
    layer->ListenToMessage(16125, &view);
    EXPECT_FALSE(layer->IsEnable(view));

    // A view past the table keeps no mode, is still switched on, and its
    // parameters are those of mode 0.
    layer->ListenToMessage(16130, &view);
    int far = 2000;
    layer->ListenToMessage(16129, &far);
    EXPECT_EQ(layer->GetViewMode(2000), 0);
    EXPECT_EQ(layer->GetViewMode(view), 3);
    EXPECT_TRUE(layer->IsEnable());
    container->DisposeView(view);
    // The container goes first while the fixture's layer is still used below, so the container
    // must not own the filters added to it.
    container.reset();
    TChannelMap map{};
    map.mode = 3;
    // One mask and a multiplied entry is the mode 0 result; mode 2 would add a disabled mask
    // entry. A negative index has to fall back in the same way as one past the end.
    layer->DoParameters(&map, 2000);
    EXPECT_EQ(column("Method"), (V{"Disable", "Multiply"}));
    layer->DoParameters(&map, -5);
    EXPECT_EQ(column("Method"), (V{"Disable", "Multiply"}));
}

} // namespace
} // namespace layerfilterstest
