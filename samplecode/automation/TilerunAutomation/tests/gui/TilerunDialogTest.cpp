// The repeat preview dialog in the host through the bundle, driven as the
// user drives it, with its rapport, distance and final size dialogs: the
// texts from the records, OK writing 'VRap' and 'RapD' and making the
// preview, Cancel writing nothing, a fraction typed in the rapport dialog
// with its alert, pitches and gaps in the distance dialog, the fit of the
// final size dialog, and the rapport and detection buttons off with an
// offset, the curves file chosen through the file panel, and the detection
// button's question answered from the host's alert queue.
#include "DialogDriver.h"
#include "DialogInspection.h"
#include "DialogManagerAlerts.h"
#include "RepeatDialogHost.h"

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/control.h>
#include <wx/dialog.h>
#include <wx/textctrl.h>

#include <fstream>
#include <memory>
#include <optional>

namespace {

const char* const kEvent = "TilerunAutomation_UniqueString";

using qelhost::DialogAction;
using qelhost::DialogScript;
using repeatdialogtest::Label;

class TilerunDialogs : public repeatdialogtest::RepeatDialogHost {
protected:
    // A design at 100 ppi (300 x 200 unless told), its tile the whole design with a
    // horizontal drop of 1/2, three tiles each way, gaps of 10 and 20.
    qelhost::Document& design(int32_t offset = 0, int32_t width = 300, int32_t height = 200)
    {
        qelTypes::TVRapportInfo tile = repeatdialogtest::HalfDropTile(width, height, offset);
        tile.showLines = 128;
        const qelTypes::TRepeatInfo repeat = repeatdialogtest::PlainRepeat(10, 20);
        return designWith(width, height, tile, &repeat);
    }
    // A 30 x 20 design whose last column is its first moved down by half
    // the height: a half drop the detection finds. Its record a tile of the
    // whole design with rows shifted by 1/2.
    qelhost::Document& halfDropDesign()
    {
        qelhost::Document& doc = design(0, 30, 20);
        paintHalfDrop(doc);
        return doc;
    }
};

TEST_F(TilerunDialogs, OpensWithTheTextsOfTheRecordsAndOkMakesThePreview)
{
    qelhost::Document& doc = design();
    std::string drop, direction, width, output, preview, lines, horizontal;
    DialogScript script;
    script.expectId = 16000;
    script.actions.push_back({0, DialogAction::Wait, "", 0, [&](wxDialog& d) {
                                  drop = Label(d, 37);
                                  direction = Label(d, 38);
                                  width = Label(d, 10);
                                  output = Label(d, 13);
                                  preview = Label(d, 15);
                                  lines = Label(d, 16);
                                  horizontal = Label(d, 46);
                                  return true;
                              }});
    script.press = 1;
    qelhost::DialogDriver driver(host());
    driver.drive(script);
    ASSERT_EQ(play(kEvent, qelhost::Descriptor(), 1), 0);
    EXPECT_TRUE(driver.failure().empty()) << driver.failure();
    EXPECT_EQ(drop, "1/2");
    EXPECT_EQ(direction, "rows shifted");
    // 900 pixels over steps of 310: 2.90 repeats.
    EXPECT_NE(width.find("(2.90 repeats)"), std::string::npos) << width;
    EXPECT_EQ(output, "100.00 %");
    EXPECT_EQ(preview, "50.00 %");
    EXPECT_EQ(lines, "shown");
    EXPECT_EQ(horizontal.rfind("10.000", 0), 0u) << horizontal;
    ASSERT_EQ(host().documents().size(), 2u);
    EXPECT_EQ(host().documents()[1]->title, "qelRep design");
    EXPECT_EQ(host().documents()[1]->width, 450);
    EXPECT_EQ(storedTile(doc).dropDenominator, 2);
}

TEST_F(TilerunDialogs, CancelWritesNothing)
{
    qelhost::Document& doc = design();
    const auto before = resources(doc, "VRap");
    DialogScript script;
    script.expectId = 16000;
    script.press = 2;
    qelhost::DialogDriver driver(host());
    driver.drive(script);
    EXPECT_EQ(play(kEvent, qelhost::Descriptor(), 1), -128);
    EXPECT_EQ(host().documents().size(), 1u);
    EXPECT_EQ(resources(doc, "VRap"), before);
}

TEST_F(TilerunDialogs, AFractionTypedInTheRapportDialogIsStoredWithItsDirection)
{
    qelhost::Document& doc = design();
    std::string shown, unit;
    DialogScript main;
    main.expectId = 16000;
    main.actions.push_back({36, DialogAction::Press, "", 0});
    main.actions.push_back({0, DialogAction::Wait, "", 0, [&](wxDialog& d) {
                                shown = Label(d, 37);
                                return true;
                            }});
    main.press = 1;
    DialogScript rapport;
    rapport.expectId = 16200;
    rapport.actions.push_back({4, DialogAction::Enter, "1/3", 0});
    rapport.actions.push_back({6, DialogAction::Press, "", 0});
    rapport.actions.push_back({0, DialogAction::Wait, "", 0, [&](wxDialog& d) {
                                   unit = std::to_string(dynamic_cast<wxChoice*>(d.FindWindow(7))->GetSelection());
                                   return true;
                               }});
    rapport.press = 1;
    qelhost::DialogDriver driver(host());
    driver.driveQueue({main, rapport});
    ASSERT_EQ(play(kEvent, qelhost::Descriptor(), 1), 0);
    EXPECT_TRUE(driver.failure().empty()) << driver.failure();
    EXPECT_EQ(unit, "6");
    EXPECT_EQ(shown, "1/3");
    const qelTypes::TVRapportInfo t = storedTile(doc);
    EXPECT_EQ(t.dropNumerator, 1);
    EXPECT_EQ(t.dropDenominator, 3);
    EXPECT_EQ(t.horizontal, 0);
}

TEST_F(TilerunDialogs, PitchesInTheDistanceDialogStoreTheGaps)
{
    qelhost::Document& doc = design();
    std::string pitch, minimum;
    DialogScript main;
    main.expectId = 16000;
    main.actions.push_back({45, DialogAction::Press, "", 0});
    main.press = 1;
    DialogScript distance;
    distance.expectId = 16300;
    distance.actions.push_back({8, DialogAction::Press, "", 0});
    distance.actions.push_back({0, DialogAction::Wait, "", 0, [&](wxDialog& d) {
                                    pitch = Label(d, 5);
                                    return true;
                                }});
    distance.actions.push_back({5, DialogAction::Enter, "340", 0});
    distance.press = 1;
    qelhost::DialogDriver driver(host());
    driver.driveQueue({main, distance});
    ASSERT_EQ(play(kEvent, qelhost::Descriptor(), 1), 0);
    EXPECT_TRUE(driver.failure().empty()) << driver.failure();
    EXPECT_EQ(pitch.rfind("310", 0), 0u) << pitch;
    const qelTypes::TRepeatInfo r = storedRepeat(doc);
    EXPECT_EQ(r.horizontalDistance, 40);
    EXPECT_EQ(r.verticalDistance, 20);
    EXPECT_EQ(r.gapFlag, 0);
}

TEST_F(TilerunDialogs, TheFitOfTheFinalSizeDialogMakesWholeRepeats)
{
    qelhost::Document& doc = design();
    std::string repeats;
    DialogScript main;
    main.expectId = 16000;
    main.actions.push_back({7, DialogAction::Press, "", 0});
    main.press = 1;
    DialogScript size;
    size.expectId = 16100;
    size.actions.push_back({19, DialogAction::Press, "", 0});
    size.actions.push_back({20, DialogAction::Press, "", 0});
    size.actions.push_back({0, DialogAction::Wait, "", 0, [&](wxDialog& d) {
                                repeats = Label(d, 13);
                                return true;
                            }});
    size.press = 1;
    qelhost::DialogDriver driver(host());
    driver.driveQueue({main, size});
    ASSERT_EQ(play(kEvent, qelhost::Descriptor(), 1), 0);
    EXPECT_TRUE(driver.failure().empty()) << driver.failure();
    EXPECT_EQ(repeats, "1.000 x 2.000");
    const qelTypes::TVRapportInfo t = storedTile(doc);
    EXPECT_EQ(t.finalRect.right, 310);
    EXPECT_EQ(t.finalRect.bottom, 440);
    EXPECT_EQ(t.showLines, 0);
}

TEST_F(TilerunDialogs, AnOffsetDisablesTheRapportAndDetectionButtons)
{
    design(12);
    bool rapportOn = true, detectOn = true, finalOn = false;
    DialogScript script;
    script.expectId = 16000;
    script.actions.push_back({0, DialogAction::Wait, "", 0, [&](wxDialog& d) {
                                  rapportOn = d.FindWindow(36)->IsEnabled();
                                  detectOn = d.FindWindow(67)->IsEnabled();
                                  finalOn = d.FindWindow(7)->IsEnabled();
                                  return true;
                              }});
    script.press = 2;
    qelhost::DialogDriver driver(host());
    driver.drive(script);
    EXPECT_EQ(play(kEvent, qelhost::Descriptor(), 1), -128);
    EXPECT_FALSE(rapportOn);
    EXPECT_FALSE(detectOn);
    EXPECT_TRUE(finalOn);
}

TEST_F(TilerunDialogs, TheCurvesFileIsChosenThroughTheFilePanelAndACancelledChoiceKeepsTheBoxOff)
{
    design();
    const std::string curve = (dir().path() / "lift.acv").string();
    {
        std::ofstream out(curve, std::ios::binary);
        for (int value : {4, 1, 2, 0, 0, 255, 255}) {
            out.put(char(value >> 8));
            out.put(char(value & 0xFF));
        }
    }
    host().responders().fileAnswers.push_back(std::nullopt);
    host().responders().fileAnswers.push_back(curve);
    bool offAfterCancel = true, onAfterChoice = false;
    std::string shown;
    DialogScript script;
    script.expectId = 16000;
    script.actions.push_back({63, DialogAction::Press, "", 0});
    script.actions.push_back({0, DialogAction::Wait, "", 0, [&](wxDialog& d) {
                                  offAfterCancel = !dynamic_cast<wxCheckBox*>(d.FindWindow(63))->GetValue();
                                  return true;
                              }});
    script.actions.push_back({65, DialogAction::Press, "", 0});
    script.actions.push_back({0, DialogAction::Wait, "", 0, [&](wxDialog& d) {
                                  onAfterChoice = dynamic_cast<wxCheckBox*>(d.FindWindow(63))->GetValue();
                                  shown = Label(d, 66);
                                  return onAfterChoice;
                              }});
    script.press = 1;
    qelhost::DialogDriver driver(host());
    driver.drive(script);
    const size_t mark = host().journal().mark();
    ASSERT_EQ(play(kEvent, qelhost::Descriptor(), 1), 0);
    EXPECT_TRUE(offAfterCancel);
    EXPECT_TRUE(onAfterChoice);
    EXPECT_NE(shown.find("lift.acv"), std::string::npos) << shown;
    EXPECT_NE(journalSince(mark).find("Crvs"), std::string::npos);
}

// The detection button's run: the answer given to its question, the drop
// and direction shown afterwards, and the journal of the run.
struct Detected {
    std::string drop, direction, journal;
};

class TilerunDetection : public TilerunDialogs {
protected:
    // The detection button (a picture button, item 67) on the half-drop
    // design; the drop (37) and direction (38) it leaves; Cancel.
    Detected detect(int32_t answer)
    {
        halfDropDesign();
        const repeatdialogtest::QuestionRun run =
            answerQuestionOf(kEvent, 67, DialogAction::Click, {37, 38}, answer, 2);
        EXPECT_EQ(run.result, -128);
        EXPECT_TRUE(run.stillOpen);
        return Detected{run.texts.at(0), run.texts.at(1), run.journal};
    }
};

TEST_F(TilerunDetection, YesTakesTheRepeatItsQuestionOffers)
{
    const Detected d = detect(1);
    EXPECT_NE(d.journal.find("alert \"A repeat was found: drop 1/2, columns dropped"), std::string::npos)
        << d.journal;
    EXPECT_EQ(d.drop, "1/2") << d.journal;
    EXPECT_EQ(d.direction, "columns dropped");
}

TEST_F(TilerunDetection, NoResetsTheTileToTheWholeDesign)
{
    const Detected d = detect(2);
    EXPECT_NE(d.journal.find("alert \"A repeat was found"), std::string::npos) << d.journal;
    EXPECT_EQ(d.drop, "1/1");
    EXPECT_EQ(d.direction, "rows shifted");
}

// The main dialog as a user first sees it: on the display, every item
// inside it, every text drawn (the screenshot is kept).
TEST_F(TilerunDialogs, TheMainDialogFitsTheScreenAndShowsItsText)
{
    design();
    qelhost::testing::DialogInspection seen;
    qelhost::DialogScript script;
    script.expectId = 16000;
    script.actions.push_back(qelhost::testing::InspectWhenDrawn("repeat-preview-main-dialog", seen));
    script.press = 2;
    qelhost::DialogDriver driver(host());
    driver.drive(script);
    EXPECT_EQ(play(kEvent, qelhost::Descriptor(), 1), -128);
    EXPECT_FALSE(driver.timedOut());
    ASSERT_TRUE(seen.inspected);
    EXPECT_TRUE(seen.faults.empty()) << seen.report();
    EXPECT_FALSE(seen.screenshot.empty());
}

} // namespace
