// What qelRipTicket says of a ticket's mistakes and of its sources, as the
// user reads it: a value that cannot mean what it says fails the job naming
// the element, the value and the line; a misspelt attribute and a default the
// job takes are warned of with their line and the job goes on; a source that
// is no PDF says so; the image engine's and the PDF kit's words name the
// file, never the descriptor it was read through, and a default the job
// means (72 dpi for a TIFF without resolution) is not told; a ticket of
// several pages given one output name names the files it wrote, and only
// those.
#include "PeerProgram.h"
#include "RipTicketRun.h"
#include "RipTiffFacts.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

using ripticket::RunTicket;

// A ticket of one page, one element a line.
struct TTicket {
    std::string sources = "    <Source Id=\"1\" URL=\"small.tif\"/>\n";
    std::string output = "";
    std::string resolutionY = "72";
    std::string units = "dpi";
    std::string space = "RGB";
    std::string format = "tif";
    std::string layout = "  <Layout ResolutionX=\"72\" ResolutionY=\"72\">\n";
    std::string pages = "    <Page Id=\"1\" width=\"60\" height=\"40\"><Objects>\n"
                        "      <Object Id=\"1\" SourceID=\"1\" left=\"5\" top=\"5\"/>\n"
                        "    </Objects></Page>\n";

    std::string Text(const std::string& name) const
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Job>\n  <Sources>\n" + sources +
               "  </Sources>\n  <Output>\n    <ResolutionX>72</ResolutionX>\n    "
               "<ResolutionY>" +
               resolutionY + "</ResolutionY>\n    <ResolutionUnits>" + units +
               "</ResolutionUnits>\n    <Space>" + space + "</Space>\n" + output + "    <OutputFileName>" +
               name + "</OutputFileName><OutputFormat>" + format + "</OutputFormat>\n  </Output>\n" + layout +
               pages + "  </Layout>\n</Job>\n";
    }
};

// The line, from 1, on which `text` first stands in `ticket`.
int LineOf(const std::string& ticket, const std::string& text)
{
    const size_t at = ticket.find(text);
    EXPECT_NE(at, std::string::npos) << text;
    return 1 + int(std::count(ticket.begin(), ticket.begin() + long(std::min(at, ticket.size())), '\n'));
}

// An RGB TIFF of 20 x 10 pixels, written by libtiff without resolution tags.
void WriteTiffWithoutResolution(const fs::path& file)
{
    riptest::TTiffLayout layout;
    layout.width = 20;
    layout.height = 10;
    layout.resolution = false;
    ASSERT_TRUE(riptest::WriteEightBitTiff(file, layout, [](uint32_t, uint32_t, uint16_t) { return 200; }));
}

// The files a run wrote in `folders`: all but the tickets and the source.
std::vector<std::string> WrittenIn(const std::vector<fs::path>& folders)
{
    std::vector<std::string> written;
    for (const fs::path& folder : folders)
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.is_regular_file() && entry.path().extension() != ".xml" &&
                entry.path().filename() != "small.tif")
                written.push_back(entry.path().string());
    return written;
}

// The one-page ticket with a second page.
TTicket TwoPages()
{
    TTicket ticket;
    ticket.pages += "    <Page Id=\"2\" width=\"30\" height=\"30\"><Objects>\n"
                    "      <Object Id=\"1\" SourceID=\"1\"/>\n    </Objects></Page>\n";
    return ticket;
}

class RipTicketMessages : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(Root());
        WriteTiffWithoutResolution(dir.path() / "small.tif");
    }
    fs::path Root() const { return dir.path() / "root"; }
    qeltest::TempDir dir;
};

TEST_F(RipTicketMessages, AValueThatCannotMeanWhatItSaysFailsTheJobNamingItsElementValueAndLine)
{
    const std::string colour = "it is one to four numbers from 0 to 255, separated by commas";
    const std::string units =
        " [pixels, px, point, points, pt, millimeter, mm, centimeter, cm, meter, m, inch, in, "
        "pica, pc, repeat, rep, r, rp, %]";
    TTicket noSource, secondSource, widthZero, fewInks, brightInk, wordInk, noUnit, noNumber, turned, scaled;
    turned.pages = "    <Page Id=\"1\" width=\"60\" height=\"40\"><Objects>\n"
                   "      <Object Id=\"1\" SourceID=\"1\"/>\n"
                   "      <Object Id=\"2\" SourceID=\"1\" rotation=\"-30\"/>\n    </Objects></Page>\n";
    scaled.pages = "    <Page Id=\"1\" width=\"60\" height=\"40\"><Objects>\n"
                   "      <Object Id=\"1\" SourceID=\"1\" scale=\"fit\"/>\n    </Objects></Page>\n";
    noUnit.pages = "    <Page Id=\"1\" width=\"60\" height=\"40\"><Objects>\n"
                   "      <Object Id=\"1\" SourceID=\"1\" left=\"abc\"/>\n    </Objects></Page>\n";
    noNumber.resolutionY = ":abc";
    noSource.pages = "    <Page Id=\"1\" width=\"60\" height=\"40\"><Objects>\n"
                     "      <Object Id=\"7\" SourceID=\"9\" left=\"5\" top=\"5\"/>\n    </Objects></Page>\n";
    secondSource.sources += "    <Source Id=\"1\" URL=\"other.tif\"/>\n";
    widthZero.pages = "    <Page Id=\"1\" width=\"0\" height=\"40\"><Objects>\n"
                      "      <Object Id=\"1\" SourceID=\"1\"/>\n    </Objects></Page>\n";
    fewInks.output = "    <InkSet NumChannels=\"5\"><Ink ShortName=\"Gold\" RGB=\"212,175,55\"/></InkSet>\n";
    brightInk.output = "    <InkSet NumChannels=\"1\"><Ink ShortName=\"Gold\" RGB=\"300,0,0\"/></InkSet>\n";
    wordInk.output = "    <InkSet NumChannels=\"1\"><Ink ShortName=\"Gold\" RGB=\"x\"/></InkSet>\n";
    const struct {
        const char* what;
        TTicket ticket;
        std::string at; // the text of the line named
        std::string said;
    } cases[] = {
        {"an object whose source is not there", noSource, "SourceID=\"9\"",
         "the Object 7 names the source 9 (SourceID), which is no Source of the ticket"},
        {"a second source of one Id", secondSource, "other.tif",
         "a second Source of Id 1 (the first is on line 4); each Source has an Id of its own"},
        {"a page of width 0", widthZero, "width=\"0\"",
         "Page 1: width 0 leaves no page; a page's width and height are above 0"},
        {"fewer inks than channels", fewInks, "<InkSet",
         "InkSet NumChannels 5 but it holds 1 ink; NumChannels counts the inks it lists"},
        {"an ink colour beyond a byte", brightInk, "<InkSet",
         "Ink Gold: RGB 300,0,0 is no colour; " + colour},
        {"an ink colour that is no number", wordInk, "<InkSet", "Ink Gold: RGB x is no colour; " + colour},
        {"a length of no unit", noUnit, "left=\"abc\"", "Invalid units: Object left: abc" + units},
        {"a resolution that is no number", noNumber, ":abc",
         "Numeric data expected: Output.ResolutionY: :abc"},
        {"a rotation below 0", turned, "rotation=", "Out of range: Object rotation: -30 [from 0 to 360]"},
        {"a scale of none of its words", scaled,
         "scale=", "Invalid argument: Object scale: fit [after, before, clip]"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = "mistake-" + std::to_string(++n);
        const std::string text = c.ticket.Text(name);
        const std::string ticket = dir.write(name + ".xml", text);
        const qeltest::ProgramRun run = RunTicket({ticket}, Root());
        EXPECT_EQ(run.exitStatus, 1) << run.err;
        EXPECT_EQ(run.err, "qelRipTicket: " + ticket + ": the job failed: line " +
                               std::to_string(LineOf(text, c.at)) + ": " + c.said + "\n");
        EXPECT_EQ(run.out, "");
        EXPECT_FALSE(fs::exists(dir.path() / (name + ".tif")));
    }
}

// A length written with a decimal comma and a second Object of one Id on a
// page are taken, and warned of with their lines; the job goes on. Before,
// both passed without a word.
TEST_F(RipTicketMessages, ADecimalCommaAndASecondObjectOfOneIdAreWarnedOfWithTheirLines)
{
    TTicket ticket;
    ticket.pages = "    <Page Id=\"1\" width=\"60\" height=\"40\"><Objects>\n"
                   "      <Object Id=\"1\" SourceID=\"1\" width=\"20,5\" height=\"10\"/>\n"
                   "      <Object Id=\"1\" SourceID=\"1\" left=\"30\"/>\n    </Objects></Page>\n";
    const std::string text = ticket.Text("warned");
    const std::string file = dir.write("warned.xml", text);
    const qeltest::ProgramRun run = RunTicket({file}, Root());
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    const int first = LineOf(text, "width=\"20,5\"");
    EXPECT_EQ(run.err, "qelRipTicket: " + file + ": line " + std::to_string(first) +
                           ": Object 1: width 20,5 is read as 20.5, its comma taken for a decimal point\n" +
                           "qelRipTicket: " + file + ": line " + std::to_string(LineOf(text, "left=\"30\"")) +
                           ": a second Object of Id 1 on the Page 1 (the first is on line " +
                           std::to_string(first) + "); each Object of a page has an Id of its own\n");
    EXPECT_TRUE(fs::is_regular_file(dir.path() / "warned.tif"));
}

// A variable whose value is written as its text, not its value attribute,
// is empty for the job: warned of with its line, the job goes on. Before,
// it was empty without a word.
TEST_F(RipTicketMessages, AVariableWhoseValueIsItsTextIsWarnedOfWithItsLine)
{
    TTicket ticket;
    ticket.sources = "    <Source Id=\"1\" URL=\"small${pic}.tif\"/>\n";
    std::string text = ticket.Text("variable");
    text.replace(text.find("<Job>\n") + 6, 0,
                 "  <Variables>\n    <Variable Name=\"pic\">rgb</Variable>\n"
                 "    <Variable name=\"set\" value=\"\"/>\n  </Variables>\n");
    const std::string file = dir.write("variable.xml", text);
    const qeltest::ProgramRun run = RunTicket({file}, Root());
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(run.err,
              "qelRipTicket: " + file + ": line " + std::to_string(LineOf(text, "\"pic\"")) +
                  ": the Variable pic holds \"rgb\" as its text, which the job does not read, so pic "
                  "is empty; a variable's value is its value attribute (<Variable name=\"pic\" "
                  "value=\"rgb\"/>)\n");
    EXPECT_TRUE(fs::is_regular_file(dir.path() / "variable.tif"));
}

// A variable defined empty that leaves a path of the rest of a Source's URL
// ("src/${pic}.png" names "src/.png") is warned of on the Source's line,
// naming the Variable's line, before the job says the file is not found:
// one of the job's own Variables, of a Set the Source takes (SetID) or
// names ("${pic@2}"). Before, only the missing "src/.png" was said, and
// only of the job's own Variables.
TEST_F(RipTicketMessages, AVariableDefinedEmptyInAPathIsWarnedOfWithItsLineAndTheSources)
{
    const struct {
        const char* what;
        std::string variables; // the Job's Variables
        std::string source;
    } cases[] = {
        {"of the job's own", "  <Variables>\n    <Variable name=\"pic\" value=\"\"/>\n  </Variables>\n",
         "    <Source Id=\"1\" URL=\"src/${pic}.png\"/>\n"},
        {"of the Source's set",
         "  <Variables>\n    <Set Id=\"2\">\n      <Variable name=\"pic\" value=\"\"/>\n    </Set>\n"
         "  </Variables>\n",
         "    <Source Id=\"1\" SetID=\"2\" URL=\"src/${pic}.png\"/>\n"},
        {"of a set it names, in another case",
         "  <Variables>\n    <Variable name=\"pic\" value=\"x\"/>\n    <Set Id=\"2\">\n"
         "      <Variable name=\"Pic\" value=\"\"/>\n    </Set>\n  </Variables>\n",
         "    <Source Id=\"1\" URL=\"src/${pic@2}.png\"/>\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TTicket ticket;
        ticket.sources = c.source;
        std::string text = ticket.Text("empty-part");
        text.replace(text.find("<Job>\n") + 6, 0, c.variables);
        const std::string file = dir.write("empty-part.xml", text);
        const size_t url = c.source.find("URL=\"") + 5;
        const std::string written = c.source.substr(url, c.source.find('"', url) - url);
        const qeltest::ProgramRun run = RunTicket({file}, Root());
        EXPECT_EQ(run.exitStatus, 1) << run.err;
        EXPECT_EQ(run.err, "qelRipTicket: " + file + ": line " + std::to_string(LineOf(text, "src/${pic")) +
                               ": the URL \"" + written +
                               "\" of the Source 1 names src/.png: the variable pic (line " +
                               std::to_string(LineOf(text, "value=\"\"")) +
                               ") is defined empty (value=\"\")\n" + "qelRipTicket: " + file +
                               ": the job failed: File not found: " + (dir.path() / "src" / ".png").string() +
                               "\n");
        EXPECT_FALSE(fs::exists(dir.path() / "empty-part.tif"));
    }
}

// A Source's URL that is a variable defined empty alone ("${pic}") names no
// file: warned of with its line and the Variable's, and the objects that
// place the Source are left out. Before, they were left out without a word.
TEST_F(RipTicketMessages, AUrlThatIsAVariableDefinedEmptyIsWarnedOfWithItsLine)
{
    TTicket ticket;
    ticket.sources = "    <Source Id=\"1\" URL=\"${pic}\"/>\n    <Source Id=\"2\" URL=\"small.tif\"/>\n";
    ticket.pages = "    <Page Id=\"1\" width=\"60\" height=\"40\"><Objects>\n"
                   "      <Object Id=\"1\" SourceID=\"1\" left=\"5\" top=\"5\"/>\n"
                   "      <Object Id=\"2\" SourceID=\"2\" left=\"30\" top=\"5\"/>\n    </Objects></Page>\n";
    std::string text = ticket.Text("alone");
    text.replace(text.find("<Job>\n") + 6, 0,
                 "  <Variables>\n    <Variable name=\"pic\" value=\"\"/>\n  </Variables>\n");
    const std::string file = dir.write("alone.xml", text);
    const qeltest::ProgramRun run = RunTicket({file}, Root());
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(run.err, "qelRipTicket: " + file + ": line " + std::to_string(LineOf(text, "${pic}")) +
                           ": the URL \"${pic}\" of the Source 1 names no file: the variable pic (line " +
                           std::to_string(LineOf(text, "\"pic\"")) +
                           ") is defined empty (value=\"\"); the objects that place it are left out\n");
    EXPECT_TRUE(fs::is_regular_file(dir.path() / "alone.tif"));
}

// A print scheme given with -p whose variable defined empty leaves the
// rest of a Source's URL a path is warned of as the ticket's own are, on
// the Source's line, naming the scheme file and the Variable's line in it:
// one of the scheme's own Variables (over the ticket's of that name), of a
// Set the Source takes or one the use names; and a Variable of the scheme
// whose value is its text is warned of with the scheme's line. Before, the
// scheme, loaded after the ticket's check, was taken without a word.
TEST_F(RipTicketMessages, APrintSchemesVariableDefinedEmptyIsWarnedOfNamingTheSchemeAndItsLine)
{
    fs::create_directories(dir.path() / "settings");
    const struct {
        const char* what;
        std::string variables; // the scheme's Variables' content
        std::string source;
        const char* variable; // as the URL names it
    } cases[] = {
        {"of the scheme's own, over the ticket's", "      <Variable name=\"pic\" value=\"\"/>\n",
         "    <Source Id=\"1\" URL=\"small${pic}.tif\"/>\n", "pic"},
        {"of the Source's set, over the ticket's",
         "      <Set Id=\"2\">\n        <Variable name=\"Alt\" value=\"\"/>\n      </Set>\n",
         "    <Source Id=\"1\" SetID=\"2\" URL=\"small${alt}.tif\"/>\n", "alt"},
        {"of a set it names",
         "      <Variable name=\"pic\" value=\"-x\"/>\n      <Set Id=\"2\">\n"
         "        <Variable name=\"pic\" value=\"\"/>\n      </Set>\n",
         "    <Source Id=\"1\" URL=\"small${pic@2}.tif\"/>\n", "pic"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = "scheme-empty-" + std::to_string(++n);
        TTicket ticket;
        ticket.sources = c.source;
        std::string text = ticket.Text(name);
        text.replace(text.find("<Job>\n") + 6, 0,
                     "  <Variables>\n    <Variable name=\"pic\" value=\"-y\"/>\n    <Set Id=\"2\">\n"
                     "      <Variable name=\"alt\" value=\"-z\"/>\n    </Set>\n  </Variables>\n");
        const std::string file = dir.write(name + ".xml", text);
        const std::string schemeText = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PrintScheme>\n"
                                       "  <JobSettings>\n    <Variables>\n" +
                                       c.variables + "    </Variables>\n  </JobSettings>\n</PrintScheme>\n";
        const std::string scheme = dir.write("settings/" + name + ".xml", schemeText);
        const size_t url = c.source.find("URL=\"") + 5;
        const std::string written = c.source.substr(url, c.source.find('"', url) - url);
        const qeltest::ProgramRun run = RunTicket({file, "-p", scheme}, Root());
        EXPECT_EQ(run.exitStatus, 0) << run.err;
        EXPECT_EQ(run.err, "qelRipTicket: " + file + ": line " + std::to_string(LineOf(text, "small${")) +
                               ": the URL \"" + written +
                               "\" of the Source 1 names small.tif: the variable " + c.variable + " (line " +
                               std::to_string(LineOf(schemeText, "value=\"\"")) + " of " + scheme +
                               ") is defined empty (value=\"\")\n");
        EXPECT_TRUE(fs::is_regular_file(dir.path() / (name + ".tif")));
    }

    TTicket ticket;
    ticket.sources = "    <Source Id=\"1\" URL=\"small${pic}.tif\"/>\n";
    const std::string file = dir.write("scheme-text.xml", ticket.Text("scheme-text"));
    const std::string schemeText = "<PrintScheme>\n  <JobSettings>\n    <Variables>\n"
                                   "      <Variable Name=\"pic\">rgb</Variable>\n"
                                   "    </Variables>\n  </JobSettings>\n</PrintScheme>\n";
    const std::string scheme = dir.write("settings/scheme-text.xml", schemeText);
    const qeltest::ProgramRun run = RunTicket({file, "-p", scheme}, Root());
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(run.err,
              "qelRipTicket: " + scheme + ": line " + std::to_string(LineOf(schemeText, "\"pic\"")) +
                  ": the Variable pic holds \"rgb\" as its text, which the job does not read, so pic "
                  "is empty; a variable's value is its value attribute (<Variable name=\"pic\" "
                  "value=\"rgb\"/>)\n");
    EXPECT_TRUE(fs::is_regular_file(dir.path() / "scheme-text.tif"));

    // A variable the ticket defines empty that the scheme defines again is
    // not warned of: the URL names the scheme's file.
    fs::copy_file(dir.path() / "small.tif", dir.path() / "small-x.tif");
    TTicket filled;
    filled.sources = "    <Source Id=\"1\" URL=\"small${pic}.tif\"/>\n";
    std::string text = filled.Text("scheme-filled");
    text.replace(text.find("<Job>\n") + 6, 0,
                 "  <Variables>\n    <Variable name=\"pic\" value=\"\"/>\n  </Variables>\n");
    const std::string filledTicket = dir.write("scheme-filled.xml", text);
    const std::string filling =
        dir.write("settings/scheme-filled.xml", "<PrintScheme><JobSettings><Variables><Variable name=\"pic\" "
                                                "value=\"-x\"/></Variables></JobSettings></PrintScheme>\n");
    fs::remove(dir.path() / "small.tif");
    const qeltest::ProgramRun again = RunTicket({filledTicket, "-p", filling}, Root());
    EXPECT_EQ(again.exitStatus, 0) << again.err;
    EXPECT_EQ(again.err, "");
    EXPECT_TRUE(fs::is_regular_file(dir.path() / "scheme-filled.tif"));
}

// A misspelt source ("Sorce") is warned of and is no source: an object
// that names its Id fails the job naming the object, the Id and the line,
// and a misspelt one whose Id repeats a real source's is no second source
// of that Id. Before, every child of Sources gave its Id: the first page
// came out blank with exit 0, the second ticket was refused.
TEST_F(RipTicketMessages, OnlyASourceElementGivesASourcesId)
{
    TTicket misspelt, repeated;
    misspelt.sources = "    <Sorce Id=\"1\" URL=\"small.tif\"/>\n";
    repeated.sources += "    <Sorce Id=\"1\" URL=\"other.tif\"/>\n";
    const std::string warning = ": the element Sorce of Sources is not one the engine reads; it is ignored\n";

    std::string text = misspelt.Text("misspelt-source");
    std::string ticket = dir.write("misspelt-source.xml", text);
    qeltest::ProgramRun run = RunTicket({ticket}, Root());
    EXPECT_EQ(run.exitStatus, 1) << run.err;
    EXPECT_EQ(run.err, "qelRipTicket: " + ticket + ": line " + std::to_string(LineOf(text, "<Sorce")) +
                           warning + "qelRipTicket: " + ticket + ": the job failed: line " +
                           std::to_string(LineOf(text, "SourceID=\"1\"")) +
                           ": the Object 1 names the source 1 (SourceID), which is no Source of the ticket\n");
    EXPECT_EQ(run.out, "");
    EXPECT_FALSE(fs::exists(dir.path() / "misspelt-source.tif"));

    text = repeated.Text("repeated-source");
    ticket = dir.write("repeated-source.xml", text);
    run = RunTicket({ticket}, Root());
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(run.err, "qelRipTicket: " + ticket + ": line " + std::to_string(LineOf(text, "<Sorce")) + warning);
    EXPECT_TRUE(fs::is_regular_file(dir.path() / "repeated-source.tif"));
}

// What printed a blank page, or wrote another file than the ticket means,
// and ended 0: each fails the job naming the element, the value and the
// line (a variable, resolved by the job, the source and its URL), and
// leaves no output.
TEST_F(RipTicketMessages, AMistakeThatWouldPrintABlankPageFailsTheJobNamingItsValueAndLine)
{
    const auto page = [](const std::string& pageAttributes, const std::string& objectAttributes) {
        return "    <Page Id=\"1\" " + pageAttributes + "><Objects>\n      <Object Id=\"1\" SourceID=\"1\" " +
               objectAttributes + "/>\n    </Objects></Page>\n";
    };
    const std::string length =
        "is no length; a length is a number, with or without a unit (\"60\", \"210mm\")";
    TTicket emptyUrl, undefined, undefinedInName, nameless, pageWidth, objectWidth, layoutZero, layoutBelow,
        noInks, left, huge, blankEnd, emptyName, folderName, dotFormat, blankSpace, blankStart,
        secondUndefined;
    emptyUrl.sources = "    <Source Id=\"1\" URL=\"\"/>\n";
    undefined.sources = "    <Source Id=\"1\" URL=\"${Nope.Var}.png\"/>\n";
    undefinedInName.sources = "    <Source Id=\"1\" URL=\"rgb8_${Nope}.png\"/>\n";
    nameless.sources = "    <Source Id=\"1\" URL=\"${}\"/>\n";
    pageWidth.pages = page("width=\"\" height=\"40\"", "left=\"5\"");
    objectWidth.pages = page("width=\"60\" height=\"40\"", "width=\"\"");
    layoutZero.layout = "  <Layout ResolutionX=\"0\" ResolutionY=\"72\">\n";
    layoutBelow.layout = "  <Layout ResolutionX=\"72\" ResolutionY=\"-5\">\n";
    noInks.output = "    <InkSet NumChannels=\"-1\"/>\n";
    left.pages = page("width=\"60\" height=\"40\"", "left=\"-30\"");
    huge.pages = page("width=\"60\" height=\"40\"", "width=\"1e30\"");
    blankEnd.sources = "    <Source Id=\"1\" URL=\"small.tif \"/>\n";
    blankStart.sources = "    <Source Id=\"1\" URL=\" small.tif\"/>\n";
    secondUndefined.sources += "    <Source Id=\"2\" URL=\"${Nope}/b.tif\"/>\n";
    secondUndefined.pages =
        page("width=\"60\" height=\"40\"", "left=\"5\"/>\n      <Object Id=\"2\" SourceID=\"2\"");
    dotFormat.format = ".tif";
    blankSpace.space = " RGB ";
    fs::create_directories(dir.path() / "sub");
    const struct {
        const char* what;
        TTicket ticket;
        std::string name; // the OutputFileName
        std::string at;   // the text of the line named; empty: the report names none
        std::string said;
    } cases[] = {
        {"a source of an empty URL", emptyUrl, "blank-1", "URL=\"\"",
         "the Source 1 names no file (URL \"\"), yet the Object 1 on line @object places it; a Source's URL "
         "names "
         "the file it shows"},
        {"a variable the ticket does not define", undefined, "blank-2", "${Nope.Var}",
         "the Source 1 names no file: its URL ${Nope.Var}.png holds the variable ${Nope.Var}, which the job "
         "does not define"},
        {"an undefined variable in a name", undefinedInName, "blank-3", "rgb8_${Nope}",
         "the Source 1 names no file: its URL rgb8_${Nope}.png holds the variable ${Nope}, which the job "
         "does "
         "not define"},
        {"a variable of no name", nameless, "blank-4", "URL=\"${}\"",
         "the Source 1 names no file: its URL ${} holds the variable ${}, which the job does not define"},
        {"an empty page width", pageWidth, "blank-5", "width=\"\"", "Page 1: width \"\" " + length},
        {"an empty object width", objectWidth, "blank-6", "width=\"\"", "Object 1: width \"\" " + length},
        {"a layout resolution of 0", layoutZero, "blank-7", "<Layout",
         "Layout ResolutionX 0 is no resolution; a resolution is a number above 0"},
        {"a layout resolution below 0", layoutBelow, "blank-8", "<Layout",
         "Layout ResolutionY -5 is no resolution; a resolution is a number above 0"},
        {"a count of inks below 0", noInks, "blank-9", "<InkSet",
         "InkSet NumChannels -1 is no count of inks; NumChannels is a whole number, the count of the inks it "
         "lists"},
        {"an object left of its page", left, "blank-10", "left=\"-30\"",
         "Object 1: left -30 is out of range; an Object's left must be at least 0"},
        {"a length in exponent form", huge, "blank-11", "1e30",
         "Object 1: width 1e30 is out of range: a length is written in digits, without an exponent, with or "
         "without a unit (\"60\", \"210mm\")"},
        {"a URL with a blank at its end", blankEnd, "blank-12", "small.tif \"",
         "File not found: \"" + (dir.path() / "small.tif ").string() +
             "\" (the Source's URL \"small.tif \" has blanks at an end, which are part of the file's name)"},
        {"a URL with a blank at its start", blankStart, "blank-17", " small.tif\"",
         "File not found: \"" + (dir.path() / " small.tif").string() +
             "\" (the Source's URL \" small.tif\" has blanks at an end, which are part of the file's name)"},
        {"an undefined variable in the second source", secondUndefined, "blank-18", "${Nope}/b.tif",
         "the Source 2 names no file: its URL ${Nope}/b.tif holds the variable ${Nope}, which the job does "
         "not define"},
        {"an empty output name", emptyName, "", "<OutputFileName>",
         "Output OutputFileName is empty; name the output file, or leave OutputFileName out to name it after "
         "the ticket"},
        {"an output name with a folder", folderName, "sub/blank-14", "<OutputFileName>",
         "Output OutputFileName sub/blank-14 names a folder; OutputFileName is the file's name only, and "
         "OutputPath its folder"},
        {"a format with its dot", dotFormat, "blank-15", "<OutputFormat>",
         "Output OutputFormat .tif is written with its dot; name the format alone (tif)"},
        {"a space with blanks around it", blankSpace, "blank-16", "<Space>",
         "Output Space \" RGB \" has blanks around the word RGB; write the word alone (sRGB, RGB, CMY, CMYK, "
         "LAB, GRAY, MULTICHANNEL, HSB, HSV, HSL, XYZ, LCH, NCHA5, NCHA6, NCHA7, NCHA8)"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string text = c.ticket.Text(c.name);
        const std::string ticket = dir.write("blank-" + std::to_string(++n) + ".xml", text);
        const qeltest::ProgramRun run = RunTicket({ticket}, Root());
        EXPECT_EQ(run.exitStatus, 1) << run.err;
        const std::string line = c.at.empty() ? "" : "line " + std::to_string(LineOf(text, c.at)) + ": ";
        std::string said = c.said;
        if (const size_t at = said.find("@object"); at != std::string::npos)
            said.replace(at, 7, std::to_string(LineOf(text, "SourceID=")));
        EXPECT_EQ(run.err, "qelRipTicket: " + ticket + ": the job failed: " + line + said + "\n");
        EXPECT_EQ(run.out, "");
        // Nothing written: no output, no preview, in the ticket's folder or
        // the one a name holds.
        EXPECT_EQ(WrittenIn({dir.path(), dir.path() / "sub"}), std::vector<std::string>{});
    }
}

// An Output value of a list that is none of its words, an object that
// names no source and that nothing draws into, and a page whose every
// object a warned mistake leaves out: each fails the job naming the value,
// the object or the page with its line, and what it may be, before anything
// is rendered. Before, the compression failed after rendering in the image
// library's words, the depth and the unit without their line, and the
// object and the pages were written white with exit 0.
TEST_F(RipTicketMessages, AValueOfNoListOrAPageThatDrawsNothingFailsTheJobNamingItsLine)
{
    const auto page = [](const std::string& objects) {
        return "    <Page Id=\"1\" width=\"60\" height=\"40\"><Objects>\n" + objects +
               "\n    </Objects></Page>\n";
    };
    TTicket compression, tiles, bits, units, noSource, emptySource, misspelt, offPage;
    compression.output =
        "    <OutputEncodingOptions><CompressionType>bogus</CompressionType></OutputEncodingOptions>\n";
    tiles.output = "    <OutputEncodingOptions>\n      <TileWidth>256</TileWidth>\n"
                   "      <TileHeight>100</TileHeight></OutputEncodingOptions>\n";
    bits.output = "    <BitsPerComponent>12</BitsPerComponent>\n";
    units.units = "furlongs";
    noSource.pages = page("      <Object Id=\"1\" left=\"5\" top=\"5\"/>");
    emptySource.pages = page("      <Object Id=\"1\" SourceID=\"\" left=\"5\" top=\"5\"/>");
    misspelt.pages = page("      <Objetc Id=\"1\" SourceID=\"1\" left=\"5\" top=\"5\"/>");
    offPage.pages = page("      <Object Id=\"1\" SourceID=\"1\" left=\"5\" top=\"500\"/>");
    const std::string noSourceSaid =
        "the Object 1 names no source (SourceID) and no transform of its own draws "
        "into it; give it the Id of a Source as its SourceID";
    const std::string nothing = "the Page 1 draws nothing, as each of its objects is left out: ";
    const struct {
        const char* what;
        TTicket ticket;
        std::string at;      // the text of the line named
        std::string warning; // "" for none; @ the ticket's name
        std::string said;
    } cases[] = {
        {"a compression the TIFF writer does not take", compression, "<CompressionType>", "",
         "Output OutputEncodingOptions CompressionType bogus is none of the values a tif file may take "
         "(none, "
         "packbits, ccittfax4, lzw, deflate, jpeg; lzw and deflate may carry \":\" and a predictor, jpeg "
         "\":\" "
         "and a quality)"},
        {"tiles the TIFF writer cannot make", tiles, "<TileHeight>", "",
         "Output OutputEncodingOptions TileHeight 100 is no size of a TIFF file's tiles (a whole number of "
         "pixels from 16 to 1000000 in steps of 16, or 0 for a file in strips)"},
        {"a depth the output is not written in", bits, "<BitsPerComponent>", "",
         "Output BitsPerComponent 12 is none of the values it may take (1, 2, 8, 16)"},
        {"a unit of resolution of no list", units, "<ResolutionUnits>", "",
         "Output ResolutionUnits furlongs is none of the values it may take (dpi, pixel/cm)"},
        {"an object without a SourceID", noSource, "<Object ", "", noSourceSaid},
        {"an object of an empty SourceID", emptySource, "<Object ", "", noSourceSaid},
        {"its only object misspelt", misspelt, "<Page ",
         "@: line #: the element Objetc of Objects is not one the engine reads; it is ignored\n",
         nothing + "the element Objetc of Objects on line # is not one the engine reads"},
        {"its only object off the page", offPage, "<Page ",
         "@: line #: the Object 1 lies wholly off the Page 1: its top 500 is beyond the page's height 40; it "
         "is "
         "not drawn\n",
         nothing + "the Object 1 on line # lies wholly off the page"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = "nothing-" + std::to_string(++n);
        const std::string text = c.ticket.Text(name);
        const std::string ticket = dir.write(name + ".xml", text);
        const qeltest::ProgramRun run = RunTicket({ticket}, Root());
        // "@" is the ticket, "#" the line of the page's object.
        const std::string objectLine = std::to_string(LineOf(text, "      <Obje"));
        const auto filled = [&](std::string said) {
            if (!said.empty() && said[0] == '@')
                said.replace(0, 1, "qelRipTicket: " + ticket);
            for (size_t at = said.find('#'); at != std::string::npos; at = said.find('#'))
                said.replace(at, 1, objectLine);
            return said;
        };
        EXPECT_EQ(run.exitStatus, 1) << run.err;
        EXPECT_EQ(run.err, filled(c.warning) + "qelRipTicket: " + ticket + ": the job failed: line " +
                               std::to_string(LineOf(text, c.at)) + ": " + filled(c.said) + "\n");
        EXPECT_EQ(run.out, "");
        EXPECT_FALSE(fs::exists(dir.path() / (name + ".tif")));
    }
}

// A ticket of another format whose compression -o's TIFF file cannot take
// is refused in the ticket's words, not the image library's ("qel_vips2tiff:
// unknown compression mode"), and nothing is written.
TEST_F(RipTicketMessages, ACompressionATiffNamedByMinusOCannotTakeIsRefusedInTheTicketsWords)
{
    TTicket ticket;
    ticket.format = "png";
    ticket.output =
        "    <OutputEncodingOptions><CompressionType>bogus</CompressionType></OutputEncodingOptions>\n";
    const std::string file = dir.write("png-compression.xml", ticket.Text("png-compression"));
    const fs::path output = dir.path() / "named.tif";
    const qeltest::ProgramRun run = RunTicket({file, "-o", output.string()}, Root());
    EXPECT_EQ(run.exitStatus, 1) << run.err;
    EXPECT_EQ(run.err,
              "qelRipTicket: " + file +
                  ": the job failed: Output OutputEncodingOptions CompressionType bogus is none of the "
                  "values a tif file may take (none, packbits, ccittfax4, lzw, deflate, jpeg; lzw and "
                  "deflate may carry \":\" and a predictor, jpeg \":\" and a quality)\n");
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(WrittenIn({dir.path()}), std::vector<std::string>{});
}

// A page the ticket leaves empty is written blank, as the ticket means, and
// an object without a source but with a size is the white area it draws,
// warned of; a compression the TIFF writer takes, in any case, is taken.
TEST_F(RipTicketMessages, AnEmptyPageOrAWhiteAreaIsWrittenAsTheTicketMeansIt)
{
    TTicket empty, white;
    empty.pages = "    <Page Id=\"1\" width=\"60\" height=\"40\"><Objects/></Page>\n";
    empty.output =
        "    <OutputEncodingOptions><CompressionType>LZW</CompressionType></OutputEncodingOptions>\n";
    white.pages = "    <Page Id=\"1\" width=\"60\" height=\"40\"><Objects>\n"
                  "      <Object Id=\"1\" width=\"20\" height=\"20\"/>\n    </Objects></Page>\n";
    for (const auto& [name, ticket, warned] :
         {std::tuple<std::string, TTicket, bool>{"empty-page", empty, false}, {"white-area", white, true}}) {
        SCOPED_TRACE(name);
        const std::string text = ticket.Text(name);
        const std::string file = dir.write(name + ".xml", text);
        const qeltest::ProgramRun run = RunTicket({file}, Root());
        EXPECT_EQ(run.exitStatus, 0) << run.err;
        EXPECT_EQ(run.err,
                  warned ? "qelRipTicket: " + file + ": line " + std::to_string(LineOf(text, "<Object ")) +
                               ": the Object 1 names no source (SourceID) and no transform of its own "
                               "draws into it; it is drawn as a white area of its width and height\n"
                         : std::string());
        EXPECT_TRUE(fs::is_regular_file(dir.path() / (name + ".tif")));
    }
}

// A variable the job does not define fails the job wherever it stands,
// naming the element, the attribute or the value, the variable and the
// line, and writes nothing; one the ticket defines is taken. Before, a page
// of an undefined width was one pixel wide, an object of an undefined left
// stood at 0, and an OutputFileName of a variable wrote "${Nope}.tif", with
// exit 0. An Output's values are taken as written, so a variable there is
// refused before the job is read.
TEST_F(RipTicketMessages, AnUndefinedVariableFailsTheJobWhereverItStandsNamingItsLine)
{
    const std::string variables = "  <Variables><Variable name=\"W\" value=\"60\"/>"
                                  "<Variable name=\"L\" value=\"30\"/></Variables>\n";
    const auto page = [](const std::string& pageAttributes, const std::string& objectAttributes) {
        return "    <Page Id=\"1\" " + pageAttributes + "><Objects>\n      <Object Id=\"3\" SourceID=\"1\" " +
               objectAttributes + "/>\n    </Objects></Page>\n";
    };
    TTicket width, left, both, name;
    width.pages = page("width=\"${Nope}\" height=\"40\"", "left=\"5\"");
    left.pages = page("width=\"${W}\" height=\"40\"", "left=\"${Nope}\" top=\"5\"");
    both.pages = page("width=\"60\" height=\"40\"", "left=\"${L}\" top=\"${Nope}${Nix}\"");
    const struct {
        const char* what;
        TTicket ticket;
        std::string name; // the OutputFileName
        std::string at;   // the text of the line named
        std::string said;
    } cases[] = {
        {"a page's width", width, "undefined-1", "${Nope}",
         "the Page 1: its width ${Nope} holds the variable ${Nope}, which the job does not define"},
        {"an object's left", left, "undefined-2", "${Nope}",
         "the Object 3: its left ${Nope} holds the variable ${Nope}, which the job does not define"},
        {"two in an object's top", both, "undefined-3", "${Nix}",
         "the Object 3: its top ${Nope}${Nix} holds the variables ${Nope}, ${Nix}, which the job does not "
         "define"},
        {"the output's name", name, "${Nope}", "<OutputFileName>",
         "Output OutputFileName ${Nope} holds the variable ${Nope}; an Output's values are taken as they are "
         "written, without variables"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string text = c.ticket.Text(c.name);
        text.replace(text.find("  <Sources>"), 0, variables);
        const std::string ticket = dir.write(std::string(c.what) + ".xml", text);
        const qeltest::ProgramRun run = RunTicket({ticket}, Root());
        EXPECT_EQ(run.exitStatus, 1) << run.err;
        EXPECT_EQ(run.err, "qelRipTicket: " + ticket + ": the job failed: line " +
                               std::to_string(LineOf(text, c.at)) + ": " + c.said + "\n");
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(WrittenIn({dir.path()}), std::vector<std::string>{});
    }

    // The same values, of variables the ticket defines, are taken.
    TTicket defined;
    defined.pages = page("width=\"${W}\" height=\"40\"", "left=\"${L}\" top=\"5\"");
    std::string text = defined.Text("defined-values");
    text.replace(text.find("  <Sources>"), 0, variables);
    const std::string ticket = dir.write("defined-values.xml", text);
    const qeltest::ProgramRun run = RunTicket({ticket}, Root());
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_TRUE(fs::is_regular_file(dir.path() / "defined-values.tif"));
}

// A variable the ticket defines as empty leaves its object out, warned of
// with the Source's line and the Variable's; one it defines names the file.
TEST_F(RipTicketMessages, AVariableTheTicketDefinesAsEmptyLeavesItsObjectOut)
{
    for (const std::string value : {"", "small.tif"}) {
        SCOPED_TRACE(value);
        TTicket ticket;
        ticket.sources = "    <Source Id=\"1\" URL=\"${logo}\"/>\n";
        const std::string name = value.empty() ? "defined-empty" : "defined";
        std::string text = ticket.Text(name);
        text.replace(text.find("  <Sources>"), 0,
                     "  <Variables><Variable name=\"logo\" value=\"" + value + "\"/></Variables>\n");
        const std::string file = dir.write(name + ".xml", text);
        const qeltest::ProgramRun run = RunTicket({file}, Root());
        EXPECT_EQ(run.exitStatus, 0) << run.err;
        EXPECT_EQ(run.err, value.empty()
                               ? "qelRipTicket: " + file + ": line " +
                                     std::to_string(LineOf(text, "${logo}")) +
                                     ": the URL \"${logo}\" of the Source 1 names no file: the variable "
                                     "logo (line " +
                                     std::to_string(LineOf(text, "\"logo\"")) +
                                     ") is defined empty (value=\"\"); the objects that place it are "
                                     "left out\n"
                               : std::string());
        EXPECT_EQ(run.out, (dir.path() / (name + ".tif")).string() + "\n" +
                               (dir.path() / (name + "_128x128.jpg")).string() + "\n");
    }
}

// A format of the list is taken in any case, and the output's extension is
// written as the list writes it; what the preview's writing says begins
// with the program's own name.
TEST_F(RipTicketMessages, AFormatInAnyCaseIsTakenAndWrittenAsTheListWritesIt)
{
    for (const std::string format : {"TIF", "Png", "jpg"}) {
        SCOPED_TRACE(format);
        TTicket ticket;
        ticket.format = format;
        const std::string name = "case-" + format;
        const std::string file = dir.write(name + ".xml", ticket.Text(name));
        const qeltest::ProgramRun run = RunTicket({file}, Root());
        ASSERT_EQ(run.exitStatus, 0) << run.err;
        std::string lower = format;
        for (char& c : lower)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_EQ(run.out, (dir.path() / (name + "." + lower)).string() + "\n" +
                               (dir.path() / (name + "_128x128.jpg")).string() + "\n");
        EXPECT_EQ(run.err, "");
    }
}

TEST_F(RipTicketMessages, APreviewThatCannotBeWrittenIsToldInTheProgramsOwnName)
{
    const std::string file = dir.write("nopreview.xml", TTicket().Text("nopreview"));
    // A folder where the preview goes: no picture can be written there.
    fs::create_directories(dir.path() / "nopreview_128x128.jpg");
    const qeltest::ProgramRun run = RunTicket({file}, Root());
    EXPECT_EQ(run.exitStatus, 1) << run.err;
    EXPECT_EQ(run.out, (dir.path() / "nopreview.tif").string() + "\n");
    ASSERT_FALSE(run.err.empty());
    size_t at = 0;
    for (size_t end = run.err.find('\n'); end != std::string::npos;
         at = end + 1, end = run.err.find('\n', at))
        EXPECT_EQ(run.err.compare(at, 14, "qelRipTicket: "), 0) << run.err;
    EXPECT_NE(run.err.find("qelRipTicket: " + file + ": the preview " +
                           (dir.path() / "nopreview_128x128.jpg").string() + " was not written\n"),
              std::string::npos)
        << run.err;
}

TEST_F(RipTicketMessages, AMisspeltAttributeAResolutionOfZeroAndAnObjectOffThePageAreWarnedOf)
{
    TTicket ticket;
    ticket.pages = "    <Page Id=\"1\" width=\"60\" height=\"40\" widht=\"80\"><Objects>\n"
                   "      <Object Id=\"1\" SourceID=\"1\" lfet=\"72\" top=\"5\"/>\n"
                   "      <Object Id=\"2\" SourceID=\"1\" left=\"100\"/>\n    </Objects></Page>\n";
    std::string text = ticket.Text("misspelt");
    text.replace(text.find("<ResolutionX>72"), 15, "<ResolutionX>0");
    const std::string file = dir.write("misspelt.xml", text);
    const qeltest::ProgramRun run = RunTicket({file}, Root());
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(
        run.err,
        "qelRipTicket: " + file + ": line " + std::to_string(LineOf(text, "widht")) +
            ": the attribute widht of Page is not one the engine reads; it is ignored\n"
            "qelRipTicket: " +
            file + ": line " + std::to_string(LineOf(text, "lfet")) +
            ": the attribute lfet of Object is not one the engine reads; it is ignored\n"
            "qelRipTicket: " +
            file + ": line " + std::to_string(LineOf(text, "<ResolutionX>")) +
            ": Output ResolutionX 0 is no resolution; the largest resolution of the sources is used (72 "
            "without one)\n"
            "qelRipTicket: " +
            file + ": line " + std::to_string(LineOf(text, "left=\"100\"")) +
            ": the Object 2 lies wholly off the Page 1: its left 100 is beyond the page's width 60; it is "
            "not drawn\n");
    EXPECT_TRUE(fs::exists(dir.path() / "misspelt.tif"));
}

// The Layout's resolution makes the page; an Output's resolution that
// differs from it is warned of on its line, naming both values and the
// Layout's line, and the page is written at the Layout's resolution (before,
// the Output's was passed over without a word). A resolution equal to the
// Layout's in another unit, or the Layout's own, says nothing.
TEST_F(RipTicketMessages, AnOutputResolutionThatIsNotTheLayoutsIsWarnedOf)
{
    const struct {
        const char* name;
        const char* x;
        const char* y;
        const char* units;
        const char* layout;
        std::vector<std::pair<const char*, std::string>> warnings; // the line's text and the warning
        double dpi;
    } cases[] = {
        {"both",
         "300",
         "300",
         "dpi",
         "ResolutionX=\"150\" ResolutionY=\"150\"",
         {{"<ResolutionX>", "Output ResolutionX 300 dpi differs from the Layout's ResolutionX 150 dpi"},
          {"<ResolutionY>", "Output ResolutionY 300 dpi differs from the Layout's ResolutionY 150 dpi"}},
         150},
        {"one, in pixel/cm",
         "59.055",
         "118.11",
         "pixel/cm",
         "ResolutionX=\"150\" ResolutionY=\"150\"",
         {{"<ResolutionY>",
           "Output ResolutionY 118.11 pixel/cm differs from the Layout's ResolutionY 150 dpi"}},
         150},
        {"the Layout's in pixel/cm",
         "254",
         "254",
         "dpi",
         "ResolutionX=\"100\" ResolutionY=\"100\" "
         "ResolutionUnits=\"pixel/cm\"",
         {},
         254},
        {"the same", "72", "72", "dpi", "ResolutionX=\"72\" ResolutionY=\"72\"", {}, 72},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TTicket ticket;
        ticket.resolutionY = c.y;
        ticket.units = c.units;
        ticket.layout = std::string("  <Layout ") + c.layout + ">\n";
        std::string text = ticket.Text("resolution");
        text.replace(text.find("<ResolutionX>72"), 15, std::string("<ResolutionX>") + c.x);
        const std::string file = dir.write("resolution.xml", text);
        fs::remove(dir.path() / "resolution.tif");
        const qeltest::ProgramRun run = RunTicket({file}, Root());
        ASSERT_EQ(run.exitStatus, 0) << run.err;
        std::string warnings;
        for (const auto& [at, warning] : c.warnings)
            warnings += "qelRipTicket: " + file + ": line " + std::to_string(LineOf(text, at)) + ": " +
                        warning + " on line " + std::to_string(LineOf(text, "<Layout")) +
                        ": the page is made at the Layout's resolution\n";
        EXPECT_EQ(run.err, warnings);
        const riptest::TTiffFacts facts = riptest::ReadTiff(dir.path() / "resolution.tif");
        ASSERT_TRUE(facts.open);
        EXPECT_NEAR(facts.Dpi(), c.dpi, 0.01);
    }
}

// A Layout resolution with decimals makes the page in a German locale as in
// any other: 60 x 40 points at 150.9 dpi are 126 x 84 pixels (before, the
// user's locale read it as 150, 125 x 83 pixels).
TEST_F(RipTicketMessages, ALayoutResolutionWithDecimalsMakesThePageInEveryLocale)
{
    TTicket ticket;
    ticket.resolutionY = "150.9";
    ticket.layout = "  <Layout ResolutionX=\"150.9\" ResolutionY=\"150.9\">\n";
    std::string text = ticket.Text("decimals");
    text.replace(text.find("<ResolutionX>72"), 15, "<ResolutionX>150.9");
    const std::string file = dir.write("decimals.xml", text);
    for (const char* locale : {"C", "de_DE.UTF-8"}) {
        SCOPED_TRACE(locale);
        fs::remove(dir.path() / "decimals.tif");
        const qeltest::ProgramRun run =
            qeltest::RunProgram({QEL_RIPTICKET_PROGRAM, file}, {},
                                {{{"QEL_PLATFORM_ROOT", Root().string()}, {"LC_ALL", locale}}, {}});
        ASSERT_EQ(run.exitStatus, 0) << run.err;
        EXPECT_EQ(run.err, "");
        const riptest::TTiffFacts facts = riptest::ReadTiff(dir.path() / "decimals.tif");
        ASSERT_TRUE(facts.open);
        EXPECT_EQ(facts.width, 126u);
        EXPECT_EQ(facts.height, 84u);
    }
}

// The TIFF without resolution tags is read at 72 dpi, as the job means: the
// run says nothing of it.
TEST_F(RipTicketMessages, ATiffWithoutResolutionIsReadInSilence)
{
    const std::string ticket = dir.write("quiet.xml", TTicket().Text("quiet"));
    const qeltest::ProgramRun run = RunTicket({ticket}, Root());
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, (dir.path() / "quiet.tif").string() + "\n" +
                           (dir.path() / "quiet_128x128.jpg").string() + "\n");
}

TEST_F(RipTicketMessages, ASourceThatIsNoPdfSaysSoNamingItsFileOnce)
{
    const std::string fake = dir.write("fake.pdf", "not a PDF at all\n");
    const std::string damaged =
        dir.write("damaged.pdf", "%PDF-1.4\n1 0 obj\n<< /Type /Catalog >>\nendobj\ngarbage\n");
    // A file that begins as a PDF says its damage, in the one line.
    const std::pair<std::string, std::string> cases[] = {
        {fake, "is no PDF the engine can read"},
        {damaged, "is damaged: unable to find trailer dictionary while recovering damaged file; Ghostscript finds "
                  "no page in it"}};
    for (const auto& [pdf, why] : cases) {
        SCOPED_TRACE(pdf);
        TTicket ticket;
        ticket.sources = "    <Source Id=\"1\" URL=\"" + pdf + "\"/>\n";
        const std::string file = dir.write("pdf.xml", ticket.Text("pdf"));
        const qeltest::ProgramRun run = RunTicket({file}, Root());
        EXPECT_EQ(run.exitStatus, 1) << run.err;
        EXPECT_EQ(run.err, "qelRipTicket: " + file + ": the job failed: ID not valid: 1 (the file " + pdf +
                               " " + why + ")\n");
    }
}

// An RGB source through a CMYK output profile onto a GRAY page: the refusal
// names the source's own space and the profile's.
TEST_F(RipTicketMessages, AnOutputProfileOfAnotherSpaceIsRefusedNamingBothSpaces)
{
    const std::string profile = "/usr/share/color/icc/ghostscript/default_cmyk.icc";
    ASSERT_TRUE(fs::exists(profile)) << "Ghostscript's CMYK profile (package ghostscript)";
    TTicket ticket;
    ticket.output = "    <OutputProfile Filename=\"" + profile + "\"/>\n";
    std::string text = ticket.Text("grey");
    text.replace(text.find("<Space>RGB"), 10, "<Space>GRAY");
    const std::string file = dir.write("grey.xml", text);
    const qeltest::ProgramRun run = RunTicket({file}, Root());
    EXPECT_EQ(run.exitStatus, 1) << run.err;
    EXPECT_EQ(run.err, "qelRipTicket: " + file +
                           ": the job failed: Invalid output space: The GRAY page cannot take the RGB source "
                           "small.tif through the output profile " +
                           profile +
                           ", a profile of CMYK colour, not GRAY; name a profile of the page's space in the "
                           "Output's OutputProfile Filename\n");
    EXPECT_FALSE(fs::exists(dir.path() / "grey.tif"));
}

// A profile named with a folder is a file whatever its last part: a link
// "sub/@x.icc" is judged, opened and refused in the words a link named
// "sub/x.icc" to the same place gets, as the output profile and as the RGB
// working profile, and nothing is written. Before, the name was taken for a
// built-in profile "@x.icc" that was never read: the output profile was said
// to be of RGB colour, the working profile refused only as "Init working
// profiles error".
TEST_F(RipTicketMessages, AProfileNamedWithAFolderIsReadAsAFileWhateverItsLastPart)
{
    const std::string cmyk = "/usr/share/color/icc/ghostscript/default_cmyk.icc";
    ASSERT_TRUE(fs::exists(cmyk)) << "Ghostscript's CMYK profile (package ghostscript)";
    fs::create_directories(dir.path() / "sub");
    dir.write("text.icc", "not a profile");
    const struct {
        const char* what;
        fs::path target;  // where the link leads
        const char* said; // a part of the refusal
    } targets[] = {
        {"a link to nothing", dir.path() / "gone.icc", "File not found: "},
        {"a link to a file that is no profile", dir.path() / "text.icc", "is no colour profile"},
        {"a link to a CMYK profile", cmyk, "a profile of CMYK colour, not RGB"},
    };
    const struct {
        const char* what;
        const char* before; // the element around the name
        const char* after;
    } uses[] = {
        {"the output profile", "    <OutputProfile Filename=\"", "\"/>\n"},
        {"the RGB working profile", "    <WorkingProfile><Profile Space=\"RGB\" Filename=\"",
         "\"/></WorkingProfile>\n"},
    };
    for (const auto& use : uses) {
        for (const auto& target : targets) {
            if (std::string(target.said).find("CMYK") != std::string::npos &&
                std::string(use.what) != "the output profile")
                continue;
            SCOPED_TRACE(std::string(use.what) + ", " + target.what);
            std::string said[2];
            int status[2] = {0, 0};
            const char* names[2] = {"x.icc", "@x.icc"};
            for (int n = 0; n < 2; ++n) {
                const fs::path link = dir.path() / "sub" / names[n];
                fs::remove(link);
                fs::create_symlink(target.target, link);
                TTicket ticket;
                ticket.output = use.before + ("sub/" + std::string(names[n])) + use.after;
                const std::string file = dir.write("profiled.xml", ticket.Text("profiled"));
                const qeltest::ProgramRun run = RunTicket({file}, Root());
                status[n] = run.exitStatus;
                said[n] = run.err;
                fs::remove(link);
            }
            EXPECT_EQ(status[0], 1) << said[0];
            EXPECT_NE(said[0].find(target.said), std::string::npos) << said[0];
            // Told by the name it was given, the refusal is otherwise the same.
            for (size_t at = said[1].find("sub/@x.icc"); at != std::string::npos;
                 at = said[1].find("sub/@x.icc", at))
                said[1].replace(at, 10, "sub/x.icc");
            EXPECT_EQ(status[1], status[0]) << said[1];
            EXPECT_EQ(said[1], said[0]);
            EXPECT_FALSE(fs::exists(dir.path() / "profiled.tif"));
        }
    }
}

// A ticket of two pages given one output name writes a file a page, named
// after it, and the run names those files, as the engine delivered them,
// and ends well. Before, it said it wrote no file of the output's name and
// exited 1.
TEST_F(RipTicketMessages, ATicketOfSeveralPagesWithOneOutputNameNamesTheFilesItWrote)
{
    const std::string file = dir.write("pages.xml", TwoPages().Text("pages"));
    fs::create_directories(dir.path() / "out");
    const fs::path output = dir.path() / "out" / "pages.tif";
    const qeltest::ProgramRun run = RunTicket({file, "-o", output.string()}, Root());
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    const std::string base = (dir.path() / "out" / "pages").string();
    EXPECT_EQ(run.out, base + "_p1.tif\n" + base + "_p2.tif\n" + base + "_128x128.jpg\n");
    EXPECT_EQ(run.err, "");
    EXPECT_TRUE(fs::is_regular_file(base + "_p1.tif"));
    EXPECT_TRUE(fs::is_regular_file(base + "_p2.tif"));
    EXPECT_FALSE(fs::exists(output));
}

// The files another run left in the folder under names of the same pattern
// are none of this run's, even when they look newer than its start: the run
// names what its engine delivered. Before, the names came from the folder,
// a pattern and the files' times.
TEST_F(RipTicketMessages, AnotherRunsFilesNamedAfterTheOutputAreNotNamed)
{
    const std::string file = dir.write("pages.xml", TwoPages().Text("pages"));
    fs::create_directories(dir.path() / "out");
    const fs::path output = dir.path() / "out" / "pages.tif";
    const std::string others[] = {dir.write("out/pages_p3.tif", "another run's third page\n"),
                                  dir.write("out/pages_Title.tif", "another run's titled page\n")};
    // As if the other run wrote them while this one ran.
    for (const std::string& other : others)
        fs::last_write_time(other, fs::file_time_type::clock::now() + std::chrono::hours(1));
    const qeltest::ProgramRun run = RunTicket({file, "-o", output.string()}, Root());
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    const std::string base = (dir.path() / "out" / "pages").string();
    EXPECT_EQ(run.out, base + "_p1.tif\n" + base + "_p2.tif\n" + base + "_128x128.jpg\n");
    for (const std::string& other : others)
        EXPECT_EQ(run.err.find(other), std::string::npos) << run.err;
    EXPECT_EQ(qeltest::TempDir::read(others[0]), "another run's third page\n");
}

// A depth a format cannot hold fails the job in one sentence that names the
// line of the BitsPerComponent that asks for it, the page, its depth, the
// output file the ticket (or -o) names, the format and the depths it holds,
// and nothing is written; a depth a print scheme gives (-p) names no line
// of the ticket. Before, the sentence began with the generic "Not
// supported image format:" and said no depth the format holds; then it
// named no file, as the check runs on the engine's work file before the
// output gets its name; then it named no line.
TEST_F(RipTicketMessages, ADepthTheFormatCannotHoldIsRefusedInOneSentenceNamingTheDepthsItHolds)
{
    fs::create_directories(dir.path() / "out");
    const std::string scheme = dir.write(
        "two-bits.xml",
        "<PrintScheme><JobSettings><Output><BitsPerComponent>2</BitsPerComponent></Output></JobSettings>"
        "</PrintScheme>\n");
    for (const std::string format : {"png", "jpg", "psd"}) {
        for (const bool named : {false, true})
            for (const bool schemed : {false, true}) {
                SCOPED_TRACE(format + (named ? " named by -o" : " named by the ticket") +
                             (schemed ? ", the depth of the scheme" : ""));
                TTicket ticket;
                ticket.format = format;
                ticket.output =
                    std::string("    <BitsPerComponent>") + (schemed ? "8" : "2") + "</BitsPerComponent>\n";
                const std::string name = "shallow-" + format;
                const std::string text = ticket.Text(name);
                const std::string file = dir.write(name + ".xml", text);
                const fs::path output =
                    named ? dir.path() / "out" / ("given." + format) : dir.path() / (name + "." + format);
                std::vector<std::string> arguments = {file};
                if (named)
                    arguments.insert(arguments.end(), {"-o", output.string()});
                if (schemed)
                    arguments.insert(arguments.end(), {"-p", scheme});
                const qeltest::ProgramRun run = RunTicket(arguments, Root());
                EXPECT_EQ(run.exitStatus, 1) << run.err;
                const std::string page =
                    schemed ? "The page 1"
                            : "line " + std::to_string(LineOf(text, "<BitsPerComponent>")) + ": the page 1";
                EXPECT_EQ(run.err,
                          "qelRipTicket: " + file + ": the job failed: " + page +
                              " is of 2 bits a channel, which the output " + output.string() + ", a ." +
                              format + " file, cannot hold: ." + format +
                              " files hold 8 or 16 bits a channel; write the page as TIFF (OutputFormat "
                              "tif) or give BitsPerComponent 8 or 16\n");
                EXPECT_EQ(run.out, "");
                EXPECT_FALSE(fs::exists(output));
            }
    }
}

// Plates a format cannot hold fail the job naming the output file the
// ticket (or -o) names, as a depth it cannot hold does. Before, the
// refusal named no file ("which a PNG file (.png) cannot hold").
TEST_F(RipTicketMessages, PlatesTheFormatCannotHoldAreRefusedNamingTheOutputFile)
{
    fs::create_directories(dir.path() / "out");
    const struct {
        const char* space;
        const char* format;
        std::string refusal; // after the output's name
    } rows[] = {
        {"CMYK", "png", ", a PNG file, cannot hold (it holds grey, grey and alpha, RGB or RGBA)"},
        {"CMYK", "ppm", ", a PPM file, cannot hold (it holds grey or RGB)"},
    };
    for (const auto& row : rows)
        for (const bool named : {false, true}) {
            SCOPED_TRACE(std::string(row.format) + (named ? " named by -o" : " named by the ticket"));
            TTicket ticket;
            ticket.space = row.space;
            ticket.format = row.format;
            const std::string name = std::string("plates-") + row.format;
            const std::string file = dir.write(name + ".xml", ticket.Text(name));
            const fs::path output = named ? dir.path() / "out" / (std::string("given.") + row.format)
                                          : dir.path() / (name + "." + row.format);
            const qeltest::ProgramRun run =
                named ? RunTicket({file, "-o", output.string()}, Root()) : RunTicket({file}, Root());
            EXPECT_EQ(run.exitStatus, 1) << run.err;
            EXPECT_EQ(run.err,
                      "qelRipTicket: " + file +
                          ": the job failed: The page 1 has 4 channels (CMYK), which the output " +
                          output.string() + row.refusal +
                          "; write the page as TIFF, PSD, PSB or VIPS (OutputFormat tif, psd, psb or "
                          "vips)\n");
            EXPECT_EQ(run.out, "");
            EXPECT_FALSE(fs::exists(output));
        }
}

// A Lab page of fewer than 8 bits a channel fails the job in one sentence
// that names the object the depth was refused on, its page and its line.
// Before, the refusal began with the generic "Bits per component
// transformation error:" and named neither.
TEST_F(RipTicketMessages, ALabPageOfTooFewBitsIsRefusedNamingTheObjectAndItsLine)
{
    for (const int bits : {1, 2}) {
        SCOPED_TRACE(bits);
        TTicket ticket;
        ticket.space = "LAB";
        ticket.output = "    <BitsPerComponent>" + std::to_string(bits) + "</BitsPerComponent>\n";
        const std::string text = ticket.Text("lab");
        const std::string file = dir.write("lab.xml", text);
        const qeltest::ProgramRun run = RunTicket({file}, Root());
        EXPECT_EQ(run.exitStatus, 1) << run.err;
        EXPECT_EQ(run.err,
                  "qelRipTicket: " + file + ": the job failed: line " +
                      std::to_string(LineOf(text, "<Object Id=\"1\"")) +
                      ": the Object 1 of the Page 1 cannot be made of " + std::to_string(bits) +
                      (bits == 1 ? " bit" : " bits") +
                      " a channel on a Lab page: a Lab page has no depth below 8 bits in any format; "
                      "give BitsPerComponent 8 or 16\n");
        EXPECT_EQ(run.out, "");
        EXPECT_FALSE(fs::exists(dir.path() / "lab.tif"));
    }
}

// A 16-bit page written as JPEG, at 8 bits, is warned of as the ticket's
// other warnings are: the program, then the ticket. Before, the ticket was
// left out.
TEST_F(RipTicketMessages, ASixteenBitPageWrittenAsJpegIsWarnedOfNamingTheTicket)
{
    TTicket ticket;
    ticket.format = "jpg";
    ticket.output = "    <BitsPerComponent>16</BitsPerComponent>\n";
    const std::string file = dir.write("deep.xml", ticket.Text("deep"));
    const qeltest::ProgramRun run = RunTicket({file}, Root());
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(run.err,
              "qelRipTicket: " + file +
                  ": The page 1 is of 16 bits a channel, which .jpg files hold at 8 bits: it is written "
                  "at 8 bits (OutputFormat tif, png or psd keeps 16)\n");
    EXPECT_TRUE(fs::is_regular_file(dir.path() / "deep.jpg"));
}

// A job stopped by its time cap fails saying the cap, and only it: what the
// stop made the engine report (the page's render cut short, the Cancel) is
// its consequence and goes to the log. Before, both were added to the
// cap's line.
TEST_F(RipTicketMessages, AJobStoppedByItsTimeCapFailsSayingTheCapOnly)
{
    dir.write("root/home/qelRipMonitor/Preferences/qelRipMonitor.xml",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Preferences><MaxJobSeconds>2</MaxJobSeconds>"
              "</Preferences>\n");
    dir.write("loops.ps", "%!PS\n{ } loop\nshowpage\n");
    const std::string ticket = dir.write("loops.xml", ripticket::TicketWithSource("loops.ps"));
    const fs::path output = dir.path() / "loops.tif";
    const qeltest::ProgramRun run = ripticket::RunTicketBounded({ticket, "-o", output.string()}, Root());
    EXPECT_EQ(run.exitStatus, 1) << run.out << run.err;
    EXPECT_EQ(run.err, "qelRipTicket: " + ticket +
                           ": the job failed: The job ran for more than the limit of 2 seconds a job "
                           "(MaxJobSeconds) and was stopped\n");
    EXPECT_EQ(run.out, "");
    EXPECT_FALSE(fs::exists(output));
}

// A wrong command line names the word it refuses before the usage, and the
// job is not run. Before, each gave the usage alone.
TEST_F(RipTicketMessages, AWrongCommandLineNamesTheWordItRefuses)
{
    const std::string file = dir.write("plain.xml", TTicket().Text("plain"));
    const std::string usage =
        "usage: qelRipTicket <ticket.xml|ticket.xjb> [-o output-file] [-p rip-settings.xml]\n";
    const struct {
        std::vector<std::string> arguments;
        std::string said;
    } cases[] = {
        {{file, "-o"}, "-o needs the output file"},
        {{file, "-p"}, "-p needs the RIP settings file"},
        {{file, "--bogus"}, "unknown option --bogus"},
        {{file, "other.xml"}, "one ticket only, not " + file + " and other.xml"},
        {{}, "no ticket named"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.said);
        const qeltest::ProgramRun run = RunTicket(c.arguments, Root());
        EXPECT_EQ(run.exitStatus, 2) << run.err;
        EXPECT_EQ(run.err, "qelRipTicket: " + c.said + "\n" + usage);
        EXPECT_EQ(run.out, "");
        EXPECT_FALSE(fs::exists(dir.path() / "plain.tif"));
    }
}

} // namespace
