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

// Supplies the channel list and a zeroed map. GoogleTest constructs the fixture anew for each
// test, so the mode and composite set in one test do not reach the next.
class ColorationResources : public HostFixture {
protected:
    std::vector<TChannelInfo> channels(Document& doc)
    {
        std::vector<TChannelInfo> out;
        // EXPECT is used because the ASSERT macros return without a value and cannot stand in a
        // function that returns one.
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
    // With nothing stored, reading still reports success and leaves the list empty, which is the
    // state the update below starts from.
    ASSERT_EQ(
        UPSColoration::ReadColorationResources(nullptr, colorations, "sRGB IEC61966-2.1", "Generic CMYK"), 0);
    EXPECT_EQ(colorations.Size(), 0);
    ASSERT_EQ(
        UPSColoration::UpdateColorationResources(colorations, map, channels(doc), "Paper", "Design", true),
        0);
    // Fatal on failure, since the next line reads the first entry.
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
    // Writing the first list's XML gives the read below something to find, so the test covers the
    // whole round trip.
    NXML xml = stored.Data();
    ASSERT_EQ(WriteXMLResource(nullptr, xml, 0x58434D20), 0);

    NColorations read;
    ASSERT_EQ(UPSColoration::ReadColorationResources(nullptr, read, "sRGB IEC61966-2.1", "Generic CMYK"), 0);
    ASSERT_EQ(read.Size(), 1);
    // The name passed here differs from the stored one on purpose: finding "Stored" afterwards
    // shows that the existing coloration was kept.
    ASSERT_EQ(UPSColoration::UpdateColorationResources(read, map, channels(doc), "Paper", "Other", true), 0);
    // Brought in step, not replaced.
    ASSERT_EQ(read.Size(), 1);
    std::string name;
    ASSERT_TRUE(read.GetAt(0)->Data().GetMainAttributeByName("Name", name));
    EXPECT_EQ(name, "Stored");
}

TEST_F(ColorationResources, APreviewsColorationsAreNamedAfterTheTitleWithTheirFolderAndProofingOff)
{
    Document& doc = rgbDocument(4, 4);
    map.mode = 3;
    map.composite = 7;
    NColorations colorations;
    // At 80 characters the name is longer than the 64 that are kept, so the cut is really
    // exercised.
    const std::string longName(80, 'n');
    // Folder and title both begin with the UTF-8 byte order mark, and the expected values below
    // lack it.
    ASSERT_EQ(UPSColoration::ReadPreviewColorations(nullptr, colorations, "\xEF\xBB\xBF/designs/spring",
                                                    "\xEF\xBB\xBF" "rose.v2.tif", "sRGB IEC61966-2.1",
                                                    "Generic CMYK", map, channels(doc), "Paper", longName),
              0);
    NString name;
    ASSERT_TRUE(colorations.AttributeForKey("Name", name));
    // Only the last extension goes: "rose.v2.tif" becomes "rose.v2", with the inner dot kept.
    EXPECT_EQ(name.Data(), "rose.v2");
    EXPECT_EQ(colorations.RelativePath().Data(), "/designs/spring");
    ASSERT_EQ(colorations.Size(), 1);
    NColoration* first = colorations.GetAt(0);
    std::string made;
    ASSERT_TRUE(first->Data().GetMainAttributeByName("Name", made));
    // The name the plug-in's string gives is cut to its 64 bytes.
    EXPECT_EQ(made, longName.substr(0, 64));
    // Proofing is read from the coloration itself, not from the list that holds it.
    NString active;
    ASSERT_TRUE(first->ProofingAddr()->AttributeForKey("Active", active));
    EXPECT_EQ(active.Data(), "N");
}

TEST_F(ColorationResources, APreviewOfADocumentNeverSavedHasNoFolder)
{
    Document& doc = rgbDocument(4, 4);
    map.mode = 3;
    map.composite = 7;
    NColorations colorations;
    ASSERT_EQ(UPSColoration::ReadPreviewColorations(nullptr, colorations, "", "Untitled-1", "sRGB IEC61966-2.1",
                                                    "Generic CMYK", map, channels(doc), "Paper", "Design"),
              0);
    NString name;
    ASSERT_TRUE(colorations.AttributeForKey("Name", name));
    // A title without an extension is taken over whole.
    EXPECT_EQ(name.Data(), "Untitled-1");
    EXPECT_TRUE(colorations.RelativePath().Data().empty());
}

} // namespace
} // namespace qelhost::testing
