// The colour library page setup (dialog 16030) in the host, opened by the
// card dialogs' test bundle over a library of RGB records laid out as a
// header of 100 x 24 points over body cells of 100 x 36 points: its items
// from the stored page setup, the page range, Generate making one document
// a page with its history step, Save to disk as PSD, a failed save alerted
// with its code, pages kept apart from open documents of the same title,
// the library's embedded profile carried by the pages or, when a page's
// document does not take it, noticed with 16252, OK storing every key that
// Cancel leaves alone, and a sheet of a real design read back through the
// PSD reader.
#include "DialogDriver.h"
#include "HostFixture.h"
#include "PagSetupDialogTestSupport.h"
#include "PeerProgram.h"
#include "TempDir.h"
#include "VipsIO.h"
#include "io/FileFormats.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace qelhost::testing {
namespace {

namespace fs = std::filesystem;
using namespace pagsetup;

constexpr const char* kEvent = "QelProbeColorationsCards_UniqueString";
constexpr int32_t kLibrary = 16030;
constexpr int32_t kGenerate = 56;
const std::vector<int32_t> kStatus{1,  2,  56, 57, 59, 3,  4,  5,  6,  7,  8,  9, 10,
                                   11, 18, 17, 19, 20, 21, 22, 60, 28, 29, 30, 31};
// A page of 300 x 200 pixels at 72 pixels per inch with 2 x 2 cells: the
// layout takes 200 x 96 of it, and 5 records make 2 pages.
const std::string kSmallPage = "d:docResolution=72;d:docWidthSize=300;i:docWidthUnits=0;i:docWidthPixels=300;"
                               "d:docHeightSize=200;i:docHeightUnits=0;i:docHeightPixels=200;"
                               "i:samplesH=2;i:samplesV=2";

struct Reply {
    int32_t result = -1;
    std::string alerts, requests, stored, folder, state;
};

class LibraryPagSetup : public HostFixture {
protected:
    void SetUp() override
    {
        HostFixture::SetUp();
        host().loadPlugins();
        ASSERT_TRUE(host().bundle("probe_colorations_cards"));
        addEngineFileFormats();
    }
    void TearDown() override
    {
        endEngine();
        HostFixture::TearDown();
    }

    Reply run(Desc params, std::vector<DialogAction> actions, int32_t pressed)
    {
        DialogScript s;
        s.expectId = kLibrary;
        s.actions = std::move(actions);
        s.press = pressed;
        s.timeoutMs = 60000;
        DialogDriver driver(host());
        driver.driveQueue({s});
        std::optional<Descriptor> reply;
        Reply out;
        // Each run makes its library afresh in a folder of its own.
        const fs::path library = _dir.path() / ("lib" + std::to_string(++_runs));
        fs::create_directories(library);
        EXPECT_EQ(play(kEvent,
                       params.i("Dlog", kLibrary)
                           .s("Pref", (_dir.path() / "prefs.xml").string())
                           .s("Dir ", library.string()),
                       1, &reply),
                  0);
        EXPECT_EQ(driver.failure(), "");
        for (const DialogOutcome& o : driver.outcomes())
            EXPECT_FALSE(o.timedOut);
        if (!reply) {
            ADD_FAILURE() << "no reply";
            return out;
        }
        out.result = *reply->integer(code("Rslt"));
        out.alerts = *reply->text(code("Alrt"));
        out.requests = *reply->text(code("Reqs"));
        out.stored = *reply->text(code("Conf"));
        out.folder = *reply->text(code("Rngs"));
        out.state = *reply->text(code("Msgs"));
        return out;
    }
    // Waits until the export has run: `count` documents open and Generate enabled again.
    DialogAction exported(size_t count)
    {
        return wait([this, count](wxDialog& d) {
            return host().documents().size() == count && enabled(d, kGenerate);
        });
    }
    std::vector<std::string> titles()
    {
        std::vector<std::string> out;
        for (auto& doc : host().documents())
            out.push_back(doc->title);
        return out;
    }

    qeltest::TempDir _dir;
    int _runs = 0;
};

// The stored page setup fills the items: sizes, cells, the page and record
// counts, the cell size in millimetres, the profile text; Print stays
// hidden. Cancel stores nothing.
TEST_F(LibraryPagSetup, OpensOnTheStoredSetupAndCancelStoresNothing)
{
    rgbDocument(40, 30, 72, "Design.psd");
    const auto items = look([](wxDialog& d) {
        EXPECT_EQ(label(d, 17), "2");
        EXPECT_EQ(label(d, 18), "2");
        EXPECT_EQ(label(d, 41), "2");
        EXPECT_EQ(label(d, 42), "5");
        EXPECT_EQ(label(d, 43), "35.27 x 12.70 mm");
        EXPECT_EQ(label(d, 61).rfind("Working profile (", 0), 0u) << label(d, 61);
        EXPECT_FALSE(shown(d, 57));
        EXPECT_FALSE(shown(d, 63));
        EXPECT_TRUE(enabled(d, 21)); // the scale is typed, not fitted
        auto* all = dynamic_cast<wxCheckBox*>(d.FindWindow("22"));
        ASSERT_TRUE(all);
        EXPECT_FALSE(all->GetValue());
    });
    const Reply r = run(Desc().s("Kset", kSmallPage), {items, enter(17, "3")}, 2);
    EXPECT_EQ(r.result, 2);
    EXPECT_EQ(r.stored, kSmallPage) << "Cancel stored something";
    EXPECT_EQ(host().documents().size(), 1u);
}

// OK stores all nineteen keys, the defaults included: an A3 portrait page
// at 300 pixels per inch.
TEST_F(LibraryPagSetup, OKStoresEveryKey)
{
    rgbDocument(40, 30, 72, "Design.psd");
    const Reply r = run(Desc(), {}, 1);
    EXPECT_EQ(r.result, 1);
    EXPECT_EQ(r.stored.substr(0, r.stored.find(";i:docNum")),
              "d:scale=1;d:docResolution=300;i:docResUnits=0;d:docWidthSize=297;i:docWidthUnits=3;"
              "i:docWidthPixels=3508;d:docHeightSize=420;i:docHeightUnits=3;i:docHeightPixels=4961;"
              "b:docHorizontal=0");
    EXPECT_NE(r.stored.find("b:docAll=1;b:bodyDirecction=0;b:scaleAuto=0;b:saveToDisk=0"), std::string::npos)
        << r.stored;
    EXPECT_NE(r.stored.find("i:samplesH="), std::string::npos);
}

// The range: with two pages, a first page of 7 comes back to 2, and the
// cells typed change the page count.
TEST_F(LibraryPagSetup, TheRangeIsClampedToThePages)
{
    rgbDocument(40, 30, 72, "Design.psd");
    const auto clamped = look([](wxDialog& d) { EXPECT_EQ(label(d, 30), "2"); });
    const auto three = look([](wxDialog& d) { EXPECT_EQ(label(d, 41), "3"); });
    const Reply r =
        run(Desc().s("Kset", kSmallPage), {press(29), enter(30, "7"), clamped, enter(18, "1"), three}, 1);
    EXPECT_EQ(r.state, "3 2 2 5 2 1");
    EXPECT_NE(r.stored.find("b:docAll=0"), std::string::npos);
}

// A typed scale sizes the cells shown in millimetres; a unit chosen for
// the width converts the shown size and leaves the pixels as they were;
// OK keeps both.
TEST_F(LibraryPagSetup, TheScaleAndTheUnitsFollowTheUser)
{
    rgbDocument(40, 30, 72, "Design.psd");
    const auto scaled = look([](wxDialog& d) { EXPECT_EQ(label(d, 43), "52.91 x 19.05 mm"); });
    const auto inches = look([](wxDialog& d) {
        EXPECT_EQ(label(d, 4), "4.17");
        EXPECT_EQ(label(d, 41), "2"); // the pages are as they were
    });
    const Reply r = run(Desc().s("Kset", kSmallPage), {enter(21, "150"), scaled, choose(7, 2), inches}, 1);
    EXPECT_NE(r.stored.find("d:scale=1.5;"), std::string::npos) << r.stored;
    EXPECT_NE(r.stored.find("i:docWidthUnits=2;i:docWidthPixels=300;"), std::string::npos) << r.stored;
}

// Generate makes one document a page, named after the library and the
// page, of the page's size in RGB at the output depth, its pixels in one
// history step "ColorLibrary"; the source is the target again and the
// status items are as before. Landscape turns the page.
TEST_F(LibraryPagSetup, GenerateMakesOneDocumentAPage)
{
    rgbDocument(40, 30, 72, "Design.psd");
    std::vector<bool> before, after;
    Reply r = run(Desc().s("Kset", kSmallPage),
                  {look([&](wxDialog& d) { before = enableStates(d, kStatus); }), press(kGenerate),
                   exported(3), look([&](wxDialog& d) { after = enableStates(d, kStatus); })},
                  2);
    EXPECT_EQ(r.alerts, "");
    EXPECT_EQ(before, after);
    EXPECT_EQ(titles(), (std::vector<std::string>{"Design.psd", "Spring_1", "Spring_2"}));
    for (size_t i = 1; i < host().documents().size(); ++i) {
        const Document& made = *host().documents()[i];
        EXPECT_EQ(made.width, 300);
        EXPECT_EQ(made.height, 200);
        EXPECT_EQ(made.mode, ImageMode::RGB);
        EXPECT_EQ(made.depth, 8);
        ASSERT_EQ(made.history.size(), 1u);
        EXPECT_EQ(made.history[0].name, "ColorLibrary");
        EXPECT_EQ(made.history[0].result, 0);
    }
    ASSERT_TRUE(host().target());
    EXPECT_EQ(host().target()->title, "Design.psd");

    host().documents().erase(host().documents().begin() + 1, host().documents().end());
    r = run(Desc().s("Kset", kSmallPage + ";b:docHorizontal=1;b:docAll=0;i:docStart=2;i:docEnd=2"),
            {press(kGenerate), exported(2)}, 2);
    ASSERT_EQ(titles(), (std::vector<std::string>{"Design.psd", "Spring_2"}));
    EXPECT_EQ(host().documents()[1]->width, 200);
    EXPECT_EQ(host().documents()[1]->height, 300);
}

// While the export runs the 25 status items are greyed (as each page's
// history step begins); afterwards they are as they were.
TEST_F(LibraryPagSetup, TheStatusItemsAreGreyedWhileTheExportRuns)
{
    rgbDocument(40, 30, 72, "Design.psd");
    wxDialog* open = nullptr;
    std::vector<std::vector<bool>> during;
    host().journal().onAdd = [&](const std::string& line) {
        if (open && line.rfind("history begin", 0) == 0)
            during.push_back(enableStates(*open, kStatus));
    };
    std::vector<bool> before, after;
    run(Desc().s("Kset", kSmallPage),
        {look([&](wxDialog& d) {
             open = &d;
             before = enableStates(d, kStatus);
         }),
         press(kGenerate), exported(3), look([&](wxDialog& d) { after = enableStates(d, kStatus); })},
        2);
    host().journal().onAdd = nullptr;
    ASSERT_EQ(during.size(), 2u);
    for (const std::vector<bool>& states : during)
        EXPECT_EQ(states, std::vector<bool>(kStatus.size(), false));
    EXPECT_EQ(before, after);
}

// A library's embedded profile is shown by its name.
TEST_F(LibraryPagSetup, TheLibrarysProfileIsShown)
{
    rgbDocument(40, 30, 72, "Design.psd");
    const auto shows = look([](wxDialog& d) { EXPECT_EQ(label(d, 61), "Generic sRGB Profile"); });
    const Reply r = run(Desc().s("Kset", kSmallPage).s("Prof", "Generic sRGB Profile"), {shows}, 2);
    EXPECT_EQ(r.result, 2);
}

// A library with an embedded profile other than the working one: its
// pages are drawn into that profile and their documents carry it.
TEST_F(LibraryPagSetup, PagesTakeTheLibrarysEmbeddedProfile)
{
    rgbDocument(40, 30, 72, "Design.psd");
    const Reply r =
        run(Desc().s("Kset", kSmallPage).s("Prof", "ProPhoto RGB"), {press(kGenerate), exported(3)}, 2);
    EXPECT_EQ(r.alerts, "");
    ASSERT_EQ(titles(), (std::vector<std::string>{"Design.psd", "Spring_1", "Spring_2"}));
    for (size_t i = 1; i < 3; ++i) {
        const Document& made = *host().documents()[i];
        EXPECT_EQ(made.profileName, "ProPhoto RGB");
        EXPECT_FALSE(made.icc.empty());
        EXPECT_NE(made.icc, host().documents()[0]->icc); // not the working sRGB
        ASSERT_EQ(made.history.size(), 1u);
        EXPECT_EQ(made.history[0].result, 0);
    }
}

// When the new document does not take the library's profile, string 16252
// says so, that document is closed unsaved and the export ends without a
// further alert; the dialog can export again.
TEST_F(LibraryPagSetup, ADocumentWithoutTheLibrarysProfileIsClosedWithANotice)
{
    rgbDocument(40, 30, 72, "Design.psd");
    host().newDocumentsIgnoreProfileNames = true;
    size_t most = 0;
    host().journal().onAdd = [&](const std::string&) { most = std::max(most, host().documents().size()); };
    const Reply r = run(Desc().s("Kset", kSmallPage).s("Prof", "ProPhoto RGB"),
                        {press(kGenerate), wait([&](wxDialog& d) {
                             return most == 2 && host().documents().size() == 1 && enabled(d, kGenerate);
                         })},
                        2);
    host().journal().onAdd = nullptr;
    EXPECT_EQ(r.alerts, "The new document does not carry the library's profile.");
    EXPECT_EQ(titles(), (std::vector<std::string>{"Design.psd"}));
    EXPECT_TRUE(host().documents()[0]->history.empty());
}

// A library name with a dot loses its extension once: the pages stay
// apart, and an open document of a page's title is left as it was, the
// page going into a document of its own.
TEST_F(LibraryPagSetup, PagesStayApartFromOpenDocumentsOfTheirTitle)
{
    rgbDocument(10, 10, 72, "Spring.v2_1");
    rgbDocument(40, 30, 72, "Design.psd");
    const Reply r =
        run(Desc().s("Kset", kSmallPage).s("Libn", "Spring.v2.vdb"), {press(kGenerate), exported(4)}, 2);
    EXPECT_EQ(r.alerts, "");
    EXPECT_EQ(titles(),
              (std::vector<std::string>{"Spring.v2_1", "Design.psd", "Spring.v2_1", "Spring.v2_2"}));
    EXPECT_EQ(host().documents()[0]->width, 10);
    EXPECT_TRUE(host().documents()[0]->history.empty());
    for (size_t i = 2; i < 4; ++i) {
        EXPECT_EQ(host().documents()[i]->width, 300);
        EXPECT_EQ(host().documents()[i]->history.size(), 1u);
    }

    // Saved and closed: each page closes its own document, never the
    // older one of its title.
    host().documents().erase(host().documents().begin() + 2, host().documents().end());
    const fs::path folder = _dir.path() / "sheets";
    fs::create_directories(folder);
    const Reply saved = run(Desc()
                                .s("Kset", kSmallPage + ";b:saveToDisk=1")
                                .s("Libn", "Spring.v2.vdb")
                                .s("File", folder.string()),
                            {press(kGenerate), wait([&](wxDialog& d) {
                                 return fs::exists(folder / "Spring.v2_2.psd") &&
                                        host().documents().size() == 2 && enabled(d, kGenerate);
                             })},
                            2);
    EXPECT_EQ(saved.alerts, "");
    EXPECT_TRUE(fs::exists(folder / "Spring.v2_1.psd"));
    EXPECT_EQ(titles(), (std::vector<std::string>{"Spring.v2_1", "Design.psd"}));
    EXPECT_EQ(host().documents()[0]->width, 10);
}

// Save to disk asks for the folder, keeps it, writes "<name>.psd" a page
// and closes each document again.
TEST_F(LibraryPagSetup, SaveToDiskWritesAPSDAPage)
{
    rgbDocument(40, 30, 72, "Design.psd");
    const fs::path folder = _dir.path() / "sheets";
    fs::create_directories(folder);
    const Reply r =
        run(Desc().s("Kset", kSmallPage + ";b:saveToDisk=1").s("File", folder.string()),
            {press(kGenerate),
             wait([&](wxDialog& d) { return fs::exists(folder / "Spring_2.psd") && enabled(d, kGenerate); })},
            1);
    EXPECT_EQ(r.alerts, "");
    EXPECT_EQ(r.requests, "folder");
    EXPECT_EQ(r.folder, folder.string());
    EXPECT_TRUE(fs::exists(folder / "Spring_1.psd"));
    EXPECT_EQ(host().documents().size(), 1u);

    // A cancelled folder dialog exports nothing.
    const Reply cancelled = run(Desc().s("File", "-"), {press(kGenerate)}, 2);
    EXPECT_EQ(cancelled.requests, "folder");
    EXPECT_EQ(host().documents().size(), 1u);
}

// A save into a folder that is not there fails on the host: the page's
// document is closed, the failure is alerted with string 16005 and the
// host's code, and the dialog can export again.
TEST_F(LibraryPagSetup, AFailedSaveIsAlertedWithItsCode)
{
    rgbDocument(40, 30, 72, "Design.psd");
    const fs::path gone = _dir.path() / "gone";
    std::vector<bool> after;
    const Reply r =
        run(Desc().s("Kset", kSmallPage + ";b:saveToDisk=1").s("File", gone.string()),
            {press(kGenerate), wait([this](wxDialog& d) {
                 return journalSince(0).find("history begin \"ColorLibrary\"") != std::string::npos &&
                        host().documents().size() == 1 && enabled(d, kGenerate);
             }),
             look([&](wxDialog& d) { after = enableStates(d, kStatus); })},
            2);
    EXPECT_NE(r.alerts.find("The samples could not be written"), std::string::npos) << r.alerts;
    EXPECT_NE(r.alerts.find("-36"), std::string::npos) << r.alerts;
    EXPECT_EQ(host().documents().size(), 1u);
    ASSERT_EQ(after.size(), kStatus.size());
    EXPECT_TRUE(after[2]); // Generate
}

// End to end on a real design: ImageMagick's built-in "wizard:" image as
// the source document, the library's sheet saved by the dialog as the user
// drives it, and the file read back through the PSD reader.
TEST_F(LibraryPagSetup, ASheetOverAnImageMagickDesignIsSavedAndReadBack)
{
    const std::string convert = qeltest::FindProgram("convert");
    QEL_REQUIRE_PEER(!convert.empty(), "ImageMagick (convert)");
    const fs::path tiff = _dir.path() / "wizard.tif";
    const auto made = qeltest::RunProgram({convert, "wizard:", "-density", "72", "-units", "PixelsPerInch",
                                           "-type", "TrueColor", tiff.string()});
    ASSERT_TRUE(made.ok()) << made.err;
    const FileFormat* tiffFormat = fileFormatForExtension(".tif");
    ASSERT_TRUE(tiffFormat);
    std::unique_ptr<Document> design = tiffFormat->read(tiff.string());
    ASSERT_TRUE(design);
    design->title = "wizard.tif";
    host().documents().push_back(std::move(design));

    const fs::path folder = _dir.path() / "out";
    fs::create_directories(folder);
    const Reply r =
        run(Desc().s("Kset", kSmallPage + ";b:saveToDisk=1").s("File", folder.string()),
            {press(kGenerate),
             wait([&](wxDialog& d) { return fs::exists(folder / "Spring_2.psd") && enabled(d, kGenerate); })},
            1);
    EXPECT_EQ(r.alerts, "");
    const FileFormat* psd = fileFormatForExtension(".psd");
    ASSERT_TRUE(psd);
    std::unique_ptr<Document> back = psd->read((folder / "Spring_1.psd").string());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width, 300);
    EXPECT_EQ(back->height, 200);
    EXPECT_EQ(back->mode, ImageMode::RGB);
    EXPECT_EQ(back->modeChannelCount(), 3);
}

} // namespace
} // namespace qelhost::testing
