// The slider and the scroll bars over the slider and scroll bar items of a
// loaded dialog: silent setters against set-and-announce, renamed messages,
// the range rule (enabled only while the minimum is below the maximum, the
// range kept otherwise), the visible-rectangle message and the values
// announced on changes and drags.
#include "SliderPanes.h"

#include "GuiItemSupport.h"
#include "PaneRecorder.h"
#include "qelADMTesting.h"

#include <wx/scrolbar.h>

#include <memory>

using panetest::Message;
using panetest::Recorder;

namespace {

// The panes are built inside the tests, not in SetUp, so what a constructor does to its item can
// be checked as well. Items 8 and 9 come with the loaded dialog; further bars are created on
// demand.
class Sliders : public qeltest::ItemDialog {
protected:
    void SetUp() override
    {
        ItemDialog::SetUp();
        // The suite is handed to the class, not to a single pane, so it is set before a test
        // builds its first one.
        ItemADMPane::SetDialogSuite(&dialogs);
        bar = item(8);
        slider = item(9);
        show();
    }
    wxControl* verticalBar()
    {
        // The order is top, left, bottom, right, which makes this bar 16 wide and 100 high. The
        // pre-increment hands out ids from 41 upwards, so bars created in a loop do not share one.
        const ADMRect r{60, 300, 160, 316};
        return dialogs.CreateItem(dialog, ++_next, "ADM Scrollbar Type", &r, nullptr, nullptr, wxSB_VERTICAL);
    }
    wxControl* horizontalBar()
    {
        const ADMRect r{200, 150, 216, 250};
        return dialogs.CreateItem(dialog, ++_next, "ADM Scrollbar Type", &r, nullptr, nullptr, 0);
    }
    wxControl* bar = nullptr;
    wxControl* slider = nullptr;

private:
    long _next = 40;
};

TEST_F(Sliders, ANewBarIsDisabledAtItsStartValue)
{
    ScrollBarHPane horizontal(items, bar);
    EXPECT_FALSE(items.IsEnabled(bar));
    EXPECT_EQ(items.GetIntValue(bar), 0);
    EXPECT_EQ(horizontal.ValueMessage(), 18020);
    EXPECT_EQ(horizontal.GetTypeADM(), "ADM Scrollbar Type");

    auto* second = verticalBar();
    ScrollBarVPane vertical(items, second);
    EXPECT_FALSE(items.IsEnabled(second));
    EXPECT_EQ(vertical.ValueMessage(), 18021);
    // The vertical bar starts at 100 although its range is 0 to 0: the start value is not pulled
    // into the range. Equal ends are also why the bar is disabled.
    EXPECT_EQ(items.GetIntValue(second), 100);
    EXPECT_EQ(items.GetMinIntValue(second), 0);
    EXPECT_EQ(items.GetMaxIntValue(second), 0);
}

TEST_F(Sliders, ABarIsEnabledOnlyWhileItsMinimumIsBelowItsMaximumAndKeepsItsRangeOtherwise)
{
    // One message and the item's state right after it. The steps of a case build on each other,
    // because the pane remembers a bound even when the item does not take it over.
    struct Step {
        int32_t message, value;
        bool enabled;
        int32_t minimum, maximum; // the item's range afterwards
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    // In the first case a minimum of 10 against a maximum of 0, then of 10, leaves the item at 0
    // to 0; a maximum of 20 makes 10 < 20, and the remembered 10 reaches the item together with
    // the 20. In the second, a minimum of 50 above 40 disables the bar but leaves 0 to 40 on the
    // item until 60 arrives and gives 50 to 60.
    const std::vector<Case> cases = {
        {"equal, then above",
         {{18022, 10, false, 0, 0}, {18024, 10, false, 0, 0}, {18024, 20, true, 10, 20}}},
        {"maximum below the minimum",
         {{18024, 40, true, 0, 40}, {18022, 50, false, 0, 40}, {18024, 60, true, 50, 60}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new item for each case, so that the range starts from 0 to 0 again.
        auto* fresh = horizontalBar();
        ScrollBarHPane pane(items, fresh);
        for (const Step& s : c.steps) {
            int32_t value = s.value;
            pane.ListenToMessage(s.message, &value);
            EXPECT_EQ(items.IsEnabled(fresh), s.enabled) << s.message << " " << s.value;
            EXPECT_EQ(items.GetMinIntValue(fresh), s.minimum) << s.message << " " << s.value;
            EXPECT_EQ(items.GetMaxIntValue(fresh), s.maximum) << s.message << " " << s.value;
        }
    }
}

TEST_F(Sliders, TheVisibleRectangleSetsLeftAndTopSilentlyAndUserChangesAreAnnounced)
{
    auto* second = verticalBar();
    ScrollBarHPane horizontal(items, bar);
    ScrollBarVPane vertical(items, second);
    Recorder recorder(Recorder::Data::Int64);
    horizontal.AddListener(&recorder);
    vertical.AddListener(&recorder);
    int32_t range[2] = {0, 500};
    for (ScrollBarPane* pane :
         {static_cast<ScrollBarPane*>(&horizontal), static_cast<ScrollBarPane*>(&vertical)}) {
        // The horizontal bar listens to the even id of each pair and the vertical bar to the odd
        // one after it, for example 18022 and 18023 for the minimum.
        const int32_t add = pane == &horizontal ? 0 : 1;
        pane->ListenToMessage(18022 + add, &range[0]);
        pane->ListenToMessage(18024 + add, &range[1]);
        int32_t page = 50, step = 5;
        pane->ListenToMessage(18026 + add, &page);
        pane->ListenToMessage(18028 + add, &step);
    }
    EXPECT_EQ(items.GetLargeIncrement(bar), 50);
    EXPECT_EQ(items.GetSmallIncrement(second), 5);

    // The order is top, left, bottom, right. Both bars hear the same message and pick their own
    // entry: the horizontal one takes the left edge, 70, the vertical one the top edge, 30.
    int32_t visible[4] = {30, 70, 90, 170};
    horizontal.ListenToMessage(18043, visible);
    vertical.ListenToMessage(18043, visible);
    EXPECT_EQ(items.GetIntValue(bar), 70);
    EXPECT_EQ(items.GetIntValue(second), 30);
    int32_t value = 12;
    horizontal.ListenToMessage(18020, &value);
    EXPECT_EQ(items.GetIntValue(bar), 12);
    EXPECT_TRUE(recorder.heard.empty());

    // Nothing has been announced up to here, so the three expected messages come from these calls
    // alone. Each notifier gives one message with the item's current value, and the two tracker
    // events together add only one more.
    items.SendNotify(bar, "ADM User Changed Notifier");
    items.SendNotify(second, "ADM Intermediate Changed Notifier");
    qeladm::TrackerEvent drag;
    drag.action = 1;
    qeladm::SendTrackerEvent(items, bar, drag);
    drag.action = 0;
    qeladm::SendTrackerEvent(items, bar, drag);
    EXPECT_EQ(recorder.heard, (std::vector<Message>{{18020, "12"}, {18021, "30"}, {18020, "12"}}));
}

TEST_F(Sliders, ARenamedBarMessageAndACloneKeepTheIdsAndTheRange)
{
    ScrollBarHPane horizontal(items, bar);
    // The renaming comes before the cloning, so the copy has to take over the id in use, 18120,
    // and not the default 18020. The range is read from the clone's own stored bounds.
    horizontal.ChangeMessage(18020, 18120);
    int32_t range[2] = {3, 9};
    horizontal.ListenToMessage(18022, &range[0]);
    horizontal.ListenToMessage(18024, &range[1]);
    std::unique_ptr<ItemPane> copy(horizontal.Clone());
    auto* clone = dynamic_cast<ScrollBarHPane*>(copy.get());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->ValueMessage(), 18120);
    EXPECT_EQ(clone->StoredMinimum(), 3);
    EXPECT_EQ(clone->StoredMaximum(), 9);
    EXPECT_EQ(std::string(items.GetItemType(clone->GetItemRef())), "ADM Scrollbar Type");
}

TEST_F(Sliders, TheSliderSetsSilentlyOrAnnouncesAndHearsItsRenamedMessage)
{
    SliderPane pane(items, slider);
    Recorder recorder(Recorder::Data::Int64);
    pane.AddListener(&recorder);
    int32_t minimum = 0, maximum = 200;
    pane.ListenToMessage(18044, &minimum);
    pane.ListenToMessage(18045, &maximum);
    EXPECT_EQ(items.GetMaxIntValue(slider), 200);

    // 18030 is sent with a 32-bit value and 18053 with a 64-bit one. The data travels as a
    // pointer, so the variable's width has to fit the message.
    int32_t silent = 42;
    pane.ListenToMessage(18030, &silent);
    EXPECT_EQ(items.GetIntValue(slider), 42);
    EXPECT_TRUE(recorder.heard.empty());
    int64_t loud = 43;
    pane.ListenToMessage(18053, &loud);
    EXPECT_EQ(items.GetIntValue(slider), 43);
    EXPECT_EQ(recorder.heard, (std::vector<Message>{{18053, "43"}}));

    // After the renaming the old id is ignored: 44 sent as 18053 leaves the slider at 43. The same
    // value sent as 17000 is set and announced under the new id.
    pane.ChangeMessage(18053, 17000);
    loud = 44;
    pane.ListenToMessage(18053, &loud);
    EXPECT_EQ(items.GetIntValue(slider), 43);
    pane.ListenToMessage(17000, &loud);
    items.SendNotify(slider, "ADM User Changed Notifier");
    items.SendNotify(slider, "ADM Bounds Changed Notifier");
    // The first entry dates from before the renaming. Setting through 17000 adds the second and
    // the user's change the third; the bounds notifier adds nothing.
    EXPECT_EQ(recorder.heard, (std::vector<Message>{{18053, "43"}, {17000, "44"}, {17000, "44"}}));

    unsigned char off = 0;
    pane.ListenToMessage(18103, &off);
    EXPECT_FALSE(items.IsEnabled(slider));
}

TEST_F(Sliders, TheSliderRunsInitOnItsFirstDrawOnly)
{
    SliderPane pane(items, slider);
    EXPECT_TRUE(pane.NeedsInit());
    // Each temporary draws the item once, so three draws must still leave the init count at 1.
    for (int i = 0; i < 3; ++i)
        panetest::Drawn(items, slider, 100, 30);
    EXPECT_FALSE(pane.NeedsInit());
    EXPECT_EQ(pane.InitCount(), 1);
}

} // namespace
