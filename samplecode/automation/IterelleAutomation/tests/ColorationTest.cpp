// The preview coloration of a document's channels: the background item,
// one item a channel with its number, display colour, opacity, blend and
// visibility by the channel-visibility counters, the profile name escaped
// in the mark-up, and the prepared filter.
#include "IterelleTesting.h"

#include "qelColor.h"

#include <gtest/gtest.h>

#include <cstring>

namespace iterelletest {
namespace {

TChannelInfo channel(const char* name, bool alpha, bool visible, int16_t space = 0,
                     std::initializer_list<int16_t> color = {0, 0, 0, 0}, int32_t opacity = 100,
                     const char* kind = "MskA")
{
    TChannelInfo c{};
    std::snprintf(c.name, sizeof c.name, "%s", name);
    c.visible = visible;
    c.hasOptions = alpha;
    c.colorSpace = space;
    int i = 0;
    for (int16_t v : color)
        c.color[i++] = v;
    c.opacity = opacity;
    c.colorIndicates = FourCC(*reinterpret_cast<const char(*)[5]>(kind));
    return c;
}

class RepeatColoration : public RepeatHost {
protected:
    void build(uint32_t mode, bool composite, bool transparency)
    {
        release();
        repeat->SetError(0);
        repeat->ChannelInfo2Coloration(&coloration, &filter, mode, composite, transparency);
    }
    void release()
    {
        if (coloration)
            qelColor_DeleteColoration(&coloration);
        if (filter)
            qelColor_DeleteFilter(&filter);
    }
    void TearDown() override
    {
        release();
        RepeatHost::TearDown();
    }
    int32_t items()
    {
        int32_t n = 0;
        EXPECT_EQ(qelColor_GetColorationInformation(coloration, 0, &n, sizeof n), 0);
        return n;
    }
    std::string attribute(void* object, const char* key)
    {
        char buffer[256] = {};
        uint64_t size = sizeof buffer;
        if (qelColor_GetAttribute(object, key, buffer, &size) != 0)
            return "<none>";
        return std::string(buffer, strnlen(buffer, sizeof buffer));
    }
    std::string item(int index, const char* key)
    {
        return attribute(qelColor_GetColorationItemAddr(coloration, index), key);
    }
    std::string gradient(int index)
    {
        std::vector<char> buffer(8192, '\0');
        uint64_t size = buffer.size();
        if (qelColor_GetColorationItemXMLObject(qelColor_GetColorationItemAddr(coloration, index), coloration,
                                                "Gradient", buffer.data(), &size) != 0)
            return "<none>";
        return buffer.data();
    }
    void* coloration = nullptr;
    void* filter = nullptr;
};

TEST_F(RepeatColoration, AGreyDocumentWithOneChannelIsBlackOnWhite)
{
    repeat->Channels() = {channel("Gray", false, true, 4, {200})};
    repeat->SetRGBProfileName("sRGB IEC61966-2.1");
    build(FourCC("Grys"), false, false);
    ASSERT_NE(coloration, nullptr);
    ASSERT_NE(filter, nullptr);
    ASSERT_EQ(items(), 2);
    EXPECT_EQ(item(0, "ChannelName"), "Fondo");
    EXPECT_EQ(item(0, "ChannelNo"), "-2");
    EXPECT_EQ(item(0, "Method"), "Disable");
    EXPECT_EQ(item(1, "ChannelNo"), "0");
    EXPECT_NE(gradient(1).find(">0,0,0@0.00;"), std::string::npos) << gradient(1);
    EXPECT_NE(item(1, "Visible"), "N");
}

TEST_F(RepeatColoration, DisplayColoursOpacitiesAndNumbers)
{
    repeat->Channels() = {channel("Red", false, true),
                          channel("Green", false, true),
                          channel("Blue", false, true),
                          channel("Mask", true, true, 0, {0x1FF, 0x80, 0x00}, 40),
                          channel("Ink", true, true, 2, {255, 255, 255, 255}, 100, "Spot"),
                          channel("Soft", true, true, 2, {0, 0, 0, 0}, 0, "Spot")};
    repeat->SetRGBProfileName("sRGB IEC61966-2.1");
    build(FourCC("RGBC"), false, true);
    ASSERT_NE(coloration, nullptr) << repeat->Error();
    ASSERT_EQ(items(), 7);
    // With a transparency band the alpha channels move up by one.
    EXPECT_EQ(item(3, "ChannelNo"), "2");
    EXPECT_EQ(item(4, "ChannelNo"), "4");
    EXPECT_EQ(item(5, "ChannelNo"), "5");
    // The low bytes of an RGB colour; opacity in 0..255.
    EXPECT_NE(gradient(4).find(">255,128,0@0.00;"), std::string::npos) << gradient(4);
    EXPECT_EQ(item(4, "Opacity"), "102");
    EXPECT_EQ(item(4, "Method"), "Pigment");
    // A spot channel: solidity 100 gives 255, solidity 0 gives 128.
    EXPECT_EQ(item(5, "Opacity"), "255");
    EXPECT_EQ(item(6, "Opacity"), "128");
    // The host's CMYK colours are inverted: all 255 is no ink, white.
    EXPECT_NE(gradient(5).find(">255,255,255@0.00;"), std::string::npos) << gradient(5);

    build(FourCC("RGBC"), false, false);
    ASSERT_NE(coloration, nullptr);
    EXPECT_EQ(item(4, "ChannelNo"), "3");
}

TEST_F(RepeatColoration, VisibilityFollowsTheCountersAndTheCompositeFlag)
{
    repeat->Channels() = {channel("Red", false, false), channel("Green", false, true),
                          channel("Blue", false, true), channel("Alpha", true, false),
                          channel("Shown", true, true)};
    repeat->SetRGBProfileName("sRGB IEC61966-2.1");
    build(FourCC("RGBC"), false, false);
    ASSERT_NE(coloration, nullptr);
    // A hidden red channel of an RGB image takes part flat.
    EXPECT_NE(item(1, "Visible"), "N");
    EXPECT_EQ(item(4, "Visible"), "N");
    EXPECT_NE(item(5, "Visible"), "N");

    // With the colours from the image's own bands only the alpha channels are coloured.
    build(FourCC("RGBC"), true, false);
    ASSERT_NE(coloration, nullptr);
    EXPECT_EQ(attribute(coloration, "CopySource"), "Y");
    EXPECT_EQ(item(2, "Visible"), "N");
    EXPECT_EQ(item(1, "Visible"), "N");
    EXPECT_NE(item(5, "Visible"), "N");

    // A CMYK document: the flat curve is for RGB only.
    repeat->Channels() = {channel("C", false, false), channel("M", false, true), channel("Y", false, true),
                          channel("K", false, true)};
    build(FourCC("ECMY"), false, false);
    ASSERT_NE(coloration, nullptr);
    EXPECT_EQ(item(1, "Visible"), "N");
    EXPECT_FALSE(repeat->VisibleAllBaseChannels(FourCC("ECMY")));
    EXPECT_TRUE(repeat->VisibleAllBaseChannels(FourCC("RGBC")));
    EXPECT_TRUE(repeat->VisibleAllBaseChannels(FourCC("Mlth")));
}

// A name that would close the attribute and add one of its own, unescaped,
// stays one name: no such profile, so no coloration (and no item of
// another colour space) comes out.
TEST_F(RepeatColoration, TheProfileNameIsEscapedInTheMarkUp)
{
    repeat->Channels() = {channel("Red", false, true), channel("Green", false, true),
                          channel("Blue", false, true)};
    repeat->SetRGBProfileName("sRGB IEC61966-2.1\" Space=\"CMYK");
    build(FourCC("RGBC"), false, false);
    EXPECT_EQ(coloration, nullptr);
    EXPECT_EQ(filter, nullptr);
    EXPECT_NE(repeat->Error(), 0);
}

TEST_F(RepeatColoration, TheCountersAreZeroAfterAnError)
{
    repeat->Channels() = {channel("Red", false, true), channel("A", true, true)};
    repeat->SetError(-1);
    EXPECT_EQ(repeat->VisibleChannels(), 0);
    EXPECT_EQ(repeat->VisibleAlphaChannels(), 0);
    EXPECT_TRUE(repeat->VisibleAllBaseChannels(FourCC("ECMY")));
    repeat->SetError(0);
    EXPECT_EQ(repeat->VisibleChannels(), 2);
    EXPECT_EQ(repeat->VisibleAlphaChannels(), 1);
    EXPECT_EQ(repeat->VisibleBaseChannels(FourCC("RGBC")), 1);
}

} // namespace
} // namespace iterelletest
