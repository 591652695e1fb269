// The repeat dialog in the host through the bundle, driven as the user
// drives it: the layout over one and two displays, the drop typed as a
// fraction, the automatic minimum, and the three results (1 stores the
// settings, 2 cancels, 3 builds the repeated document).

#include "BundleDisplays.h"
#include "DialogDriver.h"
#include "DialogInspection.h"
#include "DialogManagerAlerts.h"
#include "RepeatDialogHost.h"

#include <gtest/gtest.h>

#include <wx/choice.h>
#include <wx/dialog.h>

#include <memory>
#include <optional>

namespace {

const char* const kEvent = "IterelleAutomation_UniqueString";

using qelhost::DialogAction;
using qelhost::DialogScript;
using repeatdialogtest::Label;

class IterelleDialogs : public repeatdialogtest::RepeatDialogHost {
protected:
    // A 300 x 200 design at 100 ppi whose tile is the whole design with a
    // horizontal drop of 1/2, three tiles each way, no gaps.
    qelhost::Document& design(int32_t offset = 0)
    {
        qelTypes::TVRapportInfo tile = repeatdialogtest::HalfDropTile(300, 200, offset);
        tile.showLines = 128;
        const qelTypes::TRepeatInfo repeat = repeatdialogtest::PlainRepeat();
        return designWith(300, 200, tile, &repeat);
    }
};

// Wider than a dialog the toolkit has not sized yet (a few pixels), far
// narrower than any display the tests give.
constexpr int kUnsized = 100;

TEST_F(IterelleDialogs, OpensOverTheMainDisplayAndOkStoresATypedFraction)
{
    qelhost::Document& doc = design();
    qelhost::ScopedBundleDisplays displays(host(), {{0, 0, 800, 1100}});
    std::string drop, width, unitBefore, unitAfter;
    wxRect bounds;
    DialogScript script;
    script.expectId = 16000;
    script.actions.push_back({0, DialogAction::Wait, "", 0, [&](wxDialog& d) {
                                  drop = Label(d, 62);
                                  width = Label(d, 10);
                                  unitBefore = std::to_string(dynamic_cast<wxChoice*>(d.FindWindow(39))->GetSelection());
                                  bounds = d.GetRect();
                                  // Read once the dialog is sized to the display, which on a
                                  // busy machine comes after the driver first finds it.
                                  return bounds.GetWidth() > kUnsized;
                              }});
    script.actions.push_back({62, DialogAction::Enter, "2/5", 0});
    script.actions.push_back({0, DialogAction::Wait, "", 0, [&](wxDialog& d) {
                                  unitAfter = std::to_string(dynamic_cast<wxChoice*>(d.FindWindow(39))->GetSelection());
                                  return true;
                              }});
    script.press = 1;
    qelhost::DialogDriver driver(host());
    driver.drive(script);
    ASSERT_EQ(play(kEvent, qelhost::Descriptor(), 1), 0);
    EXPECT_TRUE(driver.failure().empty()) << driver.failure();
    EXPECT_EQ(drop, "1/2");
    EXPECT_EQ(unitBefore, "6");
    EXPECT_EQ(unitAfter, "6");
    EXPECT_NE(width.find("(3.00)"), std::string::npos) << width;
    // One display of 1100 x 800: the dialog covers it.
    EXPECT_EQ(bounds.GetWidth(), 1100);
    // The virtual display's window frame takes a few pixels of the height.
    EXPECT_NEAR(bounds.GetHeight(), 800, 4);
    const qelTypes::TVRapportInfo t = storedTile(doc);
    EXPECT_EQ(t.dropNumerator, 2);
    EXPECT_EQ(t.dropDenominator, 5);
    EXPECT_EQ(t.horizontal, 1);
    EXPECT_EQ(host().documents().size(), 1u) << "OK builds nothing";
}

TEST_F(IterelleDialogs, CancelStoresNothing)
{
    qelhost::Document& doc = design();
    const auto before = resources(doc, "VRap");
    DialogScript script;
    script.expectId = 16000;
    script.actions.push_back({62, DialogAction::Enter, "1/3", 0});
    script.press = 2;
    qelhost::DialogDriver driver(host());
    driver.drive(script);
    EXPECT_EQ(play(kEvent, qelhost::Descriptor(), 1), -128);
    EXPECT_EQ(resources(doc, "VRap"), before);
    EXPECT_EQ(host().documents().size(), 1u);
}

TEST_F(IterelleDialogs, TheAutomaticMinimumMakesTheFinalSizeOneWholeRepeat)
{
    qelhost::Document& doc = design();
    std::string height;
    DialogScript script;
    script.expectId = 16000;
    script.actions.push_back({62, DialogAction::Enter, "1/3", 0});
    script.actions.push_back({17, DialogAction::Press, "", 0});
    script.actions.push_back({0, DialogAction::Wait, "", 0, [&](wxDialog& d) {
                                  height = Label(d, 11);
                                  return true;
                              }});
    script.press = 1;
    qelhost::DialogDriver driver(host());
    driver.drive(script);
    ASSERT_EQ(play(kEvent, qelhost::Descriptor(), 1), 0);
    EXPECT_TRUE(driver.failure().empty()) << driver.failure();
    // Rows shifted by a third: one step wide, three steps high.
    const qelTypes::TVRapportInfo t = storedTile(doc);
    EXPECT_EQ(t.finalRect.right - t.finalRect.left, 300);
    EXPECT_EQ(t.finalRect.bottom - t.finalRect.top, 600);
    EXPECT_NE(height.find("(3.00)"), std::string::npos) << height;
}

TEST_F(IterelleDialogs, TheDistanceDialogsBlendIsTakenBackAndStored)
{
    qelhost::Document& doc = design();
    std::string blend;
    DialogScript main;
    main.expectId = 16000;
    main.actions.push_back({45, DialogAction::Press, "", 0});
    main.actions.push_back({0, DialogAction::Wait, "", 0, [&](wxDialog& d) {
                                blend = Label(d, 49);
                                return true;
                            }});
    main.press = 1;
    DialogScript distance;
    distance.expectId = 16300;
    distance.actions.push_back({10, DialogAction::Press, "", 1});
    distance.press = 1;
    qelhost::DialogDriver driver(host());
    driver.driveQueue({main, distance});
    ASSERT_EQ(play(kEvent, qelhost::Descriptor(), 1), 0);
    EXPECT_TRUE(driver.failure().empty()) << driver.failure();
    EXPECT_EQ(blend, "Multiply");
    const auto stored = resources(doc, "RapD");
    ASSERT_FALSE(stored.empty());
    qelTypes::TRepeatInfo repeat{};
    ASSERT_TRUE(psrapport::RepeatFromStored(stored.back().data(), stored.back().size(), repeat));
    EXPECT_EQ(repeat.blendMode, 0x4D6C7470u); // 'Mltp'
}

TEST_F(IterelleDialogs, ButtonThreeBuildsTheRepeatedDocument)
{
    design();
    DialogScript script;
    script.expectId = 16000;
    script.press = 3;
    qelhost::DialogDriver driver(host());
    driver.drive(script);
    ASSERT_EQ(play(kEvent, qelhost::Descriptor(), 1), 0);
    EXPECT_TRUE(driver.failure().empty()) << driver.failure();
    ASSERT_EQ(host().documents().size(), 2u);
    EXPECT_EQ(host().documents()[1]->width, 900);
    EXPECT_EQ(host().documents()[1]->height, 600);
}

TEST_F(IterelleDialogs, WithASecondDisplayOnTheLeftTheDialogSpansBothAndTheControlsStayOnTheMainOne)
{
    design();
    // The second display is taller: it is taken at the main display's height.
    qelhost::ScopedBundleDisplays displays(host(), {{0, 0, 800, 1100}, {-100, -150, 900, 0}});
    wxRect bounds;
    int okLeft = -1, bannerLeft = -1;
    DialogScript script;
    script.expectId = 16000;
    script.actions.push_back({0, DialogAction::Wait, "", 0, [&](wxDialog& d) {
                                  bounds = d.GetRect();
                                  okLeft = d.FindWindow(1)->GetPosition().x;
                                  bannerLeft = d.FindWindow(5)->GetPosition().x;
                                  return bounds.GetWidth() > kUnsized; // as above
                              }});
    script.press = 2;
    qelhost::DialogDriver driver(host());
    driver.drive(script);
    play(kEvent, qelhost::Descriptor(), 1);
    EXPECT_TRUE(driver.failure().empty()) << driver.failure();
    EXPECT_EQ(bounds.GetWidth(), 1250);
    EXPECT_NEAR(bounds.GetHeight(), 800, 4);
    // Designed at 200 and 10: moved by the main display's left within the dialog, the banner twice.
    EXPECT_EQ(okLeft, 350);
    EXPECT_EQ(bannerLeft, 310);
}

// Button 3 with a document of the new name open: the question, answered
// from the host's alert queue; its answer, the dialog's result and whether
// the run built the repeated document (in place of the one of its name).
struct BuildAnswer {
    int32_t answer;
    int16_t result;
    bool built;
};

class IterelleBuildQuestion : public IterelleDialogs, public ::testing::WithParamInterface<BuildAnswer> {};

TEST_P(IterelleBuildQuestion, ButtonThreeAsksFirstWhenTheNewNameIsOpen)
{
    const BuildAnswer c = GetParam();
    rgbDocument(10, 10, 72, "R-design");
    design();
    const repeatdialogtest::QuestionRun run =
        answerQuestionOf(kEvent, 3, DialogAction::Press, {37}, c.answer, 2);
    EXPECT_EQ(run.result, c.result);
    EXPECT_NE(run.journal.find("alert \"A document of that name is open."), std::string::npos) << run.journal;
    EXPECT_EQ(run.stillOpen, c.answer != 1);
    if (run.stillOpen) {
        EXPECT_EQ(run.texts.at(0), "R-design");
    }
    ASSERT_EQ(host().documents().size(), 2u);
    EXPECT_EQ(host().documents().back()->width == 900, c.built);
}

INSTANTIATE_TEST_SUITE_P(Answers, IterelleBuildQuestion,
                         ::testing::Values(BuildAnswer{1, 0, true}, BuildAnswer{2, -128, false}),
                         [](const auto& info) { return "Answer" + std::to_string(info.param.answer); });

TEST_F(IterelleDialogs, WithoutADocumentOfTheNewNameButtonThreeAsksNothing)
{
    design();
    qelhost::DialogManagerAlerts alerts(host());
    DialogScript script;
    script.expectId = 16000;
    script.press = 3;
    qelhost::DialogDriver driver(host());
    driver.drive(script);
    const size_t mark = host().journal().mark();
    ASSERT_EQ(play(kEvent, qelhost::Descriptor(), 1), 0);
    EXPECT_EQ(journalSince(mark).find("alert \"A document of that name"), std::string::npos);
    EXPECT_EQ(host().documents().size(), 2u);
}

// The final size and distance dialogs' OK: the groups of the recorded
// action, each unit by the script's unit table (pixels 0 → "px").
TEST_F(IterelleDialogs, TheSubDialogsOkFillsTheRecordedGroups)
{
    design();
    DialogScript main;
    main.expectId = 16000;
    main.actions.push_back({7, DialogAction::Press, "", 0});
    main.actions.push_back({45, DialogAction::Press, "", 0});
    main.press = 1;
    const DialogScript size = repeatdialogtest::FinalSizeInUnits();
    DialogScript distance;
    distance.expectId = 16300;
    distance.actions.push_back({10, DialogAction::Press, "", 1});
    distance.press = 1;
    qelhost::DialogDriver driver(host());
    driver.driveQueue({main, size, distance});
    std::optional<qelhost::Descriptor> reply;
    ASSERT_EQ(play(kEvent, qelhost::Descriptor(), 1, &reply), 0);
    EXPECT_TRUE(driver.failure().empty()) << driver.failure();
    ASSERT_TRUE(reply.has_value());
    repeatdialogtest::ExpectFinalSizeInUnitsRecorded(*reply);
    const auto text = [&](const char(&key)[5]) { return reply->text(FourCC(key)).value_or("(none)"); };
    EXPECT_EQ(text("RDsH"), "0.000 px");
    ASSERT_TRUE(reply->enumerated(FourCC("RDMt")).has_value());
    EXPECT_EQ(reply->enumerated(FourCC("RDMt"))->value, 0x4D6C7470u); // 'Mltp'
    ASSERT_TRUE(reply->enumerated(FourCC("RDDr")).has_value());
    EXPECT_EQ(reply->enumerated(FourCC("RDDr"))->value, 0x44725244u); // 'DrRD'
    EXPECT_EQ(reply->boolean(FourCC("MnRp")), std::nullopt);
}

TEST_F(IterelleDialogs, ACancelledSubDialogRecordsNothing)
{
    design();
    DialogScript main;
    main.expectId = 16000;
    main.actions.push_back({7, DialogAction::Press, "", 0});
    main.press = 1;
    DialogScript size;
    size.expectId = 16100;
    size.actions.push_back({7, DialogAction::Enter, "1200", 0});
    size.press = 2;
    qelhost::DialogDriver driver(host());
    driver.driveQueue({main, size});
    std::optional<qelhost::Descriptor> reply;
    ASSERT_EQ(play(kEvent, qelhost::Descriptor(), 1, &reply), 0);
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(reply->text(FourCC("RWdt")), std::nullopt);
    EXPECT_EQ(reply->text(FourCC("ROrH")), std::nullopt);
}

// The detection button: its question answered from the host's alert queue.
class IterelleDetection : public IterelleDialogs,
                          public ::testing::WithParamInterface<repeatdialogtest::DetectionAnswer> {};

TEST_P(IterelleDetection, TheDetectionButtonAsksAndTakesItsAnswer)
{
    const qelTypes::TRepeatInfo repeat = repeatdialogtest::PlainRepeat();
    const qelhost::Document& doc = detectableDesign(&repeat);
    const repeatdialogtest::QuestionRun run =
        answerQuestionOf(kEvent, 80, DialogAction::Click, {62}, GetParam().answer, 1);
    ASSERT_EQ(run.result, 0);
    expectDetected(doc, run, GetParam().drop);
}

INSTANTIATE_TEST_SUITE_P(Answers, IterelleDetection, repeatdialogtest::DetectionAnswers(),
                         repeatdialogtest::AnswerName);

// Destroy stores the automatic minimum and the tile drawing in the plug-in's
// preference file, on disk as the dialog closes, long before the bundle
// unloads; the tile drawing as the preview had it, read from the
// preferences when the dialog opened (off when they have none).
class IterelleClosing : public IterelleDialogs, public ::testing::WithParamInterface<bool> {};

TEST_P(IterelleClosing, ClosingTheDialogWritesItsPreferencesAtOnce)
{
    const bool tiles = GetParam();
    if (tiles)
        writePreferences("Qz Repeat.xprf", [] { CStPrefFileXML::SetBool("Interface.DrawTileEnable", true); });
    design();
    DialogScript script;
    script.expectId = 16000;
    script.actions.push_back({17, DialogAction::Press, "", 0});
    script.press = 2;
    qelhost::DialogDriver driver(host());
    driver.drive(script);
    EXPECT_EQ(play(kEvent, qelhost::Descriptor(), 1), -128);
    const std::string file = preferenceFile("Qz Repeat.xprf");
    EXPECT_NE(file.find("<AuroRapportMinimum>Y</AuroRapportMinimum>"), std::string::npos) << file;
    EXPECT_NE(file.find(tiles ? "<DrawTileEnable>Y</DrawTileEnable>" : "<DrawTileEnable>N</DrawTileEnable>"),
              std::string::npos)
        << file;
}

INSTANTIATE_TEST_SUITE_P(TileDrawing, IterelleClosing, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "On" : "Missing"; });

// The main dialog as a user first sees it: on the display, every item
// inside it once the window system has framed the window (the preview's
// bottom row no longer below the window's inside), every text drawn (the
// screenshot is kept).
TEST_F(IterelleDialogs, TheMainDialogFitsTheScreenAndShowsItsText)
{
    design();
    qelhost::testing::DialogInspection seen;
    DialogScript script;
    script.expectId = 16000;
    script.actions.push_back(qelhost::testing::InspectWhenDrawn("repeat-main-dialog", seen));
    script.press = 2;
    qelhost::DialogDriver driver(host());
    driver.drive(script);
    EXPECT_EQ(play(kEvent, qelhost::Descriptor(), 1), -128);
    EXPECT_FALSE(driver.timedOut());
    ASSERT_TRUE(seen.inspected);
    // The alert sign (item 36) shows only while the drop does not divide
    // the tile evenly; this one does, so it is blank by design.
    const std::string alert = "item 36 (";
    std::erase_if(seen.faults, [&](const std::string& f) { return f.rfind(alert, 0) == 0; });
    EXPECT_TRUE(seen.faults.empty()) << seen.report();
    EXPECT_FALSE(seen.screenshot.empty());
}

} // namespace
