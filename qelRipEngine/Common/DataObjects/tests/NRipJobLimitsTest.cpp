// The caps a job is held to: a page is measured in pixels as the ticket
// gives it, and one beyond the pixel cap, the output-byte cap or the image
// engine's largest side is refused with its figure, the limit and its
// setting; a ticket's objects are counted as its pages read them (a
// repetition's as often as its copies) and a ticket with more than its job's
// cap is refused before they are built.
// Each job holds the limits it was made with.

#include "NRipJobLimits.h"
#include "NRipJob.h"
#include "QelRipEngineExceptions.h"
#include "RipImageTestSupport.h"
#include "RipJobTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

using namespace riptest;

namespace {

// The message of the refusal, or "" when the page passes.
std::string Refusal(double width, double height, int32_t bands, int32_t bytes, const TRipJobLimits& limits)
{
    // CheckPageSize answers by throwing, so coming back normally means that the page passes. An
    // exception of another type is not caught here and fails the test.
    try {
        CheckPageSize("The page 1", width, height, bands, bytes, limits);
    } catch (const QelRuntimeException& exc) {
        return exc.message();
    }
    return "";
}

TEST(RipJobLimits, APageBeyondACapIsRefusedWithItsFigureTheLimitAndItsSetting)
{
    // Small caps keep the cases countable by hand: 1000 pixels and 3000 bytes a page. The third
    // value, for objects, plays no part in these cases.
    const TRipJobLimits limits{1000, 3000, 1};
    // Pixels are width times height, and output bytes are pixels times bands times bytes. A page
    // exactly at a cap passes: 50 x 10 x 3 x 2 = 3000, whereas 51 x 10 x 3 x 2 = 3060 is refused
    // although its 510 pixels are allowed. The page of 10000001 x 1 also breaks the pixel cap, yet
    // its message speaks of the side, so the side has precedence.
    const struct {
        double width, height;
        int32_t bands, bytes;
        std::string said; // "" passes
    } cases[] = {
        {100, 10, 3, 1, ""},     // 1000 pixels, 3000 bytes: at both caps
        {100.4, 10.4, 3, 1, ""}, // rounded as the canvas is
        {101, 10, 1, 1,
         "The page 1 is 101 x 10 pixels (1010 pixels): more than the limit of 1000 pixels a page "
         "(MaxPagePixels)"},
        {100, 10, 4, 1,
         "The page 1 is 100 x 10 pixels of 4 bands (4000 bytes of output): more than the limit of "
         "3000 bytes a page (MaxPageBytes)"},
        {50, 10, 3, 2, ""}, // 16 bits at the cap
        {51, 10, 3, 2, "The page 1 is 51 x 10 pixels of 3 bands (3060 bytes of output)"},
        {10000001, 1, 1, 1,
         "The page 1 is 10000001 x 1 pixels: a page side may have at most 10000000 pixels"},
        {1, 2e12, 1, 1, "The page 1 is 1 x 2000000000000 pixels: a page side may have at most"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        const std::string said = Refusal(c.width, c.height, c.bands, c.bytes, limits);
        // `said` may hold just the beginning of a message. A passing case has to be compared
        // whole, because an empty beginning would match every refusal.
        if (c.said.empty())
            EXPECT_EQ(said, "");
        else
            EXPECT_EQ(said.substr(0, c.said.size()), c.said) << said;
    }
}

TEST(RipJobLimits, TheDefaultsTakeALargeTextilePrintAndRefuseAHugePage)
{
    // The calls below change defaults that are shared and that new jobs take over, so the scope is
    // made before the first change.
    DefaultsScope scope;
    // Neither 0 nor -1 is accepted, so all three values fall back and the call answers false.
    EXPECT_FALSE(SetDefaultRipJobLimits({0, -1, 0})); // back to the defaults
    EXPECT_EQ(DefaultRipJobLimits().maxPixels, 2e10);
    EXPECT_EQ(DefaultRipJobLimits().maxOutputBytes, 1.6e11);
    EXPECT_EQ(DefaultRipJobLimits().maxObjects, 100000);
    const TRipJobLimits defaults = DefaultRipJobLimits();
    // 3.2 m x 10 m at 600 dpi in eight 8-bit plates.
    EXPECT_EQ(Refusal(3200 / 25.4 * 600, 10000 / 25.4 * 600, 8, 1, defaults), "");
    // 300 000 points a side at 150 dpi.
    EXPECT_NE(Refusal(625000, 625000, 3, 1, defaults).find("more than the limit of 20000000000 pixels"),
              std::string::npos);
}

TEST(RipJobLimits, AValueThatIsNoPositiveNumberKeepsItsDefault)
{
    DefaultsScope scope;
    // Each value is judged alone: a bad one falls back while its neighbours are kept, and the call
    // answers true when all three are taken. NaN and infinity are refused like 0 and negative
    // numbers.
    const struct {
        TRipJobLimits given, kept;
        bool taken;
    } cases[] = {
        {{5, 6, 7}, {5, 6, 7}, true},
        {{0, 6, 7}, {2e10, 6, 7}, false},
        {{5, -1, 7}, {5, 1.6e11, 7}, false},
        {{5, 6, -3}, {5, 6, 100000}, false},
        {{std::nan(""), 6, 7}, {2e10, 6, 7}, false},
        {{5, HUGE_VAL, 7}, {5, 1.6e11, 7}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.given.maxPixels) + " " + std::to_string(c.given.maxOutputBytes) + " " +
                     std::to_string(c.given.maxObjects));
        // A refused value returns to the built-in default and not to the one set before: the
        // second case expects 2e10 although the first has just set 5.
        EXPECT_EQ(SetDefaultRipJobLimits(c.given), c.taken);
        EXPECT_EQ(DefaultRipJobLimits().maxPixels, c.kept.maxPixels);
        EXPECT_EQ(DefaultRipJobLimits().maxOutputBytes, c.kept.maxOutputBytes);
        EXPECT_EQ(DefaultRipJobLimits().maxObjects, c.kept.maxObjects);
    }
}

// A ticket whose layout holds `pages`, each a page's "Objects" content.
std::string Ticket(const std::vector<std::string>& pages)
{
    // Page Ids count from 1, and each string becomes the content of one page's Objects element, so
    // a test can also put groups there.
    std::string layout;
    for (size_t i = 0; i < pages.size(); ++i)
        layout += "<Page Id=\"" + std::to_string(i + 1) + "\"><Objects>" + pages[i] + "</Objects></Page>";
    return "<Job><Layout>" + layout + "</Layout></Job>";
}

std::string Objects(int count)
{
    // The Ids start at 1 on each call, so tickets joined from several calls repeat them. The
    // expected counts include such repeats.
    std::string text;
    for (int i = 0; i < count; ++i)
        text += "<Object Id=\"" + std::to_string(i + 1) + "\"/>";
    return text;
}

TEST(RipJobLimits, ATicketsObjectsAreCountedAsItsPagesReadThem)
{
    // A Conditional passes its members on unmultiplied, while a Repetition multiplies them: the
    // deep case has 2 objects outside the repetition and 50 * 2 inside, 102 in all. Objects
    // directly under Layout or Page, or inside an unknown element, count 0.
    const struct {
        const char* what;
        std::string ticket;
        int64_t count;
    } cases[] = {
        {"no page", "<Job><Layout/></Job>", 0},
        {"one page", Ticket({Objects(3)}), 3},
        {"pages add up", Ticket({Objects(2), Objects(4)}), 6},
        {"any case", Ticket({"<object Id=\"1\"/><OBJECT Id=\"2\"/>"}), 2},
        {"groups however deep",
         Ticket(
             {"<Object Id=\"1\"/><Conditional><Object Id=\"2\"/><Repetition Count=\"50\"><Object Id=\"3\"/>"
              "<conditional><Object Id=\"4\"/></conditional></Repetition></Conditional>"}),
         2 + 50 * 2},
        {"what a page does not read",
         "<Job><Layout><Object Id=\"1\"/><Page Id=\"1\"><Object Id=\"2\"/>"
         "<Objects><Other><Object Id=\"3\"/></Other></Objects></Page></Layout></Job>",
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto xml = Xml(c.ticket);
        NXML layout;
        // The count works on the parsed Layout element alone, without a job, and so can be taken
        // before a page is built.
        ASSERT_TRUE(xml->GetObjectForKey("Job.Layout", layout, -1));
        EXPECT_EQ(CountTicketObjects(layout), c.count);
    }
}

// A repetition makes its members once a copy: its objects count as often as
// its "Count" says, nested counts multiplied; a count left to variables
// counts once (the refactor counts the rest).
TEST(RipJobLimits, ARepetitionsObjectsCountOnceForEachOfItsCopies)
{
    const auto repetition = [](const std::string& attributes, const std::string& members) {
        return "<Repetition " + attributes + ">" + members + "</Repetition>";
    };
    // Nested counts multiply from the inside out: 10 * (1 + 20 * 2) = 410. A count is read from
    // its leading digits, so "12 cells" is 12, while "abc", 0 and -5 give none. An enable left to
    // a variable is taken as on, giving 4 * 3 = 12. A count too large for 64 bits answers
    // INT64_MAX instead of wrapping round, so it still exceeds a cap.
    const struct {
        const char* what;
        std::string objects;
        int64_t count;
    } cases[] = {
        {"100 000 cells of three", repetition("Count=\"100000\"", Objects(3)), 300000},
        {"beside others", Objects(2) + repetition("Count=\"10\"", Objects(1)), 12},
        {"nested ones multiply",
         repetition("Count=\"10\"", Objects(1) + repetition("count=\"20\"", Objects(2))), 10 * (1 + 20 * 2)},
        {"in a conditional", "<Conditional>" + repetition("Count=\"7\"", Objects(1)) + "</Conditional>", 7},
        {"the number a count begins with", repetition("Count=\"12 cells\"", Objects(1)), 12},
        {"a count of 0", repetition("Count=\"0\"", Objects(3)), 0},
        {"a count below 0", repetition("Count=\"-5\"", Objects(3)), 0},
        {"a count that is no number", repetition("Count=\"abc\"", Objects(3)), 0},
        {"disabled", repetition("Count=\"100000\" enable=\"No\"", Objects(3)), 0},
        {"a count left to a variable", repetition("Count=\"${cells}\"", Objects(3)), 3},
        {"the list's count", repetition("List=\"Colors\"", Objects(3)), 3},
        {"an enable left to a variable", repetition("Count=\"4\" enable=\"${on}\"", Objects(3)), 12},
        {"beyond any count", repetition("Count=\"99999999999999999999\"", Objects(2)), INT64_MAX},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto xml = Xml(Ticket({c.objects}));
        NXML layout;
        ASSERT_TRUE(xml->GetObjectForKey("Job.Layout", layout, -1));
        EXPECT_EQ(CountTicketObjects(layout), c.count);
    }
}

TEST(RipJobLimits, ARepetitionOfMoreCellsObjectsThanTheCapIsRefusedWhenTheTicketIsRead)
{
    TErrors errors;
    // No limits are set on this job, so it relies on the default of 100000 objects. The ticket
    // text is short, but 100000 * 3 = 300000 objects would come of it.
    NRipJob job(NPath(), nullptr, nullptr, nullptr);
    // The refusal names the ticket by its file name without the folder, as the expected text
    // shows.
    job.SetFileName(NPath("/tickets/cells.xml"));
    auto xml = Xml(Ticket({"<Repetition Count=\"100000\">" + Objects(3) + "</Repetition>"}));
    EXPECT_EQ(job.SetData(xml.get()), -1);
    EXPECT_EQ(errors.texts,
              std::vector<std::string>{"The ticket cells.xml has 300000 objects: more than the limit "
                                       "of 100000 objects a ticket (MaxTicketObjects)"});
    EXPECT_TRUE(job.LayoutAddr()->Empty(0)) << "no page was read";
}

TEST(RipJobLimits, ATicketWithMoreObjectsThanItsJobsCapIsRefusedBeforeTheyAreBuilt)
{
    // The cap of 3 set below is inclusive: a ticket with exactly 3 objects is read, one with 4 is
    // refused.
    const struct {
        int objects;
        bool refused;
    } cases[] = {{3, false}, {4, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.objects);
        TErrors errors;
        NRipJob job(NPath(), nullptr, nullptr, nullptr);
        job.SetFileName(NPath("/tickets/many.xml"));
        // The limits must be in place before SetData, because that call does the counting and
        // refusing.
        job.SetLimits({2e10, 1.6e11, 3});
        // The objects are spread over two pages, 2 + 2 in the refused case, so neither page
        // exceeds the cap alone: it applies to the ticket as a whole.
        auto xml = Xml(Ticket({Objects(2), Objects(c.objects - 2)}));
        EXPECT_EQ(job.SetData(xml.get()), c.refused ? -1 : 0);
        if (c.refused) {
            ASSERT_EQ(errors.texts.size(), 1u);
            EXPECT_EQ(errors.texts[0], "The ticket many.xml has 4 objects: more than the limit of 3 objects "
                                       "a ticket (MaxTicketObjects)");
            EXPECT_TRUE(job.LayoutAddr()->Empty(0)) << "no page was read";
        } else {
            EXPECT_EQ(errors.texts, std::vector<std::string>{});
        }
    }
}

TEST(RipJobLimits, AJobKeepsTheLimitsItWasMadeWith)
{
    DefaultsScope scope;
    ASSERT_TRUE(SetDefaultRipJobLimits({2e10, 1.6e11, 2}));
    // A job takes the defaults when it is made, so the change to 5 on the next line must not reach
    // this one.
    NRipJob early(NPath(), nullptr, nullptr, nullptr);
    ASSERT_TRUE(SetDefaultRipJobLimits({2e10, 1.6e11, 5}));
    NRipJob late(NPath(), nullptr, nullptr, nullptr);
    EXPECT_EQ(early.Limits().maxObjects, 2);
    EXPECT_EQ(late.Limits().maxObjects, 5);
    // The default is 5 by now, so the copy's 2 can have come from `early` alone.
    NRipJob copy(early, nullptr);
    EXPECT_EQ(copy.Limits().maxObjects, 2);

    TErrors errors;
    // One ticket serves both jobs: its 3 objects exceed the cap of 2 but not that of 5, so exactly
    // one refusal is reported. Neither job has a file name, and the message then leaves the name
    // out.
    auto xml = Xml(Ticket({Objects(3)}));
    EXPECT_EQ(early.SetData(xml.get()), -1);
    EXPECT_EQ(late.SetData(xml.get()), 0);
    EXPECT_EQ(errors.texts,
              std::vector<std::string>{"The ticket has 3 objects: more than the limit of 2 objects a ticket "
                                       "(MaxTicketObjects)"});
}

} // namespace
