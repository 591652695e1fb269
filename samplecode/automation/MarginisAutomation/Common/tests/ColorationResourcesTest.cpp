// The document's colorations for the image plug-ins: read from the XML
// resource, made from the channels when the document has none, and brought
// in step with the channels when it has.
#include "HostFixture.h"

#include "PSChannelInfo.h"
#include "PSXMLResources.h"
#include "UPSColoration.h"

#include <gtest/gtest.h>

namespace qelhost::testing {
namespace {

class ColorationResources : public HostFixture {
protected:
    std::vector<TChannelInfo> channels(Document& doc)
    {
        std::vector<TChannelInfo> out;
        EXPECT_EQ(PSGetChannelInfo(doc.channelCount(), out), 0);
        return out;
    }
    qelTypes::TChannelMap map{};
};

TEST_F(ColorationResources, WithoutResourcesOneColorationIsMadeFromTheChannels)
{
    Document& doc = rgbDocument(4, 4);
    map.mode = 3;
    map.composite = 7;
    NColorations colorations;
    ASSERT_EQ(
        UPSColoration::ReadColorationResources(nullptr, colorations, "sRGB IEC61966-2.1", "Generic CMYK"), 0);
    EXPECT_EQ(colorations.Size(), 0);
    ASSERT_EQ(
        UPSColoration::UpdateColorationResources(colorations, map, channels(doc), "Paper", "Design", true),
        0);
    ASSERT_EQ(colorations.Size(), 1);
    NColoration* made = colorations.GetAt(0);
    ASSERT_NE(made, nullptr);
    std::string name;
    ASSERT_TRUE(made->Data().GetMainAttributeByName("Name", name));
    EXPECT_EQ(name, "Design");
    EXPECT_GE(made->Size(5), 1);
}

TEST_F(ColorationResources, TheXMLResourceIsReadAndKeptInStepWithTheChannels)
{
    Document& doc = rgbDocument(4, 4);
    map.mode = 3;
    map.composite = 7;
    NColorations stored;
    ASSERT_EQ(UPSColoration::UpdateColorationResources(stored, map, channels(doc), "Paper", "Stored", true),
              0);
    NXML xml = stored.Data();
    ASSERT_EQ(WriteXMLResource(nullptr, xml, 0x58434D20), 0);

    NColorations read;
    ASSERT_EQ(UPSColoration::ReadColorationResources(nullptr, read, "sRGB IEC61966-2.1", "Generic CMYK"), 0);
    ASSERT_EQ(read.Size(), 1);
    ASSERT_EQ(UPSColoration::UpdateColorationResources(read, map, channels(doc), "Paper", "Other", true), 0);
    // Brought in step, not replaced.
    ASSERT_EQ(read.Size(), 1);
    std::string name;
    ASSERT_TRUE(read.GetAt(0)->Data().GetMainAttributeByName("Name", name));
    EXPECT_EQ(name, "Stored");
}

} // namespace
} // namespace qelhost::testing
