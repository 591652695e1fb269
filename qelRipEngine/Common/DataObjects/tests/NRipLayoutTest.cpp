// The job's layout: its pages by name, the children it keeps, a page that
// fails the load, pages by number, its walk, unrefactoring by flag; and a
// whole ticket of two pages with objects, a conditional and a repetition.
#include "NRipLayout.h"
#include "NRipPage.h"
#include "NRipTransform.h"
#include "NRipTransformManager.h"
#include "RipLayoutTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using riptest::Attribute;

// Both "Page" and "page" become pages, while Sheet stays in the layout's own copy. The qualified
// GetData call bypasses the layout's override and shows that copy without the pages; the override
// writes the kept children first and then the pages.
TEST(NRipLayout, PagesByNameAndWhatIsKept)
{
    auto xml = riptest::Xml(R"(<Layout kind="k"><Page Id="1"/><page Id="2"/><Sheet/></Layout>)");
    NRipLayout layout(xml.get(), nullptr);
    ASSERT_EQ(layout.Size(), 2u);
    EXPECT_EQ(layout[0]->Parent(), &layout);
    // An index equal to the size answers null, so the operator can be asked past the end.
    EXPECT_EQ(layout[2], nullptr);
    EXPECT_EQ(riptest::SavedText(layout.NRipBaseObject::GetData(0)), R"(<Layout kind="k"><Sheet/></Layout>)");
    EXPECT_EQ(riptest::SavedText(layout.GetData(0)), R"(<Layout kind="k"><Sheet/><Page Id="1"/><page Id="2"/></Layout>)");
    NRipLayout copy(layout, nullptr);
    EXPECT_EQ(riptest::SavedText(copy.GetData(0)), riptest::SavedText(layout.GetData(0)));
    EXPECT_EQ(copy[1]->Parent(), &copy);
}

// Loading goes page by page and stops at the first failure: page 1 remains, "abc" is refused as an
// Id, and page 3 is not reached. A caller that gets -1 can therefore find a partly filled layout.
TEST(NRipLayout, APageThatDoesNotLoadFailsTheLoad)
{
    riptest::TCapturedErrors errors;
    auto xml = riptest::Xml(R"(<Layout><Page Id="1"/><Page Id="abc"/><Page Id="3"/></Layout>)");
    NRipLayout layout;
    EXPECT_EQ(layout.SetData(xml.get()), -1);
    EXPECT_EQ(layout.Size(), 1u);
    EXPECT_FALSE(errors.texts.empty());
    EXPECT_EQ(layout.SetData(nullptr), -1);
}

TEST(NRipLayout, PagesByNumberAndTheWalk)
{
    auto xml = riptest::Xml(R"(<Layout><Page Id="1"/><Page Id="2"/><Page Id="3"/></Layout>)");
    NRipLayout layout(xml.get(), nullptr);
    // The number is a position counted from zero and not the Id: 1 gives the page whose Id is 2.
    // With three pages, 3 is already out of range.
    EXPECT_EQ(layout.PageAddr(1, 0), layout[1]);
    EXPECT_EQ(layout.PageAddr(3, 0), nullptr);
    EXPECT_EQ(layout.PageAddr(-1, 0), nullptr);
    std::vector<NRipBaseObject*> found;
    // The name asked for is matched in any case, and the stock callback collects the matches in
    // the vector passed as user data.
    EXPECT_EQ(layout.IterateObjects("LAYOUT", &NRipBaseObject::_iterateObjects, 0, &found), 0);
    EXPECT_EQ(found, std::vector<NRipBaseObject*>{&layout});
    // Answers a value other than -1 and 0, so that the check below can tell a passed-on result
    // from the layout's own failure code.
    auto refuse = [](NRipBaseObject*, void*) -> int32_t { return 5; };
    EXPECT_EQ(layout.IterateObjects("Page", refuse, 0, nullptr), -1); // not the page's value
    std::vector<NRipPage*> pages;
    EXPECT_EQ(layout.PagesAddr(pages, 0), 0);
    EXPECT_EQ(pages.size(), 3u);
}

TEST(NRipLayout, UnrefactorReachesThePagesOnlyWhenAsked)
{
    qeltest::TempDir dir;
    auto job = riptest::JobOver(dir, "<Sources/>" + riptest::OutputAt(72) +
                                         R"(<Layout><Page Id="1"/><Page Id="2"/></Layout>)");
    ASSERT_EQ(job->Refactor(0, nullptr), 0);
    NRipLayout& layout = *job->LayoutAddr();
    // Without the flag the layout drops its own refactored copy, index 1, while the pages keep
    // theirs.
    layout.Unrefactor(0);
    EXPECT_TRUE(layout.NRipBaseObject::Empty(1));
    EXPECT_FALSE(layout[0]->Empty(1));
    // Builds the layout's copy again, so that the second call starts from a fully refactored
    // layout.
    ASSERT_EQ(layout.Refactor(0, nullptr), 0);
    layout.Unrefactor(NRipBaseObject::kUnrefactorMembers);
    EXPECT_TRUE(layout[0]->Empty(1));
    EXPECT_TRUE(layout[1]->Empty(1));
}

TEST(NRipLayout, AWholeTicketRefactors)
{
    qeltest::TempDir dir;
    // 300 by 150 pixels at 150 dpi is 144 by 72 points. The resolution differs from the output's
    // 72 dpi so that a mix-up of pixels and points would show in the scale checked below.
    riptest::WriteTiff(dir / "a.tif", 300, 150, 150);
    riptest::WriteTiff(dir / "g.tif", 100, 100, 72, 1, VIPS_INTERPRETATION_B_W);
    const std::string ticket = std::string(R"(<Sources><Source Id="1" URL="a.tif"/><Source Id="2" URL="g.tif"/></Sources>)") +
                               riptest::OutputAt(72, "CMYK") +
                               R"(<Variables><Variable name="show" value="yes"/></Variables>
        <Layout>
          <Page Id="1" width="500" height="500"><Objects>
            <Object Id="1" SourceID="1" left="1in" width="50%"/>
            <Conditional condition="${show}"><Object Id="2" SourceID="2" top="10mm"/></Conditional>
          </Objects></Page>
          <Page Id="2" width="500" height="500"><Objects>
            <Repetition List="L" Count="2" width="100"><Object Id="3" SourceID="1" height="20"/></Repetition>
            <Object Id="4" rotation="90" width="40" height="20"/>
          </Objects></Page>
        </Layout>)";
    auto job = riptest::JobOver(dir, ticket);
    ASSERT_EQ(job->Refactor(0, nullptr), 0);
    std::vector<NRipPage*> pages;
    ASSERT_EQ(job->LayoutAddr()->PagesAddr(pages, 1), 0);
    ASSERT_EQ(pages.size(), 2u);
    std::vector<NRipObject*> objects;
    // The list grows from page to page, so the indexes used below run through both pages in order.
    for (NRipPage* page : pages)
        ASSERT_EQ(page->ObjectsAddr(&objects, 1), 0);
    // The repetition's cells of 100 points each begin with a placeholder.
    ASSERT_EQ(objects.size(), 7u);
    // The seven are Object 1 and Object 2 of the first page, then placeholder and Object 3 for
    // each of the two cells, and Object 4 last. The first placeholder is thus at index 2 and the
    // second cell's member at index 5.
    EXPECT_EQ(Attribute(*objects[2], "Id"), "999");
    for (NRipObject* object : objects) {
        const std::string id = Attribute(*object, "Id");
        // The ticket gives inches, millimetres, percentages and plain numbers; after the refactor
        // these lengths are all in points.
        for (const char* name : {"left", "top", "width", "height", "insideWidth", "insideLeft"})
            EXPECT_TRUE(Attribute(*object, name).ends_with(" points")) << id << " " << name;
        NRipTransformManager* manager = object->GetTransformationManager(1);
        ASSERT_TRUE(manager) << id;
        // The list is sorted: sorting it again changes nothing.
        const std::string before = riptest::TransformNames(*object);
        // Sorting changes the manager in place, which is why the names are taken beforehand.
        ASSERT_EQ(manager->Sort(), 0);
        EXPECT_EQ(riptest::TransformNames(*object), before) << id;
        // The sources are RGB and grey: each is converted into the CMYK output.
        if (Attribute(*object, "SourceID") != "(none)") {
            // Objects without a source, such as Object 4, have no image to convert and are left
            // out of this check.
            EXPECT_NE(before.find("NRipCMMConvertTransform"), std::string::npos) << id << ": " << before;
        }
        double sx = 0, sy = 0, ox = 0, oy = 0;
        object->GetLocalMatrix().qelIsScaled(&sx, &sy);
        object->GetOriginalLocalMatrix().qelIsScaled(&ox, &oy);
        // Compared exactly and not within a tolerance: for these objects the current and the
        // original matrix must carry the very same scale.
        EXPECT_EQ(sx, ox) << id;
        EXPECT_EQ(sy, oy) << id;
    }
    EXPECT_EQ(Attribute(*objects[0], "left"), "72 points");
    // 50% of 300 pixels at 150 dpi is 72 points, 72 pixels of the output: a scale of 0.24.
    double sx = 0, sy = 0;
    objects[0]->GetLocalMatrix().qelIsScaled(&sx, &sy);
    EXPECT_NEAR(sx, 0.24, 1e-9);
    // 10 mm is 10 / 25.4 inches, about 28.35 points. The expected text is made by the library's
    // own formatter, so that the digits agree.
    EXPECT_EQ(Attribute(*objects[1], "top"), NString::StringWithDoubleFP(10 / 25.4 * 72) + " points");
    EXPECT_EQ(Attribute(*objects[5], "left"), "100 points"); // the second cell's member
    // A second refactor answers at once and keeps what was built.
    ASSERT_EQ(job->Refactor(0, nullptr), 0);
    std::vector<NRipObject*> again;
    for (NRipPage* page : pages)
        ASSERT_EQ(page->ObjectsAddr(&again, 1), 0);
    // Compares pointers: the objects must be the same ones, so that addresses taken after the
    // first refactor stay valid after the second.
    EXPECT_EQ(again, objects);
}

// The count takes the largest page and not the sum of the pages: one source plus the larger of 1
// and 2 repeated objects is 3, where adding up both pages would give 4.
TEST(NRipLayout, TheJobCountsTheCachedObjectsOfItsPages)
{
    qeltest::TempDir dir;
    riptest::WriteTiff(dir / "a.tif", 20, 20, 72);
    auto job = riptest::JobOver(dir, std::string(R"(<Sources><Source Id="1" URL="a.tif"/></Sources>)") +
                                         riptest::OutputAt(72) + R"(<Layout>
        <Page Id="1"><Objects><Object Id="1" SourceID="1" repeat="rapport" width="40" height="40"/></Objects></Page>
        <Page Id="2"><Objects><Object Id="2" SourceID="1" repeat="rapport" width="40" height="40"/>
          <Object Id="3" SourceID="1" repeat="rapport" width="40" height="40"/></Objects></Page></Layout>)");
    // Set before the refactor, so that the flag is in force while the objects are built.
    job->SetFlags(0x800);
    ASSERT_EQ(job->Refactor(0, nullptr), 0);
    // One image source, and the page with the most repeated objects: two.
    EXPECT_EQ(job->GetChachedItems(), 3);
}
