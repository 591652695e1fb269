// The colorations plug-in end to end with its dialogs, as a new user meets
// it: a CMYK design with two spot colours written by Ghostscript is opened
// in the host, the plug-in runs with its main dialog driven, a coloration
// is made from the colorations menu, the play button opens the
// multicoloration page setup, a second run changes one channel's
// colour in its options dialog, and after the design is saved and opened
// again a third run opens the same channel's options; the document's
// colorations resource holds both colorations, one item a channel, with
// the changed colour. A sibling run makes a colour library in the panel
// from a colour list, picks its colour and applies it to a channel with a
// right click on the items list; the stored coloration keeps it. The
// play button's sheet is exported over the main dialog's filters.
#include "DialogDriver.h"
#include "DialogInspection.h"
#include "GhostscriptDesign.h"
#include "HostFixture.h"
#include "MenuChoice.h"
#include "PeerProgram.h"
#include "TempDir.h"
#include "VipsIO.h"
#include "commands/Commands.h"
#include "plugins/Runs.h"

#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/display.h>
#include <wx/image.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <qelsdk/SPMessages.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const char* const kEvent = "DeririAutomation_UniqueString";

class ColorationsWithDialogs : public qelhost::testing::HostFixture {
protected:
    void SetUp() override
    {
        _root = std::make_unique<qeltest::TempDir>();
        _env = std::make_unique<qeltest::ScopedEnv>("QEL_PLATFORM_ROOT", _root->path().string());
        HostFixture::SetUp();
        qelhost::addEngineFileFormats();
        _bundle = host().bundle("DeririAutomation");
        ASSERT_NE(_bundle, nullptr);
    }
    void TearDown() override
    {
        if (_bundle && _bundle->globals) {
            qelhost::Host::BundleCall call(host(), *_bundle);
            EXPECT_EQ(qelhost::automationMessage(host(), *_bundle, kSPAccessCaller, kSPAccessUnloadSelector,
                                                 nullptr),
                      0);
        }
        if (_bundle)
            _bundle->reloaded = false;
        HostFixture::TearDown();
        qelhost::endEngine();
    }

    // Plays a run with dialogs, the main dialog driven by the first script
    // and the dialogs it opens by the rest; answers the run's result.
    int16_t run(std::vector<qelhost::DialogScript> scripts)
    {
        qelhost::DialogDriver driver(host());
        qelhost::armDialogManagerMenus(driver);
        driver.driveQueue(scripts);
        const int16_t result = play(kEvent, qelhost::Descriptor(), 1);
        EXPECT_EQ(driver.failure(), "");
        for (const qelhost::DialogOutcome& o : driver.outcomes()) {
            EXPECT_TRUE(o.found) << o.resourceId;
            EXPECT_FALSE(o.timedOut) << o.resourceId;
        }
        return result;
    }

    // The CMYK design with the spot colours Gold and Teal, drawn by
    // Ghostscript and opened in the host; none when the test was skipped
    // or failed.
    void openSpotDesign(qelhost::Document*& doc)
    {
        const std::string gs = qeltest::FindProgram("gs");
        QEL_REQUIRE_PEER(!gs.empty(), "Ghostscript (gs)");
        const fs::path psd = dir().path() / "Design.psd";
        const auto made = deriritest::DrawDesign(gs, psd, "psdcmyk", deriritest::kGoldAndTeal);
        ASSERT_TRUE(made.ok()) << made.err;
        doc = &qelhost::readDocument(host(), psd.string());
    }

    std::unique_ptr<qeltest::TempDir> _root;
    std::unique_ptr<qeltest::ScopedEnv> _env;
    qelhost::Bundle* _bundle = nullptr;
};

// The pixels of a screenshot inside an area of the screen that show the
// design's two spot colours as the preview draws them (the paper is a dark
// grey, the guides a full cyan: neither comes near either colour).
struct DesignPixels {
    int gold = 0;
    int teal = 0;
};

DesignPixels designPixelsIn(const std::string& screenshot, const wxRect& area)
{
    DesignPixels found;
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    wxImage screen;
    if (screenshot.empty() || !screen.LoadFile(screenshot, wxBITMAP_TYPE_PNG))
        return found;
    const wxRect inside = area.Intersect(wxRect(0, 0, screen.GetWidth(), screen.GetHeight()));
    const auto near = [](const unsigned char* p, int r, int g, int b) {
        return std::abs(p[0] - r) <= 40 && std::abs(p[1] - g) <= 40 && std::abs(p[2] - b) <= 40;
    };
    for (int y = inside.GetTop(); y <= inside.GetBottom(); ++y)
        for (int x = inside.GetLeft(); x <= inside.GetRight(); ++x) {
            const unsigned char* p = screen.GetData() + (size_t(y) * screen.GetWidth() + x) * 3;
            found.gold += near(p, 230, 178, 58) ? 1 : 0;
            found.teal += near(p, 0, 182, 189) ? 1 : 0;
        }
    return found;
}

// Each spot colour covers half of the 64 x 48 pixel design: at any zoom the
// preview opens with, a drawn half shows far more pixels than this.
constexpr int kDrawnHalf = 300;

size_t count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// The XML of the coloration of that name in a colorations resource; empty
// when there is none.
std::string colorationNamed(const std::string& xml, const std::string& name)
{
    const size_t at = xml.find("<Coloration Name=\"" + name + "\"");
    if (at == std::string::npos)
        return std::string();
    const size_t end = xml.find("</Coloration>", at);
    return end == std::string::npos ? std::string() : xml.substr(at, end - at);
}

// The colour ramp a coloration's item of that channel shows (its sRGB
// gradient's stops); empty when there is none.
std::string rampOf(const std::string& coloration, const std::string& channel)
{
    const size_t at = coloration.find("ChannelName=\"" + channel + "\"");
    const size_t ramp = at == std::string::npos ? at : coloration.find("<sRGBGradient ", at);
    const size_t from = ramp == std::string::npos ? ramp : coloration.find('>', ramp);
    const size_t end = from == std::string::npos ? from : coloration.find("</sRGBGradient>", from);
    return end == std::string::npos ? std::string() : coloration.substr(from + 1, end - from - 1);
}

qelhost::DialogScript script(int32_t resource, std::vector<qelhost::DialogAction> actions, int32_t press = 1)
{
    qelhost::DialogScript s;
    s.expectId = resource;
    s.actions = std::move(actions);
    s.press = press;
    return s;
}

TEST_F(ColorationsWithDialogs, ANewColorationFromTheMenuIsStoredAndKeptByASecondRun)
{
    qelhost::Document* design = nullptr;
    openSpotDesign(design);
    if (!design)
        return;
    qelhost::Document& doc = *design;

    // The first run: entry 0 of the colorations menu makes a coloration
    // beside the document's own, one item a channel; the play button opens
    // the multicoloration page setup (16040) on the document, named after
    // it; cancelled, it gives the preview its coloration back, and the list
    // goes on drawing its colorations (a wait for two redraws). The menu is
    // chosen once the dialog is laid out, as a user sees it.
    int ticks = 0;
    std::string sheetName;
    const auto laidOut = [](wxDialog& d) { return d.GetSize() == wxDisplay(0u).GetClientArea().GetSize(); };
    EXPECT_EQ(run({script(16000, {{0, qelhost::DialogAction::Wait, "", 0, laidOut},
                                  {9, qelhost::DialogAction::Menu, "", 0},
                                  {8, qelhost::DialogAction::Click, "", 0},
                                  {0, qelhost::DialogAction::Wait, "", 0,
                                   [&ticks](wxDialog& d) {
                                       d.Refresh();
                                       return ++ticks > 2;
                                   }}}),
                   script(16040,
                          {{0, qelhost::DialogAction::Wait, "", 0,
                            [&sheetName](wxDialog& d) {
                                if (auto* name = dynamic_cast<wxTextCtrl*>(d.FindWindow("55")))
                                    sheetName = name->GetValue().utf8_string();
                                return !sheetName.empty();
                            }}},
                          2)}),
              0);
    EXPECT_EQ(sheetName.rfind("Design", 0), 0u) << sheetName;
    const auto stored = resources(doc, "XCM ");
    ASSERT_EQ(stored.size(), 1u);
    const std::string fresh = colorationNamed(stored[0], "Document colours-1");
    for (const char* channel : {"Cyan", "Magenta", "Yellow", "Black", "Gold", "Teal"})
        EXPECT_EQ(count(fresh, std::string("ChannelName=\"") + channel + "\""), 1u) << channel;

    // The second run: a click and a double click on the items list of the
    // current coloration, the document's own, open the options of the
    // channel under the pointer, whose hue dialog turns its colour; both
    // are confirmed. Only that channel changes, in both colorations only
    // that coloration's.
    const std::string own = "\xEF\xBB\xBF"
                            "Document colours";
    std::string channel;
    const qelhost::DialogAction readChannel{0, qelhost::DialogAction::Wait, "", 0, [&channel](wxDialog& d) {
                                                if (auto* t = dynamic_cast<wxStaticText*>(d.FindWindow("4")))
                                                    channel = t->GetLabel().utf8_string();
                                                return true;
                                            }};
    // The dialog covers the screen once the window system has applied its
    // size; the press waits for the items list's own size.
    const std::vector<qelhost::DialogAction> openOptions{
        {0, qelhost::DialogAction::Wait, "", 0,
         [](wxDialog& d) { return d.GetSize() == wxDisplay(0u).GetClientArea().GetSize(); }},
        {38, qelhost::DialogAction::Click, "", 0},
        {38, qelhost::DialogAction::Click, "", 16}};
    EXPECT_EQ(run({script(16000, openOptions),
                   script(16020, {readChannel, {3, qelhost::DialogAction::Press, "", 0}}),
                   script(16025, {{6, qelhost::DialogAction::Enter, "120", 0}})}),
              0);
    ASSERT_FALSE(channel.empty());
    const auto changed = resources(doc, "XCM ");
    ASSERT_EQ(changed.size(), 1u);
    const std::string before = colorationNamed(stored[0], own), after = colorationNamed(changed[0], own);
    const std::string turned = colorationNamed(changed[0], "Document colours-1");
    ASSERT_FALSE(rampOf(before, channel).empty()) << channel;
    EXPECT_NE(rampOf(after, channel), rampOf(before, channel)) << channel;
    for (const char* other : {"Cyan", "Magenta", "Yellow", "Black", "Gold", "Teal"}) {
        if (other != channel) {
            EXPECT_EQ(rampOf(after, other), rampOf(before, other)) << other;
        }
        EXPECT_EQ(rampOf(turned, other), rampOf(fresh, other)) << other;
    }

    // Saved as a PSD and opened again, the design keeps both colorations; a
    // third run opens the same channel's options again, and cancelling them
    // keeps every colour as it was stored.
    const fs::path saved = dir().path() / "Saved.psd";
    qelhost::writeDocument(host(), doc, saved.string(), 0, {});
    qelhost::Document& again = qelhost::readDocument(host(), saved.string());
    const std::string first = channel;
    channel.clear();
    EXPECT_EQ(run({script(16000, openOptions), script(16020, {readChannel}, 2)}), 0);
    EXPECT_EQ(channel, first);
    const auto kept = resources(again, "XCM ");
    ASSERT_EQ(kept.size(), 1u);
    for (const char* each : {"Cyan", "Magenta", "Yellow", "Black", "Gold", "Teal"}) {
        EXPECT_EQ(rampOf(colorationNamed(kept[0], own), each), rampOf(after, each)) << each;
        EXPECT_EQ(rampOf(colorationNamed(kept[0], "Document colours-1"), each), rampOf(fresh, each)) << each;
    }
}

// The first stop of a ramp as the three samples of an RGB pixel; empty
// when the ramp has none.
std::vector<uint32_t> firstStop(const std::string& ramp)
{
    std::vector<uint32_t> rgb;
    size_t at = 0;
    for (int i = 0; i < 3; ++i) {
        const size_t end = ramp.find_first_of(",@", at);
        if (end == std::string::npos)
            return {};
        rgb.push_back(uint32_t(std::stoul(ramp.substr(at, end - at))));
        at = end + 1;
    }
    return rgb;
}

// The play button's multicoloration page setup exports a sheet through the
// main dialog's own layer filters, whose samples read the colorations
// collection: a new document with one "Multicoloration" history step that
// succeeded, the design still the target. The sheet's one sample is the
// design in the document coloration's colours: its Gold half in Gold's
// colour, its Teal half in Teal's, as the file's spot colours give them.
TEST_F(ColorationsWithDialogs, ThePlayButtonsSheetIsExportedOverTheMainDialogsFilters)
{
    qelhost::Document* design = nullptr;
    openSpotDesign(design);
    if (!design)
        return;
    const auto exported = [this](wxDialog& d) {
        wxWindow* generate = d.FindWindow("42");
        return host().documents().size() == 2 && generate && generate->IsEnabled();
    };
    EXPECT_EQ(run({script(16000, {{8, qelhost::DialogAction::Click, "", 0}}),
                   script(16040, {{42, qelhost::DialogAction::Press, "", 0},
                                  {0, qelhost::DialogAction::Wait, "", 0, exported}},
                          2)}),
              0);
    ASSERT_EQ(host().documents().size(), 2u);
    const qelhost::Document& sheet = *host().documents()[1];
    ASSERT_EQ(sheet.history.size(), 1u);
    EXPECT_EQ(sheet.history[0].name, "Multicoloration");
    EXPECT_EQ(sheet.history[0].result, 0);
    EXPECT_EQ(host().target(), design);

    const auto stored = resources(*design, "XCM ");
    ASSERT_EQ(stored.size(), 1u);
    const std::string own = colorationNamed(stored[0], "\xEF\xBB\xBF"
                                                       "Document colours");
    const std::vector<uint32_t> gold = firstStop(rampOf(own, "Gold")), teal = firstStop(rampOf(own, "Teal"));
    ASSERT_EQ(gold.size(), 3u) << own;
    ASSERT_EQ(teal.size(), 3u) << own;
    EXPECT_NE(gold, teal);
    // Each process ink is that ink alone through the CMYK profile, clipped
    // to sRGB: Little CMS's figures from Ghostscript's profile to its own
    // sRGB with the framework's default settings for the pair, relative
    // colorimetric with black-point compensation (which takes magenta's
    // green to -4.6, clipped to 0, and black to 35, 31, 32).
    const std::pair<const char*, std::vector<int>> inks[] = {{"Cyan", {0, 174, 239}},
                                                             {"Magenta", {236, 0, 140}},
                                                             {"Yellow", {255, 242, 0}},
                                                             {"Black", {35, 31, 32}}};
    for (const auto& [name, rgb] : inks) {
        const std::vector<uint32_t> ink = firstStop(rampOf(own, name));
        ASSERT_EQ(ink.size(), 3u) << name;
        for (size_t i = 0; i < 3; ++i)
            EXPECT_NEAR(int(ink[i]), rgb[i], 1) << name << " " << i;
    }
    ASSERT_EQ(sheet.mode, qelhost::ImageMode::RGB);
    ASSERT_EQ(sheet.width, 64);
    ASSERT_EQ(sheet.height, 48);
    const auto planes = sheet.merged();
    ASSERT_EQ(planes.size(), 3u);
    int wrong = 0;
    for (int32_t y = 0; y < sheet.height; ++y)
        for (int32_t x = 0; x < sheet.width; ++x) {
            const std::vector<uint32_t> pixel{planes[0]->sample(x, y), planes[1]->sample(x, y),
                                              planes[2]->sample(x, y)};
            if (pixel != (x < 32 ? gold : teal) && ++wrong <= 3)
                ADD_FAILURE() << "pixel " << x << "," << y << ": " << pixel[0] << "," << pixel[1] << ","
                              << pixel[2];
        }
    EXPECT_EQ(wrong, 0);
}

// The document's colours as stored, one channel's ramp a key.
std::map<std::string, std::string> rampsOf(const std::string& coloration)
{
    std::map<std::string, std::string> ramps;
    for (const char* channel : {"Cyan", "Magenta", "Yellow", "Black", "Gold", "Teal"})
        ramps[channel] = rampOf(coloration, channel);
    return ramps;
}

TEST_F(ColorationsWithDialogs, ALibraryColourMadeInThePanelIsAppliedToAChannelAndKept)
{
    qelhost::Document* design = nullptr;
    openSpotDesign(design);
    if (!design)
        return;
    qelhost::Document& doc = *design;
    const std::string own = "\xEF\xBB\xBF"
                            "Document colours";
    const qelhost::DialogAction laidOut{0, qelhost::DialogAction::Wait, "", 0, [](wxDialog& d) {
                                            return d.GetSize() == wxDisplay(0u).GetClientArea().GetSize();
                                        }};

    // The document's colours as a first run stores them.
    EXPECT_EQ(run({script(16000, {laidOut})}), 0);
    const auto first = resources(doc, "XCM ");
    ASSERT_EQ(first.size(), 1u);
    const auto before = rampsOf(colorationNamed(first[0], own));

    // The user opens a colour list of one orange in the panel's open menu
    // ("Open or Import..."), names the new library beside it and confirms
    // its profile; clicks the library's first card, then right-clicks a
    // channel of the items list, which takes the selected library colour.
    const fs::path list = dir().path() / "Oranges.csv";
    std::ofstream(list) << "NAME;R;G;B\nOrange;255;128;0\n";
    const fs::path library = dir().path() / "Oranges.vdb";
    host().responders().fileAnswers = {list.string(), library.string()};
    EXPECT_EQ(run({script(16000, {laidOut,
                                  {70, qelhost::DialogAction::Menu, "", 1},
                                  {53, qelhost::DialogAction::Click, "", 0, {}, 20, 20},
                                  {38, qelhost::DialogAction::Click, "", 32}}),
                   script(19151, {})}),
              0);
    EXPECT_TRUE(host().responders().fileAnswers.empty());
    EXPECT_TRUE(fs::exists(library));
    const auto second = resources(doc, "XCM ");
    ASSERT_EQ(second.size(), 1u);
    const auto after = rampsOf(colorationNamed(second[0], own));
    std::vector<std::string> changed;
    for (const auto& [channel, ramp] : after) {
        EXPECT_FALSE(ramp.empty()) << channel;
        if (ramp != before.at(channel))
            changed.push_back(channel);
    }
    ASSERT_EQ(changed.size(), 1u) << second[0];
    // The channel's ramp starts at the library's orange.
    EXPECT_EQ(after.at(changed[0]).rfind("255,128,0@0.00;", 0), 0u) << after.at(changed[0]);

    // A second run shows the colour again and, confirmed untouched, keeps it.
    EXPECT_EQ(run({script(16000, {laidOut})}), 0);
    const auto kept = resources(doc, "XCM ");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(rampsOf(colorationNamed(kept[0], own)), after);
}

// The host's CMYK working profile ("Coated FOGRA39 (ISO 12647-2:2004)") is
// not on this machine: the run works with the one the engine installs in
// its place and the error output says nothing of a profile not found (it
// said it twice, once for the run and once for the preview). The main
// dialog's screenshot, once laid out over the display, is kept; its OK and
// Cancel stand clear of the colorations list, its buttons (the
// show-library, page set-up and layout buttons among them) are drawn from
// their pictures, its texts (the document's title, the preview's
// profile) are drawn, and the library column's search bar lies inside the
// framed window.
TEST_F(ColorationsWithDialogs, AWorkingProfileNotOnTheMachineIsReplacedWithoutAComplaintAndOkStandsClearOfTheList)
{
    qelhost::Document* design = nullptr;
    openSpotDesign(design);
    if (!design)
        return;
    qelhost::testing::DialogInspection seen;
    const auto laidOut = [](wxDialog& d) { return d.GetSize() == wxDisplay(0u).GetClientArea().GetSize(); };
    ::testing::internal::CaptureStderr();
    wxRect ok, cancel, list, preview;
    std::vector<std::string> below;
    const int16_t result = run({script(16000, {{0, qelhost::DialogAction::Wait, "", 0, laidOut},
                                               qelhost::testing::InspectWhenDrawn("colorations-main-dialog", seen),
                                               {0, qelhost::DialogAction::Wait, "", 0, [&](wxDialog& d) {
                                                    const auto at = [&](int id) {
                                                        wxWindow* item = d.FindWindow(id);
                                                        return item ? item->GetRect() : wxRect();
                                                    };
                                                    ok = at(1);
                                                    cancel = at(2);
                                                    list = at(5);
                                                    if (wxWindow* item = d.FindWindow(31))
                                                        preview = item->GetScreenRect();
                                                    // The library column's search bar (find text 63,
                                                    // its menu 64, the clear and find-by-colour
                                                    // buttons 67 and 69) at the foot of the window's
                                                    // inside.
                                                    const int inside = d.GetClientSize().GetHeight();
                                                    for (int id : {63, 64, 67, 69})
                                                        if (at(id).IsEmpty() || at(id).GetBottom() >= inside)
                                                            below.push_back("item " + std::to_string(id) + " ends at " +
                                                                            std::to_string(at(id).GetBottom()) +
                                                                            " of " + std::to_string(inside));
                                                    return true;
                                                }}})});
    const std::string errors = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(seen.screenshot.empty());
    // Every button shows its picture (none is a plain block) and every text
    // is drawn in the skin's text colour over its background.
    for (const std::string& fault : seen.faults) {
        EXPECT_EQ(fault.find("plain block"), std::string::npos) << fault;
        EXPECT_EQ(fault.find("text is not drawn"), std::string::npos) << fault;
    }
    EXPECT_EQ(errors.find("not found"), std::string::npos) << errors;
    // OK and Cancel keep their place by the banner as the colorations list
    // grows down the display: they never lie over the list.
    ASSERT_FALSE(list.IsEmpty());
    EXPECT_FALSE(ok.Intersects(list));
    EXPECT_FALSE(cancel.Intersects(list));
    // Once the window system has framed the window, the library column
    // gives back the height its title bar takes: its search bar stays
    // inside the window rather than below its bottom edge.
    EXPECT_EQ(below, std::vector<std::string>{});
    for (const std::string& fault : seen.faults)
        for (const char* item : {"item 63 ", "item 64 ", "item 67 ", "item 69 "})
            EXPECT_FALSE(fault.rfind(item, 0) == 0 && fault.find("cut off") != std::string::npos) << fault;
    // The preview shows the design itself in its gold and teal, not only
    // the paper and the export rectangle's guides around where it goes.
    ASSERT_FALSE(preview.IsEmpty());
    const DesignPixels drawn = designPixelsIn(seen.screenshot, preview);
    EXPECT_GE(drawn.gold, kDrawnHalf) << "gold pixels in the preview at " << preview.x << ", " << preview.y;
    EXPECT_GE(drawn.teal, kDrawnHalf) << "teal pixels in the preview at " << preview.x << ", " << preview.y;
}

} // namespace
