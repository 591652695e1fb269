/*
 * Checks how a dictionary of typed entries is read from the text of an Information element,
 * changed in memory and written back. The helpers carry most tests: informationOf wraps a text in
 * an element and parses it, entriesOf lists the entries by index, and savedText gives the text
 * that a save produces. Comparing these shows which items survive a round trip, and which keys
 * count as the same. The remaining tests cover the element's attributes and children, text
 * encodings, clearing and equality. Every test builds its own objects, so no order between tests
 * matters.
 */
#include "ColourTestSupport.h"
#include "NInformation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using colourtest::XmlOf;

namespace {

struct TEntry {
    std::string key;
    std::string value;
    int type;
    bool operator==(const TEntry&) const = default;
};
using Entries = std::vector<TEntry>;

// GoogleTest finds this by argument-dependent lookup and uses it to print entries in failure
// messages. The type comes before the value, as in the element's text, not in the order of the
// fields.
void PrintTo(const TEntry& e, std::ostream* out)
{
    *out << "[" << e.key << "|" << e.type << "|" << e.value << "]";
}

// The text goes into the markup unescaped, so a caller must not pass characters such as < or &
// that XML reserves.
NInformation informationOf(const std::string& text)
{
    NXML element = XmlOf("<Information>" + text + "</Information>");
    return NInformation(element);
}

Entries entriesOf(const NInformation& info)
{
    Entries out;
    std::string key;
    NString value;
    int type = 0;
    // The first index that ValueForIndex refuses ends the loop, so the entries come out in index
    // order and no size is needed beforehand. That lets the tests check Size() separately.
    for (int i = 0; info.ValueForIndex(i, key, value, &type); ++i)
        out.push_back({key, value.Data(NString::kEncodingUTF8), type});
    return out;
}

std::string savedText(NInformation& info)
{
    NXML saved = info.Data();
    return saved.GetMainValue();
}

TEST(InformationDictionary, ReadsTheItemsOfTheText)
{
    // An item ends at a "]" that is followed by "[" or by the end of the text, so "x]y" is a legal
    // value but "[Ref|19|x]y" yields nothing. Items without a bar are skipped, and an item with
    // one bar gets type 19. Types are read into 8 bits: 300 becomes 300 - 256 = 44, and -1 becomes
    // 255. A repeated key, compared without case, keeps its first spelling and takes the later
    // value and type.
    const struct {
        const char* text;
        Entries entries;
    } cases[] = {
        {"[Name|19|Red][Code|19|12]", {{"Name", "Red", 19}, {"Code", "12", 19}}},
        {"[Note|Blue]", {{"Note", "Blue", 19}}},
        {"[Mix|19|a|b]", {{"Mix", "a|b", 19}}},
        {"[Ref|19|x]y]", {{"Ref", "x]y", 19}}},
        {"[Ref|19|x]y", {}},
        {"[Ref|19|x]][Next|5|]", {{"Ref", "x]", 19}, {"Next", "", 5}}},
        {"[skipped][Kept|7|v]", {{"Kept", "v", 7}}},
        {"[Big|300|v][Neg|-1|w]", {{"Big", "v", 44}, {"Neg", "w", 255}}},
        {"[Word|abc|v]", {{"Word", "v", 0}}},
        {"lead]in[A|1|a][B|2|b]", {{"A", "a", 1}, {"B", "b", 2}}},
        {"[Name|19|Red][NAME|3|Blue]", {{"Name", "Blue", 3}}},
        {"[Caf\xC3\xA9|19|cr\xC3\xA8me]", {{"Caf\xC3\xA9", "cr\xC3\xA8me", 19}}},
        {"", {}},
    };
    for (const auto& c : cases) {
        const NInformation info = informationOf(c.text);
        EXPECT_EQ(entriesOf(info), c.entries) << c.text;
        EXPECT_EQ(info.Size(), c.entries.size()) << c.text;
        EXPECT_EQ(info.Empty(), c.entries.empty()) << c.text;
    }
}

TEST(InformationDictionary, WritesEveryEntryWithItsType)
{
    NInformation info = informationOf("[Name|19|Red][Code|19|12]");
    EXPECT_EQ(savedText(info), "[Name|19|Red][Code|19|12]");

    // A type set in memory is not cut to 8 bits, so 300 is written as 300 although reading that
    // text gives 44. Setting "NOTE" replaces the entry "Note" in place and keeps its spelling. The
    // Mac Roman byte 8F is saved as the UTF-8 pair C3 A8.
    NInformation set;
    EXPECT_TRUE(set.SetValueForKey("Big", NString("v"), 300));
    EXPECT_TRUE(set.SetValueForKey("Note", NString("Blue"), TInfoEle::kDefaultType));
    EXPECT_TRUE(set.SetValueForKey("NOTE", NString(std::string("cr\x8Fme"), NString::kEncodingMacRoman), 1));
    EXPECT_EQ(savedText(set), "[Big|300|v][Note|1|cr\xC3\xA8me]");

    // The sentinels show that a failed lookup writes to none of its outputs. The type pointer may
    // be null on a hit. Index 2 is the first one past the two entries.
    NString value("untouched");
    int type = -7;
    EXPECT_TRUE(set.ValueForKey("note", value, nullptr));
    EXPECT_EQ(value.Data(NString::kEncodingUTF8), "cr\xC3\xA8me");
    value = "untouched";
    std::string key = "untouched";
    EXPECT_FALSE(set.ValueForKey("Missing", value, &type));
    EXPECT_FALSE(set.ValueForIndex(2, key, value, &type));
    EXPECT_FALSE(set.ValueForIndex(-1, key, value, &type));
    EXPECT_EQ(value.Data(), "untouched");
    EXPECT_EQ(key, "untouched");
    EXPECT_EQ(type, -7);
}

TEST(InformationDictionary, RefusesWhatWouldNotReadBack)
{
    // A key may not hold a bar or a bracket, since these delimit the item. A value is refused only
    // for "][", which would read as the end of one item and the start of the next.
    const struct {
        const char* key;
        const char* value;
        bool accepted;
    } cases[] = {
        {"a|b", "v", false},  {"a[b", "v", false}, {"a]b", "v", false},
        {"k", "x][y", false}, {"k", "x]y", true},  {"k", "a|b", true},
        {"k", "[x]", true},   {"k", "x]", true},   {"", "v", true},
    };
    // The tried entry stands between two plain ones, so an item that ended too early or too late
    // would also disturb a neighbour. A refused entry must leave just those two.
    for (const auto& c : cases) {
        NInformation info;
        EXPECT_TRUE(info.SetValueForKey("First", NString("1"), 19));
        EXPECT_EQ(info.SetValueForKey(c.key, NString(c.value), 19), c.accepted) << c.key << " " << c.value;
        EXPECT_TRUE(info.SetValueForKey("Last", NString("2"), 19));
        const NInformation read = informationOf(savedText(info));
        EXPECT_EQ(entriesOf(read), entriesOf(info)) << c.key << " " << c.value;
        EXPECT_EQ(read.Size(), c.accepted ? 3u : 2u) << c.key << " " << c.value;
    }
}

TEST(InformationDictionary, KeepsAttributesAndChildrenOfTheElement)
{
    // The new entry joins the element's text ahead of the child, and Source and Extra come through
    // the save unchanged.
    NXML element = XmlOf(R"(<Information Source="lib">[A|19|1]<Extra n="1"/></Information>)");
    NInformation info(element);
    EXPECT_TRUE(info.SetValueForKey("B", NString("2"), 19));
    NXML saved = info.Data();
    EXPECT_EQ(saved.GetAsString(0),
              R"(<Information Source="lib">[A|19|1][B|19|2]<Extra n="1"/></Information>)");

    // The element keeps the spelling of its name.
    NXML lower = XmlOf(R"(<information>[A|19|1]<Extra/></information>)");
    NInformation spelled(lower);
    EXPECT_TRUE(spelled.SetValueForKey("B", NString("2"), 19));
    EXPECT_EQ(spelled.Data().GetAsString(0), R"(<information>[A|19|1][B|19|2]<Extra/></information>)");
}

TEST(InformationDictionary, KeysOutsideAsciiAreWrittenAsUTF8AndFoundInEitherEncoding)
{
    // Set in the system's untagged text (Mac Roman): written as UTF-8, so the
    // saved document reads back.
    NInformation set;
    ASSERT_TRUE(set.SetValueForKey("Caf\x8E", NString("v"), 19));
    NXML saved = set.Data();
    EXPECT_EQ(saved.GetMainValue(), "[Caf\xC3\xA9|19|v]");
    NXML parsed;
    ASSERT_TRUE(parsed.SetAsString(saved.GetAsString(0)));
    NString value;
    EXPECT_TRUE(NInformation(parsed).ValueForKey("Caf\x8E", value, nullptr));
    EXPECT_EQ(value.Data(), "v");

    // Read from a document as UTF-8: found by the Mac Roman text of the key
    // and by its UTF-8 text, and set through either as one entry.
    NInformation read = informationOf("[Caf\xC3\xA9|19|v]");
    // The leading bytes EF BB BF are the UTF-8 byte order mark, which tags the key as UTF-8.
    // Without them the bytes are taken as Mac Roman, as in the other key of the loop.
    const std::string marked = std::string("\xEF\xBB\xBF") + "Caf\xC3\xA9";
    for (const std::string& key : {std::string("caf\x8E"), marked})
        EXPECT_TRUE(read.ValueForKey(key, value, nullptr)) << key;
    ASSERT_TRUE(read.SetValueForKey("Caf\x8E", NString("w"), 19));
    EXPECT_EQ(read.Size(), 1u);
    EXPECT_EQ(savedText(read), "[Caf\xC3\xA9|19|w]");
}

TEST(InformationDictionary, ClearedEntriesStayClearedThroughASave)
{
    NInformation info = informationOf("[A|19|1][B|19|2]");
    // After a Clear the save must not fall back on the text the element was read with, or the old
    // entries would return when the document is next loaded.
    info.Clear();
    EXPECT_TRUE(info.Empty());
    EXPECT_EQ(savedText(info), "");
    NXML saved = info.Data();
    EXPECT_TRUE(NInformation(saved).Empty());

    EXPECT_TRUE(info.SetValueForKey("C", NString("3"), 19));
    EXPECT_EQ(savedText(info), "[C|19|3]");

    // Attributes and children of the element survive the clearing.
    NXML element = XmlOf(R"(<Information Source="lib">[A|19|1]<Extra n="1"/></Information>)");
    NInformation kept(element);
    kept.Clear();
    EXPECT_EQ(kept.Data().GetAsString(0), R"(<Information Source="lib"><Extra n="1"/></Information>)");

    // Without a Clear, a text none of whose items could be read is kept as it was.
    NInformation unread = informationOf("[no bar here]");
    // Empty() is true here just as after a Clear, yet the saved text differs, so emptiness alone
    // cannot decide whether the old text is dropped.
    EXPECT_TRUE(unread.Empty());
    EXPECT_EQ(savedText(unread), "[no bar here]");

    NXML fresh = NInformation().Data();
    EXPECT_EQ(fresh.GetAsString(0), "<Information/>");
}

TEST(InformationDictionary, EqualityIgnoresOrderButNotTypes)
{
    // Keys match without regard to case. A different type, a different value or a missing entry
    // each makes two dictionaries unequal.
    const NInformation base = informationOf("[A|19|1][B|19|2]");
    EXPECT_EQ(base, informationOf("[B|19|2][A|19|1]"));
    EXPECT_EQ(base, informationOf("[b|19|2][a|19|1]"));
    EXPECT_NE(base, informationOf("[A|19|1][B|18|2]"));
    EXPECT_NE(base, informationOf("[A|19|1][B|19|3]"));
    EXPECT_NE(base, informationOf("[A|19|1]"));

    const NInformation copy(base);
    NInformation assigned;
    assigned = base;
    EXPECT_EQ(copy, base);
    EXPECT_EQ(assigned, base);
    const std::string text = "<Information>[B|19|2][A|19|1]</Information>";
    EXPECT_EQ(NInformation(text.c_str(), static_cast<unsigned>(text.size())), base);
}

} // namespace
