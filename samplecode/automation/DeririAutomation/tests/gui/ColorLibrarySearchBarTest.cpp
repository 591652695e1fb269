// The colour library search bar on a fixture dialog beside record lists:
// the field menus for one library and for all, the text field's key
// filter, Command-F and messages, the colour swatch's paint, difference,
// picker and measuring, drops and drags, the search group's routing, the
// view grid button's stored grid and message, and the layout file button's
// start folder and remembered folder.
#include "ColorLibraryTestSupport.h"

#include "CStPrefFileXML.h"
#include "ColorLibraryFindBtnPaneUI.h"
#include "ColorLibraryFindColorBtnPaneUI.h"
#include "ColorLibraryFindETextPaneUI.h"
#include "ColorLibraryPreferencesBtnPaneUI.h"
#include "ColorLibraryPreferencesDialogUI.h"
#include "ColorLibrarySearchGroupUI.h"
#include "ColorLibrarySearchList.h"
#include "ColorSwatchFlavors.h"
#include "ColorationsPrefKeys.h"
#include "LayoutPushButtonPaneUI.h"
#include "UColorDelta.h"

#include "qelADMBasic.h"

#include "QelFilePanels.h"
#include <qelsdk/SPFileSpec.h>

#include <climits>
#include <cstring>

namespace {

using namespace libraryfind;

// Every message with a copy of its text or floats.
class Heard : public CListener {
public:
    Heard() : CListener(ItemPane::MemoryController()) {}
    // Each entry is the message number plus a suffix for its data: text after a colon, the first
    // float rounded with an L (30.0 gives "17428:L30"), or ":null" without data. Data of another
    // kind adds no suffix, so a bare "17414" in an expectation also says that the data was not
    // null.
    void ListenToMessage(int32_t message, void* data) override
    {
        std::string what = std::to_string(message);
        if (data && (message == 17412 || message == 17413 || message == 17426 || message == 17427))
            what += ":" + std::string(static_cast<const char*>(data));
        else if (data && (message == 17428 || message == 17429))
            what += ":L" + std::to_string(int(std::lround(static_cast<const float*>(data)[0])));
        else if (!data)
            what += ":null";
        // Entries are kept in order of arrival, which lets one comparison check both what was sent
        // and in which order.
        heard.push_back(what);
        // The grid arrives as a 64-bit integer and the path as a std::string, so each is cast to
        // its own type by message number. Both are copied, because the checks run after the sender
        // has returned.
        if (message == 17450 && data)
            grid = *static_cast<int64_t*>(data);
        if ((message == 17207 || message == 17113) && data)
            path = *static_cast<std::string*>(data);
    }
    std::vector<std::string> heard;
    int64_t grid = 0;
    std::string path;
};

// The swatch with its instrument and colour picker replaced by scripted answers. Tests set the
// readiness flags and results, click, and read from the counters which way the click went.
class Swatch : public ColorLibraryFindColorBtnPane {
public:
    using ColorLibraryFindColorBtnPane::ColorLibraryFindColorBtnPane;
    bool SpectroReady() override { return ready; }
    bool SpectroCalibrated() override { return calibrated; }
    int16_t SpectroCalibrate() override
    {
        // Counted before the result is returned, so a failed calibration shows up in the count as
        // well.
        ++calibrations;
        return calibrateResult;
    }
    int16_t SpectroMeasureSpot(float* lab, int32_t) override
    {
        ++spots;
        // The measured colour is L 30 and the picked one L 70, so the reported lightness tells
        // which source was used. Both are written whatever result is returned.
        lab[0] = 30;
        lab[1] = lab[2] = lab[3] = 0;
        return spotResult;
    }
    int16_t PickColor(float* colour, short* space, char*) override
    {
        ++picks;
        colour[0] = 70;
        colour[1] = colour[2] = colour[3] = 0;
        *space = 3;
        return pickResult;
    }
    // With no instrument ready by default, an Option click falls through to the picker until a
    // test sets this flag.
    bool ready = false, calibrated = true;
    int calibrations = 0, spots = 0, picks = 0;
    int16_t calibrateResult = 0, spotResult = 0, pickResult = 0;
};

// Adds a preference file in the fixture's folder and the text of menu entry 0 to the list fixture,
// and a listener that the tests attach to the pane they examine.
class SearchBar : public ListFixture {
protected:
    void SetUp() override
    {
        ListFixture::SetUp();
        prefs = std::make_unique<CStPrefFileXML>(NPath((dir.path() / "prefs.xprf").string()));
        qelADMBasicSuite4::m_pluginString[plugin]["16210"] = "All libraries";
    }
    void TearDown() override
    {
        // The string table is static and outlives the test, so the plugin's entries are taken out
        // again here.
        qelADMBasicSuite4::m_pluginString.erase(plugin);
        prefs.reset();
        ListFixture::TearDown();
    }
    std::unique_ptr<CStPrefFileXML> prefs;
    Heard heard;
};

TEST_F(SearchBar, OneLibrarysMenuOffersItsFieldsAndMakesNameCurrent)
{
    ColorLibraryFindBtnPane find(items, item(2), 1, 2, 3, 4, 5, 6);
    find.AddListener(&heard);
    // 17415 hands the pane its library. The menu is then built from the library's public fields,
    // with entry 0 and a separator in front, so Name is entry 2 and Color entry 3.
    find.ListenToMessage(17415, library->marked.get());
    EXPECT_EQ(find.MenuTexts(), "All libraries|-|Name|Color");
    EXPECT_EQ(find.CheckedTexts(), "Name");

    // The current field chosen again sends nothing; another one is sent.
    find.NotifyMenuMessage(2);
    EXPECT_TRUE(heard.heard.empty());
    find.NotifyMenuMessage(3);
    EXPECT_EQ(heard.heard, (std::vector<std::string>{"17412:Color"}));
    EXPECT_EQ(find.CheckedTexts(), "Color");

    // Entry 0 toggles search all with the matching pictures.
    heard.heard.clear();
    find.NotifyMenuMessage(0);
    EXPECT_EQ(find.GetSearchAll(), 1);
    EXPECT_EQ(heard.heard, (std::vector<std::string>{"17414"}));
    long normal = 0, pressed = 0, disabled = 0;
    find.PicturesInUse(&normal, &pressed, &disabled);
    // The constructor's pictures form two sets, 1 to 3 and 4 to 6. Search all switches to the
    // second set, so the normal picture becomes 4.
    EXPECT_EQ(normal, 4);

    // No library: entry 0 alone.
    find.ClearValue();
    EXPECT_EQ(find.MenuTexts(), "All libraries");
}

TEST_F(SearchBar, TheMenuOfAllOffersTheFieldsEveryLibraryHas)
{
    // This library's colour field is named "Gradient" and has type 110, while the next library
    // keeps the fixture's default colour field. The common menu must still treat the two as one
    // field.
    Library gradient(dir / "gradient.vdb", "Gradient", 110);
    UVDBTable_v3::AddField(gradient.table, "Remark", 19, 0, 16);
    Library plain(dir / "plain.vdb");
    UVDBTable_v3::AddField(plain.table, "Remark", 19, 0, 16);
    UVDBTable_v3::AddField(plain.table, "Maker", 19, 0, 16);
    ColorLibraryFindBtnPane find(items, item(2), 1, 2, 3, 4, 5, 6);
    find.SetSearchAll(1);
    CVDBMarked* three[3] = {gradient.marked.get(), nullptr, plain.marked.get()};
    TColorLibrarySearchList list{3, three};
    // 17417 passes the libraries of all views at once; the null in the middle stands for a view
    // that shows none.
    find.ListenToMessage(17417, &list);
    // "Gradient" counts as "Color"; "Maker" is the second library's alone;
    // the view without a library does not restrict; the first's order.
    EXPECT_EQ(find.MenuTexts(), "All libraries|-|Name|Color|Remark");
    // Two marks are expected: entry 0 because search all is on, and the current field.
    EXPECT_EQ(find.CheckedTexts(), "All libraries|Name");
}

TEST_F(SearchBar, TheTextFieldPassesOnlyCutCopyAndPasteWithCommand)
{
    // 0x40 is the Command bit. With it only c, v and x get through, in either case, so that other
    // shortcuts are left to the commands. Without it, plain keys and those with 0x20 pass, while
    // 0x80 blocks even c.
    struct Key {
        uint16_t key, modifiers;
        bool reaches;
    } const keys[] = {{'a', 0, true},       {'c', 0x40, true},  {'V', 0x40, true}, {'x', 0x40, true},
                      {'a', 0x40, false},   {'f', 0x40, false}, {'c', 0x80, false}, {'A', 0x20, true}};
    for (const Key& k : keys)
        EXPECT_EQ(ColorLibraryFindETextPane::KeyReachesField(k.key, k.modifiers), k.reaches)
            << char(k.key) << " " << k.modifiers;
}

TEST_F(SearchBar, TheTextFieldReportsChangesAndHidesForColourFields)
{
    ColorLibraryFindETextPane text(items, item(3));
    text.AddListener(&heard);
    // Both the letter and the Command bit must match: F without the modifier and Command-G are
    // left for others to handle.
    EXPECT_TRUE(text.ObeyCommand(CCommander::CompactCommand('F', 0x40), nullptr));
    EXPECT_FALSE(text.ObeyCommand(CCommander::CompactCommand('F', 0), nullptr));
    EXPECT_FALSE(text.ObeyCommand(CCommander::CompactCommand('G', 0x40), nullptr));

    items.SetText(item(3), "blue");
    // The pane compares the text with the last one it reported, so the second call finds "blue"
    // again and stays silent.
    text.TextChanged();
    text.TextChanged(); // unchanged: nothing more
    EXPECT_EQ(heard.heard, (std::vector<std::string>{"17426:blue"}));

    // A long text is held to 255 bytes at a character boundary.
    heard.heard.clear();
    std::string longText;
    // Two bytes per character make 400 bytes. The limit of 255 is odd and would split a character,
    // so 127 whole characters remain, 254 bytes. The byte order mark put in front below is not
    // counted in the value.
    for (int i = 0; i < 200; ++i)
        longText += "\xC3\xA9";
    items.SetText(item(3), ("\xEF\xBB\xBF" + longText).c_str());
    text.TextChanged();
    char value[256] = {};
    text.GetValue(value, sizeof value);
    EXPECT_EQ(std::strlen(value), 254u);

    text.ListenToMessage(17415, library->marked.get());
    char color[] = "Color";
    // Choosing a colour field hides the text, since the swatch takes over the search value;
    // choosing Name brings it back.
    text.ListenToMessage(17412, color);
    EXPECT_FALSE(text.GetShowStatus());
    heard.heard.clear();
    text.ListenToMessage(17425, nullptr); // hidden: nothing
    EXPECT_TRUE(heard.heard.empty());
    char name[] = "Name";
    text.ListenToMessage(17412, name);
    EXPECT_TRUE(text.GetShowStatus());
    text.ListenToMessage(17425, nullptr);
    // A visible field reports its clearing as an empty string and not as null, hence the colon
    // with nothing after it.
    EXPECT_EQ(heard.heard, (std::vector<std::string>{"17426:"}));
}

TEST_F(SearchBar, TheSwatchPaintsItsLabColourWithHalvesAwayFromZero)
{
    struct Paint {
        float lab[4];
        unsigned char bytes[3];
    } const paints[] = {{{50, 0, 0, 0}, {128, 128, 128}},
                        {{100, -128, 127, 0}, {255, 0, 255}},
                        {{0, -0.5f, 0.5f, 0}, {0, 128, 129}},
                        {{0.2f, -1.5f, 1.5f, 0}, {1, 127, 130}}};
    for (const Paint& p : paints) {
        unsigned char bytes[4] = {};
        ColorLibraryFindColorBtnPane::PaintBytes(p.lab, bytes);
        EXPECT_EQ(bytes[0], p.bytes[0]);
        EXPECT_EQ(bytes[1], p.bytes[1]);
        EXPECT_EQ(bytes[2], p.bytes[2]);
    }
}

TEST_F(SearchBar, TheSwatchShowsTheDifferenceToTheFirstSelectedRecord)
{
    // The last argument is the record's lightness byte: 0 for black and 128 for about the middle.
    library->add(1, "Dark", 0);
    library->add(2, "Mid", 128);
    Swatch swatch(items, item(2));
    swatch.AddListener(&heard);
    swatch.ListenToMessage(17415, library->marked.get());
    char color[] = "Color";
    swatch.ListenToMessage(17412, color);
    ASSERT_TRUE(swatch.GetShowStatus());

    // No search colour, then no selection: no difference.
    swatch.UpdateDeltaE();
    EXPECT_FALSE(swatch.DifferenceShown());
    const float lab[4] = {60, 0, 0, 0};
    // Space 3 is Lab. With a search colour set but no record selected there is still nothing to
    // compare with.
    swatch.SetColor(lab, 3, NString());
    swatch.UpdateDeltaE();
    EXPECT_FALSE(swatch.DifferenceShown());

    library->select({2});
    // The method is a static shared by all swatches, so the former value is kept and put back
    // after the checks.
    const short former = UColorDelta::sMethod;
    UColorDelta::sMethod = 0;
    // The message carries a pointer to the position, here row 2, which is the selected record.
    int32_t position = 2;
    swatch.ListenToMessage(17431, &position);
    ASSERT_TRUE(swatch.DifferenceShown());
    // The record's L* is 128 of 255: about 50.2, so about 9.8 away.
    const std::string text = swatch.DifferenceText();
    EXPECT_EQ(text.rfind("dE ", 0), 0u);
    EXPECT_EQ(text.back(), ' ');
    // The number starts after the three characters of "dE ", and stod stops at the trailing blank.
    // 128 * 100 / 255 is 50.2, and 60 less that is 9.8.
    EXPECT_NEAR(std::stod(text.substr(3)), 9.8, 0.1);
    UColorDelta::sMethod = 3;
    // Changing the method alone does not touch the shown text; the difference has to be computed
    // again to get the new label.
    swatch.UpdateDeltaE();
    EXPECT_EQ(std::string(swatch.DifferenceText()).rfind("CIEa ", 0), 0u);
    UColorDelta::sMethod = former;

    // Another field: hidden. A cleared value: no colour, null reported.
    char name[] = "Name";
    swatch.ListenToMessage(17412, name);
    EXPECT_FALSE(swatch.GetShowStatus());
    // The colour field is chosen again so that the swatch is visible when the clear message
    // arrives. What this sends is dropped from the record before the clear is checked.
    swatch.ListenToMessage(17412, color);
    heard.heard.clear();
    swatch.ListenToMessage(17425, nullptr);
    EXPECT_FALSE(swatch.ColorSet());
    EXPECT_EQ(heard.heard, (std::vector<std::string>{"17428:null"}));
}

TEST_F(SearchBar, AClickPicksOrMeasuresByOptionAndDeviceReadiness)
{
    Swatch swatch(items, item(2));
    swatch.AddListener(&heard);
    swatch.ListenToMessage(17415, library->marked.get());
    char color[] = "Color";
    swatch.ListenToMessage(17412, color);

    swatch.Click(false);
    EXPECT_EQ(swatch.picks, 1);
    EXPECT_EQ(heard.heard, (std::vector<std::string>{"17428:L70"}));

    // Option without a ready device: the picker; with one, a measured spot.
    swatch.Click(true);
    EXPECT_EQ(swatch.picks, 2);
    // The device is ready but not calibrated, so a click must calibrate first. The result -1 ends
    // the click there: no spot is measured and no message goes out.
    swatch.ready = true;
    swatch.calibrated = false;
    swatch.calibrateResult = -1;
    heard.heard.clear();
    swatch.Click(true);
    EXPECT_EQ(swatch.calibrations, 1);
    EXPECT_EQ(swatch.spots, 0);
    EXPECT_TRUE(heard.heard.empty());
    swatch.calibrateResult = 0;
    // The calibrated flag is still false, so this click calibrates once more, now with result 0,
    // and goes on to the spot.
    swatch.Click(true);
    EXPECT_EQ(swatch.spots, 1);
    EXPECT_EQ(heard.heard, (std::vector<std::string>{"17428:L30"}));

    // A cancelled picker changes nothing.
    swatch.pickResult = -128;
    heard.heard.clear();
    swatch.Click(false);
    EXPECT_TRUE(heard.heard.empty());
    EXPECT_NEAR(swatch.SearchColor()[0], 30, 1e-4);
}

TEST_F(SearchBar, DropsTakeTheHighestSpaceElseAGradientAndDragsGiveLab)
{
    Swatch swatch(items, item(2));
    Swatch other(items, item(1));
    swatch.AddListener(&heard);
    CDataContainer drop(ItemPane::MemoryController(), "");
    const float lab[4] = {40, 0, 0, 0};
    const float rgb[4] = {1, 1, 1, 0};
    // The RGB colour in space 0 is added before the Lab colour in space 3. The drop must take Lab
    // for its higher space number, not the first colour in the container.
    UColorSwatchFlavors::AddFlavors(&drop, rgb, 0, "");
    UColorSwatchFlavors::AddFlavors(&drop, lab, 3, "");
    // The first argument is the source of the drag. A swatch refuses a colour dragged from itself,
    // both when asked here and when the drop is delivered below.
    EXPECT_FALSE(swatch.IsAvailableFlavor(&swatch, &drop, 0, Point{}));
    EXPECT_TRUE(swatch.IsAvailableFlavor(&other, &drop, 0, Point{}));
    swatch.ReciveFlavors(&swatch, &drop, 0, Point{});
    EXPECT_TRUE(heard.heard.empty());
    swatch.ReciveFlavors(&other, &drop, 0, Point{});
    EXPECT_EQ(heard.heard, (std::vector<std::string>{"17428:L40"}));

    // Dragged out: 'fLab' and an empty 'fvPf'.
    CDataContainer out(ItemPane::MemoryController(), "");
    EXPECT_EQ(swatch.AddFlavors(&out, 0, Point{}, 0, nullptr, nullptr), 0);
    // The dragged data is read back through the same helper that reads drops, so the two
    // directions are checked against each other.
    UColorSwatchFlavors::TDrop read{};
    ASSERT_TRUE(UColorSwatchFlavors::ReadFlavors(&out, 0, read));
    EXPECT_EQ(read.space, 3);
    EXPECT_NEAR(read.colour[0], 40, 1e-4);
    EXPECT_STREQ(read.profile, "");
}

TEST_F(SearchBar, TheGroupClearsBeforeTheFieldReachesTheViewsAndRoutesTheSearch)
{
    // A panel of one row and one column with a single view and its record list. It keeps the field
    // names that search all hands out.
    struct Panel : ColorLibrarySearchGroup::SearchPanel {
        int SearchRows() override { return 1; }
        int SearchColumns() override { return 1; }
        ItemPane* SearchView(int index) override { return index == 0 ? view : nullptr; }
        ColorLibraryViewContainerPane* SearchList(ItemPane* v) override { return v == view ? list : nullptr; }
        void SetFindField(const char* name) override { fields.push_back(name); }
        ItemPane* view = nullptr;
        ColorLibraryViewContainerPane* list = nullptr;
        std::vector<std::string> fields;
    } panel;
    // The active view group hears what the group sends it.
    class View : public Group {
    public:
        explicit View(Heard& ear) : _ear(ear) {}
        void ListenToMessage(int32_t message, void* data) override { _ear.ListenToMessage(message, data); }

    private:
        Heard& _ear;
    } view(heard);
    panel.view = &view;
    panel.list = list.get();
    library->add(1, "One");
    show(*library);

    TPictureButtonParams find{item(2), 1, 2, 3, nullptr}, clear{item(6), 1, 2, 3, nullptr},
        preferences{item(7), 1, 2, 3, nullptr};
    // Declared after the panel and the view, the group is destroyed before them; it goes on asking
    // the panel for views and lists while it lives.
    ColorLibrarySearchGroup group(items, nullptr, plugin, &panel, item(3), item(13), find, clear, preferences, 10);
    // 17221 names the view that becomes active. The group finds the list for it through the panel
    // and fills the bar from the library and search state of that list.
    group.ListenToMessage(17221, &view);
    EXPECT_EQ(group.GetFindButton()->CheckedTexts(), "Name");
    heard.heard.clear();

    // The user types: 17426 goes to the active view as 17427.
    items.SetText(item(3), "On");
    group.GetFindText()->TextChanged();
    EXPECT_EQ(heard.heard, (std::vector<std::string>{"17427:On"}));

    // Another field: the text's clear reaches the view before the field.
    heard.heard.clear();
    // Entry 3 is Color. The empty 17427 must come first, because otherwise the view would apply
    // the old text "On" to the new field.
    group.GetFindButton()->NotifyMenuMessage(3);
    EXPECT_EQ(heard.heard, (std::vector<std::string>{"17427:", "17413:Color"}));
    EXPECT_FALSE(group.GetFindText()->GetShowStatus());
    EXPECT_TRUE(group.GetFindColorButton()->GetShowStatus());

    // Switching views shows each library's own search state; no view clears the bar.
    list->SetFieldFind("Name");
    list->SetStringFind("Tw");
    group.ListenToMessage(17221, nullptr);
    EXPECT_EQ(group.ActiveView(), nullptr);
    char value[256] = {};
    group.GetFindText()->GetValue(value, sizeof value);
    EXPECT_STREQ(value, "");
    group.ListenToMessage(17221, &view);
    EXPECT_EQ(group.GetFindButton()->CheckedTexts(), "Name");
    group.GetFindText()->GetValue(value, sizeof value);
    EXPECT_STREQ(value, "Tw");
    EXPECT_TRUE(group.GetFindText()->GetShowStatus());
    EXPECT_FALSE(group.GetFindColorButton()->GetShowStatus());

    // Search all copies the field into every library.
    heard.heard.clear();
    group.SetSearchAll(1);
    // The current field goes to the panel in one call, and the panel is the one to spread it over
    // its libraries.
    EXPECT_EQ(panel.fields, (std::vector<std::string>{"Name"}));
    EXPECT_EQ(group.GetFindButton()->GetSearchAll(), 1);
}

TEST_F(SearchBar, TheGridButtonReadsRowsThenColumnsStoresBothAndSendsOneValue)
{
    // Answers the grid dialog without showing it: notes the values it opened with and its limits,
    // enters the test's choice and returns the result, 1 to accept or 2 to cancel.
    class GridButton : public ColorLibraryPreferencesBtnPane {
    public:
        using ColorLibraryPreferencesBtnPane::ColorLibraryPreferencesBtnPane;
        long RunDialog(ColorLibraryPreferencesDialog& dialog) override
        {
            opened.push_back({dialog.mColumns, dialog.mRows});
            maxima = {dialog.MaxColumns(), dialog.MaxRows()};
            // The choice is entered for a cancel too, so the button has to go by the result and
            // not by changed values.
            dialog.mColumns = columns;
            dialog.mRows = rows;
            return result;
        }
        std::vector<std::pair<int, int>> opened;
        std::pair<int, int> maxima;
        int columns = 3, rows = 2;
        long result = 1;
    } button(items, item(6), 1, 2, 3, nullptr);
    // Gives the button the number 17450 in place of its initial push message 18150.
    button.ChangeMessage(18150, 17450);
    button.AddListener(&heard);
    button.SetLimitsSource([] {
        ColorLibraryPreferencesBtnPane::Limits limits;
        limits.maxWidth = 100;
        limits.maxHeight = 500;
        return limits;
    });

    // "columns" alone is not enough: the dialog opens 1 x 1.
    CStPrefFileXML::SetInt32("ColorLib.Library.Organize.columns", 5);
    button.NotifyPushMessage();
    ASSERT_EQ(button.opened.size(), 1u);
    EXPECT_EQ(button.opened[0], (std::pair<int, int>{1, 1}));
    // 100 / (9 + 0) allows 11 columns, so 8; 500 / 150 allows 3 rows.
    EXPECT_EQ(button.maxima, (std::pair<int, int>{8, 3}));
    int32_t rows = 0, columns = 0;
    ASSERT_TRUE(CStPrefFileXML::GetInt32("ColorLib.Library.Organize.rows", &rows));
    ASSERT_TRUE(CStPrefFileXML::GetInt32("ColorLib.Library.Organize.columns", &columns));
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(columns, 3);
    EXPECT_EQ(heard.heard, (std::vector<std::string>{"17450"}));
    // Columns lie in the upper part and rows in the low 16 bits: 3 * 65536 + 2 = 196610.
    EXPECT_EQ(heard.grid, 196610);

    // The stored pair opens the next dialog; a cancel stores and sends nothing.
    button.result = 2;
    // Entered in the cancelled dialog; finding 3 in the preferences afterwards shows that the 7
    // was dropped.
    button.columns = 7;
    heard.heard.clear();
    button.NotifyPushMessage();
    EXPECT_EQ(button.opened[1], (std::pair<int, int>{3, 2}));
    EXPECT_TRUE(heard.heard.empty());
    CStPrefFileXML::GetInt32("ColorLib.Library.Organize.columns", &columns);
    EXPECT_EQ(columns, 3);

    int32_t r = 0, c = 0;
    // Negative rows must not spill into the columns. Adding 4 * 65536 and -1 plainly gives 262143,
    // which would read back as 3 columns, so the two halves have to be kept apart and the sign
    // restored.
    ColorLibraryPreferencesBtnPane::UnpackGrid(ColorLibraryPreferencesBtnPane::PackGrid(-1, 4), &r, &c);
    EXPECT_EQ(r, -1);
    EXPECT_EQ(c, 4);
}

TEST_F(SearchBar, TheLayoutButtonStartsInTheRememberedFolderElseThePlugins)
{
    namespace fs = std::filesystem;
    const fs::path pluginFolder = dir.path() / "Plugin.plugin";
    const fs::path layouts = dir.path() / "Layouts";
    // Both folders must exist on disk, since fs::equivalent compares real directories and reports
    // an error for missing ones.
    fs::create_directories(pluginFolder);
    fs::create_directories(layouts);
    // Static because the suite's entry is a plain function pointer: its lambda cannot capture, but
    // it can use a static. The assignment is separate so that a repeated run gets its own folder.
    static std::string sPluginFile;
    sPluginFile = (pluginFolder / "Plugin").string();
    static SPPluginsSuite suite{};
    suite.GetPluginFileSpecification = [](SPPluginRef, SPPlatformFileSpecification* spec) -> SPErr {
        return qelhost_FileSpecFromPath(sPluginFile.c_str(), spec);
    };
    LayoutPushButtonPane::SetPluginsSuite(&suite);

    std::vector<std::string> folders;
    std::string answer = (layouts / "cards.lyt").string();
    // Stands in for the file panel: notes the start folder and returns the current answer. The
    // answer is captured by reference, so emptying it later turns the next panel into a cancel.
    auto former = qelmacui::SetFilePanelResponder([&](const qelmacui::PanelRequest& request)
                                                      -> std::optional<std::vector<std::string>> {
        folders.push_back(request.folder);
        EXPECT_EQ(request.types, (std::vector<std::string>{"lyt"}));
        if (answer.empty())
            return std::nullopt;
        return std::vector<std::string>{answer};
    });
    LayoutPushButtonPane button(items, item(2), 1, 2, 3);
    button.ChangeMessage(18150, 17113);
    // Renumbering applies only where the old number matches. The message is already 17113, so this
    // request for 18150 has no effect.
    button.ChangeMessage(18150, 17000);
    EXPECT_EQ(button.GetPushMessage(), 17113);
    button.AddListener(&heard);

    button.NotifyPushMessage();
    ASSERT_EQ(folders.size(), 1u);
    // No layout folder is remembered yet, so the panel starts in the folder that holds the plugin
    // file.
    EXPECT_TRUE(fs::equivalent(folders[0], pluginFolder)) << folders[0];
    EXPECT_EQ(heard.heard, (std::vector<std::string>{"17113"}));
    EXPECT_EQ(NString::RemoveBOMEncoding(heard.path), answer);
    std::string stored;
    ASSERT_TRUE(CStPrefFileXML::GetString(kColorationsFoldersLayoutsPrefStr, stored));
    // The folder of the chosen file is stored, not the file itself, and the text starts with a
    // UTF-8 byte order mark that must come off before it is used as a path.
    EXPECT_EQ(stored.rfind("\xEF\xBB\xBF", 0), 0u);
    EXPECT_TRUE(fs::equivalent(NString::RemoveBOMEncoding(stored), layouts)) << stored;

    // The next push starts there; a cancel sends and stores nothing.
    answer.clear();
    heard.heard.clear();
    button.NotifyPushMessage();
    ASSERT_EQ(folders.size(), 2u);
    EXPECT_TRUE(fs::equivalent(folders[1], layouts)) << folders[1];
    EXPECT_TRUE(heard.heard.empty());

    // A clone keeps the renumbered message.
    std::unique_ptr<ItemPane> clone(button.Clone());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(static_cast<LayoutPushButtonPane*>(clone.get())->GetPushMessage(), 17113);

    // The responder refers to locals of this test and is installed globally, so it is replaced
    // before they go; the static suite pointer is cleared for the same reason of not reaching
    // later tests.
    qelmacui::SetFilePanelResponder(former);
    LayoutPushButtonPane::SetPluginsSuite(nullptr);
}

} // namespace
