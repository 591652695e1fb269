// The elements of a ticket file the engine does not read: what each level's
// reader takes passes (in any letter case), anything else among its children
// is named with its parent and line, a later child of a name its parent
// reads once too; what an unread element holds, and the content of the
// elements that keep their own (a transform, an Output member, inline
// data), is not looked at.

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
        {"what elements keep of their own is not looked at",
         "<Job><Sources><Source Id=\"1\"><Data><Anything/></Data></Source></Sources>"
         "<Output><InkSet><Oddity/></InkSet><Transformations><Rotate><Inner/></Rotate></Transformations>"
         "</Output><Variables><Odd/></Variables><Notifications><Odd/></Notifications></Job>",
         {}},
        {"a page's misspelt objects and a misspelt page",
         "<Job>\n<Layout>\n<Page><Objets><Object Id=\"1\"/></Objets></Page>\n<Pgae/>\n</Layout>\n</Job>",
         {{"Page", "Objets", 3, false}, {"Layout", "Pgae", 4, false}}},
        {"a misspelt object among the objects",
         "<Job><Layout><Page>\n<Objects>\n<Object Id=\"1\"/>\n<Objetc "
         "Id=\"2\"/>\n</Objects></Page></Layout></Job>",
         {{"Objects", "Objetc", 4, false}}},
        {"a page's second objects, repeat record and transforms",
         "<Job><Layout><Page>\n<Objects/><RapportInfo/><Transformations/>\n"
         "<objects/><RAPPORTINFO/><Transformations/>\n</Page></Layout></Job>",
         {{"Page", "objects", 3, true},
          {"Page", "RAPPORTINFO", 3, true},
          {"Page", "Transformations", 3, true}}},
        {"groups within groups",
         "<Job><Layout><Page><Objects>\n<Conditional><Repetition>\n<object Id=\"1\"/><Objekt/>\n</Repetition>"
         "<Note/></Conditional>\n</Objects></Page></Layout></Job>",
         {{"Repetition", "Objekt", 3, false}, {"Conditional", "Note", 4, false}}},
        {"an object's own children",
         "<Job><Layout><Page><Objects><Object Id=\"1\">\n<SourceSize h=\"1\"><Deeper/></SourceSize>"
         "<SourceOffset/><RapportInfo/><Transformations><Rotate/><Rotat/></Transformations>\n<Shadow/>"
         "<sourcesize/>\n</Object></Objects></Page></Layout></Job>",
         {{"SourceSize", "Deeper", 2, false},
          {"Transformations", "Rotat", 2, false},
          {"Object", "Shadow", 3, false},
          {"Object", "sourcesize", 3, true}}},
        {"a misspelt source among the sources, not what it holds",
         "<Job><Sources>\n<Sorce Id=\"1\"><Dat/></Sorce>\n<Source><Data/><Data/></Source>\n</Sources></Job>",
         {{"Sources", "Sorce", 2, false}, {"Source", "Data", 3, true}}},
        {"what lies inside an unread element",
         "<Job><Layout><Pages><Page><Objets/></Page></Pages></Layout></Job>",
         {{"Layout", "Pages", 1, false}}},
        {"the Output of a print scheme and its settings",
         "<Job><PrintScheme>\n<Carried><Anything/></Carried>\n<JobSettings>\n<Output><Spce>RGB</Spce><InkSet/"
         ">"
         "<InkSet/></Output>\n<Setings/><WorkingPaths/><Variables/>\n</JobSettings>\n<JobSettings/>\n"
         "</PrintScheme></Job>",
         {{"Output", "Spce", 4, false},
          {"Output", "InkSet", 4, true},
          {"JobSettings", "Setings", 5, false},
          {"PrintScheme", "JobSettings", 7, true}}},
        {"an Output's values may repeat, its members and transforms not",
         "<Job><Output>\n<Space>RGB</Space><Space>CMYK</Space>\n<Transformations><Flip/><Flop/>"
         "</Transformations><transformations/>\n</Output></Job>",
         {{"Transformations", "Flop", 3, false}, {"Output", "transformations", 3, true}}},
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
