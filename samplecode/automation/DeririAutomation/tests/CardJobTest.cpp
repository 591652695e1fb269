// Card jobs: the package's names and folders, the job XML's elements and
// text forms, sources without duplicates and with distinct data-folder
// names, the output settings, the zipped container (checked with Debian's
// unzip and xmllint) and the queue monitor's start (one argument, detached,
// nothing left unreaped), end to end through the job saver.
#include "UXmlCardJob.h"

#include "../../../../legacy/Image/LayerFilters/tests/LayerFiltersTestSupport.h"
#include "CCard.h"
#include "CLayoutEnvelopItem.h"
#include "CLayoutFilterRectItem.h"
#include "CStPrefColorSettings.h"
#include "CStProfileList.h"
#include "CardTestSupport.h"
#include "ColorationsGlobals.h"
#include "ColorationsJobFiles.h"
#include "NColoration.h"
#include "NColorations.h"
#include "NInkScheme.h"
#include "NPath.h"
#include "NProfile.h"
#include "TempDir.h"
#include "Utf8Path.h"
#include "VipsIO.h"
#include "qelCMM.h"

#include <Poco/DOM/DOMParser.h>
#include <Poco/DOM/Document.h>
#include <Poco/DOM/Element.h>
#include <Poco/DOM/NamedNodeMap.h>
#include <Poco/DOM/NodeList.h>
#include <Poco/AutoPtr.h>
#include <gtest/gtest.h>
#include <lcms2.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <sys/wait.h>
#include <thread>

namespace {

namespace fs = std::filesystem;
const std::string kMark = "\xEF\xBB\xBF";

// Paths come back from the job code with a leading byte-order mark. It has to go before they
// become file system paths, where it would count as part of the name.
std::string plain(const std::string& s)
{
    return NString::RemoveBOMEncoding(s);
}

// Binary, so that zip containers and profiles compare byte for byte. A file that cannot be opened
// gives an empty string, which then shows up as a failed comparison.
std::string read(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Replaces the file's earlier content. The parent folder must exist already, since a stream does
// not create folders and a failed open goes unreported here.
void write(const fs::path& file, const std::string& text)
{
    std::ofstream(file, std::ios::binary) << text;
}

// A command's standard output and status.
std::pair<int, std::string> run(const std::string& command)
{
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return {-1, out};
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        out.append(buffer, n);
    // The output has been read to its end before the pipe is closed. The first value is the wait
    // status and not the exit code: a command that exits with 1 gives 256, so callers compare it
    // with 0 only.
    return {pclose(pipe), out};
}

// Single quotes keep the spaces in names such as "card Data" together in the shell. The path
// itself must not hold a single quote.
std::string quoted(const fs::path& path)
{
    return "'" + path.string() + "'";
}

// Builds a print scheme from XML fragments. `options` goes inside ProcessingOptions and `paths`
// inside WorkingPaths, while `extra` lands directly under the root, ahead of JobSettings; that is
// where the engine, ink set and output profile elements belong. The fragments go in as they are,
// so they must be well-formed.
std::unique_ptr<NInkScheme> scheme(const std::string& options, const std::string& paths = "",
                                   const std::string& extra = "")
{
    const std::string xml = "<PrintScheme Name=\"Jobs\">" + extra + "<JobSettings><WorkingPaths>" + paths +
                            "</WorkingPaths><ProcessingOptions>" + options +
                            "</ProcessingOptions></JobSettings></PrintScheme>";
    return std::make_unique<NInkScheme>(xml.c_str(), unsigned(xml.size()));
}

using Element = Poco::XML::Element;

// Owns the document. The element pointers taken from root() point into it and are valid only as
// long as some Parsed still holds that document.
struct Parsed {
    Poco::AutoPtr<Poco::XML::Document> document;
    Element* root() const { return document->documentElement(); }
};

// The smart pointer takes over the reference that the parser hands out. Malformed text throws,
// which Google Test reports as a failure of the running test.
Parsed parse(const std::string& text)
{
    Poco::XML::DOMParser parser;
    return Parsed{parser.parseString(text)};
}

// Skips text nodes, so indentation between elements does not shift the indices. A null parent
// gives an empty list, so a missing element appears as a wrong size instead of a crash.
std::vector<Element*> children(Element* parent)
{
    std::vector<Element*> out;
    for (Poco::XML::Node* n = parent ? parent->firstChild() : nullptr; n; n = n->nextSibling())
        if (auto* e = dynamic_cast<Element*>(n))
            out.push_back(e);
    return out;
}

std::vector<std::string> names(Element* parent)
{
    std::vector<std::string> out;
    for (Element* e : children(parent))
        out.push_back(e->nodeName());
    return out;
}

// Attribute names and values in document order.
std::vector<std::pair<std::string, std::string>> attributes(Element* e)
{
    std::vector<std::pair<std::string, std::string>> out;
    // The map is created for the caller, who has to release it; the smart pointer does so.
    Poco::AutoPtr<Poco::XML::NamedNodeMap> map = e->attributes();
    for (unsigned long i = 0; i < map->length(); ++i)
        out.emplace_back(map->item(i)->nodeName(), map->item(i)->nodeValue());
    return out;
}

// The general-purpose flags of every central directory entry.
std::vector<uint16_t> entryFlags(const std::string& zip)
{
    std::vector<uint16_t> out;
    // Looks for the signature of a central directory entry, whose flags are the two bytes at
    // offset 8, low byte first. The bytes 00 08 thus give 0x0800. The search goes on 4 bytes
    // later, behind the signature just found.
    for (size_t at = zip.find("PK\x01\x02"); at != std::string::npos; at = zip.find("PK\x01\x02", at + 4))
        out.push_back(uint16_t(uint8_t(zip[at + 8]) | uint8_t(zip[at + 9]) << 8));
    return out;
}

// The image engine that writes the document copies ends once, after all
// tests (it cannot start again in one process).
class EngineEnvironment : public ::testing::Environment {
public:
    void TearDown() override { qelhost::endEngine(); }
};
// The variable exists for its initializer, which registers the environment before main runs.
// Google Test owns the object from then on and calls its TearDown after the last test.
const ::testing::Environment* const kEngine = ::testing::AddGlobalTestEnvironment(new EngineEnvironment);

// A layout envelope over a recording layout layer, as the card keeps them.
struct RecordingLayoutLayerHolder {
    RecordingLayoutLayerHolder(PSChannelPortsSuite1* suite, CMemoryController* controller)
        : layer(suite, controller),
          envelop(std::make_unique<CLayoutEnvelopItem>(controller, nullptr, &marked, &layer, &filler))
    {
    }
    // The declaration order matters. Members are built from top to bottom, and the envelope takes
    // the addresses of `marked`, `layer` and `filler`. Being last, it is built after them and
    // destroyed before them.
    cardtest::FakeMarked ten{10};
    CLayoutEnvelopItem::TContainer marked{&ten};
    cardtest::RecordingFiller filler;
    cardtest::RecordingLayoutLayer layer;
    std::unique_ptr<CLayoutEnvelopItem> envelop;
};

class CardJob : public layerfilterstest::LayerFiltersTest {
protected:
    void SetUp() override
    {
        LayerFiltersTest::SetUp();
        // The document copies are PSD and PSB files of the image engine.
        qelhost::addEngineFileFormats();
        card = std::make_unique<CCard>(&controller, nullptr);
        // Two unequal sides, one with a fraction, so that swapped sides and the text form of a
        // fraction both show in the job XML.
        card->SetWidthPt(200.5, 1);
        card->SetHeightPt(100, 1);
        // Gives the valid coloration indices 0 to 2. Tests use -1 for a rectangle without a
        // coloration and 7 for an index that does not exist.
        for (int i = 0; i < 3; ++i) {
            NColoration coloration;
            colorations.PushBack(&coloration, true);
        }
        info.width = 120;
        info.height = 80;
        info.resolution = 150;
    }
    void TearDown() override
    {
        // The card was built on the fixture's memory controller, so it goes before the base class
        // tears down.
        card.reset();
        LayerFiltersTest::TearDown();
    }
    // Adds a rectangle of 40 by 30.25 points to the card and gives it a coloration index. The
    // scale of 1 in the setters leaves the numbers as they are.
    CLayoutFilterRectItem* rect(int32_t index, double top, double left)
    {
        CLayoutFilterRectItem* item = card->NewFilterRect(nullptr, nullptr, 0);
        item->SetTopPt(top, 1);
        item->SetLeftPt(left, 1);
        item->SetWidthPt(40, 1);
        item->SetHeightPt(30.25, 1);
        item->SetDataIndex(index);
        return item;
    }
    // `jobPath` goes in as the chosen path and comes back as the path of what was written, so a
    // caller that saves twice must set it again. The space is 2, which the job writes as CMYK, at
    // resolution 150 with 8 bits.
    int16_t save(std::string& jobPath, NInkScheme* s, const std::string& document = "/work/Design.psd",
                 const std::string& systemInfo = "", const std::string& infoLayout = "")
    {
        return UXmlCardJob::SaveCard(jobPath, s, card.get(), 2, "", 150, 8, &info, kMark + document, systemInfo,
                                     infoLayout, &colorations);
    }
    // The folders the package's private folders are made in.
    size_t privateFolders() const
    {
        size_t count = 0;
        std::error_code error;
        // With the error code, a temporary folder that cannot be opened gives an end iterator and
        // a count of 0 instead of an exception. Searching backwards from position 0 can match only
        // at the start, so the comparison adds 1 for a name with the prefix and 0 for others.
        for (const auto& e : fs::directory_iterator(plain(NPath::Temp().DataBOM(NString::kEncodingUTF8)), error))
            count += e.path().filename().string().rfind("qelCardJob.", 0) == 0;
        return count;
    }

    std::unique_ptr<CCard> card;
    NColorations colorations;
    TDocumentInfo info{};
};

// Saves one card as a container and follows it through: the returned path, the zip entries, the
// unpacked XML, and finally the colorations file read back by the application's own class. The
// checks build on each other, which is why a failed unzip ends the test.
TEST_F(CardJob, AContainerHoldsThePackageUnderItsNameAndReplacesThePreviousOne)
{
    rgbDocument(120, 80, 150);
    // The four rectangles use the indices 2, -1, 0 and 2. That makes three objects, and in order
    // of first use coloration 2 becomes 0 and coloration 0 becomes 1, so the objects carry the
    // indices 0, 1 and 0.
    rect(2, 10, 5);
    rect(-1, 0, 0); // no coloration: no object, no id used
    rect(0, -4, -3);
    rect(2, 1, 1);
    card->SetHorizontal(true);
    auto s = scheme("<OutputFormat>tif</OutputFormat>");
    const fs::path container = dir().path() / "card.xjb";
    // A file that is no zip at all stands at the container's path. If it were appended to or left
    // in place, the listing below would not match.
    write(container, "an old container");
    // Compared as a difference, because the shared temporary folder may hold folders from other
    // runs.
    const size_t before = privateFolders();

    std::string jobPath = kMark + (dir().path() / "card.job").string();
    ASSERT_EQ(save(jobPath, s.get()), 0);
    // The extension of the chosen path is replaced: "card.job" goes in, "card.xjb" comes out,
    // still with the byte-order mark.
    EXPECT_EQ(jobPath, kMark + container.string());
    EXPECT_EQ(privateFolders(), before);
    EXPECT_FALSE(fs::exists(dir().path() / "card"));

    // Debian's unzip reads it; every entry begins with the package's name
    // and has its name flagged as UTF-8.
    const auto [status, listing] = run("unzip -Z1 " + quoted(container));
    ASSERT_EQ(status, 0) << listing;
    std::istringstream lines(listing);
    std::vector<std::string> entries;
    for (std::string line; std::getline(lines, line);)
        entries.push_back(line);
    // The order of the entries inside the zip is not part of what is checked.
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, (std::vector<std::string>{"card/card Data/Colorations.xcm", "card/card Data/Design.psd",
                                                 "card/card.xml"}));
    for (uint16_t flags : entryFlags(read(container)))
        EXPECT_EQ(flags & 0x800, 0x800);

    const fs::path out = dir().path() / "unzipped";
    ASSERT_EQ(run("unzip -q " + quoted(container) + " -d " + quoted(out)).first, 0);
    const fs::path xml = out / "card" / "card.xml";
    EXPECT_EQ(run("xmllint --noout " + quoted(xml)).first, 0);

    const Parsed job = parse(read(xml));
    EXPECT_EQ(job.root()->nodeName(), "Job");
    EXPECT_EQ(names(job.root()), (std::vector<std::string>{"Sources", "Layout", "Output", "PrintScheme"}));
    // The document comes first and gets id 0, the colorations file gets id 1. The objects below
    // refer to these ids as "SourceID" and "coloID".
    const std::vector<Element*> sources = children(job.root()->getChildElement("Sources"));
    ASSERT_EQ(sources.size(), 2u);
    EXPECT_EQ(attributes(sources[0]),
              (std::vector<std::pair<std::string, std::string>>{{"Id", "0"}, {"URL", "card Data/Design.psd"}}));
    EXPECT_EQ(sources[1]->getAttribute("URL"), "card Data/Colorations.xcm");

    // A horizontal card swaps its sides; ids stay consecutive.
    Element* page = job.root()->getChildElement("Layout")->getChildElement("Page");
    // The card is 200.5 wide and 100 high. Being horizontal, it is written with width 100 and
    // height 200.5.
    EXPECT_EQ(attributes(page), (std::vector<std::pair<std::string, std::string>>{
                                    {"Id", "0"}, {"width", "100 point"}, {"height", "200.5 point"}}));
    const std::vector<Element*> objects = children(page->getChildElement("Objects"));
    ASSERT_EQ(objects.size(), 3u);
    EXPECT_EQ(attributes(objects[0]),
              (std::vector<std::pair<std::string, std::string>>{{"Id", "0"},
                                                                {"SourceID", "0"},
                                                                {"top", "10 point"},
                                                                {"left", "5 point"},
                                                                {"width", "40 point"},
                                                                {"height", "30.25 point"},
                                                                {"iccID", "0"}}));
    EXPECT_EQ(names(objects[0]), (std::vector<std::string>{"Transformations", "SourceOffset", "SourceSize"}));
    // Colorations renumbered in first-use order: 2 then 0.
    Element* coloration = objects[0]->getChildElement("Transformations")->getChildElement("Coloration");
    EXPECT_EQ(attributes(coloration),
              (std::vector<std::pair<std::string, std::string>>{
                  {"coloID", "1"}, {"specialcolor", "0"}, {"index", "0"}}));
    EXPECT_EQ(objects[1]->getAttribute("Id"), "1");
    // This is the rectangle placed at top -4 and left -3. Its top is raised to 0, while its left
    // keeps the negative value.
    EXPECT_EQ(objects[1]->getAttribute("top"), "0 point");
    EXPECT_EQ(objects[1]->getAttribute("left"), "-3 point");
    EXPECT_EQ(objects[1]->getChildElement("Transformations")->getChildElement("Coloration")->getAttribute("index"),
              "1");
    EXPECT_EQ(objects[2]->getChildElement("Transformations")->getChildElement("Coloration")->getAttribute("index"),
              "0");
    EXPECT_EQ(objects[0]->getChildElement("SourceOffset")->getAttribute("x").find(" point"), 4u); // "0.00 point"

    // The job's colorations hold the two used ones; the caller's card is untouched.
    NColorations written(NPath(qeltest::Utf8(out / "card" / "card Data" / "Colorations.xcm")), -1, nullptr,
                         nullptr, 0);
    // Two of the fixture's three colorations are used, and the unused one at index 1 is left out
    // of the job.
    EXPECT_EQ(written.Size(), 2);
    EXPECT_EQ(card->GetFilterRects()[0]->GetDataIndex(), 2);

    Element* output = job.root()->getChildElement("Output");
    // The package's name joined with the scheme's OutputFormat.
    EXPECT_EQ(output->getChildElement("OutputFileName")->innerText(), "card.tif");
    EXPECT_EQ(output->getChildElement("Space")->innerText(), "CMYK");
}

TEST_F(CardJob, WithoutAContainerThePackageStaysBesideTheChosenPath)
{
    rect(0, 0, 0);
    // Switches the filter rectangles off without removing them. The one added above must then be
    // missing from the page.
    card->EnableFilterRects(0);
    auto s = scheme("<CreateXJB>no</CreateXJB><CopySource>no</CopySource>");
    std::string jobPath = kMark + (dir().path() / "card.job").string();
    ASSERT_EQ(save(jobPath, s.get()), 0);
    const fs::path xml = dir().path() / "card" / "card.xml";
    // Without a container the returned path is that of the XML inside the package folder, not the
    // folder itself.
    EXPECT_EQ(jobPath, kMark + xml.string());
    EXPECT_TRUE(fs::is_directory(dir().path() / "card" / "card Data"));
    EXPECT_FALSE(fs::exists(dir().path() / "card.xjb"));
    const Parsed job = parse(read(xml));
    // Referred to by path, not copied; disabled rectangles give an empty page.
    EXPECT_EQ(children(job.root()->getChildElement("Sources"))[0]->getAttribute("URL"), "/work/Design.psd");
    EXPECT_TRUE(children(job.root()->getChildElement("Layout")->getChildElement("Page")->getChildElement("Objects"))
                    .empty());
    EXPECT_FALSE(fs::exists(dir().path() / "card" / "card Data" / "Design.psd"));
    // Loading is refused with -43 although the XML exists at that path: it was parsed just above.
    EXPECT_EQ(UXmlCardJob::LoadCard(xml.string(), card.get()), -43);
}

// The document path "/work/" ends without a file name, so there is nothing the job could refer to.
// A copy is written even though CopySource says no, under the name "Untitled".
TEST_F(CardJob, UntitledAndLargeDocumentsAreCopiedAndTheLastCopyIsReused)
{
    rgbDocument(120, 80, 150);
    auto s = scheme("<CreateXJB>no</CreateXJB><CopySource>no</CopySource>");
    struct Case {
        // A PSD file holds at most 30000 pixels a side, so one pixel more has to switch the copy
        // to the large document format, PSB.
        double width;
        const char* file;
    } cases[] = {{30000, "Untitled.psd"}, {30001, "Untitled.psb"}};
    for (const Case& c : cases) {
        info.width = c.width;
        info.height = 10;
        std::string jobPath = kMark + (dir().path() / (std::string("u") + c.file)).string();
        ASSERT_EQ(save(jobPath, s.get(), "/work/"), 0) << c.file;
        // The package is found through the returned XML path, so the test does not repeat the rule
        // that turns a chosen path into a package name.
        const fs::path package = fs::path(plain(jobPath)).parent_path();
        const Parsed job = parse(read(plain(jobPath)));
        EXPECT_EQ(children(job.root()->getChildElement("Sources"))[0]->getAttribute("URL"),
                  package.filename().string() + " Data/" + c.file);
        EXPECT_TRUE(fs::exists(package / (package.filename().string() + " Data") / c.file)) << c.file;
    }
    // The remembered copy is static and outlives this test. Left set, it could make a later test
    // skip a copy that it expects.
    UXmlCardJob::sLastSavedCopy.clear();
}

TEST_F(CardJob, ASourcesFolderTakesTheCopyAndTheLastCopyIsNotSavedAgain)
{
    rgbDocument(120, 80, 150);
    // Neither of the two folder levels exists yet, so the save has to create both.
    const fs::path folder = dir().path() / "sources" / "deep";
    auto s = scheme("<CreateXJB>no</CreateXJB>", "<Path var=\"$SourcesFolder\" URL=\"" + folder.string() + "\"/>");
    std::string jobPath = kMark + (dir().path() / "card.job").string();
    ASSERT_EQ(save(jobPath, s.get()), 0);
    // The file goes to the real folder, while the job's URL keeps the variable "$SourcesFolder"
    // unexpanded. The parsed document in the next statement is a temporary; it lives until the end
    // of that statement, which is long enough for the attribute to be read.
    EXPECT_TRUE(fs::exists(folder / "Design.psd"));
    EXPECT_EQ(children(parse(read(plain(jobPath))).root()->getChildElement("Sources"))[0]->getAttribute("URL"),
              "$SourcesFolder/Design.psd");
    // With the file gone, a second save that wrote it again would be noticed. It stays missing, so
    // the remembered copy is relied on without a look at the disk.
    fs::remove(folder / "Design.psd");
    // The first save replaced the chosen path with the XML's path, so it is set anew.
    jobPath = kMark + (dir().path() / "card.job").string();
    ASSERT_EQ(save(jobPath, s.get()), 0);
    EXPECT_FALSE(fs::exists(folder / "Design.psd"));
    UXmlCardJob::sLastSavedCopy.clear();
}

// Both the system information and the information layout are called "info.xml" but come from
// different folders. Copied under one name, the second would overwrite the first; the different
// contents show which file ended up where.
TEST_F(CardJob, TwoFilesOfOneNameKeepDistinctDataFolderNames)
{
    fs::create_directories(dir().path() / "a");
    fs::create_directories(dir().path() / "b");
    write(dir().path() / "a" / "info.xml", "<System/>");
    write(dir().path() / "b" / "info.xml", "<Layout/>");
    auto s = scheme("<CreateXJB>no</CreateXJB><CopySource>no</CopySource>");
    std::string jobPath = kMark + (dir().path() / "card.job").string();
    ASSERT_EQ(save(jobPath, s.get(), "/work/Design.psd", (dir().path() / "a" / "info.xml").string(),
                   (dir().path() / "b" / "info.xml").string()),
              0);
    const Parsed job = parse(read(plain(jobPath)));
    const std::vector<Element*> sources = children(job.root()->getChildElement("Sources"));
    ASSERT_EQ(sources.size(), 4u);
    EXPECT_EQ(sources[1]->getAttribute("URL"), "card Data/info.xml");
    // The second file of the same name gets a number before its extension, "info_1.xml", and the
    // reference uses the name the file really got.
    EXPECT_EQ(sources[3]->getAttribute("URL"), "card Data/info_1.xml");
    const fs::path data = dir().path() / "card" / "card Data";
    EXPECT_EQ(read(data / "info.xml"), "<System/>");
    EXPECT_EQ(read(data / "info_1.xml"), "<Layout/>");

    UXmlCardJob::TSources list;
    // The returned value is the source's id, which is its position in the list. Adding "x" again
    // returns its first id, 0, and does not make a third entry.
    EXPECT_EQ(UXmlCardJob::_addSourceToVector(list, "x"), 0);
    EXPECT_EQ(UXmlCardJob::_addSourceToVector(list, "y"), 1);
    EXPECT_EQ(UXmlCardJob::_addSourceToVector(list, "x"), 0);
    EXPECT_TRUE(UXmlCardJob::_existSourceInVector(list, "y"));
    EXPECT_FALSE(UXmlCardJob::_existSourceInVector(list, "z"));
}

TEST_F(CardJob, ObjectsWithoutAColorationOrWithAMissingOne)
{
    CLayoutFilterRectItem* none = rect(-1, 0, 0);
    CLayoutFilterRectItem* missing = rect(7, 0, 0);
    NXML object;
    // Starts as true, so that the false expected below must have been set by the call.
    bool written = true;
    // A rectangle without a coloration is no error: the code is 0 and `written` alone tells the
    // caller to leave the object out and keep the id for the next one. Index 7, with three
    // colorations present, is an error.
    EXPECT_EQ(UXmlCardJob::XmlLayoutFilterRectItem(none, &colorations, 0, 0, 1, -1, object, written), 0);
    EXPECT_FALSE(written);
    EXPECT_EQ(UXmlCardJob::XmlLayoutFilterRectItem(missing, &colorations, 0, 0, 1, -1, object, written), -109);
    EXPECT_FALSE(written);
    // With an information layout id, "idatID" follows "coloID".
    CLayoutFilterRectItem* shown = rect(1, 0, 0);
    // Called directly, the numbers can be followed into the XML: 4 becomes the object's "Id", 1
    // the "coloID" and 3 the "idatID". The calls above pass -1 as the information layout id, which
    // stands for none. The coloration index 1 is written unchanged here.
    ASSERT_EQ(UXmlCardJob::XmlLayoutFilterRectItem(shown, &colorations, 4, 0, 1, 3, object, written), 0);
    EXPECT_TRUE(written);
    std::ostringstream text;
    object.SaveToStream(text, 0);
    const Parsed parsed = parse(text.str());
    EXPECT_EQ(parsed.root()->getAttribute("Id"), "4");
    EXPECT_EQ(attributes(parsed.root()->getChildElement("Transformations")->getChildElement("Coloration")),
              (std::vector<std::pair<std::string, std::string>>{
                  {"coloID", "1"}, {"idatID", "3"}, {"specialcolor", "0"}, {"index", "1"}}));
}

TEST_F(CardJob, ALayoutObjectCarriesItsLayoutSettingsAndIsClampedAtTheCard)
{
    RecordingLayoutLayerHolder holder(suite(), &controller);
    CLayoutEnvelopItem& envelop = *holder.envelop;
    // Both negative positions are expected as 0, unlike the filter rectangle in the container
    // test, which keeps its negative left.
    envelop.SetTopPt(-2, 1);
    envelop.SetLeftPt(-3, 1);
    envelop.SetRate(0.5);
    envelop.SetHorizontal(true);
    envelop.SetDataIndex(2);
    NXML object;
    bool written = false;
    // Of the numbers passed, 3 becomes the object's "Id", 1 the "coloID", 4 the "lytID" and 150
    // the "resolution". The two -1 values add no attributes: a colour profile id is checked to be
    // absent.
    ASSERT_EQ(UXmlCardJob::XmlLayoutEnvelopItemItem(&envelop, &colorations, 3, 0, 1, -1, -1, 4, 150, object,
                                                    written),
              0);
    EXPECT_TRUE(written);
    std::ostringstream text;
    object.SaveToStream(text, 0);
    const Parsed parsed = parse(text.str());
    EXPECT_EQ(parsed.root()->getAttribute("Id"), "3");
    EXPECT_EQ(parsed.root()->getAttribute("top"), "0 point");
    EXPECT_EQ(parsed.root()->getAttribute("left"), "0 point");
    EXPECT_FALSE(parsed.root()->hasAttribute("iccID"));
    // Unlike a filter rectangle, a layout object has no source offset and no source size.
    EXPECT_EQ(names(parsed.root()), (std::vector<std::string>{"Transformations"}));
    const std::vector<Element*> transformations = children(parsed.root()->getChildElement("Transformations"));
    ASSERT_EQ(transformations.size(), 1u);
    const auto got = attributes(transformations[0]);
    // The count pins the whole set, while the values are checked at selected positions. The rate
    // of 0.5 is written as the percentage 50, and the horizontal direction as "H".
    ASSERT_EQ(got.size(), 10u);
    EXPECT_EQ(got[0], (std::pair<std::string, std::string>{"coloID", "1"}));
    EXPECT_EQ(got[1], (std::pair<std::string, std::string>{"specialcolor", "0"}));
    EXPECT_EQ(got[2], (std::pair<std::string, std::string>{"lytID", "4"}));
    EXPECT_EQ(got[3], (std::pair<std::string, std::string>{"index", "2"}));
    EXPECT_EQ(got[4], (std::pair<std::string, std::string>{"factor", "50"}));
    EXPECT_EQ(got[6], (std::pair<std::string, std::string>{"bodyDir", "H"}));
    EXPECT_EQ(got[9], (std::pair<std::string, std::string>{"resolution", "150"}));
}

TEST_F(CardJob, OutputSettingsFollowTheSpaceAndTheOptions)
{
    // Space 1 has no text of its own. Its element is still written, only empty, so the list of
    // expected elements is the same for all four cases.
    struct Case {
        int16_t space;
        const char* text;
    } cases[] = {{0, "RGB"}, {1, ""}, {2, "CMYK"}, {3, "LAB"}};
    const fs::path data = dir().path() / "pkg Data";
    fs::create_directories(data);
    for (const Case& c : cases) {
        auto s = scheme("<OutputFormat>tif</OutputFormat>");
        NXML output;
        output.Create("Output");
        // The resolution 300.5 has to keep its fraction in the text, and the output name "card_1"
        // gets the format as its extension.
        ASSERT_EQ(UXmlCardJob::XmlOutput(data.string(), s.get(), "card_1", c.space, "", 300.5, 16, nullptr, "", output),
                  0);
        std::ostringstream text;
        output.SaveToStream(text, 0);
        const Parsed parsed = parse(text.str());
        EXPECT_EQ(parsed.root()->getChildElement("Space")->innerText(), c.text) << c.space;
        std::vector<std::string> expected{"WorkingProfile", "Space",           "BitsPerComponent", "ResolutionX",
                                          "ResolutionY",    "ResolutionUnits", "OutputFileName"};
        std::vector<std::string> got = names(parsed.root());
        // An output profile may or may not be written here, so it is taken out before the
        // remaining elements and their order are compared.
        got.erase(std::remove(got.begin(), got.end(), "OutputProfile"), got.end());
        EXPECT_EQ(got, expected) << c.space;
        EXPECT_EQ(parsed.root()->getChildElement("ResolutionX")->innerText(), "300.5");
        EXPECT_EQ(parsed.root()->getChildElement("BitsPerComponent")->innerText(), "16");
        EXPECT_EQ(parsed.root()->getChildElement("OutputFileName")->innerText(), "card_1.tif");
        // Two working profiles, RGB and CMYK, are written whatever the output space is.
        EXPECT_EQ(names(parsed.root()->getChildElement("WorkingProfile")),
                  (std::vector<std::string>{"Profile", "Profile"}));
    }
    // A compression type gives the encoding options.
    auto s = scheme("<OutputCompressionType>LZW</OutputCompressionType>");
    NXML output;
    output.Create("Output");
    ASSERT_EQ(UXmlCardJob::XmlOutput(data.string(), s.get(), "card", 0, "", 72, 8, nullptr, "", output), 0);
    std::ostringstream text;
    output.SaveToStream(text, 0);
    const Parsed parsed = parse(text.str());
    EXPECT_EQ(parsed.root()->getChildElement("OutputEncodingOptions")->getChildElement("CompressionType")->innerText(),
              "LZW");
}

TEST_F(CardJob, ABuiltInWorkingProfileIsReferencedByItsKeyAndNothingIsWritten)
{
    const fs::path data = dir().path() / "pkg Data";
    fs::create_directories(data);
    // The working profiles are settings shared by the whole process, so they are kept here and put
    // back after the call.
    NString rgb, cmyk;
    CStPrefColorSettings::GetRGBWorkingProfile(rgb);
    CStPrefColorSettings::GetCMYKWorkingProfile(cmyk);
    CStPrefColorSettings::SetRGBWorkingProfile("Generic sRGB Profile");
    CStPrefColorSettings::SetCMYKWorkingProfile("");
    auto s = scheme("<CopyProfile>yes</CopyProfile>");
    NXML output;
    output.Create("Output");
    const int16_t code = UXmlCardJob::XmlOutput(data.string(), s.get(), "card", 0, "", 72, 8, nullptr, "", output);
    // Put back before the first assertion, because a failed ASSERT leaves the test at once and
    // would hand the changed settings to the following tests.
    CStPrefColorSettings::SetRGBWorkingProfile(rgb);
    CStPrefColorSettings::SetCMYKWorkingProfile(cmyk);
    ASSERT_EQ(code, 0);
    std::ostringstream text;
    output.SaveToStream(text, 0);
    const Parsed parsed = parse(text.str());
    const std::vector<Element*> profiles = children(parsed.root()->getChildElement("WorkingProfile"));
    ASSERT_EQ(profiles.size(), 2u);
    EXPECT_EQ(profiles[0]->getAttribute("Description"), "Generic sRGB Profile");
    // Asks for "@" as the first character: the reference is a key and not a file name. Since there
    // is no file to carry along, the data folder stays empty even with CopyProfile set to yes.
    EXPECT_EQ(profiles[0]->getAttribute("Filename").rfind("@", 0), 0u) << profiles[0]->getAttribute("Filename");
    // An empty name: only the space.
    EXPECT_EQ(attributes(profiles[1]), (std::vector<std::pair<std::string, std::string>>{{"Space", "CMYK"}}));
    EXPECT_TRUE(fs::is_empty(data));
}

TEST_F(CardJob, AConfiguredEngineWritesItsSettingsAndAnEmptyInkSet)
{
    const fs::path data = dir().path() / "pkg Data";
    fs::create_directories(data);
    const fs::path schemeFolder = dir().path() / "Schemes";
    fs::create_directories(schemeFolder);
    // Only the configuration is put on disk. The variables file "vars.txt" is not, and its
    // reference is expected in the XML all the same.
    write(schemeFolder / "engine.cfg", "cfg");
    // Two schemes play a part: the job's scheme gives the processing options, and the card's
    // scheme gives the engine, its configuration and the inks. This card scheme has no inks, which
    // gives an ink set of 0 channels instead of no element.
    auto jobScheme = scheme("<OutputMultichannelSpace>cmyk</OutputMultichannelSpace>");
    auto cardScheme = scheme("", "", R"(<Chromund Version="2" Configuration="engine.cfg" Variables="vars.txt"/>)");
    NXML output;
    output.Create("Output");
    ASSERT_EQ(UXmlCardJob::XmlOutput(data.string(), jobScheme.get(), "card", 2, "", 72, 8, cardScheme.get(),
                                     schemeFolder.string(), output),
              0);
    std::ostringstream text;
    output.SaveToStream(text, 0);
    const Parsed parsed = parse(text.str());
    EXPECT_EQ(parsed.root()->getChildElement("Space")->innerText(), "CMYK");
    EXPECT_EQ(parsed.root()->getChildElement("InkSet")->getAttribute("NumChannels"), "0");
    EXPECT_TRUE(children(parsed.root()->getChildElement("InkSet")).empty());
    // References are relative to the package: the data folder's name followed by the name of the
    // scheme folder, into which the configuration is copied.
    EXPECT_EQ(parsed.root()->getChildElement("RipSettings")->getAttribute("Foldername"), "pkg Data/Schemes");
    EXPECT_EQ(attributes(parsed.root()->getChildElement("ChromundCMM")),
              (std::vector<std::pair<std::string, std::string>>{
                  {"ChromundCMMSettings", "pkg Data/Schemes/engine.cfg"},
                  {"ChromundCMMVariables", "pkg Data/Schemes/vars.txt"}}));
    EXPECT_EQ(read(data / "Schemes" / "engine.cfg"), "cfg");
}

// This engine element has no Version and no Configuration, just two texts. They are passed on as
// attributes, and with no file to copy there is no RipSettings element.
TEST_F(CardJob, AnEngineOfTheFirstVersionWritesItsTextsAndEveryInk)
{
    const fs::path data = dir().path() / "pkg Data";
    fs::create_directories(data);
    auto cardScheme = scheme("", "",
                             R"(<Chromund BaseConfig="base" ExtraParams="-x 1"/>)"
                             R"(<InkSet><Ink ID="3" ShortName="C" LongName="Cyan" RGB="0,255,255" ChromundPosition="1"/>)"
                             R"(<Ink ID="4" ShortName="M" LongName="Magenta" RGB="255,0,255"/></InkSet>)");
    auto jobScheme = scheme("");
    NXML output;
    output.Create("Output");
    ASSERT_EQ(UXmlCardJob::XmlOutput(data.string(), jobScheme.get(), "card", 0, "", 72, 8, cardScheme.get(), "",
                                     output),
              0);
    std::ostringstream text;
    output.SaveToStream(text, 0);
    const Parsed parsed = parse(text.str());
    // The space passed in is 0, which gives RGB without an engine. Here the card's engine and its
    // inks decide instead.
    EXPECT_EQ(parsed.root()->getChildElement("Space")->innerText(), "MULTICHANNEL");
    EXPECT_EQ(parsed.root()->getChildElement("RipSettings"), nullptr);
    EXPECT_EQ(attributes(parsed.root()->getChildElement("Chromund")),
              (std::vector<std::pair<std::string, std::string>>{{"BaseConfig", "base"}, {"ExtraParams", "-x 1"}}));
    Element* inkSet = parsed.root()->getChildElement("InkSet");
    ASSERT_NE(inkSet, nullptr);
    EXPECT_EQ(inkSet->getAttribute("NumChannels"), "2");
    const std::vector<Element*> inks = children(inkSet);
    ASSERT_EQ(inks.size(), 2u);
    EXPECT_EQ(attributes(inks[0]), (std::vector<std::pair<std::string, std::string>>{{"Id", "3"},
                                                                                      {"LongName", "Cyan"},
                                                                                      {"ShortName", "C"},
                                                                                      {"RGB", "0,255,255"},
                                                                                      {"ChromundPosition", "1"}}));
    // The second ink has no position in the scheme, so the attribute is left out and not written
    // as empty.
    EXPECT_FALSE(inks[1]->hasAttribute("ChromundPosition"));
    // The elements' order: the ink set before the engine's settings.
    const std::vector<std::string> order = names(parsed.root());
    EXPECT_LT(std::find(order.begin(), order.end(), "InkSet"), std::find(order.begin(), order.end(), "Chromund"));
}

// Profiles of our own, so that their checksums are none of the built-in ones.
std::string savedProfile(cmsHPROFILE h, const char* description)
{
    // Finishes a profile: it adds the description, by which the application looks profiles up, and
    // turns the profile into bytes. The handle is closed here, so the caller must not use it
    // afterwards.
    cmsMLU* mlu = cmsMLUalloc(nullptr, 1);
    cmsMLUsetASCII(mlu, "en", "US", description);
    cmsWriteTag(h, cmsSigProfileDescriptionTag, mlu);
    // Little CMS stores its own copy of a written tag, so the text can be freed before the profile
    // is saved.
    cmsMLUfree(mlu);
    cmsUInt32Number size = 0;
    // The first call has no buffer and only reports the size needed; the second one fills a buffer
    // of that size.
    cmsSaveProfileToMem(h, nullptr, &size);
    std::string bytes(size, '\0');
    cmsSaveProfileToMem(h, bytes.data(), &size);
    cmsCloseProfile(h);
    return bytes;
}

std::string rgbProfile(double gamma, const char* description)
{
    cmsCIExyY white;
    cmsWhitePointFromTemp(&white, 6504);
    const cmsCIExyYTRIPLE primaries = {{0.64, 0.33, 1}, {0.30, 0.60, 1}, {0.15, 0.06, 1}};
    // The gamma is what tells the RGB test profiles apart, 1.9 in one test and 2.05 in another,
    // since white point and primaries are the same.
    cmsToneCurve* curve = cmsBuildGamma(nullptr, gamma);
    cmsToneCurve* curves[3] = {curve, curve, curve};
    cmsHPROFILE h = cmsCreateRGBProfile(&white, &primaries, curves);
    // One curve serves all three channels, so it is freed once. The profile holds its own copies
    // by then.
    cmsFreeToneCurve(curve);
    return savedProfile(h, description);
}

// An output profile of `channels` inks over Lab (a flat table is enough:
// only its space is read).
std::string inkProfile(cmsColorSpaceSignature space, unsigned channels, const char* description)
{
    cmsHPROFILE h = cmsCreateProfilePlaceholder(nullptr);
    cmsSetProfileVersion(h, 2.1); // lut16 tables take a bare table
    cmsSetDeviceClass(h, cmsSigOutputClass);
    cmsSetColorSpace(h, space);
    cmsSetPCS(h, cmsSigLabData);
    cmsWriteTag(h, cmsSigMediaWhitePointTag, cmsD50_XYZ());
    // The two tables run in opposite directions: inks to three Lab values here, and three Lab
    // values to inks below. Two grid points per input keep them small; twelve inks need 2 to the
    // power of 12, or 4096, points. Each inserted stage belongs to its pipeline and is freed with
    // it.
    cmsPipeline* toLab = cmsPipelineAlloc(nullptr, channels, 3);
    cmsPipelineInsertStage(toLab, cmsAT_BEGIN, cmsStageAllocCLut16bit(nullptr, 2, channels, 3, nullptr));
    cmsWriteTag(h, cmsSigAToB0Tag, toLab);
    cmsPipelineFree(toLab);
    cmsPipeline* fromLab = cmsPipelineAlloc(nullptr, 3, channels);
    cmsPipelineInsertStage(fromLab, cmsAT_BEGIN, cmsStageAllocCLut16bit(nullptr, 2, 3, channels, nullptr));
    cmsWriteTag(h, cmsSigBToA0Tag, fromLab);
    cmsPipelineFree(fromLab);
    return savedProfile(h, description);
}

// Profile references: a profile that is only listed is exported, an installed
// one is copied or named in the engine's profile folder, and the reference
// always names the folder the file went to.
class CardJobProfiles : public CardJob {
protected:
    void SetUp() override
    {
        CardJob::SetUp();
        CStPrefColorSettings::GetRGBWorkingProfile(rgb);
        CStPrefColorSettings::GetCMYKWorkingProfile(cmyk);
        // Without a CMYK profile, the RGB one is the sole working profile that can put a file into
        // the data folder, so the checks for an empty folder depend on it alone.
        CStPrefColorSettings::SetCMYKWorkingProfile("");
        data = dir().path() / "pkg Data";
        fs::create_directories(data);
    }
    void TearDown() override
    {
        // The settings go back even after a failed assertion, since TearDown runs in that case
        // too.
        CStPrefColorSettings::SetRGBWorkingProfile(rgb);
        CStPrefColorSettings::SetCMYKWorkingProfile(cmyk);
        CardJob::TearDown();
    }
    // The RGB working profile's element for a scheme's options and paths.
    Element* workingRGB(const std::string& options, const std::string& paths = "")
    {
        auto s = scheme(options, paths);
        NXML output;
        output.Create("Output");
        EXPECT_EQ(UXmlCardJob::XmlOutput(data.string(), s.get(), "card", 0, "", 72, 8, nullptr, "", output), 0);
        std::ostringstream text;
        output.SaveToStream(text, 0);
        // Kept in the fixture because the returned element points into this document. The next
        // call replaces the document, so an element from an earlier call must not be used after
        // it.
        parsed = parse(text.str());
        const std::vector<Element*> profiles = children(parsed.root()->getChildElement("WorkingProfile"));
        return profiles.empty() ? nullptr : profiles[0];
    }
    std::string profilesPath(const fs::path& folder) const
    {
        return "<Path var=\"$ProfilesFolder\" URL=\"" + folder.string() + "\"/>";
    }

    // A print-scheme list entry as the colour engine's set-up adds them.
    static TProfileDesc engineEntry(const fs::path& file, const char* name, uint32_t checksum)
    {
        TProfileDesc entry;
        entry.name = name;
        entry.path = NString(file.string(), NString::kEncodingUTF8);
        entry.colorSpace = 5;
        // The checksum comes from the caller and is not computed from the file. Callers pass a
        // different one for each entry they add.
        entry.checksum = checksum;
        return entry;
    }

    CStProfileList list;
    NString rgb, cmyk;
    fs::path data;
    Parsed parsed;
};

TEST_F(CardJobProfiles, AListedProfileThatIsNotInstalledIsExportedWhereTheReferencePoints)
{
    const std::string bytes = rgbProfile(1.9, "Card Listed RGB");
    // Lies outside the profile folders, so the profile is known through its list entry alone. The
    // descriptor is read from the file, and its checksum serves below to recognise the export.
    const fs::path file = dir().path() / "elsewhere" / "Listed.icc";
    fs::create_directories(file.parent_path());
    write(file, bytes);
    TProfileDesc entry;
    ASSERT_TRUE(CStProfileList::GetProfileFromFile(qeltest::Utf8Marked(file).c_str(), entry));
    ASSERT_TRUE(CStProfileList::AddProfileDescriptor(entry, false));
    CStPrefColorSettings::SetRGBWorkingProfile("Card Listed RGB");

    // CopyProfile makes no difference for a profile that is not installed: a reference without the
    // exported file could not be resolved elsewhere.
    for (const char* options : {"", "<CopyProfile>yes</CopyProfile>"}) {
        Element* profile = workingRGB(options);
        ASSERT_NE(profile, nullptr);
        EXPECT_EQ(profile->getAttribute("Description"), "Card Listed RGB");
        EXPECT_EQ(profile->getAttribute("Filename"), "pkg Data/Listed.icc") << options;
        ASSERT_TRUE(fs::exists(data / "Listed.icc")) << options;
        // The exported file is the same profile.
        TProfileDesc exported;
        ASSERT_TRUE(
            CStProfileList::GetProfileFromFile(qeltest::Utf8Marked(data / "Listed.icc").c_str(), exported));
        EXPECT_EQ(exported.checksum, entry.checksum);
        // Removed so that the next pass has to write the file itself, and so that the data folder
        // is empty for the check at the end.
        fs::remove(data / "Listed.icc");
    }

    // With a profiles folder the file goes there and the reference names it.
    const fs::path folder = dir().path() / "Job Profiles";
    Element* profile = workingRGB("", profilesPath(folder));
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->getAttribute("Filename"), "$ProfilesFolder/Listed.icc");
    EXPECT_TRUE(fs::exists(folder / "Listed.icc"));
    EXPECT_TRUE(fs::is_empty(data));
}

TEST_F(CardJobProfiles, AnInstalledProfileIsCopiedOnlyWithCopyProfile)
{
    const std::string bytes = rgbProfile(2.05, "Card Installed RGB");
    NPath installed;
    // Supplies the full path of a profile called "Installed.icc" in the user's own profile folder.
    // The bytes are written there afterwards by the test.
    ASSERT_EQ(NProfile::InstallProfileFullPath(NPath(NString("Installed.icc")), installed, qelCMM_DomainUser), 0);
    const fs::path file = plain(installed.DataBOM(NString::kEncodingUTF8));
    fs::create_directories(file.parent_path());
    write(file, bytes);
    CStPrefColorSettings::SetRGBWorkingProfile("Card Installed RGB");

    struct Case {
        const char* options;
        bool profilesFolder;
        const char* reference;
        const char* copiedInto; // "", "data" or "folder"
    } cases[] = {
        {"", false, "$ProfilesFolder/Installed.icc", ""},
        {"<CopyProfile>yes</CopyProfile>", false, "pkg Data/Installed.icc", "data"},
        {"<CopyProfile>yes</CopyProfile>", true, "$ProfilesFolder/Installed.icc", "folder"},
        {"", true, "$ProfilesFolder/Installed.icc", ""},
    };
    int n = 0;
    for (const Case& c : cases) {
        // A new folder name for each case, "Profiles 0" to "Profiles 3", so that a copy from an
        // earlier case cannot pass for one of the present case.
        const fs::path folder = dir().path() / ("Profiles " + std::to_string(n++));
        Element* profile = workingRGB(c.options, c.profilesFolder ? profilesPath(folder) : "");
        ASSERT_NE(profile, nullptr) << c.options;
        EXPECT_EQ(profile->getAttribute("Filename"), c.reference) << c.options << c.profilesFolder;
        EXPECT_EQ(fs::exists(data / "Installed.icc"), std::string(c.copiedInto) == "data") << c.options;
        EXPECT_EQ(fs::exists(folder / "Installed.icc"), std::string(c.copiedInto) == "folder") << c.options;
        if (fs::exists(data / "Installed.icc")) {
            EXPECT_EQ(read(data / "Installed.icc"), bytes);
        }
        // Removing a file that is not there is no error, so this also suits the cases that copied
        // nothing.
        fs::remove(data / "Installed.icc");
    }
}

TEST_F(CardJobProfiles, WithTheEngineTheOutputProfileIsWrittenOnlyForAnNChannelProfile)
{
    const fs::path schemeFolder = dir().path() / "Schemes";
    fs::create_directories(schemeFolder);
    write(schemeFolder / "engine.cfg", "cfg");
    struct Case {
        cmsColorSpaceSignature space;
        unsigned channels;
        const char* description;
        bool written;
    } cases[] = {
        {cmsSig6colorData, 6, "Card Six Inks", true},
        {cmsSig12colorData, 12, "Card Twelve Inks", true},
        {cmsSigCmykData, 4, "Card Four Inks", false},
    };
    // Counted up for each entry, so the four profiles added in this test have the checksums ending
    // in 01 to 04.
    uint32_t checksum = 0x5EC0DE01;
    for (const Case& c : cases) {
        const std::string fileName = std::string(c.description) + ".icc";
        const fs::path file = schemeFolder / fileName;
        // The file has to be there before the entry is listed and the scheme that names it is
        // built.
        write(file, inkProfile(c.space, c.channels, c.description));
        // The colour engine's profiles are listed by the print schemes.
        ASSERT_TRUE(CStProfileList::AddProfileDescriptor(engineEntry(file, c.description, checksum++), true));
        auto jobScheme = scheme("");
        auto cardScheme = scheme("", "",
                                 R"(<Chromund Version="2" Configuration="engine.cfg" Variables="vars.txt"/>)"
                                 "<OutputProfile Filename=\"" + file.string() + "\"/>");
        NXML output;
        output.Create("Output");
        ASSERT_EQ(UXmlCardJob::XmlOutput(data.string(), jobScheme.get(), "card", 2, c.description, 72, 8,
                                         cardScheme.get(), schemeFolder.string(), output),
                  0)
            << c.description;
        std::ostringstream text;
        output.SaveToStream(text, 0);
        const Parsed out = parse(text.str());
        Element* profile = out.root()->getChildElement("OutputProfile");
        EXPECT_EQ(profile != nullptr, c.written) << c.description;
        if (profile) {
            EXPECT_EQ(profile->getAttribute("Description"), c.description);
            // The reference points into the copied scheme folder, where the engine's configuration
            // lies as well, and not directly into the data folder.
            EXPECT_EQ(profile->getAttribute("Filename"), "pkg Data/Schemes/" + fileName);
        }
    }
    // An engine profile whose file cannot be read fails the block.
    const fs::path broken = schemeFolder / "Broken.icc";
    write(broken, inkProfile(cmsSig6colorData, 6, "Card Broken Inks"));
    ASSERT_TRUE(CStProfileList::AddProfileDescriptor(engineEntry(broken, "Card Broken Inks", checksum), true));
    auto cardScheme = scheme("", "",
                             R"(<Chromund Version="2" Configuration="engine.cfg" Variables="vars.txt"/>)"
                             "<OutputProfile Filename=\"" + broken.string() + "\"/>");
    // The file was valid while the entry was added and the scheme was built, and is spoiled only
    // now. The failure therefore comes from reading the profile during output, not from a profile
    // that was never listed.
    write(broken, "not a profile");
    auto jobScheme = scheme("");
    NXML output;
    output.Create("Output");
    EXPECT_NE(UXmlCardJob::XmlOutput(data.string(), jobScheme.get(), "card", 2, "", 72, 8, cardScheme.get(),
                                     schemeFolder.string(), output),
              0);
}

// The queue monitor's start.
class MonitorLaunch : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Imitates an application bundle, in which the program lies under Contents/MacOS and has
        // the bundle's name. The link leads to a small recorder program supplied by the build,
        // which learns from the environment variable where to write.
        bundle = dir.path() / "qelRipEngine" / "qelRipMonitor.app";
        fs::create_directories(bundle / "Contents" / "MacOS");
        fs::create_symlink(QEL_LAUNCH_RECORDER, bundle / "Contents" / "MacOS" / "qelRipMonitor");
        record = dir.path() / "record.txt";
        setenv("QEL_LAUNCH_RECORD", record.c_str(), 1);
    }
    void TearDown() override { unsetenv("QEL_LAUNCH_RECORD"); }
    // The monitor's arguments (after its process and session ids).
    std::vector<std::string> arguments()
    {
        // The monitor runs on its own, so its record appears some time after the launch returns.
        // The wait is at most 3000 times 10 milliseconds, or 30 seconds.
        for (int i = 0; i < 3000 && !fs::exists(record); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream in(record);
        std::vector<std::string> out;
        for (std::string line; std::getline(in, line);)
            out.push_back(line);
        // Removed so that the next launch in the same test waits for a new record instead of
        // reading this one.
        fs::remove(record);
        // Drops the process and session ids in the first two lines. A record that is too short is
        // returned whole, so that its content shows in the failed comparison.
        return out.size() >= 2 ? std::vector<std::string>(out.begin() + 2, out.end()) : out;
    }
    static bool noChildLeft()
    {
        int status = 0;
        // Relies on waitpid failing with "no child": a child still running would give 0, and one
        // that ended without being collected would give its process id. Both would mean that the
        // launch left something behind.
        return waitpid(-1, &status, WNOHANG) == -1 && errno == ECHILD;
    }

    qeltest::TempDir dir;
    fs::path bundle, record;
};

TEST_F(MonitorLaunch, TheMonitorGetsOneArgumentWithAndWithoutAnOutput)
{
    struct Case {
        // The fields are joined with "|" into a single argument. An empty output drops the "-o"
        // field and its value, while "-f|d" stays at the end. The byte-order marks of the bundle
        // and job paths must not reach the message.
        std::string output, message;
    } cases[] = {{"/tmp/card.tif", "/tmp/card_1.xjb|-o|/tmp/card.tif|-f|d"}, {"", "/tmp/card_1.xjb|-f|d"}};
    for (const Case& c : cases) {
        ASSERT_EQ(UXmlCardJob::LaunchJob(kMark + bundle.string(), kMark + "/tmp/card_1.xjb", c.output), 0);
        EXPECT_EQ(arguments(), (std::vector<std::string>{c.message}));
        EXPECT_TRUE(noChildLeft());
    }
}

TEST_F(MonitorLaunch, AMissingMonitorOrAPathWithASeparatorStartsNothing)
{
    EXPECT_EQ(UXmlCardJob::LaunchJob((dir.path() / "none.app").string(), "/tmp/card.xjb", ""), -43);
    // A "|" inside a path would be read as the start of another field: this one would pass
    // "/etc/x.xjb" as an output. Such paths are refused in the job and in the output alike, and
    // the message for them is empty.
    EXPECT_EQ(UXmlCardJob::LaunchJob(bundle.string(), "/tmp/a|-o|/etc/x.xjb", ""), -50);
    EXPECT_EQ(UXmlCardJob::LaunchJob(bundle.string(), "/tmp/a.xjb", "/tmp/b|-f|x"), -50);
    EXPECT_EQ(UXmlCardJob::MonitorMessage("/tmp/a|b", ""), "");
    // Gives a monitor that was started by mistake time to write its record before its absence is
    // checked.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(fs::exists(record));
    EXPECT_TRUE(noChildLeft());
    // A program that cannot be executed.
    const fs::path broken = dir.path() / "broken.app" / "Contents" / "MacOS";
    fs::create_directories(broken);
    write(broken / "qelRipMonitor", "not a program");
    // The file is made executable, so that the start fails because of its content and not for want
    // of permission.
    fs::permissions(broken / "qelRipMonitor", fs::perms::owner_all);
    EXPECT_EQ(UXmlCardJob::LaunchJob((dir.path() / "broken.app").string(), "/tmp/a.xjb", ""), -10810);
    EXPECT_TRUE(noChildLeft());
}

// End to end: the job saver writes the container and starts the monitor on it.
class CardJobEndToEnd : public CardJob {
protected:
    void SetUp() override
    {
        CardJob::SetUp();
        bundle = dir().path() / "qelRipEngine" / "qelRipMonitor.app";
        fs::create_directories(bundle / "Contents" / "MacOS");
        fs::create_symlink(QEL_LAUNCH_RECORDER, bundle / "Contents" / "MacOS" / "qelRipMonitor");
        record = dir().path() / "record.txt";
        setenv("QEL_LAUNCH_RECORD", record.c_str(), 1);
        // The job saver takes the monitor's location from this global and not from an argument.
        // TearDown clears it again, so that later tests do not start the recorder.
        sRipEngineCGIFullPath = kMark + bundle.string();
    }
    void TearDown() override
    {
        sRipEngineCGIFullPath.clear();
        unsetenv("QEL_LAUNCH_RECORD");
        CardJob::TearDown();
    }
    fs::path bundle, record;
};

TEST_F(CardJobEndToEnd, TheSavedContainerReachesTheMonitorAndUnzipsIntoThePackage)
{
    rgbDocument(120, 80, 150);
    rect(1, 0, 0);
    auto s = scheme("<OutputFormat>tif</OutputFormat>");
    const std::string chosen = (dir().path() / "Card.job").string();
    // Unlike the direct calls above, this goes through the whole saver: package, container and
    // launch. The recorder's message is the one trace of the container's path, as the call returns
    // just a code.
    ASSERT_EQ(SaveColorationJob(kMark + chosen, s.get(), card.get(), 2, "", &info, kMark + "/work/Design.psd", "",
                                "", &colorations, 8, nullptr, nullptr, nullptr),
              0);
    for (int i = 0; i < 3000 && !fs::exists(record); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(record);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    // The process id, the session id and the single argument.
    ASSERT_EQ(lines.size(), 3u);
    const std::string message = lines[2];
    const size_t bar = message.find('|');
    ASSERT_NE(bar, std::string::npos);
    // The container's name is taken from the message and not predicted. The output is known,
    // though: ".tif" is added to the chosen path as it stands, which gives "Card.job.tif".
    const fs::path container = message.substr(0, bar);
    EXPECT_EQ(message.substr(bar), "|-o|" + chosen + ".tif|-f|d");
    EXPECT_EQ(container.extension(), ".xjb");
    // The folder, the XML and the data folder inside the container must all carry the container's
    // own name.
    const std::string base = container.stem().string();
    const fs::path out = dir().path() / "unzipped";
    ASSERT_EQ(run("unzip -q " + quoted(container) + " -d " + quoted(out)).first, 0);
    EXPECT_TRUE(fs::exists(out / base / (base + ".xml")));
    EXPECT_TRUE(fs::exists(out / base / (base + " Data") / "Colorations.xcm"));
    EXPECT_EQ(run("xmllint --noout " + quoted(out / base / (base + ".xml"))).first, 0);
}

} // namespace
