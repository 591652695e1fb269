// The rapport dialog's preview panes on a dialog over the host stand-in: the
// channel menu's entries, keys, choices and broadcasts, the guide colour
// button with the host's picker, the offset buttons and the preview group's
// layout.

#include "PreviewTestSupport.h"

#include "CPILayerFilterCTNR.h"
#include "CPIPreviewComponentCTNR.h"
#include "OffsetPushButtonPanes.h"
#include "StaticTextPanes.h"
#include "TessoloPreviewGroup.h"

#include <cstring>

namespace previewtest {
namespace {

using Pane = RapportPrewOptionsPane;

// Names run from Chan1 to Chan<count>, one ahead of the vector's index. The sized constructor
// value-initialises the elements, so whatever else a record holds starts zeroed or at its default.
std::vector<TChannelInfo> Channels(int count)
{
    std::vector<TChannelInfo> out(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        std::snprintf(out[size_t(i)].name, sizeof out[size_t(i)].name, "Chan%d", i + 1);
    return out;
}

// Records the menu's broadcasts with their data.
class MenuHeard : public CListener {
public:
    // The listener takes the same memory controller the panes' containers are built with in these
    // tests.
    MenuHeard() : CListener(ItemPane::MemoryController()) {}
    void ListenToMessage(int32_t message, void* data) override
    {
        messages.push_back(message);
        // The message number alone tells what data points to, so each cast must match its
        // broadcaster. A number without a case still lands in messages, which is how the offset
        // buttons' messages are checked without reading their data.
        switch (message) {
        case 18041:
            names.push_back(static_cast<const char*>(data));
            break;
        case 17320:
            substitute = *static_cast<const uint8_t*>(data);
            break;
        case 18008:
            // Copied rather than kept as a pointer, so the tests can compare the map after the
            // broadcast has returned.
            std::memcpy(&map, data, sizeof map);
            break;
        case 18009:
            mode = *static_cast<const int32_t*>(data);
            break;
        case 16999:
            composite = *static_cast<const uint8_t*>(data);
            break;
        case 18042:
            std::memcpy(&colour, data, sizeof colour);
            break;
        default:
            break;
        }
    }
    std::vector<int32_t> messages;
    std::vector<std::string> names;
    // 9, like the -9 of mode, is a value no test expects, so a check for 0 or 1 cannot pass on a
    // broadcast that never arrived.
    uint8_t substitute = 9, composite = 9;
    qelTypes::TChannelMap map{};
    int32_t mode = -9;
    ADMRGBColor colour{};
};

// Opens Init to the test, as the first draw calls it.
class Menu : public TessoloPrewOptionsPane {
public:
    using TessoloPrewOptionsPane::TessoloPrewOptionsPane;
    int FirstDraw() { return Init(); }
};

// Makes the base class's Init callable, as Menu does: a test has to trigger the first announcement
// itself, after its listener is added.
class ColourButton : public ColorButtonPane {
public:
    using ColorButtonPane::ColorButtonPane;
    int FirstDraw() { return Init(); }
};

class RapportPanes : public PreviewFixture {
protected:
    // The position is given top first, then left, and height comes before width, in the order of
    // ADMRect. For example (type, 40, 340, 200, 16) gives top 40, left 340, bottom 240, right 356.
    wxControl* make(const char* type, short top, short left, short height = 20, short width = 60)
    {
        const ADMRect r{top, left, short(top + height), short(left + width)};
        // The increment comes first, so the items of a test are numbered from 41 upwards and no
        // two share a number.
        return dialogs.CreateItem(dialog, ++_next, type, &r, nullptr, nullptr, 0);
    }
    // Counts the picker's openings from the host's journal. The journal accumulates, so the result
    // is the total so far and not the number since the last call.
    int picks()
    {
        int n = 0;
        for (const std::string& line : host().journal().entries())
            n += line.rfind("pick colour", 0) == 0;
        return n;
    }
    static int32_t command(uint16_t key, uint16_t modifiers) { return CCommander::CompactCommand(key, modifiers); }
    long _next = 40;
    // A fixture member outlives the panes, which are locals of the test bodies, so a pane never
    // holds a listener that is already gone.
    MenuHeard heard;
};

// Entry numbers are not channel numbers: entry 0 is the composite and channel n stands at entry n
// + 1, so Chan1 is entry 2 and Chan12 entry 13. Cmd+digit follows the same step, with Cmd+0 for
// the composite.
TEST_F(RapportPanes, TheMenuListsTheCompositeAndTheChannelsWithKeysOnTheFirstTen)
{
    Menu menu(items, make("ADM User Type", 10, 10), Channels(12), 3, 0);
    EXPECT_EQ(menu.ChannelCount(), 12);
    EXPECT_EQ(menu.EntryText(0).rfind("Cmd+0 - ", 0), 0u);
    EXPECT_EQ(menu.EntryText(2), "Cmd+1 - Chan1");
    EXPECT_EQ(menu.EntryText(10), "Cmd+9 - Chan9");
    EXPECT_EQ(menu.EntryText(11), "Chan10");
    EXPECT_EQ(menu.EntryText(13), "Chan12");

    // The listener must be added before the first draw, or the initial announcement would go
    // unheard.
    menu.AddListener(&heard);
    // The initial entry is announced once, at the first draw.
    menu.FirstDraw();
    menu.FirstDraw();
    // The list is compared whole, so it fixes the order of the five broadcasts as well as the
    // silence of the second draw.
    EXPECT_EQ(heard.messages, (std::vector<int32_t>{18041, 17320, 18008, 18009, 16999}));
    EXPECT_EQ(heard.composite, 1);
    EXPECT_EQ(heard.substitute, 0);
    EXPECT_EQ(heard.mode, 3);
    EXPECT_EQ(heard.map.mode, 3);
    EXPECT_EQ(heard.map.groups[1], Pane::kAllChannels);
    EXPECT_EQ(heard.map.groups[2], Pane::kAllChannels);
    EXPECT_TRUE(menu.Checked(0));

    // Cmd+9 chooses the ninth channel; its name comes without the key text.
    EXPECT_TRUE(menu.ObeyCommand(command('9', 0x40), nullptr));
    EXPECT_EQ(menu.Selected(), 10);
    EXPECT_TRUE(menu.Checked(10));
    EXPECT_FALSE(menu.Checked(0));
    EXPECT_EQ(heard.names.back(), "Chan9");
    EXPECT_EQ(heard.composite, 0);
    // Chan9 has index 8; less the three colour channels of mode 3, that is extra channel 5, hence
    // bit 5.
    EXPECT_EQ(heard.map.extra, uint64_t(1) << 5);
    // The keypad's digits too; modifiers must be Command alone.
    EXPECT_TRUE(menu.ObeyCommand(command(224 + 1, 0x40), nullptr));
    EXPECT_EQ(menu.Selected(), 2);
    EXPECT_FALSE(menu.ObeyCommand(command('3', 0x40 | 0x20), nullptr));
    EXPECT_FALSE(menu.ObeyCommand(command('3', 0), nullptr));
    EXPECT_FALSE(menu.ObeyCommand(command('A', 0x40), nullptr));
    EXPECT_EQ(menu.Selected(), 2);
    // An entry past the tenth is announced as it reads.
    menu.NotifyMenuMessage(11);
    EXPECT_EQ(heard.names.back(), "Chan10");
    // Choosing the chosen entry again announces nothing.
    const size_t before = heard.messages.size();
    menu.NotifyMenuMessage(11);
    // The count is compared, since the last name would read Chan10 whether or not it had been sent
    // again.
    EXPECT_EQ(heard.messages.size(), before);
}

TEST_F(RapportPanes, AKeyBeyondTheChannelsIsHandledAndChoosesNothing)
{
    // Four channels end at entry 5, while Cmd+5 would be entry 6. The key still returns true, so
    // it counts as handled, but nothing is broadcast. No first draw is made here, which keeps the
    // message list empty until Cmd+4.
    Menu menu(items, make("ADM User Type", 10, 10), Channels(4), 4, 0);
    menu.AddListener(&heard);
    EXPECT_TRUE(menu.ObeyCommand(command('5', 0x40), nullptr));
    EXPECT_TRUE(heard.messages.empty());
    EXPECT_TRUE(menu.ObeyCommand(command('4', 0x40), nullptr));
    EXPECT_EQ(menu.Selected(), 5);
    EXPECT_EQ(heard.map.groups[1], uint64_t(1) << 3) << "the fourth colour channel of CMYK";
}

TEST_F(RapportPanes, TheChannelMapsOfTheChoices)
{
    // The loop compares target with map.composite, merged with groups[1], mergedTransparency with
    // groups[2] and alpha with extra. A single channel sets one bit: entry 3 is index 1, so merged
    // is 2; entry 5 is index 3, past RGB's three, so alpha is bit 0. The target 7 is bits 0 to 2,
    // set where the composite is shown in a substitute mode.
    struct Case {
        int64_t entry;
        int mode;
        int32_t shown;
        uint64_t target, merged, mergedTransparency, alpha;
        uint8_t composite, substitute;
    } const cases[] = {
        {3, 3, 3, 0, 2, 0, 0, 0, 0},                             // RGB's second channel
        {5, 3, 3, 0, 0, 0, 1, 0, 0},                             // RGB's first alpha channel
        {0, 7, 3, 7, 0, Pane::kAllChannels, 0, 1, 1},            // multichannel composite as RGB
        {2, 7, 7, 0, 0, 0, 1, 0, 0},                             // multichannel's first channel
        {0, 1, 1, 0, Pane::kAllChannels, Pane::kAllChannels, 0, 1, 0}, // grey
        {0, 99, 3, 7, 0, Pane::kAllChannels, 0, 1, 1},           // an unknown mode has no colour channels
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.entry << " in mode " << c.mode);
        const Pane::TChoice choice = Pane::ChoiceOf(c.entry, c.mode);
        EXPECT_EQ(choice.mode, c.shown);
        EXPECT_EQ(choice.map.mode, c.shown);
        EXPECT_EQ(choice.map.composite, c.target);
        EXPECT_EQ(choice.map.groups[1], c.merged);
        EXPECT_EQ(choice.map.groups[2], c.mergedTransparency);
        EXPECT_EQ(choice.map.extra, c.alpha);
        EXPECT_EQ(choice.composite, c.composite);
        EXPECT_EQ(choice.substitute, c.substitute);
    }
    // This count splits the channels of a choice: indexes below it go into groups[1], the others
    // into extra with the count subtracted. A negative mode must give 0 too.
    EXPECT_EQ(Pane::ColourChannels(13), 4);
    EXPECT_EQ(Pane::ColourChannels(8), 0);
    EXPECT_EQ(Pane::ColourChannels(-1), 0);
}

TEST_F(RapportPanes, TheColourButtonPicksOnItsHighBytesAndAnnouncesEvenACancel)
{
    wxControl* item = make("ADM User Type", 10, 10);
    ColourButton button(items, item, ADMRGBColor{0x12FF, 0x3400, 0xFFFF});
    button.AddListener(&heard);
    button.FirstDraw();
    ASSERT_EQ(heard.messages, (std::vector<int32_t>{18042}));
    EXPECT_EQ(heard.colour.red, 0x12FF);
    unsigned char rgb[3];
    // The low byte is dropped, not rounded: 0x12FF becomes 0x12.
    ColorButtonPane::HighBytes(ADMRGBColor{0x12FF, 0x3400, 0xFFFF}, rgb);
    EXPECT_EQ(std::vector<int>(rgb, rgb + 3), (std::vector<int>{0x12, 0x34, 0xFF}));

    host().responders().pickedColor = std::array<uint8_t, 3>{1, 2, 3};
    items.SendNotify(item, "ADM User Changed Notifier");
    EXPECT_EQ(picks(), 1);
    ADMRGBColor now{};
    button.GetColor(&now);
    // A picked byte becomes the high byte of its component with a low byte of zero, so 1, 2, 3
    // come back as 256, 512, 768.
    EXPECT_EQ(std::vector<int>({now.red, now.green, now.blue}), (std::vector<int>{256, 512, 768}));
    EXPECT_EQ(heard.colour.blue, 768);

    host().responders().pickedColor.reset();
    items.SendNotify(item, "ADM User Changed Notifier");
    EXPECT_EQ(picks(), 2);
    // One message each for the first draw, the pick and the cancel. The cancel sends the colour
    // already held, so green is still 512.
    EXPECT_EQ(heard.messages, (std::vector<int32_t>{18042, 18042, 18042}));
    EXPECT_EQ(heard.colour.green, 512);
}

TEST_F(RapportPanes, TheOffsetButtonsAskForTheirOffsets)
{
    OffsetZeroPushButtonPane zero(items, make("ADM User Type", 10, 10), 16010);
    OffsetHalfHPushButtonPane halfH(items, make("ADM User Type", 40, 10), 16012);
    OffsetHalfVPushButtonPane halfV(items, make("ADM User Type", 70, 10), 16014);
    OffsetHalfHVPushButtonPane halfHV(items, make("ADM User Type", 100, 10), 16016);
    // All four share one listener and are pushed in turn through the base class, so the expected
    // list ties each message to its button.
    for (OffsetPushButtonPane* pane : std::vector<OffsetPushButtonPane*>{&zero, &halfH, &halfV, &halfHV}) {
        pane->AddListener(&heard);
        pane->NotifyPushMessage();
    }
    EXPECT_EQ(heard.messages, (std::vector<int32_t>{17103, 17104, 17105, 17106}));
}

TEST_F(RapportPanes, TheGroupsOwnPanesFollowItsGrowthAndMoves)
{
    wxControl* preview = make("ADM User Type", 40, 40, 200, 300);
    wxControl* scrollH = make("ADM Scrollbar Type", 240, 100, 16, 240);
    wxControl* scrollV = make("ADM Scrollbar Type", 40, 340, 200, 16);
    wxControl* zoom = make("ADM Text Edit Type", 240, 40);
    wxControl* ruleH = make("ADM User Type", 23, 40, 17, 300);
    wxControl* ruleV = make("ADM User Type", 40, 19, 200, 21);
    wxControl* origin = make("ADM User Type", 23, 19, 17, 21);
    wxControl* colour = make("ADM User Type", 260, 40, 20, 20);
    wxControl* text = make("ADM Text Static Type", 260, 70);
    wxControl* menuItem = make("ADM User Type", 260, 140, 20, 20);
    // The group is handed the addresses of map, filters and components. Locals are destroyed in
    // reverse order, so declaring these first keeps them alive until the group is gone.
    qelTypes::TChannelMap map{};
    CPILayerFilterCTNR filters(nullptr, ItemPane::MemoryController(), nullptr, nullptr);
    CPIPreviewComponentCTNR components(ItemPane::MemoryController());
    TessoloPreviewGroup group(items, preview, scrollH, scrollV, zoom, ruleH, ruleV, origin, colour,
                              ADMRGBColor{0xFFFF, 0, 0}, text, menuItem, Channels(3), 0, VRect{0, 0, 30, 40}, &map, 3,
                              "", 40, 30, 72, &map, nullptr, 0, &filters, &components);
    auto bounds = [&](wxControl* c) {
        ADMRect r{};
        items.GetBoundsRect(c, &r);
        return std::vector<int>{r.top, r.left, r.bottom, r.right};
    };
    // The group's calls take the horizontal value first, unlike make. The preview grows 50 wider
    // and 30 higher, from 340 to 390 and from 240 to 270; the panes below it move down by 30 and
    // keep their left edge and size.
    group.DoInflate(50, 30);
    EXPECT_EQ(bounds(colour), (std::vector<int>{290, 40, 310, 60}));
    EXPECT_EQ(bounds(text), (std::vector<int>{290, 70, 310, 130}));
    EXPECT_EQ(bounds(menuItem), (std::vector<int>{290, 140, 310, 160}));
    EXPECT_EQ(bounds(preview), (std::vector<int>{40, 40, 270, 390}));
    group.DoMove(50, 45); // the preview's top-left to (45, 50)
    EXPECT_EQ(bounds(preview)[0], 45);
    // The move is absolute: the preview goes from (40, 40) to top 45, left 50, so the other panes
    // shift by that difference, 5 down and 10 right.
    EXPECT_EQ(bounds(menuItem), (std::vector<int>{295, 150, 315, 170}));
    group.DoOffset(-10, 5);
    // The offset is relative to the move before it: the colour button stood at top 295, left 50,
    // and goes to 300 and 40.
    EXPECT_EQ(bounds(colour), (std::vector<int>{300, 40, 320, 60}));

    // The channel text and the preview hear the menu.
    group.ChannelMenu()->NotifyMenuMessage(2);
    // Entry 2 reads Cmd+1 - Chan1 in the menu, but the text pane shows the broadcast name, which
    // has no key text.
    EXPECT_EQ(std::string(wxString(text->GetLabel()).utf8_string()), "Chan1");
}

} // namespace
} // namespace previewtest
