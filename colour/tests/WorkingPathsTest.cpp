/*
 * Checks single path entries and the list that holds them, both loaded from XML text. On loading,
 * the list turns the Path children of its element into entries of its own and leaves the other
 * children where they are; saving writes the entries after those. Lookup, comparison and checksum
 * go through the entries in list order, which is why most expectations here depend on order. The
 * list owns its entries, and a copy gets its own.
 */
#include "ColourCases.h"
#include "NWPath.h"
#include "NWorkingPaths.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using colourtest::ChecksumOf;
using colourtest::ChecksumOfText;
using colourtest::ExpectComparisons;
using colourtest::RootName;
using colourtest::XmlOf;

namespace {

using Names = std::vector<std::string>;

NWPath entryOf(const std::string& text)
{
    return colourtest::ObjectOf<NWPath>(text);
}

NWorkingPaths pathsOf(const std::string& text)
{
    return colourtest::ObjectOf<NWorkingPaths>(text);
}

// The "var" of every entry, in list order.
Names varsOf(const NWorkingPaths& paths)
{
    Names vars;
    for (auto it = paths.Begin(); it != paths.End(); ++it) {
        // A new string for each entry, so one without a "var" cannot repeat the name of the entry
        // before it.
        NString var;
        (*it)->AttributeForKey("var", var);
        vars.push_back(var.Data());
    }
    return vars;
}

// The lower-case path element is there to show that element names are matched exactly: it is kept
// like Note and does not become an entry.
const char* const kJob = R"(<WorkingPaths Base="job">)"
                         R"(<Path var="Input" URL="/jobs/in" create="yes"/>)"
                         R"(<Note>kept</Note>)"
                         R"(<path var="lower" URL="/x"/>)"
                         R"(<Path var="Output" URL="/jobs/out"/>)"
                         R"(</WorkingPaths>)";

TEST(WPath, ComparesVarAndUrlExactlyAndCreateOnlyWhenTheFirstHasIt)
{
    // Equality is not symmetric: with "create" only on the right the entries are equal, with it
    // only on the left they are not. Attributes such as "note" are ignored, and the last row makes
    // sure that a value under "var" does not match the same value under "URL".
    ExpectComparisons<NWPath>({
        {R"(<Path var="In" URL="/a"/>)", R"(<Path var="in" URL="/a"/>)", false},
        {R"(<Path var="In" URL="/a"/>)", R"(<Path var="In" URL="/A"/>)", false},
        {R"(<Path var="In" URL="/a"/>)", R"(<Path var="In" URL="/a" create="yes"/>)", true},
        {R"(<Path var="In" URL="/a" create="yes"/>)", R"(<Path var="In" URL="/a"/>)", false},
        {R"(<Path var="In" URL="/a" create="yes"/>)", R"(<Path var="In" URL="/a" create="no"/>)", false},
        {R"(<Path var="In" URL="/a" note="1"/>)", R"(<Path var="In" URL="/a" note="2"/>)", true},
        {R"(<Path/>)", R"(<Path/>)", true},
        {R"(<Path var="In"/>)", R"(<Path URL="In"/>)", false},
    });
}

TEST(WPath, ChecksumFeedsVarUrlAndCreateWhenPresent)
{
    EXPECT_EQ(ChecksumOf(entryOf(R"(<Path var="In" URL="/a" create="no" note="x"/>)")),
              ChecksumOfText("In/ano"));
    // The order fed is var, URL, create, whatever order the attributes were written in, so this
    // gives "In/ano" as well.
    EXPECT_EQ(ChecksumOf(entryOf(R"(<Path create="no" URL="/a" var="In"/>)")), ChecksumOfText("In/ano"));
    EXPECT_EQ(ChecksumOf(entryOf(R"(<Path var="In" URL="/a"/>)")), ChecksumOfText("In/a"));
}

TEST(WPath, KeepsAttributesItDoesNotKnow)
{
    NWPath entry = entryOf(R"(<Path var="In" URL="/a" mode="ro"/>)");
    NXML saved = entry.Data();
    EXPECT_EQ(colourtest::AttributesOf(saved),
              (colourtest::TAttributes{{"var", "In"}, {"URL", "/a"}, {"mode", "ro"}}));
}

TEST(WorkingPaths, LoadsThePathChildrenInOrderAndWritesThemAfterTheKeptOnes)
{
    NWorkingPaths paths = pathsOf(kJob);
    EXPECT_EQ(varsOf(paths), (Names{"Input", "Output"}));
    EXPECT_FALSE(paths.Empty());

    NXML saved = paths.Data();
    // Both kept children move to the front, then the entries follow in their loaded order, with
    // their attributes unchanged.
    EXPECT_EQ(saved.GetAsString(0),
              R"(<WorkingPaths Base="job"><Note>kept</Note><path var="lower" URL="/x"/>)"
              R"(<Path var="Input" URL="/jobs/in" create="yes"/>)"
              R"(<Path var="Output" URL="/jobs/out"/></WorkingPaths>)");

    // What was saved reads back as the same list.
    EXPECT_EQ(pathsOf(saved.GetAsString(0)), paths);
    const std::string text = kJob;
    EXPECT_EQ(NWorkingPaths(text.c_str(), static_cast<unsigned>(text.size())), paths);
}

TEST(WorkingPaths, AnotherRootYieldsNoEntriesAndKeepsItsChildren)
{
    NWorkingPaths paths = pathsOf(R"(<Paths><Path var="In" URL="/a"/></Paths>)");
    EXPECT_TRUE(paths.Empty());
    // The list takes over the new entry. As the root is not WorkingPaths, the save gives the
    // element back as loaded, and Out does not appear in it.
    paths.PushBack(new NWPath(entryOf(R"(<Path var="Out" URL="/b"/>)")));
    NXML saved = paths.Data();
    EXPECT_EQ(saved.GetAsString(0), R"(<Paths><Path var="In" URL="/a"/></Paths>)");
}

TEST(WorkingPaths, AnEmptyListSavesNothing)
{
    NWorkingPaths fresh;
    // An attribute and a kept child do not make the list non-empty. With no entries, Data() yields
    // no root element at all, so Base and Note are not saved either, unlike with processing
    // options.
    NWorkingPaths withoutEntries = pathsOf(R"(<WorkingPaths Base="job"><Note/></WorkingPaths>)");
    for (NWorkingPaths* paths : {&fresh, &withoutEntries}) {
        EXPECT_TRUE(paths->Empty());
        NXML saved = paths->Data();
        EXPECT_EQ(RootName(saved), "<none>");
    }
    EXPECT_EQ(fresh, withoutEntries);
}

TEST(WorkingPaths, LoadingAppendsToTheEntriesAlreadyThere)
{
    NWorkingPaths paths;
    NXML element = XmlOf(kJob);
    EXPECT_EQ(paths.SetData(element), 0);
    // The second load adds to the first, giving four entries. Code that wants to replace the list
    // has to call Clear() before SetData().
    EXPECT_EQ(paths.SetData(element), 0);
    EXPECT_EQ(varsOf(paths), (Names{"Input", "Output", "Input", "Output"}));

    paths.Clear();
    EXPECT_TRUE(paths.Empty());
}

TEST(WorkingPaths, FindsAVariableInAnyCaseAndTheFirstOfTwo)
{
    NWorkingPaths paths = pathsOf(R"(<WorkingPaths><Path var="Input" URL="/first"/>)"
                                  R"(<Path var="INPUT" URL="/second"/></WorkingPaths>)");
    // The const reference selects the const form of GetVar, while the calls after the loop use the
    // other one. "INPUT" finds "/first" too, although the second entry matches it exactly:
    // position decides, not spelling.
    const NWorkingPaths& constant = paths;
    for (const char* name : {"input", "Input", "INPUT"}) {
        const NWPath* found = constant.GetVar(name);
        ASSERT_NE(found, nullptr) << name;
        NString url;
        found->AttributeForKey("URL", url);
        EXPECT_EQ(url.Data(), "/first") << name;
    }
    EXPECT_EQ(paths.GetVar("Output"), nullptr);
    EXPECT_EQ(paths.GetVar("Input"), paths.Begin()->get()); // the entry itself, still the list's
}

TEST(WorkingPaths, IndexingPastTheEndGivesADefaultEntry)
{
    NWorkingPaths paths = pathsOf(kJob);
    EXPECT_EQ(paths[1], entryOf(R"(<Path var="Output" URL="/jobs/out"/>)"));
    // Size() is 2, so this index is one past the end. It answers a default entry and must not grow
    // the list, which the next line checks.
    EXPECT_EQ(paths[paths.Size()], NWPath());
    EXPECT_EQ(paths.Size(), 2u);
}

TEST(WorkingPaths, CopiesOwnTheirEntriesAndCompareInOrder)
{
    NWorkingPaths source = pathsOf(kJob);
    NWorkingPaths copy(source);
    NWorkingPaths assigned;
    assigned = source;
    EXPECT_EQ(copy, source);
    EXPECT_EQ(assigned, source);
    NXML copied = copy.Data();
    NXML original = source.Data();
    EXPECT_EQ(copied.GetAsString(0), original.GetAsString(0));

    // Emptying the source shows that the copy has entries of its own; shared ones would be gone
    // now.
    source.Clear();
    EXPECT_EQ(varsOf(copy), (Names{"Input", "Output"}));
    EXPECT_NE(copy, source);

    // The same two entries, swapped: unlike processing options, a list of paths compares by
    // position.
    NWorkingPaths reversed = pathsOf(R"(<WorkingPaths><Path var="Output" URL="/jobs/out"/>)"
                                     R"(<Path var="Input" URL="/jobs/in" create="yes"/></WorkingPaths>)");
    EXPECT_NE(reversed, copy);
}

TEST(WorkingPaths, ChecksumIsTheEntriesInOrder)
{
    NWorkingPaths paths = pathsOf(kJob);
    // The first entry gives "Input/jobs/inyes"; the second has no "create" and adds only
    // "Output/jobs/out". Base, Note and the lower-case path add nothing.
    EXPECT_EQ(ChecksumOf(paths), ChecksumOfText("Input/jobs/inyesOutput/jobs/out"));
}

} // namespace
