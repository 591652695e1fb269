/*
 * Fills small dictionaries, reads them back by key and by position, and compares the result with
 * plain lists of pairs. dictionaryOf and entriesOf translate between the two forms, so an expected
 * list states order, key spelling and value at once. The tests rest on one rule: keys are compared
 * without regard to case, values are compared exactly.
 */
#include "NDictionary.h"
#include "NString.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

NDictionary<NString> dictionaryOf(const Entries& entries)
{
    NDictionary<NString> d;
    // Setting must answer true for a key that is already there as well, since some of the lists
    // repeat a key in another case.
    for (const auto& [key, value] : entries)
        EXPECT_TRUE(d.SetObjectForKey(key, NString(value)));
    return d;
}

Entries entriesOf(const NDictionary<NString>& d)
{
    Entries out;
    std::string key;
    NString value;
    // Positions run from 0 without gaps, so the first false answer marks the end and no count is
    // needed.
    for (int i = 0; d.ObjectForIndex(i, key, value); ++i)
        out.emplace_back(key, value.Data());
    return out;
}

TEST(NDictionary, KeysAreHeldOnceInInsertionOrderWithTheirFirstSpelling)
{
    // "SPEED" finds the entry "Speed" and replaces its value; place and spelling stay as first
    // given. Four pairs therefore leave three entries.
    const NDictionary<NString> d = dictionaryOf({{"Speed", "1"}, {"Mode", "a"}, {"SPEED", "2"}, {"x", "3"}});
    EXPECT_EQ(entriesOf(d), (Entries{{"Speed", "2"}, {"Mode", "a"}, {"x", "3"}}));
    EXPECT_EQ(d.Count(), 3u);

    NString value("kept");
    EXPECT_TRUE(d.ObjectForKey("speed", value));
    EXPECT_EQ(value.Data(), "2");

    // Absent keys and positions outside the entries leave the outputs alone.
    value = "kept";
    std::string key = "unchanged";
    // A longer word that starts with a key is not a match. With three entries the valid positions
    // are 0 to 2, so -1 and 3 fail on either side.
    EXPECT_FALSE(d.ObjectForKey("Speedy", value));
    EXPECT_FALSE(d.ObjectForIndex(-1, key, value));
    EXPECT_FALSE(d.ObjectForIndex(3, key, value));
    EXPECT_EQ(value.Data(), "kept");
    EXPECT_EQ(key, "unchanged");
}

TEST(NDictionary, ValuesKeepTheirEncodingTag)
{
    NDictionary<NString> d;
    d.SetObjectForKey("k", NString(std::string("\xC3\xA9"), NString::kEncodingUTF8));
    NString value;
    ASSERT_TRUE(d.ObjectForKey("K", value));
    EXPECT_EQ(value.Encoding(), NString::kEncodingUTF8);
    EXPECT_EQ(value.Data(), "\xC3\xA9");
}

TEST(NDictionary, KeysKeepTheirEncodingAndMatchAcrossEncodings)
{
    NDictionary<NString> d;
    // The literal is in two pieces because a hex escape takes in as many hex digits as follow: the
    // C of "Caf" would become part of \xBF. The byte order mark marks the key as UTF-8 and is not
    // kept in its bytes.
    d.SetObjectForKey(std::string("\xEF\xBB\xBF") + "Caf\xC3\xA9", NString("v"));
    NString key, value;
    ASSERT_TRUE(d.ObjectForIndex(0, key, value));
    EXPECT_EQ(key.Encoding(), NString::kEncodingUTF8);
    EXPECT_EQ(key.Data(), "Caf\xC3\xA9");
    EXPECT_TRUE(d.ObjectForKey("caf\x8E", value)); // the same key in Mac Roman
    key = NString("unchanged");
    EXPECT_FALSE(d.ObjectForIndex(1, key, value));
    EXPECT_EQ(key.Data(), "unchanged");
}

TEST(NDictionary, EqualityIgnoresOrderAndKeyCaseButNotValues)
{
    const NDictionary<NString> base = dictionaryOf({{"a", "1"}, {"b", "2"}});
    struct Case {
        Entries other;
        bool equal;
    };
    const std::vector<Case> cases = {
        {{{"b", "2"}, {"a", "1"}}, true},
        {{{"A", "1"}, {"B", "2"}}, true},
        {{{"a", "1"}, {"b", "3"}}, false},
        {{{"a", "1"}, {"c", "2"}}, false},
        {{{"a", "1"}}, false},
        {{{"a", "1"}, {"b", "2"}, {"c", "3"}}, false},
    };
    for (const Case& c : cases) {
        const NDictionary<NString> other = dictionaryOf(c.other);
        EXPECT_EQ(base == other, c.equal);
        // Compared from both sides, because a check that walks one side's keys alone would miss an
        // extra entry on the other.
        EXPECT_EQ(other == base, c.equal);
        EXPECT_EQ(base != other, !c.equal);
    }
    EXPECT_TRUE(NDictionary<NString>() == NDictionary<NString>());
}

TEST(NDictionary, KeysFoldCaseButValuesDoNot)
{
    NDictionary<NString> d = dictionaryOf({{"Width", "1"}, {"WIDTH", "2"}});
    EXPECT_EQ(entriesOf(d), (Entries{{"Width", "2"}}));
    EXPECT_FALSE(dictionaryOf({{"k", "Blue"}}) == dictionaryOf({{"K", "blue"}}));
    EXPECT_TRUE(dictionaryOf({{"k", "Blue"}}) == dictionaryOf({{"K", "Blue"}}));
}

TEST(NDictionary, CopiesAreIndependent)
{
    NDictionary<NString> source = dictionaryOf({{"a", "1"}});
    NDictionary<NString> copy(source);
    NDictionary<NString> assigned;
    assigned = source;
    const NDictionary<NString>& itself = assigned;
    // Assigning a dictionary to itself must keep its entries rather than clear them before the
    // copy.
    assigned = itself;
    // The source is changed after copying, with one value replaced and one key added, so any
    // storage still shared would show up in the copies.
    source.SetObjectForKey("a", NString("changed"));
    source.SetObjectForKey("b", NString("new"));
    EXPECT_EQ(entriesOf(copy), (Entries{{"a", "1"}}));
    EXPECT_EQ(entriesOf(assigned), (Entries{{"a", "1"}}));

    source.Clear();
    EXPECT_TRUE(source.Empty());
    EXPECT_FALSE(source == copy);
}

} // namespace
