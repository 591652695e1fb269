// The mask dialog's panes over the items of a fixture dialog, bound to the
// items of a mask separation: the item editor's binding and refresh, the
// tolerance slider and its text, plain ink, the group menu, the separation
// colour's undo rule, the reset; the parameters group's boxes and the limits
// of its popups; the mask form of the row colour change.
#include "MaskChannelChangeColor.h"
#include "MaskColorValues.h"
#include "SepItemColorViewGroup.h"
#include "SepItemPanes.h"
#include "SeparationParamsViewGroup.h"

#include "NMSeparation.h"
#include "NMSeparationItem.h"
#include "NMSeparationUndo.h"

#include "CListener.h"
#include "ColorPixel.h"
#include "GuiItemSupport.h"
#include "TogglePanes.h"
#include "UPopupMenu.h"
#include "qelADMList.h"
#include "qelADMTesting.h"

#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Records every message in order with its data pointer. The pointers may dangle afterwards and
// serve only for comparing addresses.
class Heard : public CListener {
public:
    Heard() : CListener(ItemPane::MemoryController()) {}
    void ListenToMessage(int32_t message, void* data) override
    {
        messages.push_back(message);
        payloads.push_back(data);
        // Values are read now: payloads often live on the speaker's stack.
        if (message == 16691 && data)
            values.push_back(*static_cast<int64_t*>(data));
        else if (message == 16694 && data)
            values.push_back(*static_cast<int32_t*>(data));
    }
    // Adds up comparisons, each worth 0 or 1, so a message that did not come gives 0.
    int count(int32_t message) const
    {
        int n = 0;
        for (int32_t m : messages)
            n += m == message;
        return n;
    }
    void clear()
    {
        messages.clear();
        payloads.clear();
        values.clear();
    }
    std::vector<int64_t> values;
    std::vector<int32_t> messages;
    std::vector<void*> payloads;
};

// Three items M0 to M2 in a separation. The panes are bound to the first; the other two matter
// where a pane looks at the whole separation, as the group menu does.
class MaskPanes : public qeltest::ItemDialog {
protected:
    void SetUp() override
    {
        ItemDialog::SetUp();
        ItemADMPane::SetDialogSuite(&dialogs);
        show();
        ResetSeparationUndo();
        for (int i = 0; i < 3; ++i) {
            NMSeparationItem item;
            item.SetAttributeForKey("Name", ("M" + std::to_string(i)).c_str());
            separation.PushBack(&item, true);
        }
        first = separation.GetAt(0);
    }
    // Makes an item with the next free number. They share one rectangle, since the tests read
    // values and states and not positions.
    wxControl* fresh(const char* type)
    {
        const ADMRect r{250, 10, 270, 110};
        return dialogs.CreateItem(dialog, ++_next, type, &r, nullptr, nullptr, 0);
    }
    size_t undoStates() { return SeparationUndo()._getSeparationUndo(&separation)->UndoCount(); }
    size_t redoStates() { return SeparationUndo()._getSeparationUndo(&separation)->RedoCount(); }
    static int entries(qelADMItemSuite& items, wxControl* popup)
    {
        return items.GetList(popup)->NumberOfEntries();
    }
    static std::string entryText(qelADMItemSuite& items, wxControl* popup, int index)
    {
        char text[64] = {};
        items.GetList(popup)->IndexEntry(index)->GetText(text, sizeof text);
        std::string shown = text;
        if (shown.compare(0, 3, "\xEF\xBB\xBF") == 0)
            shown.erase(0, 3);
        return shown;
    }
    static bool entryEnabled(qelADMItemSuite& items, wxControl* popup, int index)
    {
        return items.GetList(popup)->IndexEntry(index)->IsEnabled();
    }
    // Gives -1 when no entry is active, so a popup without a choice cannot be taken for one that
    // shows entry 0.
    static int active(qelADMItemSuite& items, wxControl* popup)
    {
        qelADMEntry* entry = items.GetList(popup)->GetActiveEntry();
        return entry ? entry->GetIndex() : -1;
    }
    TSepItemColorViewItems blockItems()
    {
        TSepItemColorViewItems ids;
        ids.frame = fresh("ADM Text Static Type");
        ids.label1 = fresh("ADM Text Static Type");
        ids.slider = fresh("ADM Slider Type");
        ids.editText = fresh("ADM Text Edit Type");
        ids.label2 = fresh("ADM Text Static Type");
        ids.colour = fresh("ADM User Type");
        ids.plainInk = fresh("ADM Text Check Box Type");
        ids.label3 = fresh("ADM Text Static Type");
        ids.group = fresh("ADM Popup Menu Type");
        return ids;
    }

    long _next = 40;
    NMSeparation separation;
    NMSeparationItem* first = nullptr;
    Heard heard;
};

TEST_F(MaskPanes, TheItemPanesBindOn16113AndShowTheItemAgainOn16115)
{
    const TSepItemColorViewItems ids = blockItems();
    SepItemColorViewGroup block(items, ids);
    for (wxControl* pane : {ids.slider, ids.editText, ids.colour, ids.plainInk, ids.group})
        EXPECT_FALSE(items.IsEnabled(pane)) << "nothing bound";
    EXPECT_FALSE(items.IsVisible(ids.frame)) << "the frame only gives the bounds";

    first->SetTolerance(40);
    first->SetPainInk(true);
    const float blue[4] = {0, 0, 1, 0};
    first->SetSeparationRGB(blue);
    // The test plays the announcer: the panes and the block each have to hear 16113, as the block
    // keeps its own item for the reset.
    for (ItemPane* pane : block.Panes())
        pane->ListenToMessage(16113, first);
    block.ListenToMessage(16113, first);
    for (wxControl* pane : {ids.slider, ids.editText, ids.colour, ids.plainInk, ids.group})
        EXPECT_TRUE(items.IsEnabled(pane));
    EXPECT_EQ(items.GetIntValue(ids.slider), 40);
    EXPECT_EQ(items.GetIntValue(ids.editText), 40);
    EXPECT_TRUE(items.GetBooleanValue(ids.plainInk));
    unsigned char shown[5] = {};
    short space = -1;
    block.Colour()->GetColor(shown, &space, nullptr, 0);
    // The float colour 0, 0, 1 comes back as bytes 0, 0, 255.
    EXPECT_EQ((std::array<int, 3>{shown[0], shown[1], shown[2]}), (std::array<int, 3>{0, 0, 255}));
    EXPECT_EQ(active(items, ids.group), 1) << "group 0 is entry 1";

    // The reset of the tab menu: one undo step, then every pane shows it.
    block.AddListener(&heard);
    const int32_t entry = 0;
    // The tab menu sends a pointer to the chosen index; the cast is needed because message data is
    // a plain void pointer.
    block.ListenToMessage(18201, const_cast<int32_t*>(&entry));
    EXPECT_EQ(first->Tolerance(), 255);
    EXPECT_EQ(first->GradientSteps(), 256);
    EXPECT_EQ(undoStates(), 1u);
    EXPECT_EQ(heard.count(16115), 1);
    // The controls were not touched by the test after binding. That they show the reset values
    // proves that the block's 16115 reached the panes.
    EXPECT_EQ(items.GetIntValue(ids.slider), 255) << "16115 refreshes the slider";
    EXPECT_EQ(items.GetIntValue(ids.editText), 255);
    EXPECT_FALSE(items.GetBooleanValue(ids.plainInk));

    // A null item unbinds: the controls are disabled, and later edits have nothing to write to.
    for (ItemPane* pane : block.Panes())
        pane->ListenToMessage(16113, nullptr);
    block.ListenToMessage(16113, nullptr);
    for (wxControl* pane : {ids.slider, ids.editText, ids.colour, ids.plainInk, ids.group})
        EXPECT_FALSE(items.IsEnabled(pane)) << "unbound";
    // Starts as "?" so that a GetText that wrote nothing would not pass for an empty text.
    char text[16] = "?";
    items.GetText(ids.editText, text, sizeof text);
    EXPECT_TRUE(std::string(text).empty() || std::string(text) == "\xEF\xBB\xBF")
        << "unbinding empties the tolerance text: " << text;
    heard.clear();
    block.ListenToMessage(18201, const_cast<int32_t*>(&entry));
    EXPECT_EQ(heard.count(16115), 0) << "no reset without an item";
    EXPECT_EQ(undoStates(), 1u);
}

TEST_F(MaskPanes, TheToleranceSliderOnlyShowsWhileDraggedAndWritesOnceOnRelease)
{
    const TSepItemColorViewItems ids = blockItems();
    SepItemColorViewGroup block(items, ids);
    for (ItemPane* pane : block.Panes())
        pane->ListenToMessage(16113, first);
    block.Slider()->AddListener(&heard);
    // Set behind the panes' back, after binding, so the slider still shows an older value. During
    // the drag the item has to stay at exactly 100.
    first->SetTolerance(100);

    for (int32_t v : {110, 120, 130}) {
        items.SetIntValue(ids.slider, v);
        items.SendNotify(ids.slider, "ADM Intermediate Changed Notifier");
    }
    EXPECT_EQ(heard.messages, (std::vector<int32_t>{18030, 18030, 18030}));
    EXPECT_EQ(first->Tolerance(), 100) << "a drag changes nothing";
    EXPECT_EQ(items.GetIntValue(ids.editText), 130) << "the text follows the drag";
    EXPECT_EQ(undoStates(), 0u);

    heard.clear();
    items.SetIntValue(ids.slider, 140);
    // This notifier plays the release. The value is written once, with one undo state, and 16691
    // carries it as a 64-bit number.
    items.SendNotify(ids.slider, "ADM User Changed Notifier");
    EXPECT_EQ(first->Tolerance(), 140);
    EXPECT_EQ(undoStates(), 1u);
    EXPECT_EQ(heard.messages, (std::vector<int32_t>{16691}));
    EXPECT_EQ(heard.values, (std::vector<int64_t>{140}));
    EXPECT_EQ(items.GetIntValue(ids.editText), 140);

    // A number typed into the text reaches the item through the slider.
    heard.clear();
    // The text does not write the item itself: 25 goes to the slider, which saves the second state
    // and sets the tolerance.
    items.SetIntValue(ids.editText, 25);
    items.SendNotify(ids.editText, "ADM User Changed Notifier");
    EXPECT_EQ(first->Tolerance(), 25);
    EXPECT_EQ(items.GetIntValue(ids.slider), 25);
    EXPECT_EQ(undoStates(), 2u);
}

TEST_F(MaskPanes, PlainInkAndTheGroupMenuEditTheItemWithOneUndoStepEach)
{
    const TSepItemColorViewItems ids = blockItems();
    SepItemColorViewGroup block(items, ids);
    // The group is set on another item, since the menu's length depends on the highest group of
    // the separation and not on the bound item's.
    separation.GetAt(1)->SetAttributeForKey("group", 4);
    for (ItemPane* pane : block.Panes())
        pane->ListenToMessage(16113, first);

    ASSERT_EQ(entries(items, ids.group), 7) << "the no-group entry and 0 to 5 (MaxGroup 4 + 1)";
    EXPECT_EQ(entryText(items, ids.group, 1), "0");
    EXPECT_EQ(entryText(items, ids.group, 6), "5");
    block.Group()->AddListener(&heard);
    // Entry 0 is "no group", so group g is entry g + 1. Entry 4 stores group 3, while 16694
    // carries the entry, 4.
    SelectItemPopup(items, ids.group, 4);
    items.SendNotify(ids.group, "ADM User Changed Notifier");
    int group = -9;
    first->AttributeForKey("group", &group);
    EXPECT_EQ(group, 3);
    EXPECT_EQ(heard.messages, (std::vector<int32_t>{16694}));
    EXPECT_EQ(heard.values, (std::vector<int64_t>{4}));
    EXPECT_EQ(undoStates(), 1u);
    SelectItemPopup(items, ids.group, 0);
    items.SendNotify(ids.group, "ADM User Changed Notifier");
    first->AttributeForKey("group", &group);
    EXPECT_EQ(group, -1) << "the first entry is no group";

    // The highest group is now 0, so the menu falls back to its shortest form, "no group" and 0 to
    // 2. Sending 16113 again makes the pane build it anew.
    separation.GetAt(1)->SetAttributeForKey("group", 0);
    block.Group()->ListenToMessage(16113, first);
    EXPECT_EQ(entries(items, ids.group), 4) << "at least the groups 0 to 2";
    EXPECT_EQ(active(items, ids.group), 0);

    heard.clear();
    block.PlainInk()->AddListener(&heard);
    items.SetBooleanValue(ids.plainInk, true);
    items.SendNotify(ids.plainInk, "ADM User Changed Notifier");
    EXPECT_TRUE(first->PainInk());
    // Plain ink also sets the gradient steps to 1; the reset puts them back to 256. This is the
    // third state, after the two group choices.
    EXPECT_EQ(first->GradientSteps(), 1);
    EXPECT_EQ(heard.messages, (std::vector<int32_t>{16693}));
    EXPECT_EQ(undoStates(), 3u);
}

// The picker played by the test: each colour arrives as a live change.
class Swatch : public SepItemColorProfilePane {
public:
    using SepItemColorProfilePane::SepItemColorProfilePane;
    // Sends each colour as a live 18302 and returns the last as the picker's result. The bytes
    // belong to one pass of the loop, so the listener must take them during the call.
    short RunPicker(unsigned char* colour, short* space, char*, CListener* listener) override
    {
        for (const auto& c : moves) {
            unsigned char bytes[4] = {c[0], c[1], c[2], 0};
            TPixel pixel{};
            pixel.version = 4;
            pixel.colour = bytes;
            pixel.depth = 8;
            listener->ListenToMessage(18302, &pixel);
            std::memcpy(colour, bytes, 4);
        }
        *space = 0;
        return 0;
    }
    std::vector<std::array<unsigned char, 3>> moves;
};

TEST_F(MaskPanes, APickerSessionSavesOneUndoStateAndOnlyWhenTheColourDiffers)
{
    Swatch pane(items, fresh("ADM User Type"));
    pane.ListenToMessage(16113, first);
    pane.AddListener(&heard);
    const float red[4] = {1, 0, 0, 0};
    first->SetSeparationRGB(red);

    // The first colour equals the item's own red. Whether to save is settled by that first live
    // colour, so the green and blue after it leave no state either.
    pane.moves = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    items.SendNotify(pane.GetItemRef(), "ADM User Changed Notifier");
    float now[4];
    first->SeparationRGB(now);
    EXPECT_EQ((std::array<float, 3>{now[0], now[1], now[2]}), (std::array<float, 3>{0, 0, 1}));
    EXPECT_EQ(undoStates(), 0u) << "the first live colour was the item's own: no state";
    // Three live colours and the final one make four messages.
    EXPECT_EQ(heard.count(16692), 3 + 1) << "each live colour and the push";

    // The item is blue by now, so the first live colour differs and saves the one state for this
    // session.
    pane.moves = {{0, 255, 0}, {255, 255, 0}};
    items.SendNotify(pane.GetItemRef(), "ADM User Changed Notifier");
    EXPECT_EQ(undoStates(), 1u) << "one state for the whole session";

    // The eyedropper: only with Shift and Command.
    unsigned char values[4] = {255, 128, 0, 0};
    CPIEyedropperComponent::TSample pick{};
    pick.kind = 2;
    pick.values = values;
    pick.modifiers = 0x40;
    pane.ListenToMessage(16243, &pick);
    EXPECT_EQ(undoStates(), 1u) << "Command alone is ignored";
    // Shift with Command is the pair that sets the separation colour. The pick counts as a change
    // of its own and saves the second state.
    pick.modifiers = 0x20 | 0x40;
    pane.ListenToMessage(16243, &pick);
    first->SeparationRGB(now);
    EXPECT_FLOAT_EQ(now[1], 128.0f / 255.0f);
    EXPECT_EQ(undoStates(), 2u);
}

TEST_F(MaskPanes, TheTwoColourBoxDisablesTheThreeColourOneAndThePopupsKeepTheLimits)
{
    // Stored as on, so the box starts checked and its unchecking below can be seen.
    separation.SetAllowOverprint3Colors(true);
    TSeparationParamsItems ids;
    ids.frame = fresh("ADM Text Static Type");
    ids.quality = fresh("ADM Popup Menu Type");
    ids.twoColours = fresh("ADM Text Check Box Type");
    ids.threeColours = fresh("ADM Text Check Box Type");
    ids.exportRGB = fresh("ADM Popup Menu Type");
    SeparationParamsViewGroup group(items, ids, &separation);
    EXPECT_EQ(active(items, ids.quality), SepQualityPopupPane::EntryOf(&separation));
    EXPECT_TRUE(items.GetBooleanValue(ids.threeColours));
    EXPECT_FALSE(items.IsEnabled(ids.threeColours));
    EXPECT_FALSE(entryEnabled(items, ids.exportRGB, 2)) << "entry 2 is never offered";

    // The value set here does not matter; the notification alone unchecks the other box, and the
    // separation keeps its stored setting.
    items.SetBooleanValue(ids.twoColours, false);
    items.SendNotify(ids.twoColours, "ADM User Changed Notifier");
    EXPECT_FALSE(items.GetBooleanValue(ids.threeColours)) << "any change unchecks the three-colour box";
    EXPECT_FALSE(items.IsEnabled(ids.threeColours));
    EXPECT_TRUE(separation.AllowOverprint3Colors()) << "the stored value stays";

    // One row of the limits: the state of the separation, the message, and whether quality on and
    // the RGB export entries must then be offered.
    struct Case {
        int items, quality, exportRGB;
        int32_t message;
        bool qualityOn, exportOn;
    };
    // With RGB export, 10 items are too many for quality on 16117, where 9 is the limit, but pass
    // on 16116, where one is about to go. The last row shows that a message other than these two
    // offers the entries whatever the count.
    const std::vector<Case> cases = {
        {9, 0, 1, 16117, true, true},    {10, 0, 1, 16117, false, true},  {10, 0, 1, 16116, true, true},
        {11, 0, 1, 16116, false, true},  {12, 0, 0, 16117, true, true},   {13, 0, 0, 16117, false, true},
        {13, 0, 0, 16116, true, true},   {14, 0, 0, 16116, false, true},  {9, 16, 0, 16117, true, true},
        {10, 16, 0, 16117, true, false}, {10, 16, 0, 16116, true, true},  {11, 16, 0, 16116, true, false},
        {53, 0, 0, 16117, false, true},  {54, 0, 0, 16117, false, false}, {54, 0, 0, 16116, false, true},
        {55, 0, 0, 16116, false, false}, {55, 0, 0, 16000, true, true},
    };
    for (const Case& c : cases) {
        // Brings the separation to the wanted size from either side, since the cases go up as well
        // as down and reuse the same items.
        while (separation.Size() > unsigned(c.items))
            separation.Erase(separation.Size() - 1);
        while (separation.Size() < unsigned(c.items)) {
            NMSeparationItem item;
            separation.PushBack(&item, true);
        }
        separation.SetQuality(c.quality);
        separation.SetExportRGB(c.exportRGB);
        // Called directly instead of through a message, so each popup is tested against the
        // separation's state and the number alone.
        group.Quality()->UpdateOptions(c.message);
        group.ExportRGB()->UpdateOptions(c.message);
        EXPECT_EQ(entryEnabled(items, ids.quality, 0), c.qualityOn) << c.items << " " << c.message;
        EXPECT_EQ(entryEnabled(items, ids.exportRGB, 1), c.exportOn) << c.items << " " << c.message;
        EXPECT_EQ(entryEnabled(items, ids.exportRGB, 3), c.exportOn) << c.items << " " << c.message;
    }

    // A choice in one popup makes the other apply the rule of a change.
    group.Quality()->AddListener(group.ExportRGB());
    group.ExportRGB()->AddListener(group.Quality());
    while (separation.Size() > 10)
        separation.Erase(separation.Size() - 1);
    separation.SetQuality(0);
    separation.SetExportRGB(0);
    // Ten items without RGB export stay within 12, so quality is offered until the export below
    // lowers the limit to 9.
    group.Quality()->UpdateOptions(16117);
    EXPECT_TRUE(entryEnabled(items, ids.quality, 0));
    // Must come before the notification: the quality popup reads the export setting from the
    // separation at the moment it hears the choice.
    separation.SetExportRGB(1); // what the mask layer does on hearing the choice
    SelectItemPopup(items, ids.exportRGB, 1);
    items.SendNotify(ids.exportRGB, "ADM User Changed Notifier");
    EXPECT_FALSE(entryEnabled(items, ids.quality, 0)) << "10 items with RGB export leave no room for quality";
}

TEST(MaskColourChange, PickerRecordsBecomeFourFloatsBySpaceAndEqualColoursChangeNothing)
{
    ResetSeparationUndo();
    NMSeparation separation;
    NMSeparationItem model;
    separation.PushBack(&model, true);
    // The item held by the separation is used and not the model it was made from, as the change
    // works on the separation's own item.
    NMSeparationItem* item = separation.GetAt(0);
    MaskChannelChangeColor change(item, ItemPane::MemoryController());
    Heard heard;
    change.AddListener(&heard);

    struct Case {
        int16_t space, depth;
        std::array<float, 4> in;
        std::array<float, 4> expected;
    };
    // Only the count of components is checked here: the space's conversion
    // to RGB is the colour framework's.
    float floats[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    float out[4];
    TPixel pixel{};
    pixel.version = 4;
    pixel.colour = floats;
    pixel.depth = 32;
    // Pairs of a space and its count of components. Places beyond the count must be 0, so the
    // unknown space 7 gives four zeros.
    for (auto [space, count] :
         {std::pair{0, 3}, std::pair{2, 4}, std::pair{-1, 4}, std::pair{4, 1}, std::pair{7, 0}}) {
        pixel.space = int16_t(space);
        maskcolor::FromPixel(pixel, out);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(out[i], i < count ? floats[i] : 0.0f) << "space " << space << " component " << i;
    }
    // The space is still 7 from the loop, yet all four bytes come through: the count applies to
    // floats, not to 8-bit components. 51/255 is 0.2 and 102/255 is 0.4.
    unsigned char bytes[4] = {255, 51, 0, 102};
    pixel.colour = bytes;
    pixel.depth = 8;
    maskcolor::FromPixel(pixel, out);
    EXPECT_EQ((std::array<float, 4>{out[0], out[1], out[2], out[3]}),
              (std::array<float, 4>{1.0f, 0.2f, 0.0f, 0.4f}));
    unsigned short wide[4] = {65535, 0, 65535, 0};
    // For 16-bit components the space is set to 0 again, and the result is compared with a
    // tolerance, as the conversion need not be exact.
    pixel.colour = wide;
    pixel.depth = 16;
    pixel.space = 0;
    maskcolor::FromPixel(pixel, out);
    EXPECT_NEAR(out[0], 1.0f, 1e-3) << "16-bit components through UColor32";

    pixel.colour = bytes;
    pixel.depth = 8;
    // Goes in as a live change from a picker. The colour must be in the item by the time the call
    // returns, and 16122 names that item.
    change.ListenToMessage(18302, &pixel);
    float now[4];
    item->ColorationRGB(now);
    EXPECT_EQ((std::array<float, 3>{now[0], now[1], now[2]}), (std::array<float, 3>{1.0f, 0.2f, 0.0f}));
    EXPECT_EQ(heard.count(16122), 1);
    EXPECT_EQ(heard.payloads.back(), item);
    change.ListenToMessage(18302, &pixel);
    EXPECT_EQ(heard.count(16122), 1) << "the same RGB in the same profile changes nothing";
    // 0.2 times 255 gives 51 again. Below, 0.5 times 255 is 127.5, which becomes 128.
    EXPECT_EQ(maskcolor::PickName(now), "255,51,0");
    const float half[4] = {1, 0.5f, 0, 0};
    EXPECT_EQ(maskcolor::PickName(half), "255,128,0") << "halves away from zero";
}

} // namespace

namespace {

// The row colour change with its picker answered: live colours, then the
// session's end.
class Change : public MaskChannelChangeColor {
public:
    using MaskChannelChangeColor::MaskChannelChangeColor;
    // Sends green as a live change before it returns, so the item has already changed when the
    // result, accepted or cancelled, is handled.
    int16_t RunPicker(uint8_t* colour, int16_t* space, char*) override
    {
        unsigned char live[4] = {0, 255, 0, 0};
        TPixel pixel{};
        pixel.version = 4;
        pixel.colour = live;
        pixel.depth = 8;
        ListenToMessage(18302, &pixel);
        std::memcpy(colour, live, 4);
        *space = 0;
        return result;
    }
    int16_t result = 0;
};

TEST(MaskColourChange, ACancelledPickerPutsTheSavedColourBack)
{
    ResetSeparationUndo();
    NMSeparation separation;
    NMSeparationItem model;
    const float red[4] = {1, 0, 0, 0};
    // Red is set on the model before it is pushed, so the item starts with a known colour that
    // differs from the live green.
    model.SetColorationRGB(red);
    separation.PushBack(&model, true);
    NMSeparationItem* item = separation.GetAt(0);
    Change change(item, ItemPane::MemoryController());
    Heard heard;
    change.AddListener(&heard);
    change.result = -128;
    // The item turns green during the session and red again after the cancel. Putting it back is
    // announced as well, so listeners do not go on showing green.
    EXPECT_EQ(change.PickColor(nullptr, 0), -128);
    float now[4];
    item->ColorationRGB(now);
    EXPECT_EQ((std::array<float, 3>{now[0], now[1], now[2]}), (std::array<float, 3>{1, 0, 0}));
    EXPECT_EQ(heard.count(16122), 2) << "the live colour, then the saved one";
    // The same session, accepted this time: the live green stays.
    change.result = 0;
    EXPECT_EQ(change.PickColor(nullptr, 0), 0);
    item->ColorationRGB(now);
    EXPECT_EQ((std::array<float, 3>{now[0], now[1], now[2]}), (std::array<float, 3>{0, 1, 0}));
}

} // namespace
