// The simulation preferences on their dialog (16010): the keys written on
// OK byte for byte (the misspelt default-scale key is the interface), the
// defaults, the unit menu converting the square size and its range, Cancel
// writing nothing, and the button broadcasting its five messages in order
// after OK only, opened also by Command-K.
#include "CStPrefFileXML.h"
#include "ColorDialogScript.h"
#include "ColorPixel.h"
#include "ItemPane.h"
#include "LumetraMessages.h"
#include "LumetraPrefBtnPane.h"
#include "LumetraPreferences.h"
#include "TempDir.h"
#include "qelADMBasic.h"
#include "qelADMList.h"
#include "qelCustomCtrl.h"

#include <gtest/gtest.h>
#include <wx/xrc/xmlres.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using colortest::change;
using colortest::Step;

// Keeps the order of the messages and copies the data of those it knows while the call lasts, as
// the pointer need not stay valid afterwards. The message number decides the type of the cast, so
// a new branch must use the type that the sender passes.
struct Heard : CListener {
    Heard() : CListener(ItemPane::MemoryController()) {}
    void ListenToMessage(int32_t message, void* data) override
    {
        messages.push_back(message);
        if (message == lumetramsg::kSquareSize)
            size = *static_cast<TMeasure*>(data);
        else if (message == lumetramsg::kSquareColor1)
            std::memcpy(colour1, static_cast<TLumetraColorMessage*>(data)->colour, 4);
        else if (message == 18042)
            selection = *static_cast<ADMRGBColor*>(data);
        else if (message == 18001)
            zoom = *static_cast<double*>(data);
    }
    // Takes in every message, also those whose data is not copied, so an unexpected one shows up
    // in the comparison.
    std::vector<int32_t> messages;
    TMeasure size{};
    unsigned char colour1[4] = {};
    ADMRGBColor selection{};
    double zoom = 0;
};

// Each test gets its own suites, temporary folder and preference file, so it starts with no keys
// stored.
struct Preferences : ::testing::Test {
    qelADMDialogSuite5 dialogs;
    // Holds a pointer to dialogs, which therefore has to be declared first.
    qelADMItemSuite items{&dialogs};
    // Made from a number and pointing to no object; the fixture uses it as the key of the string
    // table.
    SPPluginRef plugin = reinterpret_cast<SPPluginRef>(uintptr_t(0x4E));
    qeltest::TempDir temp;
    std::unique_ptr<CStPrefFileXML> prefs;
    std::string prefsPath;

    // The handlers are added once for the suite and must be there before SetUp loads the resource
    // file, which needs them to build its controls. The wxWidgets resource object owns the added
    // handler.
    static void SetUpTestSuite()
    {
        wxXmlResource::Get()->InitAllHandlers();
        wxXmlResource::Get()->AddHandler(new qelCustomCtrlXmlHandler);
    }
    void SetUp() override
    {
        ASSERT_TRUE(wxXmlResource::Get()->Load(QEL_LUMETRA_PANELS_XRC));
        // This pointer is static while dialogs belongs to one test, so it has to be set again each
        // time.
        ItemADMPane::SetDialogSuite(&dialogs);
        prefsPath = (temp.path() / "prefs.xprf").string();
        // The getters and the dialog's read and write functions are static and are given no file,
        // so this object is kept alive until TearDown.
        prefs = std::make_unique<CStPrefFileXML>(NPath(prefsPath));
        qelADMBasicSuite4::m_pluginString[plugin] = {
            {"17000", "Pixels"},      {"17001", "Points"},       {"17002", "Inches"},  {"17003", "Millimetres"},
            {"17004", "Centimetres"}, {"17005", "Picas"},        {"16130", "Host"},    {"16131", "Own"},
            {"16145", "Second"},      {"16146", "Main"},         {"16200", "Endless"}, {"16201", "Final"},
            {"16202", "Tile"}};
    }
    void TearDown() override
    {
        qelADMBasicSuite4::m_pluginString.erase(plugin);
        // Let go while the temporary folder still exists.
        prefs.reset();
        wxXmlResource::Get()->Unload(QEL_LUMETRA_PANELS_XRC);
    }
    // Acts like a user in two steps: selecting the entry alters the list, and change() then
    // notifies the dialog. Without the second step the dialog would not be told.
    void choose(wxDialog& d, long id, int entry)
    {
        items.GetList(dialogs.GetItem(&d, id))->IndexEntry(entry)->Select(true);
        change(dialogs, items, d, id);
    }
    float shown(wxDialog& d, long id) { return colortest::shown(items, d, dialogs, id); }
    // Gives the index of the active entry, or -1 when there is none.
    int active(wxDialog& d, long id)
    {
        qelADMEntry* e = items.GetList(dialogs.GetItem(&d, id))->GetActiveEntry();
        return e ? e->GetIndex() : -1;
    }
};

// Both the file and the broadcast are checked after one OK. Most values are left at their
// defaults, which shows that untouched settings are written too.
TEST_F(Preferences, OKWritesEveryKeyAndTheButtonTellsTheLayersInOrder)
{
    // The button has no dialog item here; it is worked through ObeyCommand and NotifyPushMessage.
    LumetraPrefBtnPane button(items, nullptr, dialogs, plugin, 254.0, 16112, 16113, 16114);
    Heard heard;
    button.AddListener(&heard);
    {
        // The script must exist before the command, because the dialog is modal and its step runs
        // inside ObeyCommand. The enclosing block ends the script before the results are read.
        colortest::Script script(dialogs, {Step{16010, [&](wxDialog& d) {
                                                    // The defaults of an empty file.
                                                    EXPECT_FLOAT_EQ(shown(d, 3), 10.0f);
                                                    EXPECT_EQ(active(d, 4), 4);
                                                    EXPECT_FLOAT_EQ(shown(d, 27), 25.0f);
                                                    EXPECT_EQ(active(d, 20), 0);
                                                    // The field is in percent: 50 typed here is stored
                                                    // and broadcast as 0.5.
                                                    change(dialogs, items, d, 27, "50");
                                                    // Entry 2 of this menu is what Interface.Tilerun
                                                    // holds afterwards.
                                                    choose(d, 21, 2);
                                                    choose(d, 20, 1);
                                                    choose(d, 16, 1);
                                                    change(dialogs, items, d, 1);
                                                }}});
        EXPECT_TRUE(button.ObeyCommand(CCommander::CompactCommand('K', 0x40), nullptr));
    }
    // The list is complete, so no message went out while the fields were being changed.
    EXPECT_EQ(heard.messages, (std::vector<int32_t>{17307, 17308, 17309, 18042, 18001}));
    EXPECT_DOUBLE_EQ(heard.size.value, 10.0);
    EXPECT_EQ(heard.size.unit, 4);
    EXPECT_EQ(std::vector<int>(heard.colour1, heard.colour1 + 4), (std::vector<int>{255, 255, 0, 255}));
    EXPECT_DOUBLE_EQ(heard.zoom, 0.5);

    double value = 0;
    std::string text;
    int32_t n = -1;
    unsigned char byte = 0;
    EXPECT_TRUE(CStPrefFileXML::GetDouble("Simulation.Square.Size.Value", &value));
    EXPECT_DOUBLE_EQ(value, 10.0);
    EXPECT_TRUE(CStPrefFileXML::GetString("Simulation.Square.Size.Units", text));
    // The literal is split because the letter c is a hexadecimal digit and would otherwise be read
    // as part of the escape before it. RGB below needs no split.
    EXPECT_EQ(text, "\xEF\xBB\xBF" "cm");
    // Components are counted from 0, so Comp2 is the third byte of 255, 255, 0, 255.
    EXPECT_TRUE(CStPrefFileXML::GetUChar("Simulation.Square.Color1.FilterColor.Comp2", &byte));
    EXPECT_EQ(byte, 0);
    EXPECT_TRUE(CStPrefFileXML::GetString("Simulation.Square.Color2.FilterColor.Space", text));
    EXPECT_EQ(text, "\xEF\xBB\xBFRGB");
    // Starts at 1 just to have a value; what counts is that the key exists.
    uint16_t red = 1;
    EXPECT_TRUE(CStPrefFileXML::GetUInt16("Simulation.Grid.Color.red", &red));
    EXPECT_TRUE(CStPrefFileXML::GetDouble("Simulation.Deafult.Scale.Value", &value));
    EXPECT_DOUBLE_EQ(value, 0.5);
    EXPECT_TRUE(CStPrefFileXML::GetInt32("Interface.Tilerun", &n));
    EXPECT_EQ(n, 2);
    EXPECT_TRUE(CStPrefFileXML::GetInt32("Interface.PreviewScreen", &n));
    EXPECT_EQ(n, 1);
    EXPECT_TRUE(CStPrefFileXML::GetInt32("ColorPicker.PickerType", &n));
    EXPECT_EQ(n, 1);
    // The place of the dialog window is stored along with the settings.
    EXPECT_TRUE(CStPrefFileXML::GetInt32("Interface.Preferences.PositionDLOG.top", &n));

    // K without the command modifier is not the button's.
    EXPECT_FALSE(button.ObeyCommand(CCommander::CompactCommand('k', 0), nullptr));
    button.RemoveListener(&heard);
}

// Starts from a stored size of 1 cm so that the conversion and the effect of Cancel can both be
// told from the defaults.
TEST_F(Preferences, TheUnitMenuConvertsTheSizeAndItsRangeAndCancelKeepsTheFile)
{
    LumetraPreferencesDialog::WritePreferencesSquareSize(1, 4);
    LumetraPrefBtnPane button(items, nullptr, dialogs, plugin, 254.0, 16112, 16113, 16114);
    Heard heard;
    button.AddListener(&heard);
    {
        colortest::Script script(dialogs, {Step{16010, [&](wxDialog& d) {
                                                    EXPECT_FLOAT_EQ(shown(d, 3), 1.0f);
                                                    choose(d, 4, 3); // millimetres
                                                    // The same length in the new unit: 1 cm becomes 10
                                                    // mm. The limits are converted with it, so the field
                                                    // accepts 1 to 409.6 mm; leaving them in the old
                                                    // unit would bar valid sizes.
                                                    EXPECT_NEAR(shown(d, 3), 10.0f, 1e-4);
                                                    wxControl* size = dialogs.GetItem(&d, 3);
                                                    EXPECT_NEAR(items.GetMinFloatValue(size), 1.0f, 1e-4);
                                                    EXPECT_NEAR(items.GetMaxFloatValue(size), 409.6f, 1e-3);
                                                    // A second edit, of the scale, which Cancel on item
                                                    // 2 must discard as well.
                                                    change(dialogs, items, d, 27, "400");
                                                    change(dialogs, items, d, 2);
                                                }}});
        button.NotifyPushMessage();
    }
    EXPECT_TRUE(heard.messages.empty());
    std::string unit;
    ASSERT_TRUE(CStPrefFileXML::GetString("Simulation.Square.Size.Units", unit));
    // Still the unit written at the start of the test, not the millimetres chosen in the menu.
    EXPECT_EQ(unit, "\xEF\xBB\xBF" "cm");
    double scale = 0;
    // The key was never in this file, and it would be there if Cancel had written the settings.
    EXPECT_FALSE(CStPrefFileXML::GetDouble("Simulation.Deafult.Scale.Value", &scale));
    button.RemoveListener(&heard);
}

TEST_F(Preferences, NamesWrittenAndReadBack)
{
    struct Case {
        int32_t unit;
        const char* name;
    };
    // Units 0 to 7 must survive the round trip. Numbers outside that range fall back to pixels: 9
    // is written as "pix" and read back as 0.
    for (const Case& c : {Case{0, "pix"}, Case{1, "pt"}, Case{2, "inch"}, Case{3, "mm"}, Case{4, "cm"},
                          Case{5, "pica"}, Case{6, "rep"}, Case{7, "m"}, Case{9, "pix"}, Case{-1, "pix"}}) {
        EXPECT_STREQ(LumetraPreferencesDialog::NameOfUnit(c.unit), c.name) << c.unit;
        LumetraPreferencesDialog::WritePreferencesSquareSize(3.5, c.unit);
        double size = 0;
        int32_t unit = -1;
        LumetraPreferencesDialog::ReadPreferencesSquareSize(&size, &unit);
        EXPECT_EQ(unit, c.unit >= 0 && c.unit <= 7 ? c.unit : 0) << c.unit;
        EXPECT_DOUBLE_EQ(size, 3.5);
    }
    // Spanish names are understood as well, in capitals and without the mark.
    EXPECT_EQ(LumetraPreferencesDialog::UnitOfName("PULGADAS"), 2);
    // Written by the plug-in (UTF-8 after its mark) or by an older one (Mac Roman).
    EXPECT_EQ(LumetraPreferencesDialog::UnitOfName("\xEF\xBB\xBFPulgadas"), 2);
    EXPECT_EQ(LumetraPreferencesDialog::UnitOfName("\xEF\xBB\xBFp\xC3\xADxels"), 0);
    EXPECT_EQ(LumetraPreferencesDialog::UnitOfName("\xEF\xBB\xBFmetros"), 7);
    EXPECT_EQ(LumetraPreferencesDialog::SpaceOfName("\xEF\xBB\xBF" "cmyk"), 2);

    const char* spaces[] = {"RGB", "HSB", "CMYK", "LAB", "GRAY", "HSL", "XYZ"};
    for (short s = 0; s < 7; ++s)
        EXPECT_STREQ(LumetraPreferencesDialog::NameOfSpace(s), spaces[s]);
    // An unknown colour space falls back to RGB, as an unknown unit does to pixels.
    EXPECT_STREQ(LumetraPreferencesDialog::NameOfSpace(9), "RGB");
    // CMYK is used because it needs all four components; the check on the last one would catch a
    // colour cut to three.
    const unsigned char cmyk[4] = {10, 20, 30, 40};
    LumetraPreferencesDialog::WritePreferencesSquareColor2(cmyk, 2);
    unsigned char colour[4] = {};
    short space = -1;
    LumetraPreferencesDialog::ReadPreferencesSquareColor2(colour, &space);
    EXPECT_EQ(space, 2);
    EXPECT_EQ(colour[3], 40);

    const ADMRGBColor grey{0x4000, 0x8000, 0xC000};
    LumetraPreferencesDialog::WritePreferencesSelectionColor(grey);
    ADMRGBColor back{};
    LumetraPreferencesDialog::ReadPreferencesSelectionColor(&back);
    EXPECT_EQ(back.green, 0x8000);
}

// The dialog is built but not run. The picks are sent to it as messages, and its fields are read
// directly.
TEST_F(Preferences, PickedColoursAreKeptAndTheSelectionInRGB)
{
    LumetraPreferencesDialog dialog(dialogs, items, plugin);
    unsigned char bytes[4] = {1, 2, 3, 4};
    TPixel pick{};
    pick.version = 2;
    pick.colour = bytes;
    pick.space = 4;
    pick.depth = 8;
    dialog.ListenToMessage(LumetraPreferencesDialog::kMsgColour2, &pick);
    EXPECT_EQ(dialog.space2, 4);
    EXPECT_EQ(dialog.colour2[0], 1);
    pick.space = 0;
    dialog.ListenToMessage(LumetraPreferencesDialog::kMsgSelectionColour, &pick);
    // A byte becomes the high half of the 16-bit component, so 1 gives 0x0100 and 3 gives 0x0300;
    // it is not repeated in the low half.
    EXPECT_EQ(dialog.selection.red, 0x0100);
    EXPECT_EQ(dialog.selection.blue, 0x0300);
    EXPECT_EQ(dialog.selectionSpace, 0);
}

} // namespace
