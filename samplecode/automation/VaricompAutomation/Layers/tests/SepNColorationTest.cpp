// The separation coloration layer: the coloration it builds from the
// separation by view mode, its source channels and its messages.
#include "CNewDataController.h"
#include "CPILayerSepNColoration.h"
#include "CSeparation.h"
#include "CSeparationItem.h"
#include "CStPrefColorSettings.h"
#include "HostFixture.h"
#include "NColoration.h"
#include "NColorationItem.h"
#include "NProfile.h"

#include <gtest/gtest.h>

namespace {

using qelTypes::TChannelMap;
using qelTypes::VRect;

// The RGB working profile is set through static calls and so outlives a test. The fixture saves
// it, switches to sRGB for the test and puts the saved one back.
class SepNColoration : public qelhost::testing::HostFixture {
protected:
    void SetUp() override
    {
        HostFixture::SetUp();
        CStPrefColorSettings::GetRGBWorkingProfile(_rgb);
        CStPrefColorSettings::SetRGBWorkingProfile("sRGB IEC61966-2.1");
    }
    void TearDown() override
    {
        // Teardown mirrors SetUp: the profile is restored while the host fixture is still up, and
        // the base class goes last.
        CStPrefColorSettings::SetRGBWorkingProfile(_rgb);
        HostFixture::TearDown();
    }
    NString _rgb;
    PSChannelPortsSuite1* suite() { return const_cast<PSChannelPortsSuite1*>(ports()); }
    CNewDataController memory;
    // Constructed from the address of the controller, so it has to stay declared after it: members
    // are built in declaration order and destroyed in reverse.
    CSeparation set{&memory};
    // The coloration's profile: sRGB.
    NProfile srgb()
    {
        const std::string text = "<ProfileInfo Alias=\"@sRGB\" Space=\"RGB\"/>";
        return NProfile(text.c_str(), unsigned(text.size()), 0, nullptr);
    }

    struct TEntry {
        int channel;
        std::string method;
        int opacity;
    };
    // Reads the coloration's items back through their attribute keys, in order, so that a test can
    // compare plain values. Each entry starts zeroed.
    static std::vector<TEntry> entries(NColoration& c)
    {
        std::vector<TEntry> out;
        for (int k = 0; k < c.Size(NColoration::kSizeAll); ++k) {
            NColorationItem* item = c.GetAt(unsigned(k));
            TEntry e{};
            NString method;
            item->AttributeForKey("ChannelNo", &e.channel);
            item->AttributeForKey("Method", method);
            item->AttributeForKey("Opacity", &e.opacity);
            // The text is copied into the entry because the NString it comes from ends with this
            // loop pass.
            e.method = method.CStr(NString::kEncodingUTF8);
            out.push_back(e);
        }
        return out;
    }
};

TEST_F(SepNColoration, ItemsAreNumberedOverAllItems)
{
    CSeparationItem* hidden = set.NewItem(nullptr);
    hidden->SetVisible(0);
    CSeparationItem* a = set.NewItem(nullptr);
    a->SetOpacity(50);
    set.NewItem(nullptr);
    CPILayerSepNColoration layer(suite(), &memory, &set, srgb());
    ASSERT_EQ(layer.CreateView(nullptr, 2), 2);
    TChannelMap rgb{};
    rgb.mode = 3;
    rgb.composite = 7;

    int view = 2;
    layer.ListenToMessage(16129, &view); // pigments over the composite
    EXPECT_EQ(layer.GetViewMode(2), 1);
    EXPECT_TRUE(layer.IsEnable(2));
    // The message only selects the mode; the coloration is read after DoParameters has built it
    // from the separation and the map passed in.
    EXPECT_EQ(layer.DoParameters(&rgb, 2), 0);
    NColoration& c = *layer.GetSepColoration();
    // Channels count from zero. The composites take 0 to 2 and the hidden item still uses up 3,
    // which leaves 4 and 5 for the visible ones. In mode 0 below no composites come first, so the
    // same item drops to channel 1.
    auto e = entries(c);
    ASSERT_EQ(e.size(), 2u) << "the hidden item gets no coloration item";
    EXPECT_EQ(e[0].channel, 4) << "three composites, then position 1";
    EXPECT_EQ(e[0].method, "Pigment");
    EXPECT_EQ(e[0].opacity, 128) << "50 % of 255, rounded half away from zero";
    EXPECT_EQ(e[1].channel, 5);
    NString copy;
    ASSERT_TRUE(c.AttributeForKey("CopySource", copy));
    EXPECT_EQ(std::string(copy.CStr(NString::kEncodingUTF8)), "Y");

    layer.ListenToMessage(16128, &view);
    EXPECT_EQ(layer.DoParameters(&rgb, 2), 0);
    // The reference c was taken before the mode changed, so the layer must have rebuilt the same
    // coloration object. Two entries again, not four, show that the earlier ones were replaced.
    e = entries(c);
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[0].channel, 1);
    EXPECT_EQ(e[0].method, "Multiply");
    ASSERT_TRUE(c.AttributeForKey("CopySource", copy));
    EXPECT_EQ(std::string(copy.CStr(NString::kEncodingUTF8)), "N");

    // A view above 1024 always renders in mode 0; its enabling still works.
    int far = 1500;
    layer.ListenToMessage(16130, &far);
    EXPECT_EQ(layer.GetViewMode(1500), 0);
    layer.ListenToMessage(16126, &view);
    EXPECT_FALSE(layer.IsEnable(2));
}

TEST_F(SepNColoration, SourceChannels)
{
    CPILayerSepNColoration layer(suite(), &memory, &set, srgb());
    ASSERT_EQ(layer.CreateView(nullptr, 1), 1);
    TChannelMap rgb{};
    rgb.mode = 3;
    rgb.composite = 7;
    // Four rows of five columns, so the expected cost is 20 pixels.
    const VRect dst{0, 0, 4, 5};
    VRect src{};
    TChannelMap map{};
    int mode = 0;
    double rate = 0, cost = 0;
    ASSERT_EQ(layer.CalculateSrcInfo(&src, &map, &mode, &rate, &cost, &dst, nullptr, 3, 1.0, &rgb, 1), 0);
    EXPECT_EQ(map.extra, 1u) << "an empty separation still asks for one channel";
    EXPECT_EQ(map.composite, 0u);
    EXPECT_EQ(mode, 7);
    EXPECT_EQ(cost, 20.0);
    set.NewItem(nullptr);
    set.NewItem(nullptr);
    int view = 1;
    layer.ListenToMessage(16129, &view);
    // The items were added after the layer was created and are still counted: two give the mask 3.
    // Mode 1 also needs the picture underneath, so composites and mode now come from the layer's
    // map, where mode 0 asked for no composites and returned 7.
    ASSERT_EQ(layer.CalculateSrcInfo(&src, &map, &mode, &rate, &cost, &dst, nullptr, 3, 1.0, &rgb, 1), 0);
    EXPECT_EQ(map.extra, 3u);
    EXPECT_EQ(map.composite, 7u);
    EXPECT_EQ(mode, 3);
}

} // namespace
