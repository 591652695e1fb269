// The elements of a ticket file the engine does not read: what each level's
// reader takes passes (in any letter case), anything else among its children
// is named with its parent and line, a later child of a name its parent
// reads once too; what an unread element holds, and the content of the
// elements that keep their own (a transform, an Output member, inline
// data), is not looked at. An attribute of an Object or a Page that the
// engine does not read is named the same way, and the values that cannot
// mean what they say are found with their lines.

#include "NRipTicketElements.h"
#include "NumericLocale.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

using TFound = std::vector<std::tuple<std::string, std::string, int, bool>>;

// Writes the ticket to a file and flattens what was found to parent, name, line and repeated. The
// attribute is not carried over, so an unread attribute would appear here under its element's
// name; the tickets passed in leave such attributes out.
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
        // Lines are counted from 1 and start at the \n in these texts. Where a ticket is split
        // over several literals without one, its elements share a line.
        std::string ticket;
        // Found in document order. The last member is true for a child that its parent does read,
        // but only once. Plain values of an Output may be repeated, as with two Space, whereas a
        // second InkSet is found. A PrintScheme lets a child such as Carried pass, contents
        // included, but its JobSettings has its children checked.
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
        // Compares whole lists, so an additional finding or another order fails as much as a
        // missing one.
        EXPECT_EQ(Unread(dir, c.ticket), c.found);
    }
}

TEST(NRipTicketElements, TheWarningNamesTheFileTheLineTheElementAndItsParent)
{
    // The members are given in the order parent, name, line, repeated, attribute. With the last
    // one empty the text speaks of an element.
    EXPECT_EQ(
        UnreadElementWarning("/t/job.xml", {"Output", "ResolutionXX", 13, false, {}}),
        "/t/job.xml: line 13: the element ResolutionXX of Output is not one the engine reads; it is ignored");
    // The flag for a repeat changes just the start of the text to "a second element", so that the
    // reader looks for the first one instead of a misspelling.
    EXPECT_EQ(
        UnreadElementWarning("/t/job.xml", {"Job", "Output", 7, true, {}}),
        "/t/job.xml: line 7: a second element Output of Job is not one the engine reads; it is ignored");
}

TEST(NRipTicketElements, AnAttributeNoReaderTakesIsNamedWithItsElementAndLine)
{
    const qeltest::TempDir dir;
    const std::string ticket = dir.write(
        "ticket.xml", "<Job>\n<Sources><Source Id=\"1\" URL=\"a.tif\" Provider=\"x\"/></Sources>\n"
                      "<Layout ResolutionX=\"72\">\n<Page Id=\"1\" width=\"10\" HEIGHT=\"10\" widht=\"5\">\n"
                      "<Objects><Object Id=\"1\" SourceID=\"1\" LEFT=\"2\" top=\"3\" rotation=\"90\"\n"
                      "  lfet=\"72\"/></Objects></Page></Layout></Job>");
    std::vector<std::string> warnings;
    // The path given to the warning is just the text to show, so a fixed one keeps the expected
    // strings independent of the temporary folder.
    for (const TUnreadElement& e : UnreadTicketElements(ticket))
        warnings.push_back(UnreadElementWarning("/t/job.xml", e));
    // An element's line is the one it starts on; the attributes of a Source
    // are carried for others (a provider).
    EXPECT_EQ(
        warnings,
        (std::vector<std::string>{
            "/t/job.xml: line 4: the attribute widht of Page is not one the engine reads; it is ignored",
            "/t/job.xml: line 5: the attribute lfet of Object is not one the engine reads; it is "
            "ignored"}));
}

// Each value that cannot mean what it says, alone in a ticket that is
// otherwise sound: refused, or warned where the job takes a default.
TEST(NRipTicketElements, AValueThatCannotMeanWhatItSaysIsFoundWithItsLine)
{
    const qeltest::TempDir dir;
    const auto ticket = [](const std::string& sources, const std::string& output, const std::string& page,
                           const std::string& object) {
        // `object` is placed inside an open tag, so a case can close it and start a second Object,
        // as the one with the ids 7 and 8 does.
        return "<Job>\n<Sources>" + sources + "</Sources>\n<Output>" + output +
               "</Output>\n<Layout>\n<Page " + page + "><Objects>\n<Object " + object +
               "/>\n</Objects></Page></Layout></Job>";
    };
    // The sound parts. A case replaces one of them, so what is found can be put down to that
    // change.
    const std::string source = "<Source Id=\"1\" URL=\"a.tif\"/>";
    const std::string page = "Id=\"1\" width=\"100\" height=\"50\"";
    const std::string object = "Id=\"7\" SourceID=\"1\"";
    // Some rows mark the edge between sound and wrong. A left of 100 on a page 100 wide is already
    // off the page, while 99 is on it; a top of 1cm equals a height of 10mm and is off as well, so
    // units are converted before comparing. An object with a rotation is not judged, even at left
    // 500. NumChannels 5 with one ink is refused, but with no ink listed it passes.
    const struct {
        const char* what;
        std::string ticket;
        // Line, text and whether the ticket is refused; false stands for a warning with which the
        // job goes on.
        std::vector<std::tuple<int, std::string, bool>> found;
    } cases[] = {
        {"a sound ticket", ticket(source, "<ResolutionX>72</ResolutionX>", page, object), {}},
        {"a source that is not there",
         ticket(source, "", page, "Id=\"7\" SourceID=\"9\""),
         {{6, "the Object 7 names the source 9 (SourceID), which is no Source of the ticket", true}}},
        {"no sources at all",
         ticket("", "", page, object),
         {{6, "the Object 7 names the source 1 (SourceID), which is no Source of the ticket", true}}},
        {"a source named by a variable", ticket(source, "", page, "Id=\"7\" SourceID=\"${s}\""), {}},
        {"a second source of one Id",
         ticket(source + "\n<Source Id=\"1\" URL=\"b.tif\"/>", "", page, object),
         {{3, "a second Source of Id 1 (the first is on line 2); each Source has an Id of its own", true}}},
        {"a page of width 0",
         ticket(source, "", "Id=\"1\" width=\"0\" height=\"50\"", object),
         {{5, "Page 1: width 0 leaves no page; a page's width and height are above 0", true}}},
        {"a page of height 0 mm",
         ticket(source, "", "Id=\"1\" width=\"10\" height=\"0 mm\"", object),
         {{5, "Page 1: height 0 mm leaves no page; a page's width and height are above 0", true}}},
        {"a page whose size is computed",
         ticket(source, "", "Id=\"1\" width=\"0\" height=\"0\" autoResizeMethod=\"auto\"", object),
         {}},
        {"fewer inks than channels",
         ticket(source, "\n<InkSet NumChannels=\"5\"><Ink ShortName=\"A\" RGB=\"0,0,0\"/></InkSet>", page,
                object),
         {{4, "InkSet NumChannels 5 but it holds 1 ink; NumChannels counts the inks it lists", true}}},
        {"channels without inks", ticket(source, "<InkSet NumChannels=\"5\"/>", page, object), {}},
        {"an ink colour beyond a byte",
         ticket(source, "<InkSet NumChannels=\"1\">\n<Ink ShortName=\"A\" RGB=\"300,0,0\"/></InkSet>", page,
                object),
         {{4, "Ink A: RGB 300,0,0 is no colour; it is one to four numbers from 0 to 255, separated by commas",
           true}}},
        {"an ink colour that is no number",
         ticket(source, "<InkSet NumChannels=\"1\"><Ink ShortName=\"A\" RGB=\"x\"/></InkSet>", page, object),
         {{3, "Ink A: RGB x is no colour; it is one to four numbers from 0 to 255, separated by commas",
           true}}},
        {"ink colours of four numbers, blanks between",
         ticket(source, "<InkSet NumChannels=\"1\"><Ink RGB=\"0, 255, 255,10\"/></InkSet>", page, object),
         {}},
        {"a length of no unit",
         ticket(source, "", "Id=\"1\" width=\"260abc\" height=\"50\"",
                "Id=\"7\" SourceID=\"1\" left=\":abc\""),
         {{5,
           "Invalid units: Page width: 260abc [pixels, px, point, points, pt, millimeter, mm, centimeter, "
           "cm, "
           "meter, m, inch, in, pica, pc, repeat, rep, r, rp, %]",
           true},
          {6,
           "Invalid units: Object left: :abc [pixels, px, point, points, pt, millimeter, mm, centimeter, cm, "
           "meter, m, inch, in, pica, pc, repeat, rep, r, rp, %]",
           true}}},
        {"a resolution that is no number",
         ticket(source, "\n<ResolutionY>:abc</ResolutionY>", page, object),
         {{4, "Numeric data expected: Output.ResolutionY: :abc", true}}},
        {"an object wholly off its page",
         ticket(source, "", page, "Id=\"7\" SourceID=\"1\" left=\"100\" top=\"10mm\""),
         {{6,
           "the Object 7 lies wholly off the Page 1: its left 100 is beyond the page's width 100; it is not "
           "drawn",
           false},
          {5,
           "the Page 1 draws nothing, as each of its objects is left out: the Object 7 on line 6 lies wholly "
           "off the page",
           true}}},
        {"an object below its page, in other units",
         ticket(source, "", "Id=\"1\" width=\"1in\" height=\"10mm\"", "Id=\"7\" SourceID=\"1\" top=\"1cm\""),
         {{6,
           "the Object 7 lies wholly off the Page 1: its top 1cm is beyond the page's height 10mm; it is not "
           "drawn",
           false},
          {5,
           "the Page 1 draws nothing, as each of its objects is left out: the Object 7 on line 6 lies wholly "
           "off the page",
           true}}},
        {"an object inside its page, or that turns",
         ticket(source, "", page,
                "Id=\"7\" SourceID=\"1\" left=\"99\" top=\"49\"/><Object Id=\"8\" SourceID=\"1\" "
                "left=\"500\" rotation=\"90\""),
         {}},
        {"a resolution of 0",
         ticket(source, "\n<ResolutionX>0</ResolutionX>", page, object),
         {{4,
           "Output ResolutionX 0 is no resolution; the largest resolution of the sources is used (72 without "
           "one)",
           false}}},
    };
    // Numbers the files, so every case has a ticket of its own in the folder they share.
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::tuple<int, std::string, bool>> found;
        // The loop runs over a member of the returned temporary, which the language keeps alive
        // until the loop ends because the range is bound to it directly.
        for (const TTicketMistake& m :
             ReadTicketElements(dir.write(std::to_string(++n) + ".xml", c.ticket)).mistakes)
            found.emplace_back(m.line, m.text, m.refused);
        EXPECT_EQ(found, c.found);
    }
    // The refused flag does not show in the text; callers that need the difference have to look at
    // the flag itself.
    EXPECT_EQ(TicketMistakeText({12, "what is wrong", true}), "line 12: what is wrong");
}

// Resolutions with decimals below 1 are read alike in a locale of decimal
// commas, which a Qt program such as the queue monitor takes from its user:
// before, the C library's reader stopped at the point there, an Output
// ResolutionX of 0.5 was warned of as 0 and a Layout's refused as none.
TEST(NRipTicketElements, NumbersWithAPointReadAlikeInALocaleOfDecimalCommas)
{
    const qeltest::TempDir dir;
    // Puts fractions in the places where numbers are read: Output and Layout resolutions, a page
    // size with a unit and one without, and an object's position. A page width of 0.5in cut off at
    // the point would be 0 and leave no page.
    const std::string ticket = dir.write(
        "decimals.xml", "<Job>\n<Sources><Source Id=\"1\" URL=\"a.tif\"/></Sources>\n<Output>\n"
                        "<ResolutionX>0.5</ResolutionX><ResolutionY>0.75</ResolutionY></Output>\n"
                        "<Layout ResolutionX=\"0.5\" ResolutionY=\"0.75\">\n<Page Id=\"1\" width=\"0.5in\" "
                        "height=\"0.5\"><Objects>\n<Object Id=\"7\" SourceID=\"1\" left=\"0.25\"/>\n"
                        "</Objects></Page></Layout></Job>");
    // The C locale comes first to show that the ticket is sound in itself; a finding under the
    // second locale alone then comes from the decimal comma.
    for (const char* locale : {"C", "de_DE.UTF-8"}) {
        SCOPED_TRACE(locale);
        // Filled inside the block below and compared after it, once the locale has been left
        // again.
        std::vector<std::string> found;
        {
            const qeltest::NumericLocale numbers(locale);
            // A system without the locale fails the test here with a message; going on would check
            // the C locale twice and prove nothing.
            ASSERT_TRUE(numbers.Set()) << "the locale " << locale << " (locales-all)";
            for (const TTicketMistake& m : ReadTicketElements(ticket).mistakes)
                found.push_back(TicketMistakeText(m));
        }
        EXPECT_EQ(found, std::vector<std::string>());
    }
}

// What would print a blank page, or a file of another name than the ticket
// means, while the job ends as if whole: refused with its line.
TEST(NRipTicketElements, AValueThatLeavesABlankPageOrAnotherFileIsRefusedWithItsLine)
{
    const qeltest::TempDir dir;
    const auto ticket = [](const std::string& sources, const std::string& output, const std::string& page,
                           const std::string& object, const std::string& layout = "") {
        return "<Job>\n<Sources>" + sources + "</Sources>\n<Output>" + output + "</Output>\n<Layout" +
               layout + ">\n<Page " + page + "><Objects>\n<Object " + object +
               "/>\n</Objects></Page></Layout></Job>";
    };
    const std::string source = "<Source Id=\"1\" URL=\"a.tif\"/>";
    const std::string page = "Id=\"1\" width=\"100\" height=\"50\"";
    const std::string object = "Id=\"7\" SourceID=\"1\"";
    // The ends of the messages, shared by several rows. The two lists are written out here in the
    // order of the messages, so a new space or format in the checker has to be added to them as
    // well.
    const std::string length =
        "is no length; a length is a number, with or without a unit (\"60\", \"210mm\")";
    const std::string spaces =
        "sRGB, RGB, CMY, CMYK, LAB, GRAY, MULTICHANNEL, HSB, HSV, HSL, XYZ, LCH, NCHA5, NCHA6, NCHA7, NCHA8";
    const std::string formats = "tif, tiff, jpg, jpeg, png, psd, psb, v, vips, ppm";
    // Several rows hold a second value to show where the checks end. Two objects place the Source
    // 1, but it is told once, with the first of them. An insideLeft of -5 is not found next to the
    // left of -30. An autoPositionMask of left takes away the check of left, while the height of
    // -1mm is still refused.
    const struct {
        const char* what;
        std::string ticket;
        // Blanks alone count as empty, and the text then quotes the value so that they can be
        // seen: URL " " and not just nothing. The words of the lists match in any letter case, so
        // Png passes, but " tif" with its blank does not.
        std::vector<std::tuple<int, std::string, bool>> found;
    } cases[] = {
        {"a placed source of an empty URL",
         ticket("<Source Id=\"1\" URL=\"\"/>", "", page, object),
         {{2,
           "the Source 1 names no file (URL \"\"), yet the Object 7 on line 6 places it; a Source's URL "
           "names "
           "the file it shows",
           true}}},
        {"a placed source of blanks and no URL, each told once",
         ticket("<Source Id=\"1\" URL=\" \"/><Source Id=\"2\"/>", "", page,
                object + "/><Object Id=\"8\" SourceID=\"1\"/><Object Id=\"9\" SourceID=\"2\""),
         {{2,
           "the Source 1 names no file (URL \" \"), yet the Object 7 on line 6 places it; a Source's URL "
           "names "
           "the file it shows",
           true},
          {2,
           "the Source 2 names no file (no URL), yet the Object 9 on line 6 places it; a Source's URL names "
           "the "
           "file it shows",
           true}}},
        {"a source of inline data, one of a provider, one no object places",
         ticket("<Source Id=\"1\" URL=\"\"><Data><X/></Data></Source><Source Id=\"2\" Provider=\"p\"/>"
                "<Source Id=\"3\" URL=\"\"/>",
                "", page, object + "/><Object Id=\"8\" SourceID=\"2\""),
         {}},
        {"an empty page width",
         ticket(source, "", "Id=\"1\" width=\"\" height=\"50\"", object),
         {{5, "Page 1: width \"\" " + length, true}}},
        {"an empty object width",
         ticket(source, "", page, object + " width=\" \""),
         {{6, "Object 7: width \" \" " + length, true}}},
        {"a length in exponent form",
         ticket(source, "", page, object + " width=\"1e30\""),
         {{6,
           "Object 7: width 1e30 is out of range: a length is written in digits, without an exponent, with "
           "or "
           "without a unit (\"60\", \"210mm\")",
           true}}},
        {"an object left below 0",
         ticket(source, "", page, object + " left=\"-30\" insideLeft=\"-5\""),
         {{6, "Object 7: left -30 is out of range; an Object's left must be at least 0", true}}},
        {"a left below 0 that the page's automatic position moves",
         ticket(source, "", page, object + " left=\"-30\" autoPositionMask=\"left\" height=\"-1mm\""),
         {{6, "Object 7: height -1mm is out of range; an Object's height must be at least 0", true}}},
        {"a layout resolution of 0 and below",
         ticket(source, "", page, object, " ResolutionX=\"0\" ResolutionY=\"-5\""),
         {{4, "Layout ResolutionX 0 is no resolution; a resolution is a number above 0", true},
          {4, "Layout ResolutionY -5 is no resolution; a resolution is a number above 0", true}}},
        {"a layout resolution of a variable", ticket(source, "", page, object, " ResolutionX=\"${r}\""), {}},
        {"a count of inks below 0, no ink listed",
         ticket(source, "<InkSet NumChannels=\"-1\"/>", page, object),
         {{3,
           "InkSet NumChannels -1 is no count of inks; NumChannels is a whole number, the count of the inks "
           "it "
           "lists",
           true}}},
        {"an empty output name",
         ticket(source, "<OutputFileName></OutputFileName>", page, object),
         {{3,
           "Output OutputFileName is empty; name the output file, or leave OutputFileName out to name it "
           "after "
           "the ticket",
           true}}},
        {"an output name with a folder",
         ticket(source, "<OutputFileName>sub/name</OutputFileName>", page, object),
         {{3,
           "Output OutputFileName sub/name names a folder; OutputFileName is the file's name only, and "
           "OutputPath its folder",
           true}}},
        {"a format with its dot",
         ticket(source, "<OutputFormat>.tif</OutputFormat>", page, object),
         {{3, "Output OutputFormat .tif is written with its dot; name the format alone (tif)", true}}},
        {"a format with blanks",
         ticket(source, "<OutputFormat> tif</OutputFormat>", page, object),
         {{3,
           "Output OutputFormat \" tif\" has blanks around the word tif; write the word alone (" + formats +
               ")",
           true}}},
        {"a space with blanks",
         ticket(source, "<Space> RGB </Space>", page, object),
         {{3, "Output Space \" RGB \" has blanks around the word RGB; write the word alone (" + spaces + ")",
           true}}},
        {"words of the lists in any case",
         ticket(source,
                "<OutputFormat>Png</OutputFormat><Space>rgb</Space><OutputFileName>n</OutputFileName>", page,
                object),
         {}},
        {"a format no writer writes",
         ticket(source, "<OutputFormat>xyz</OutputFormat>", page, object),
         {{3, "Output OutputFormat xyz is none of the values it may take (" + formats + ")", true}}},
        {"a space of no list",
         ticket(source, "<Space>Bogus</Space>", page, object),
         {{3, "Output Space Bogus is none of the values it may take (" + spaces + ")", true}}},
        {"a depth the output is not written in",
         ticket(source, "\n<BitsPerComponent>12</BitsPerComponent>", page, object),
         {{4, "Output BitsPerComponent 12 is none of the values it may take (1, 2, 8, 16)", true}}},
        {"a unit of resolution of no list",
         ticket(source, "\n<ResolutionUnits>furlongs</ResolutionUnits>", page, object),
         {{4, "Output ResolutionUnits furlongs is none of the values it may take (dpi, pixel/cm)", true}}},
        {"depths and units of the lists, in any case",
         ticket(source, "<BitsPerComponent>16</BitsPerComponent><ResolutionUnits>Pixel/CM</ResolutionUnits>",
                page, object),
         {}},
        {"a variable in an Output value, which the job takes as written",
         ticket(source,
                "\n<OutputFileName>${Nope}</OutputFileName>\n<OutputPath>${a}/${b}</OutputPath>"
                "\n<ResolutionX>${r}</ResolutionX>",
                page, object),
         {{4,
           "Output OutputFileName ${Nope} holds the variable ${Nope}; an Output's values are taken as they "
           "are "
           "written, without variables",
           true},
          {5,
           "Output OutputPath ${a}/${b} holds the variables ${a}, ${b}; an Output's values are taken as they "
           "are written, without variables",
           true},
          {6,
           "Output ResolutionX ${r} holds the variable ${r}; an Output's values are taken as they are "
           "written, "
           "without variables",
           true}}},
    };
    int n = 0;
    // The message for an Output value with variables lists them all: "${a}/${b}" names ${a} and
    // ${b} in one finding, on the line of the value, and not in two.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::tuple<int, std::string, bool>> found;
        // The prefix of the file names keeps these tickets apart by kind; the number tells which
        // row a file belongs to.
        for (const TTicketMistake& m :
             ReadTicketElements(dir.write("blank-" + std::to_string(++n) + ".xml", c.ticket)).mistakes)
            found.emplace_back(m.line, m.text, m.refused);
        EXPECT_EQ(found, c.found);
    }
}

// The compression a TIFF output is written with, judged as the TIFF writer
// takes it once the Output's format is known, whichever comes first; the
// other writers read no CompressionType.
TEST(NRipTicketElements, ACompressionTheWriterDoesNotTakeIsRefusedWithItsLine)
{
    const qeltest::TempDir dir;
    // The whole Output is left to the case, since the order of the format and the options inside
    // it is part of what is tested.
    const auto ticket = [](const std::string& output) {
        return "<Job>\n<Sources><Source Id=\"1\" URL=\"a.tif\"/></Sources>\n<Output>" + output +
               "</Output>\n<Layout>\n<Page Id=\"1\" width=\"100\" height=\"50\"><Objects>\n"
               "<Object Id=\"7\" SourceID=\"1\"/>\n</Objects></Page></Layout></Job>";
    };
    const auto encoded = [](const std::string& type) {
        return "\n<OutputEncodingOptions>\n<CompressionType>" + type +
               "</CompressionType></OutputEncodingOptions>";
    };
    // Repeats the format as the ticket writes it, so the message says TIFF for one and tif for
    // another. Without an OutputFormat the text says tif, the format then assumed.
    const auto refused = [](const std::string& type, const std::string& format) {
        return "Output OutputEncodingOptions CompressionType " + type + " is none of the values a " + format +
               " file may take (none, packbits, ccittfax4, lzw, deflate, jpeg; lzw and deflate may carry "
               "\":\" "
               "and a predictor, jpeg \":\" and a quality)";
    };
    // Valid modes may carry a number after a colon, as in LZW:2 and jpeg:90, and any letter case.
    // A comma is refused even behind a valid mode, as in lzw,tile. An empty type and one holding a
    // variable are not judged, and with png the same bogus mode goes unmentioned.
    const struct {
        const char* what;
        std::string output;
        std::vector<std::tuple<int, std::string, bool>> found;
    } cases[] = {
        {"a mode of none",
         "<OutputFormat>tif</OutputFormat>" + encoded("bogus"),
         {{5, refused("bogus", "tif"), true}}},
        {"the format after it",
         encoded("zip") + "<OutputFormat>TIFF</OutputFormat>",
         {{5, refused("zip", "TIFF"), true}}},
        {"a quality that is no number",
         "<OutputFormat>tif</OutputFormat>" + encoded("jpeg:q"),
         {{5, refused("jpeg:q", "tif"), true}}},
        {"a comma that would start another option",
         "<OutputFormat>tif</OutputFormat>" + encoded("lzw,tile"),
         {{5, refused("lzw,tile", "tif"), true}}},
        {"modes in any case, with their numbers", "<OutputFormat>tif</OutputFormat>" + encoded("LZW:2"), {}},
        {"a quality", "<OutputFormat>tif</OutputFormat>" + encoded("jpeg:90"), {}},
        {"no mode", "<OutputFormat>tif</OutputFormat>" + encoded(""), {}},
        {"a variable", "<OutputFormat>tif</OutputFormat>" + encoded("${mode}"), {}},
        {"a writer that reads none", "<OutputFormat>png</OutputFormat>" + encoded("bogus"), {}},
        {"no format: a TIFF file", encoded("bogus"), {{5, refused("bogus", "tif"), true}}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::tuple<int, std::string, bool>> found;
        // The format can come after the options, so the judgement has to wait until the Output is
        // complete; the finding still carries the line of the CompressionType, which therefore has
        // to be remembered.
        for (const TTicketMistake& m :
             ReadTicketElements(dir.write("compression-" + std::to_string(++n) + ".xml", ticket(c.output)))
                 .mistakes)
            found.emplace_back(m.line, m.text, m.refused);
        EXPECT_EQ(found, c.found);
    }
}

// The tiles a TIFF output asks for with a TileWidth and a TileHeight,
// judged as the writer can make them, with the line of the value refused:
// before, a size that is no multiple of 16 failed after rendering in the
// image library's words, a negative one was taken as the default size with
// the library's warnings on standard error, and a text as strips.
TEST(NRipTicketElements, TilesTheTiffWriterCannotMakeAreRefusedWithTheirLine)
{
    const qeltest::TempDir dir;
    const auto ticket = [](const std::string& output) {
        return "<Job>\n<Sources><Source Id=\"1\" URL=\"a.tif\"/></Sources>\n<Output>" + output +
               "</Output>\n<Layout>\n<Page Id=\"1\" width=\"100\" height=\"50\"><Objects>\n"
               "<Object Id=\"7\" SourceID=\"1\"/>\n</Objects></Page></Layout></Job>";
    };
    // The width on line 5, the height on line 6.
    const auto tiles = [](const std::string& width, const std::string& height) {
        return "\n<OutputEncodingOptions>\n<TileWidth>" + width + "</TileWidth>\n<TileHeight>" + height +
               "</TileHeight></OutputEncodingOptions>";
    };
    // Takes the value as it stands in the ticket, so text such as "wide" or a number too long for
    // an integer type comes back unchanged in the message.
    const auto refused = [](const std::string& name, const std::string& value) {
        return "Output OutputEncodingOptions " + name + " " + value +
               " is no size of a TIFF file's tiles (a whole number of pixels from 16 to 1000000 in steps of "
               "16, or 0 for a file in strips)";
    };
    const std::string tif = "<OutputFormat>tif</OutputFormat>";
    // 24 is 16 + 8 and so no multiple, while 256 is 16 * 16. 1000000 is 62500 * 16 and the largest
    // size taken; 1000016 is the next multiple and is refused for its size alone. Blanks around a
    // number do no harm here, unlike those around a format.
    const struct {
        const char* what;
        std::string output;
        // At most one finding is expected for a pair: with -16 for both, the width is named and
        // the height is not. Tiles need both sizes, so when one is 0, empty, left out or a
        // variable, the other may be 24 without being judged.
        std::vector<std::tuple<int, std::string, bool>> found;
    } cases[] = {
        {"a width of no multiple of 16", tif + tiles("24", "16"), {{5, refused("TileWidth", "24"), true}}},
        {"a height of no multiple of 16", tif + tiles("16", "100"), {{6, refused("TileHeight", "100"), true}}},
        {"a negative size", tif + tiles("-16", "-16"), {{5, refused("TileWidth", "-16"), true}}},
        {"a text", tif + tiles("wide", "16"), {{5, refused("TileWidth", "wide"), true}}},
        {"an exponent", tif + tiles("1e9", "16"), {{5, refused("TileWidth", "1e9"), true}}},
        {"past the largest", tif + tiles("1000016", "16"), {{5, refused("TileWidth", "1000016"), true}}},
        {"far past the largest", tif + tiles("99999999999999999999", "16"),
         {{5, refused("TileWidth", "99999999999999999999"), true}}},
        {"no format: a TIFF file", tiles("24", "16"), {{5, refused("TileWidth", "24"), true}}},
        {"the format after them", tiles("16", "8") + "<OutputFormat>TIFF</OutputFormat>",
         {{6, refused("TileHeight", "8"), true}}},
        {"sizes the writer takes", tif + tiles("256", " 1000000 "), {}},
        {"a 0 for strips", tif + tiles("0", "24"), {}},
        {"no size for strips", tif + tiles("256", ""), {}},
        {"a variable", tif + tiles("${w}", "24"), {}},
        {"a writer that makes no tiles", "<OutputFormat>png</OutputFormat>" + tiles("24", "24"), {}},
        {"a width alone, strips",
         tif + "\n<OutputEncodingOptions>\n<TileWidth>24</TileWidth></OutputEncodingOptions>", {}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::tuple<int, std::string, bool>> found;
        // Twenty digits do not fit a 64-bit integer, so this row also shows that a value too large
        // to convert is refused and does not wrap round to a size that would pass.
        for (const TTicketMistake& m :
             ReadTicketElements(dir.write("tiles-" + std::to_string(++n) + ".xml", ticket(c.output))).mistakes)
            found.emplace_back(m.line, m.text, m.refused);
        EXPECT_EQ(found, c.found);
    }
}

// An object without a source is a white pixel its own transforms draw
// into: without one it is refused, or with a size warned of as the white
// area it draws. A page whose every object is left out by a mistake warned
// of draws nothing and is refused, naming them; one the ticket leaves
// empty is no mistake.
TEST(NRipTicketElements, AnObjectOrAPageThatDrawsNothingIsFoundWithItsLine)
{
    const qeltest::TempDir dir;
    const auto ticket = [](const std::string& objects) {
        return "<Job>\n<Sources><Source Id=\"1\" URL=\"a.tif\"/></Sources>\n<Output/>\n<Layout>\n"
               "<Page Id=\"1\" width=\"100\" height=\"50\"><Objects>\n" +
               objects + "\n</Objects></Page></Layout></Job>";
    };
    // The part of the message after the Id, shared by the rows for the Objects 7 and 8. A SourceID
    // of blanks is treated like a missing one.
    const std::string noSource = " names no source (SourceID) and no transform of its own draws into it; "
                                 "give it the Id of a Source as "
                                 "its SourceID";
    // A warning about the object alone. The page it lies on is refused in addition only when
    // nothing else is left to draw, so the row with a second, sound object has just this one
    // finding.
    const std::string offPage =
        "the Object 7 lies wholly off the Page 1: its left 300 is beyond the page's width "
        "100; it is not drawn";
    // The reasons are appended to this text in document order, separated by "; ", each with its
    // own line, as the finding itself carries the line of the Page.
    const std::string nothing = "the Page 1 draws nothing, as each of its objects is left out: ";
    // A page counts as drawing nothing only when a mistake left its objects out. One without
    // objects, with a switched-off object or with another tool's Note is taken as meant that way,
    // whereas Objetc and Objets are close enough to names that are read.
    const struct {
        const char* what;
        std::string objects;
        // In the row of a page sized by its objects, the text first ends Page 1, which is then
        // empty and no mistake. The object off Page 2 is warned of, but that page is not refused,
        // as its final size is not the one written.
        std::vector<std::tuple<int, std::string, bool>> found;
    } cases[] = {
        {"no SourceID", "<Object Id=\"7\" left=\"5\"/>", {{6, "the Object 7" + noSource, true}}},
        {"an empty SourceID", "<Object Id=\"7\" SourceID=\" \"/>", {{6, "the Object 7" + noSource, true}}},
        {"no SourceID in a repetition",
         "<Repetition><Object Id=\"8\"/></Repetition>",
         {{6, "the Object 8" + noSource, true}}},
        {"a transform that draws into it",
         "<Object Id=\"7\"><Transformations><Colorlayout/></Transformations></Object>",
         {}},
        {"a white area of its size, alone on its page",
         "<Object Id=\"7\" width=\"10\" height=\"10\"/>",
         {{6,
           "the Object 7 names no source (SourceID) and no transform of its own draws into it; it is drawn "
           "as a "
           "white area of its width and height",
           false}}},
        {"its only object misspelt",
         "<Objetc Id=\"7\" SourceID=\"1\"/>",
         {{5, nothing + "the element Objetc of Objects on line 6 is not one the engine reads", true}}},
        {"its only object off the page",
         "<Object Id=\"7\" SourceID=\"1\" left=\"300\"/>",
         {{6, offPage, false}, {5, nothing + "the Object 7 on line 6 lies wholly off the page", true}}},
        {"both",
         "<Object Id=\"7\" SourceID=\"1\" left=\"300\"/>\n<Objetc Id=\"8\" SourceID=\"1\"/>",
         {{6, offPage, false},
          {5,
           nothing +
               "the Object 7 on line 6 lies wholly off the page; the element Objetc of Objects on line 7 is "
               "not one the engine reads",
           true}}},
        {"one object left of two",
         "<Object Id=\"7\" SourceID=\"1\" left=\"300\"/><Object Id=\"8\" SourceID=\"1\"/>",
         {{6, offPage, false}}},
        {"an object switched off", "<Object Id=\"7\" SourceID=\"1\" enable=\"no\"/>", {}},
        {"no objects", "", {}},
        {"a page sized by its objects",
         "</Objects></Page><Page Id=\"2\" width=\"100\" height=\"50\" autoResizeMethod=\"auto\"><Objects>"
         "<Object Id=\"7\" SourceID=\"1\" left=\"300\"/>",
         {{6,
           "the Object 7 lies wholly off the Page 2: its left 300 is beyond the page's width 100; it is not "
           "drawn",
           false}}},
        {"another tool's element", "<Note text=\"empty on purpose\"/>", {}},
        {"its list of objects misspelt",
         "</Objects><Objets>\n<Object Id=\"7\" SourceID=\"1\"/></Objets><Objects>",
         {{5, nothing + "the element Objets of Page on line 6 is not one the engine reads", true}}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::tuple<int, std::string, bool>> found;
        // Misspelt elements do not appear in this list by themselves; they are kept as unread
        // elements and show up here only as the reason for a page that draws nothing.
        for (const TTicketMistake& m :
             ReadTicketElements(dir.write("draws-" + std::to_string(++n) + ".xml", ticket(c.objects)))
                 .mistakes)
            found.emplace_back(m.line, m.text, m.refused);
        EXPECT_EQ(found, c.found);
    }
}

// The attributes of pages and objects that hold a variable are kept with
// their lines, under their element's key, for the job to refuse those it
// leaves unresolved.
TEST(NRipTicketElements, ThePagesAndObjectsValuesThatHoldAVariableAreKeptWithTheirLines)
{
    const qeltest::TempDir dir;
    const std::string file = dir.write(
        "variables.xml", "<Job>\n<Sources><Source Id=\"1\" URL=\"${logo}\"/></Sources>\n<Output/>\n<Layout>\n"
                         "<Page Id=\"1\" width=\"${W}\" height=\"40\"><Objects>\n"
                         "<Object Id=\"7\" SourceID=\"1\" left=\"${L}\" top=\"${T}\"/>\n"
                         "<Object Id=\"8\" SourceID=\"1\" left=\"5\"/>\n"
                         "</Objects></Page></Layout></Job>");
    std::vector<std::tuple<std::string, std::string, int>> found;
    // Grouped by element: a key leads to all the values of one page or object that hold a
    // variable, in the order in which they are written.
    for (const auto& [key, values] : ReadTicketElements(file).variableValues)
        for (const TVariableValue& value : values)
            found.emplace_back(key, value.attribute, value.line);
    // An object's key is made of its page's Id and its own, as objects of different pages may
    // share an Id. The object's values come before the page's although the Page starts earlier, so
    // the order between elements is that of the keys and not of the ticket.
    EXPECT_EQ(found, (std::vector<std::tuple<std::string, std::string, int>>{
                         {ObjectValuesKey("1", "7"), "left", 6},
                         {ObjectValuesKey("1", "7"), "top", 6},
                         {PageValuesKey("1"), "width", 5},
                     }));
}

TEST(NRipTicketElements, AFileThatNoLongerParsesIsCheckedUpToWhereItStops)
{
    const qeltest::TempDir dir;
    EXPECT_EQ(Unread(dir, "<Job>\n<Extra/>\n<Output><Bad></Output>\n<Later/>"),
              (TFound{{"Job", "Extra", 2, false}, {"Output", "Bad", 3, false}}));
    // A file that cannot be opened gives an empty list and no failure; the caller has to find out
    // about a missing ticket in another way.
    EXPECT_TRUE(UnreadTicketElements((dir.path() / "none.xml").string()).empty());
}

TEST(NRipTicketElements, ACheckBeforeTheLoadKeepsTheFirstUnreadElementsAndCountsTheRest)
{
    // Positions among all elements in their order, the root 0; an unread
    // element's own children are not counted as unread.
    std::string ticket = "<Job>\n<Layout><Page Id=\"1\" widht=\"3\"><Objects>\n";
    for (int i = 0; i < 5; ++i)
        ticket += "<Objetc><Inner/></Objetc>\n";
    ticket += "</Objects></Page></Layout>\n<Output><Resolutin/></Output><Output/></Job>\n";
    std::istringstream in(ticket);
    // The limit of 3 bounds what is kept in detail; the checker goes on to the end of the ticket
    // all the same, since the rest has to be counted.
    const TTicketElements checked = CheckTicketElements(in, 3);
    ASSERT_EQ(checked.unread.size(), 3u);
    EXPECT_EQ(checked.unread[0].attribute, "widht");
    EXPECT_EQ(checked.unread[1].name, "Objetc");
    EXPECT_EQ(checked.unread[1].line, 3);
    EXPECT_EQ(checked.unread[2].line, 4);
    // Three more misspelt objects, the Output's value and the second Output.
    EXPECT_EQ(checked.unreadBeyond, 5u);
    // Job 0, Layout 1, Page 2 and Objects 3 come first. Each Objetc and its Inner then take two
    // positions, which gives 4, 6, 8, 10 and 12. The first Output is 14, Resolutin 15 and the
    // second Output 16. The list is not cut by the limit, and the Page's attribute is missing from
    // it because only elements have a position.
    EXPECT_EQ(checked.unreadAt, (std::vector<uint64_t>{4, 6, 8, 10, 12, 15, 16}));

    // All of them are kept without a limit, in the same order.
    std::istringstream whole(ticket);
    const TTicketElements read = ReadTicketElements(whole, "ticket.xml");
    // 3 kept and 5 counted beyond them make the 8 found here: one attribute, five objects, one
    // value and one repeated Output. A new stream was needed, as the first had been read to its
    // end.
    EXPECT_EQ(read.unread.size(), 8u);
    EXPECT_EQ(read.unreadBeyond, 0u);
    // The positions have to agree between the two ways of reading, so that a ticket checked before
    // the load can be matched with the same ticket read in full.
    EXPECT_EQ(read.unreadAt, checked.unreadAt);
}

} // namespace
