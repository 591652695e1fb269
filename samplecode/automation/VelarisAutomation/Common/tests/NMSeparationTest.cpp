/*
 * Pins down how a mask separation behaves as XML, as a list of items, in comparisons, in files and
 * as the source of the mask operation's options record. The tests build a separation in memory or
 * parse one from a short text, then hold its saved text, its attributes or the record against
 * fixed values. Several save, load and save again and demand identical bytes, so a change in
 * attribute order, defaults or number format shows up here. The helpers at the top do the parsing,
 * saving and item building the tests share.
 */
#include "NMSeparation.h"

#include "QelVlrs.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int32_t kUTF8 = NString::kEncodingUTF8;

std::string textOf(NMBaseXML& object)
{
    NXML document = object.Data();
    std::ostringstream out;
    // A fatal ASSERT returns without a value and cannot be used in a function that returns a
    // string, so a failed save is only recorded here.
    EXPECT_TRUE(document.SaveToStream(out, 0));
    return out.str();
}

// A text that does not parse gives an empty separation and no error. Tests that need the result
// code parse the text themselves and call SetData.
NMSeparation fromText(const std::string& text)
{
    return NMSeparation(text.data(), unsigned(text.size()), nullptr);
}

// The marker tells a missing attribute from one whose value is empty.
std::string attribute(const NMBaseXML& object, const std::string& name)
{
    NString value;
    return object.AttributeForKey(name, value) ? value.Data(kUTF8) : std::string("<none>");
}

// The list keeps this very object, so the returned pointer can be used to edit the item in place
// while it is in the list. The default tolerance is the one a new item has.
NMSeparationItem* addItem(NMSeparation& separation, float r, float g, float b, double tolerance = 255)
{
    auto* item = new NMSeparationItem(nullptr);
    const float rgb[4] = {r, g, b, 0};
    item->SetSeparationRGB(rgb);
    item->SetTolerance(tolerance);
    separation.PushBack(item, false);
    separation.UpdateIDs();
    return item;
}

// The IDs already run from 0 in document order, so renumbering on load leaves them as they are.
std::string itemsXML(int count)
{
    std::string text = "<Separation>";
    for (int i = 0; i < count; ++i)
        text += "<SeparationItem colorID=\"" + std::to_string(i) + "\"/>";
    return text + "</Separation>";
}

TEST(MaskSeparation, EmptySeparationWritesTheNineDefaultsInOrder)
{
    NMSeparation separation;
    // Compared as one string, so the order of the attributes and the form of the numbers count as
    // much as the values.
    EXPECT_EQ(
        textOf(separation),
        "<Separation deltaE=\"lab\" targetDeltaE=\"0.3\" maxGradientSteps=\"256\" max2ColorSteps=\"256\" "
        "max3ColorSteps=\"0\" exportDeltaEChannel=\"0\" exportICCSegmentsSize=\"0\" exportRGB=\"0\" "
        "substractSeparationsFromRGB=\"NoSubstraction\"/>");
    EXPECT_EQ(separation.MaxGroup(), -1);
    EXPECT_EQ(separation.MaxSeparations(), 56);
    EXPECT_TRUE(separation.Empty());
    EXPECT_STREQ(separation.GetRuntimeClass()->_className, "NMSeparation");
    EXPECT_TRUE(separation.IsKindOf(NMBaseXML::GetThisClass()));
}

TEST(MaskSeparation, NewItemWritesItsDefaultsAndColours)
{
    NMSeparationItem item;
    // A colour is written with three components; the fourth exists in memory only.
    EXPECT_EQ(textOf(item),
              "<SeparationItem Visible=\"1\" gradientSteps=\"256\" group=\"0\" colorID=\"0\" "
              "tolerance=\"255\" fuzziness=\"0\" separationRGB=\"1,0,0\" colorationRGB=\"1,0,0\"/>");
    // A plain ink has no flag of its own: it is a gradient step count of 1. Clearing it writes 256
    // whatever the count was, so the 17 set below is lost.
    item.SetPainInk(true);
    EXPECT_EQ(item.GradientSteps(), 1);
    EXPECT_TRUE(item.PainInk());
    item.SetGradientSteps(17);
    item.SetPainInk(false);
    EXPECT_EQ(item.GradientSteps(), 256);
}

TEST(MaskSeparation, LoadKeepsUnknownPartsRenumbersAndSavesTheSameBytes)
{
    // The text mixes attributes and an element the class does not know, an item element in the
    // wrong case, and IDs out of order. The IDs 5, 2 and 9 have to become 0, 1 and 2.
    const std::string text = "<Separation Name=\"Design\" zOwn=\"kept\" deltaE=\"LABcmc\">"
                             "<Other a=\"1\"/>"
                             "<SeparationItem colorID=\"5\" Name=\"first\" separationRGB=\"0.5,0.25\"/>"
                             "<separationitem colorID=\"0\"/>"
                             "<SeparationItem colorID=\"2\" group=\"3\"/>"
                             "<SeparationItem colorID=\"9\" tolerance=\"12.5\"/>"
                             "</Separation>";
    NMSeparation separation = fromText(text);
    ASSERT_EQ(separation.Size(), 3u) << "the item element is matched with case";
    EXPECT_EQ(attribute(*separation.GetAt(0), "Name"), "first");
    for (unsigned i = 0; i < 3; ++i)
        EXPECT_EQ(attribute(*separation.GetAt(i), "colorID"), std::to_string(i));
    // The highest group of the items, here that of the third element in the text.
    EXPECT_EQ(separation.MaxGroup(), 3);
    float rgb[4];
    separation.GetAt(0)->SeparationRGB(rgb);
    // 0.5 and 0.25 are exact in binary, so the floats can be compared for equality.
    EXPECT_EQ(rgb[0], 0.5f);
    EXPECT_EQ(rgb[1], 0.25f);
    EXPECT_EQ(rgb[2], 0.0f) << "components the text does not give keep their value";
    EXPECT_EQ(separation.GetAt(0)->Parent(), &separation);

    const std::string saved = textOf(separation);
    // Attributes that were given keep their order and the missing defaults follow them. Without a
    // fixed order the second save could not match the first.
    EXPECT_EQ(saved.find("<Separation Name=\"Design\" zOwn=\"kept\" deltaE=\"LABcmc\" targetDeltaE"), 0u)
        << saved;
    EXPECT_LT(saved.find("<Other"), saved.find("<SeparationItem"));
    EXPECT_LT(saved.find("<separationitem"), saved.find("<SeparationItem"))
        << "other children before the items";
    NMSeparation again = fromText(saved);
    EXPECT_EQ(textOf(again), saved);
    EXPECT_TRUE(again == separation);
    EXPECT_EQ(again.Checksum(), separation.Checksum());

    // The text has deltaE as "LABcmc", which has to give the same method number as "labCMC".
    VLRSOptions options;
    separation.SeparationFilterData(&options);
    EXPECT_EQ(options.deltaE, 4) << "deltaE names compare without case";
}

TEST(MaskSeparation, ItemsBeyondTheOperationsLimitAreRefused)
{
    // Exactly 56 items load in full; the limit is passed only by the 57th.
    NMSeparation full = fromText(itemsXML(56));
    EXPECT_EQ(full.Size(), 56u);

    NXML document;
    const std::string text = itemsXML(57);
    // Parsed separately because SetData returns the code to check, which a constructor cannot do.
    ASSERT_TRUE(NMBaseXML::ParseText(text.data(), unsigned(text.size()), document));
    NMSeparation separation;
    EXPECT_EQ(separation.SetData(document), NMSeparation::kTooManyItems);
    EXPECT_EQ(separation.Size(), 56u) << "the earlier items stay";

    // A failing item stops the load the same way: a foreign root is refused whole.
    NXML foreign;
    // The foreign root holds a proper item element, so a size of 0 shows that the root is checked
    // before any child is taken.
    const std::string other = "<Coloration><SeparationItem/></Coloration>";
    ASSERT_TRUE(NMBaseXML::ParseText(other.data(), unsigned(other.size()), foreign));
    NMSeparation refused;
    EXPECT_EQ(refused.SetData(foreign), NMSeparation::kNotASeparation);
    EXPECT_EQ(refused.Size(), 0u);
    // Text that does not parse leaves an empty separation.
    NMSeparation broken = fromText("<Separation><SeparationItem");
    EXPECT_TRUE(broken.Empty());
    EXPECT_EQ(broken.Size(), 0u);
}

size_t countOf(const std::string& text, const std::string& part)
{
    // The search goes on one character after each hit, so hits that overlap would be counted too.
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

TEST(MaskSeparation, ALoadCutAtTheLimitSavesEachKeptItemOnce)
{
    NXML document;
    const std::string text = itemsXML(57);
    ASSERT_TRUE(NMBaseXML::ParseText(text.data(), unsigned(text.size()), document));
    NMSeparation separation;
    ASSERT_EQ(separation.SetData(document), NMSeparation::kTooManyItems);
    ASSERT_EQ(separation.Size(), 56u);
    const std::string saved = textOf(separation);
    // The root's tag does not match this text, so only items are counted. A 57th element left over
    // from the loaded document, or an item written twice, would change the number.
    EXPECT_EQ(countOf(saved, "<SeparationItem"), 56u) << saved;
    // Stored, loaded and stored again: the same bytes.
    NMSeparation again = fromText(saved);
    EXPECT_EQ(again.Size(), 56u);
    EXPECT_EQ(textOf(again), saved);
}

TEST(MaskSeparation, ColourTextsFillAtMostFourFiniteClampedComponents)
{
    struct Case {
        const char* text;
        float expected[4];
    };
    // Each colour starts as 1,0,0,0. In "nan,inf,0.5" the first two are refused and leave 1 and 0.
    // In "x, 0.5 ,,0.25" the x and the empty part keep their components but still use up a place,
    // and the spaces do no harm. In the case with -2 and 7 these are clamped to 0 and 1, while
    // 1e40 is too large for a float and is refused like an infinity, so 0 stays where a clamp
    // would give 1.
    const Case cases[] = {
        {"0.5,0.25", {0.5f, 0.25f, 0, 0}},    {"0.1,0.2,0.3,0.4,0.5,0.6", {0.1f, 0.2f, 0.3f, 0.4f}},
        {"nan,inf,0.5", {1, 0, 0.5f, 0}},     {"x, 0.5 ,,0.25", {1, 0.5f, 0, 0.25f}},
        {"-2,7,1e40,0.75", {0, 1, 0, 0.75f}}, {"", {1, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string text = std::string("<SeparationItem separationRGB=\"") + c.text + "\"/>";
        NMSeparationItem item(text.data(), unsigned(text.size()), nullptr);
        float rgb[4];
        item.SeparationRGB(rgb);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(rgb[i], c.expected[i]) << i;
        float coloration[4];
        item.ColorationRGB(coloration);
        EXPECT_EQ(coloration[0], 1.0f) << "a missing colour keeps the default";
    }
    // Small values are written without an exponent, so 1e-6 becomes 0.000001, and the fourth
    // component is dropped.
    const float odd[4] = {0.1f, 1e-6f, 0.333333343f, 0};
    EXPECT_EQ(NMSeparationItem::ColorText(odd).Data(), "0.1,0.000001,0.33333334");
}

TEST(MaskSeparation, BooleansExportRGBQualityAndOverprints)
{
    NMSeparation separation;
    separation.SetAttributeForKey("flag", "YES");
    bool flag = false;
    EXPECT_TRUE(separation.AttributeForKey("flag", &flag));
    EXPECT_TRUE(flag);
    // Text that merely resembles a true value reads as false, and so does a number other than 1.
    for (const char* no : {"no", "2", "truee", ""}) {
        separation.SetAttributeForKey("flag", no);
        separation.AttributeForKey("flag", &flag);
        EXPECT_FALSE(flag) << no;
    }
    // A missing attribute leaves the variable alone, so a caller can preset its own default.
    int untouched = 7;
    EXPECT_FALSE(separation.AttributeForKey("missing", &untouched));
    EXPECT_EQ(untouched, 7);

    struct Case {
        int mode;
        const char* exportRGB;
        const char* method;
        int reads;
    };
    // One mode is stored in two attributes, a switch and a method name. Modes outside 0 to 3, here
    // 9 and -1, are stored as mode 0.
    const Case cases[] = {{0, "0", "None", 0},      {1, "1", "NoSubstraction", 1}, {2, "1", "DivideRGB", 2},
                          {3, "1", "RemoveRGB", 3}, {9, "0", "None", 0},           {-1, "0", "None", 0}};
    for (const Case& c : cases) {
        separation.SetExportRGB(c.mode);
        EXPECT_EQ(attribute(separation, "exportRGB"), c.exportRGB);
        EXPECT_EQ(attribute(separation, "substractSeparationsFromRGB"), c.method);
        EXPECT_EQ(separation.ExportRGB(), c.reads);
    }
    // The method name is read without regard to case. With the name "None" the mode reads as 0
    // even though the switch is still on.
    separation.SetAttributeForKey("exportRGB", "1");
    separation.SetAttributeForKey("substractSeparationsFromRGB", "removergb");
    EXPECT_EQ(separation.ExportRGB(), 3);
    separation.SetAttributeForKey("substractSeparationsFromRGB", "None");
    EXPECT_EQ(separation.ExportRGB(), 0);

    EXPECT_EQ(separation.MaxSeparations(), 56);
    // Quality 16 lowers the limit from 56 to 12, and exporting RGB takes three more off it, which
    // leaves 9.
    separation.SetQuality(16);
    separation.SetExportRGB(0);
    EXPECT_EQ(separation.MaxSeparations(), 12);
    separation.SetExportRGB(2);
    EXPECT_EQ(separation.MaxSeparations(), 9);

    separation.SetAllowOverprint3Colors(true);
    EXPECT_EQ(attribute(separation, "max3ColorSteps"), "40");
    // Turning the two-colour overprints off makes the three-colour ones read as off too, although
    // they were allowed just before.
    separation.SetAllowOverprint2Colors(false);
    EXPECT_EQ(attribute(separation, "max2ColorSteps"), "0");
    EXPECT_FALSE(separation.AllowOverprint3Colors()) << "no two-colour overprints, no three-colour ones";
    separation.SetAllowOverprint2Colors(true);
    EXPECT_EQ(attribute(separation, "max2ColorSteps"), "256");
    separation.SetExportDeltaE(true);
    EXPECT_EQ(attribute(separation, "exportDeltaEChannel"), "1");
    EXPECT_TRUE(separation.ExportDeltaE());

    // The value was stored explicitly, so the first removal finds it. Afterwards only the default
    // answers, and a default cannot be removed, hence the false further down.
    EXPECT_TRUE(separation.RemoveAttributeForKey("max2ColorSteps"));
    EXPECT_EQ(attribute(separation, "max2ColorSteps"), "256") << "the default shows through";
    EXPECT_FALSE(separation.RemoveAttributeForKey("max2ColorSteps"));
}

TEST(MaskSeparation, ListOperationsAndTheirBounds)
{
    NMSeparation separation;
    NMSeparationItem* a = addItem(separation, 1, 0, 0);
    NMSeparationItem* b = addItem(separation, 0, 1, 0);
    NMSeparationItem* c = addItem(separation, 0, 0, 1);
    EXPECT_EQ(separation.GetPosition(b), 1);
    EXPECT_EQ(separation.Previous(a), nullptr);
    EXPECT_EQ(separation.Next(a), b);
    EXPECT_EQ(separation.Next(c), nullptr);
    // It has the same colours and tolerance as the first item, so -1 shows that items are found by
    // address and not by content.
    NMSeparationItem stranger;
    EXPECT_EQ(separation.GetPosition(&stranger), -1);
    EXPECT_EQ(separation.Next(&stranger), nullptr);

    // With a cursor, Next returns the item at the cursor and then moves it on. At 3, the size, it
    // returns null but still moves to 4; past the size it stays put.
    int cursor = 2;
    EXPECT_EQ(separation.Next(&cursor), c);
    EXPECT_EQ(cursor, 3);
    EXPECT_EQ(separation.Next(&cursor), nullptr);
    EXPECT_EQ(cursor, 4) << "at the end the cursor still moves";
    EXPECT_EQ(separation.Next(&cursor), nullptr);
    EXPECT_EQ(cursor, 4) << "beyond the end it stays";
    // Previous mirrors this: at 3 there is no item but the cursor steps back to 2, where it finds
    // the last one. Below 0 it no longer moves.
    cursor = 3;
    EXPECT_EQ(separation.Previous(&cursor), nullptr);
    EXPECT_EQ(cursor, 2);
    EXPECT_EQ(separation.Previous(&cursor), c);
    cursor = -1;
    EXPECT_EQ(separation.Previous(&cursor), nullptr);
    EXPECT_EQ(cursor, -1);

    // The item is taken out and put in at the target index, so a, b, c becomes b, c, a.
    separation.Move(0, 2);
    EXPECT_EQ(separation.GetAt(2), a);
    EXPECT_EQ(separation.GetAt(0), b);
    // Both indices have to be below the size of 3; the size itself is refused as a target too.
    EXPECT_THROW(separation.Move(3, 0), std::out_of_range);
    EXPECT_THROW(separation.Move(0, 3), std::out_of_range);
    EXPECT_THROW(separation.Erase(3u), std::out_of_range);
    EXPECT_EQ(separation.Size(), 3u);

    // With true the list stores a copy, which gets the ID of its own position and this separation
    // as its parent.
    separation.PushBack(b, true);
    EXPECT_EQ(separation.Size(), 4u);
    EXPECT_NE(separation.GetAt(3), b);
    EXPECT_EQ(attribute(*separation.GetAt(3), "colorID"), "3");
    EXPECT_EQ(separation.GetAt(3)->Parent(), &separation);
    // Only the original goes and the copy at the end stays. Erasing an item that is not in the
    // list does nothing.
    separation.Erase(b);
    separation.Erase(&stranger);
    EXPECT_EQ(separation.Size(), 3u);
    // Past the end GetAt returns null, while the index operator returns an item with default
    // values.
    EXPECT_EQ(separation.GetAt(9), nullptr);
    EXPECT_EQ(attribute(separation[9], "tolerance"), "255") << "a default item beyond the end";

    // The copy has items of its own whose parent is the copy, so clearing the original leaves it
    // intact.
    NMSeparation copy(separation, nullptr);
    ASSERT_EQ(copy.Size(), 3u);
    EXPECT_NE(copy.GetAt(0), separation.GetAt(0));
    EXPECT_EQ(copy.GetAt(0)->Parent(), &copy);
    EXPECT_TRUE(copy == separation);
    separation.Clear();
    EXPECT_EQ(separation.Size(), 0u);
}

TEST(MaskSeparation, EqualityAndChecksumsIgnoreExactlyNamesVisibilityAndTheDeltaEExport)
{
    NMSeparation base;
    addItem(base, 1, 0.5f, 0);
    using Edit = void (*)(NMSeparation&);
    struct Case {
        const char* what;
        Edit edit;
        bool equal, sameChecksum;
    };
    // Equality goes by meaning: "LAB" equals "lab", 0.30 equals 0.3 and "no" equals 0, while the
    // checksum takes these texts as written and differs. The other way round, the delta E export
    // and a colour's fourth component count for equality but not for the checksum. So neither
    // result can be derived from the other.
    const Case cases[] = {
        {"Name", [](NMSeparation& s) { s.SetAttributeForKey("Name", "x"); }, true, true},
        {"ProfileName", [](NMSeparation& s) { s.SetAttributeForKey("ProfileName", "x"); }, true, true},
        {"item Name", [](NMSeparation& s) { s.GetAt(0)->SetAttributeForKey("Name", "x"); }, true, true},
        {"item Visible", [](NMSeparation& s) { s.GetAt(0)->SetAttributeForKey("Visible", "0"); }, true, true},
        {"exportDeltaEChannel", [](NMSeparation& s) { s.SetExportDeltaE(true); }, false, true},
        {"deltaE case", [](NMSeparation& s) { s.SetAttributeForKey("deltaE", "LAB"); }, true, false},
        {"targetDeltaE form", [](NMSeparation& s) { s.SetAttributeForKey("targetDeltaE", "0.30"); }, true,
         false},
        {"exportRGB as bool", [](NMSeparation& s) { s.SetAttributeForKey("exportRGB", "no"); }, true, false},
        {"deltaE", [](NMSeparation& s) { s.SetAttributeForKey("deltaE", "labCMC"); }, false, false},
        {"tolerance", [](NMSeparation& s) { s.GetAt(0)->SetTolerance(10); }, false, false},
        {"fourth component",
         [](NMSeparation& s) {
             const float rgb[4] = {1, 0.5f, 0, 0.5f};
             s.GetAt(0)->SetSeparationRGB(rgb);
         },
         false, true},
        {"coloration",
         [](NMSeparation& s) {
             const float rgb[4] = {0, 0, 0, 0};
             s.GetAt(0)->SetColorationRGB(rgb);
         },
         false, false},
        {"group", [](NMSeparation& s) { s.GetAt(0)->SetAttributeForKey("group", 2); }, false, false},
        {"items", [](NMSeparation& s) { addItem(s, 0, 0, 0); }, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each edit starts from a fresh copy, so the cases do not add up.
        NMSeparation edited(base, nullptr);
        c.edit(edited);
        EXPECT_EQ(edited == base, c.equal);
        EXPECT_EQ(edited != base, !c.equal);
        EXPECT_EQ(edited.Checksum() == base.Checksum(), c.sameChecksum);
    }
}

TEST(MaskSeparation, FilesSaveWholeAndReadBack)
{
    qeltest::TempDir folder;
    NMSeparation separation;
    addItem(separation, 0.2f, 0.4f, 0.6f, 30);
    separation.SetAttributeForKey("Name", NString("Dessin \xC3\xA9t\xC3\xA9", kUTF8));
    NPath file(folder / "mask.vls", kUTF8);
    ASSERT_EQ(separation.Data(file), 0);
    // The second save goes over the existing file with one item more, and reading it back shows
    // that the old content was replaced.
    addItem(separation, 1, 1, 0);
    ASSERT_EQ(separation.Data(file), 0);
    NMSeparation read;
    ASSERT_EQ(read.SetData(file), 0);
    EXPECT_TRUE(read == separation);
    // A file saved, read and saved again has the same bytes.
    const std::string first = qeltest::TempDir::read(file.Data(kUTF8));
    NPath second(folder / "second.vls", kUTF8);
    ASSERT_EQ(read.Data(second), 0);
    EXPECT_EQ(qeltest::TempDir::read(second.Data(kUTF8)), first);
    // Equality ignores names, so the name with its characters outside ASCII needs a check of its
    // own.
    EXPECT_EQ(attribute(read, "Name"), "Dessin \xC3\xA9t\xC3\xA9");

    NPath missing(folder / "missing.vls", kUTF8);
    // A file that does not exist and one that is not XML give the same code.
    EXPECT_EQ(read.SetData(missing), NMSeparation::kFileNotRead);
    NPath garbage(folder.write("garbage.vls", "not xml"), kUTF8);
    EXPECT_EQ(read.SetData(garbage), NMSeparation::kFileNotRead);
    // Saving does not create missing folders; it fails with -1.
    NPath nowhere(folder / "no/such/folder/x.vls", kUTF8);
    EXPECT_EQ(separation.Data(nowhere), -1);
}

TEST(MaskSeparation, OperationRecordFromASeparation)
{
    NMSeparation separation;
    addItem(separation, 1, 0.5f, 0, 255);
    // Chosen near the rounding limits: 0.002 x 255 = 0.51 becomes 1, and 0.998 x 255 = 254.49
    // becomes 254. The first item's 0.5 gives 127.5 and so 128.
    NMSeparationItem* plain = addItem(separation, 0.002f, 0.998f, 1, 1);
    plain->SetPainInk(true);
    plain->SetAttributeForKey("group", 4);
    // Tolerances at and outside the ends of the range 0 to 255, to see them limited in the record.
    addItem(separation, 0, 0, 0, 0);
    addItem(separation, 0, 0, 0, 1000);
    addItem(separation, 0, 0, 0, -3);
    separation.SetAttributeForKey("targetDeltaE", 1.5);
    separation.SetAttributeForKey("maxGradientSteps", 12);
    separation.SetAllowOverprint3Colors(true);
    separation.SetExportDeltaE(true);
    VLRSOptions options;
    options.colors.resize(3); // replaced, not appended to
    separation.SeparationFilterData(&options);
    EXPECT_EQ(options.deltaE, 2);
    EXPECT_EQ(options.targetDeltaE, 1.5);
    EXPECT_EQ(options.maxGradientSteps, 12);
    EXPECT_EQ(options.max2ColorSteps, 256);
    EXPECT_EQ(options.max3ColorSteps, 40);
    EXPECT_EQ(options.exportDeltaEChannel, 1);
    EXPECT_EQ(options.exportICCSegmentsSize, 0);
    EXPECT_TRUE(options.exportICCFilePath.empty());
    EXPECT_EQ(options.exportRGB, 0);
    EXPECT_EQ(options.substractSeparationsFromRGB, 0);
    EXPECT_EQ(options.enabledOptimizations, 2) << "fields the separation does not name keep their defaults";
    ASSERT_EQ(options.colors.size(), 5u);
    const ColorInput& first = options.colors[0];
    EXPECT_EQ(first.rgb[0], 255);
    EXPECT_EQ(first.rgb[1], 128) << "halves round away from zero";
    EXPECT_EQ(first.rgb[2], 0);
    // The record does not take the item's tolerance as it is: 255 arrives as about 87.67, and both
    // 1 and 0 arrive as 0.
    EXPECT_NEAR(first.tolerance, 87.67, 0.01);
    EXPECT_EQ(first.gradientSteps, 256);
    EXPECT_EQ(first.Fuzziness, 0);
    for (unsigned char flag : first.enabledMixIDs)
        EXPECT_EQ(flag, 1);
    const ColorInput& second = options.colors[1];
    EXPECT_EQ(second.rgb[0], 1);
    EXPECT_EQ(second.rgb[1], 254);
    EXPECT_EQ(second.gradientSteps, 1);
    EXPECT_EQ(second.group, 4);
    EXPECT_EQ(second.tolerance, 0.0) << "t = 1";
    EXPECT_EQ(options.colors[2].tolerance, 0.0) << "t = 0";
    EXPECT_NEAR(options.colors[3].tolerance, 87.67, 0.01) << "t above 255 is taken as 255";
    EXPECT_EQ(options.colors[4].tolerance, 0.0) << "t below 0";
    for (size_t i = 0; i < options.colors.size(); ++i)
        EXPECT_EQ(options.colors[i].colorID, int(i));

    struct Method {
        const char* deltaE;
        int value;
    };
    // Names match without regard to case, and an unknown name gives 0, the same number as
    // "sumRGBs".
    for (const Method& m : {Method{"sumRGBs", 0}, Method{"powrgbs", 1}, Method{"labCIE94", 3},
                            Method{"labCIE2000", 5}, Method{"unknown", 0}}) {
        separation.SetAttributeForKey("deltaE", m.deltaE);
        separation.SeparationFilterData(&options);
        EXPECT_EQ(options.deltaE, m.value) << m.deltaE;
    }
    // Modes 1 to 3 become methods 0 to 2 with the switch on. The record is reused, so mode 0 comes
    // last to show that the method 2 left by mode 3 is overwritten.
    for (int mode : {1, 2, 3, 0}) {
        separation.SetExportRGB(mode);
        separation.SeparationFilterData(&options);
        EXPECT_EQ(options.exportRGB, mode ? 1 : 0);
        EXPECT_EQ(options.substractSeparationsFromRGB, mode ? mode - 1 : 0) << "\"None\" gives 0";
    }
}

TEST(MaskSeparation, TheDeviceLinkLiesInAPrivateFolderOfTheUser)
{
    NMSeparation separation;
    // The record has a device link path at this quality; with the default quality it stays empty.
    separation.SetQuality(16);
    VLRSOptions options;
    separation.SeparationFilterData(&options);
    const std::filesystem::path link(options.exportICCFilePath);
    EXPECT_EQ(link.filename(), "DeviceLink.icc");
    const std::string folder = NPath::Temp().Data(kUTF8);
    EXPECT_EQ(link.parent_path().string() + "/", folder);
    struct stat info {};
    // Unlike stat, lstat does not follow a symbolic link, so a link in the folder's place would
    // fail the directory check below.
    ASSERT_EQ(lstat(link.parent_path().c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_uid, geteuid());
    // None of the permission bits of the group or of other users may be set.
    EXPECT_EQ(info.st_mode & 077, 0u);
}

// The fuzz target's corpus holds documents these tests write; with
// QEL_WRITE_VLS_CORPUS set they are written there.
TEST(MaskSeparation, CorpusHoldsWrittenDocuments)
{
    const char* folder = std::getenv("QEL_VLS_CORPUS");
    if (!folder)
        GTEST_SKIP() << "QEL_VLS_CORPUS not set";
    // The key is the file's name without its extension, so renaming a key calls for a new corpus
    // file.
    std::map<std::string, std::string> documents;
    NMSeparation empty;
    documents["empty"] = textOf(empty);
    NMSeparation filled;
    addItem(filled, 1, 0.5f, 0);
    addItem(filled, 0.1f, 0.2f, 0.3f, 12)->SetPainInk(true);
    filled.SetExportRGB(3);
    filled.SetQuality(16);
    filled.SetAttributeForKey("Name", "Design");
    documents["three-settings-two-items"] = textOf(filled);
    NMSeparation unknown = fromText("<Separation zz=\"1\"><Other/><SeparationItem/></Separation>");
    documents["unknown-parts"] = textOf(unknown);
    // Only the variable's presence counts, so even an empty value switches to writing, and the
    // documents are then not compared.
    const bool write = std::getenv("QEL_WRITE_VLS_CORPUS") != nullptr;
    for (const auto& [name, text] : documents) {
        const std::string path = std::string(folder) + "/" + name + ".xml";
        if (write) {
            std::filesystem::create_directories(folder);
            // Binary mode keeps the bytes as they are, since the comparison is made byte for byte.
            std::ofstream(path, std::ios::binary) << text;
            continue;
        }
        EXPECT_EQ(qeltest::TempDir::read(path), text) << path;
    }
}

} // namespace
