// The job and page information documents (their byte layout, counts,
// channels, profile pieces and escaping) over a stand-in engine that hands
// out the job's pages and white page images, and the stored preview and
// information files of a job's folder.

#include "NHexBinaryCodec.h"
#include "NRipJob.h"
#include "NRipPage.h"
#include "NRipPageProvider.h"
#include "NumericLocale.h"
#include "QelRipEngineExceptions.h"
#include "RipJobTestSupport.h"
#include "RipTestElements.h"
#include "TempDir.h"
#include "Utf8Path.h"
#include "qelCMM.h"

#include <gtest/gtest.h>

#include <vips/vips.h>

#include <filesystem>
#include <fstream>
#include <regex>

namespace fs = std::filesystem;
using namespace riptest;

namespace {

// The tests build their paths from bytes and read them back in this one encoding, so both
// directions agree.
constexpr int32_t kUTF8 = NString::kEncodingUTF8;

// The engine above the job: its pages are the job's layout pages, each with
// a white image of the given size.
class TPagesEngine : public TEngineStandIn, public NRipPageProvider {
public:
    long PageCount() override { return static_cast<long>(images.size()); }
    QelVImage* GetFromCollection(int page) override
    {
        // An index outside the images throws, whereas GetFromPages answers a bad index with null.
        // A test that wants a document must therefore add an image for each page it asks about.
        if (page < 0 || page >= PageCount())
            throw QelOutOfRangeException("page image", 0);
        // The address points into the vector, so a later AddImage may reallocate and leave it
        // dangling. The tests add their images before they ask for a document.
        return &images[page];
    }
    NRipPage* GetFromPages(int page) override
    {
        // While `job` is null, which it is until the TInfoJob constructor ends, this lookup
        // answers null. The index runs over the job's layout container, and the cast gives null
        // for an element of another type.
        if (!job || page < 0 || page >= static_cast<int32_t>(job->LayoutAddr()->Size()))
            return nullptr;
        return dynamic_cast<NRipPage*>((*job->LayoutAddr())[page]);
    }
    long DoPreprocess() override
    {
        // Counting the calls lets a test see how often building a document asked for
        // preprocessing, without doing any work here.
        ++preprocessed;
        return 0;
    }
    void AddImage(int width, int height)
    {
        images.push_back(QelVImage().qelWhiteRgb(width, height, 3, 1, 1, 8));
    }

    // Not owned. TInfoJob sets it to the job it holds once that job is read and refactored.
    NRipJob* job = nullptr;
    std::vector<QelVImage> images;
    int preprocessed = 0;
};

// The default size has no unit. A caller that passes its own attributes replaces the size and can
// add others, such as a name.
std::string Page(int id, const std::string& attributes = "width=\"10\" height=\"10\"")
{
    return "<Page Id=\"" + std::to_string(id) + "\" " + attributes + "/>";
}

// Both axes get the same resolution, in dpi. `inner` goes in last and carries what a test adds:
// copies, an ink set or a profile.
std::string Output(const std::string& inner, double dpi = 300, const std::string& space = "RGB", int bits = 8)
{
    // With a point in any locale, as a ticket writes it.
    const std::string r = NString::StringWithDoubleFP(dpi);
    return "<Output><ResolutionX>" + r + "</ResolutionX><ResolutionY>" + r +
           "</ResolutionY><ResolutionUnits>dpi</ResolutionUnits><Space>" + space +
           "</Space><BitsPerComponent>" + std::to_string(bits) + "</BitsPerComponent>" + inner + "</Output>";
}

// A refactored job under the engine from the body of "Job".
struct TInfoJob {
    // The steps depend on each other: the job gets the engine's address when it is made, is filled
    // from the XML, is refactored, and is handed to the engine last.
    explicit TInfoJob(const std::string& body, const std::string& folder = "")
    {
        job = std::make_unique<NRipJob>(NPath(folder, kUTF8), &engine, nullptr, nullptr);
        auto xml = Xml("<Job>" + body + "</Job>");
        // GoogleTest's ASSERT macros return from their function and cannot stand in a constructor.
        // A failed step is therefore recorded with the body as its message, and construction goes
        // on.
        EXPECT_EQ(job->SetData(xml.get()), 0) << body;
        EXPECT_EQ(job->Refactor(0, nullptr), 0) << body;
        engine.job = job.get();
    }
    // Declared before the job because members are destroyed in reverse order: the job, which was
    // given the engine's address, goes first. Moving a TInfoJob would leave the job with the
    // address of the old engine.
    TPagesEngine engine;
    std::unique_ptr<NRipJob> job;
};

// Answers the text between the first `open` and the next `close` after it. The two results in
// parentheses keep failures apart: a text without "<XDpi>" gives "(none)", while "<XDpi>72"
// without its end tag gives "(open)".
std::string Between(const std::string& text, const std::string& open, const std::string& close)
{
    const size_t start = text.find(open);
    if (start == std::string::npos)
        return "(none)";
    const size_t end = text.find(close, start + open.size());
    return end == std::string::npos ? "(open)" : text.substr(start + open.size(), end - start - open.size());
}

TEST(NRipJobInfo, TheJobDocumentsByteLayout)
{
    // Three pages in two copies must give 3 * 2 = 6 under Pages while SourcePages stays 3. The 40
    // x 30 pixels expected below are the size of the added images, not the 10 x 10 of the page
    // elements.
    TInfoJob info("<Layout>" + Page(1) + Page(2) + Page(3) + "</Layout>" +
                  Output("<Copies collate=\"no\">2</Copies>", 150));
    info.engine.AddImage(40, 30);
    info.engine.AddImage(40, 30);
    info.engine.AddImage(40, 30);
    const std::string text = info.job->JobInfoText(0);
    const std::string head =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><JobInfo>\r\n<Colorspace>6</Colorspace>\r\n"
        "<ChannelCount>3</ChannelCount>\r\n<BitsPerComponent>8</BitsPerComponent>\r\n"
        "<XDpi>150.0000</XDpi>\r\n<YDpi>150.0000</YDpi>\r\n<XPixels>40</XPixels>\r\n"
        "<YPixels>30</YPixels>\r\n";
    // Compared byte for byte from the start, so the missing line break between the declaration and
    // the root, the CR LF line ends and the four decimals are all part of the format.
    EXPECT_EQ(text.substr(0, head.size()), head);
    EXPECT_NE(
        text.find(
            "<Pages>6</Pages>\r\n<SourcePages>3</SourcePages>\r\n<Copies collate=\"no\">2</Copies>\r\n"),
        std::string::npos)
        << text;
    EXPECT_NE(text.find("<Output"), std::string::npos);
    // The end tag has 10 characters and its line end 2, hence 12.
    EXPECT_EQ(text.substr(text.size() - 12), "</JobInfo>\r\n");
    // The caller owns the returned document, which is why each result goes into a unique_ptr.
    std::unique_ptr<NDataContainer> document(info.job->GetJobInfo(0));
    ASSERT_TRUE(document);
    EXPECT_EQ(document->GetMainKey(), "JobInfo");
    // The first page's coverage document, asked for, closes the text.
    std::unique_ptr<NDataContainer> covered(info.job->GetJobInfo(NRipJob::kInfoCoverage));
    ASSERT_TRUE(covered);
    NXML coverage;
    EXPECT_TRUE(covered->GetObjectForKey("JobInfo.ImageInfo", coverage, -1));
    // `text` was made with the flags 0, so coverage has to be absent there: it is written on
    // request.
    EXPECT_EQ(text.find("<ImageInfo"), std::string::npos);

    // One page and no copies count as one of each; collating is the default.
    TInfoJob single("<Layout>" + Page(1) + "</Layout>" + Output(""));
    single.engine.AddImage(5, 5);
    const std::string one = single.job->JobInfoText(0);
    EXPECT_NE(
        one.find("<Pages>1</Pages>\r\n<SourcePages>1</SourcePages>\r\n<Copies collate=\"yes\">1</Copies>"),
        std::string::npos)
        << one;
}

TEST(NRipJobInfo, WithoutALayoutOrAnEngineThereIsNoDocument)
{
    // Each half takes one thing away. The first job has an engine with an image but no layout; the
    // second has a page but is given no engine. Both must answer null instead of throwing.
    TInfoJob noLayout(Output(""));
    noLayout.engine.AddImage(5, 5);
    EXPECT_EQ(noLayout.job->GetJobInfo(0), nullptr);
    auto orphan = Job("<Job><Layout>" + Page(1) + "</Layout></Job>");
    EXPECT_EQ(orphan->GetJobInfo(0), nullptr);
    EXPECT_EQ(orphan->GetPageInfo(0, 0), nullptr);
}

// The job's own channel count answers by space already (Lab 3 at any
// depth); the document's rule by space only meets a count of 0.
TEST(NRipJobInfo, ChannelCountsBySpaceAndDepth)
{
    // LAB stands here at 8 and at 16 bits, so a channel count that changed with the depth would
    // fail.
    struct Case {
        const char* space;
        int bits;
        int channels;
    } cases[] = {{"LAB", 8, 3}, {"LAB", 16, 3}, {"RGB", 8, 3}, {"GRAY", 8, 1}, {"CMYK", 8, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.space) + " " + std::to_string(c.bits));
        TInfoJob info("<Layout>" + Page(1) + "</Layout>" + Output("", 72, c.space, c.bits));
        info.engine.AddImage(5, 5);
        EXPECT_EQ(Between(info.job->JobInfoText(0), "<ChannelCount>", "</ChannelCount>"),
                  std::to_string(c.channels));
    }
}

TEST(NRipJobInfo, InkNamesAndColoursAreEscapedChannelsInOrder)
{
    // MULTICHANNEL by itself gives no channel count, so the 2 has to come from the ink set, whose
    // NumChannels and number of Ink elements agree. The first name holds characters that XML
    // reserves, once its entities are resolved on reading.
    TInfoJob info(
        "<Layout>" + Page(1) + "</Layout>" +
        Output("<InkSet NumChannels=\"2\"><Ink ShortName=\"R&amp;D &lt;1&gt;\" LAB32=\"50,-20.5,10\"/>"
               "<Ink ShortName=\"Rot'\" RGB=\"255,0,1\"/></InkSet>",
               72, "MULTICHANNEL"));
    info.engine.AddImage(5, 5);
    const std::string text = info.job->JobInfoText(0);
    EXPECT_NE(text.find("<ChannelCount>2</ChannelCount>\r\n"), std::string::npos) << text;
    // The names must be escaped again on writing, or a bare "&" or "<" would make the document
    // unreadable. The apostrophe is escaped too, although the ticket has it plain.
    EXPECT_NE(text.find("<ChannelNames><Channel>R&amp;D &lt;1&gt;</Channel><Channel>Rot&apos;</Channel>"
                        "</ChannelNames>\r\n"),
              std::string::npos)
        << text;
    // Lab components are multiplied by 100, so 50,-20.5,10 becomes 5000,-2050,1000 with its sign
    // kept. RGB components are multiplied by 257, which spreads 8 bits over 16: 255 becomes 65535
    // and 1 becomes 257.
    EXPECT_NE(
        text.find("<ChannelColors><Channel space='Lab' color='5000,-2050,1000' opacity='0' kind='2'/>"
                  "<Channel space='RGB' color='65535,0,257' opacity='0' kind='2'/></ChannelColors>\r\n"),
        std::string::npos)
        << text;
    std::unique_ptr<NDataContainer> document(info.job->GetJobInfo(0));
    ASSERT_TRUE(document);
    NDataContainerArray names;
    // Reading the document back must undo the escaping and keep the order of the inks, since a
    // channel is known by its position.
    ASSERT_TRUE(document->GetObjectsForKey("JobInfo.ChannelNames", names));
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0]->GetMainValue(), "R&D <1>");
    EXPECT_EQ(names[1]->GetMainValue(), "Rot'");
}

// The profile's hexadecimal pieces: "<Data>" texts without their line feeds.
std::vector<std::string> Pieces(const std::string& text)
{
    std::vector<std::string> pieces;
    // The pattern takes capital hexadecimal digits and line feeds alone. A piece with another
    // character is not matched and shows up as a wrong number of pieces.
    const std::regex data("<Data>([0-9A-F\n]*)</Data>\n");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), data); it != std::sregex_iterator(); ++it) {
        std::string digits = (*it)[1];
        // Line feeds inside a piece are mere layout; once they are gone, two digits stand for one
        // byte and the length can be checked.
        digits.erase(std::remove(digits.begin(), digits.end(), '\n'), digits.end());
        pieces.push_back(digits);
    }
    return pieces;
}

TEST(NRipJobInfo, TheOutputProfileGoesInPiecesOf2048Bytes)
{
    qeltest::TempDir dir;
    const std::string file = dir / "out.icc";
    qelCMM_Profile builtIn = qelCMM_LoadProfileFromFile("@EuroscaleCoated");
    ASSERT_TRUE(builtIn);
    // The built-in profile is saved to disk because the ticket names its profile by file, and the
    // bytes read back from that file are what the document is measured against.
    ASSERT_EQ(qelCMM_SaveProfileToFile(builtIn, qeltest::Utf8Marked(file).c_str()), 0);
    char name[256] = {0};
    qelCMM_GetProfileInformation(builtIn, qelCMM_InfoDescription, name, sizeof name);
    qelCMM_CloseProfile(&builtIn);
    std::ifstream input(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(input)), {});
    // More than 4096 bytes make at least three pieces, so the loop below meets more than one full
    // piece before the last.
    ASSERT_GT(bytes.size(), 4096u);

    TInfoJob info("<Layout>" + Page(1) + "</Layout>" +
                  Output("<OutputProfile Filename=\"" + file + "\" Space=\"CMYK\"/>", 72, "CMYK"));
    info.engine.AddImage(5, 5);
    // Without kInfoProfile the profile is left out, and Between then answers "(none)" for the
    // missing opening.
    EXPECT_EQ(Between(info.job->JobInfoText(0), "<Profile", ">"), "(none)");
    const std::string text = info.job->JobInfoText(NRipJob::kInfoProfile);
    EXPECT_NE(text.find("<Profile Name='" + std::string(name) + "'>\n<Data>"), std::string::npos) << name;
    EXPECT_NE(text.find("</Data>\n</Profile>\n<Pages>"), std::string::npos);
    const std::vector<std::string> pieces = Pieces(text);
    // The division rounds up: 5000 bytes, for example, would give (5000 + 2047) / 2048 = 3 pieces,
    // of 2048, 2048 and 904 bytes.
    ASSERT_EQ(pieces.size(), (bytes.size() + 2047) / 2048);
    std::string joined;
    for (size_t i = 0; i < pieces.size(); ++i) {
        // At two digits a byte a full piece has 4096 digits, and the last has twice the remaining
        // bytes: 904 * 2 = 1808 for a file of 5000.
        EXPECT_EQ(pieces[i].size(), i + 1 < pieces.size() ? 4096u : (bytes.size() - 2048 * i) * 2);
        joined += pieces[i];
    }
    // The decoded whole must equal the file, which also shows that no piece is lost, repeated or
    // out of order.
    EXPECT_EQ(NHexBinaryCodec(joined).decode(), bytes);
    std::unique_ptr<NDataContainer> page(info.job->GetPageInfo(0, NRipJob::kInfoProfile));
    ASSERT_TRUE(page);
    EXPECT_NE(page->GetAsString(0).find("<Profile Name="), std::string::npos);
}

TEST(NRipJobInfo, WithoutAProfileFileThePageImagesProfileComesFromTheCache)
{
    TInfoJob info("<Layout>" + Page(1) + "</Layout>" + Output(""));
    info.engine.AddImage(5, 5);
    qelCMM_Profile srgb = qelCMM_LoadProfileFromFile("@sRGB");
    ASSERT_TRUE(srgb);
    // The ticket names no profile, so this checksum on the page's image is what links the page to
    // the profile expected below.
    vips_image_set_int(info.engine.images[0].image(), "qel-icc-checksum",
                       static_cast<int>(qelCMM_ChecksumProfile(srgb)));
    char name[256] = {0};
    qelCMM_GetProfileInformation(srgb, qelCMM_InfoDescription, name, sizeof name);
    const std::string text = info.job->JobInfoText(NRipJob::kInfoProfile);
    qelCMM_CloseProfile(&srgb);
    EXPECT_NE(text.find("<Profile Name='" + std::string(name) + "'>\n<Data>"), std::string::npos) << text;
    // One document with a profile costs exactly one preprocessing call; a higher count would mean
    // the work is repeated.
    EXPECT_EQ(info.engine.preprocessed, 1);
}

TEST(NRipJobInfo, ThePageDocumentConvertsEachSizeByItsUnitAndEscapesTheName)
{
    // At 300 dpi, 100mm is 100 / 25.4 * 300 = 1181.1, written as 1181, while 2000px is taken as it
    // stands. On the second page 1in gives 300, and 72 without a unit counts as points: 72 / 72 *
    // 300 = 300.
    TInfoJob info("<Layout>" + Page(1, "width=\"100mm\" height=\"2000px\" name=\"A&amp;B &lt;x&gt;\"") +
                  Page(2, "width=\"1in\" height=\"72\"") + "</Layout>" + Output("", 300));
    // The 5 x 5 images differ from the expected sizes, so the test would notice if the page
    // document took its pixels from the image as the job document does.
    info.engine.AddImage(5, 5);
    info.engine.AddImage(5, 5);
    // Pages are addressed by index from 0, and PageNumber repeats that index, not the page's Id of
    // 1.
    const std::string text = info.job->PageInfoText(0, 0);
    const std::string expected =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><PageInfo>\r\n<PageNumber>0</PageNumber>\r\n"
        "<Name>A&amp;B "
        "&lt;x&gt;</Name>\r\n<Colorspace>6</Colorspace>\r\n<BitsPerComponent>8</BitsPerComponent>\r\n"
        "<XDpi>300.0000</XDpi>\r\n<YDpi>300.0000</YDpi>\r\n<XPixels>1181</XPixels>\r\n<YPixels>2000</"
        "YPixels>\r\n";
    EXPECT_EQ(text.substr(0, expected.size()), expected);
    EXPECT_EQ(text.substr(text.size() - 13), "</PageInfo>\r\n");
    std::unique_ptr<NDataContainer> second(info.job->GetPageInfo(1, 0));
    ASSERT_TRUE(second);
    NXML pixels;
    ASSERT_TRUE(second->GetObjectForKey("PageInfo.XPixels", pixels, -1));
    EXPECT_EQ(pixels.GetMainValue(), "300");
    ASSERT_TRUE(second->GetObjectForKey("PageInfo.YPixels", pixels, -1));
    EXPECT_EQ(pixels.GetMainValue(), "300");
}

// The information files are read by other programs: their resolutions keep
// the point when the engine runs in its user's locale of a decimal comma (the
// queue monitor takes it from the environment).
TEST(NRipJobInfo, TheDocumentsWriteTheirResolutionsWithAPointInACommaLocale)
{
    // Two of the values have a fraction, which a comma locale would print as "150,5000" if the
    // writer followed it.
    const struct {
        double dpi;
        const char* text;
    } rows[] = {{150.5, "150.5000"}, {72.25, "72.2500"}, {300, "300.0000"}};
    const qeltest::NumericLocale numbers("de_DE.UTF-8");
    // A machine without this locale fails the test instead of skipping it, because under a locale
    // with a point the checks below would prove nothing.
    ASSERT_TRUE(numbers.Set()) << "the German locale (locales-all)";
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        TInfoJob info("<Layout>" + Page(1) + "</Layout>" + Output("", row.dpi));
        info.engine.AddImage(5, 5);
        const std::string job = info.job->JobInfoText(0);
        EXPECT_EQ(Between(job, "<XDpi>", "</XDpi>"), row.text) << job;
        EXPECT_EQ(Between(job, "<YDpi>", "</YDpi>"), row.text) << job;
        const std::string page = info.job->PageInfoText(0, 0);
        EXPECT_EQ(Between(page, "<XDpi>", "</XDpi>"), row.text) << page;
        EXPECT_EQ(Between(page, "<YDpi>", "</YDpi>"), row.text) << page;
    }
}

TEST(NRipJobInfo, APageThatDoesNotExistAnswersNullAndIsReported)
{
    // The layout has a single page, so 0 is the one valid index.
    TInfoJob info("<Layout>" + Page(1) + "</Layout>" + Output(""));
    info.engine.AddImage(5, 5);
    TCapturedErrors errors;
    // GetPageInfo turns a bad index into null and a report whose text is the index as given.
    // PageInfoText, called at the end, lets the exception out to its caller instead.
    EXPECT_EQ(info.job->GetPageInfo(3, 0), nullptr);
    EXPECT_EQ(info.job->GetPageInfo(-1, 0), nullptr);
    ASSERT_EQ(errors.texts.size(), 2u);
    EXPECT_EQ(errors.texts[0], "3");
    EXPECT_THROW(info.job->PageInfoText(3, 0), QelInvalidPageNumberException);
}

TEST(NRipJobInfo, StoredFilesAreFoundInTheJobsFolderAndItsDirectSubfolders)
{
    qeltest::TempDir dir;
    fs::create_directories(dir.path() / "_info" / "deeper");
    fs::create_directories(dir.path() / "_preview");
    dir.write("job.xml", "<Job/>");
    dir.write("_preview/page_1.jpg", "jpeg");
    dir.write("_info/JobInfo.XML", "<JobInfo/>");
    dir.write("_info/pageInfo_02.xml", "<PageInfo/>");
    // Case, blanks and a leading zero do not matter in these names: this file is found as page 3
    // and pageInfo_02.xml as page 2.
    dir.write("_info/ pageinfo _ 3 .xml", "<PageInfo/>");
    // This file lies two levels below the job's folder, and the name of the next one begins with a
    // dot. Neither may be found, so pages 4 and 5 answer an empty path.
    dir.write("_info/deeper/pageInfo_4.xml", "<PageInfo/>");
    dir.write("_info/.pageInfo_5.xml", "<PageInfo/>");
    auto job = std::make_unique<NRipJob>(NPath(dir.path().string() + "/", kUTF8), nullptr, nullptr, nullptr);
    job->SetParentURL(NPath(dir.path().string() + "/", kUTF8));

    // The preview is found before the job has a file name, unlike the information files.
    EXPECT_EQ(job->PreviewFile(1).Data(kUTF8), dir / "_preview/page_1.jpg");
    EXPECT_TRUE(job->PreviewFile(0).Empty());
    // Without a job file nothing is searched.
    EXPECT_TRUE(job->InfoFile().Empty());
    // The file name is all that changes between the empty answer above and the found files below.
    job->SetFileName(NPath(dir / "job.xml", kUTF8));
    EXPECT_EQ(job->InfoFile().Data(kUTF8), dir / "_info/JobInfo.XML");
    EXPECT_EQ(job->PageInfoFile(2).Data(kUTF8), dir / "_info/pageInfo_02.xml");
    EXPECT_EQ(job->PageInfoFile(3).Data(kUTF8), dir / "_info/ pageinfo _ 3 .xml");
    EXPECT_TRUE(job->PageInfoFile(4).Empty());
    EXPECT_TRUE(job->PageInfoFile(5).Empty());
    // Page 1 has a preview but no information file, and the one must not be answered for the
    // other.
    EXPECT_TRUE(job->PageInfoFile(1).Empty());
}

} // namespace
