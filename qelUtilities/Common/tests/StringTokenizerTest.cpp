/*
 * Checks how NStringTokenizer cuts a text at a set of separator bytes and hands out the pieces.
 * The tests read the tokens through the iterators, by index and by count, and compare them with
 * plain strings. They also cover the options for empty and padded tokens, separators given in
 * another encoding than the text, and copies that outlive their source.
 */
#include "NString.h"
#include "NStringTokenizer.h"

#include <Poco/Exception.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Tokens = std::vector<std::string>;

Tokens tokensOf(const NStringTokenizer& t)
{
    return Tokens(t.Begin(), t.End());
}

TEST(StringTokenizer, SplitsAtEachSeparatorWithTheOptionsGiven)
{
    struct Case {
        const char* text;
        const char* separators;
        int32_t options;
        Tokens expected;
    };
    // The separators are a set of single characters, not one string: with ",;" the text "1;2,3"
    // splits at both marks. An empty text gives no token at all, even when empty tokens are kept.
    const std::vector<Case> cases = {
        {"a, b,,c", ",", 0, {"a", " b", "", "c"}},
        {"a, b,,c", ",", NStringTokenizer::kIgnoreEmpty, {"a", " b", "c"}},
        // Trimming also drops the empty tokens.
        {"a, b,,c", ",", NStringTokenizer::kTrim, {"a", "b", "c"}},
        {" , ;x", ",;", NStringTokenizer::kTrim, {"x"}},
        {"1;2,3", ",;", 0, {"1", "2", "3"}},
        {"", ",", 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " options " + std::to_string(c.options));
        const NStringTokenizer t(std::string(c.text), std::string(c.separators), c.options);
        EXPECT_EQ(tokensOf(t), c.expected);
        // A wrong count ends the test here, because the loop below would otherwise index
        // c.expected past its end.
        ASSERT_EQ(t.Count(), c.expected.size());
        for (std::size_t i = 0; i < t.Count(); ++i)
            EXPECT_EQ(t[i], c.expected[i]);
    }
}

TEST(StringTokenizer, IndexingPastTheLastTokenRaisesTheRangeError)
{
    const NStringTokenizer t(std::string("x y z"), std::string(" "));
    EXPECT_EQ(t[t.Count() - 1], "z");
    EXPECT_THROW(t[t.Count()], Poco::RangeException);
    // A tokenizer made without a text has no tokens, so even index 0 is out of range.
    EXPECT_THROW(NStringTokenizer()[0], Poco::RangeException);
}

TEST(StringTokenizer, SplitsAtTheSeparatorsFormInTheTextsEncoding)
{
    // "aébéc" in UTF-8 split at é given in Mac Roman (0x8E): the separator
    // becomes C3 A9, and each of its bytes splits.
    const NString text(std::string("a\xC3\xA9"
                                   "b\xC3\xA9"
                                   "c"),
                       4);
    const NString separator(std::string("\x8E"), 0);
    // C3 and A9 both split, which leaves an empty token between them: a, empty, b, empty, c.
    // kIgnoreEmpty removes those.
    const NStringTokenizer t(text, separator, NStringTokenizer::kIgnoreEmpty);
    EXPECT_EQ(t.Encoding(), 4);
    EXPECT_EQ(tokensOf(t), (Tokens{"a", "b", "c"}));

    // A byte-order mark in front of a byte string makes the text UTF-8.
    const NStringTokenizer marked(std::string("\xEF\xBB\xBFx\xC3\xA9y"), std::string("\x8E"),
                                  NStringTokenizer::kIgnoreEmpty);
    EXPECT_EQ(marked.Encoding(), 4);
    EXPECT_EQ(tokensOf(marked), (Tokens{"x", "y"}));

    // Without a mark the bytes are Mac Roman, and 0x8E splits as it is.
    const NStringTokenizer plain(std::string("x\x8Ey"), std::string("\x8E"));
    EXPECT_EQ(plain.Encoding(), 0);
    EXPECT_EQ(tokensOf(plain), (Tokens{"x", "y"}));
}

TEST(StringTokenizer, CopiesKeepTheirOwnTokensAndTheStoredOptions)
{
    auto* original = new NStringTokenizer(std::string("a,,b"), std::string(","), NStringTokenizer::kTrim);
    const NStringTokenizer copy(*original);
    // Holds "u" and "related" at first, so the assignment has old tokens to replace.
    NStringTokenizer assigned(std::string("unrelated"), std::string("n"));
    assigned = *original;
    // Deleted before the comparisons, so that neither copy can lean on the original's tokens.
    delete original;

    EXPECT_EQ(tokensOf(copy), (Tokens{"a", "b"}));
    EXPECT_EQ(tokensOf(assigned), (Tokens{"a", "b"}));
    const NStringTokenizer& self = assigned;
    assigned = self;
    EXPECT_EQ(tokensOf(assigned), (Tokens{"a", "b"}));
}

} // namespace
