// The halftone channels dialog in the host, driven as the user drives it:
// the frequency typed per centimetre stored per inch, the method popup
// enabling the screen items, the resolution unit converting the typed
// resolution, the curve box and Cancel; the run inside its progress
// windows.
#include "DialogDriver.h"
#include "DialogInspection.h"
#include "HostFixture.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/statbmp.h>
#include <wx/textctrl.h>
#include <wx/uilocale.h>

#include <wx/eventfilter.h>

#include <memory>
#include <set>

namespace {

constexpr uint32_t K(const char (&s)[5])
{
    return uint32_t(uint8_t(s[0])) << 24 | uint32_t(uint8_t(s[1])) << 16 | uint32_t(uint8_t(s[2])) << 8 |
           uint32_t(uint8_t(s[3]));
}

const char* const kEvent = "DotScreenAutomation_UniqueString";

using qelhost::DialogAction;

class DotScreenDialogs : public qelhost::testing::HostFixture {
protected:
    void SetUp() override
    {
        // A preference folder of the test's own: an OK of another test stores settings.
        _root = std::make_unique<qeltest::TempDir>();
        _platform = std::make_unique<qeltest::ScopedEnv>("QEL_PLATFORM_ROOT", _root->path().string());
        HostFixture::SetUp();
        qelhost::Document& doc = multichannel(40, 30, 2, "Design");
        doc.resolution = 300;
        for (qelhost::AlphaChannel& a : doc.alphas) {
            a.colorClass = K("RGBC");
            a.color.put(K("Rd  "), qelhost::Item::real(10));
            a.color.put(K("Grn "), qelhost::Item::real(20));
            a.color.put(K("Bl  "), qelhost::Item::real(30));
        }
    }

private:
    std::unique_ptr<qeltest::TempDir> _root;
    std::unique_ptr<qeltest::ScopedEnv> _platform;
};

// The same dialogs for a user whose numbers have a decimal comma.
class DotScreenDialogsInGerman : public DotScreenDialogs {
protected:
    void SetUp() override
    {
        _locale = std::make_unique<qeltest::ScopedEnv>("LC_ALL", "de_DE.UTF-8");
        DotScreenDialogs::SetUp();
    }

private:
    std::unique_ptr<qeltest::ScopedEnv> _locale;
};

wxWindow* item(wxDialog& dialog, int id) { return dialog.FindWindow(id); }

// The decimal point of the numbers the plug-in's windows show.
std::string decimalPoint()
{
    return wxUILocale::GetCurrent().GetInfo(wxLOCALE_DECIMAL_POINT, wxLOCALE_CAT_NUMBER).utf8_string();
}

} // namespace

TEST_F(DotScreenDialogs, AFrequencyPerCentimetreIsStoredPerInchAndTheMethodEnablesTheScreen)
{
    bool screenOnAfter = false;
    qelhost::DialogScript script;
    script.expectId = 16000;
    script.actions.push_back({15, DialogAction::Press, "", 3});
    script.actions.push_back({0, DialogAction::Wait, "", 0, [&](wxDialog& dialog) {
                                  screenOnAfter = item(dialog, 16)->IsEnabled() && item(dialog, 19)->IsEnabled();
                                  return true;
                              }});
    script.actions.push_back({19, DialogAction::Press, "", 1});
    script.actions.push_back({16, DialogAction::Enter, "40", 0});
    script.actions.push_back({17, DialogAction::Enter, "30", 0});
    script.press = 1;
    qelhost::DialogDriver driver(host());
    driver.drive(script);
    std::optional<qelhost::Descriptor> reply;
    ASSERT_EQ(play(kEvent, qelhost::Descriptor(), 1, &reply), 0);
    EXPECT_TRUE(driver.found());
    EXPECT_TRUE(driver.failure().empty()) << driver.failure();
    EXPECT_TRUE(screenOnAfter);
    ASSERT_TRUE(reply);
    EXPECT_NEAR(*reply->real(K("HtFr")), 101.6, 1e-3);
    EXPECT_NEAR(*reply->real(K("HtAn")), 30, 1e-3);
    EXPECT_EQ(reply->enumerated(K("BMMt"))->value, K("HlfS"));
}

TEST_F(DotScreenDialogs, TheResolutionUnitConvertsTheTypedValueAndCancelChangesNothing)
{
    std::string converted, point;
    qelhost::DialogScript script;
    script.expectId = 16000;
    script.actions.push_back({12, DialogAction::Press, "", 1});
    script.actions.push_back({0, DialogAction::Wait, "", 0, [&](wxDialog& dialog) {
                                  if (auto* field = dynamic_cast<wxTextCtrl*>(item(dialog, 8)))
                                      converted = field->GetValue().utf8_string();
                                  point = decimalPoint();
                                  return true;
                              }});
    script.press = 2;
    const size_t before = host().documents().size();
    qelhost::DialogDriver driver(host());
    driver.drive(script);
    EXPECT_EQ(play(kEvent, qelhost::Descriptor(), 1), -128);
    EXPECT_TRUE(driver.found());
    // 300 per inch is 118.110 per centimetre, shown in the user's locale.
    EXPECT_EQ(converted.rfind("118" + point + "11", 0), 0u) << converted;
    EXPECT_EQ(host().documents().size(), before);
}

// A window shows its numbers in the user's locale and reads what the user
// types in that form; what the plug-in stores is the number itself.
TEST_F(DotScreenDialogsInGerman, ANumberTypedWithTheLocalesDecimalCommaIsReadWhole)
{
    std::string converted;
    qelhost::DialogScript script;
    script.expectId = 16000;
    script.actions.push_back({12, DialogAction::Press, "", 1});
    script.actions.push_back({0, DialogAction::Wait, "", 0, [&](wxDialog& dialog) {
                                  if (auto* field = dynamic_cast<wxTextCtrl*>(item(dialog, 8)))
                                      converted = field->GetValue().utf8_string();
                                  return true;
                              }});
    script.actions.push_back({8, DialogAction::Enter, "47,25", 0});
    script.press = 1;
    qelhost::DialogDriver driver(host());
    driver.drive(script);
    std::optional<qelhost::Descriptor> reply;
    ASSERT_EQ(play(kEvent, qelhost::Descriptor(), 1, &reply), 0);
    EXPECT_TRUE(driver.found());
    EXPECT_TRUE(driver.failure().empty()) << driver.failure();
    EXPECT_EQ(converted.rfind("118,11", 0), 0u) << converted;
    ASSERT_TRUE(reply);
    // 47.25 per centimetre is 120.015 per inch; 47 would give 119.38.
    EXPECT_NEAR(*reply->real(K("BMRs")), 47.25 * 2.54, 1e-3);
}

TEST_F(DotScreenDialogs, OpensWithTheDocumentsResolutionAndTheScreenItemsOffForTheThreshold)
{
    bool screenOff = false, bitmapOn = false;
    std::string resolution, version;
    int method = -1, versionRight = 0, bannerRight = 0, bannerPicture = -1;
    qelhost::DialogScript script;
    script.expectId = 16000;
    script.actions.push_back({0, DialogAction::Wait, "", 0, [&](wxDialog& dialog) {
                                  screenOff = !item(dialog, 16)->IsEnabled() && !item(dialog, 19)->IsEnabled();
                                  bitmapOn = item(dialog, 8)->IsEnabled() && item(dialog, 15)->IsEnabled();
                                  if (auto* field = dynamic_cast<wxTextCtrl*>(item(dialog, 8)))
                                      resolution = field->GetValue().utf8_string();
                                  if (auto* popup = dynamic_cast<wxChoice*>(item(dialog, 15)))
                                      method = popup->GetSelection();
                                  if (auto* text = dynamic_cast<wxControl*>(item(dialog, 4)))
                                      version = text->GetLabel().utf8_string();
                                  versionRight = item(dialog, 4)->GetRect().GetRight() + 1;
                                  bannerRight = item(dialog, 3)->GetSize().GetWidth();
                                  if (auto* banner = dynamic_cast<wxStaticBitmap*>(item(dialog, 3)))
                                      bannerPicture = banner->GetBitmap().IsOk() ? banner->GetBitmap().GetWidth() : 0;
                                  return true;
                              }});
    script.press = 2;
    qelhost::DialogDriver driver(host());
    driver.drive(script);
    EXPECT_EQ(play(kEvent, qelhost::Descriptor(), 1), -128);
    EXPECT_EQ(method, 0);
    // The banner's version text ends the margin short of the banner's local right edge.
    EXPECT_EQ(version, "v8.5");
    EXPECT_EQ(versionRight, bannerRight - 10);
    // The bundle's banner picture (16001: its file name holds no "B0").
    EXPECT_EQ(bannerPicture, 440);
    EXPECT_TRUE(screenOff);
    EXPECT_TRUE(bitmapOn);
    // The stored 254 per inch is raised to the document's 300.
    EXPECT_EQ(resolution.rfind("300", 0), 0u) << resolution;
}

namespace {

// Whether `shown` is `path` cut in its middle: a start of the path, "..." and
// an end of it (perhaps none), shorter than the path.
bool CutFrom(const std::string& shown, const std::string& path)
{
    const size_t dots = shown.find("...");
    if (dots == std::string::npos || dots == 0 || shown.size() >= path.size())
        return false;
    const std::string head = shown.substr(0, dots), tail = shown.substr(dots + 3);
    return path.compare(0, head.size(), head) == 0 &&
           path.compare(path.size() - tail.size(), tail.size(), tail) == 0;
}

} // namespace

TEST_F(DotScreenDialogs, TheCurvesFileIsChosenThroughTheFilePanelAndACancelledChoiceKeepsTheBoxOff)
{
    qeltest::TempDir files;
    // One identity curve of two points (version 4, one curve, (0,0) and (255,255), big-endian words).
    const std::string curves =
        files.write(std::string(160, 'd') + "-tone.acv", std::string("\x00\x04\x00\x01\x00\x02\x00\x00\x00\x00\x00\xFF\x00\xFF", 14));
    struct TCase {
        const char* what;
        std::optional<std::string> answer;
        bool applied;
    };
    // Cancelled first: an OK stores the chosen file in the preferences the next dialog opens with.
    const TCase cases[] = {{"the file panel cancelled", std::nullopt, false}, {"a curves file chosen", curves, true}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        host().responders().fileAnswers.clear();
        host().responders().fileAnswers.push_back(c.answer);
        std::string shown;
        bool boxOn = !c.applied;
        qelhost::DialogScript script;
        script.expectId = 16000;
        script.actions.push_back({27, DialogAction::Press, "", 0});
        script.actions.push_back({0, DialogAction::Wait, "", 0, [&](wxDialog& dialog) {
                                      if (auto* path = dynamic_cast<wxControl*>(item(dialog, 28)))
                                          shown = path->GetLabel().utf8_string();
                                      if (auto* box = dynamic_cast<wxCheckBox*>(item(dialog, 25)))
                                          boxOn = box->GetValue();
                                      return true;
                                  }});
        script.press = 1;
        qelhost::DialogDriver driver(host());
        driver.drive(script);
        std::optional<qelhost::Descriptor> reply;
        ASSERT_EQ(play(kEvent, qelhost::Descriptor(), 1, &reply), 0);
        EXPECT_TRUE(driver.failure().empty()) << driver.failure();
        EXPECT_EQ(boxOn, c.applied);
        // A path too long for its item is shown cut: a start of it, "..." and an end of it, however
        // long the temporary folder it lies in; with no file, the empty text.
        EXPECT_EQ(CutFrom(shown, curves), c.applied) << shown;
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->boolean(K("CVAp")), std::optional<bool>(c.applied));
    }
}

namespace {

// Records the dialogs shown by their resource names while it is installed.
class ShownDialogs : public wxEventFilter {
public:
    ShownDialogs() { wxEvtHandler::AddFilter(this); }
    ~ShownDialogs() override { wxEvtHandler::RemoveFilter(this); }
    int FilterEvent(wxEvent& event) override
    {
        if (event.GetEventType() == wxEVT_SHOW)
            if (auto* dialog = dynamic_cast<wxDialog*>(event.GetEventObject()))
                if (static_cast<wxShowEvent&>(event).IsShown())
                    names.insert(dialog->GetName().utf8_string());
        return Event_Skip;
    }
    std::set<std::string> names;
};

// A window of that name that is still shown and not waiting to be deleted
// (a top-level window's destruction completes at the next idle time).
bool anyLiveNamed(const char* name)
{
    for (wxWindow* window : wxTopLevelWindows)
        if (window->GetName() == name && window->IsShown() && !wxPendingDelete.Member(window))
            return true;
    return false;
}

} // namespace

TEST_F(DotScreenDialogs, TheSequenceRunsInsideTheProgressWindowsWhichGoWithIt)
{
    qelhost::DialogScript script;
    script.expectId = 16000;
    script.press = 1;
    qelhost::DialogDriver driver(host());
    driver.drive(script);
    ShownDialogs shown;
    ASSERT_EQ(play(kEvent, qelhost::Descriptor(), 1), 0);
    EXPECT_TRUE(driver.failure().empty()) << driver.failure();
    EXPECT_EQ(shown.names.count("19102"), 1u);
    EXPECT_EQ(shown.names.count("19150"), 1u);
    EXPECT_FALSE(anyLiveNamed("19102"));
    EXPECT_FALSE(anyLiveNamed("19150"));
}

// The main dialog as a user first sees it: on the display, every item
// inside it, every text drawn (the screenshot is kept).
TEST_F(DotScreenDialogs, TheMainDialogFitsTheScreenAndShowsItsText)
{
    // The design of the fixture.
    qelhost::testing::DialogInspection seen;
    qelhost::DialogScript script;
    script.expectId = 16000;
    script.actions.push_back(qelhost::testing::InspectWhenDrawn("halftone-main-dialog", seen));
    script.press = 2;
    qelhost::DialogDriver driver(host());
    driver.drive(script);
    EXPECT_EQ(play(kEvent, qelhost::Descriptor(), 1), -128);
    EXPECT_FALSE(driver.timedOut());
    ASSERT_TRUE(seen.inspected);
    EXPECT_TRUE(seen.faults.empty()) << seen.report();
    EXPECT_FALSE(seen.screenshot.empty());
}
