// The filter editors' mode and separation popups over popup items of a
// fixture dialog, bound to filters of a separation: the entry shown by
// kind, the mode choice that is always one undo step, the separation
// choice that is one only on a change, the separations a filter may not
// refer to, and the choices announced without a filter.
#include "SepFilterPopupPanes.h"

#include "CSepFilterChannel.h"
#include "CSepFilterHSL.h"
#include "CSepFilterSeparation.h"
#include "CSeparation.h"
#include "CSeparationItem.h"

#include "CListener.h"
#include "GuiItemSupport.h"
#include "UPopupMenu.h"
#include "qelADMList.h"
#include "qelADMTesting.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// Records one value for each message, so the two lists stay in step as long as both are cleared
// together. Data that is not null is read as an int32_t, and null is recorded as 0.
class Heard : public CListener {
public:
    Heard() : CListener(ItemPane::MemoryController()) {}
    void ListenToMessage(int32_t message, void* data) override
    {
        messages.push_back(message);
        values.push_back(data ? *static_cast<int32_t*>(data) : 0);
    }
    std::vector<int32_t> messages, values;
};

// The filters live in the middle one of three separations, so there is one before it, A, and one
// after it, C, to tell apart in the popup.
class FilterPopups : public qeltest::ItemDialog {
protected:
    void SetUp() override
    {
        ItemDialog::SetUp();
        ItemADMPane::SetDialogSuite(&dialogs);
        show();
        set.InitSeparation();
        a = set.NewItem(nullptr);
        b = set.NewItem(nullptr);
        c = set.NewItem(nullptr);
        a->SetName("A");
        b->SetName("B");
        c->SetName("C");
        hsl = static_cast<CSepFilterHSL*>(b->NewFilter(QelFourCC("sHSL")));
        sep = static_cast<CSepFilterSeparation*>(b->NewFilter(QelFourCC("sSep")));
        ASSERT_TRUE(hsl && sep);
        // Making the items and filters may leave undo states; they are dropped so that the counts
        // below start from zero.
        while (set.CanUndo())
            set.RemoveState();
    }
    wxControl* popup()
    {
        // Top, left, bottom, right: an item 140 pixels wide and 20 high.
        const ADMRect r{10, 10, 30, 150};
        return dialogs.CreateItem(dialog, ++_next, "ADM Popup Menu Type", &r, nullptr, nullptr, 0);
    }
    // Removes each step while counting it, so every call reports just what was added since the
    // last one.
    int undoSteps()
    {
        int n = 0;
        while (set.CanUndo()) {
            set.RemoveState();
            ++n;
        }
        return n;
    }
    // Gives the index of the active entry, or -1 when none is active.
    int shown(wxControl* at)
    {
        qelADMEntry* entry = items.GetList(at)->GetActiveEntry();
        return entry ? int(entry->GetIndex()) : -1;
    }
    // The entry has to exist, since the result of IndexEntry is used unchecked. The test asserts
    // the number of entries before it asks.
    bool enabled(wxControl* at, int index) { return items.GetList(at)->IndexEntry(index)->IsEnabled(); }

    long _next = 40;
    CSeparation set{ItemPane::MemoryController()};
    CSeparationItem *a = nullptr, *b = nullptr, *c = nullptr;
    CSepFilterHSL* hsl = nullptr;
    CSepFilterSeparation* sep = nullptr;
    // Shared by the whole test and filled until it is cleared, so a check of the full list covers
    // everything since the last clear.
    Heard heard;
};

TEST_F(FilterPopups, TheModeIsShownByAnyFilterAndEveryChoiceIsOneUndoStep)
{
    wxControl* at = popup();
    SepFilterModePopupPane mode(items, at);
    mode.AddListener(&heard);
    EXPECT_EQ(CountPopup(items, at), 5);
    EXPECT_FALSE(items.IsEnabled(at));

    // The mode is set before the filter is attached, because attaching is what makes the popup
    // read it. Mode and entry index are the same number here.
    hsl->SetMode(2);
    mode.ListenToMessage(16163, hsl);
    EXPECT_TRUE(items.IsEnabled(at));
    EXPECT_EQ(shown(at), 2);
    EXPECT_EQ(heard.messages, (std::vector<int32_t>{18030}));
    EXPECT_EQ(heard.values, (std::vector<int32_t>{2}));

    // The first choice repeats the mode the filter already has and the second changes it; both
    // count, which makes two steps.
    mode.NotifyMenuMessage(2);
    mode.NotifyMenuMessage(3);
    EXPECT_EQ(hsl->GetMode(), 3);
    EXPECT_EQ(undoSteps(), 2) << "the same mode chosen again is a step too";

    mode.ListenToMessage(16163, nullptr);
    EXPECT_FALSE(items.IsEnabled(at));
    heard.messages.clear();
    // With no filter attached there is no mode to store and no separation to record a step in, but
    // the choice is still sent out as 16201.
    mode.NotifyMenuMessage(1);
    EXPECT_EQ(heard.messages, (std::vector<int32_t>{16201})) << "announced without a filter";
    EXPECT_EQ(undoSteps(), 0);
}

TEST_F(FilterPopups, TheSeparationPopupOffersOnlyTheSeparationsBeforeItsOwn)
{
    wxControl* at = popup();
    // The popup is filled from the separations of this set: three of them plus two leading entries
    // make five.
    SepFilterSeparationPopupPane popupPane(items, at, &set);
    popupPane.AddListener(&heard);
    EXPECT_FALSE(items.IsEnabled(at));
    popupPane.ListenToMessage(16163, hsl);
    EXPECT_FALSE(items.IsEnabled(at)) << "another kind";

    // Number -1 refers to no separation and is shown as entry 0. Other numbers sit at number + 2,
    // so A, number 0, is entry 2.
    sep->SetSeparationNo(-1);
    popupPane.ListenToMessage(16163, sep);
    EXPECT_TRUE(items.IsEnabled(at));
    ASSERT_EQ(CountPopup(items, at), 5);
    EXPECT_EQ(shown(at), 0);
    EXPECT_TRUE(enabled(at, 0));
    EXPECT_TRUE(enabled(at, 2)) << "A";
    // The filter belongs to separation 1, so only numbers below 1 can be chosen, which leaves A.
    EXPECT_FALSE(enabled(at, 3)) << "B, the filter's own";
    EXPECT_FALSE(enabled(at, 4)) << "C, after it";
    // The announcement carries the separation number and not the entry index, hence -1 while entry
    // 0 is shown.
    EXPECT_EQ(heard.values.back(), -1);

    popupPane.NotifyMenuMessage(2);
    EXPECT_EQ(sep->GetSeparationNo(), 0);
    // The first choice already stored 2 - 2 = 0, so this one changes nothing, unlike the mode
    // popup, where a repeat counts.
    popupPane.NotifyMenuMessage(2);
    EXPECT_EQ(undoSteps(), 1) << "the separation it already has adds none";

    heard.messages.clear();
    const int32_t none = 0;
    // Message 18200 picks an entry from outside, with a pointer to its index. It must act like a
    // choice in the menu: store, show, announce and record one step. The const_cast is there
    // because the data parameter is not const.
    popupPane.ListenToMessage(18200, const_cast<int32_t*>(&none));
    EXPECT_EQ(sep->GetSeparationNo(), -1);
    EXPECT_EQ(shown(at), 0);
    EXPECT_EQ(heard.messages, (std::vector<int32_t>{16551}));
    EXPECT_EQ(undoSteps(), 1);

    popupPane.ListenToMessage(16163, sep);
    EXPECT_EQ(heard.values.back(), -1);
    // Changing the filter directly doesn't tell the popup; attaching the same filter again makes
    // it read the new number.
    sep->SetSeparationNo(0);
    popupPane.ListenToMessage(16163, sep);
    EXPECT_EQ(shown(at), 2);
    EXPECT_EQ(heard.values.back(), 0);
}

// Leaves out one channel but keeps the original numbers in names and itemIndex, so position and
// channel number part ways after the gap. With 7 channels and 3 excluded, channel 5 is at position
// 4. An excluded value of -1 leaves out none.
std::vector<TChannelInfo> channelList(int count, int excluded)
{
    std::vector<TChannelInfo> list;
    for (int i = 0; i < count; ++i) {
        if (i == excluded)
            continue;
        TChannelInfo info{};
        std::snprintf(info.name, sizeof info.name, "Ch%d", i);
        info.itemIndex = i;
        list.push_back(info);
    }
    return list;
}

// The name is a counted string: byte 0 holds the length and the text starts at byte 1. The buffer
// is zeroed and has room for the longest length a byte can state, 255.
std::string nameOf(CSepFilterChannel* filter)
{
    unsigned char counted[256] = {};
    filter->GetChannelName(counted);
    return std::string(reinterpret_cast<char*>(counted + 1), counted[0]);
}

TEST_F(FilterPopups, TheChannelPopupMapsEntriesAroundTheExcludedChannel)
{
    auto* chn = static_cast<CSepFilterChannel*>(b->NewFilter(QelFourCC("sChn")));
    ASSERT_TRUE(chn);
    while (set.CanUndo())
        set.RemoveState();

    struct Case {
        // The value is the position in the shortened list, entry - 2, and not the channel number.
        // With 3 left out, channel 4 is at entry 5 with value 3, while channel 2, before the gap,
        // is unaffected. No channel gives entry 0 and value -1.
        int excluded, channel, entry, value;
    };
    // Channel 5 with 3 left out sits at entry 6 (0-2 at 2-4, 4 at 5).
    const Case cases[] = {{-1, -1, 0, -1}, {-1, 0, 2, 0}, {-1, 5, 7, 5}, {3, 5, 6, 4}, {3, 2, 4, 2}, {3, 4, 5, 3}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "excluded " << k.excluded << " channel " << k.channel);
        // The pane is given the address of this list, so the list is declared first and outlives
        // the pane in each turn.
        const auto channels = channelList(7, k.excluded);
        wxControl* at = popup();
        SepFilterChannelPopupPane pane(items, at, &channels, k.excluded);
        ASSERT_EQ(CountPopup(items, at), int(channels.size()) + 2);
        EXPECT_EQ(shown(at), 0);
        EXPECT_FALSE(items.IsEnabled(at));
        pane.AddListener(&heard);
        // The recorder outlives each pane, so the messages of the previous case have to go before
        // the exact lists are compared.
        heard.messages.clear();
        heard.values.clear();

        chn->SetChannelNo(k.channel);
        pane.ListenToMessage(16163, chn);
        EXPECT_TRUE(items.IsEnabled(at));
        EXPECT_EQ(shown(at), k.entry);
        EXPECT_EQ(heard.messages, (std::vector<int32_t>{18030}));
        EXPECT_EQ(heard.values, (std::vector<int32_t>{k.value}));

        // Choosing the entry shown stores the channel back and its name.
        chn->SetChannelNo(-7);
        // The number was just set to -7, which no row uses, so every choice is a real change and
        // must record a step, even the one for no channel.
        pane.NotifyMenuMessage(k.entry);
        EXPECT_EQ(chn->GetChannelNo(), k.channel);
        // The name follows the original number: with 3 left out, entry 6 stores Ch5 and not Ch4.
        EXPECT_EQ(nameOf(chn), k.channel < 0 ? std::string() : "Ch" + std::to_string(k.channel));
        EXPECT_EQ(heard.messages.back(), 16451);
        // A choice is announced with the entry index, whereas the 18030 sent on attaching carries
        // the list position: 6 against 4 for channel 5 with 3 left out.
        EXPECT_EQ(heard.values.back(), k.entry);
        EXPECT_EQ(undoSteps(), 1);
        // The count above emptied the stack, so 0 here means that number and name were both found
        // unchanged.
        pane.NotifyMenuMessage(k.entry);
        EXPECT_EQ(undoSteps(), 0) << "the channel it already has adds none";
    }
}

TEST_F(FilterPopups, TheChannelPopupUndoesInItsFiltersSeparationAndAnnouncesWithoutAFilter)
{
    auto* chn = static_cast<CSepFilterChannel*>(b->NewFilter(QelFourCC("sChn")));
    ASSERT_TRUE(chn);
    while (set.CanUndo())
        set.RemoveState();
    const auto channels = channelList(3, -1);
    wxControl* at = popup();
    SepFilterChannelPopupPane pane(items, at, &channels);
    pane.AddListener(&heard);

    // The pane learns where to record undo from its filter. Before one is attached, SaveState has
    // no place to save to and returns 0.
    EXPECT_EQ(pane.SaveState(1), 0) << "no undo separation before a filter";
    pane.ListenToMessage(16163, hsl);
    EXPECT_FALSE(items.IsEnabled(at)) << "another kind";
    EXPECT_TRUE(heard.messages.empty());

    pane.ListenToMessage(16163, chn);
    // Entry 3 is channel 3 - 2 = 1, as no channel is left out of this list.
    const int32_t second = 3;
    pane.ListenToMessage(18200, const_cast<int32_t*>(&second));
    EXPECT_EQ(shown(at), 3);
    EXPECT_EQ(chn->GetChannelNo(), 1);
    EXPECT_EQ(nameOf(chn), "Ch1");
    EXPECT_EQ(undoSteps(), 1);

    // The same number under another name is a change too.
    const unsigned char other[] = {2, 'X', 'Y'};
    // A counted name of length 2. The number stays 1, so choosing entry 3 again differs in the
    // name alone and still has to record a step.
    chn->SetChannelName(other);
    pane.NotifyMenuMessage(3);
    EXPECT_EQ(undoSteps(), 1);

    pane.ListenToMessage(16163, nullptr);
    EXPECT_FALSE(items.IsEnabled(at));
    heard.messages.clear();
    // Entry 0 would store -1 if the pane still held the filter; the filter keeping channel 1
    // proves that it was let go.
    pane.NotifyMenuMessage(0);
    EXPECT_EQ(heard.messages, (std::vector<int32_t>{16451})) << "announced without a filter";
    EXPECT_EQ(chn->GetChannelNo(), 1);
    EXPECT_EQ(undoSteps(), 0);
}

} // namespace
