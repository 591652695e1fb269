// The tab pane over a custom item of a loaded dialog: the record taken
// over with its index, the pages moved and shown, the announcements, the
// layout and drawing order of the tabs and switching on button up.
#include "TabPane.h"

#include "GuiItemSupport.h"
#include "ItemADMPane.h"
#include "NOffscreen.h"
#include "qelADMTesting.h"

#include <memory>

namespace {

// Keeps the messages in order of arrival, and the data of the value and page messages in lists of
// their own. A value message without data is stored as -1, so it can't be mistaken for an
// announced 0. The switches compare with the default ids, so a renamed message is listed in
// messages only.
class Heard : public CListener {
public:
    Heard() : CListener(ItemPane::MemoryController()) {}
    void ListenToMessage(int32_t message, void* data) override
    {
        messages.push_back(message);
        if (message == TabPane::kMsgTabValue)
            values.push_back(data ? *static_cast<const int32_t*>(data) : -1);
        if (message == TabPane::kMsgTabPage)
            pages.push_back(data);
    }
    std::vector<int32_t> messages;
    std::vector<int64_t> values;
    std::vector<void*> pages;
};

class Tabs : public qeltest::ItemDialog {
protected:
    void SetUp() override
    {
        ItemDialog::SetUp();
        ItemADMPane::SetDialogSuite(&dialogs);
        // Top 20, left 10, bottom 120, right 410: an item 400 wide and 100 high whose corner is
        // not at the origin, so a page placed relative to the dialog instead of the item would be
        // noticed.
        items.SetBoundsRect(item(1), ADMRect{20, 10, 120, 410});
        for (long id : {2L, 3L, 13L})
            pages.push_back(std::make_unique<ItemADMPane>(items, item(id)));
    }
    // Three tabs over the pages, values 10, 20, 30.
    TTabData three()
    {
        TTabData data;
        TabPane::InitTabData(&data);
        data.count = 3;
        for (int i = 0; i < 3; ++i) {
            std::snprintf(data.titles[i], sizeof data.titles[i], "Tab %d", i);
            data.pages[i] = pages[size_t(i)].get();
            data.values[i] = 10 * (i + 1);
            data.offsets[i] = Point{int16_t(i), int16_t(5)};
        }
        return data;
    }
    // One flag per page in tab order, so a single comparison checks both that the right page is
    // visible and that the others are hidden.
    std::vector<bool> shown()
    {
        std::vector<bool> out;
        for (auto& p : pages)
            out.push_back(p->Visible());
        return out;
    }
    void draw(TabPane& pane)
    {
        NOffscreen picture(400, 100, 0L);
        NDrawer* d = picture.BeginDrawer();
        items.GetDrawProc(pane.GetItemRef())(pane.GetItemRef(), d);
        picture.EndDrawer(d);
    }
    // Sends a button-up (action -2) without a press before it; the pane switches on the release
    // alone. The arguments are horizontal then vertical, whereas ADMPoint takes the vertical part
    // first.
    bool release(TabPane& pane, int16 h, int16 v)
    {
        qeladm::TrackerEvent e;
        e.action = -2;
        e.point = ADMPoint{v, h};
        return qeladm::SendTrackerEvent(items, pane.GetItemRef(), e);
    }
    // Owned here and not by the pane. A pane local to a test body is destroyed before the
    // fixture's members, so the pointers in its record stay valid as long as it lives.
    std::vector<std::unique_ptr<ItemADMPane>> pages;
    Heard heard;
};

TEST_F(Tabs, TheIndexFollowsTheRecordAndOnlyItsPageIsShownInTheContentBox)
{
    TabPane pane(items, item(1), false);
    pane.AddListener(&heard);
    TTabData data = three();
    // Index 5 is past the end of three tabs and is brought back to the last one, 2, which the
    // following checks on page and value rely on.
    pane.SetTabData(&data, 5);
    EXPECT_EQ(pane.GetTabIndex(), 2);
    EXPECT_EQ(shown(), (std::vector<bool>{false, false, true}));
    // The value goes out before the page, so a listener handling the page message has already
    // heard which value was chosen.
    EXPECT_EQ(heard.messages, (std::vector<int32_t>{18266, 18264}));
    EXPECT_EQ(heard.values.back(), 30);
    EXPECT_EQ(heard.pages.back(), static_cast<ItemPane*>(pages[2].get()));
    pane.SetTabData(&data, 1);
    EXPECT_EQ(shown(), (std::vector<bool>{false, true, false}));
    // 20 pixels below the item's top (the row is 17 high), plus the offset.
    Rect b{};
    pages[1]->GetBounds(&b);
    // Page 1 has the offset (1, 5): its top is 20 + 20 + 1 = 41 and its left 10 + 5 = 15.
    EXPECT_EQ(b.top, 20 + 20 + 1);
    EXPECT_EQ(b.left, 10 + 5);
    // Through its message, with index 0.
    pane.ListenToMessage(TabPane::kMsgSetTabData, &data);
    EXPECT_EQ(pane.GetTabIndex(), 0);
    EXPECT_EQ(shown(), (std::vector<bool>{true, false, false}));
}

TEST_F(Tabs, CountsAndIndicesOutsideTheirRangesAreMended)
{
    TabPane pane(items, item(1), false);
    TTabData data = three();
    data.count = 40; // the record holds 32 tabs
    // Both numbers are limited, the count first: 40 becomes 32, then index 35 becomes 32 - 1 = 31.
    // Limiting the index against the unlimited count would let 35 through.
    pane.SetTabData(&data, 35);
    EXPECT_EQ(pane.TabData().count, 32);
    EXPECT_EQ(pane.GetTabIndex(), 31);
    data = three();
    pane.SetTabData(&data, 1);
    // Added only after the valid record, so that the list stays empty unless one of the three bad
    // indices causes an announcement.
    pane.AddListener(&heard);
    // Unlike an index that is too large in a record, a negative one leaves the current tab in
    // place; SetTabIndex ignores values on either side of the range.
    pane.SetTabData(&data, -1);
    pane.SetTabIndex(-1);
    pane.SetTabIndex(3);
    EXPECT_EQ(pane.GetTabIndex(), 1);
    EXPECT_TRUE(heard.messages.empty());
    data.count = -4;
    pane.SetTabData(&data, 0);
    EXPECT_EQ(pane.TabData().count, 0);
}

TEST_F(Tabs, WithoutTabsTheItemHidesWhenAskedAndAnnouncesNothingChosen)
{
    // With the last argument true the item is hidden from construction on, since a new pane has no
    // tabs yet; a record with tabs shows it again.
    TabPane hiding(items, item(1), true);
    EXPECT_FALSE(hiding.Visible());
    hiding.AddListener(&heard);
    TTabData data = three();
    hiding.SetTabData(&data, 0);
    EXPECT_TRUE(hiding.Visible());
    TTabData none;
    TabPane::InitTabData(&none);
    hiding.SetTabData(&none, 0);
    EXPECT_FALSE(hiding.Visible());
    EXPECT_EQ(shown(), (std::vector<bool>{false, false, false}));
    // An empty record still announces. The value message carries a real 0, as a missing value
    // would have been stored as -1, and the page message carries null.
    EXPECT_EQ(heard.values.back(), 0);
    EXPECT_EQ(heard.pages.back(), nullptr);

    // Uses item 7 because item 1 still belongs to the other pane.
    TabPane staying(items, item(7), false);
    staying.SetTabData(&none, 0);
    EXPECT_TRUE(staying.Visible());
}

TEST_F(Tabs, TabsAreTheirTitlesPlus14WideAndOverlapEvenlyWhenTheRowIsShort)
{
    // Arithmetic: 30 + 14 = 44 for the first tab, and the second runs from 44 to 44 + 40 + 14 =
    // 98.
    const std::vector<Rect> plain = TabPane::Layout({30, 40}, 400, 1, 1);
    EXPECT_EQ(plain[0].left, 0);
    EXPECT_EQ(plain[0].right, 44);
    EXPECT_EQ(plain[1].left, 44);
    EXPECT_EQ(plain[1].right, 98);
    EXPECT_EQ(plain[0].bottom, 17);
    // The room ends at 399 - 17 - 8 = 374; four tabs of 101 reach 404, 30 past it.
    const std::vector<Rect> tight = TabPane::Layout({87, 87, 87, 87}, 400, 1, 1);
    // Each tab is 87 + 14 = 101 wide. The excess of 30 is spread over the three gaps, 10 each, so
    // the left edges are 0, 91, 182 and 273 and the last tab ends at 374.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(tight[size_t(i)].left, i * 101 - i * 10) << i;
    // A single tab never moves.
    EXPECT_EQ(TabPane::Layout({500}, 400, 1, 1)[0].left, 0);
    // Tabs left of the current one go left to right, those right of it from the far end inwards,
    // and the current one last. Where tabs overlap, each is thus covered by its neighbour on the
    // side of the current tab, which lies on top of all.
    EXPECT_EQ(TabPane::DrawOrder(5, 2), (std::vector<int>{0, 1, 4, 3, 2}));
}

TEST_F(Tabs, AReleaseOnAnotherTabSwitchesPagesAndAnnouncesValueThenPage)
{
    TabPane pane(items, item(1), false);
    TTabData data = three();
    pane.SetTabData(&data, 0);
    draw(pane);
    // Added after the first record, whose own announcements would otherwise spoil the empty-list
    // checks below.
    pane.AddListener(&heard);
    const Rect second = pane.TabRect(1);
    EXPECT_EQ(second.left, pane.TabRect(0).right);
    // On the current tab: nothing.
    release(pane, int16(pane.TabRect(0).left + 3), 5);
    EXPECT_TRUE(heard.messages.empty());
    // Outside every tab: nothing.
    release(pane, 390, 5);
    release(pane, 5, 60);
    EXPECT_TRUE(heard.messages.empty());
    // On its left edge: the second tab.
    release(pane, second.left + 1, 17);
    EXPECT_EQ(pane.GetTabIndex(), 1);
    EXPECT_EQ(heard.messages, (std::vector<int32_t>{18266, 18264}));
    EXPECT_EQ(heard.values.back(), 20);
    EXPECT_EQ(shown(), (std::vector<bool>{false, true, false}));
    // A renamed value message.
    pane.ChangeMessage(18266, 19000);
    heard.messages.clear();
    pane.SetTabIndex(2);
    // Renaming touches the value message alone; the page message keeps its number and its place
    // after the value.
    EXPECT_EQ(heard.messages, (std::vector<int32_t>{19000, 18264}));
    // A copy has the same tabs and ids.
    std::unique_ptr<ItemPane> copy(pane.Clone());
    auto* tabs = dynamic_cast<TabPane*>(copy.get());
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->GetTabIndex(), 2);
    EXPECT_EQ(tabs->TabData().count, 3);
}

} // namespace
