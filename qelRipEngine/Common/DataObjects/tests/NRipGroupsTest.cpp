// Object groups on a job page: the container's two member lists, views and
// walks; the conditional's test; the repetition's grid, variables,
// placeholders, locator and cell limit. Each group sits on a page of a job
// at 72 dpi, so one point is one pixel.
#include "NRipBasePtr.h"
#include "NRipConditional.h"
#include "NRipContainer.h"
#include "NRipJob.h"
#include "NRipLayout.h"
#include "NRipLocator.h"
#include "NRipObject.h"
#include "NRipPage.h"
#include "NRipRepetition.h"
#include "RipJobTestSupport.h"
#include "RipLayoutTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using riptest::Attribute;

namespace {

// A refactored job whose one page holds `members`.
std::unique_ptr<NRipJob> PageJob(const qeltest::TempDir& dir, const std::string& members,
                                 const std::string& variables = "", int32_t expected = 0)
{
    if (!std::filesystem::exists(dir / "a.tif"))
        riptest::WriteTiff(dir / "a.tif", 10, 10, 72);
    auto job = riptest::JobOver(dir, R"(<Sources><Source Id="1" URL="a.tif"/><Source Id="2"/></Sources>)" +
                                         riptest::OutputAt(72) + variables +
                                         R"(<Layout><Page Id="1" width="1000" height="1000"><Objects>)" + members +
                                         "</Objects></Page></Layout>");
    EXPECT_EQ(job->Refactor(0, nullptr), expected) << members;
    return job;
}

NRipPage* Page(NRipJob& job)
{
    return dynamic_cast<NRipPage*>(job.LayoutAddr()->PageAddr(0, 0));
}

bool IsPlaceholder(NRipObject* object)
{
    return Attribute(*object, "Id") == "999";
}

// The refactored objects of the page, in order (placeholders too when asked).
std::vector<NRipObject*> Placed(NRipJob& job, bool placeholders = false)
{
    std::vector<NRipObject*> objects, members;
    EXPECT_EQ(Page(job)->ObjectsAddr(&objects, 1), 0);
    for (NRipObject* o : objects)
        if (placeholders || !IsPlaceholder(o))
            members.push_back(o);
    return members;
}

// "left,top" of each placed object, in points without the unit.
std::string Cells(NRipJob& job)
{
    std::string cells;
    for (NRipObject* o : Placed(job)) {
        double top = 0, left = 0;
        o->GetBounds(&top, &left, nullptr, nullptr, 1);
        cells += (cells.empty() ? "" : " ") + NString::StringWithDoubleFP(left) + "," + NString::StringWithDoubleFP(top);
    }
    return cells;
}

const char* const kBox = R"(<Object Id="1" width="10" height="10"/>)";

} // namespace

TEST(NRipContainer, LoadKeepsOtherChildrenAndSavesBothViews)
{
    auto xml = riptest::Xml(R"(<Conditional condition="yes"><object Id="1"/><Note text="n"/><OBJECT Id="2"/></Conditional>)");
    NRipConditional group(xml.get(), nullptr);
    EXPECT_EQ(group.Size(0), 2u);
    EXPECT_EQ(riptest::SavedText(group.NRipBaseObject::GetData(0)), R"(<Conditional condition="yes"><Note text="n"/></Conditional>)");
    EXPECT_EQ(riptest::SavedText(group.GetData(0)),
              R"(<Conditional condition="yes"><Note text="n"/><object Id="1"/><OBJECT Id="2"/></Conditional>)");
    EXPECT_EQ(group.GetData(1), nullptr); // not refactored
    EXPECT_EQ(group.GetData(2), nullptr);
    EXPECT_EQ(group.Size(2), 0u);
    EXPECT_EQ(group.Begin(-1), nullptr);
    EXPECT_EQ(group.End(1) - group.Begin(1), 0);
    EXPECT_EQ(group[0]->Parent(), &group);
    EXPECT_EQ(group[2], nullptr);
    std::vector<NRipBaseObject*> found;
    EXPECT_EQ(group.IterateObjects("Object", &NRipBaseObject::_iterateObjects, 1, &found), 0);
    EXPECT_TRUE(found.empty()); // nothing refactored yet
    EXPECT_EQ(group.IterateObjects("Conditional", &NRipBaseObject::_iterateObjects, 0, &found), 0);
    EXPECT_TRUE(found.empty()); // the group never reports itself
    EXPECT_EQ(group.IterateObjects("Object", &NRipBaseObject::_iterateObjects, 0, &found), 0);
    EXPECT_EQ(found.size(), 2u);

    NRipConditional copy(group, nullptr);
    EXPECT_EQ(riptest::SavedText(copy.GetData(0)), riptest::SavedText(group.GetData(0)));
    EXPECT_EQ(copy[0]->Parent(), &copy);
}

TEST(NRipContainer, TheRefactoredViewFlattensNestedGroups)
{
    qeltest::TempDir dir;
    auto job = PageJob(dir, std::string(R"(<Repetition List="L" Count="2" width="20">)") + kBox +
                                R"(<Conditional condition="yes">)" + kBox + "</Conditional></Repetition>");
    auto* repetition = dynamic_cast<NRipRepetition*>((*Page(*job))[0]);
    ASSERT_TRUE(repetition);
    const std::string view = riptest::SavedText(repetition->GetData(1));
    EXPECT_EQ(view.rfind("<Objects>", 0), 0u) << view;
    EXPECT_EQ(view.find("<Objects>", 1), std::string::npos) << view;
    EXPECT_EQ(view.find("Conditional"), std::string::npos) << view;
    EXPECT_EQ(Placed(*job).size(), 4u);
    // Unrefactoring the group drops its members and the page's copy above it.
    repetition->Unrefactor(0);
    EXPECT_EQ(repetition->Size(1), 0u);
    EXPECT_TRUE(Page(*job)->NRipBaseObject::Empty(1));
}

TEST(NRipConditional, TheTestAndItsWords)
{
    struct TCase {
        const char* attributes;
        size_t placed;
    };
    const std::vector<TCase> cases = {
        {R"(condition="yes")", 1},
        {R"(condition="N")", 0},
        {R"(condition="")", 0},
        {R"(condition="maybe")", 1},
        {R"(condition="A4" equals="a4")", 1},
        {R"(condition="A4" equals="a4" negate="Y")", 0},
        {R"(condition="A3" equals="a4" negate="on")", 1},
        {R"(condition="yes" enable="off" negate="true")", 0},
        {R"(condition="${flag}")", 1},
        {R"(condition="x" SourceID="2")", 0}, // a source whose URL resolved to nothing
        {R"(condition="x" SourceID="1")", 1},
    };
    for (const TCase& c : cases) {
        qeltest::TempDir dir;
        auto job = PageJob(dir, std::string("<Conditional ") + c.attributes + ">" + kBox + "</Conditional>",
                           R"(<Variables><Variable name="flag" value="on"/></Variables>)");
        EXPECT_EQ(Placed(*job).size(), c.placed) << c.attributes;
    }
    // Without a job the source is not asked.
    auto xml = riptest::Xml(R"(<Conditional condition="x" SourceID="2"/>)");
    NRipConditional alone(xml.get(), nullptr);
    EXPECT_EQ(alone.Refactor(0, nullptr), 0);
}

TEST(NRipRepetition, CellsAcrossDownAndPerLine)
{
    struct TCase {
        const char* what;
        std::string attributes;
        std::string cells;
    };
    const std::vector<TCase> cases = {
        {"rows of two", R"(Count="5" MaxItems="2" width="100" height="50")", "0,0 100,0 0,50 100,50 0,100"},
        {"columns of two", R"(Count="3" MaxItems="2" direction="V" width="100" height="50")", "0,0 0,50 100,0"},
        {"unlimited", R"(Count="3" width="100" height="50" left="5" top="7")", "5,7 105,7 205,7"},
        {"per line from MaxSize", R"(Count="4" MaxSize="300" MaxItems="1" width="100" height="50")",
         "0,0 100,0 200,0 0,50"},
        {"width 0: the previous copy's", R"(Count="3" height="0")", "0,0 10,0 20,0"},
        {"left in pixels", R"(Count="1" left="10px")", "10,0"},
        {"Count 0", R"(Count="0" width="100")", ""},
        {"Count abc", R"(Count="abc" width="100")", ""},
        {"disabled", R"(Count="2" enable="no")", ""},
    };
    for (const TCase& c : cases) {
        qeltest::TempDir dir;
        auto job = PageJob(dir, "<Repetition List=\"L\" " + c.attributes + ">" + kBox + "</Repetition>");
        EXPECT_EQ(Cells(*job), c.cells) << c.what;
    }
}

TEST(NRipRepetition, ItemOrderAndTheDefaultCount)
{
    qeltest::TempDir dir;
    auto job = PageJob(dir,
                       R"(<Repetition List="Colors" Item="c" width="20"><Object Id="1" width="10" height="10" note="${c}/${order}"/></Repetition>)",
                       R"(<Variables><Variable name="Colors" Count="3"/></Variables>)");
    std::vector<std::string> notes;
    for (NRipObject* o : Placed(*job))
        notes.push_back(Attribute(*o, "note"));
    EXPECT_EQ(notes, (std::vector<std::string>{"Colors@0/0", "Colors@1/1", "Colors@2/2"}));
}

TEST(NRipRepetition, PlaceholdersBeforeTheFirstMemberOfACell)
{
    qeltest::TempDir dir;
    auto job = PageJob(dir, std::string(R"(<Repetition List="L" Count="2" width="20" height="0">)") + kBox + kBox +
                                "</Repetition>");
    const std::vector<NRipObject*> placed = Placed(*job, true);
    ASSERT_EQ(placed.size(), 6u);
    std::vector<std::string> ids;
    for (NRipObject* o : placed)
        ids.push_back(Attribute(*o, "Id"));
    EXPECT_EQ(ids, (std::vector<std::string>{"999", "1", "1", "999", "1", "1"}));
    EXPECT_EQ(Attribute(*placed[3], "left"), "20 points"); // at the second cell's origin
    EXPECT_EQ(Attribute(*placed[3], "width"), "20 points");
    EXPECT_EQ(Attribute(*placed[3], "height"), "1 points");
}

TEST(NRipRepetition, TheIncomingLocatorReceivesTheExtentAndNestedGridsCompose)
{
    qeltest::TempDir dir;
    auto job = PageJob(dir, "");
    auto xml = riptest::Xml(std::string(R"(<Repetition List="L" Count="3" width="30" left="5">)") + kBox + "</Repetition>");
    NRipRepetition repetition(xml.get(), Page(*job));
    NRipLocator locator;
    locator.x = 100;
    locator.y = 200;
    NRipBasePtrArray providers;
    providers.PushDirect(&locator);
    ASSERT_EQ(repetition.Refactor(0, &providers), 0);
    EXPECT_EQ(locator.width, 90); // from 105 to 195: the last placeholder is 30 wide
    EXPECT_EQ(locator.height, 10);
    EXPECT_EQ(repetition.Size(1), 6u); // each cell: its placeholder of 30 x 1, then the member

    // An outer grid of rows places inner grids by the extent they report.
    auto nested = PageJob(dir, std::string(R"(<Repetition List="O" Count="2" height="0" direction="v">)") +
                                   R"(<Repetition List="I" Count="2" width="10">)" + kBox + "</Repetition></Repetition>");
    EXPECT_EQ(Cells(*nested), "0,0 10,0 0,10 10,10");
}

// The cells of a motif that holds no variable are one copy moved from cell
// to cell; each is the copy its own refactor makes, which the same motif
// whose width is a variable (so that every cell refactors it) shows:
// placeholders, cells across lines, lengths that are no whole points, in a
// repetition of its own and nested in one.
TEST(NRipRepetition, TheCellsOfAMotifAreTheCopiesTheirOwnRefactorsMake)
{
    const std::string variables = R"(<Variables><Variable name="w" value="10"/></Variables>)";
    auto view = [&](const std::string& width, bool nest) {
        qeltest::TempDir dir;
        const std::string motif = R"(<Object Id="1" SourceID="1" width=")" + width + R"(" height="7.5"/>)";
        std::string members =
            R"(<Repetition List="L" Count="5" MaxItems="2" left="3.3" top="7.1" width="20.7" height="15.2">)" +
            motif + kBox + "</Repetition>";
        if (nest)
            members =
                R"(<Repetition List="O" Count="3" height="0" direction="v">)" + members + "</Repetition>";
        auto job = PageJob(dir, members, variables);
        auto* group = dynamic_cast<NRipRepetition*>((*Page(*job))[0]);
        return group ? riptest::SavedText(group->GetData(1)) : std::string();
    };
    for (bool nest : {false, true}) {
        const std::string moved = view("10", nest), own = view("${w}", nest);
        EXPECT_FALSE(moved.empty());
        EXPECT_EQ(moved, own) << (nest ? "nested" : "plain");
    }
    // A cell moved where its left is no length of at least 0 fails the
    // refactor as the cell's own refactor does, with the same report.
    std::vector<std::string> said;
    for (const char* width : {"10", "${w}"}) {
        qeltest::TempDir dir;
        riptest::TCapturedErrors errors;
        PageJob(dir,
                std::string(R"(<Repetition List="L" Count="3" left="100" width="-60" height="20">)") +
                    R"(<Object Id="1" SourceID="1" width=")" + width + R"(" height="10"/></Repetition>)",
                variables, -1);
        ASSERT_FALSE(errors.texts.empty()) << width;
        said.push_back(errors.texts[0]);
    }
    EXPECT_EQ(said[0], said[1]);
}

// The objects refactored while a job of a page that holds `members` is
// refactored, counted at the engine's step of each element's refactor.
int ObjectRefactors(const std::string& members, const std::string& variables)
{
    static int counted = 0;
    counted = 0;
    NRipJob::SetAbortCheckSeamForTests(
        [](const char* step, const NBaseObject* element, NRipJob*, void*) {
            if (std::string(step) == "refactor" && dynamic_cast<const NRipObject*>(element))
                ++counted;
        },
        nullptr);
    {
        qeltest::TempDir dir;
        PageJob(dir, members, variables);
    }
    NRipJob::SetAbortCheckSeamForTests(nullptr, nullptr);
    return counted;
}

// A motif that holds no variable is refactored for its first cell alone:
// the other cells are that copy moved, however many they are. One whose
// width is a variable is refactored in every cell, which shows the count
// sees each refactor.
TEST(NRipRepetition, AMotifWithoutVariablesIsRefactoredOnceForAllItsCells)
{
    const std::string variables = R"(<Variables><Variable name="w" value="10"/></Variables>)";
    const auto cells = [&](int count, const std::string& width) {
        return ObjectRefactors(R"(<Repetition List="L" Count=")" + std::to_string(count) +
                                   R"(" width="20"><Object Id="1" SourceID="1" width=")" + width +
                                   R"(" height="10"/></Repetition>)",
                               variables);
    };
    EXPECT_EQ(cells(2, "${w}") + 8, cells(10, "${w}"));
    EXPECT_EQ(cells(2, "10"), cells(10, "10"));
    EXPECT_EQ(cells(1, "10"), cells(10, "10"));
}

TEST(NRipRepetition, CountsBeyondTheCellLimitFailWithAReport)
{
    // The jobs' object cap is raised above these cells' objects, so that the
    // cell limit is what refuses them.
    const riptest::DefaultsScope cap(10000000);
    qeltest::TempDir dir;
    riptest::TCapturedErrors errors;
    PageJob(dir, std::string(R"(<Repetition List="L" Count="100001">)") + kBox + "</Repetition>", "", -1);
    ASSERT_FALSE(errors.texts.empty());
    EXPECT_NE(errors.texts[0].find("exceeds 100000 cells"), std::string::npos) << errors.texts[0];
    errors.texts.clear();
    // Nested repetitions multiply: 1000 x 1000 cells is beyond the limit too.
    PageJob(dir, std::string(R"(<Repetition List="O" Count="1000"><Repetition List="I" Count="1000">)") + kBox +
                     "</Repetition></Repetition>", "", -1);
    ASSERT_FALSE(errors.texts.empty());
    EXPECT_NE(errors.texts[0].find("exceeds"), std::string::npos) << errors.texts[0];
}

// A count left to the variables is counted against the job's object cap once
// the refactor has resolved it, before a copy is built; one that keeps
// within the cap places every copy.
TEST(NRipRepetition, ACountLeftToVariablesCountsAgainstTheObjectCapBeforeACopyIsBuilt)
{
    const riptest::DefaultsScope cap(6);
    const struct {
        int cells;
        bool refused;
    } cases[] = {{3, false}, {4, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cells);
        qeltest::TempDir dir;
        riptest::TCapturedErrors errors;
        auto job = PageJob(dir, std::string(R"(<Repetition List="Colors">)") + kBox + kBox + "</Repetition>",
                           R"(<Variables><Variable name="Colors" Count=")" + std::to_string(c.cells) +
                               R"("/></Variables>)",
                           c.refused ? -1 : 0);
        auto* repetition = dynamic_cast<NRipRepetition*>((*Page(*job))[0]);
        ASSERT_NE(repetition, nullptr);
        if (c.refused) {
            ASSERT_EQ(errors.texts.size(), 1u);
            EXPECT_NE(
                errors.texts[0].find("The ticket has 8 objects: more than the limit of 6 objects a ticket "
                                     "(MaxTicketObjects)"),
                std::string::npos)
                << errors.texts[0];
            EXPECT_EQ(repetition->Size(1), 0u) << "no copy was built";
        } else {
            EXPECT_EQ(errors.texts, std::vector<std::string>{});
            EXPECT_EQ(Placed(*job).size(), 6u);
        }
    }
}
