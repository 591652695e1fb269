// One fill from the channel records the host gives for a document made in
// the host stand-in.
#include "CStConvertColor.h"
#include "HostFixture.h"
#include "NColor.h"
#include "NColoration.h"
#include "NColorationItem.h"
#include "NGradient.h"
#include "PSChannelCommands.h"
#include "PSChannelInfo.h"
#include "UNColoration.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace qelhost;
using namespace qelhost::testing;

class ChannelMapFromHost : public HostFixture {
protected:
    // Creates a channel of meaning "Spot" at opacity 100 and returns the host's error code, 0 for
    // success. The component count comes from the vector, so an RGBC colour passes 3 and a CMYC
    // colour 4.
    int32_t spot(const char* name, uint32_t cls, std::vector<TColorComponent> c)
    {
        uint32_t opacity = 100;
        uint32_t meaning = FourCC("Spot");
        return PSChannelCreate(control(), desc(), name, &opacity, cls, uint32_t(c.size()), c.data(),
                               &meaning);
    }
};

TEST_F(ChannelMapFromHost, AnRGBDocumentWithTwoSpotChannels)
{
    CStConvertColor converter;
    rgbDocument(8, 8);
    ASSERT_EQ(spot("\xEF\xBB\xBFPANTONE Red", FourCC("RGBC"),
                   {{FourCC("Rd  "), 0, 230}, {FourCC("Grn "), 0, 10}, {FourCC("Bl  "), 0, 40}}),
              0);
    ASSERT_EQ(spot("\xEF\xBB\xBFVarnish", FourCC("CMYC"),
                   {{FourCC("Cyn "), 0, 0},
                    {FourCC("Mgnt"), 0, 0},
                    {FourCC("Ylw "), 0, 100},
                    {FourCC("Blck"), 0, 0}}),
              0);
    std::vector<TChannelInfo> channels;
    ASSERT_EQ(PSGetChannelInfo(5, channels), 0);
    ASSERT_EQ(channels.size(), 5u);

    qelTypes::TChannelMap map{};
    // The map must agree with the five records read above: 0x7 sets bits 0 to 2 for Red, Green and
    // Blue, 0x3 sets two bits for the spots.
    map.mode = 3;
    map.composite = 0x7;
    map.extra = 0x3;
    NColoration coloration(int(NColor::kSpaceRGB), NString(""), 0, nullptr);
    UNColoration::FillColorationFromMap(&coloration, &map, channels, NString("Paper"), true, 0);
    // One background, three composites and two spots. The loop below indexes six-entry tables with
    // i, so a wrong count has to end the test here.
    ASSERT_EQ(coloration.Size(NColoration::kSizeAll), 6);

    const char* names[] = {"Paper", "Red", "Green", "Blue", "PANTONE Red", "Varnish"};
    // A composite channel gets the complement of its light, so Red is 0, 255, 255. Varnish was
    // given as 100 percent yellow and arrives converted to RGB as 255, 255, 0.
    const int colours[6][3] = {{255, 255, 255}, {0, 255, 255}, {255, 0, 255},
                               {255, 255, 0},   {230, 10, 40}, {255, 255, 0}};
    int i = 0;
    for (auto it = coloration.Begin(); it != coloration.End(); ++it, ++i) {
        SCOPED_TRACE(names[i]);
        auto* item = dynamic_cast<NColorationItem*>(*it);
        NString name;
        item->AttributeForKey("ChannelName", name);
        // The names were created with a leading UTF-8 mark but compare equal without it.
        EXPECT_EQ(name.Data(NString::kEncodingUTF8), names[i]);
        // The background has no record and gives -1; the others sit one place behind their item,
        // so item 4 is channel 3.
        EXPECT_EQ(UNColoration::GetChannelNoFromChannelInfo(name, channels), i == 0 ? -1 : i - 1);
        const NColor colour = (*item->GradientAddr())[0];
        for (unsigned k = 0; k < 3; ++k)
            EXPECT_NEAR(colour.Component8(k), colours[i][k], 1) << k;
    }
}

} // namespace
