// The simulation's small dialogs run modally on the plug-in's resource:
// a click in the grid component's move mode opens the offset dialog (OK
// moves every point, Cancel keeps the undo depth), the unit popups convert
// at the resolution, the scale dialog shows percent, the resolution and
// size alerts answer and keep the user's choice.
#include "CPIGridComponent.h"
#include "ColorDialogScript.h"
#include "GridTestSupport.h"
#include "LumetraDialogs.h"
#include "LumetraMessages.h"
#include "qelADMBasic.h"
#include "qelADMList.h"
#include "qelCustomCtrl.h"

#include <wx/xrc/xmlres.h>

#include <string>

namespace {

using colortest::change;
using colortest::Step;
using namespace gridtest;
using namespace lumetragrid;

// Load and Unload must be given the same path, as the file is unloaded by the name it was loaded
// under.
const std::string kXrc = std::string(QEL_LUMETRA_RESOURCES) + "/LumetraComponents.xrc";

struct Dialogs : GridFixture {
    qelADMDialogSuite5 dialogs;
    qelADMItemSuite items{&dialogs};
    // A made-up handle that points to no object. It serves as the key under which SetUp stores the
    // strings and TearDown removes them.
    SPPluginRef plugin = reinterpret_cast<SPPluginRef>(uintptr_t(0x4C));

    // wxXmlResource is one global object, so the handlers are added once for the suite, while the
    // resource file itself is loaded and unloaded around each test.
    static void SetUpTestSuite()
    {
        wxXmlResource::Get()->InitAllHandlers();
        wxXmlResource::Get()->AddHandler(new qelCustomCtrlXmlHandler);
    }
    void SetUp() override
    {
        ASSERT_TRUE(wxXmlResource::Get()->Load(kXrc));
        // The unit names run from Pixels at 0, so entry 2, which the tests choose by index, is
        // Inches.
        qelADMBasicSuite4::m_pluginString[plugin] = {{"17000", "Pixels"},      {"17001", "Points"},
                                                     {"17002", "Inches"},      {"17003", "Millimetres"},
                                                     {"17004", "Centimetres"}, {"17005", "Picas"}};
    }
    void TearDown() override
    {
        qelADMBasicSuite4::m_pluginString.erase(plugin);
        wxXmlResource::Get()->Unload(kXrc);
    }
    void press(wxDialog& d, long id) { change(dialogs, items, d, id); }
    // Selects the entry first and then reports the change, so that the dialog reads the new unit
    // when it reacts.
    void choose(wxDialog& d, long id, int entry)
    {
        items.GetList(dialogs.GetItem(&d, id))->IndexEntry(entry)->Select(true);
        change(dialogs, items, d, id);
    }
    float shown(wxDialog& d, long id) { return colortest::shown(items, d, dialogs, id); }
};

TEST_F(Dialogs, MoveClickOpensTheOffsetDialogAndOKMovesEveryPoint)
{
    // Nothing below names this object, but the grid is given no dialog suite of its own, so it has
    // to stay alive while the grid is clicked.
    CLumetraTransformDialogs ask(dialogs, items, plugin);
    CPIGridComponent grid(plugin, 300.0, &memory);
    grid.ListenToMessage(lumetramsg::kCurrentPanel, &panel);
    grid.ListenToMessage(kMsgMoveMode, nullptr);
    {
        // The dialog is modal and blocks inside the click, so the script that fills it in must
        // exist before the mouse events. Item 3 is the horizontal offset, 4 the vertical, 1 OK and
        // 2 Cancel.
        colortest::Script script(dialogs, {Step{16016, [&](wxDialog& d) {
                                                    EXPECT_EQ(shown(d, 3), 0.0f);
                                                    change(dialogs, items, d, 3, "12");
                                                    change(dialogs, items, d, 4, "-4");
                                                    press(d, 1);
                                                }}});
        Event(grid, 150, 150, kMouseDown);
        // The mouse-up answers 1 when the dialog was confirmed and, further down, 0 when it was
        // cancelled.
        EXPECT_EQ(Event(grid, 150, 150, kMouseUp), 1);
    }
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            // The points start 100 apart from (100, 100), so the first one moves to h 112 and v
            // 96.
            EXPECT_FLOAT_EQ(At(panel.GetGrid(), i, j).h, 100 + 100 * j + 12);
            EXPECT_FLOAT_EQ(At(panel.GetGrid(), i, j).v, 100 + 100 * i - 4);
        }
    {
        colortest::Script script(dialogs, {Step{16016, [&](wxDialog& d) {
                                                    change(dialogs, items, d, 3, "50");
                                                    press(d, 2);
                                                }}});
        Event(grid, 150, 150, kMouseDown);
        EXPECT_EQ(Event(grid, 150, 150, kMouseUp), 0);
    }
    // Still 112 and not 162: the 50 typed before Cancel was dropped.
    EXPECT_FLOAT_EQ(At(panel.GetGrid(), 0, 0).h, 112);
    EXPECT_EQ(UndoDepth(panel), 1); // the cancelled click left no state behind
}

TEST_F(Dialogs, OffsetUnitsConvertAtTheResolution)
{
    LumetraOffsetDialog d(dialogs, items);
    d.resolution = 300;
    d.horizontal = 300;
    colortest::Script script(dialogs, {Step{16016, [&](wxDialog& w) {
                                                EXPECT_EQ(shown(w, 3), 300.0f);
                                                choose(w, 5, 2); // pixels to inches
                                                // 300 pixels at 300 per inch are 1 inch. The choice
                                                // converts the number on display, not just its
                                                // label.
                                                EXPECT_FLOAT_EQ(shown(w, 3), 1.0f);
                                                press(w, 1);
                                            }}});
    EXPECT_EQ(d.Run(plugin), 1);
    // The result is in the unit chosen by the user, so a caller must read the value together with
    // its unit. The vertical unit is separate and stays at pixels.
    EXPECT_DOUBLE_EQ(d.horizontal, 1.0);
    EXPECT_EQ(d.horizontalUnit, 2);
    EXPECT_EQ(d.verticalUnit, 0);
}

TEST_F(Dialogs, ScaleShowsPercentAndRotateKeepsTheAngle)
{
    LumetraScaleDialog s(dialogs, items);
    LumetraRotateDialog r(dialogs, items);
    r.angle = 12;
    // The steps are consumed in order, so they must match the order of the Run calls below.
    colortest::Script script(dialogs, {Step{16014,
                                            [&](wxDialog& w) {
                                                EXPECT_EQ(shown(w, 3), 100.0f);
                                                change(dialogs, items, w, 3, "250");
                                                press(w, 1);
                                            }},
                                       Step{16015, [&](wxDialog& w) {
                                                EXPECT_EQ(shown(w, 3), 12.0f);
                                                change(dialogs, items, w, 3, "-30.5");
                                                press(w, 2);
                                            }}});
    EXPECT_EQ(s.Run(plugin), 1);
    // The dialog shows percent but stores a factor: 1.0 appears as 100, and a typed 250 comes back
    // as 2.5.
    EXPECT_DOUBLE_EQ(s.horizontal, 2.5);
    EXPECT_DOUBLE_EQ(s.vertical, 1.0);
    EXPECT_EQ(r.Run(plugin), 2);
}

TEST_F(Dialogs, ResolutionAndSizeAlertsAnswer)
{
    kLumetraResolutionAlert resolution(dialogs, items);
    LumetraSizeAlert size(dialogs, items);
    // 72 pixels at a resolution of 72 make exactly 1 inch, the value expected after the unit
    // change.
    size.horizontal = 72;
    size.resolution = 72;
    colortest::Script script(dialogs, {Step{16020, [&](wxDialog& w) { press(w, 2); }},
                                       Step{16021, [&](wxDialog& w) {
                                                // The size field is disabled until radio item 5 is
                                                // pressed. That press is also what makes the choice
                                                // 1.
                                                EXPECT_FALSE(items.IsEnabled(dialogs.GetItem(&w, 6)));
                                                press(w, 5);
                                                EXPECT_TRUE(items.IsEnabled(dialogs.GetItem(&w, 6)));
                                                choose(w, 8, 2);
                                                EXPECT_FLOAT_EQ(shown(w, 6), 1.0f);
                                                press(w, 1);
                                            }}});
    // Run answers the number of the item that closed the dialog, here 2 for the first alert and 1
    // for the second.
    EXPECT_EQ(resolution.Run(plugin), 2);
    EXPECT_EQ(size.Run(plugin), 1);
    EXPECT_EQ(size.choice, 1);
    EXPECT_DOUBLE_EQ(size.horizontal, 1.0);
    EXPECT_EQ(size.horizontalUnit, 2);
}

} // namespace
