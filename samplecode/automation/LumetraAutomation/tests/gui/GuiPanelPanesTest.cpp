// The settings and texture panes of a simulation panel over items of a
// loaded dialog: the three adjustment sliders (ranges, parts, one panel or
// every panel, 17418 re-applying, 17213 answering 18030 only), the mask and
// shadows menus (entries from the extra channels, the stored names and
// numbers, a lost channel showing the first entry), the fill radios (their
// group members changed with one 17400, a radio already on or switched off
// quiet), the colour swatch's picked colours at 8, 16 and 32 bits and the
// panel menu button's entries and keys.
#include "CLumetraData.h"
#include "CNewDataController.h"
#include "GuiItemSupport.h"
#include "LumetraAdjustSliderPanes.h"
#include "LumetraChannelPopupPanes.h"
#include "LumetraFillPanes.h"
#include "LumetraMessages.h"
#include "LumetraNewPanel.h"
#include "PreviewDoubles.h"
#include "qelADMBasic.h"
#include "qelADMList.h"

#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The swatch with the picker answered: the colours "tried" arrive as 18302
// while it is open, then it is accepted or cancelled.
class PickedSwatch : public LumetraFillColorPreviewPane {
public:
    using LumetraFillColorPreviewPane::LumetraFillColorPreviewPane;
    // These are sent in order, four bytes per colour, while the picker counts as open. The last
    // one is what an accepted pick leaves behind.
    std::vector<std::array<uint8_t, 4>> tried;
    short answer = 0;
    // Stays -1 until PickColor runs. It is read before the first colour is sent, so it shows what
    // the click alone did to the fill.
    int16_t modeWhilePicking = -1;
    // Goes in through the pane's own Notify with a user-changed notifier, so the pane's click
    // handling runs whole and reaches the overridden PickColor by itself.
    void click(wxDialog* dialog)
    {
        qelADMNotifier n{GetItemRef(), dialog, "ADM User Changed Notifier"};
        Notify(&n);
    }

protected:
    // Replaces the modal picker: notes the fill mode, plays the tried colours through
    // ListenToMessage, then returns the answer. The cancel test uses 1 for a cancelled picker and
    // 0 for an accepted one.
    short PickColor() override
    {
        modeWhilePicking = GetPanel()->GetFillMode();
        for (auto& colour : tried) {
            TPixel pick{};
            pick.version = 2;
            // The pick holds a pointer into the tried list, not a copy, so that list must not
            // change while the loop runs.
            pick.colour = colour.data();
            ListenToMessage(kMsgPickerColour, &pick);
        }
        return answer;
    }
};

// Fixture with three panels that start in no group. A test can join two of them and keep the third
// as the outsider that must not change.
class PanelPanes : public qeltest::ItemDialog {
protected:
    void SetUp() override
    {
        ItemDialog::SetUp();
        ItemADMPane::SetDialogSuite(&dialogs);
        // The string table is static and keyed by the plug-in reference. It has to be filled
        // before a test builds its menus, and TearDown takes the entry out again so that nothing
        // carries over to the next test.
        qelADMBasicSuite4::m_pluginString[plugin] = {{"17050", "None"},       {"16080", "Image"},
                                                     {"16020", "New"},        {"16021", "Duplicate"},
                                                     {"16022", "Load"},       {"16023", "Save"},
                                                     {"16024", "Delete"}};
        for (int i = 0; i < 3; ++i)
            panels.push_back(data.NewItem(qelTypes::VRect{0, 0, 10, 10}));
    }
    // Undoes SetUp in reverse: the panels go while data and memory still exist, and the base
    // class, which was set up first, is torn down last.
    void TearDown() override
    {
        data.DisposeOwned();
        qelADMBasicSuite4::m_pluginString.erase(plugin);
        ItemDialog::TearDown();
    }
    // Adds an item to the loaded dialog for a pane that has none there. The bounds are the same
    // for all such items because no test here looks at their place. Callers check the result for
    // null before using it.
    wxControl* newItem(long id, const char* type)
    {
        const ADMRect bounds{100, 10, 130, 140};
        return dialogs.CreateItem(dialog, id, type, &bounds, nullptr, nullptr, 0);
    }
    // Reads a menu back in a form that compares easily: the UTF-8 mark is dropped from the front
    // and a separator becomes "-", whatever its text. A popup without a list gives an empty
    // vector, as the loop tests the list before using it.
    std::vector<std::string> entries(wxControl* popup)
    {
        std::vector<std::string> out;
        qelADMList* list = items.GetList(popup);
        for (int i = 0; list && i < list->NumberOfEntries(); ++i) {
            qelADMEntry* e = list->IndexEntry(i);
            char text[256] = {};
            e->GetText(text, sizeof text);
            std::string t = text;
            // Searching backwards from position 0 can match at the very start only, so the same
            // three bytes further inside a name would be kept.
            if (t.rfind("\xEF\xBB\xBF", 0) == 0)
                t.erase(0, 3);
            out.push_back(e->IsSeparator() ? "-" : t);
        }
        return out;
    }
    // The index counts separators too: in None, -, Collar, Sleeve the entry Sleeve is 3. With no
    // active entry the result is -1.
    int selected(wxControl* popup)
    {
        qelADMEntry* e = items.GetList(popup)->GetActiveEntry();
        return e ? e->GetIndex() : -1;
    }
    // Builds a channel record whose name begins with the UTF-8 mark, as the stored names are
    // expected to. The hasOptions flag is what sets an extra channel apart from a colour channel
    // here; all other fields stay zero.
    static TChannelInfo channel(const char* name, bool extra)
    {
        TChannelInfo c{};
        std::snprintf(c.name, sizeof c.name, "\xEF\xBB\xBF%s", name);
        c.hasOptions = extra ? 1 : 0;
        return c;
    }

    // Must stand before data, which is built with its address; members are destroyed in reverse
    // order, so the controller also outlives data.
    CNewDataController memory;
    CLumetraData data{&memory, 1000, 1000, 72.0};
    std::vector<CLumetraPanel*> panels;
};

// One row per slider. The member pointers let the same steps run against three different
// properties of the panel.
struct SliderCase {
    const char* name;
    int32_t minimum, maximum, message, parts;
    int16_t (CLumetraPanel::*get)() const;
    void (CLumetraPanel::*set)(int16_t);
};

// The three sliders go through one sequence: no panel, a panel shown, a value moved, the
// all-panels box on and off, and the panel taken away. A new step in the loop therefore has to
// hold for all three.
TEST_F(PanelPanes, AdjustmentSlidersActOnThePanelOrOnEveryPanel)
{
    const SliderCase cases[] = {
        {"brightness", -100, 100, 17412, 2, &CLumetraPanel::GetBrightness, &CLumetraPanel::SetBrightness},
        {"contrast", -100, 100, 17413, 2, &CLumetraPanel::GetContrast, &CLumetraPanel::SetContrast},
        {"light", 0, 100, 17414, 1, &CLumetraPanel::GetLight, &CLumetraPanel::SetLight},
    };
    // One item serves the three cases in turn, so it is looked up again at the end of each round.
    wxControl* item = dialogs.GetItem(dialog, 9);
    for (const SliderCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<LumetraAdjustSliderPane> pane;
        if (c.message == 17412)
            pane = std::make_unique<LumetraBrightnessSliderPane>(items, item);
        else if (c.message == 17413)
            pane = std::make_unique<LumetraContrastSliderPane>(items, item);
        else
            pane = std::make_unique<LumetraLightSliderPane>(items, item);
        EXPECT_EQ(pane->GetParts(), c.parts);
        EXPECT_EQ(pane->AnnounceMessage(), c.message);
        EXPECT_FALSE(items.IsEnabled(item)) << "disabled until a panel comes";
        EXPECT_EQ(items.GetMinIntValue(item), c.minimum);
        EXPECT_EQ(items.GetMaxIntValue(item), c.maximum);

        previewtest::RecordingListener heard(&memory);
        pane->AddListener(&heard);
        pane->NotifyValueMessage(20); // no panel: nothing
        EXPECT_TRUE(heard.heard.empty());

        (panels[1]->*c.set)(35);
        // The value travels as 32 bits with 18030 but as 64 bits with the slider's own message.
        // The recorded size is therefore set before each step to match the type read back with
        // as().
        heard.dataSize = sizeof(int32_t);
        pane->ListenToMessage(lumetramsg::kCurrentPanel, panels[1]);
        // Showing a panel gives out its value through 18030 alone. Neither the slider's own
        // message nor 17400 appears, as nothing on the panel has changed.
        ASSERT_EQ(heard.messages(), (std::vector<int32_t>{18030}));
        EXPECT_EQ(heard.as<int32_t>(0), 35);
        EXPECT_EQ(items.GetIntValue(item), 35);
        EXPECT_TRUE(items.IsEnabled(item));

        heard.heard.clear();
        heard.dataSize = sizeof(int64_t);
        // A moved slider stores first-hand: panel 1 goes from 35 to 40 and the slider's message
        // comes before 17400. Panel 0 keeps its 0 because the all-panels box is still off.
        pane->NotifyValueMessage(40);
        ASSERT_EQ(heard.messages(), (std::vector<int32_t>{c.message, 17400}));
        EXPECT_EQ(heard.as<int64_t>(0), 40);
        EXPECT_EQ((panels[1]->*c.get)(), 40);
        EXPECT_EQ((panels[0]->*c.get)(), 0);

        // The all-panels box gives every panel the value shown at once.
        heard.heard.clear();
        // The slider is put to 35 without a notification while panel 1 still holds 40. When all
        // panels then read 35, the value must have come from the slider and not from the current
        // panel.
        items.SetIntValue(item, 35);
        uint8_t on = 1;
        pane->ListenToMessage(LumetraAdjustSliderPane::kMsgAllPanels, &on);
        // Acting on all panels ends with 17300, where a change to the current panel alone ended
        // with 17400.
        EXPECT_EQ(heard.messages(), (std::vector<int32_t>{c.message, 17300}));
        for (CLumetraPanel* p : panels)
            EXPECT_EQ((p->*c.get)(), 35);
        uint8_t off = 0;
        pane->ListenToMessage(LumetraAdjustSliderPane::kMsgAllPanels, &off);
        EXPECT_FALSE(pane->AllPanels());

        // Null keeps the slider's value and state.
        pane->ListenToMessage(lumetramsg::kCurrentPanel, nullptr);
        EXPECT_EQ(items.GetIntValue(item), 35);
        EXPECT_TRUE(items.IsEnabled(item));
        // The listener is taken off before the pane is destroyed, and both happen before the next
        // round builds its own pair.
        pane->RemoveListener(&heard);
        pane.reset();
        // The item may be gone together with its pane. The next case needs one with the number 9,
        // so a slider is made when the lookup finds nothing.
        item = dialogs.GetItem(dialog, 9);
        if (!item)
            item = newItem(9, kADMSliderType);
        ASSERT_NE(item, nullptr);
    }
}

// Both menus are built from the same channel list but have different fixed entries, so one channel
// has a different entry number in each.
TEST_F(PanelPanes, MaskAndShadowsMenusListTheExtraChannels)
{
    // The positions matter below: Collar is index 3 and Sleeve index 4, counted over colour and
    // extra channels together.
    const std::vector<TChannelInfo> channels{channel("Red", false), channel("Green", false), channel("Blue", false),
                                             channel("Collar", true), channel("Sleeve", true)};
    wxControl* maskItem = dialogs.GetItem(dialog, 4);
    wxControl* shadowsItem = newItem(40, kADMPopupMenuType);
    ASSERT_NE(shadowsItem, nullptr);
    LumetraMaskPopupPane mask(items, maskItem, channels);
    LumetraShadowsPopupPane shadows(items, shadowsItem, channels);
    EXPECT_EQ(entries(maskItem), (std::vector<std::string>{"None", "-", "Collar", "Sleeve"}));
    // The fixed Image entry and its separator push the channels down by two: Collar is entry 2 in
    // the mask menu and entry 4 here.
    EXPECT_EQ(entries(shadowsItem), (std::vector<std::string>{"None", "-", "Image", "-", "Collar", "Sleeve"}));
    EXPECT_FALSE(items.IsEnabled(maskItem));
    EXPECT_FALSE(items.IsEnabled(shadowsItem));

    previewtest::RecordingListener heard(&memory);
    mask.AddListener(&heard);
    shadows.AddListener(&heard);
    mask.NotifyMenuMessage(3); // no panel yet
    EXPECT_TRUE(heard.heard.empty());

    CLumetraPanel* panel = panels[0];
    mask.ListenToMessage(lumetramsg::kCurrentPanel, panel);
    shadows.ListenToMessage(lumetramsg::kCurrentPanel, panel);
    EXPECT_TRUE(items.IsEnabled(maskItem));
    EXPECT_EQ(selected(maskItem), 0);
    EXPECT_TRUE(heard.heard.empty()) << "showing a panel stores nothing";

    // Sixteen bytes are enough for the twelve letters of ShadowsImage compared further down.
    heard.dataSize = 16;
    // Entry 3 less the two fixed entries is the second extra channel, Sleeve. Its name is stored
    // with the mark, and its number is 4 because the three colour channels count too.
    mask.NotifyMenuMessage(3);
    char name[257] = {};
    panel->GetMask(name, 256);
    EXPECT_EQ(std::string(name), "\xEF\xBB\xBFSleeve");
    EXPECT_EQ(panel->GetMaskNo(), 4) << "the channel's index in the document's list";
    // The fixed entries are stored as plain words without the mark and with negative numbers:
    // Image as -1 and None as -2. They can thus not be mistaken for a channel index, which starts
    // at 0.
    shadows.NotifyMenuMessage(2);
    panel->GetShadows(name, 256);
    EXPECT_EQ(std::string(name), "ShadowsImage");
    EXPECT_EQ(panel->GetShadowsNo(), -1);
    ASSERT_EQ(heard.messages(), (std::vector<int32_t>{17410, 17411}));
    EXPECT_EQ(std::memcmp(heard.heard[1].data.data(), "ShadowsImage", 12), 0);
    shadows.NotifyMenuMessage(0);
    panel->GetShadows(name, 256);
    EXPECT_EQ(std::string(name), "ShadowsNone");
    EXPECT_EQ(panel->GetShadowsNo(), -2);
    // Four fixed entries come first, so entry 4 is the first extra channel, Collar, with index 3
    // in the list.
    shadows.NotifyMenuMessage(4);
    EXPECT_EQ(panel->GetShadowsNo(), 3);

    // Shown again: the stored names select their entries.
    mask.ListenToMessage(lumetramsg::kCurrentPanel, panels[1]);
    // The mask menu was moved to another panel just before, so entry 3 has to be found again from
    // the stored name and cannot be left over from the earlier choice.
    mask.ListenToMessage(lumetramsg::kCurrentPanel, panel);
    EXPECT_EQ(selected(maskItem), 3);
    shadows.ListenToMessage(lumetramsg::kCurrentPanel, panel);
    EXPECT_EQ(selected(shadowsItem), 4);

    // A channel that is gone shows the first entry and stays stored.
    panel->SetMask("\xEF\xBB\xBFPocket");
    // Cleared here so that the single 17410 expected below belongs to choosing None. It shows that
    // neither displaying the lost channel nor the separator sends a message.
    heard.heard.clear();
    mask.ListenToMessage(lumetramsg::kCurrentPanel, panel);
    EXPECT_EQ(selected(maskItem), 0);
    panel->GetMask(name, 256);
    EXPECT_EQ(std::string(name), "\xEF\xBB\xBFPocket");
    // For the mask, None is stored as an empty name with the number -1, unlike the shadows menu
    // with its ShadowsNone and -2.
    mask.NotifyMenuMessage(0);
    panel->GetMask(name, 256);
    EXPECT_EQ(std::string(name), "");
    EXPECT_EQ(panel->GetMaskNo(), -1);
    mask.NotifyMenuMessage(1); // the separator stores nothing
    EXPECT_EQ(heard.messages(), (std::vector<int32_t>{17410}));

    // Without extra channels: one mask entry, three shadows entries.
    const std::vector<TChannelInfo> plain{channel("Gray", false)};
    // FillMenu replaces the entries of a live pane instead of adding to them. The separator before
    // the channels disappears when no extra channel follows it.
    mask.FillMenu(plain);
    shadows.FillMenu(plain);
    EXPECT_EQ(entries(maskItem), (std::vector<std::string>{"None"}));
    EXPECT_EQ(entries(shadowsItem), (std::vector<std::string>{"None", "-", "Image"}));
}

// Panels 0 and 2 share group 3 and panel 1 has none, so it shows whether a change spreads too far.
// The fill modes used are 0 for none, 1 for image and 2 for colour.
TEST_F(PanelPanes, FillRadiosChangeTheGroupWithOneAnnouncement)
{
    panels[0]->SetGroupID(3);
    panels[2]->SetGroupID(3);
    panels[0]->SetFillMode(2);
    panels[2]->SetFillMode(2);
    wxControl* noneItem = newItem(51, kADMTextCheckBoxType);
    wxControl* imageItem = newItem(53, kADMTextCheckBoxType);
    ASSERT_NE(noneItem, nullptr);
    ASSERT_NE(imageItem, nullptr);
    LumetraFillNoneRadioBPane none(items, noneItem, true);
    LumetraFillImageRadioBPane image(items, imageItem, false);
    previewtest::RecordingListener heard(&memory);
    none.AddListener(&heard);
    image.AddListener(&heard);

    none.ListenToMessage(lumetramsg::kCurrentPanel, panels[0]);
    image.ListenToMessage(lumetramsg::kCurrentPanel, panels[0]);
    EXPECT_EQ(items.GetBooleanValue(noneItem), 0) << "the panel's colour fill: none is off";
    EXPECT_TRUE(heard.heard.empty());

    // Two panels change but 17400 is sent once, followed by the image radio's own 17406. Sending
    // it per panel would make the list longer and fail here.
    image.NotifyCheckMessage(true);
    EXPECT_EQ(heard.messages(), (std::vector<int32_t>{17400, 17406}));
    EXPECT_EQ(panels[0]->GetFillMode(), 1);
    EXPECT_EQ(panels[2]->GetFillMode(), 1);
    EXPECT_EQ(panels[1]->GetFillMode(), 0);

    heard.heard.clear();
    image.NotifyCheckMessage(true); // already on
    uint8_t off = 0;
    // Switching a radio off only updates the radio. If it also stored a fill, it would undo the
    // image fill that has just been chosen.
    none.ListenToMessage(LumetraFillNoneRadioBPane::kMsg, &off); // told off by the tab
    EXPECT_TRUE(heard.heard.empty());
    EXPECT_EQ(panels[0]->GetFillMode(), 1);

    // A panel without a group changes alone.
    none.ListenToMessage(lumetramsg::kCurrentPanel, panels[1]);
    // Set behind the radio's back so that the panel has an image fill to lose when none is
    // switched on.
    panels[1]->SetFillMode(1);
    none.NotifyCheckMessage(true);
    // With no group to change, 17400 is absent and the radio's own 17404 is the whole list.
    EXPECT_EQ(heard.messages(), (std::vector<int32_t>{17404}));
    EXPECT_EQ(panels[1]->GetFillMode(), 0);
}

// BytesFromPick is static, so the conversion is checked without a panel or a swatch. All picks in
// the table have 16 bits per component; the 8-bit and float picks follow separately.
TEST_F(PanelPanes, PickedColoursBecomeTheSwatchBytes)
{
    struct Case {
        const char* name;
        int64_t version;
        int16_t depth, space;
        std::vector<uint16_t> components;
        std::vector<int> bytes; // -1: left as it was
    };
    // RGB and CMYK keep the high byte, so 0x3400 gives 0x34. Lab maps 0 to 10000 and -12800 to
    // 12700 onto 0 to 255. Grey runs backwards, 10000 being black and 0 white, and writes one
    // byte. Hue is scaled: 359 gives 255, while its low byte would be 103 and its high byte 1.
    const Case cases[] = {
        {"16-bit RGB", 4, 16, 0, {0xFF00, 0x8000, 0x0100, 0}, {0xFF, 0x80, 0x01, 7}},
        {"16-bit Lab", 4, 16, 3, {10000, uint16_t(int16_t(-12800)), 12700, 0}, {255, 0, 255, 7}},
        {"16-bit grey black", 4, 16, 4, {10000, 0, 0, 0}, {0, 7, 7, 7}},
        {"16-bit grey white", 4, 16, 4, {0, 0, 0, 0}, {255, 7, 7, 7}},
        {"16-bit CMYK", 4, 16, 2, {0x1200, 0x3400, 0x5600, 0x7800}, {0x12, 0x34, 0x56, 0x78}},
        {"16-bit HSB hue above a byte", 4, 16, 1, {359, 0xFF00, 0x8000, 0}, {255, 0xFF, 0x80, 7}},
        {"16-bit HSB hue", 4, 16, 1, {180, 0, 0, 0}, {127, 0, 0, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The pick takes a pointer to raw components, so they are copied into a plain array that
        // lives until the end of the round. A case must list exactly four.
        uint16_t components[4];
        std::copy(c.components.begin(), c.components.end(), components);
        TPixel pick{};
        pick.version = c.version;
        pick.depth = c.depth;
        pick.space = c.space;
        pick.colour = components;
        // Filled with 7 beforehand, so a component that the conversion does not write shows up as
        // 7 in the expected bytes.
        uint8_t bytes[4] = {7, 7, 7, 7};
        ASSERT_TRUE(LumetraFillColorPreviewPane::BytesFromPick(pick, bytes));
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(bytes[i], c.bytes[size_t(i)]) << "component " << i;
    }
    uint8_t eight[4] = {1, 2, 3, 4};
    TPixel pick{};
    // The depth stays 0 here. Version 2 alone is enough for the components to be read as bytes,
    // and all four are copied unchanged.
    pick.version = 2;
    pick.colour = eight;
    uint8_t bytes[4] = {};
    ASSERT_TRUE(LumetraFillColorPreviewPane::BytesFromPick(pick, bytes));
    EXPECT_EQ(std::vector<int>(bytes, bytes + 4), (std::vector<int>{1, 2, 3, 4}));
    // A float component runs from 0 to 1 and is spread over 0 to 255. The two ends are checked;
    // the middle value is not.
    float floats[4] = {1.0f, 0.0f, 0.5f, 0.0f};
    pick.version = 4;
    pick.depth = 32;
    pick.colour = floats;
    ASSERT_TRUE(LumetraFillColorPreviewPane::BytesFromPick(pick, bytes));
    EXPECT_EQ(bytes[0], 255);
    EXPECT_EQ(bytes[1], 0);
    pick.depth = 12;
    EXPECT_FALSE(LumetraFillColorPreviewPane::BytesFromPick(pick, bytes)) << "an unknown depth is ignored";
}

// Panels 0 and 1 form group 5; panel 2 stays outside and must keep its fill. The swatch is driven
// by messages alone, with no picker opened.
TEST_F(PanelPanes, SwatchTakesPickerColoursOnThePanelAndItsGroup)
{
    panels[0]->SetGroupID(5);
    panels[1]->SetGroupID(5);
    const uint8_t start[4] = {10, 20, 30, 0};
    panels[0]->SetColor(start, 0);
    wxControl* item = dialogs.GetItem(dialog, 1);
    LumetraFillColorPreviewPane swatch(items, item, "sRGB");
    EXPECT_EQ(swatch.ProfileName(), "sRGB");
    previewtest::RecordingListener heard(&memory);
    swatch.AddListener(&heard);
    swatch.ListenToMessage(lumetramsg::kCurrentPanel, panels[0]);
    // The second byte, 20, shows that the swatch has taken over the panel's colour; the empty list
    // after it shows that doing so announces nothing.
    EXPECT_EQ(swatch.Colour()[1], 20);
    EXPECT_TRUE(heard.heard.empty());

    // The same components as the Lab case of the conversion test, so 255, 0, 255 is expected on
    // the panels.
    uint16_t lab[4] = {10000, uint16_t(int16_t(-12800)), 12700, 0};
    TPixel pick{};
    pick.version = 4;
    pick.depth = 16;
    pick.space = 3;
    pick.colour = lab;
    swatch.ListenToMessage(LumetraFillColorPreviewPane::kMsgPickerColour, &pick);
    // One 17400 covers both panels of the group and comes before the swatch's 17408 and 17405.
    // Picking a colour also turns the fill from 0 to 2.
    EXPECT_EQ(heard.messages(), (std::vector<int32_t>{17400, 17408, 17405}));
    for (CLumetraPanel* p : {panels[0], panels[1]}) {
        uint8_t colour[4] = {};
        int16_t space = -1;
        p->GetColor(colour, &space);
        EXPECT_EQ(space, 3);
        // Three bytes are compared, since a Lab pick does not write the fourth.
        EXPECT_EQ(std::vector<int>(colour, colour + 3), (std::vector<int>{255, 0, 255}));
        EXPECT_EQ(p->GetFillMode(), 2);
    }
    EXPECT_EQ(panels[2]->GetFillMode(), 0);

    heard.heard.clear();
    // Everything else in the pick is still the valid Lab colour, so the silence can come from the
    // depth alone.
    pick.depth = 12;
    swatch.ListenToMessage(LumetraFillColorPreviewPane::kMsgPickerColour, &pick);
    EXPECT_TRUE(heard.heard.empty()) << "a pick of an unknown depth changes nothing";

    // Puts the fill mode back on the whole group with a single 17400 and, unlike a pick, sends
    // neither 17408 nor 17405.
    swatch.RestoreFillColor(1);
    EXPECT_EQ(panels[0]->GetFillMode(), 1);
    EXPECT_EQ(panels[1]->GetFillMode(), 1);
    EXPECT_EQ(heard.messages(), (std::vector<int32_t>{17400}));
}

// The click changes the fill, and the tried colours change the colour on both panels of the group.
// A cancel has to take back both things on both panels.
TEST_F(PanelPanes, ACancelledPickerRestoresTheColourAndTheFill)
{
    panels[0]->SetGroupID(4);
    panels[1]->SetGroupID(4);
    const uint8_t start[4] = {10, 20, 30, 0};
    for (CLumetraPanel* p : {panels[0], panels[1]}) {
        p->SetColor(start, 0);
        p->SetFillMode(1);
    }
    PickedSwatch swatch(items, dialogs.GetItem(dialog, 1), "sRGB");
    swatch.ListenToMessage(lumetramsg::kCurrentPanel, panels[0]);
    previewtest::RecordingListener heard(&memory);
    swatch.AddListener(&heard);
    // Two colours are tried so that going back by one step would show: the result must be 10, 20,
    // 30 from before the click and not the first tried colour.
    swatch.tried = {{{200, 0, 0, 0}}, {{0, 200, 0, 0}}};
    swatch.answer = 1;
    swatch.click(dialog);
    EXPECT_EQ(swatch.modeWhilePicking, 2) << "the colour fill shows at once";
    for (CLumetraPanel* p : {panels[0], panels[1]}) {
        uint8_t colour[4] = {};
        int16_t space = -1;
        p->GetColor(colour, &space);
        EXPECT_EQ(std::vector<int>(colour, colour + 3), (std::vector<int>{10, 20, 30}));
        EXPECT_EQ(p->GetFillMode(), 1);
    }
    EXPECT_EQ(swatch.Colour()[0], 10);
    const std::vector<int32_t> messages = heard.messages();
    // The number of messages before the end is left open and just the last two are checked. The
    // size is asserted first because size() - 2 is unsigned and would wrap round on a shorter
    // list.
    ASSERT_GE(messages.size(), 2u);
    EXPECT_EQ(messages[messages.size() - 2], 17406) << "the image radio comes back on";
    EXPECT_EQ(messages.back(), 17408);

    // A second click on the same swatch, now accepted, starts from the restored state. It is
    // checked on panel 1, which is reached through the group and is not the one shown.
    swatch.answer = 0;
    swatch.tried = {{{0, 0, 250, 0}}};
    swatch.click(dialog);
    uint8_t colour[4] = {};
    int16_t space = -1;
    panels[1]->GetColor(colour, &space);
    EXPECT_EQ(colour[2], 250);
    EXPECT_EQ(panels[1]->GetFillMode(), 2);
}

// The numbers sent with 17211 are the entry indexes, so keys and menu share one numbering: 0 new,
// 1 duplicate, 2 delete, 4 load and 5 save, with 3 the separator.
TEST_F(PanelPanes, PanelMenuButtonEntriesAndKeys)
{
    wxControl* item = dialogs.GetItem(dialog, 4);
    LumetraNewBtnPane button(items, item, 1001, 1002, 1003, false);
    const std::vector<std::string> texts = entries(item);
    ASSERT_EQ(texts.size(), 6u);
    EXPECT_EQ(texts[3], "-");
    EXPECT_NE(texts[0].find("New"), std::string::npos);
    EXPECT_TRUE(button.EntryEnabled(0));
    EXPECT_FALSE(button.EntryEnabled(1));
    EXPECT_FALSE(button.EntryEnabled(2));
    EXPECT_TRUE(button.EntryEnabled(4));
    EXPECT_FALSE(button.EntryEnabled(5)) << "saving not allowed";

    previewtest::RecordingListener heard(&memory);
    heard.dataSize = sizeof(int32_t);
    button.AddListener(&heard);
    // Returns whether the button took the key. The modifier 0x40 is Command, and the letters are
    // tried in both cases because either must work.
    auto key = [&](uint16_t k, uint16_t modifiers) {
        return button.ObeyCommand(CCommander::CompactCommand(k, modifiers), nullptr);
    };
    EXPECT_FALSE(key('D', 0x40)) << "no panel: no duplicate";
    EXPECT_FALSE(key(8, 0));
    EXPECT_TRUE(key('n', 0x40));
    EXPECT_TRUE(key('S', 0x40)) << "even with the entry disabled";
    EXPECT_TRUE(key('l', 0x40));
    // The letter alone is refused, so plain typing is left to others in the command chain.
    EXPECT_FALSE(key('N', 0));

    button.ListenToMessage(lumetramsg::kCurrentPanel, panels[0]);
    EXPECT_TRUE(button.EntryEnabled(1));
    EXPECT_TRUE(button.EntryEnabled(2));
    EXPECT_TRUE(key('d', 0x40));
    EXPECT_TRUE(key(8, 0));
    EXPECT_TRUE(key(127, 0));
    EXPECT_FALSE(key(8, 0x80)) << "Option-Backspace is not handled";
    std::vector<int32_t> sent;
    for (size_t i = 0; i < heard.heard.size(); ++i)
        sent.push_back(heard.as<int32_t>(i));
    // Ten keys were pressed and six were taken. The refused ones, including those pressed before a
    // panel was shown, have sent nothing. Backspace (8) and Delete (127) both give 2.
    EXPECT_EQ(sent, (std::vector<int32_t>{0, 5, 4, 1, 2, 2}));
    for (const auto& h : heard.heard)
        EXPECT_EQ(h.message, 17211);

    // The button must let go of the panel on this message alone, which carries no data and is not
    // followed by a null current panel.
    button.ListenToMessage(LumetraNewBtnPane::kMsgPanelDeleting, nullptr);
    EXPECT_FALSE(button.PanelSelected());
    EXPECT_FALSE(button.EntryEnabled(1));
    EXPECT_FALSE(key('D', 0x40));
}

} // namespace
