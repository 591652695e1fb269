// The simulation dialog's small dialogs run modally on their resources:
// the real size (the measured text, the unit popup converting the real
// length, OK giving the rate and the rule, Cancel nothing, a rule shorter
// than a pixel refused), the information dialog (shown while its key is
// missing or false, the key set from the box whatever the result) and the
// new panel dialog (the name stored at once, the mask and shadows menus of
// the document's channels).
#include "CLumetraData.h"
#include "CNewDataController.h"
#include "CStPrefFileXML.h"
#include "ColorDialogScript.h"
#include "LumetraChannelPopupPanes.h"
#include "LumetraMessageInfo.h"
#include "LumetraNewPanel.h"
#include "LumetraRealSizeDialog.h"
#include "TempDir.h"
#include "qelADMBasic.h"
#include "qelADMList.h"
#include "qelCustomCtrl.h"

#include <gtest/gtest.h>
#include <wx/xrc/xmlres.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

using colortest::change;
using colortest::Step;

// Drives three small modal dialogs without a user: a colortest script is set up with steps keyed
// by dialog resource number, then the dialog runs and the step's lambda reads its items, changes
// them and presses its buttons while the loop is running. Each test then checks the return value
// and what reached the model or the preferences. The fixture supplies what the dialogs share: the
// suites, the panel resources, the plug-in's strings and a preference file in a temporary folder.
// Item numbers 1 and 2 end a dialog with 1 and 2, except in the information dialog, where item 2
// is the check box.
struct PanelDialogs : ::testing::Test {
    qelADMDialogSuite5 dialogs;
    // Built on the address of the dialog suite, so it has to be declared after it.
    qelADMItemSuite items{&dialogs};
    // A made-up handle; in these tests it serves as the key under which SetUp files the plug-in's
    // strings.
    SPPluginRef plugin = reinterpret_cast<SPPluginRef>(uintptr_t(0x4D));
    qeltest::TempDir temp;
    std::unique_ptr<CStPrefFileXML> prefs;
    CNewDataController memory;

    static void SetUpTestSuite()
    {
        wxXmlResource::Get()->InitAllHandlers();
        wxXmlResource::Get()->AddHandler(new qelCustomCtrlXmlHandler);
    }
    void SetUp() override
    {
        ASSERT_TRUE(wxXmlResource::Get()->Load(QEL_LUMETRA_PANELS_XRC));
        ItemADMPane::SetDialogSuite(&dialogs);
        // A new file in a new folder for each test, so no key set by one test is found by the
        // next.
        prefs = std::make_unique<CStPrefFileXML>(NPath((temp.path() / "prefs.xprf").string()));
        // The unit names follow the popup's order: unit 3 is string 17003, "Millimetres", and unit
        // 4 is 17004, "Centimetres". The texts expected below rely on this.
        qelADMBasicSuite4::m_pluginString[plugin] = {
            {"17000", "Pixels"}, {"17001", "Points"},      {"17002", "Inches"},      {"17003", "Millimetres"},
            {"17004", "Centimetres"}, {"17005", "Picas"}, {"17050", "None"},        {"16080", "Image"}};
    }
    void TearDown() override
    {
        qelADMBasicSuite4::m_pluginString.erase(plugin);
        prefs.reset();
        wxXmlResource::Get()->Unload(QEL_LUMETRA_PANELS_XRC);
    }
    // Selects an entry, counted from 0, and then sends the item's change notification, as a user's
    // choice in the popup would.
    void choose(wxDialog& d, long id, int entry)
    {
        items.GetList(dialogs.GetItem(&d, id))->IndexEntry(entry)->Select(true);
        change(dialogs, items, d, id);
    }
    std::string text(wxDialog& d, long id) { return colortest::text(items, d, dialogs, id); }
    float shown(wxDialog& d, long id) { return colortest::shown(items, d, dialogs, id); }
};

TEST_F(PanelDialogs, RealSizeConvertsThroughTheUnitPopupAndOKGivesTheRate)
{
    // At 254 pixels per inch a millimetre is 10 pixels, so the 500 pixel rule measures 50 mm.
    CLumetraData data(&memory, 1000, 1000, 254.0);
    data.SetOriginalRate(2, false);
    const qelTypes::VPoint from{100, 100}, to{400, 500}; // 300 down, 400 across: 500 pixels
    LumetraRealSizeDialog dialog(dialogs, items, plugin);
    // The 3 asks for millimetres. The real length starts from the rate already stored: 50 mm
    // measured times 2 gives 100.
    ASSERT_TRUE(LumetraRealSize::Prepare(data, from, to, 3, 254.0, dialog));
    EXPECT_NEAR(dialog.measured, 50.0, 1e-6);
    EXPECT_NEAR(dialog.real, 100.0, 1e-6);
    {
        colortest::Script script(dialogs, {Step{16011, [&](wxDialog& d) {
                                                    EXPECT_EQ(text(d, 5), "50.000 Millimetres");
                                                    EXPECT_FLOAT_EQ(shown(d, 3), 100.0f);
                                                    choose(d, 4, 4); // centimetres
                                                    // Changing the unit converts the number and keeps
                                                    // the length: 100 mm becomes 10 cm. The measured
                                                    // text stays in millimetres.
                                                    EXPECT_FLOAT_EQ(shown(d, 3), 10.0f);
                                                    EXPECT_EQ(text(d, 5), "50.000 Millimetres");
                                                    change(dialogs, items, d, 1);
                                                }}});
        EXPECT_EQ(dialog.Run(plugin), 1);
    }
    EXPECT_EQ(dialog.units, 4);
    ASSERT_TRUE(LumetraRealSize::Apply(data, from, to, dialog));
    EXPECT_NEAR(data.GetOriginalRate(), 2.0, 1e-6); // 10 cm at 254 ppi = 1000 pixels over 500
    qelTypes::VPoint a{}, b{};
    // The stored rule ends at the point given to Apply, with v the distance down and h the
    // distance across.
    ASSERT_TRUE(data.GetRuleSegment(&a, &b));
    EXPECT_EQ(b.v, 400);
    EXPECT_EQ(b.h, 500);

    // Cancel: the caller keeps nothing; the dialog opens where it closed.
    int32_t top = 0;
    // Only the key's presence is checked: the first run must have saved its position on closing.
    EXPECT_TRUE(CStPrefFileXML::GetInt32("Interface.RealSize.PositionDLOG.top", &top));
    LumetraRealSizeDialog again(dialogs, items, plugin);
    ASSERT_TRUE(LumetraRealSize::Prepare(data, from, to, 3, 254.0, again));
    {
        colortest::Script script(dialogs, {Step{16011, [&](wxDialog& d) {
                                                    // A length is typed before Cancel, so the run ends
                                                    // with 2 although there is an edit pending.
                                                    change(dialogs, items, d, 3, "7");
                                                    change(dialogs, items, d, 2);
                                                }}});
        EXPECT_EQ(again.Run(plugin), 2);
    }
}

TEST_F(PanelDialogs, RealSizeRefusesARuleShorterThanAPixelAndARateThatIsNoLength)
{
    CLumetraData data(&memory, 1000, 1000, 72.0);
    data.SetOriginalRate(3, false);
    LumetraRealSizeDialog dialog(dialogs, items, plugin);
    const qelTypes::VPoint at{10, 10};
    // Both ends are the same point, so the length is 0. Prepare and Apply each refuse it
    // independently, and the rate stays 3.
    EXPECT_FALSE(LumetraRealSize::Prepare(data, at, at, 0, 72.0, dialog));
    EXPECT_FALSE(LumetraRealSize::Apply(data, at, at, dialog));
    EXPECT_DOUBLE_EQ(data.GetOriginalRate(), 3.0);

    // A valid rule, 50 pixels straight down, so that the refusals below can come only from the
    // real length.
    const qelTypes::VPoint to{10, 60};
    ASSERT_TRUE(LumetraRealSize::Prepare(data, at, to, 0, 72.0, dialog));
    for (double real : {0.0, -5.0}) {
        dialog.real = real;
        EXPECT_FALSE(LumetraRealSize::Apply(data, at, to, dialog)) << real;
    }
    EXPECT_DOUBLE_EQ(data.GetOriginalRate(), 3.0);
    qelTypes::VPoint a{}, b{};
    // Passes when there is no rule at all, or when the one reported does not end at 60, the end of
    // the refused rule.
    EXPECT_FALSE(data.GetRuleSegment(&a, &b) && b.v == 60) << "no rule stored for a refused rate";
}

TEST_F(PanelDialogs, InformationShowsUntilTheBoxIsChecked)
{
    const char* key = "Interface.NewPanel.Information";
    int runs = 0;
    // Builds the step that presses OK, ticking the box first if asked. The tick is captured by
    // value because the step runs after this call has returned, when the parameter is gone.
    auto ok = [&](bool tick) {
        return Step{16012, [&, tick](wxDialog& d) {
                        ++runs;
                        // The box opens unticked on both runs, the second one included, since the
                        // first left it alone.
                        EXPECT_EQ(items.GetBooleanValue(dialogs.GetItem(&d, 2)), 0);
                        if (tick) {
                            items.SetBooleanValue(dialogs.GetItem(&d, 2), 1);
                            change(dialogs, items, d, 2);
                        }
                        change(dialogs, items, d, 1);
                    }};
    };
    {
        colortest::Script script(dialogs, {ok(false)});
        EXPECT_EQ(LumetraMessageInfo(dialogs, items, plugin, 16012, key), 1);
    }
    // Starts as true so that the check passes only if the key is missing or really read as false.
    bool stored = true;
    EXPECT_FALSE(CStPrefFileXML::GetBool(key, &stored) && stored);
    {
        colortest::Script script(dialogs, {ok(true)});
        EXPECT_EQ(LumetraMessageInfo(dialogs, items, plugin, 16012, key), 1);
    }
    ASSERT_TRUE(CStPrefFileXML::GetBool(key, &stored));
    EXPECT_TRUE(stored);
    // No script is alive here to press a button: the call must return 0 without opening the
    // dialog, which the count of 2 runs confirms.
    EXPECT_EQ(LumetraMessageInfo(dialogs, items, plugin, 16012, key), 0) << "not shown again";
    EXPECT_EQ(runs, 2);

    // Closed without OK, the box still counts.
    CStPrefFileXML::SetBool(key, false);
    {
        colortest::Script script(dialogs, {Step{16012, [&](wxDialog& d) {
                                                    items.SetBooleanValue(dialogs.GetItem(&d, 2), 1);
                                                    change(dialogs, items, d, 2);
                                                    // Ends the loop directly with 2, without pressing
                                                    // OK, so the box's value has to be saved on this way
                                                    // out too.
                                                    dialogs.EndModal(&d, 2, 1);
                                                }}});
        EXPECT_EQ(LumetraMessageInfo(dialogs, items, plugin, 16012, key), 2);
    }
    ASSERT_TRUE(CStPrefFileXML::GetBool(key, &stored));
    EXPECT_TRUE(stored);
}

TEST_F(PanelDialogs, NewPanelDialogRenamesAtOnceAndShowsTheChannelMenus)
{
    CLumetraData data(&memory, 1000, 1000, 72.0);
    CLumetraPanel* panel = data.NewItem(qelTypes::VRect{0, 0, 10, 10});
    // Names are stored with a UTF-8 byte order mark in front; the dialog shows them without it and
    // puts it back on storing.
    panel->SetName("\xEF\xBB\xBFPanel 1");
    panel->SetShadows("ShadowsImage");
    std::vector<TChannelInfo> channels(2);
    std::strcpy(channels[0].name, "\xEF\xBB\xBFGray");
    // The literal is split because F is a hexadecimal digit: written in one piece, the escape
    // would run on into "Front".
    std::strcpy(channels[1].name, "\xEF\xBB\xBF" "Front");
    channels[1].hasOptions = 1;
    LumetraNewPanelDialog dialog(dialogs, items);
    dialog.panel = panel;
    dialog.channels = &channels;
    {
        colortest::Script script(dialogs, {Step{16013, [&](wxDialog& d) {
                                                    EXPECT_EQ(text(d, 3), "Panel 1");
                                                    wxControl* mask = dialogs.GetItem(&d, 4);
                                                    // One entry more than the two channels: entry 0
                                                    // comes before them, so entry n stands for channel n
                                                    // - 1.
                                                    EXPECT_EQ(items.GetList(mask)->NumberOfEntries(), 3);
                                                    wxControl* shadows = dialogs.GetItem(&d, 5);
                                                    EXPECT_EQ(items.GetList(shadows)->GetActiveEntry()->GetIndex(),
                                                              2);
                                                    change(dialogs, items, d, 3, "Sleeve");
                                                    // Picks mask entry 2, which is channel 1, "Front";
                                                    // the name and the number 1 are checked after the
                                                    // dialog closes.
                                                    dialog.MaskMenu()->NotifyMenuMessage(2);
                                                    // Cancel does not undo: the name and the mask were
                                                    // written to the panel as they were changed.
                                                    change(dialogs, items, d, 2);
                                                }}});
        EXPECT_EQ(dialog.Run(plugin), 2);
    }
    char text[257] = {};
    panel->GetName(text, 256);
    EXPECT_EQ(std::string(text), "\xEF\xBB\xBFSleeve") << "Cancel leaves the new name";
    panel->GetMask(text, 256);
    EXPECT_EQ(std::string(text), "\xEF\xBB\xBF" "Front");
    EXPECT_EQ(panel->GetMaskNo(), 1);
    data.DisposeOwned();
}

} // namespace
