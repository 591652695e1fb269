#include "NDataContainer.h"
#include "NString.h"
#include "NXML.h"

#include <Poco/SAX/SAXException.h>
#include <gtest/gtest.h>

#include <string>

namespace {

NXML parsed(const std::string& text)
{
    NXML xml;
    EXPECT_TRUE(xml.SetAsString(text)) << text;
    return xml;
}

// Counts the copies made into it, to show which operations copy.
class CountingXML : public NXML {
public:
    int clones = 0;
    void Clone(const NDataContainer& other) override
    {
        ++clones;
        NXML::Clone(other);
    }
};

TEST(DataContainer, TextRoundTripsThroughTheStreams)
{
    NXML xml;
    EXPECT_EQ(xml.GetAsString(0), "");

    ASSERT_TRUE(xml.SetAsString("<R a=\"1\"><C>x</C></R>"));
    EXPECT_EQ(xml.GetAsString(0), "<R a=\"1\"><C>x</C></R>");
}

TEST(DataContainer, SetAsStringOfMalformedTextAnswersFalseAndLeavesNoDocument)
{
    NXML xml = parsed("<Old/>");
    EXPECT_FALSE(xml.SetAsString("<R><unclosed></R>"));
    EXPECT_THROW(xml.GetMainKey(), Poco::XML::SAXException);
    EXPECT_TRUE(xml.Empty());
    EXPECT_EQ(xml.GetAsString(3), "");
}

TEST(DataContainer, SetValueForKeyConvertsTaggedStringsAndTakesPlainBytesAsTheyAre)
{
    struct Case {
        const char* label;
        NString value;
        const char* stored;
    };
    const Case cases[] = {
        // Mac Roman 0x8E is "é".
        {"Mac Roman", NString(std::string("caf\x8E"), NString::kEncodingMacRoman), "caf\xC3\xA9"},
        {"UTF-8", NString(std::string("caf\xC3\xA9"), NString::kEncodingUTF8), "caf\xC3\xA9"},
        // Bytes that are not UTF-8 go in unconverted.
        {"unknown", NString(std::string("caf\x8E"), NString::kEncodingNone), "caf\x8E"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        NXML xml = parsed("<R><V/></R>");
        ASSERT_TRUE(xml.SetValueForKey("R.V", c.value));
        NXML copy;
        ASSERT_TRUE(xml.GetObjectForKey("R.V", copy, -1));
        EXPECT_EQ(copy.GetMainValue(), c.stored);
    }

    NXML xml = parsed("<R><V/></R>");
    // A zero-terminated value loses its byte-order mark and nothing else.
    ASSERT_TRUE(xml.SetValueForKey("R.V", "\xEF\xBB\xBF"
                                          "caf\xC3\xA9"));
    EXPECT_EQ(xml.GetAsString(0), "<R><V>caf\xC3\xA9</V></R>");
    ASSERT_TRUE(xml.SetValueForKey("R.V", "caf\x8E"));
    NXML copy;
    ASSERT_TRUE(xml.GetObjectForKey("R.V", copy, -1));
    EXPECT_EQ(copy.GetMainValue(), "caf\x8E");
}

TEST(DataContainer, GetMainAttributeByNameTagsTheValueOrLeavesTheStringAlone)
{
    NXML xml = parsed("<R Name=\"caf\xC3\xA9\"/>");
    NString value(std::string("before"), NString::kEncodingMacRoman);

    EXPECT_FALSE(xml.GetMainAttributeByName("missing", value));
    EXPECT_EQ(value.Data(), "before");
    EXPECT_EQ(value.Encoding(), NString::kEncodingMacRoman);

    EXPECT_TRUE(xml.GetMainAttributeByName("name", value));
    EXPECT_EQ(value.Data(), "caf\xC3\xA9");
    EXPECT_EQ(value.Encoding(), NString::kEncodingUTF8);
}

TEST(DataContainer, AssignmentCopiesThroughCloneExceptOntoItself)
{
    CountingXML xml;
    NDataContainer& container = xml;
    NDataContainer& same = xml;
    container = same;
    EXPECT_EQ(xml.clones, 0);

    const NXML other = parsed("<R>x</R>");
    container = other;
    EXPECT_EQ(xml.clones, 1);
    EXPECT_EQ(xml.GetAsString(0), "<R>x</R>");
}

TEST(DataContainerArray, ClearDeletesEveryEntryAndSkipsNullOnes)
{
    NDataContainerArray array;
    array.push_back(new NXML(parsed("<A/>")));
    array.push_back(nullptr);
    array.push_back(new NXML(parsed("<B/>")));
    array.Clear();
    EXPECT_TRUE(array.empty());
    // LeakSanitizer fails the test if an entry was not deleted.
}

TEST(DataContainerArray, CloneMakesDeepCopiesOfTheSameClassesInOrder)
{
    NDataContainerArray source;
    for (const char* text : {"<A>1</A>", "<B>2</B>", "<C>3</C>"})
        source.push_back(new NXML(parsed(text)));
    NDataContainerArray copy;
    copy.push_back(new NXML(parsed("<Old/>")));

    copy.Clone(source);

    ASSERT_EQ(copy.size(), source.size());
    for (size_t i = 0; i < source.size(); ++i) {
        EXPECT_NE(copy[i], source[i]);
        EXPECT_EQ(copy[i]->GetRuntimeClass(), NXML::GetThisClass());
        EXPECT_EQ(copy[i]->GetAsString(0), source[i]->GetAsString(0));
    }
    ASSERT_TRUE(copy[1]->SetValueForKey("B", std::string("changed")));
    EXPECT_EQ(source[1]->GetAsString(0), "<B>2</B>");
}

TEST(DataContainerArray, CloneFromItselfChangesNothing)
{
    NDataContainerArray array;
    array.push_back(new NXML(parsed("<A/>")));
    NDataContainer* const entry = array[0];
    array.Clone(array);
    ASSERT_EQ(array.size(), 1u);
    EXPECT_EQ(array[0], entry);
    EXPECT_EQ(entry->GetAsString(0), "<A/>");
}

} // namespace
