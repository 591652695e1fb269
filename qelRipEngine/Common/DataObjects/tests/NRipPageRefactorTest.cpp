// The page's refactor: its size in points, a missing size from its objects'
// box, and its answers to "Page." variables.

#include "NRipJob.h"
#include "NRipLayout.h"
#include "NRipPage.h"
#include "RipLayoutTestSupport.h"
#include "RipTestElements.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Null stands for both a failed lookup and a layout without pages, so the tests assert on the
// result before they use it.
NRipPage* FirstPage(NRipJob& job)
{
    std::vector<NRipPage*> pages;
    if (job.LayoutAddr()->PagesAddr(pages, 1) != 0 || pages.empty())
        return nullptr;
    return pages.front();
}

TEST(NRipPageRefactor, SizesBecomePointsAndAMissingOneTakesTheObjectsBox)
{
    // A null height means that just the unit is checked: 10mm is 28.3464... points, and the digits
    // written are left open.
    struct Case {
        const char* size;
        const char* width;
        const char* height;
    };
    // In the second case the width comes from the objects. The first ends at 100 + 50 = 150 and
    // the second at 20 + 30 = 50, so the page is 150 points wide. The box starts at the page's
    // edge, not at the leftmost object, which would give 150 - 20 = 130.
    for (const Case& c : {Case{R"(width="1in" height="10mm")", "72 points", nullptr},
                          // A present size is left as written.
                          Case{R"(height="40")", "150 points", "40"}}) {
        qeltest::TempDir dir;
        riptest::WriteTiff(dir / "black.tif", 20, 10, 72);
        auto job = riptest::JobOver(
            dir,
            std::string(R"(<Sources><Source Id="5" URL="black.tif"/></Sources>)") + riptest::OutputAt(72) +
                R"(<Layout><Page Id="1" )" + c.size +
                R"(><Objects><Object Id="1" SourceID="5" left="100" width="50" height="10"/>)"
                R"(<Object Id="2" SourceID="5" left="20" width="30" height="10"/></Objects></Page></Layout>)");
        ASSERT_EQ(job->Refactor(0, nullptr), 0) << c.size;
        NRipPage* page = FirstPage(*job);
        ASSERT_TRUE(page);
        EXPECT_EQ(riptest::Attribute(*page, "width"), c.width) << c.size;
        if (c.height) {
            EXPECT_EQ(riptest::Attribute(*page, "height"), c.height) << c.size;
        } else {
            EXPECT_TRUE(riptest::Attribute(*page, "height").ends_with(" points"));
        }
    }
}

TEST(NRipPageRefactor, AnswersPageVariables)
{
    qeltest::TempDir dir;
    auto job = riptest::JobOver(dir, riptest::OutputAt(72) +
                                         R"(<Layout><Page Id="3" width="10" height="10"/></Layout>)");
    ASSERT_EQ(job->Refactor(0, nullptr), 0);
    NRipPage* page = FirstPage(*job);
    ASSERT_TRUE(page);
    NString value;
    // The index is one more than the Id: Id 3 answers 4.
    EXPECT_EQ(page->ReplaceValue("Page.index", value, 0, 0), 0);
    EXPECT_EQ(value.Data(NString::kEncodingUTF8), "4");
    // The prefix is matched in any case.
    EXPECT_EQ(page->ReplaceValue("page.Id", value, 0, 0), 0);
    EXPECT_EQ(value.Data(NString::kEncodingUTF8), "3");
    // With the last argument 1 an unknown name succeeds and empties the value, which held "3"
    // until here. With 0, below, the same name fails with a report.
    EXPECT_EQ(page->ReplaceValue("Page.colour", value, 0, 1), 0);
    EXPECT_EQ(value.Data(NString::kEncodingUTF8), "");
    // Capture starts here, so the count of one covers the failing call alone.
    riptest::TCapturedErrors errors;
    EXPECT_EQ(page->ReplaceValue("Page.colour", value, 0, 0), -1);
    ASSERT_EQ(errors.texts.size(), 1u);
    EXPECT_EQ(errors.texts[0], "NRipPage::_provider of var 'Page.colour' not found");
    EXPECT_EQ(page->ReplaceValue("Job.name", value, 0, 0), -1);
}

} // namespace
