// The repeat dialog in the host through the bundle, driven as the user
// drives it: the layout over one and two displays, the drop typed as a
// fraction, the automatic minimum, and the three results (1 stores the
// settings, 2 cancels, 3 builds the repeated document).

#include "BundleDisplays.h"
#include "DialogDriver.h"
#include "HostFixture.h"
#include "PSRapportRecords.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <wx/choice.h>
#include <wx/control.h>
#include <wx/dialog.h>
#include <wx/textctrl.h>

#include <memory>

namespace {

const char* const kEvent = "IterelleAutomation_UniqueString";

using qelhost::DialogAction;
using qelhost::DialogScript;

std::string label(wxDialog& dialog, int id)
{
    wxWindow* w = dialog.FindWindow(id);
    if (auto* text = dynamic_cast<wxTextCtrl*>(w))
        return text->GetValue().utf8_string();
    if (auto* control = dynamic_cast<wxControl*>(w))
        return control->GetLabel().utf8_string();
    return {};
}

class IterelleDialogs : public qelhost::testing::HostFixture {
protected:
    void SetUp() override
    {
        _root = std::make_unique<qeltest::TempDir>();
        _platform = std::make_unique<qeltest::ScopedEnv>("QEL_PLATFORM_ROOT", _root->path().string());
        HostFixture::SetUp();
    }
    // A 300 x 200 design at 100 ppi whose tile is the whole design with a
    // horizontal drop of 1/2, three tiles each way, no gaps.
    qelhost::Document& design(int32_t offset = 0)
    {
        qelhost::Document& doc = rgbDocument(300, 200, 100, "design.tif");
        qelTypes::TVRapportInfo tile{};
        tile.horizontal = 1;
        tile.dropNumerator = 1;
        tile.dropDenominator = 2;
        tile.showLines = 128;
        tile.rapportRect = {0, 0, 200, 300};
        tile.finalRect = {0, 0, 600, 900};
        tile.offsetHorizontal = offset;
        put(doc, "VRap", psrapport::VRapportToStored(tile));
        qelTypes::TRepeatInfo repeat{};
        repeat.version = 16;
        repeat.gapFlag = 1;
        repeat.blendMode = 0x4E726D6C;
        repeat.firstResolution = 100;
        repeat.secondResolution = 50;
        repeat.firstPercentage = 100;
        repeat.secondPercentage = 50;
        put(doc, "RapD", psrapport::RepeatToStored(repeat));
        return doc;
    }
    static void put(qelhost::Document& doc, const char* type, const std::string& bytes)
    {
        const uint32_t key = uint32_t(uint8_t(type[3])) << 24 | uint32_t(uint8_t(type[2])) << 16 |
                             uint32_t(uint8_t(type[1])) << 8 | uint32_t(uint8_t(type[0]));
        doc.resources.push_back({key, {bytes}});
    }
    qelTypes::TVRapportInfo storedTile(qelhost::Document& doc)
    {
        qelTypes::TVRapportInfo t{};
        const auto r = resources(doc, "VRap");
        EXPECT_FALSE(r.empty());
        if (!r.empty()) {
            EXPECT_TRUE(psrapport::VRapportFromStored(r.back().data(), r.back().size(), t));
        }
        return t;
    }

private:
    std::unique_ptr<qeltest::TempDir> _root;
    std::unique_ptr<qeltest::ScopedEnv> _platform;
};

TEST_F(IterelleDialogs, OpensOverTheMainDisplayAndOkStoresATypedFraction)
{
    qelhost::Document& doc = design();
    qelhost::ScopedBundleDisplays displays(host(), {{0, 0, 800, 1100}});
    std::string drop, width, unitBefore, unitAfter;
    wxRect bounds;
    DialogScript script;
    script.expectId = 16000;
    script.actions.push_back({0, DialogAction::Wait, "", 0, [&](wxDialog& d) {
                                  drop = label(d, 62);
                                  width = label(d, 10);
                                  unitBefore = std::to_string(dynamic_cast<wxChoice*>(d.FindWindow(39))->GetSelection());
                                  bounds = d.GetRect();
                                  return true;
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
                                  height = label(d, 11);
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
                                blend = label(d, 49);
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
                                  return true;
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

} // namespace
