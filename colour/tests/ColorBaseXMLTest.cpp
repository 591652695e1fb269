/*
 * Exercises the XML-backed object through TSwatch, whose defaults are Mode "Normal" and Opacity
 * "1". The object works with two elements, the stored one and the defaults: reads try the stored
 * one first, changes go to the stored one, and Data joins both for saving. The tests follow that
 * split through reading, writing, removing, comparing, parsing and copying. The last one looks at
 * the base class itself.
 */
#include "ColourTestSupport.h"
#include "NColorBaseXML.h"

#include <gtest/gtest.h>

#include <cstring>

using colourtest::AttributesOf;
using colourtest::RootName;
using colourtest::TAttributes;
using colourtest::TSwatch;
using colourtest::XmlOf;

// Opacity is stored, so its default must not be added a second time. Mode is not, so it is
// appended after the attributes that came with the element.
TEST(ColorBaseXML, UnknownAttributesAndChildrenSurviveWithDefaultsAfterThem)
{
    NXML element = XmlOf(R"(<Swatch Opacity="0.5" Vendor="acme"><Note kind="x">keep me</Note></Swatch>)");
    TSwatch swatch(element);

    NXML saved = swatch.Data();
    EXPECT_EQ(RootName(saved), "Swatch");
    EXPECT_EQ(AttributesOf(saved), (TAttributes{{"Opacity", "0.5"}, {"Vendor", "acme"}, {"Mode", "Normal"}}));
    NXML note;
    // The path starts at the root's name, so this also shows that Note is still a direct child of
    // Swatch.
    ASSERT_TRUE(saved.GetObjectForKey("Swatch.Note", note, -1));
    EXPECT_EQ(note.GetMainValue(), "keep me");
    EXPECT_EQ(AttributesOf(note), (TAttributes{{"kind", "x"}}));
}

TEST(ColorBaseXML, NewObjectSavesExactlyItsDefaults)
{
    TSwatch swatch;
    // Empty looks at the stored element alone. The defaults do not count, although Data writes
    // them out.
    EXPECT_TRUE(swatch.Empty());
    NXML saved = swatch.Data();
    EXPECT_EQ(RootName(saved), "Swatch");
    EXPECT_EQ(AttributesOf(saved), (TAttributes{{"Mode", "Normal"}, {"Opacity", "1"}}));
}

TEST(ColorBaseXML, ReadsIgnoreCaseAndWritesKeepTheStoredSpelling)
{
    NXML element = XmlOf(R"(<Swatch opacity="0.25"/>)");
    TSwatch swatch(element);

    NString text;
    ASSERT_TRUE(swatch.AttributeForKey("OPACITY", text));
    EXPECT_EQ(text.Data(), "0.25");
    EXPECT_EQ(text.Encoding(), NString::kEncodingUTF8);

    // The key differs in case from the stored "opacity". The write must change that attribute in
    // place, or the saved element would hold both spellings.
    ASSERT_TRUE(swatch.SetAttributeForKey("Opacity", 0.75));
    NXML saved = swatch.Data();
    EXPECT_EQ(AttributesOf(saved), (TAttributes{{"opacity", "0.75"}, {"Mode", "Normal"}}));
}

TEST(ColorBaseXML, TypedGettersConvertAndLeaveTheOutputAloneWhenMissing)
{
    NXML element = XmlOf(R"(<Swatch Count="12" Ratio="0.5" Word="abc"/>)");
    TSwatch swatch(element);

    // The starting values match none of the expected results, so a getter that answers true
    // without writing is noticed.
    int count = -1;
    double ratio = -1;
    float word = -1;
    EXPECT_TRUE(swatch.AttributeForKey("Count", &count));
    EXPECT_TRUE(swatch.AttributeForKey("Ratio", &ratio));
    // Text that is no number still counts as found: "abc" gives true and 0. False is kept for a
    // missing attribute, which lets callers preset their own fallback in the output.
    EXPECT_TRUE(swatch.AttributeForKey("Word", &word));
    EXPECT_EQ(count, 12);
    EXPECT_EQ(ratio, 0.5);
    EXPECT_EQ(word, 0.0f);

    int missing = 7;
    bool flag = true;
    NString text("untouched");
    EXPECT_FALSE(swatch.AttributeForKey("Missing", &missing));
    EXPECT_FALSE(swatch.AttributeForKey("Missing", &flag));
    EXPECT_FALSE(swatch.AttributeForKey("Missing", text));
    EXPECT_EQ(missing, 7);
    EXPECT_TRUE(flag);
    EXPECT_EQ(text.Data(), "untouched");

    double fallback = 0;
    EXPECT_TRUE(swatch.AttributeForKey("Opacity", &fallback)); // from the defaults
    EXPECT_EQ(fallback, 1.0);
}

TEST(ColorBaseXML, SettersWriteNumbersAndTextOnANewElement)
{
    TSwatch swatch;
    // The double and the float must both save as "0.1", without the extra digits that a float
    // widened to double would show.
    EXPECT_TRUE(swatch.SetAttributeForKey("D", 0.1));
    EXPECT_TRUE(swatch.SetAttributeForKey("F", 0.1f));
    EXPECT_TRUE(swatch.SetAttributeForKey("I", -3));
    // Plain char text is taken as Mac Roman and saved as UTF-8, so the single byte 8E becomes the
    // two bytes C3 A9.
    EXPECT_TRUE(swatch.SetAttributeForKey("C", "caf\x8E")); // Mac Roman e-acute
    EXPECT_FALSE(swatch.Empty());

    NXML saved = swatch.Data();
    // New attributes stand in the order they were set, with the defaults behind them.
    EXPECT_EQ(AttributesOf(saved), (TAttributes{{"D", "0.1"},
                                                {"F", "0.1"},
                                                {"I", "-3"},
                                                {"C", "caf\xC3\xA9"},
                                                {"Mode", "Normal"},
                                                {"Opacity", "1"}}));
}

// The answer tells whether the attribute is there, the output what it says. An empty text is
// therefore found and reads as false.
TEST(ColorBaseXML, BooleanGetterReadsOnlyTheYesTexts)
{
    const struct {
        const char* text;
        bool expected;
    } cases[] = {{"YES", true}, {"True", true}, {"1", true},   {"y", true}, {"Y", true},
                 {"no", false}, {"0", false},   {"on", false}, {"", false}, {"yes please", false}};
    for (const auto& c : cases) {
        TSwatch swatch;
        swatch.SetAttributeForKey("Flag", c.text);
        // Starts as the opposite of what is expected, so the check fails if the getter leaves it
        // alone.
        bool value = !c.expected;
        EXPECT_TRUE(swatch.AttributeForKey("Flag", &value)) << c.text;
        EXPECT_EQ(value, c.expected) << c.text;
    }
}

TEST(ColorBaseXML, RemovingAnAttributeBringsItsDefaultBack)
{
    NXML element = XmlOf(R"(<Swatch Mode="Multiply" Vendor="acme"/>)");
    TSwatch swatch(element);

    // Removal touches the stored element, so the default shows through again and Mode moves behind
    // Vendor in the saved order.
    EXPECT_TRUE(swatch.RemoveAttributeForKey("Mode"));
    NString mode;
    ASSERT_TRUE(swatch.AttributeForKey("Mode", mode));
    EXPECT_EQ(mode.Data(), "Normal");
    NXML saved = swatch.Data();
    EXPECT_EQ(AttributesOf(saved), (TAttributes{{"Vendor", "acme"}, {"Mode", "Normal"}, {"Opacity", "1"}}));
}

TEST(ColorBaseXML, RemovingFindsTheStoredSpellingAndAnswersFalseWhenAbsent)
{
    NXML element = XmlOf(R"(<Swatch VENDOR="acme" Other="x"/>)");
    TSwatch swatch(element);

    EXPECT_FALSE(swatch.RemoveAttributeForKey("Missing"));
    // Opacity can be read here, but it is not stored, so there is nothing to remove.
    EXPECT_FALSE(swatch.RemoveAttributeForKey("Opacity")); // a default only
    EXPECT_TRUE(swatch.RemoveAttributeForKey("vendor"));
    NString vendor;
    EXPECT_FALSE(swatch.AttributeForKey("Vendor", vendor));
    EXPECT_FALSE(swatch.RemoveAttributeForKey("vendor"));

    NXML saved = swatch.Data();
    EXPECT_EQ(AttributesOf(saved), (TAttributes{{"Other", "x"}, {"Mode", "Normal"}, {"Opacity", "1"}}));

    // On a new object even the existing default Mode gives false, as no element is stored yet.
    TSwatch fresh;
    EXPECT_FALSE(fresh.RemoveAttributeForKey("Mode"));
}

TEST(ColorBaseXML, ComparisonsByKind)
{
    enum Kind { Exact, NoCase, Double, Float, Int, Bool };
    // The kind decides what equal means: "1.0" and "1" agree as doubles but not as exact text, and
    // "abc" equals "0" as a double because it reads as 0. An integer ignores the comma in "1,000",
    // yet "7.0" does not match "7". Two absent attributes are equal. One absent against one
    // present is not, even for a Bool whose present text "N" reads as false.
    const struct {
        Kind kind;
        const char* mine;  // null: attribute absent
        const char* other; // null: attribute absent
        bool equal;
    } cases[] = {
        {Double, "1.0", "1", true},      {Exact, "1.0", "1", false},    {Double, "abc", "0", true},
        {Exact, "abc", "abc", true},     {Exact, "abc", "ABC", false},  {NoCase, "abc", "ABC", true},
        {Float, "0.5", "0.50", true},    {Int, "7", "7.0", false},      {Int, "1,000", "1000", true},
        {Bool, "yes", "1", true},        {Bool, "Y", "on", false},      {Bool, "no", "", true},
        {Exact, nullptr, nullptr, true}, {Double, "1", nullptr, false}, {Bool, nullptr, "N", false},
    };
    for (const auto& c : cases) {
        // A null text leaves the attribute unset. TSwatch has no default for Value, so it is then
        // truly absent.
        TSwatch a, b;
        if (c.mine)
            a.SetAttributeForKey("Value", c.mine);
        if (c.other)
            b.SetAttributeForKey("Value", c.other);
        bool result = false;
        switch (c.kind) {
        case Exact:
            result = a.CompareAttributeForKey("Value", b);
            break;
        case NoCase:
            result = a.CompareNoCaseAttributeForKey("Value", b);
            break;
        case Double:
            result = a.CompareDoubleAttributeForKey("Value", b);
            break;
        case Float:
            result = a.CompareFloatAttributeForKey("Value", b);
            break;
        case Int:
            result = a.CompareIntAttributeForKey("Value", b);
            break;
        case Bool:
            result = a.CompareBoolAttributeForKey("Value", b);
            break;
        }
        EXPECT_EQ(result, c.equal) << c.kind << " " << (c.mine ? c.mine : "<absent>") << " / "
                                   << (c.other ? c.other : "<absent>");
    }
}

TEST(ColorBaseXML, ComparisonsSeeDefaults)
{
    // Nothing is stored in a, so its side of the comparison is the default "Normal" against the
    // stored "normal" of b.
    TSwatch a, b;
    b.SetAttributeForKey("Mode", "normal");
    EXPECT_TRUE(a.CompareNoCaseAttributeForKey("Mode", b));
    EXPECT_FALSE(a.CompareAttributeForKey("Mode", b));
}

TEST(ColorBaseXML, TextConstructorParsesOrLeavesAnEmptyObject)
{
    const std::string good = R"(<Swatch Mode="Screen"/>trailing bytes not given)";
    // The length stops right after the closing bracket. Parsing must keep to it, since the text
    // behind it is not XML.
    TSwatch parsed(good.c_str(), static_cast<unsigned>(std::strlen(R"(<Swatch Mode="Screen"/>)")));
    EXPECT_FALSE(parsed.Empty());
    NString mode;
    ASSERT_TRUE(parsed.AttributeForKey("Mode", mode));
    EXPECT_EQ(mode.Data(), "Screen");

    // The element is never closed, so the parse fails and nothing of it is kept, not even the Mode
    // that was already complete.
    const std::string bad = R"(<Swatch Mode="Screen">)";
    TSwatch broken(bad.c_str(), static_cast<unsigned>(bad.size()));
    EXPECT_TRUE(broken.Empty());
    ASSERT_TRUE(broken.AttributeForKey("Mode", mode)); // the defaults are still there
    EXPECT_EQ(mode.Data(), "Normal");

    // A null text leaves an empty object whatever length comes with it.
    TSwatch none(nullptr, 10);
    EXPECT_TRUE(none.Empty());
}

TEST(ColorBaseXML, EmptyAsksForAnElementAtTheMainKey)
{
    // A stored element under another root name does not count as this object's own. The name is
    // matched without regard to case, so "swatch" does.
    NXML other = XmlOf(R"(<Gradient Mode="x"/>)");
    TSwatch foreign(other);
    EXPECT_TRUE(foreign.Empty());

    NXML bare = XmlOf("<swatch/>");
    TSwatch lowerCase(bare);
    EXPECT_FALSE(lowerCase.Empty());
}

TEST(ColorBaseXML, ChildElementsByKeyFromStoredThenDefaults)
{
    TSwatch swatch;
    NXML child = XmlOf(R"(<Texture File="linen.tif"/>)");
    ASSERT_TRUE(swatch.SetObjectForKey("Texture", child));

    NXML found;
    // Children are found without regard to case too, just like attributes.
    ASSERT_TRUE(swatch.ObjectForKey("texture", found));
    EXPECT_EQ(AttributesOf(found), (TAttributes{{"File", "linen.tif"}}));
    EXPECT_FALSE(swatch.ObjectForKey("Missing", found));

    NXML saved = swatch.Data();
    NXML again;
    ASSERT_TRUE(saved.GetObjectForKey("Swatch.Texture", again, -1));
}

TEST(ColorBaseXML, CopiesTakeBothElements)
{
    NXML element = XmlOf(R"(<Swatch Vendor="acme"/>)");
    TSwatch source(element);

    TSwatch copy(source);
    TSwatch assigned;
    // An attribute the source lacks: assignment must replace the stored element, not merge into
    // it.
    assigned.SetAttributeForKey("Stale", "yes");
    assigned = source;
    for (TSwatch* s : {&copy, &assigned}) {
        NXML saved = s->Data();
        EXPECT_EQ(AttributesOf(saved),
                  (TAttributes{{"Vendor", "acme"}, {"Mode", "Normal"}, {"Opacity", "1"}}));
    }

    // Assigning an object without a stored element must clear the one held before.
    TSwatch blank;
    assigned = blank;
    EXPECT_TRUE(assigned.Empty());
    const TSwatch& same = assigned;
    assigned = same;
    EXPECT_TRUE(assigned.Empty());
}

TEST(ColorBaseXML, BaseAnswersNoProfilesAndHasARecord)
{
    NColorBaseXML base;
    EXPECT_EQ(base.MainKey(), "BaseObject");
    EXPECT_EQ(base.WorkingProfileBySpace(1), nullptr);
    EXPECT_EQ(base.EmbeddedProfile(1234), nullptr);
    EXPECT_STREQ(base.GetRuntimeClass()->_className, "NColorBaseXML");
    EXPECT_TRUE(base.IsKindOf(NBaseObject::GetThisClass()));
    // The runtime class makes a new object that belongs to the caller, hence the delete below.
    NBaseObject* made = NColorBaseXML::GetThisClass()->CreateObject();
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->IsKindOf(NColorBaseXML::GetThisClass()));
    delete made;
}
