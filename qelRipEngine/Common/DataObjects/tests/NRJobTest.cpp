// Nested jobs and profiles as resources of a job: inner tickets written by
// the tests, their pages stacked, the outer output handed down or kept, one
// resource per source, resize and export of the inner job, cycles refused;
// profile resources opened and copied; a layout file registered as a
// temporary nested-job source.
#include "NRJob.h"
#include "NRProfile.h"
#include "NRipCache.h"
#include "NRipJob.h"
#include "NRipLayout.h"
#include "NRipPage.h"
#include "NRipVariables.h"
#include "RipLayoutTestSupport.h"
#include "RipTestElements.h"
#include "TempDir.h"
#include "Utf8Path.h"
#include "qelCMM.h"
#include "qelCMMTesting.h"

#include <gtest/gtest.h>
#include <vips/vips.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using riptest::Pixel;

constexpr int32_t kUTF8 = NString::kEncodingUTF8;

// At 72 dots per inch one point is one pixel, so the page sizes in points below can be compared
// directly with Xsize and Ysize of an image rendered at 72.
const std::string kLayout72 = R"(ResolutionX="72" ResolutionY="72")";

// A page of `width` x `height` points with a black 20 x 10 object at its
// top left corner.
std::string PageWithMark(int id, int width, int height)
{
    // The object refers to source 5, so any ticket using this page must declare that Id.
    // InnerTicket does so itself; a ticket written by hand has to bring its own.
    return "<Page Id=\"" + std::to_string(id) + "\" width=\"" + std::to_string(width) + "\" height=\"" +
           std::to_string(height) +
           R"("><Objects><Object Id="1" SourceID="5" left="0" top="0"/></Objects></Page>)";
}

// An inner ticket with the black source (and `sources`), the given pages
// and output.
std::string InnerTicket(const std::string& pages, const std::string& output = riptest::OutputAt(72),
                        const std::string& sources = std::string())
{
    // The extra sources go inside the Sources element after source 5 and so need other Ids. The
    // output text stands between Sources and Layout as it is given.
    return R"(<Job><Sources><Source Id="5" URL="black.tif"/>)" + sources + "</Sources>" + output +
           "<Layout " + kLayout72 + ">" + pages + "</Layout></Job>";
}

// The same, with one more source naming `file` under Id 9.
std::string InnerNaming(const std::string& file, const std::string& pages)
{
    // The file name goes into the attribute unescaped, and a bare name is read against the folder
    // of the ticket that holds it. That is how the tickets below refer to each other, and to
    // themselves.
    return InnerTicket(pages, riptest::OutputAt(72), "<Source Id=\"9\" URL=\"" + file + "\"/>");
}

// An outer job over `dir` whose sources are `sources` and whose one page
// places nothing.
std::unique_ptr<NRipJob> Outer(const qeltest::TempDir& dir, const std::string& sources,
                               const std::string& extra = std::string())
{
    // Because the page places nothing, Refactor leaves the nested job unloaded and each test
    // decides when to load it, usually through GetImage. The extra text lands beside Output and
    // Layout, which is where the Variables element goes.
    return riptest::JobOver(dir, "<Sources>" + sources + "</Sources>" + riptest::OutputAt(72) + extra +
                                     "<Layout " + kLayout72 +
                                     R"(><Page Id="1" width="10" height="10"/></Layout>)");
}

NRJob* Nested(NRipJob& job, const char* id)
{
    // The cast gives null both when the cache has no entry for the Id and when the entry is a
    // resource of another class, so a non-null result also proves that the source was taken for a
    // nested job.
    return dynamic_cast<NRJob*>(job.CacheAddr()->ObjectCacheByID(NString(id)));
}

std::string Loaded(NRipBaseObject& element, const char* key)
{
    // Reads the loaded state of the element, which is the state Resize changes and the one
    // PagesAddr is asked for in the resize test.
    return riptest::Attribute(element, key, NRipBaseObject::kLoaded);
}

NRipSource* SourceById(NRipJob& job, const char* id)
{
    for (auto at = job.SourcesAddr()->Begin(); at != job.SourcesAddr()->End(); ++at)
        if (riptest::Attribute(**at, "Id") == id)
            return *at;
    // Null means that no source carries the Id. With several matches the first in source order
    // would win.
    return nullptr;
}

struct TNestedFolder {
    // The member dir is built before this body runs, although it is declared below, so the folder
    // is there to write into. At 72 dots per inch the 20 x 10 pixels make a mark of 20 x 10
    // points.
    TNestedFolder() { riptest::WriteTiff(dir / "black.tif", 20, 10, 72); }
    qeltest::TempDir dir;
};

// The same with a picture in "art" that the inner ticket names through the
// variable "pic".
struct TPictureFolder : TNestedFolder {
    // The base class is complete by now, so dir and black.tif exist. No object of the page places
    // source 7: it matters only as a file the inner job names, which is what the export tests look
    // for.
    TPictureFolder()
    {
        // The picture is written straight into this folder, so the folder has to be made first.
        std::filesystem::create_directories(dir.path() / "art");
        riptest::WriteTiff(absolute, 8, 8, 72);
        dir.write("inner.xml", InnerTicket(PageWithMark(1, 60, 100), riptest::OutputAt(72),
                                           R"(<Source Id="7" URL="${pic}"/>)"));
    }
    // Initialised from the base's dir before the constructor body runs, which already uses it. It
    // is an absolute path, so finding it in exported text shows that a ticket still points at the
    // original.
    const std::string absolute = dir / "art/pic.tif";
};

} // namespace

// The image is as tall as all pages together, 100 + 200 + 50 = 350, and as wide as the widest, 60.
// The pages therefore begin at rows 0, 100 and 300.
TEST(NRJob, PagesOfDifferentHeightsStackFromTopToBottom)
{
    TNestedFolder f;
    f.dir.write("inner.xml",
                InnerTicket(PageWithMark(1, 60, 100) + PageWithMark(2, 60, 200) + PageWithMark(3, 40, 50)));
    auto job = Outer(f.dir, R"(<Source Id="1" URL="inner.xml"/>)");
    ASSERT_EQ(job->Refactor(0, nullptr), 0);
    NRJob* nested = Nested(*job, "1");
    ASSERT_NE(nested, nullptr);
    QelVImage* image = nested->GetImage(nullptr);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->Ysize(), 350);
    EXPECT_EQ(image->Xsize(), 60);
    // Each page's mark sits at its own top left corner, page 1 at the top.
    for (int top : {0, 100, 300}) {
        EXPECT_EQ(Pixel(*image, 0, top), 0) << top;
        // The mark covers rows top to top + 9, so row top + 10 is the first white one. Column 0 is
        // inside all pages, even the third, which is only 40 wide.
        EXPECT_EQ(Pixel(*image, 0, top + 10), 255) << top;
    }
    // Made once: the same image until Close.
    EXPECT_EQ(nested->GetImage(nullptr), image);
    // The caller owns the container GetData returns, hence the unique_ptr.
    std::unique_ptr<NDataContainer> data(nested->GetData());
    ASSERT_NE(data, nullptr);
    EXPECT_NE(data->GetAsString(0).find("Page"), std::string::npos);
}

// GetImage answers null for an empty job and for one that failed to load. GetJob tells them apart,
// since it stays null after a failed load.
TEST(NRJob, AJobWithoutPagesGivesNoImage)
{
    TNestedFolder f;
    f.dir.write("empty.xml", InnerTicket(""));
    auto job = Outer(f.dir, R"(<Source Id="1" URL="empty.xml"/>)");
    ASSERT_EQ(job->Refactor(0, nullptr), 0);
    NRJob* nested = Nested(*job, "1");
    ASSERT_NE(nested, nullptr);
    EXPECT_EQ(nested->GetImage(nullptr), nullptr);
    EXPECT_NE(nested->GetJob(), nullptr); // loaded; it only has nothing to show
}

TEST(NRJob, TheOuterOutputIsHandedDownUnlessKeepOutputIsOn)
{
    TNestedFolder f;
    // The inner ticket asks for 144 and the outer one for 72, so the resolution found in the inner
    // job shows whose output was used.
    f.dir.write("inner.xml", InnerTicket(PageWithMark(1, 60, 100), riptest::OutputAt(144)));
    struct Case {
        const char* keep;
        double resolution;
        bool ripCmmEmptied;
    };
    // A missing attribute and "no" both hand the outer output down, while "On" and "Y" both keep
    // the inner one. So the attribute is read as a yes or no value in several spellings, not
    // compared with one word.
    for (const Case& c : {Case{"", 72, true}, Case{R"( keepOutput="no")", 72, true},
                          Case{R"( keepOutput="On")", 144, false}, Case{R"( keepOutput="Y")", 144, false}}) {
        auto job = Outer(f.dir, std::string(R"(<Source Id="1" URL="inner.xml")") + c.keep + "/>");
        ASSERT_EQ(job->Refactor(0, nullptr), 0) << c.keep;
        NRJob* nested = Nested(*job, "1");
        ASSERT_NE(nested, nullptr);
        EXPECT_EQ(nested->ArgumentFlags(), c.ripCmmEmptied ? 0u : NRJob::kKeepOutput) << c.keep;
        // This has to come before GetJob: the nested job is loaded on demand, and the inner job is
        // dereferenced right after.
        ASSERT_NE(nested->GetImage(nullptr), nullptr) << c.keep;
        NRipJob* inner = nested->GetJob();
        EXPECT_EQ(inner->OutputResolutionX(), c.resolution) << c.keep;
        // The outer job's inactive rip-CMM element arrives switched off and empty.
        NRipCMM* cmm = inner->OutputAddr()->RipCMMAddr();
        // The lowest flag bit marks the element as switched off. It is set only where the outer
        // output was handed down; a kept output leaves the inner element without it.
        EXPECT_EQ((cmm->Flags() & 1) != 0, c.ripCmmEmptied) << c.keep;
        // The job flags are passed to the inner job in all four cases, whatever keepOutput says.
        EXPECT_EQ(inner->Flags(), job->Flags());
    }
}

// A resource stands for a source, not for a file. The checksums must differ although both URLs are
// the same, or the two sources could not be told apart by them.
TEST(NRJob, TwoSourcesOfOneFileAreTwoResources)
{
    TNestedFolder f;
    f.dir.write("inner.xml", InnerTicket(PageWithMark(1, 60, 100)));
    auto job = Outer(
        f.dir,
        R"(<Source Id="1" URL="inner.xml"/><Source Id="2" URL="inner.xml" RemoteURL="remote/inner.xml"/>)");
    ASSERT_EQ(job->Refactor(0, nullptr), 0);
    NRJob* first = Nested(*job, "1");
    NRJob* second = Nested(*job, "2");
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    EXPECT_NE(first->Checksum(), second->Checksum());
    // Relative names of the inner job are read against its own folder, or
    // against the folder of its remote copy.
    EXPECT_EQ(first->GetParentURL().Data(kUTF8), f.dir.path().string() + "/");
    // The folder "remote" is never created, so this is worked out from the text of RemoteURL
    // alone. Like the first, the result ends in a slash.
    EXPECT_EQ(second->GetParentURL().Data(kUTF8), (f.dir.path() / "remote").string() + "/");
    // A copy is a resource of its own that copies nothing.
    NRJob copy(*first);
    EXPECT_EQ(copy.GetJob(), nullptr);
    EXPECT_NE(copy.Checksum(), first->Checksum());
}

TEST(NRJob, ASecondCacheStartMakesANewResourceAndForgetsTheOldInnerOnes)
{
    TNestedFolder f;
    riptest::WriteTiff(f.dir / "grey.tif", 4, 4, 72, 1, VIPS_INTERPRETATION_B_W);
    // Source 8 is declared only in the inner ticket. The outer cache can answer for it only once
    // the nested job has been loaded, which makes it a marker for what the inner job has added.
    f.dir.write("inner.xml", InnerTicket(PageWithMark(1, 60, 100), riptest::OutputAt(72),
                                         R"(<Source Id="8" URL="grey.tif"/>)"));
    auto job = Outer(f.dir, R"(<Source Id="1" URL="inner.xml"/>)");
    ASSERT_EQ(job->Refactor(0, nullptr), 0);
    NRJob* first = Nested(*job, "1");
    ASSERT_NE(first->GetImage(nullptr), nullptr);
    // The inner job's own sources are shared through the root cache.
    ASSERT_NE(job->CacheAddr()->ObjectCacheByID(NString("8")), nullptr);
    // From here on the pointer in first is not used again, because the restart makes a new
    // resource for source 1. Anything taken from the cache has to be fetched anew after a start.
    ASSERT_EQ(job->StartCache(), 0);
    // The new nested job has not been loaded yet, so nothing has put source 8 back.
    EXPECT_EQ(job->CacheAddr()->ObjectCacheByID(NString("8")), nullptr);
    NRJob* second = Nested(*job, "1");
    ASSERT_NE(second, nullptr);
    // Loaded again so that the following start meets a nested job that has been in use, with inner
    // resources to drop.
    ASSERT_NE(second->GetImage(nullptr), nullptr);
    ASSERT_EQ(job->CacheAddr()->Start(job->SourcesAddr(), 0, 0, nullptr), 0); // reuse: the changed item goes
    EXPECT_NE(Nested(*job, "1"), nullptr);
    EXPECT_EQ(job->CacheAddr()->ObjectCacheByID(NString("8")), nullptr);
}

// Covers a job without a file name, a ticket that is not complete XML, and an export of a job that
// cannot be loaded. Each answers -1 instead of throwing.
TEST(NRJob, LoadFailuresAnswerMinusOne)
{
    TNestedFolder f;
    // Must be alive before the first failing call, since the reports are checked afterwards.
    riptest::TCapturedErrors errors;
    NRJob unnamed;
    EXPECT_EQ(unnamed.Load(nullptr), -1);
    EXPECT_EQ(unnamed.GetImage(nullptr), nullptr);
    ASSERT_FALSE(errors.texts.empty());
    // With no file name to show, the report carries this placeholder as its first text.
    EXPECT_EQ(errors.texts.front(), "(Empty)");

    f.dir.write("broken.xml", "<Job><Sources>");
    NRJob broken;
    broken.SetFileName(NPath(f.dir / "broken.xml", kUTF8));
    EXPECT_EQ(broken.Load(nullptr), -1);
    EXPECT_EQ(broken.GetJob(), nullptr);
    NPath folder;
    NString name;
    // Export needs the loaded inner job, so it fails in the same way as Load did just before.
    EXPECT_EQ(broken.Export(folder, name, 0, nullptr), -1);
}

// Checks a direct cycle, self.xml to self.xml, and an indirect one, a.xml to b.xml to a.xml. In
// both the repeated file is refused while the jobs above it still render.
TEST(NRJob, AJobNamingItselfOrAnEnclosingJobIsRefused)
{
    TNestedFolder f;
    f.dir.write("self.xml", InnerNaming("self.xml", PageWithMark(1, 60, 100)));
    f.dir.write("a.xml", InnerNaming("b.xml", PageWithMark(1, 60, 100)));
    f.dir.write("b.xml", InnerNaming("a.xml", PageWithMark(1, 60, 50)));
    {
        // Declared before the job, so it also outlives the job and collects whatever is reported
        // until the end of this block.
        riptest::TCapturedErrors errors;
        auto job = Outer(f.dir, R"(<Source Id="1" URL="self.xml"/>)");
        ASSERT_EQ(job->Refactor(0, nullptr), 0);
        NRJob* nested = Nested(*job, "1");
        ASSERT_NE(nested, nullptr);
        EXPECT_NE(nested->GetImage(nullptr), nullptr); // the job itself renders
        ASSERT_NE(nested->GetJob(), nullptr);
        // The file's second appearance is the one refused.
        NRJob* again = Nested(*nested->GetJob(), "9");
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->GetImage(nullptr), nullptr);
        EXPECT_EQ(again->GetJob(), nullptr);
        // The refusal is lasting: asking directly for another load gives -1 again.
        EXPECT_EQ(again->Load(nullptr), -1);
        bool reported = false;
        for (const std::string& text : errors.texts)
            reported = reported || text.find("contains itself") != std::string::npos;
        EXPECT_TRUE(reported);
    }
    {
        // A ticket loaded from a.xml that reaches a.xml again through b.xml.
        riptest::TCapturedErrors errors;
        // Here the outermost job is itself read from a.xml and not from text, so the enclosing
        // file to be recognised belongs to an NRipJob and not to a nested resource.
        NRipJobFile file{NString(f.dir / "a.xml", kUTF8), NPath(f.dir.path().string() + "/", kUTF8)};
        NRipJob job(file, nullptr, nullptr, nullptr);
        ASSERT_EQ(job.Refactor(0, nullptr), 0);
        NRJob* b = Nested(job, "9");
        // b.xml is not yet on the path from the outermost job, so it loads and renders. Only the
        // a.xml below it closes the circle.
        ASSERT_TRUE(b && b->GetImage(nullptr));
        NRJob* a = Nested(*b->GetJob(), "9");
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->GetImage(nullptr), nullptr);
        EXPECT_EQ(a->GetJob(), nullptr);
        EXPECT_FALSE(errors.texts.empty());
    }
}

// No file repeats here, so the cycle check never applies and the depth cap alone has to end the
// chain.
TEST(NRJob, AChainOfDistinctJobsStopsAtTheDepthCap)
{
    TNestedFolder f;
    // Four files more than the cap, so the chain is stopped by the cap and not by running out. The
    // last ticket names a file that is never written, but loading does not get that far.
    const int files = int(NRJob::kMaxDepth) + 4;
    for (int i = 0; i < files; ++i)
        f.dir.write("j" + std::to_string(i) + ".xml",
                    InnerNaming("j" + std::to_string(i + 1) + ".xml", PageWithMark(1, 20, 10)));
    riptest::TCapturedErrors errors;
    // The outer source uses Id 9 like the inner ones, so the loop below can ask for the same Id at
    // each level.
    auto job = Outer(f.dir, R"(<Source Id="9" URL="j0.xml"/>)");
    ASSERT_EQ(job->Refactor(0, nullptr), 0);
    size_t loaded = 0;
    // Walks down one level per round, loading through GetImage. The first level without an image
    // sets the pointer to null and ends the loop, uncounted.
    for (NRipJob* at = job.get(); at;) {
        NRJob* nested = Nested(*at, "9");
        at = nested && nested->GetImage(nullptr) ? nested->GetJob() : nullptr;
        loaded += at ? 1 : 0;
    }
    // The outer job takes up one level itself. With the limit of 16 that the message names, 15
    // nested jobs load, j0.xml to j14.xml, and j15.xml is refused.
    EXPECT_EQ(loaded, NRJob::kMaxDepth - 1);
    bool reported = false;
    for (const std::string& text : errors.texts)
        reported = reported || text.find("deeper than 16") != std::string::npos;
    EXPECT_TRUE(reported);
}

TEST(NRJob, ResizeChangesEveryInnerPageAndTheNextImage)
{
    TNestedFolder f;
    f.dir.write("inner.xml", InnerTicket(PageWithMark(1, 60, 100) + PageWithMark(2, 60, 200)));
    auto job = Outer(f.dir, R"(<Source Id="1" URL="inner.xml"/>)");
    ASSERT_EQ(job->Refactor(0, nullptr), 0);
    NRJob* nested = Nested(*job, "1");
    // Rendered once before the resize, so that the sizes checked later prove the finished image
    // was dropped and made again.
    ASSERT_NE(nested->GetImage(nullptr), nullptr);
    // The width is absolute and the same for all pages. The percentage is taken of each page's own
    // height: 100 becomes 50 and 200 becomes 100, which stack to an image of 30 x 150.
    nested->Resize(NString("30pt"), NString("50%"), 1);
    std::vector<NRipPage*> pages;
    ASSERT_EQ(nested->GetJob()->LayoutAddr()->PagesAddr(pages, NRipBaseObject::kLoaded), 0);
    ASSERT_EQ(pages.size(), 2u);
    for (NRipPage* page : pages)
        EXPECT_EQ(Loaded(*page, "width"), "30pt");
    EXPECT_EQ(Loaded(*pages[0], "height"), "50pt"); // half of 100, in points
    EXPECT_EQ(Loaded(*pages[1], "height"), "100pt");
    QelVImage* image = nested->GetImage(nullptr);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->Xsize(), 30);
    EXPECT_EQ(image->Ysize(), 150);
    // A refused size leaves the pages as they were, and never throws.
    riptest::TCapturedErrors errors;
    // The unit of the width is what gets refused. The call has no result to check, so the
    // unchanged page and the captured report are the only signs of it.
    nested->Resize(NString("2rep"), NString("10"), 1);
    EXPECT_EQ(Loaded(*pages[0], "width"), "30pt");
    EXPECT_FALSE(errors.texts.empty());
}

TEST(NRJob, ExportMergesTheInnerChangesBackIntoTheOuterSet)
{
    TPictureFolder f;
    const std::string& absolute = f.absolute;
    // SetID="S" on the source selects the variable set given to the nested job. "pic" lives in
    // that set, while "keep" stands outside it and must come through the export untouched.
    auto job =
        Outer(f.dir, R"(<Source Id="1" URL="inner.xml" SetID="S"/>)",
              R"(<Variables><Variable name="keep" value="k"/><Set Id="S"><Variable name="pic" value=")" +
                  absolute + R"("/></Set></Variables>)");
    ASSERT_EQ(job->Refactor(0, nullptr), 0);
    NRJob* nested = Nested(*job, "1");
    ASSERT_NE(nested, nullptr);
    EXPECT_EQ(nested->SetId().Data(kUTF8), "S");
    // The job's variables, copied for the set.
    const NRipVariables* copied = nullptr;
    // The arguments are of mixed types, so the variables are found by their class.
    for (NRipBasePtr* argument : nested->Arguments())
        if (auto* v = dynamic_cast<NRipVariables*>(argument->Ptr()))
            copied = v;
    ASSERT_NE(copied, nullptr);
    // The nested job works on its own copy, so what happens inside it reaches the outer variables
    // only through the merge in Export.
    EXPECT_NE(copied, job->PrintSchemeAddr()->VariablesAddr());
    ASSERT_NE(nested->GetImage(nullptr), nullptr);
    // The inner source was found through the set's variable.
    NRipJob* inner = nested->GetJob();
    ASSERT_NE(SourceById(*inner, "7"), nullptr);
    // The ticket says ${pic}; reading the attribute already gives the path put in its place.
    EXPECT_EQ(riptest::Attribute(*SourceById(*inner, "7"), "URL"), absolute);

    qeltest::TempDir out;
    NPath folder(out.path().string() + "/", kUTF8);
    NString name("exported");
    NRipVariables* variables = job->PrintSchemeAddr()->VariablesAddr();
    NRipBasePtrArray providers;
    // Export changes the variables passed here, the outer job's own object. That is why the checks
    // below read the result from this pointer and not from the nested job's copy.
    providers.PushDirect(variables);
    providers.PushDirect(job->CacheAddr());
    ASSERT_EQ(nested->Export(folder, name, 0x1000000 | 0x2000000, &providers), 0);
    // The picture was copied and the set now names the copy.
    ASSERT_EQ(variables->SizeSet(), 1u);
    const std::string set = riptest::SavedText(variables->SetAt(0)->GetData(NRipBaseObject::kLoaded));
    EXPECT_EQ(set.find(absolute), std::string::npos) << set;
    EXPECT_NE(set.find("pic.tif"), std::string::npos) << set;
    bool written = false;
    // The search is recursive because only the presence of the copy matters here, not the
    // subfolder it was put in.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(out.path()))
        written = written || entry.path().filename() == "pic.tif";
    EXPECT_TRUE(written);
    // The top-level variable outside the set is left as it was.
    NString keep;
    EXPECT_TRUE(variables->ValueVariable(NString("keep"), keep, NRipBaseObject::kLoaded));
    EXPECT_EQ(keep.Data(kUTF8), "k");
}

// Exporting the outer job has to take along the inner ticket and its picture, and to write the
// changed set into the exported ticket. Unlike the export of the nested resource above, it leaves
// the variables in memory alone.
TEST(NRJob, AnOuterExportCarriesTheInnerFilesAndTheChangedSet)
{
    TPictureFolder f;
    const std::string& absolute = f.absolute;
    auto job = Outer(f.dir, R"(<Source Id="1" URL="inner.xml" SetID="S"/>)",
                     R"(<Variables><Set Id="S"><Variable name="pic" value=")" + absolute +
                         R"("/></Set></Variables>)");
    ASSERT_EQ(job->Refactor(0, nullptr), 0);
    // No page shows the nested job: the export loads it for its files.
    ASSERT_EQ(Nested(*job, "1")->GetJob(), nullptr);
    qeltest::TempDir out;
    NPath folder(out.path().string() + "/", kUTF8);
    NString name("exported");
    ASSERT_EQ(job->Export(folder, name, 0, nullptr), 0);
    std::ifstream written(out / "exported.xml");
    // The extra parentheses around the first iterator are needed: without them the line would
    // declare a function instead of reading the file into a string.
    const std::string ticket((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
    EXPECT_NE(ticket.find("<Set Id=\"S\">"), std::string::npos) << ticket;
    EXPECT_EQ(ticket.find(absolute), std::string::npos) << ticket;
    bool inner = false, picture = false;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(out.path())) {
        inner = inner || entry.path().filename() == "inner.xml";
        picture = picture || entry.path().filename() == "pic.tif";
    }
    EXPECT_TRUE(inner);
    EXPECT_TRUE(picture);
    // The job itself is left as it was.
    const std::string set = riptest::SavedText(
        job->PrintSchemeAddr()->VariablesAddr()->SetAt(0)->GetData(NRipBaseObject::kLoaded));
    // The old path is still in memory while the written ticket no longer has it, so the export
    // made its changes on something other than the live variables.
    EXPECT_NE(set.find(absolute), std::string::npos) << set;
}

TEST(NRJob, ALayoutFileBecomesATemporaryNestedJobSource)
{
    TNestedFolder f;
    // Despite its extension the file holds a complete job ticket. By extension alone a .lyt source
    // would become a plain NRUrl, so the nested job comes from _createLyt2Job.
    f.dir.write("card.lyt", InnerTicket(PageWithMark(1, 60, 100)));
    // Outer is not used here because its page is empty, and the call under test needs an object
    // that belongs to a job.
    auto job = riptest::JobOver(f.dir, R"(<Sources><Source Id="5" URL="black.tif"/></Sources>)" +
                                           riptest::OutputAt(72) + "<Layout " + kLayout72 + ">" +
                                           PageWithMark(1, 100, 100) + "</Layout>");
    ASSERT_EQ(job->Refactor(0, nullptr), 0);
    std::vector<NRipObject*> objects;
    std::vector<NRipPage*> pages;
    ASSERT_EQ(job->LayoutAddr()->PagesAddr(pages, 1), 0);
    ASSERT_EQ(pages.front()->ObjectsAddr(&objects, 1), 0);
    NString id;
    ASSERT_EQ(objects.front()->_createLyt2Job(id, NPath(f.dir / "card.lyt", kUTF8)), 0);
    // The Id is handed back through the first argument. It is one past 5, the only source Id of
    // this ticket, so it clashes with nothing.
    EXPECT_EQ(id.Data(kUTF8), "6");
    NRJob* nested = Nested(*job, "6");
    ASSERT_NE(nested, nullptr);
    EXPECT_EQ(nested->GetFileName().Data(kUTF8), f.dir / "card.lyt");
    EXPECT_EQ(nested->GetParent(), job->CacheAddr());
    NRipSource* source = SourceById(*job, "6");
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(riptest::Attribute(*source, "Temporay"), "true");
    QelVImage* image = nested->GetImage(nullptr);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->Ysize(), 100);
    // Without a job there is nothing to register with.
    NRipObject alone;
    EXPECT_EQ(alone._createLyt2Job(id, NPath(f.dir / "card.lyt", kUTF8)), -1);
}

TEST(NRProfile, OpensCopiesAndClosesItsProfile)
{
    qeltest::TempDir dir;
    const std::string path = dir / "srgb.icc";
    {
        qelCMM_Profile srgb = qelCMM_LoadStandardProfile(2);
        ASSERT_NE(srgb, nullptr);
        ASSERT_EQ(qelCMM_SaveProfileToFile(srgb, qeltest::Utf8Marked(path).c_str()), 0);
        qelCMM_CloseProfile(&srgb);
    }
    dir.write("junk.icc", "not a profile");
    // Taken after the sRGB handle above is closed, as the baseline for the last check. The inner
    // block ends before that check, so the destructors of both profiles are counted too.
    const long open = qelCMMTest_OpenProfileHandles();
    {
        NRProfile profile;
        profile.SetEngine(3);
        EXPECT_EQ(profile.GetEngine(), 3);
        // Naming the file opens nothing.
        ASSERT_EQ(profile.LoadFromFile(NPath(path, kUTF8)), 0);
        EXPECT_FALSE(profile.IsOpen());
        ASSERT_EQ(profile.Load(nullptr), 0);
        EXPECT_TRUE(profile.IsOpen());
        NRProfile copy(profile);
        EXPECT_TRUE(copy.IsOpen());
        EXPECT_EQ(copy.GetEngine(), 3);
        // Closing the original must leave the copy open, which shows that the copy does not depend
        // on the original's handle.
        EXPECT_EQ(profile.Close(), 0);
        EXPECT_FALSE(profile.IsOpen());
        EXPECT_TRUE(copy.IsOpen());
        // A file the framework cannot open is a failure, reported.
        riptest::TCapturedErrors errors;
        // Giving an open profile a new file name closes it at once, before any Load. Otherwise the
        // old profile would answer under the new name.
        copy.SetFileName(NPath(dir / "junk.icc", kUTF8));
        EXPECT_FALSE(copy.IsOpen());
        EXPECT_EQ(copy.Load(nullptr), -1);
        EXPECT_FALSE(copy.IsOpen());
        EXPECT_EQ(errors.texts.size(), 1u);
    }
    EXPECT_EQ(qelCMMTest_OpenProfileHandles(), open);
}

TEST(NRProfile, TheCacheMakesOneForAProfileSource)
{
    qeltest::TempDir dir;
    {
        qelCMM_Profile srgb = qelCMM_LoadStandardProfile(2);
        // The extension is in capitals on purpose: with no type given, the class is found from the
        // extension without regard to case.
        ASSERT_EQ(qelCMM_SaveProfileToFile(srgb, qeltest::Utf8Marked(dir / "out.ICM").c_str()), 0);
        qelCMM_CloseProfile(&srgb);
    }
    auto job = riptest::JobOver(dir, R"(<Sources><Source Id="1" URL="out.ICM"/></Sources><Output/>)");
    ASSERT_EQ(job->Refactor(0, nullptr), 0);
    auto* profile = dynamic_cast<NRProfile*>(job->CacheAddr()->ObjectCacheByID(NString("1")));
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->GetFileName().Data(kUTF8), dir / "out.ICM");
    // The cache passes the job's working CMM on to the profile when it makes it. The file stays
    // closed until Load is called.
    EXPECT_EQ(profile->GetEngine(), job->WorkingCMM());
    EXPECT_FALSE(profile->IsOpen());
    EXPECT_EQ(profile->Load(nullptr), 0);
    EXPECT_TRUE(profile->IsOpen());
}
