// The rapport dialog in the host through the bundle, driven as the user
// drives it: the drop typed as a fraction and stored, Cancel storing
// nothing, the half offset buttons on an odd tile, the drop items disabled
// for a tile with an offset.

#include "BundleDisplays.h"
#include "DialogDriver.h"
#include "DialogInspection.h"
#include "DialogManagerAlerts.h"
#include "RepeatDialogHost.h"
#include "qelADMTesting.h"

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dialog.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

namespace {

const char* const kEvent = "TessoloAutomation_UniqueString";

using qelhost::DialogAction;
using qelhost::DialogScript;
using repeatdialogtest::Label;

class TessoloDialogs : public repeatdialogtest::RepeatDialogHost {
protected:
    void SetUp() override
    {
        RepeatDialogHost::SetUp();
        _displays = std::make_unique<qelhost::ScopedBundleDisplays>(host(), std::vector<VRect>{{0, 0, 800, 1100}});
    }
    void TearDown() override
    {
        _displays.reset();
        RepeatDialogHost::TearDown();
    }
    // A design of the size at 100 ppi whose tile is the whole design with a
    // horizontal drop of 1/2.
    qelhost::Document& design(int32_t width = 300, int32_t height = 200, int32_t offset = 0)
    {
        return designWith(width, height, repeatdialogtest::HalfDropTile(width, height, offset));
    }

private:
    std::unique_ptr<qelhost::ScopedBundleDisplays> _displays;
};

TEST_F(TessoloDialogs, ATypedFractionIsStored)
{
    qelhost::Document& doc = design();
    std::string drop, unit, after;
    bool detectEnabled = false;
    DialogScript script;
    script.expectId = 16000;
    script.actions.push_back({0, DialogAction::Wait, "", 0, [&](wxDialog& d) {
                                  drop = Label(d, 8);
                                  unit = std::to_string(dynamic_cast<wxChoice*>(d.FindWindow(10))->GetSelection());
                                  detectEnabled = d.FindWindow(27)->IsEnabled();
                                  return true;
                              }});
    script.actions.push_back({8, DialogAction::Enter, "1/3", 0});
    script.actions.push_back({0, DialogAction::Wait, "", 0, [&](wxDialog& d) {
                                  after = Label(d, 8);
                                  return true;
                              }});
    script.press = 1;
    qelhost::DialogDriver driver(host());
    driver.drive(script);
    ASSERT_EQ(play(kEvent, qelhost::Descriptor(), 1), 0);
    EXPECT_TRUE(driver.failure().empty()) << driver.failure();
    EXPECT_EQ(drop, "1/2");
    EXPECT_EQ(unit, "6");
    EXPECT_TRUE(detectEnabled);
    EXPECT_EQ(after, "1/3");
    const qelTypes::TVRapportInfo t = storedTile(doc);
    EXPECT_EQ(t.dropNumerator, 1);
    EXPECT_EQ(t.dropDenominator, 3);
}

TEST_F(TessoloDialogs, CancelStoresNothing)
{
    qelhost::Document& doc = design();
    const auto before = resources(doc, "VRap");
    DialogScript script;
    script.expectId = 16000;
    script.actions.push_back({8, DialogAction::Enter, "1/4", 0});
    script.press = 2;
    qelhost::DialogDriver driver(host());
    driver.drive(script);
    EXPECT_EQ(play(kEvent, qelhost::Descriptor(), 1), -128);
    EXPECT_EQ(resources(doc, "VRap"), before);
}

TEST_F(TessoloDialogs, TheHalfButtonsOnAnOddTileTruncateTheHalves)
{
    qelhost::Document& doc = design(101, 51);
    std::string horizontal, vertical;
    DialogScript script;
    script.expectId = 16000;
    script.actions.push_back({26, DialogAction::Click, "", 0});
    script.actions.push_back({0, DialogAction::Wait, "", 0, [&](wxDialog& d) {
                                  horizontal = Label(d, 17);
                                  vertical = Label(d, 18);
                                  return true;
                              }});
    script.press = 1;
    qelhost::DialogDriver driver(host());
    driver.drive(script);
    ASSERT_EQ(play(kEvent, qelhost::Descriptor(), 1), 0);
    EXPECT_TRUE(driver.failure().empty()) << driver.failure();
    EXPECT_EQ(horizontal.rfind("50", 0), 0u) << horizontal;
    EXPECT_EQ(vertical.rfind("25", 0), 0u) << vertical;
    const qelTypes::TVRapportInfo t = storedTile(doc);
    EXPECT_EQ(t.offsetHorizontal, 50);
    EXPECT_EQ(t.offsetVertical, 25);
}

TEST_F(TessoloDialogs, ATileWithAnOffsetOpensWithTheDropAndTheDetectionDisabled)
{
    design(300, 200, 30);
    std::vector<bool> enabled;
    DialogScript script;
    script.expectId = 16000;
    script.actions.push_back({0, DialogAction::Wait, "", 0, [&](wxDialog& d) {
                                  for (int id : {8, 9, 10, 11, 27, 17})
                                      enabled.push_back(d.FindWindow(id)->IsEnabled());
                                  return true;
                              }});
    script.press = 2;
    qelhost::DialogDriver driver(host());
    driver.drive(script);
    EXPECT_EQ(play(kEvent, qelhost::Descriptor(), 1), -128);
    EXPECT_EQ(enabled, (std::vector<bool>{false, false, false, false, false, true}));
}

// The set-origin button's question (16070), answered from the host's alert
// queue: yes ends the dialog with 16 and the stored tile starts at its
// offset; no keeps the dialog open and the offset as it was.
struct OriginAnswer {
    int32_t answer;
    int16_t result;
    int32_t storedOffset;
};

class TessoloSetOrigin : public TessoloDialogs, public ::testing::WithParamInterface<OriginAnswer> {};

TEST_P(TessoloSetOrigin, TheSetOriginButtonAsksFirst)
{
    const OriginAnswer c = GetParam();
    qelhost::Document& doc = design(300, 200, 30);
    const repeatdialogtest::QuestionRun run =
        answerQuestionOf(kEvent, 16, DialogAction::Press, {}, c.answer, 2);
    EXPECT_EQ(run.result, c.result);
    EXPECT_NE(run.journal.find("alert \"Make the tile's current offset the new origin"), std::string::npos)
        << run.journal;
    EXPECT_EQ(run.stillOpen, c.answer != 1);
    EXPECT_EQ(storedTile(doc).offsetHorizontal, c.storedOffset);
}

INSTANTIATE_TEST_SUITE_P(Answers, TessoloSetOrigin,
                         ::testing::Values(OriginAnswer{1, 0, 0}, OriginAnswer{2, -128, 30}),
                         [](const auto& info) { return "Answer" + std::to_string(info.param.answer); });

// The detection button: its question answered from the host's alert queue.
class TessoloDetection : public TessoloDialogs,
                         public ::testing::WithParamInterface<repeatdialogtest::DetectionAnswer> {};

TEST_P(TessoloDetection, TheDetectionButtonAsksAndTakesItsAnswer)
{
    const qelhost::Document& doc = detectableDesign();
    const repeatdialogtest::QuestionRun run =
        answerQuestionOf(kEvent, 27, DialogAction::Click, {8}, GetParam().answer, 1);
    ASSERT_EQ(run.result, 0);
    expectDetected(doc, run, GetParam().drop);
}

INSTANTIATE_TEST_SUITE_P(Answers, TessoloDetection, repeatdialogtest::DetectionAnswers(),
                         repeatdialogtest::AnswerName);

// The final size dialog's OK: the recorded action's final size group, each
// unit by the script's unit table.
TEST_F(TessoloDialogs, TheFinalSizeDialogsOkFillsTheRecordedGroup)
{
    design();
    DialogScript main;
    main.expectId = 16000;
    main.actions.push_back({33, DialogAction::Press, "", 0});
    main.press = 1;
    const DialogScript size = repeatdialogtest::FinalSizeInUnits();
    qelhost::DialogDriver driver(host());
    driver.driveQueue({main, size});
    std::optional<qelhost::Descriptor> reply;
    ASSERT_EQ(play(kEvent, qelhost::Descriptor(), 1, &reply), 0);
    EXPECT_TRUE(driver.failure().empty()) << driver.failure();
    ASSERT_TRUE(reply.has_value());
    repeatdialogtest::ExpectFinalSizeInUnitsRecorded(*reply);
}

// Destroy stores the guide colour the button picked and the tile drawing in
// the plug-in's preference file, on disk as the dialog closes, long before
// the bundle unloads; the tile drawing as the preview had it, read from the
// preferences when the dialog opened (off when they have none).
class TessoloClosing : public TessoloDialogs, public ::testing::WithParamInterface<bool> {};

TEST_P(TessoloClosing, ClosingTheDialogWritesTheGuideColourAndTheTileDrawingAtOnce)
{
    const bool tiles = GetParam();
    if (tiles)
        writePreferences("Qz Rapport.xprf",
                         [] { CStPrefFileXML::SetBool("Interface.DrawTileEnable", true); });
    design();
    host().responders().pickedColor = std::array<uint8_t, 3>{1, 2, 3};
    DialogScript script;
    script.expectId = 16000;
    script.actions.push_back({84, DialogAction::Click, "", 0});
    script.press = 2;
    qelhost::DialogDriver driver(host());
    driver.drive(script);
    EXPECT_EQ(play(kEvent, qelhost::Descriptor(), 1), -128);
    const std::string file = preferenceFile("Qz Rapport.xprf");
    EXPECT_NE(file.find("<red>256</red>"), std::string::npos) << file;
    EXPECT_NE(file.find("<green>512</green>"), std::string::npos) << file;
    EXPECT_NE(file.find("<blue>768</blue>"), std::string::npos) << file;
    EXPECT_NE(file.find(tiles ? "<DrawTileEnable>Y</DrawTileEnable>" : "<DrawTileEnable>N</DrawTileEnable>"),
              std::string::npos)
        << file;
}

INSTANTIATE_TEST_SUITE_P(TileDrawing, TessoloClosing, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "On" : "Missing"; });

// The tile's frame dragged in the dialog's preview (item 67) as the user
// drags: the toolkit's button down in the preview's middle, where the
// tile's centre starts, moves by 10 and 5 and then 30 and 15 preview pixels
// with the button held, the release. The frame takes the drag: the offset
// items show the offset, the run stores and records it. The same drag made
// first with the space bar (0x200) held is the preview's own and adds
// nothing to the offset. While the preview is still drawing it leaves every
// drag alone, so the drags are made again on the driver's ticks until the
// offset shows one.
struct DragCase {
    const char* name;
    ADMModifiers firstKeys; // the keys of a drag before the plain one; none: no such drag
};

class TessoloFrameDrag : public TessoloDialogs, public ::testing::WithParamInterface<DragCase> {};

TEST_P(TessoloFrameDrag, DraggingTheFrameMovesTheOffsetUnlessTheSpaceBarIsHeld)
{
    const DragCase c = GetParam();
    // Square, so that the preview can scroll the tile's centre to its middle
    // both ways within the final rectangle and one tile around it.
    qelhost::Document& doc = design(300, 300);
    std::string horizontal, vertical;
    double zoom = 0;
    bool found = false;
    DialogScript script;
    script.expectId = 16000;
    script.actions.push_back({0, DialogAction::Wait, "", 0, [&](wxDialog& d) {
                                  wxWindow* preview = d.FindWindow(67);
                                  if (!preview)
                                      return true;
                                  found = true;
                                  const std::string before = Label(d, 17);
                                  const wxPoint middle(preview->GetClientSize().x / 2,
                                                       preview->GetClientSize().y / 2);
                                  const auto mouse = [&](wxEventType type, wxPoint by, bool down) {
                                      wxMouseEvent e(type);
                                      e.SetEventObject(preview);
                                      e.SetId(preview->GetId());
                                      e.SetPosition(middle + by);
                                      e.SetLeftDown(down);
                                      preview->GetEventHandler()->ProcessEvent(e);
                                  };
                                  const auto drag = [&](ADMModifiers keys) {
                                      qeladm::SetHeldKeys(keys);
                                      mouse(wxEVT_MOTION, {0, 0}, false);
                                      mouse(wxEVT_LEFT_DOWN, {0, 0}, true);
                                      mouse(wxEVT_MOTION, {10, 5}, true);
                                      mouse(wxEVT_MOTION, {30, 15}, true);
                                      mouse(wxEVT_LEFT_UP, {30, 15}, false);
                                      qeladm::SetHeldKeys(0);
                                  };
                                  if (c.firstKeys)
                                      drag(c.firstKeys);
                                  drag(0);
                                  zoom = std::atof(Label(d, 70).c_str());
                                  return Label(d, 17) != before;
                              }});
    script.actions.push_back({0, DialogAction::Wait, "", 0, [&](wxDialog& d) {
                                  horizontal = Label(d, 17);
                                  vertical = Label(d, 18);
                                  return true;
                              }});
    script.press = 1;
    qelhost::DialogDriver driver(host());
    driver.drive(script);
    std::optional<qelhost::Descriptor> reply;
    ASSERT_EQ(play(kEvent, qelhost::Descriptor(), 1, &reply), 0);
    EXPECT_TRUE(driver.failure().empty()) << driver.failure();
    ASSERT_TRUE(found);
    ASSERT_GT(zoom, 0);
    const qelTypes::TVRapportInfo t = storedTile(doc);
    // One drag of 30 and 15 preview pixels at the preview's zoom (a percentage), a pixel either way.
    EXPECT_NEAR(t.offsetHorizontal, 30 / (zoom / 100), 1.5) << zoom;
    EXPECT_NEAR(t.offsetVertical, 15 / (zoom / 100), 1.5) << zoom;
    EXPECT_EQ(horizontal.rfind(std::to_string(t.offsetHorizontal), 0), 0u) << horizontal;
    EXPECT_EQ(vertical.rfind(std::to_string(t.offsetVertical), 0), 0u) << vertical;
    ASSERT_TRUE(reply.has_value());
    EXPECT_TRUE(reply->text(FourCC("OfsH")).has_value());
}

INSTANTIATE_TEST_SUITE_P(Keys, TessoloFrameDrag,
                         ::testing::Values(DragCase{"Plain", 0},
                                           DragCase{"AfterOneWithTheSpaceBar", kADMSpaceKeyModifier}),
                         [](const auto& info) { return std::string(info.param.name); });

// The automatic rapport's box (item 64) on a record whose automatic repeat
// is on: on and enabled while the rapport plug-in's "Listener.Active" is
// on; off and disabled, whatever the record says, once it is off.
class TessoloListener : public TessoloDialogs, public ::testing::WithParamInterface<bool> {};

TEST_P(TessoloListener, TheAutomaticRapportBoxFollowsTheListenersPreference)
{
    const bool active = GetParam();
    writePreferences("Qz Rapport.xprf",
                     [&] { CStPrefFileXML::SetBoolean("Listener.Active", active ? 1 : 0); });
    qelhost::Document& doc = design();
    auto automatic = std::make_unique<qelTypes::TAutoRapportInfo>();
    automatic->version = 64;
    automatic->enabled = 1;
    std::strcpy(automatic->writerVersion, "8.5");
    for (int32_t& id : automatic->layerIDs)
        id = -1;
    put(doc, "RapL", psrapport::AutoRapportToStored(*automatic));
    bool enabled = !active, on = !active;
    DialogScript script;
    script.expectId = 16000;
    script.actions.push_back({0, DialogAction::Wait, "", 0, [&](wxDialog& d) {
                                  if (auto* box = dynamic_cast<wxCheckBox*>(d.FindWindow(64))) {
                                      enabled = box->IsEnabled();
                                      on = box->GetValue();
                                  }
                                  return true;
                              }});
    script.press = 2;
    qelhost::DialogDriver driver(host());
    driver.drive(script);
    EXPECT_EQ(play(kEvent, qelhost::Descriptor(), 1), -128);
    EXPECT_TRUE(driver.failure().empty()) << driver.failure();
    EXPECT_EQ(enabled, active);
    EXPECT_EQ(on, active);
}

INSTANTIATE_TEST_SUITE_P(Listener, TessoloListener, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Active" : "Off"; });

// The main dialog as a user first sees it: on the display, every item
// inside it once the window system has framed the window (the preview's
// bottom row no longer below the window's inside), every text drawn (the
// screenshot is kept).
TEST_F(TessoloDialogs, TheMainDialogFitsTheScreenAndShowsItsText)
{
    design();
    qelhost::testing::DialogInspection seen;
    qelhost::DialogScript script;
    script.expectId = 16000;
    script.actions.push_back(qelhost::testing::InspectWhenDrawn("rapport-main-dialog", seen));
    script.press = 2;
    qelhost::DialogDriver driver(host());
    driver.drive(script);
    EXPECT_EQ(play(kEvent, qelhost::Descriptor(), 1), -128);
    EXPECT_FALSE(driver.timedOut());
    ASSERT_TRUE(seen.inspected);
    // The alert sign (item 7) shows only while the drop does not divide
    // the tile evenly; this one does, so it is blank by design.
    const std::string alert = "item 7 (";
    std::erase_if(seen.faults, [&](const std::string& f) { return f.rfind(alert, 0) == 0; });
    EXPECT_TRUE(seen.faults.empty()) << seen.report();
    EXPECT_FALSE(seen.screenshot.empty());
}

} // namespace
