// The elements of a ticket file the engine does not read: what the job and
// its Output read passes (in any letter case), anything else among their
// children is named with its parent and line, a later child of a name the
// job read before too; what lies deeper is its elements' own business.

#include "NRipTicketElements.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace {

using TFound = std::vector<std::tuple<std::string, std::string, int, bool>>;

TFound Unread(const qeltest::TempDir& dir, const std::string& ticket)
{
    TFound found;
    for (const TUnreadElement& e : UnreadTicketElements(dir.write("ticket.xml", ticket)))
        found.emplace_back(e.parent, e.name, e.line, e.repeated);
    return found;
}

TEST(NRipTicketElements, WhatNoReaderTakesIsNamedWithItsParentAndLine)
{
    const qeltest::TempDir dir;
    const struct {
        const char* what;
        std::string ticket;
        TFound found;
    } cases[] = {
        {"everything read",
         "<Job><Sources/><Layout/><Output><OutputPath>o</OutputPath><OutputFileName>n</OutputFileName>"
         "<OutputFormat>tif</OutputFormat><Space>RGB</Space><BitsPerComponent>8</BitsPerComponent>"
         "<ResolutionX>1</ResolutionX><ResolutionY>1</ResolutionY><ResolutionUnits>dpi</ResolutionUnits>"
         "<Copies>2</Copies><collate>yes</collate><Split>no</Split><Antialiasing>no</Antialiasing>"
         "<WorkingProfile/><OutputEncodingOptions/><OutputProfile/><InkSet/><Chromund/><ChromundCMM/>"
         "<RipSettings/><RenderPdfSettings/><RipCMM/><MapLut/><Transformations/></Output>"
         "<PrintScheme/><Variables/><OutputPrintScheme/><Notifications/></Job>",
         {}},
        {"any letter case", "<job><OUTPUT><resolutionx>1</resolutionx></OUTPUT><sources/></job>", {}},
        {"a misspelt value",
         "<Job>\n<Output>\n<ResolutionXX>600</ResolutionXX>\n</Output>\n</Job>",
         {{"Output", "ResolutionXX", 3, false}}},
        {"another tool's elements",
         "<Job>\n  <Sources/>\n  <Tool><Output><Deep/></Output></Tool>\n  <Extra/>\n</Job>",
         {{"Job", "Tool", 3, false}, {"Job", "Extra", 4, false}}},
        {"a second Output and its values",
         "<Job>\n<Output><Space>RGB</Space></Output>\n<output><Bogus/></output>\n</Job>",
         {{"Job", "output", 3, true}}},
        {"deeper elements are their elements' own",
         "<Job><Layout><Page><Unknown/></Page></Layout><Output><InkSet><Oddity/></InkSet></Output></Job>",
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Unread(dir, c.ticket), c.found);
    }
}

TEST(NRipTicketElements, TheWarningNamesTheFileTheLineTheElementAndItsParent)
{
    EXPECT_EQ(
        UnreadElementWarning("/t/job.xml", {"Output", "ResolutionXX", 13, false}),
        "/t/job.xml: line 13: the element ResolutionXX of Output is not one the engine reads; it is ignored");
    EXPECT_EQ(
        UnreadElementWarning("/t/job.xml", {"Job", "Output", 7, true}),
        "/t/job.xml: line 7: a second element Output of Job is not one the engine reads; it is ignored");
}

TEST(NRipTicketElements, AFileThatNoLongerParsesIsCheckedUpToWhereItStops)
{
    const qeltest::TempDir dir;
    EXPECT_EQ(Unread(dir, "<Job>\n<Extra/>\n<Output><Bad></Output>\n<Later/>"),
              (TFound{{"Job", "Extra", 2, false}, {"Output", "Bad", 3, false}}));
    EXPECT_TRUE(UnreadTicketElements((dir.path() / "none.xml").string()).empty());
}

} // namespace
