// The load of a ticket through the bundle: a stop asked while it reads ends
// it at the next element with the cancellation, the warnings it finds are
// told up to a bound and then counted in one line, and a misspelt element
// among the sources is warned of, not opened as a source.

#include "RipLoadedBundle.h"
#include "Utf8Marked.h"
#include "TempDir.h"
#include "UnreadValuesTicket.h"
#include "qelRE.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <utility>
#include <vector>

namespace {

struct TReports {
    std::vector<std::pair<int, std::string>> items;
    static int Record(int code, const char* text, void* user)
    {
        static_cast<TReports*>(user)->items.emplace_back(code, text ? text : "");
        return 0;
    }
    std::vector<std::string> Warnings() const
    {
        std::vector<std::string> texts;
        for (const auto& item : items)
            if (item.first == kQelREWarning)
                texts.push_back(item.second);
        return texts;
    }
    bool Holds(const std::string& part) const
    {
        for (const auto& item : items)
            if (item.second.find(part) != std::string::npos)
                return true;
        return false;
    }
};

const char kPage[] = "<Layout><Page Id=\"1\" Width=\"10\" Height=\"10\"/></Layout>";

class TBundleLoad : public riptest::TLoadedBundle {
protected:
    decltype(&qelRE_CreateJob) createJob = Bind<decltype(&qelRE_CreateJob)>("qelRE_CreateJob");
    decltype(&qelRE_CreateJobStoppable) createStoppable =
        Bind<decltype(&qelRE_CreateJobStoppable)>("qelRE_CreateJobStoppable");
    decltype(&qelRE_CloseJob) closeJob = Bind<decltype(&qelRE_CloseJob)>("qelRE_CloseJob");
    qeltest::TempDir _dir;
};

// Stops once asked `after` times.
struct TStopAfter {
    int after;
    std::atomic<int> asked{0};
    static int Ask(void* user)
    {
        auto* self = static_cast<TStopAfter*>(user);
        return ++self->asked >= self->after ? 1 : 0;
    }
};

TEST_F(TBundleLoad, AStopAskedWhileTheTicketLoadsEndsItAtTheNextElement)
{
    ASSERT_NE(createStoppable, nullptr);
    const std::string ticket = _dir.write("long.xml", qeltest::UnreadValuesTicket(20000));
    // The stop's data is the callbacks' user data: reports go to the same.
    struct TBoth {
        TReports reports;
        TStopAfter stop{50};
    } both;
    const auto record = [](int code, const char* text, void* user) {
        return TReports::Record(code, text, &static_cast<TBoth*>(user)->reports);
    };
    const auto ask = [](void* user) { return TStopAfter::Ask(&static_cast<TBoth*>(user)->stop); };
    void* handle = createStoppable(qeltest::Utf8Marked(ticket).c_str(), nullptr, nullptr, 0, record, nullptr, nullptr, &both, ask);
    EXPECT_EQ(handle, nullptr);
    closeJob(&handle);
    // Asked at each element from the start: stopped early in the parse,
    // read no further, told only the cancellation.
    EXPECT_EQ(both.stop.asked.load(), 50);
    ASSERT_FALSE(both.reports.items.empty());
    EXPECT_EQ(both.reports.items.back().first, 103) << both.reports.items.back().second;
    EXPECT_TRUE(both.reports.Holds("Process cancelled"));
    EXPECT_TRUE(both.reports.Warnings().empty());
}

TEST_F(TBundleLoad, AStopThatNeverAnswersLetsTheJobLoad)
{
    const std::string ticket = _dir.write("short.xml", qeltest::UnreadValuesTicket(0));
    TReports reports;
    void* handle = createStoppable(qeltest::Utf8Marked(ticket).c_str(), nullptr, nullptr, 0, &TReports::Record, nullptr, nullptr,
                                   &reports, [](void*) { return 0; });
    EXPECT_NE(handle, nullptr);
    closeJob(&handle);
    EXPECT_TRUE(reports.items.empty());
}

TEST_F(TBundleLoad, AJobTellsItsFirstWarningsAndThenHowManyMoreInOneLine)
{
    const std::string ticket = _dir.write("misspelt.xml", qeltest::UnreadValuesTicket(kQelREShownWarnings + 150));
    TReports reports;
    void* handle =
        createJob(qeltest::Utf8Marked(ticket).c_str(), nullptr, nullptr, 0, &TReports::Record, nullptr, nullptr, &reports);
    ASSERT_NE(handle, nullptr);
    closeJob(&handle);
    const std::vector<std::string> warnings = reports.Warnings();
    ASSERT_EQ(warnings.size(), size_t(kQelREShownWarnings + 1));
    EXPECT_EQ(warnings.front(), ticket + ": line 3: the element Resolutin of Output is not one the engine "
                                         "reads; it is ignored");
    EXPECT_EQ(warnings[kQelREShownWarnings - 1],
              ticket + ": line " + std::to_string(kQelREShownWarnings + 2) +
                  ": the element Resolutin of Output is not one the engine reads; it is ignored");
    EXPECT_EQ(warnings.back(), "150 more warnings are not shown");
}

TEST_F(TBundleLoad, AMisspeltSourceIsWarnedOfWithItsLineAndNotOpened)
{
    const std::string ticket =
        _dir.write("sources.xml", std::string("<Job>") + kPage +
                                      "<Output ResolutionX=\"72\" ResolutionY=\"72\"/>\n<Sources>\n"
                                      "<Sorce Id=\"1\" URL=\"missing.tif\"/>\n</Sources></Job>");
    TReports reports;
    // Refactored at once: a source would be looked for now.
    void* handle =
        createJob(qeltest::Utf8Marked(ticket).c_str(), nullptr, nullptr, 0x1000, &TReports::Record, nullptr, nullptr, &reports);
    EXPECT_NE(handle, nullptr);
    closeJob(&handle);
    EXPECT_FALSE(reports.Holds("not found")) << reports.items.front().second;
    EXPECT_EQ(reports.Warnings(), std::vector<std::string>{
                                      ticket + ": line 3: the element Sorce of Sources is not one the engine "
                                               "reads; it is ignored"});
}

} // namespace

// A base print scheme's variable defined empty, which the job's print
// scheme merged after it defines again, leaves the URL a whole name: no
// warning. One the later scheme leaves as it is, is warned of naming the
// base scheme and its line. Before, the base scheme's warning was told as
// soon as it merged, before the scheme that defines the variable again.
TEST_F(TBundleLoad, ABaseSchemesEmptyVariableThatTheSchemeDefinesAgainIsNotWarnedOf)
{
    const std::string ticket =
        _dir.write("schemes.xml", std::string("<Job>") + kPage +
                                      "<Output ResolutionX=\"72\" ResolutionY=\"72\"/>\n<Sources>\n"
                                      "<Source Id=\"1\" URL=\"small${pic}${alt}.tif\"/>\n</Sources></Job>");
    const auto scheme = [](const std::string& variables) {
        return "<PrintScheme>\n<JobSettings>\n<Variables>\n" + variables +
               "</Variables>\n</JobSettings>\n</PrintScheme>\n";
    };
    const std::string base =
        _dir.write("base.xml", scheme("<Variable name=\"pic\" value=\"\"/>\n<Variable name=\"alt\" value=\"\"/>\n"));
    const std::string own = _dir.write("own.xml", scheme("<Variable name=\"pic\" value=\"-x\"/>\n"));
    TReports reports;
    void* handle = createJob(qeltest::Utf8Marked(ticket).c_str(), qeltest::Utf8Marked(own).c_str(),
                             qeltest::Utf8Marked(base).c_str(), 0, &TReports::Record, nullptr, nullptr, &reports);
    EXPECT_NE(handle, nullptr);
    closeJob(&handle);
    EXPECT_EQ(reports.Warnings(),
              std::vector<std::string>{ticket + ": line 3: the URL \"small${pic}${alt}.tif\" of the Source 1 names "
                                                "small-x.tif: the variable alt (line 5 of " +
                                       base + ") is defined empty (value=\"\")"});
}
