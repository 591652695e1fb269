/*
 * Exercises NString as a run of bytes paired with an integer encoding tag. Judging by the bytes
 * expected here, tag 0 is Mac Roman, 1 ASCII, 2 a Latin set with the euro at 0x80, 4 UTF-8 and 5
 * little-endian UTF-16, while 3 has no conversion. The constructors are checked through one table
 * and one parameterized test; the other tests build their own strings and then edit, convert or
 * compare them. Many checks in a test build on the state left by the calls before them, so their
 * order matters. Expected texts are written as raw bytes, which makes marks and zero bytes
 * visible.
 */
#include "NString.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

namespace {

// Builds text that may hold zero bytes, which a plain literal passed as const char* would lose
// from the first zero on. Taking int lets values such as 0xEF stand in the braces; as char
// elements they would be a narrowing error where char is signed.
std::string bytes(std::initializer_list<int> values)
{
    std::string s;
    for (int v : values)
        s.push_back(static_cast<char>(v));
    return s;
}

// --- Construction -------------------------------------------------------------

struct Construction {
    // Doubles as the suffix of the generated test name, so it must be unique in the table and hold
    // nothing but letters, digits or underscores.
    const char* name;
    // The constructor under test has already run when the row exists; the test body just inspects
    // its result.
    NString made;
    std::string text;
    int32_t tag;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Construction. Without it a failing case would be reported as a dump of the object's raw bytes.
void PrintTo(const Construction& c, std::ostream* os)
{
    *os << c.name;
}

class NStringConstruction : public testing::TestWithParam<Construction> {};

// Both sides are compared as counted strings, so a zero byte inside the text takes part in the
// check.
TEST_P(NStringConstruction, KeepsTextAndTag)
{
    const Construction& c = GetParam();
    EXPECT_EQ(c.made.Data(), c.text);
    EXPECT_EQ(c.made.Encoding(), c.tag);
}

// The length byte 6 covers the three mark bytes and "abc". The 'x' lies behind that length and
// shows up in the result if the constructor reads too far.
const unsigned char kPascalUTF8[] = {6, 0xEF, 0xBB, 0xBF, 'a', 'b', 'c', 'x'};
// The length byte covers all five bytes, yet the text ends at the zero: "ab" is expected.
const unsigned char kPascalWithZero[] = {5, 'a', 'b', 0, 'c', 'd'};

// Without a tag argument, a leading mark sets the tag and is removed. With one, the std::string
// form keeps the mark as text while the C string and counted forms strip it. UTF-16 given as a
// pointer is stored as UTF-8 with tag 4: units 0x00E9, 0xD83D, 0xDE00 become C3 A9 and F0 9F 98
// 80. The count means units for tag 5, so 2 gives "ab", but bytes for tag 1, where 4 covers the
// two mark bytes plus "ab". A lone surrogate gives empty text with tag 4.
INSTANTIATE_TEST_SUITE_P(
    Marks, NStringConstruction,
    testing::Values(
        Construction{"Default", NString(), "", 0}, Construction{"TagOnly", NString(5), "", 5},
        Construction{"BytesUTF8Mark", NString(bytes({0xEF, 0xBB, 0xBF, 'a', 'b', 'c'})), "abc", 4},
        Construction{"BytesUTF16Mark", NString(bytes({0xFF, 0xFE, 'a', 0, 'b', 0})), bytes({'a', 0, 'b', 0}),
                     5},
        Construction{"BytesNoMark", NString(std::string("\x8E")), "\x8E", 0},
        Construction{"BytesWithTagKeepMark", NString(bytes({0xEF, 0xBB, 0xBF, 'a', 'b', 'c'}), 2),
                     bytes({0xEF, 0xBB, 0xBF, 'a', 'b', 'c'}), 2},
        Construction{"CStringUTF8Mark", NString("\xEF\xBB\xBF\xC3\xA9"), "\xC3\xA9", 4},
        Construction{"CStringUTF16Mark", NString(bytes({0xFF, 0xFE, 'a', 0, 'b', 0, 0, 0}).c_str()), "ab", 4},
        Construction{"CStringNull", NString(static_cast<const char*>(nullptr)), "", 0},
        Construction{"CStringWithTagStripsMark",
                     NString("\xEF\xBB\xBF"
                             "abc",
                             2),
                     "abc", 2},
        Construction{"CStringTagUTF16", NString(bytes({0xE9, 0, 0x3D, 0xD8, 0x00, 0xDE, 0, 0}).c_str(), 5),
                     "\xC3\xA9\xF0\x9F\x98\x80", 4},
        Construction{"CountedUTF16", NString("a\0b\0c\0", 2, 5), "ab", 4},
        Construction{"CountedStripsMark",
                     NString("\xFF\xFE"
                             "abc",
                             4, 1),
                     "ab", 1},
        Construction{"CountedInvalidUTF16", NString("\x00\xDC", 1, 5), "", 4},
        Construction{"PascalStopsAtLengthAndMark", NString(kPascalUTF8), "abc", 4},
        Construction{"PascalStopsAtZero", NString(kPascalWithZero, 1), "ab", 1},
        Construction{"WideDropsMark", NString(std::wstring{wchar_t(0xFFFE), L'\u00E9', L'x'}), "\xC3\xA9x",
                     4},
        Construction{"WideZeroTerminated", NString(L"\u20AC"), "\xE2\x82\xAC", 4},
        Construction{"WideInvalid", NString(std::wstring{wchar_t(0xD800)}), "", 4}),
    [](const testing::TestParamInfo<Construction>& info) { return std::string(info.param.name); });

TEST(NString, CopiesTakeTextAndTagOnly)
{
    NString utf8("\xEF\xBB\xBF"
                 "abc");
    // Reading the text under another tag first means the copies below are taken from an object
    // that has already done a conversion.
    EXPECT_STREQ(utf8.CStr(1), "abc");
    NString copy(utf8);
    EXPECT_EQ(copy.Data(), "abc");
    EXPECT_EQ(copy.Encoding(), 4);
    NString assigned;
    assigned = utf8;
    EXPECT_EQ(assigned.Encoding(), 4);
    // A null class is answered with false, and the runtime class reported is that of NBaseObject.
    EXPECT_FALSE(assigned.IsKindOf(nullptr));
    EXPECT_EQ(assigned.GetRuntimeClass(), NBaseObject::GetThisClass());
}

// --- Assignment ---------------------------------------------------------------

TEST(NString, UntaggedAssignmentsReadMarksTaggedOnesStoreBytes)
{
    // Starts from a tag that no later step expects, so a tag left unchanged would be noticed.
    NString s(3);
    s.Assign("\xEF\xBB\xBF"
             "a");
    EXPECT_EQ(s.Data(), "a");
    EXPECT_EQ(s.Encoding(), 4);

    // Text without a mark resets the tag to 0 instead of keeping the 4 from the previous
    // assignment.
    s = std::string("plain");
    EXPECT_EQ(s.Encoding(), 0);

    // Here the mark stays in the text although the argument is a C string; the constructor with
    // the same arguments strips it.
    s.Assign("\xEF\xBB\xBF"
             "a",
             2);
    EXPECT_EQ(s.Data(), "\xEF\xBB\xBF"
                        "a");
    EXPECT_EQ(s.Encoding(), 2);

    // The count is in bytes and the zero in the middle does not end the text.
    s.Assignn("ab\0cd", 5, 1);
    EXPECT_EQ(s.Data(), std::string("ab\0cd", 5));
    EXPECT_EQ(s.Encoding(), 1);

    // The mark FF FE is removed and sets tag 5, and the two bytes after it are stored as they are.
    // The counted constructor with tag 5 would turn them into UTF-8.
    s.Assignn("\xFF\xFE"
              "a\0",
              4);
    EXPECT_EQ(s.Data(), std::string("a\0", 2));
    EXPECT_EQ(s.Encoding(), 5);
}

// --- Conversion ------------------------------------------------------------------

TEST(NString, ConvertsBetweenEncodings)
{
    NString s(std::string("caf\x8E \xDB")); // Mac Roman: café €
    ASSERT_TRUE(s.Convert(4));
    EXPECT_EQ(s.Data(), "caf\xC3\xA9 \xE2\x82\xAC");
    EXPECT_EQ(s.Encoding(), 4);
    // The same two characters now take one byte each again, but with other values than in Mac
    // Roman: 0xE9 and 0x80.
    ASSERT_TRUE(s.Convert(2));
    EXPECT_EQ(s.Data(), "caf\xE9 \x80");
    // Going back to the starting tag must give the starting bytes, so the three steps together
    // lost nothing.
    ASSERT_TRUE(s.Convert(0));
    EXPECT_EQ(s.Data(), "caf\x8E \xDB");
}

TEST(NString, FailedConversionLeavesTheStringAsItWas)
{
    NString s(std::string("\xC3\xA9"), 4);
    // The accented letter has no ASCII form, so the conversion returns false and neither bytes nor
    // tag change.
    EXPECT_FALSE(s.Convert(1));
    EXPECT_EQ(s.Data(), "\xC3\xA9");
    EXPECT_EQ(s.Encoding(), 4);
    // Reading under a tag that cannot hold the text falls back to the stored bytes.
    EXPECT_EQ(s.Data(1), "\xC3\xA9");

    // 0xC3 opens a two-byte UTF-8 sequence whose second byte is absent, so the text cannot be
    // decoded.
    NString invalid(std::string("\xC3"), 4);
    EXPECT_FALSE(invalid.Convert(0));
    EXPECT_FALSE(invalid.Convert(3));
    EXPECT_FALSE(NString(std::string("a"), 3).Convert(4));
    EXPECT_FALSE(NString(std::string("a"), 9).Convert(4));
    // Converting to the tag a string already has succeeds even for a tag that cannot be converted
    // to anything else.
    EXPECT_TRUE(NString(std::string("a"), 9).Convert(9));
}

TEST(NString, EmptyTextConvertsAndOnlyItsTagChanges)
{
    // Empty text has nothing to convert, but the tag must still move, since later appends convert
    // to it.
    NString s;
    EXPECT_TRUE(s.Convert(4));
    EXPECT_TRUE(s.Empty());
    EXPECT_EQ(s.Encoding(), 4);
}

TEST(NString, UTF16TextEndsInOneZeroByte)
{
    NString s("ab");
    ASSERT_TRUE(s.Convert(5));
    // Two units take four bytes, and a single zero byte follows them, not a whole zero unit.
    // Length counts that byte, hence 5.
    EXPECT_EQ(s.Data(), bytes({'a', 0, 'b', 0, 0}));
    EXPECT_EQ(s.Length(), 5u);
    EXPECT_EQ(s.DataBOM(), bytes({0xFF, 0xFE, 'a', 0, 'b', 0, 0}));
    // The odd last byte must not become a character on the way back.
    ASSERT_TRUE(s.Convert(4));
    EXPECT_EQ(s.Data(), "ab");

    ASSERT_TRUE(s.Convert(5));
    // Bytes are swapped in pairs, so 'a',0 becomes 0,'a'. The fifth byte has no partner and stays,
    // and the tag does not record the swap.
    s.FlipBytes();
    EXPECT_EQ(s.Data(), bytes({0, 'a', 0, 'b', 0, 0}));
    EXPECT_EQ(s.Encoding(), 5);

    // Text with a one-byte unit is left alone.
    NString utf8(std::string("ab"), 4);
    utf8.FlipBytes();
    EXPECT_EQ(utf8.Data(), "ab");
}

TEST(NString, ZeroCharactersEndAConvertedByteText)
{
    // The second unit is zero, so the 'b' behind it is dropped by the conversion.
    NString s(bytes({'a', 0, 0, 0, 'b', 0}), 5);
    ASSERT_TRUE(s.Convert(4));
    EXPECT_EQ(s.Data(), "a");
}

TEST(NString, DataAndCStrWithATagUseTheConversionBuffer)
{
    NString s(std::string("\x8E"));
    // Converted reads come first and plain reads after them, which shows that a conversion on
    // request does not alter the stored text or tag.
    EXPECT_EQ(s.Data(4), "\xC3\xA9");
    EXPECT_STREQ(s.CStr(4), "\xC3\xA9");
    EXPECT_STREQ(s.CStr(), "\x8E");
    EXPECT_EQ(s.Data(), "\x8E");
    EXPECT_EQ(s.Encoding(), 0);
}

TEST(NString, DataBOMPutsTheTagsMarkInFront)
{
    NString utf8(std::string("\xEF\xBB\xBF"
                             "a"),
                 4); // the mark is kept by this constructor
    // A mark already in the text is not doubled.
    EXPECT_EQ(utf8.DataBOM(), "\xEF\xBB\xBF"
                              "a");
    // Tag 0 has no mark, so the text comes out bare.
    EXPECT_EQ(NString("a").DataBOM(), "a");
    EXPECT_EQ(NString("a").DataBOM(4), "\xEF\xBB\xBF"
                                       "a");
    // The UTF-16 form brings its single trailing zero byte along.
    EXPECT_EQ(NString("a").DataBOM(5), bytes({0xFF, 0xFE, 'a', 0, 0}));
    // A failed conversion keeps the bytes in their own encoding, with its mark.
    EXPECT_EQ(NString(std::string("\xC3\xA9"), 4).DataBOM(1), "\xEF\xBB\xBF\xC3\xA9");
    // Marks repeated at the front are one mark: what is written reads back
    // and writes the same bytes again.
    const std::string twice = "\xEF\xBB\xBF\xEF\xBB\xBF"
                              "a";
    const std::string written = NString(twice.c_str()).DataBOM();
    EXPECT_EQ(written, "\xEF\xBB\xBF"
                       "a");
    EXPECT_EQ(NString(written.c_str()).DataBOM(), written);
}

TEST(NString, WideDataHoldsPackedUTF16Units)
{
    const std::wstring wide = NString("ab").WData();
    // The size counts UTF-16 units, not filled elements. With a four-byte wchar_t both units sit
    // in the first element, which is why the bytes are checked through the storage.
    ASSERT_EQ(wide.size(), 2u);
    const auto* storage = reinterpret_cast<const unsigned char*>(wide.data());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(storage), 4), bytes({'a', 0, 'b', 0}));
    NString back(wide);
    EXPECT_EQ(back.Data(), "ab");
    EXPECT_EQ(back.Encoding(), 4);

    const std::wstring marked = NString("\x8E").WDataBOM();
    ASSERT_EQ(marked.size(), 2u);
    // The mark takes a whole element. Packed like the data, it would share the element with 0x00E9
    // and read as 0x00E9FFFE where wchar_t has four bytes.
    EXPECT_EQ(static_cast<uint32_t>(marked[0]), 0xFFFEu);
    EXPECT_EQ(NString(marked).Data(), "\xC3\xA9");

    // Units that would pack into a valid code point still come back as units,
    // and a zero unit ends them.
    for (const char* text : {"a\n", "\t\x01x", "line\r\n"}) {
        // For "a\n" the units 0x0061 and 0x000A pack into 0x000A0061, which is below 0x10FFFF. A
        // reader that took elements for code points would see one character here.
        const std::wstring w = NString(std::string(text), 4).WData();
        EXPECT_EQ(NString(w).Data(), text);
        const auto* units = reinterpret_cast<const uint16_t*>(w.data());
        // The unit right behind the text is zero; it marks the end when a packed element is only
        // half used.
        EXPECT_EQ(units[std::strlen(text)], 0);
    }

    // Text that cannot be decoded gives one zero element, not an empty wide string.
    EXPECT_EQ(NString(std::string("\xC3"), 4).WData(), std::wstring(1, L'\0'));
    // The first character lies beyond 16 bits and needs a surrogate pair, so the pair has to
    // survive both directions.
    EXPECT_EQ(NString::wstrtostr(NString::strtowstr("\xF0\x9F\x98\x80z")), "\xF0\x9F\x98\x80z");
}

// --- Append, equality, comparison ---------------------------------------------------

TEST(NString, AppendBringsTheOtherIntoThisEncoding)
{
    NString s(4);
    // A single char is read as Mac Roman and converted to UTF-8, becoming two bytes.
    s += static_cast<char>(0x8E);
    EXPECT_EQ(s.Data(), "\xC3\xA9");
    // Appending a zero char adds nothing; stored, it would show up in the comparison below.
    s += '\0';
    s += "\xDB";
    // The mark identifies the appended text as UTF-8 and is not copied, so just the "!" arrives.
    s += std::string("\xEF\xBB\xBF!");
    EXPECT_EQ(s.Data(), "\xC3\xA9\xE2\x82\xAC!");

    NString ascii(std::string("a"), 1);
    ascii += NString(std::string("\xC3\xA9"), 4); // no ASCII form: appended unconverted
    EXPECT_EQ(ascii.Data(), "a\xC3\xA9");
}

TEST(NString, AppendToUTF16FollowsTheUnits)
{
    NString s("ab");
    ASSERT_TRUE(s.Convert(5));
    s += "c";
    // The new unit goes in before the single trailing zero byte. Appended behind it, 'c' would be
    // shifted by one byte and every later unit misread.
    EXPECT_EQ(s.Data(), bytes({'a', 0, 'b', 0, 'c', 0, 0}));
    ASSERT_TRUE(s.Convert(4));
    EXPECT_EQ(s.Data(), "abc");
}

TEST(NString, EqualityComparesInThisEncoding)
{
    NString utf8(std::string("abc"), 4);
    EXPECT_TRUE(utf8 == "abc");
    // An untagged literal is Mac Roman, where 0x8E is the same letter as C3 A9 in UTF-8; 0x8F is a
    // different accented letter.
    EXPECT_TRUE(NString(std::string("\xC3\xA9"), 4) == "\x8E");
    EXPECT_FALSE(NString(std::string("\xC3\xA9"), 4) == "\x8F");
    // The tags differ but the converted bytes agree, so the tag itself does not count.
    EXPECT_TRUE(utf8 == NString(std::string("abc"), 1));
    EXPECT_FALSE(utf8 == std::string("ab"));
    EXPECT_TRUE(utf8 != "abd");
}

TEST(NString, CompareFamily)
{
    NString s(std::string("Caf\xC3\xA9"), 4);
    EXPECT_EQ(s.Compare("Caf\x8E"), 0);
    EXPECT_LT(s.Compare("Cag"), 0);
    // A text sorts after its own prefix.
    EXPECT_GT(s.Compare(std::string("Ca")), 0);
    EXPECT_EQ(s.Compare(std::string("Caf\xE9"), 2), 0);
    // Given as a pointer, UTF-16 ends at a zero unit, so the argument needs two zero bytes; single
    // ones occur inside the text.
    EXPECT_EQ(s.Compare(bytes({'C', 0, 'a', 0, 'f', 0, 0xE9, 0, 0, 0}).c_str(), 5), 0);
    EXPECT_NE(s.Compare("caf\x8E"), 0);
    EXPECT_EQ(s.CompareNoCase("CAF\x8E"), 0);
    // The limit of 2 stops before the third letters, 'f' and 'b', which differ.
    EXPECT_EQ(s.CompareN("Cab", 2), 0);
    EXPECT_NE(s.CompareN("Cab", 3), 0);
    EXPECT_EQ(s.CompareNoCaseN(NString("cAx"), 2), 0);
    // Ignoring case puts 'a' before 'B', although the byte 0x61 is greater than 0x42.
    EXPECT_LT(NString("a").CompareNoCase("B"), 0);
    // Bytes sort unsigned, as strcmp sorts them.
    EXPECT_GT(NString("\x8E").Compare("a"), 0);
}

// --- Editing ---------------------------------------------------------------------------

TEST(NString, LengthEmptyClear)
{
    NString s(std::string("abc"), 4);
    EXPECT_EQ(s.Length(), 3u);
    EXPECT_FALSE(s.Empty());
    EXPECT_EQ(s[1], 'b');
    // Clearing drops the text but keeps the tag, unlike assigning untagged text.
    s.Clear();
    EXPECT_TRUE(s.Empty());
    EXPECT_EQ(s.Encoding(), 4);
}

TEST(NString, TrimRemovesTheByteAtBothEnds)
{
    struct Case {
        const char* text;
        char c;
        const char* trimmed;
        const char* left;
        const char* right;
    } cases[] = {
        {"  a b  ", ' ', "a b", "a b  ", "  a b"},
        {"   ", ' ', "", "", ""},
        {"", ' ', "", "", ""},
        {"xxaxx", 'x', "a", "axx", "xxa"},
    };
    for (const Case& c : cases) {
        // The trims edit in place, so each variant gets its own copy. The all-blank and empty rows
        // make both ends meet with nothing left to remove.
        NString t(c.text), l(c.text), r(c.text);
        t.Trim(c.c);
        l.LTrim(c.c);
        r.RTrim(c.c);
        EXPECT_EQ(t.Data(), c.trimmed) << c.text;
        EXPECT_EQ(l.Data(), c.left) << c.text;
        EXPECT_EQ(r.Data(), c.right) << c.text;
    }
}

TEST(NString, FindAndSubstr)
{
    NString s("abcabc");
    EXPECT_EQ(s.Find("bc"), 1u);
    EXPECT_EQ(s.Find(std::string("bc"), 2), 4u);
    EXPECT_EQ(s.Find("x"), NString::npos);
    // An empty searched text is found at the length itself, 6, but not beyond it.
    EXPECT_EQ(s.Find("", 6), 6u);
    EXPECT_EQ(s.Find("", 7), NString::npos);
    EXPECT_EQ(s.Find("a", 9), NString::npos);
    EXPECT_EQ(s.Substr(4), "bc");
    EXPECT_EQ(s.Substr(1, 2), "bc");
    // A start equal to the length gives empty text; one past it throws.
    EXPECT_EQ(s.Substr(6, 1), "");
    EXPECT_THROW(s.Substr(7, 1), std::out_of_range);
}

TEST(NString, CaseMappingLeavesHighBytes)
{
    NString s("hELLO wORLD \x8E");
    // The first letter of the whole text is raised and the rest lowered, so "wORLD" becomes
    // "world", not "World".
    s.Capitalize();
    EXPECT_EQ(s.Data(), "Hello world \x8E");
    s.Uppercase();
    EXPECT_EQ(s.Data(), "HELLO WORLD \x8E");
    s.Lowercase();
    EXPECT_EQ(s.Data(), "hello world \x8E");
    NString withZero(std::string("ab\0cd", 5), 0);
    // Mapping stops at the zero byte, leaving "cd" in lower case while the length stays 5.
    withZero.Uppercase();
    EXPECT_EQ(withZero.Data(), std::string("AB\0cd", 5));
}

TEST(NString, NumericKeepsDigitsSignsAndPoints)
{
    NString s("12 px, -3.5");
    // This filters characters without parsing them, so two numbers run together and the result
    // need not be a number.
    s.Numeric();
    EXPECT_EQ(s.Data(), "12-3.5");
}

TEST(NString, ReplaceEditsInPlaceAndReturnsTheText)
{
    NString s("abcdef");
    EXPECT_EQ(s.Replace(1, 2, "XYZ"), "aXYZdef");
    EXPECT_EQ(s.Data(), "aXYZdef");
    // Position 7 is the length of the text, so the count of 5 finds nothing to remove and the "!"
    // is appended. That makes the length 8, and position 9 throws.
    EXPECT_EQ(s.Replace(7, 5, std::string("!")), "aXYZdef!");
    EXPECT_THROW(s.Replace(9, 1, "?"), std::out_of_range);
}

TEST(NString, ReplacingOccurrencesEnds)
{
    // Searching again from the start lets a replacement form a new match: "aab" becomes "ab", then
    // "b". When the replacement contains the searched text this would go on forever, so such cases
    // get a single pass.
    struct Case {
        const char* text;
        const char* searched;
        const char* replacement;
        const char* result;
    } cases[] = {
        {"aab", "ab", "b", "b"},          // searched again from the start
        {"a--b---c", "--", "-", "a-b-c"}, // likewise
        {"abc", "", "x", "abc"},          // empty searched text: unchanged
        {"aa", "a", "aa", "aaaa"},        // replacement holds the searched text: one pass
        {"x.y", ".", "..", "x..y"},       {"abc", "abc", "", ""}, {"abc", "z", "y", "abc"},
    };
    for (const Case& c : cases) {
        NString s(c.text);
        EXPECT_EQ(s.ReplacingOccurrences(c.searched, c.replacement), c.result) << c.text << " " << c.searched;
        EXPECT_EQ(s.Data(), c.result);
    }
    NString self("abab");
    // The searched text is the edited string itself, so it has to stay readable while the string
    // changes.
    EXPECT_EQ(self.ReplacingOccurrences(self, NString("x")), "x");

    // The NString form takes both strings' bytes as they are.
    NString s(std::string("\xC3\xA9"), 4);
    // The tags of the arguments are ignored and 0xC3 matches half of a two-byte character.
    // Converted from Mac Roman first, it would not match at all.
    s.ReplacingOccurrences(NString(std::string("\xC3"), 0), NString(std::string("E"), 0));
    EXPECT_EQ(s.Data(), "E\xA9");
}

TEST(NString, EscapesRoundTrip)
{
    NString s("a b/\xC3\xA9+%");
    // The space, the percent sign and the bytes above 0x7F are escaped, while '/' and '+' stay.
    // The percent sign must be escaped for the way back to be exact.
    EXPECT_EQ(s.ReplacingEscapes(), "a%20b/%C3%A9+%25");
    EXPECT_EQ(s.ReplacingUnescapes(), "a b/\xC3\xA9+%");
    NString plus("a+b");
    // A plus sign is not read as a space, as form decoding would do.
    EXPECT_EQ(plus.ReplacingUnescapes(), "a+b");
}

TEST(NString, NormalizeUsesTheTagsEncoding)
{
    NString utf8(std::string("e\xCC\x81"), 4); // e + combining acute
    // Form 2 composes and 0 decomposes; 3 and 1 also break the ligature into its letters, which 2
    // leaves alone.
    utf8.Normalize(2);
    EXPECT_EQ(utf8.Data(), "\xC3\xA9");
    utf8.Normalize(0);
    EXPECT_EQ(utf8.Data(), "e\xCC\x81");

    NString ligature(std::string("\xEF\xAC\x81"), 4); // fi ligature
    ligature.Normalize(2);
    EXPECT_EQ(ligature.Data(), "\xEF\xAC\x81");
    ligature.Normalize(3);
    EXPECT_EQ(ligature.Data(), "fi");

    // Mac Roman has no combining accent: decomposition has no form there.
    NString roman(std::string("\x8E"));
    roman.Normalize(0);
    EXPECT_EQ(roman.Data(), "\x8E");
    NString romanLigature(std::string("\xDE")); // fi ligature in Mac Roman
    romanLigature.Normalize(1);
    EXPECT_EQ(romanLigature.Data(), "fi");

    NString none(std::string("\xEF\xAC\x81"), 3);
    // Tag 3 has no conversion, so the bytes stay as they are.
    none.Normalize(1);
    EXPECT_EQ(none.Data(), "\xEF\xAC\x81");
}

TEST(NString, NormalizeKeepsWhatFollowsAZeroCharacter)
{
    NString s(std::string("e\xCC\x81\0e\xCC\x81", 7), 4);
    s.Normalize(2);
    // The three bytes before the zero compose into two; the zero and the three bytes after it are
    // kept without composing, giving 2 + 1 + 3 = 6.
    EXPECT_EQ(s.Data(), std::string("\xC3\xA9\0e\xCC\x81", 6));

    NString utf16(std::string("e\xCC\x81"), 4);
    ASSERT_TRUE(utf16.Convert(5));
    utf16.Normalize(2);
    // Two units compose into one, still followed by the single trailing zero byte.
    EXPECT_EQ(utf16.Data(), bytes({0xE9, 0, 0}));
    ASSERT_TRUE(utf16.Convert(4));
    EXPECT_EQ(utf16.Data(), "\xC3\xA9");
}

TEST(NString, LengthPrefixedForms)
{
    NString s(std::string(300, 'x'));
    const unsigned char* p = s.PascalStr();
    // The length has to fit one byte, so 300 characters are cut to 255, and index 255 holds the
    // last of them.
    EXPECT_EQ(p[0], 255);
    EXPECT_EQ(p[255], 'x');

    NString t;
    // The mark sets the tag but is not counted: the length byte is 2.
    p = t.C2PStr("\xEF\xBB\xBF"
                 "ab");
    EXPECT_EQ(t.Encoding(), 4);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(p), 3), "\x02"
                                                                "ab");

    const unsigned char pascal[] = {3, 'x', 'y', 'z'};
    EXPECT_STREQ(t.P2CStr(pascal), "xyz");
    EXPECT_EQ(t.Encoding(), 0);
    // The unsigned char overload reads the first byte as a length, not as text.
    EXPECT_TRUE(t == pascal);
}

TEST(NString, ByteOrderMarkHelpers)
{
    EXPECT_EQ(NString::DetectBOMEncoding("\xFF\xFE"), 5);
    EXPECT_EQ(NString::DetectBOMEncoding(std::string("\xEF\xBB\xBF")), 4);
    // Two of the three mark bytes do not make a mark.
    EXPECT_EQ(NString::DetectBOMEncoding(std::string("\xEF\xBB")), 0);
    EXPECT_EQ(NString::DetectBOMEncoding(static_cast<const char*>(nullptr)), 0);
    EXPECT_EQ(NString::RemoveBOMEncoding("\xFF\xFE"
                                         "a"),
              "a");
    // An existing mark is replaced, not stacked. The text behind it is not re-encoded, so 'a'
    // stays one byte.
    EXPECT_EQ(NString::AddBOMEncoding("\xEF\xBB\xBF"
                                      "a",
                                      5),
              "\xFF\xFE"
              "a");
    // With a tag that has no mark, the call just strips the one in front.
    EXPECT_EQ(NString::AddBOMEncoding("\xEF\xBB\xBF"
                                      "a",
                                      0),
              "a");
    EXPECT_EQ(NString::SizeofBOMEncoding(4), 3);
    EXPECT_EQ(NString::SizeofBOMEncoding(5), 2);
    EXPECT_EQ(NString::SizeofBOMEncoding(2), 0);
}

} // namespace
