#include "FailEachCall.h"
#include "HostFixture.h"
#include "PSChannelCommands.h"
#include "PSChannelInfo.h"
#include "PSDocumentInfo.h"

#include <string>

namespace {

using namespace qelhost;
using namespace qelhost::testing;

class ChannelInfo : public HostFixture {
protected:
    int32_t spot(const char* name, uint32_t cls, std::vector<TColorComponent> c, uint32_t opacity = 100,
                 uint32_t meaning = FourCC("Spot"))
    {
        return PSChannelCreate(control(), desc(), name, &opacity, cls, uint32_t(c.size()), c.data(), &meaning);
    }
};

TEST_F(ChannelInfo, AnRGBDocumentWithASpotChannel)
{
    rgbDocument(10, 10);
    ASSERT_EQ(spot("\xEF\xBB\xBFPANTONE 485", FourCC("CMYC"),
                   {{FourCC("Cyn "), 0, 0}, {FourCC("Mgnt"), 0, 95.4}, {FourCC("Ylw "), 0, 100}, {FourCC("Blck"), 0, 0.5}},
                   80),
              0);
    std::vector<TChannelInfo> channels(2);
    ASSERT_EQ(PSGetChannelInfo(4, channels), 0);
    ASSERT_EQ(channels.size(), 4u);
    const char* names[] = {"Red", "Green", "Blue"};
    const int16_t colours[3][4] = {{0, 255, 255, 0}, {255, 0, 255, 0}, {255, 255, 0, 0}};
    for (int i = 0; i < 3; ++i) {
        const TChannelInfo& c = channels[size_t(i)];
        EXPECT_EQ(std::string(c.name), std::string("\xEF\xBB\xBF") + names[i]);
        EXPECT_EQ(c.itemIndex, i + 1);
        EXPECT_EQ(c.visible, 1);
        EXPECT_EQ(c.hasOptions, 0);
        EXPECT_EQ(c.colorSpace, 0);
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(c.color[k], colours[i][k]) << i << k;
    }
    const TChannelInfo& s = channels[3];
    EXPECT_STREQ(s.name, "\xEF\xBB\xBFPANTONE 485");
    EXPECT_EQ(s.hasOptions, 1);
    EXPECT_EQ(s.opacity, 80);
    EXPECT_EQ(s.colorIndicates, FourCC("Spot"));
    EXPECT_EQ(s.colorSpace, 2);
    const int16_t cmyk[4] = {0, 95, 100, 1};
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(s.color[k], cmyk[k]) << k;
    EXPECT_EQ(s.reserved, 0u);
}

TEST_F(ChannelInfo, ALabSpotColourKeepsRoundedComponents)
{
    rgbDocument(10, 10);
    ASSERT_EQ(spot("Lab", FourCC("LbCl"), {{FourCC("Lmnc"), 0, 52.5}, {FourCC("A   "), 0, -0.5}, {FourCC("B   "), 0, -20.4}}),
              0);
    std::vector<TChannelInfo> channels;
    ASSERT_EQ(PSGetChannelInfo(4, channels), 0);
    ASSERT_EQ(channels.size(), 4u);
    EXPECT_EQ(channels[3].colorSpace, 3);
    EXPECT_EQ(channels[3].color[0], 53);
    EXPECT_EQ(channels[3].color[1], -1);
    EXPECT_EQ(channels[3].color[2], -20);
    EXPECT_EQ(channels[3].color[3], 0);
}

TEST_F(ChannelInfo, ModeChannelColoursFollowTheDocumentMode)
{
    struct Case {
        ImageMode mode;
        int32_t count;
        int16_t space;
        int16_t first[4];
        int16_t last[4];
    } const cases[] = {
        {ImageMode::CMYK, 4, 2, {0, 255, 255, 255}, {255, 255, 255, 0}},
        {ImageMode::Lab, 3, 2, {0, 255, 255, 255}, {255, 255, 0, 255}},
        {ImageMode::Gray, 1, 4, {0, 0, 0, 0}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        host().newDocument("Mode", c.mode, 8, 4, 4, 72);
        std::vector<TChannelInfo> channels;
        ASSERT_EQ(PSGetChannelInfo(c.count, channels), 0);
        ASSERT_EQ(channels.size(), size_t(c.count));
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(channels.front().color[k], c.first[k]) << int(c.mode) << k;
            EXPECT_EQ(channels.back().color[k], c.last[k]) << int(c.mode) << k;
        }
        EXPECT_EQ(channels.front().colorSpace, c.space);
    }
}

TEST_F(ChannelInfo, ACountOfZeroListsNothingAndAFailureKeepsWhatWasListed)
{
    rgbDocument(10, 10);
    std::vector<TChannelInfo> channels(3);
    EXPECT_EQ(PSGetChannelInfo(0, channels), 0);
    EXPECT_TRUE(channels.empty());
    // Index 4 does not exist: the three before it stay.
    EXPECT_NE(PSGetChannelInfo(5, channels), 0);
    EXPECT_EQ(channels.size(), 3u);
}

TEST_F(ChannelInfo, AFailureAtEachHostCallLeavesNothingBehind)
{
    rgbDocument(10, 10);
    ASSERT_EQ(spot("Spot", FourCC("RGBC"), {{FourCC("Rd  "), 0, 10}, {FourCC("Grn "), 0, 20}, {FourCC("Bl  "), 0, 30}}), 0);
    failEachHostCall(
        host(),
        [&] {
            std::vector<TChannelInfo> channels;
            const int32_t err = PSGetChannelInfo(4, channels);
            if (err == 0 && !host().failCall.fired) {
                EXPECT_EQ(channels.size(), 4u);
            }
            return err;
        });
}

} // namespace
