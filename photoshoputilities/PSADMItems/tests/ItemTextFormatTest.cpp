// The formatted texts of items over a test item: its strings from a table,
// its best width a fixed advance per character, every text it was given
// kept in order.
#include "ItemTextFormat.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

// The UTF-8 byte order mark. It is three bytes long, which is the number BestSize removes before
// it counts.
constexpr const char* kBOM = "\xEF\xBB\xBF";

// Stands in for a dialog item with a width that can be worked out by hand: characters times the
// advance. The crops measure after each text they set, so the written list shows each step they
// tried, the last entry being the one that stayed.
class TestItem : public ItemTextTarget {
public:
    explicit TestItem(int width = 200, int advance = 10) : local{0, 0, 20, int16(width)}, advance(advance) {}
    void SetText(const std::string& text) override { written.push_back(text); }
    std::string String(int id) override { return strings.count(id) ? strings.at(id) : ""; }
    ADMPoint BestSize() override
    {
        std::string text = written.empty() ? "" : written.back();
        if (text.rfind(kBOM, 0) == 0)
            text.erase(0, 3);
        int characters = 0;
        // Bytes of the form 10xxxxxx continue a UTF-8 character and are skipped, so the two bytes
        // C3 A4 count as one character.
        for (unsigned char c : text)
            characters += (c & 0xC0) != 0x80;
        // The height grows with the font number, so a test can tell whether the font was set
        // before the size was asked for.
        return ADMPoint{int16(12 + font), int16(characters * advance)};
    }
    ADMRect LocalRect() override { return local; }
    void SetLocalRect(const ADMRect& r) override { local = r; }
    // Worked out from the position and the local rectangle, so resizing through SetLocalRect moves
    // the right and bottom edges here as well.
    ADMRect BoundsRect() override
    {
        return ADMRect{int16(top + local.top), int16(left + local.left), int16(top + local.bottom),
                       int16(left + local.right)};
    }
    void SetBoundsRect(const ADMRect& r) override
    {
        top = r.top, left = r.left;
        local = ADMRect{0, 0, int16(r.bottom - r.top), int16(r.right - r.left)};
    }
    void SetFont(ADMFont f) override { font = f; }

    std::string last() const { return written.empty() ? "" : written.back(); }

    ADMRect local;
    int advance;
    int16 top = 0, left = 0;
    ADMFont font = 0;
    std::vector<std::string> written;
    std::map<int, std::string> strings = {
        {17000, "Pixels"},      {17001, "Points"}, {17002, "Inches"},  {17003, "Millimetres"},
        {17004, "Centimetres"}, {17005, "Picas"},  {17006, "Repeats"}, {17010, "Pixels/inch"},
        {17011, "Pixels/cm"},   {17045, "Ja"},     {17046, "Nein"},
    };
};

std::string marked(const std::string& text)
{
    return kBOM + text;
}

TEST(ItemTextFormat, SizesCarryTheirUnitWordsAndTheirSecondValue)
{
    struct Case {
        const char* name;
        std::function<void(TestItem&)> write;
        std::string expected;
    };
    // The value is pixels and the next number pixels per inch: 300 / 300 = 1 inch, 100 / 300 =
    // 0.33 with two decimals, and 36.4 / 72 = 0.5 with one. Repeats divide by the third number:
    // 600 / 200 = 3. When the unit is already repeats they are not added again in brackets. 254
    // per inch is 254 / 2.54 = 100 per centimetre. The percentage and the two booleans come
    // without the mark.
    const std::vector<Case> cases = {
        {"inches", [](TestItem& i) { SetTextSizeUnits(i, 300, 300, 100, 2, 2); }, marked("1 Inches")},
        {"decimals", [](TestItem& i) { SetTextSizeUnits(i, 100, 300, 100, 2, 2); }, marked("0.33 Inches")},
        {"pixels only", [](TestItem& i) { SetTextSizePixelesUnits(i, 300, 300, 100, 0, 2); },
         marked("300 Pixels")},
        {"pixels and millimetres", [](TestItem& i) { SetTextSizePixelesUnits(i, 300, 300, 100, 3, 1); },
         marked("300 Pixels (25.4 Millimetres)")},
        {"pixel value without decimals", [](TestItem& i) { SetTextSizePixelesUnits(i, 36.4, 72, 100, 2, 1); },
         marked("36 Pixels (0.5 Inches)")},
        {"repeats once", [](TestItem& i) { SetTextSizeUnitsRepeats(i, 600, 300, 200, 6, 2, 1); },
         marked("3 Repeats")},
        {"inches and repeats", [](TestItem& i) { SetTextSizeUnitsRepeats(i, 300, 300, 200, 2, 2, 2); },
         marked("1 Inches (1.5 Repeats)")},
        {"per centimetre", [](TestItem& i) { SetTextResolutionUnits(i, 254, 1, 0); },
         marked("100 Pixels/cm")},
        {"per inch", [](TestItem& i) { SetTextResolutionUnits(i, 254, 0, 1); }, marked("254 Pixels/inch")},
        {"percentage without the mark", [](TestItem& i) { SetTextPrecentage(i, 12.26, 1); }, "12.3 %"},
        {"true", [](TestItem& i) { SetTextBoolean(i, true); }, "Ja"},
        {"false", [](TestItem& i) { SetTextBoolean(i, false); }, "Nein"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestItem item;
        c.write(item);
        // Comparing the whole list also checks that the text was set exactly once.
        EXPECT_EQ(item.written, std::vector<std::string>{c.expected});
    }
}

TEST(ItemTextFormat, AGroupTitleTakesTheBoldFontAndItsBestSizeAndTheLineStartsAtItsEnd)
{
    TestItem title, separator;
    title.top = 10, title.left = 20;
    title.SetText("Colours");
    separator.SetBoundsRect(ADMRect{15, 20, 16, 300});
    SetTextTitleGroupStyleWithSeparator(title, separator);
    EXPECT_EQ(title.font, kADMBoldPaletteFont);
    // Seven characters of 10, one more pixel; the height of the bold font.
    EXPECT_EQ(title.local.right, 71);
    EXPECT_EQ(title.local.bottom, 12 + kADMBoldPaletteFont);
    const ADMRect line = separator.BoundsRect();
    // The title starts at 20 in the dialog and is 71 wide, so the line begins at 91. Only its left
    // edge moves; the right end stays at 300 and the line gets shorter.
    EXPECT_EQ(line.left, 20 + 71);
    EXPECT_EQ(line.top, 15);
    EXPECT_EQ(line.bottom, 16);
    EXPECT_EQ(line.right, 300);
}

TEST(ItemTextFormat, AFittingTextIsWrittenOnceByEitherCrop)
{
    // Ten characters of 10 fill the width of 100 exactly, and an exact fit counts as fitting.
    TestItem item(100);
    SetTextMiddleCrop(item, "abcdefghij");
    EXPECT_EQ(item.written, std::vector<std::string>{marked("abcdefghij")});
    TestItem ends(100);
    SetTextRightCrop(ends, "abcd", "/", "efghi");
    EXPECT_EQ(ends.written, std::vector<std::string>{marked("abcd/efghi")});
}

TEST(ItemTextFormat, TheMiddleCropCutsAGrowingMiddleTheRightSideFaster)
{
    TestItem item(80);
    SetTextMiddleCrop(item, "abcdefghij");
    // The first cut takes out three characters and puts in three dots, so it is still 100 wide.
    // The second leaves eight characters, 80, which fits exactly.
    EXPECT_EQ(item.written,
              (std::vector<std::string>{marked("abcdefghij"), marked("abcd...hij"), marked("abc...ij")}));

    // Three steps on a longer text: its first h - 3 characters, the mark and
    // its characters from h + 6 on.
    TestItem longer(140);
    SetTextMiddleCrop(longer, "0123456789ABCDEFGHIJ");
    EXPECT_EQ(longer.last(), marked("0123456...GHIJ"));
    EXPECT_EQ(longer.written.size(), 4u);
}

TEST(ItemTextFormat, TheMiddleCropStopsAtTheShortestTextWhenNothingFits)
{
    TestItem item(0);
    SetTextMiddleCrop(item, "abcdefghij");
    EXPECT_EQ(item.last(), marked("..."));
    // The full text plus at most one try for each of its ten characters; the limit guards against
    // a loop that never ends when nothing fits.
    EXPECT_LE(item.written.size(), 11u);
    for (const char* text : {"", "a", "ab", "abc"}) {
        SCOPED_TRACE(text);
        TestItem tiny(0);
        SetTextMiddleCrop(tiny, text);
        EXPECT_LE(tiny.written.size(), std::string(text).size() + 1);
    }
    // Characters, not bytes: a cut never splits one.
    TestItem accented(70);
    // The input already starts with the mark, and the result has it only once. Two letters, the
    // dots and one letter are six characters, 60 of the 70 allowed.
    SetTextMiddleCrop(accented,
                      "\xEF\xBB\xBF\xC3\xA4\xC3\xB6\xC3\xBC\xC3\xA4\xC3\xB6\xC3\xBC\xC3\xA4\xC3\xB6");
    EXPECT_EQ(accented.last(), marked("\xC3\xA4\xC3\xB6...\xC3\xB6"));
    // Mac Roman text is written as UTF-8.
    TestItem roman(100);
    // A lone 8A is not valid UTF-8, so it is read as Mac Roman, where it is the letter written C3
    // A4 in UTF-8.
    SetTextMiddleCrop(roman, "\x8A");
    EXPECT_EQ(roman.last(), marked("\xC3\xA4"));
}

TEST(ItemTextFormat, TheEndCropShortensTheLongerPartTheSecondWhenBothAreEqual)
{
    TestItem item(120);
    SetTextRightCrop(item, "abcdefghij", "/", "0123456");
    // A first cut drops four characters and adds three dots, so the part gets one shorter. The
    // first part goes from 10 to 9, 8 and 7; now both have 7 and the second is cut to 6. Then the
    // first goes to 6, and on this new tie the second goes to 5. That leaves 6 + 1 + 5 = 12
    // characters, exactly 120.
    EXPECT_EQ(item.written, (std::vector<std::string>{marked("abcdefghij/0123456"),
                                                      marked("abcdef.../0123456"), marked("abcde.../0123456"),
                                                      marked("abcd.../0123456"), marked("abcd.../012..."),
                                                      marked("abc.../012..."), marked("abc.../01...")}));
}

TEST(ItemTextFormat, TheEndCropStopsBeforeAPrefixWouldBeEmpty)
{
    TestItem item(0);
    SetTextRightCrop(item, "abcdefghij", "/", "0123456");
    EXPECT_EQ(item.last(), marked("a.../0..."));
    EXPECT_LE(item.written.size(), 18u);
    TestItem shortParts(0);
    SetTextRightCrop(shortParts, "abcd", " - ", "xy");
    // Nothing is cut although nothing fits: dropping four characters from "abcd" would leave no
    // letter before the dots, and "xy" is shorter still. The text stays whole and is written once.
    EXPECT_EQ(shortParts.written, std::vector<std::string>{marked("abcd - xy")});
}

} // namespace
