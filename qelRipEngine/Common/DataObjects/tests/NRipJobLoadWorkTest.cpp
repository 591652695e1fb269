// Loading a ticket costs steps in proportion to its size at every level: a
// ticket of twice as many children of one element (values an Output does not
// know, sources, objects, pages, dictionary entries) takes about twice the
// steps, counted at the containers' walks, never four times as many.

#include "NRipJob.h"
#include "NWorkSteps.h"
#include "RipJobTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace riptest;

namespace {

uint64_t LoadSteps(const std::string& ticket)
{
    auto xml = Xml(ticket);
    auto job = std::make_unique<NRipJob>(NPath(), nullptr, nullptr, nullptr);
    const nworksteps::TCounting counting;
    EXPECT_EQ(job->SetData(xml.get()), 0);
    return counting.Steps();
}

std::string Repeated(int n, const std::function<std::string(int)>& one)
{
    std::string text;
    for (int i = 0; i < n; ++i)
        text += one(i);
    return text;
}

TEST(NRipJobLoadWork, TwiceTheChildrenCostAboutTwiceTheSteps)
{
    const DefaultsScope limits(100000);
    const struct {
        const char* what;
        std::function<std::string(int)> ticket;
    } cases[] = {
        {"values an Output does not know, of many names",
         [](int n) {
             // As many names as a document's pool holds, then again.
             return "<Job><Output>\n" +
                    Repeated(n,
                             [](int i) {
                                 const std::string name = "Unknown" + std::to_string(i % 500);
                                 return "  <" + name + ">1</" + name + ">\n";
                             }) +
                    "</Output></Job>";
         }},
        {"values an Output does not know, of one name",
         [](int n) {
             return "<Job><Output>\n" + Repeated(n, [](int) { return std::string("  <Spce>RGB</Spce>\n"); }) +
                    "</Output></Job>";
         }},
        {"sources",
         [](int n) {
             return "<Job><Sources>\n" +
                    Repeated(n,
                             [](int i) {
                                 return "  <Source Id=\"" + std::to_string(i) + "\" URL=\"s.tif\"/>\n";
                             }) +
                    "</Sources></Job>";
         }},
        {"objects of a page",
         [](int n) {
             return "<Job><Layout><Page><Objects>\n" +
                    Repeated(n,
                             [](int i) {
                                 return "  <Object Id=\"" + std::to_string(i) + "\" SourceID=\"1\"/>\n";
                             }) +
                    "</Objects></Page></Layout></Job>";
         }},
        {"pages",
         [](int n) {
             return "<Job><Layout>\n" + Repeated(n, [](int) { return std::string("  <Page/>\n"); }) +
                    "</Layout></Job>";
         }},
    };
    constexpr int kChildren = 1500;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const uint64_t once = LoadSteps(c.ticket(kChildren));
        const uint64_t twice = LoadSteps(c.ticket(2 * kChildren));
        ASSERT_GT(once, uint64_t(kChildren));
        // Twice the work and a little more; a walk over all children for
        // each child would give four times.
        EXPECT_LE(twice, once * 5 / 2) << once << " steps, then " << twice;
    }
}

} // namespace
