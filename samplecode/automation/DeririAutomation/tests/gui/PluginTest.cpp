// The colorations plug-in's bundle in the host: reload and unload again and
// again in one process, the preference file taken over from the former
// display name, the profile list made when it is missing, and runs played
// with and without dialogs as one history step each; the main colorations
// dialog of a run with dialogs, driven: OK storing, Cancel with each answer
// of its question after a change and without one in an untouched dialog,
// the library title's entry with no library open, its preferences, over
// one display and over two of different heights (the host's displays
// reaching the bundle), and its autorestore timer fired on demand; no run makes the toolkit complain; and
// the colour picker's cursors are pictures of the bundle.
#include "BundleDisplays.h"
#include "DialogDriver.h"
#include "DialogInspection.h"
#include "HostFixture.h"
#include "MenuChoice.h"
#include "TempDir.h"
#include "plugins/Runs.h"
#include "qelADMList.h"
#include "qelADMMessageDialog.h"
#include "qelADMPlatform.h"
#include "qelADMTesting.h"

#include <qelsdk/PIActions.h>
#include <qelsdk/PIUSupport.h>
#include <qelsdk/SPMessages.h>

#include <glib.h>
#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/display.h>
#include <wx/image.h>
#include <wx/timer.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr uint32_t K(const char (&s)[5])
{
    return uint32_t(uint8_t(s[0])) << 24 | uint32_t(uint8_t(s[1])) << 16 | uint32_t(uint8_t(s[2])) << 8 |
           uint32_t(uint8_t(s[3]));
}

const char* const kEvent = "DeririAutomation_UniqueString";

std::string readAll(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The text of the entry a popup item shows, without its byte-order mark;
// empty when it shows none.
std::string shownEntry(wxDialog& dialog, const char* name)
{
    qelADMList* list = qelADMListOf(dialog.FindWindow(name));
    qelADMEntry* entry = list ? list->GetActiveEntry() : nullptr;
    if (!entry)
        return {};
    char text[256] = {};
    entry->GetText(text, sizeof text);
    const std::string shown(text);
    return shown.rfind("\xEF\xBB\xBF", 0) == 0 ? shown.substr(3) : shown;
}

// An item's frame in the dialog's client coordinates, found by its name
// (the item number); empty when the dialog has no such item.
wxRect frameOf(wxDialog& dialog, const char* name)
{
    wxWindow* w = dialog.FindWindow(name);
    return w ? wxRect(dialog.ScreenToClient(w->GetScreenPosition()), w->GetSize()) : wxRect();
}

// The toolkit's critical messages while it lives (a widget asked for a
// negative size and the like), still printed as the toolkit prints them.
class ToolkitCriticals {
public:
    ToolkitCriticals()
        : _handler(g_log_set_handler(
              "Gtk", GLogLevelFlags(G_LOG_LEVEL_CRITICAL | G_LOG_FLAG_FATAL | G_LOG_FLAG_RECURSION),
              &ToolkitCriticals::log, this))
    {
    }
    ~ToolkitCriticals() { g_log_remove_handler("Gtk", _handler); }
    ToolkitCriticals(const ToolkitCriticals&) = delete;
    ToolkitCriticals& operator=(const ToolkitCriticals&) = delete;
    const std::vector<std::string>& messages() const { return _messages; }

private:
    static void log(const gchar* domain, GLogLevelFlags level, const gchar* message, gpointer self)
    {
        static_cast<ToolkitCriticals*>(self)->_messages.emplace_back(message ? message : "");
        g_log_default_handler(domain, level, message, nullptr);
    }
    guint _handler;
    std::vector<std::string> _messages;
};

class ColorationsPlugin : public qelhost::testing::HostFixture {
protected:
    void SetUp() override
    {
        _root = std::make_unique<qeltest::TempDir>();
        _env.push_back(std::make_unique<qeltest::ScopedEnv>("QEL_PLATFORM_ROOT", _root->path().string()));
        _env.push_back(std::make_unique<qeltest::ScopedEnv>("QEL_FBL_TRACE", trace().string()));
        HostFixture::SetUp();
        _bundle = host().bundle("DeririAutomation");
        ASSERT_NE(_bundle, nullptr);
    }
    void TearDown() override
    {
        if (_bundle && _bundle->globals) {
            EXPECT_EQ(send(kSPAccessCaller, kSPAccessUnloadSelector), 0);
        }
        if (_bundle)
            _bundle->reloaded = false;
        HostFixture::TearDown();
    }
    fs::path vendorPrefs() const { return _root->path() / "home/.config/Quorvex Software"; }
    fs::path trace() const { return _root->path() / "fbl.trace"; }
    SPErr send(const char* caller, const char* selector)
    {
        SPErr result;
        {
            qelhost::Host::BundleCall call(host(), *_bundle);
            result = qelhost::automationMessage(host(), *_bundle, caller, selector, nullptr);
        }
        if (std::string(caller) == kSPAccessCaller && std::string(selector) == kSPAccessReloadSelector)
            _bundle->reloaded = true;
        if (std::string(caller) == kSPAccessCaller && std::string(selector) == kSPAccessUnloadSelector)
            _bundle->reloaded = false;
        return result;
    }
    std::unique_ptr<qeltest::TempDir> _root;
    std::vector<std::unique_ptr<qeltest::ScopedEnv>> _env;
    qelhost::Bundle* _bundle = nullptr;
};

TEST_F(ColorationsPlugin, TheColourPickersSpectrumCursorsArePicturesOfTheBundle)
{
    // The spectrum of the picker asks the bundle for them while it tracks,
    // hot spot (9, 9); a name the bundle lacks gives the empty cursor.
    SPPlatformFileSpecification spec;
    ASSERT_EQ(SPFileSpecFromPath(_bundle->folder.c_str(), &spec), 0);
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    for (const char* name : {"Cursor_Picker_MouseUp", "Cursor_Picker_MouseDown"}) {
        SCOPED_TRACE(name);
        std::string path;
        ASSERT_TRUE(GetResourcePath(path, spec, name, "png"));
        wxImage image;
        ASSERT_TRUE(image.LoadFile(wxString::FromUTF8(path), wxBITMAP_TYPE_PNG));
        EXPECT_GT(image.GetWidth(), 9);
        EXPECT_GT(image.GetHeight(), 9);
        ASSERT_TRUE(image.HasAlpha());
        int opaque = 0;
        for (int y = 0; y < image.GetHeight(); ++y)
            for (int x = 0; x < image.GetWidth(); ++x)
                opaque += image.GetAlpha(x, y) > 0;
        EXPECT_GT(opaque, 0) << "the cursor shows something";
        EXPECT_LT(opaque, image.GetWidth() * image.GetHeight()) << "and leaves what it points at seen";
    }
}

TEST_F(ColorationsPlugin, ReloadsAndUnloadsAgainAndAgainTakingOverTheFormerPreferences)
{
    fs::create_directories(vendorPrefs());
    const std::string former =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<Preferences><Colorations><LayoutPath>/x.lyt</LayoutPath></Colorations></Preferences>\n";
    std::ofstream(vendorPrefs() / "q\xC3\xA8l Colorations.xprf") << former;
    const fs::path prefs = vendorPrefs() / "Qz Colorations.xprf";
    ASSERT_EQ(send(kSPInterfaceCaller, kSPInterfaceStartupSelector), 0);
    for (int round = 0; round < 3; ++round) {
        ASSERT_EQ(send(kSPAccessCaller, kSPAccessReloadSelector), 0) << round;
        EXPECT_TRUE(fs::exists(prefs)) << round;
        EXPECT_TRUE(fs::exists(vendorPrefs() / "TvexProfiles_8.5.xml")) << round;
        // A run between reload and unload finds every object made anew.
        rgbDocument(8, 8, 72, "Design.psd");
        const size_t mark = host().journal().mark();
        EXPECT_EQ(play(kEvent, qelhost::Descriptor(), 2), 0) << round;
        EXPECT_EQ(host().journal().matching("history begin").size(), size_t(round + 1));
        EXPECT_NE(journalSince(mark).find("history end \"DeririAutomation\" 0"), std::string::npos)
            << journalSince(mark);
        ASSERT_EQ(send(kSPAccessCaller, kSPAccessUnloadSelector), 0) << round;
        // Unload wrote the preference file; the run kept the stored layout path.
        EXPECT_NE(readAll(prefs).find("/x.lyt"), std::string::npos) << round;
    }
    EXPECT_EQ(readAll(trace()), "init\nshutdown\ninit\nshutdown\ninit\nshutdown\n");
}

TEST_F(ColorationsPlugin, ASilentRunIsOneHistoryStepAndPlaysNoRelay)
{
    qelhost::Document& doc = rgbDocument(16, 12, 150, "Design.psd");
    const size_t mark = host().journal().mark();
    qelhost::Descriptor given;
    given.put(K("Valu"), qelhost::Item::integer(7));
    std::optional<qelhost::Descriptor> reply;
    ASSERT_EQ(play(kEvent, given, 2, &reply), 0);
    // A successful run records an empty descriptor.
    EXPECT_TRUE(!reply || reply->items.empty());
    EXPECT_EQ(host().journal().matching("history begin").size(), 1u);
    EXPECT_TRUE(host().extensionEvents.empty());
    const auto cocf = resources(doc, "cocf");
    ASSERT_EQ(cocf.size(), 1u);
    EXPECT_EQ(cocf[0].size(), 573u);
    EXPECT_EQ(cocf[0].substr(0, 4), std::string("\x00\x02\x00\x00", 4));
    EXPECT_EQ(readAll(trace()), "init\nshutdown\n");
    EXPECT_EQ(journalSince(mark).find("qzEvent_Panel"), std::string::npos);
}

TEST_F(ColorationsPlugin, ARunWithDialogsStopsAndRestartsTheRelay)
{
    rgbDocument(16, 12, 150, "Design.psd");
    qelhost::DialogDriver driver(host());
    qelhost::DialogScript main;
    main.expectId = 16000;
    main.press = 2;
    // Nothing changed: Cancel ends the run.
    driver.driveQueue({main});
    EXPECT_EQ(play(kEvent, qelhost::Descriptor(), 1), -128);
    EXPECT_EQ(driver.failure(), "");
    ASSERT_EQ(host().extensionEvents.size(), 2u);
    EXPECT_EQ(host().extensionEvents[0].type, "qzEvent_PanelStopListening");
    EXPECT_EQ(host().extensionEvents[1].type, "qzEvent_PanelStartListening");
    EXPECT_EQ(readAll(trace()), "init\nshutdown\n");
}

class MainDialogRun : public ColorationsPlugin {
protected:
    // Plays a run with dialogs, the main dialog driven by `main` and the
    // dialogs it opens by the rest; answers the run's result. The run's
    // layout never gives the toolkit a size it refuses.
    int16_t run(qelhost::DialogScript main, std::vector<qelhost::DialogScript> nested = {})
    {
        main.expectId = 16000;
        nested.insert(nested.begin(), main);
        qelhost::DialogDriver driver(host());
        qelhost::armDialogManagerMenus(driver);
        driver.driveQueue(nested);
        const ToolkitCriticals criticals;
        const int16_t result = play(kEvent, qelhost::Descriptor(), 1);
        EXPECT_EQ(criticals.messages(), std::vector<std::string>{});
        EXPECT_EQ(driver.failure(), "");
        for (const qelhost::DialogOutcome& o : driver.outcomes())
            EXPECT_FALSE(o.timedOut);
        return result;
    }
    std::string xcm(qelhost::Document& doc)
    {
        const auto found = resources(doc, "XCM ");
        return found.empty() ? std::string() : found[0];
    }
    std::string prefs()
    {
        EXPECT_EQ(send(kSPAccessCaller, kSPAccessUnloadSelector), 0);
        return readAll(vendorPrefs() / "Qz Colorations.xprf");
    }
};

TEST_F(MainDialogRun, OKStoresTheDocumentsColourAndTheExportConfiguration)
{
    qelhost::Document& doc = rgbDocument(16, 12, 150, "Design.psd");
    qelhost::DialogScript ok;
    ok.press = 1;
    EXPECT_EQ(run(ok), 0);
    EXPECT_NE(xcm(doc).find("Document colours"), std::string::npos);
    EXPECT_EQ(resources(doc, "cocf").size(), 1u);
}

TEST_F(MainDialogRun, CancelAsksWhenThereAreChangesAndEachAnswerIsFollowed)
{
    struct Case {
        int answer; // the question's button
        int16_t result;
        bool stored;
    };
    // A coloration made with the colorations menu's first entry is a
    // change. Yes ends as OK does; No cancels; Cancel keeps the dialog open,
    // where OK then ends it.
    for (const Case c : {Case{wxID_YES, 0, true}, Case{wxID_NO, -128, false}, Case{wxID_CANCEL, 0, true}}) {
        SCOPED_TRACE(c.answer);
        qelhost::Document& doc = rgbDocument(16, 12, 150, "Design.psd");
        std::vector<std::string> asked;
        auto former = qelADMMessageDialogCocoa::SetResponder([&](wxMessageDialog& question) {
            asked.push_back(question.GetMessage().utf8_string());
            return c.answer;
        });
        qelhost::DialogScript main;
        main.actions.push_back({0, qelhost::DialogAction::Wait, "", 0, [](wxDialog& dialog) {
                                    return dialog.GetSize() == wxDisplay(0u).GetClientArea().GetSize();
                                }});
        main.actions.push_back({9, qelhost::DialogAction::Menu, "", 0});
        main.actions.push_back({2, qelhost::DialogAction::Press, "", 0});
        main.press = 1;
        EXPECT_EQ(run(main), c.result);
        qelADMMessageDialogCocoa::SetResponder(former);
        EXPECT_EQ(asked, std::vector<std::string>{"The colorations were changed. Keep the changes?"});
        EXPECT_EQ(!xcm(doc).empty(), c.stored);
    }
}

// The dialog as it opened on a document without colorations, the
// document's own colours alone in the list: Cancel ends the run without a
// question and stores nothing; the document's resources stay as they were.
TEST_F(MainDialogRun, CancelInAnUnchangedDialogEndsWithoutAsking)
{
    qelhost::Document& doc = rgbDocument(16, 12, 150, "Design.psd");
    std::vector<std::string> asked;
    auto former = qelADMMessageDialogCocoa::SetResponder([&](wxMessageDialog& question) {
        asked.push_back(question.GetMessage().utf8_string());
        return int(wxID_YES);
    });
    qelhost::DialogScript main;
    main.actions.push_back({0, qelhost::DialogAction::Wait, "", 0, [](wxDialog& dialog) {
                                return dialog.GetSize() == wxDisplay(0u).GetClientArea().GetSize();
                            }});
    main.press = 2;
    EXPECT_EQ(run(main), -128);
    qelADMMessageDialogCocoa::SetResponder(former);
    EXPECT_EQ(asked, std::vector<std::string>{});
    EXPECT_TRUE(xcm(doc).empty());
}

TEST_F(MainDialogRun, OnOneDisplayTheDialogCoversItsVisibleArea)
{
    rgbDocument(16, 12, 150, "Design.psd");
    // The window system applies the size when it gets to it: the script
    // waits for it (the driver's watchdog ends a wait that never ends).
    // The toolkit is the bundle's, there once the dialog is.
    wxRect preview, options, bar;
    qelhost::DialogScript ok;
    ok.actions.push_back({0, qelhost::DialogAction::Wait, "", 0, [&](wxDialog& dialog) {
                              preview = frameOf(dialog, "31");
                              options = frameOf(dialog, "40");
                              bar = frameOf(dialog, "32");
                              return dialog.GetSize() == wxDisplay(0u).GetClientArea().GetSize();
                          }});
    ok.press = 1;
    EXPECT_EQ(run(ok), 0);
    // The preview's horizontal bar ends the row under the preview: from the
    // options menu's right to the preview's.
    ASSERT_FALSE(preview.IsEmpty());
    EXPECT_EQ(bar.GetLeft(), options.GetLeft() + options.GetWidth());
    EXPECT_EQ(bar.GetWidth(), preview.GetLeft() + preview.GetWidth() - bar.GetLeft());
    EXPECT_GT(bar.GetWidth(), 0);
}

TEST_F(MainDialogRun, TheDialogsPreferencesAreWrittenOnCloseButNeverTheMainScreen)
{
    rgbDocument(16, 12, 150, "Design.psd");
    qelhost::DialogScript ok;
    ok.press = 1;
    EXPECT_EQ(run(ok), 0);
    const std::string written = prefs();
    for (const char* key :
         {"Collapsed", "LibraryShow", "LibraryWidth", "DrawTileEnable", "InfoColorSpacePlus"})
        EXPECT_NE(written.find(key), std::string::npos) << key;
    EXPECT_EQ(written.find("MainScreen"), std::string::npos);
}

// The pictures the dialog's buttons name are in the bundle in both forms:
// the ids of the skins 0 and 1 and those 1000 higher of the skins 2 and 3.
TEST_F(ColorationsPlugin, TheBundleHoldsEveryButtonPictureInBothSkinForms)
{
    const fs::path resources = fs::path(_bundle->folder) / "Contents" / "Resources";
    std::vector<int> ids{16200};
    for (const int first :
         {16100, 16103, 16106, 16109, 16112, 16115, 16118, 16121, 16127, 16130, 16500, 16503, 16506, 16509})
        for (int i = 0; i < 3; ++i)
            ids.push_back(first + i);
    for (const int id : ids)
        for (const int skin : {0, 1000})
            EXPECT_TRUE(fs::exists(resources / (std::to_string(id + skin) + ".png"))) << id + skin;
}

// Each tick of the dialog's timer, fired by hand, writes the working
// colorations to the autorestore file; a tick after the file went writes it
// again; once the run has stored its results the file is gone.
TEST_F(MainDialogRun, TheAutorestoreTimerWritesTheFileAtEachTickAndTheRunRemovesIt)
{
    rgbDocument(16, 12, 150, "Design.psd");
    const auto autorestoreFiles = [this] {
        std::vector<fs::path> found;
        for (const auto& entry : fs::recursive_directory_iterator(_root->path()))
            if (entry.path().extension() == ".XCM")
                found.push_back(entry.path());
        return found;
    };
    size_t timers = 0;
    std::vector<fs::path> before, first, second;
    std::string written;
    qelhost::DialogScript ok;
    ok.actions.push_back({0, qelhost::DialogAction::Wait, "", 0, [&](wxDialog& dialog) {
                              const std::vector<wxTimer*> live = qeladm::DialogTimers(&dialog);
                              timers = live.size();
                              if (timers != 1)
                                  return true;
                              before = autorestoreFiles();
                              live[0]->Notify();
                              first = autorestoreFiles();
                              if (first.size() == 1) {
                                  written = readAll(first[0]);
                                  fs::remove(first[0]);
                              }
                              live[0]->Notify();
                              second = autorestoreFiles();
                              return true;
                          }});
    ok.press = 1;
    EXPECT_EQ(run(ok), 0);
    EXPECT_EQ(timers, 1u);
    EXPECT_TRUE(before.empty());
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].filename(), "Design.XCM");
    EXPECT_NE(written.find("Document colours"), std::string::npos);
    EXPECT_EQ(second, first);
    EXPECT_TRUE(autorestoreFiles().empty());
}

// Two displays of different heights from the host (the main one 1280 x
// 1024, the second 1280 x 800 on its right): the dialog's groups span
// both, the edit and preview groups on the display the main-screen preference names
// and the library alone on the other, the second display's groups no
// taller than it.
TEST_F(MainDialogRun, OverTwoDisplaysOfDifferentHeightsEitherMayComeFirst)
{
    const std::vector<VRect> former = host().responders().displays;
    host().responders().displays = {{0, 0, 1024, 1280}, {0, 1280, 800, 2560}};
    qelhost::SetDisplaysReachBundles(true);
    struct Placed {
        wxSize size; // kept for a failure's message
        int editLeft = -1, libraryLeft = -1, libraryBottom = -1, editBottom = -1;
    };
    for (const int screen : {0, 1}) {
        SCOPED_TRACE(screen);
        if (_bundle->globals) {
            EXPECT_EQ(send(kSPAccessCaller, kSPAccessUnloadSelector), 0);
        }
        fs::create_directories(vendorPrefs());
        std::ofstream(vendorPrefs() / "Qz Colorations.xprf")
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Content><Interface><MainDialog><MainScreen>"
            << screen << "</MainScreen></MainDialog></Interface></Content>\n";
        rgbDocument(16, 12, 150, "Design.psd");
        Placed placed;
        qelhost::DialogScript ok;
        ok.actions.push_back({0, qelhost::DialogAction::Wait, "", 0, [&](wxDialog& d) {
                                  // The virtual screen is one display: the window
                                  // system keeps the window within it, while the
                                  // dialog manager's bounds span both.
                                  placed.size = wxSize(d.GetVirtualSize());
                                  const wxRect edit = frameOf(d, "30"), library = frameOf(d, "60");
                                  placed.editLeft = edit.GetLeft();
                                  placed.editBottom = edit.GetBottom() + 1;
                                  placed.libraryLeft = library.GetLeft();
                                  placed.libraryBottom = library.GetBottom() + 1;
                                  return true;
                              }});
        ok.press = 1;
        EXPECT_EQ(run(ok), 0);
        const int mainLeft = screen == 0 ? 0 : 1280, secondLeft = screen == 0 ? 1280 : 0;
        EXPECT_EQ(placed.editLeft, mainLeft) << placed.size.x << "x" << placed.size.y;
        EXPECT_EQ(placed.libraryLeft, secondLeft);
        // The library's display is the shorter one only when it is the second.
        EXPECT_LE(placed.libraryBottom, screen == 0 ? 800 + 3 : 1024 + 3);
        EXPECT_LE(placed.editBottom, screen == 0 ? 1024 + 1 : 800 + 1);
    }
    qelhost::SetDisplaysReachBundles(false);
    host().responders().displays = former;
}

// With no colour library open, the library column's title popup at the
// dialog's top right shows its "no library" entry rather than an empty
// title, once the dialog is laid out and drawn.
TEST_F(MainDialogRun, TheLibraryTitleShowsNoLibraryWhenNoneIsOpen)
{
    rgbDocument(16, 12, 150, "Design.psd");
    std::string title;
    bool shown = false;
    qelhost::DialogScript ok;
    ok.actions.push_back({0, qelhost::DialogAction::Wait, "", 0, [&](wxDialog& dialog) {
                              return dialog.GetSize() == wxDisplay(0u).GetClientArea().GetSize();
                          }});
    ok.actions.push_back({0, qelhost::DialogAction::Wait, "", 0, [&](wxDialog& dialog) {
                              wxWindow* popup = dialog.FindWindow("61");
                              shown = popup && popup->IsShownOnScreen();
                              title = shownEntry(dialog, "61");
                              return true;
                          }});
    ok.press = 1;
    EXPECT_EQ(run(ok), 0);
    EXPECT_TRUE(shown);
    EXPECT_EQ(title, "No library");
}

// The dialog as a user first sees it, no library open: no item of its own
// drawing is a black block (black over more than half of it). The library column's lock icon, drawn only
// for a locked library, clears itself to the column's background; it
// showed black, a swatch cut off at the screen's right edge.
TEST_F(MainDialogRun, NoItemIsABlackBlockAndTheLockIconOfNoLibraryShowsNothing)
{
    rgbDocument(16, 12, 150, "Design.psd");
    qelhost::testing::DialogInspection seen;
    std::vector<std::pair<std::string, wxRect>> shown;
    qelhost::DialogScript ok;
    ok.actions.push_back({0, qelhost::DialogAction::Wait, "", 0, [](wxDialog& dialog) {
                              return dialog.GetSize() == wxDisplay(0u).GetClientArea().GetSize();
                          }});
    ok.actions.push_back(qelhost::testing::InspectWhenDrawn("colorations-lock-icon", seen));
    ok.actions.push_back({0, qelhost::DialogAction::Wait, "", 0, [&](wxDialog& dialog) {
                              for (wxWindow* item : dialog.GetChildren())
                                  if (item->IsShownOnScreen() &&
                                      item->GetClassInfo()->IsKindOf(wxClassInfo::FindClass("qelCustomCtrl")))
                                      shown.emplace_back(item->GetName().utf8_string(),
                                                         item->GetScreenRect().Intersect(wxRect(0, 0, 1280, 1024)));
                              return true;
                          }});
    ok.press = 1;
    EXPECT_EQ(run(ok), 0);
    ASSERT_FALSE(seen.screenshot.empty()) << seen.report();
    wxImage screen;
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    ASSERT_TRUE(screen.LoadFile(wxString::FromUTF8(seen.screenshot), wxBITMAP_TYPE_PNG));
    const auto black = [&](int x, int y) {
        return screen.GetRed(x, y) < 16 && screen.GetGreen(x, y) < 16 && screen.GetBlue(x, y) < 16;
    };
    bool lockIcon = false;
    for (const auto& [name, r] : shown) {
        if (r.IsEmpty())
            continue;
        lockIcon = lockIcon || name == "62";
        int dark = 0;
        for (int y = r.y; y < r.GetBottom() + 1; ++y)
            for (int x = r.x; x < r.GetRight() + 1; ++x)
                dark += black(x, y);
        EXPECT_LE(dark * 2, r.width * r.height) << "item " << name << " is a black block in " << seen.screenshot;
    }
    EXPECT_TRUE(lockIcon);
}

} // namespace
