// Dialog placement over a loaded dialog: bounds saved in and restored from
// a preference file of the test's, on one and on two displays of a test
// display list, and centring.
#include "UDialogPlacement.h"

#include "CStPrefFileXML.h"
#include "GuiItemSupport.h"
#include "NPath.h"
#include "QelDisplays.h"

#include <memory>
#include <string>

namespace {

using qelmacui::Display;

// Each test starts with its own preference file and one display. Bounds are compared as text in
// the order top, left, bottom, right.
class Placement : public qeltest::ItemDialog {
protected:
    void SetUp() override
    {
        ItemDialog::SetUp();
        // The tests write and read keys through static calls that name no object, so this one is
        // kept alive until TearDown.
        prefs = std::make_unique<CStPrefFileXML>(NPath((dir.path() / "prefs.xml").string()));
        oneDisplay();
    }
    void TearDown() override
    {
        prefs.reset();
        qelmacui::SetTestDisplays(std::nullopt);
        ItemDialog::TearDown();
    }
    void oneDisplay()
    {
        qelmacui::SetTestDisplays(
            std::vector<Display>{{{0, 0, 1080, 1920}, {0, 0, 1080, 1920}, 508, 285.75, true}});
    }
    void twoDisplays()
    {
        // The second display is 1200 high against 1080 for the main one, so a vertical position
        // computed from the wrong display gives a different number.
        qelmacui::SetTestDisplays(
            std::vector<Display>{{{0, 0, 1080, 1920}, {0, 0, 1080, 1920}, 508, 285.75, true},
                                 {{0, 1920, 1200, 3840}, {0, 1920, 1200, 3840}, 508, 317.5, false}});
    }
    std::string bounds()
    {
        ADMRect r{};
        dialogs.GetBoundsRect(dialog, &r);
        return std::to_string(r.top) + "," + std::to_string(r.left) + "," + std::to_string(r.bottom) + "," +
               std::to_string(r.right);
    }
    void setBounds(int top, int left, int bottom, int right)
    {
        // Coordinates are narrowed to 16 bits, so test values must stay within -32768 to 32767.
        dialogs.SetBoundsRect(dialog, ADMRect{int16(top), int16(left), int16(bottom), int16(right)});
    }
    // Writes the four keys directly, so a test can restore bounds the dialog never had.
    void save(int top, int left, int bottom, int right)
    {
        CStPrefFileXML::SetInt16("Test.PositionDLOG.top", int16_t(top));
        CStPrefFileXML::SetInt16("Test.PositionDLOG.left", int16_t(left));
        CStPrefFileXML::SetInt16("Test.PositionDLOG.bottom", int16_t(bottom));
        CStPrefFileXML::SetInt16("Test.PositionDLOG.right", int16_t(right));
    }
    std::unique_ptr<CStPrefFileXML> prefs;
};

TEST_F(Placement, SavedBoundsGiveThePositionBackAtTheDialogsSize)
{
    setBounds(100, 200, 400, 600);
    ASSERT_EQ(bounds(), "100,200,400,600");
    EXPECT_TRUE(SaveDialogBoundsRect(dialogs, dialog, "Test.PositionDLOG"));
    int32_t v = 0;
    const struct {
        const char* key;
        int32_t value;
    } keys[] = {{"Test.PositionDLOG.top", 100},
                {"Test.PositionDLOG.left", 200},
                {"Test.PositionDLOG.bottom", 400},
                {"Test.PositionDLOG.right", 600}};
    for (const auto& k : keys) {
        ASSERT_TRUE(CStPrefFileXML::GetInt32(k.key, &v)) << k.key;
        EXPECT_EQ(v, k.value) << k.key;
    }
    // A size other than the saved one separates the two loaders: the position loader keeps 200 x
    // 300 at 100, 200 and ends at 300, 500, while the bounds loader brings back the saved 300 x
    // 400.
    setBounds(0, 0, 200, 300);
    EXPECT_TRUE(LoadDialogPosition(dialogs, dialog, "Test.PositionDLOG"));
    EXPECT_EQ(bounds(), "100,200,300,500");
    setBounds(0, 0, 200, 300);
    EXPECT_TRUE(LoadDialogBoundsRect(dialogs, dialog, "Test.PositionDLOG", false, false));
    EXPECT_EQ(bounds(), "100,200,400,600");
}

TEST_F(Placement, MissingKeysOrAPlaceOffEveryScreenLeaveTheDialog)
{
    setBounds(10, 20, 210, 320);
    EXPECT_FALSE(LoadDialogPosition(dialogs, dialog, "Nothing.Saved"));
    // One key of the four is not enough to restore bounds.
    CStPrefFileXML::SetInt16("Half.top", 5);
    EXPECT_FALSE(LoadDialogBoundsRect(dialogs, dialog, "Half", true, true));
    save(100, 2500, 400, 2900); // right of the only screen
    // The result is true although the dialog stays put, so it means that the saved position was
    // found, not that the dialog moved.
    EXPECT_TRUE(LoadDialogPosition(dialogs, dialog, "Test.PositionDLOG"));
    EXPECT_EQ(bounds(), "10,20,210,320");
    // The same place on a second display is taken.
    twoDisplays();
    EXPECT_TRUE(LoadDialogPosition(dialogs, dialog, "Test.PositionDLOG"));
    // The saved corner with the current size: 100 + 200 is 300 and 2500 + 300 is 2800.
    EXPECT_EQ(bounds(), "100,2500,300,2800");
}

TEST_F(Placement, RestoredBoundsAreCutToTheDisplayOnTheSidesAsked)
{
    const struct {
        bool right, bottom;
        const char* expected;
    } cases[] = {{false, false, "900,1800,1200,2100"},
                 {true, true, "900,1800,1080,1920"},
                 {true, false, "900,1800,1200,1920"},
                 {false, true, "900,1800,1080,2100"}};
    // The saved bounds overrun the display by 120 at the bottom and 180 at the right. Each flag
    // cuts its own side, to 1080 or 1920, while top and left stay.
    save(900, 1800, 1200, 2100);
    for (const auto& c : cases) {
        // Resets the bounds, so that a load that does nothing can't pass on the result of the case
        // before.
        setBounds(0, 0, 100, 100);
        EXPECT_TRUE(LoadDialogBoundsRect(dialogs, dialog, "Test.PositionDLOG", c.right, c.bottom));
        EXPECT_EQ(bounds(), c.expected) << c.right << c.bottom;
    }
    // Touching a display at one corner only is not being on it.
    EXPECT_FALSE(IsOnDisplay(ADMRect{1080, 1920, 1200, 2100}, ADMRect{0, 0, 1080, 1920}));
    // This one shares a stretch of the bottom edge, from x 100 to 300, and that counts as being on
    // the display.
    EXPECT_TRUE(IsOnDisplay(ADMRect{1080, 100, 1200, 300}, ADMRect{0, 0, 1080, 1920}));
}

TEST_F(Placement, CentringOnTheScreensAndOnAnotherDialog)
{
    setBounds(0, 0, 300, 400);
    CenterDialogMainScreen(dialogs, dialog);
    // Half of the space left over: (1080 - 300) / 2 is 390 and (1920 - 400) / 2 is 760.
    EXPECT_EQ(bounds(), "390,760,690,1160");
    CenterDialogSecondScreen(dialogs, dialog); // no second display: stays
    EXPECT_EQ(bounds(), "390,760,690,1160");
    twoDisplays();
    CenterDialogSecondScreen(dialogs, dialog);
    // On the second display (1200 - 300) / 2 is 450, and 1920 + 760 is 2680.
    EXPECT_EQ(bounds(), "450,2680,750,3080");
    // The other dialog is 401 high and 601 wide, so the offsets 50.5 and 100.5 are cut to 50 and
    // 100 and added to its corner at 100, 100.
    CenterDialogMainDialog(dialogs, dialog, ADMRect{100, 100, 501, 701});
    EXPECT_EQ(bounds(), "150,200,450,600");
}

} // namespace
