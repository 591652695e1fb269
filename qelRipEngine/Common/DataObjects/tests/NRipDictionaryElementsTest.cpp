// The dictionary elements: render-PDF settings, processing options and the
// output encoding options keep their children as one table of named texts.

#include "NRipEncodingOptions.h"
#include "NRipProcessingOptions.h"
#include "NRipRenderPdfSettings.h"
#include "RipTestElements.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using riptest::Xml;

std::string Text(NDataContainer* container)
{
    return riptest::SavedText(container);
}

// A key that is not found comes back as "(none)", so a test can tell it apart from an entry whose
// text is empty, which comes back as "".
std::string Value(NRipBaseObject& element, const std::string& key)
{
    NString value;
    if (!element.ValueForKey(key, value, 0))
        return "(none)";
    return value.Data(NString::kEncodingUTF8);
}

TEST(NRipDictionaryElements, FirstSpellingKeptLaterValueWinsValuesNeverRefactored)
{
    auto xml = Xml("<RenderPdfSettings mode=\"a\"><Dpi>72</Dpi><Text>${x}</Text><dpi>300</dpi><Empty/>"
                   "</RenderPdfSettings>");
    NRipRenderPdfSettings settings(xml.get(), nullptr);
    // Four children make three entries: dpi matches Dpi whatever the case, so 300 replaces 72 in
    // the slot that Dpi took first.
    EXPECT_EQ(settings.Size(), 3);
    EXPECT_EQ(Value(settings, "DPI"), "300");
    // An element without text still counts as an entry; a missing one would give "(none)" here.
    EXPECT_EQ(Value(settings, "Empty"), "");
    std::string key;
    NString value;
    ASSERT_TRUE(settings.Entries().ObjectForIndex(0, key, value));
    EXPECT_EQ(key, "Dpi");
    // With three entries the indexes run from 0 to 2, so 3 is the first one refused.
    EXPECT_FALSE(settings.Entries().ObjectForIndex(3, key, value));
    // The copies keep the root alone; both saves write the same entries.
    ASSERT_EQ(settings.Refactor(0, nullptr), 0);
    // The root's mode attribute survives beside the entries, and ${x} must come out as written
    // even though Refactor has run.
    const std::string saved = "<RenderPdfSettings mode=\"a\"><Dpi>300</Dpi><Text>${x}</Text><Empty/>"
                              "</RenderPdfSettings>";
    EXPECT_EQ(Text(settings.GetData(0)), saved);
    EXPECT_EQ(Text(settings.GetData(1)), saved);
    EXPECT_FALSE(settings.Empty(1));
    EXPECT_EQ(settings.SetData(nullptr), -1);
}

TEST(NRipDictionaryElements, KeyedLookUpsNameTheirOwnElementOnly)
{
    auto xml = Xml("<RenderPdfSettings><MaxBandMemory>64</MaxBandMemory></RenderPdfSettings>");
    NRipRenderPdfSettings settings(xml.get(), nullptr);
    NString value;
    // A key may carry the element's own name before the dot, and case matters in neither part.
    EXPECT_TRUE(settings.ChildAttributeForKey("renderpdfsettings.maxbandmemory", value, 0));
    EXPECT_EQ(value.Data(NString::kEncodingUTF8), "64");
    // Without a prefix the key alone decides. The last argument does not pick among entries: 5
    // still finds the only one.
    EXPECT_TRUE(settings.ChildAttributeForKey("MaxBandMemory", value, 5));
    // The entry exists, but the prefix names another element, so the look-up must fail and not
    // fall back to the part after the dot.
    EXPECT_FALSE(settings.ChildAttributeForKey("Output.MaxBandMemory", value, 0));

    // Processing options answer child look-ups from their root, not the table.
    auto options = Xml("<ProcessingOptions Fast=\"1\"><Mode>draft</Mode></ProcessingOptions>");
    NRipProcessingOptions processing(options.get(), nullptr);
    EXPECT_FALSE(processing.ChildAttributeForKey("Mode", value, 0));
    EXPECT_TRUE(processing.ChildAttributeForKey("Fast", value, 0));
    // ValueForKey does read the table, so it finds the same child that the look-up above missed.
    EXPECT_EQ(Value(processing, "mode"), "draft");
}

TEST(NRipDictionaryElements, EqualRegardlessOfOrderAndCopiedWhole)
{
    auto a = Xml("<ProcessingOptions><A>1</A><B>2</B></ProcessingOptions>");
    // This differs from the first in both order and key case, while the next one differs in a
    // single value, so only that value may make the tables unequal.
    auto b = Xml("<ProcessingOptions><b>2</b><a>1</a></ProcessingOptions>");
    auto c = Xml("<ProcessingOptions><A>1</A><B>3</B></ProcessingOptions>");
    NRipProcessingOptions first(a.get(), nullptr), second(b.get(), nullptr), third(c.get(), nullptr);
    EXPECT_TRUE(first.Entries() == second.Entries());
    EXPECT_TRUE(first.Entries() != third.Entries());
    NRipProcessingOptions copy(first, nullptr);
    EXPECT_TRUE(copy.Entries() == first.Entries());
    third = first;
    // Assignment replaces what was there: B was 3 in this object before it.
    EXPECT_EQ(Value(third, "B"), "2");
    third.Clear();
    EXPECT_EQ(third.Size(), 0);
    EXPECT_TRUE(third.Empty(0));
}

TEST(NRipEncodingOptions, OptionsByKeyAndIndexKeptThroughRefactorAndSave)
{
    auto xml = Xml("<OutputEncodingOptions><CompressionType>lzw</CompressionType>"
                   "<TileWidth a=\"1\">256</TileWidth><ExtraParams>${x}</ExtraParams>"
                   "<compressiontype>zip</compressiontype></OutputEncodingOptions>");
    NRipEncodingOptions options(xml.get(), nullptr);
    NString value;
    ASSERT_TRUE(options.ChildAttributeForKey("OutputEncodingOptions.compressiontype", value, 0));
    EXPECT_EQ(value.Data(NString::kEncodingUTF8), "zip");
    EXPECT_FALSE(options.ChildAttributeForKey("Output.CompressionType", value, 0));
    std::string key;
    ASSERT_TRUE(options.Entries().ObjectForIndex(1, key, value));
    // The second compressiontype took no slot of its own, so TileWidth stays at index 1.
    EXPECT_EQ(key, "TileWidth");
    EXPECT_EQ(value.Data(NString::kEncodingUTF8), "256");
    ASSERT_EQ(options.Refactor(0, nullptr), 0);
    // An entry holds a name and a text only, so the attribute a="1" of TileWidth is not in the
    // saved element.
    EXPECT_EQ(Text(options.GetData(1)), "<OutputEncodingOptions><CompressionType>zip</CompressionType>"
                                        "<TileWidth>256</TileWidth><ExtraParams>${x}</ExtraParams>"
                                        "</OutputEncodingOptions>");

    // An empty table saves the cloned copy alone.
    auto bare = Xml("<OutputEncodingOptions Name=\"n\"/>");
    NRipEncodingOptions empty(bare.get(), nullptr);
    EXPECT_EQ(Text(empty.GetData(0)), "<OutputEncodingOptions Name=\"n\"/>");
    // Refactor has not been called on this object, unlike the one above, and index 1 yields no
    // element.
    EXPECT_EQ(Text(empty.GetData(1)), "(null)");
}

TEST(NRipEncodingOptions, MergeOverwritesAndAppendsInTheOthersOrder)
{
    auto mine = Xml("<OutputEncodingOptions><A>1</A><B>2</B></OutputEncodingOptions>");
    auto theirs = Xml("<OutputEncodingOptions><C>3</C><b>9</b></OutputEncodingOptions>");
    NRipEncodingOptions options(mine.get(), nullptr), other(theirs.get(), nullptr);
    options.Merge(other);
    // The key b matches B and overwrites 2 with 9 in place, keeping the capital; C has no match
    // and goes to the end, although it came first in the other table.
    EXPECT_EQ(Text(options.GetData(0)), "<OutputEncodingOptions><A>1</A><B>9</B><C>3</C></OutputEncodingOptions>");
    NString set("x");
    EXPECT_TRUE(options.SetValueForKey("D", set, 7));
    // D is new, so the three merged entries become four; the 7 passed with it leaves no gap in the
    // count.
    EXPECT_EQ(options.Size(), 4);
}

} // namespace
