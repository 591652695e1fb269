// The popup, zoom popup and edit text panes over the items of a loaded
// dialog: the initial entry, silent selection against announce, positions
// outside the menu, disabled tracking and painting, the zoom menu's
// messages, the text field's messages and the zoom field's limits, factors
// and focus.
#include "EditTextPanes.h"
#include "PopupPanes.h"

#include "GuiItemSupport.h"
#include "PaneRecorder.h"
#include "UPopupMenu.h"
#include "qelADMBasic.h"
#include "qelADMList.h"
#include "qelADMTesting.h"

#include <memory>

using panetest::Message;
using panetest::Recorder;

namespace {

// The tests set an item's value first and then send this notifier, which is how they imitate a
// user's change.
constexpr const char* kUserChanged = "ADM User Changed Notifier";
constexpr const char* kPreSelection = "ADM Pre Selection Change Notification";

// Fixture with a filled popup of three entries, the strings of the zoom menu and helpers that read
// the items back directly, so a pane's effect is checked on the item and not on the pane's own
// word.
class PopupPanes : public qeltest::ItemDialog {
protected:
    void SetUp() override
    {
        ItemDialog::SetUp();
        ItemADMPane::SetDialogSuite(&dialogs);
        // The zoom menu takes its entry texts from this table by id, so it must be filled before a
        // PopupZoomPane is built. The table is static and outlives the test, which is why TearDown
        // erases the plugin's part.
        qelADMBasicSuite4::m_pluginString[plugin] = {{"17120", "Fit"},
                                                     {"17121", "100 %"},
                                                     {"17122", "Print size"},
                                                     {"17123", "Zoom in"},
                                                     {"17124", "Zoom out"}};
        popup = item(4);
        // The entries get the indexes 0, 1 and 2 in this order, so every other position is outside
        // the menu.
        for (const char* text : {"one", "two", "three"})
            AddItemPopup(items, popup, text, -1);
        show();
        // Showing the dialog can ask for repaints of its own. The counts start again from zero so
        // that a test sees only what it caused.
        qeladm::ResetInvalidationCounts();
    }
    void TearDown() override
    {
        qelADMBasicSuite4::m_pluginString.erase(plugin);
        ItemDialog::TearDown();
    }
    // Gives -1 when no entry is active, which cannot be mistaken for the first entry, index 0.
    int active(wxControl* which)
    {
        qelADMEntry* entry = items.GetList(which)->GetActiveEntry();
        return entry ? entry->GetIndex() : -1;
    }
    // The tests send action 2 for a press and -2 for the release. The result is what the item's
    // tracker returned.
    bool track(wxControl* which, int32 action)
    {
        qeladm::TrackerEvent event;
        event.action = action;
        return qeladm::SendTrackerEvent(items, which, event);
    }
    // A separator is listed as "-", and the three bytes of a leading byte-order mark are skipped,
    // so the lists can be compared with plain literals.
    std::vector<std::string> entries(wxControl* which)
    {
        std::vector<std::string> out;
        IADMList list = items.GetList(which);
        for (int i = 0; i < list->NumberOfEntries(); ++i) {
            char text[64] = {};
            list->IndexEntry(i)->GetText(text, sizeof text);
            out.push_back(list->IndexEntry(i)->IsSeparator()           ? "-"
                          : std::strncmp(text, "\xEF\xBB\xBF", 3) == 0 ? text + 3
                                                                       : text);
        }
        return out;
    }
    // The field's text without the byte-order mark the dialog manager puts
    // before it.
    std::string text(wxControl* field)
    {
        char buffer[64] = {};
        items.GetText(field, buffer, sizeof buffer);
        return std::strncmp(buffer, "\xEF\xBB\xBF", 3) == 0 ? buffer + 3 : buffer;
    }
    wxControl* popup = nullptr;
};

TEST_F(PopupPanes, TheInitialEntryIsSelectedOnceAtTheFirstDrawOrPreSelection)
{
    struct Case {
        const char* name;
        // Zero or less means that there is nothing to select; a larger value waits until the first
        // draw or pre-selection.
        int64_t initial;
        bool draw; // else a pre-selection notification
        int selected;
    };
    const std::vector<Case> cases = {
        {"index 0 selects nothing", 0, true, 1},
        {"index 2 at the first draw", 2, true, 2},
        {"index 2 at the first pre-selection", 2, false, 2},
        {"index 5 is no entry", 5, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Entry 1 is made active beforehand. A pane that selects nothing leaves 1, so it can be
        // told from one that applied index 2.
        SelectItemPopup(items, popup, 1);
        ASSERT_EQ(active(popup), 1);
        auto pane = std::make_unique<PopupPane>(items, popup, c.initial);
        // Only the sign is looked at here: index 5 waits as well, though the menu has no such
        // entry. It is dropped at the first draw and entry 1 stays active.
        EXPECT_EQ(pane->NeedsInit(), c.initial > 0);
        if (c.draw)
            panetest::Drawn(items, popup, 80, 30);
        else
            items.SendNotify(popup, kPreSelection);
        EXPECT_FALSE(pane->NeedsInit());
        EXPECT_EQ(active(popup), c.selected);
        // Only once: a later choice survives the next draw.
        if (c.initial == 2) {
            SelectItemPopup(items, popup, 0);
            panetest::Drawn(items, popup, 80, 30);
            EXPECT_EQ(active(popup), 0);
        }
        // Deleting the pane destroys its item too, so the next case needs a new popup under the
        // same id 4, filled again.
        pane.reset();
        const ADMRect r{90, 10, 110, 110};
        popup = dialogs.CreateItem(dialog, 4, "ADM Popup Menu Type", &r, nullptr, nullptr, 0);
        for (const char* text : {"one", "two", "three"})
            AddItemPopup(items, popup, text, -1);
    }
}

TEST_F(PopupPanes, SelectIsSilentSelectAndAnnounceIsHeardAndOtherPositionsAreIgnored)
{
    PopupPane pane(items, popup);
    Recorder recorder(Recorder::Data::Int32);
    pane.AddListener(&recorder);
    int32_t position = 1;
    // 18200 selects without a word to the listeners, while 18201 below selects and passes the
    // position on.
    pane.ListenToMessage(18200, &position);
    EXPECT_EQ(active(popup), 1);
    EXPECT_TRUE(recorder.heard.empty());
    position = 2;
    pane.ListenToMessage(18201, &position);
    EXPECT_EQ(active(popup), 2);
    // Valid positions are 0 to 2. The first value lies just past the end, and neither message may
    // change the choice or be announced.
    for (int32_t outside : {3, -1, 1000}) {
        pane.ListenToMessage(18200, &outside);
        pane.ListenToMessage(18201, &outside);
    }
    EXPECT_EQ(active(popup), 2);
    // The user's choice, then the offset message that a popup ignores.
    SelectItemPopup(items, popup, 0);
    // A choice by the user is announced with the same message as 18201, here with position 0.
    items.SendNotify(popup, kUserChanged);
    int16_t point[2] = {5, 10};
    ADMRect before{}, after{};
    items.GetBoundsRect(popup, &before);
    pane.ListenToMessage(18101, point);
    items.GetBoundsRect(popup, &after);
    EXPECT_EQ(before.left, after.left);
    // The new number replaces the old one in both directions: the pane now obeys 18900 and also
    // announces with it.
    pane.ChangeMessage(18201, 18900);
    position = 1;
    pane.ListenToMessage(18900, &position);
    // The whole list is compared, so the silent selection and the positions outside the menu are
    // shown to have sent nothing.
    EXPECT_EQ(recorder.heard, (std::vector<Message>{{18201, "2"}, {18201, "0"}, {18900, "1"}}));
}

TEST_F(PopupPanes, ADisabledPopupIgnoresTheMouseAndPaintsDisabled)
{
    PopupPane pane(items, popup);
    items.Enable(popup, false);
    // The tracker still returns true for a disabled popup, but it asks for no repaint.
    EXPECT_TRUE(track(popup, 2));
    EXPECT_EQ(qeladm::InvalidationCount(popup), 0);
    // Each picture is taken in the state of the moment and compared only at the end, so the order
    // of enabling, pressing and drawing matters.
    panetest::Drawn disabled(items, popup, 80, 30);
    items.Enable(popup, true);
    track(popup, 2);
    EXPECT_EQ(qeladm::InvalidationCount(popup), 1);
    panetest::Drawn pressed(items, popup, 80, 30);
    track(popup, -2);
    EXPECT_EQ(qeladm::InvalidationCount(popup), 2);
    panetest::Drawn up(items, popup, 80, 30);
    EXPECT_NE(disabled.at(40, 10), up.at(40, 10));
    EXPECT_NE(pressed.at(40, 10), up.at(40, 10));
}

TEST_F(PopupPanes, AClonedPopupCopiesTheMenuIdsAndInitialIndex)
{
    PopupPane pane(items, popup, 2);
    // The number is changed before cloning, so the clone proves that it copies the current number
    // and not the default.
    pane.ChangeMessage(18200, 18700);
    std::unique_ptr<ItemPane> copy(pane.Clone());
    auto* clone = dynamic_cast<PopupPane*>(copy.get());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(entries(clone->GetItemRef()), (std::vector<std::string>{"one", "two", "three"}));
    EXPECT_EQ(clone->SelectMessage(), 18700);
    EXPECT_EQ(clone->InitialIndex(), 2);
}

TEST_F(PopupPanes, TheZoomMenuAnnouncesItsCommandsAndNothingForTheSeparator)
{
    // The constructor fills the menu itself. The three numbers are picture ids that GetPictID
    // gives back in the same order.
    PopupZoomPane zoom(items, item(1), 100, 101, 102);
    EXPECT_EQ(entries(item(1)),
              (std::vector<std::string>{"Fit", "100 %", "Print size", "-", "Zoom in", "Zoom out"}));
    Recorder recorder(Recorder::Data::None);
    zoom.AddListener(&recorder);
    // Positions 0 to 2 give 18002 to 18004. Position 3 is the separator and sends nothing, so 4
    // and 5 go on with 18005 and 18006. 6 and -1 are outside and silent too.
    for (int position : {0, 1, 2, 3, 4, 5, 6, -1})
        zoom.NotifyMenuMessage(position);
    EXPECT_EQ(recorder.heard,
              (std::vector<Message>{{18002, "-"}, {18003, "-"}, {18004, "-"}, {18005, "-"}, {18006, "-"}}));
    EXPECT_FALSE(zoom.ObeyCommand(CCommander::CompactCommand('+', 0x40), nullptr));
    EXPECT_FALSE(CCommander::ProcessCommand(CCommander::CompactCommand('+', 0x40), nullptr));
    std::unique_ptr<ItemPane> copy(zoom.Clone());
    auto* clone = dynamic_cast<PopupZoomPane*>(copy.get());
    ASSERT_NE(clone, nullptr);
    long n = 0, p = 0, d = 0;
    clone->GetPictID(&n, &p, &d);
    EXPECT_EQ(std::vector<long>({n, p, d}), std::vector<long>({100, 101, 102}));
    // Six and not twelve: the clone must not get its entries once from the copy and once more from
    // its own set-up.
    EXPECT_EQ(entries(clone->GetItemRef()).size(), 6u);
}

TEST_F(PopupPanes, TheTextFieldSetsSilentlyAnnouncesAndDropsTheFocusOnce)
{
    wxControl* field = item(3);
    items.SetText(field, "old");
    // Building the pane empties the field, so the "old" text is gone before any message arrives.
    EditTextStringValuePane pane(items, field);
    EXPECT_EQ(text(field), "");
    Recorder recorder(Recorder::Data::Text);
    pane.AddListener(&recorder);

    char fresh[] = "abc";
    pane.ListenToMessage(18030, fresh);
    EXPECT_EQ(text(field), "abc");
    char none[] = "";
    // An empty string is a valid value that clears the field, not a sign for no data.
    pane.ListenToMessage(18030, none);
    EXPECT_EQ(text(field), "");
    EXPECT_TRUE(recorder.heard.empty());
    // 18053 is passed on to the listeners with its text, whereas 18030 above only set the field.
    pane.ListenToMessage(18053, none);
    items.SetText(field, "typed");
    items.SendNotify(field, kUserChanged);
    // The data of 18103 is a single byte, and zero disables the field.
    unsigned char off = 0;
    pane.ListenToMessage(18103, &off);
    EXPECT_FALSE(items.IsEnabled(field));
    // What the user typed is announced as the item returns it, with the byte-order mark still in
    // front.
    EXPECT_EQ(recorder.heard, (std::vector<Message>{{18053, ""}, {18053, "\xEF\xBB\xBFtyped"}}));
    items.Enable(field, true);

    // The first pre-selection gives the focus away and the second leaves it. The field was enabled
    // again above because a disabled control cannot take the focus.
    items.Activate(field, true);
    qeltest::settle();
    items.SendNotify(field, kPreSelection);
    qeltest::settle();
    EXPECT_NE(wxWindow::FindFocus(), field);
    items.Activate(field, true);
    qeltest::settle();
    items.SendNotify(field, kPreSelection);
    qeltest::settle();
    EXPECT_EQ(wxWindow::FindFocus(), field);
}

TEST_F(PopupPanes, TheZoomFieldShowsPercentWithinTheZoomLimitsAndAnnouncesFactors)
{
    wxControl* field = item(14);
    EditTextZoomPane zoom(items, field);
    EXPECT_FLOAT_EQ(items.GetFloatValue(field), 100);
    // The field counts in percent and the messages in factors, so these limits stand for factors
    // from 0.002 to 16.
    EXPECT_FLOAT_EQ(items.GetMinFloatValue(field), 0.2f);
    EXPECT_FLOAT_EQ(items.GetMaxFloatValue(field), 1600);
    EXPECT_EQ(items.GetPrecision(field), 3);
    EXPECT_EQ(items.GetJustify(field), 1);
    Recorder recorder(Recorder::Data::Double);
    zoom.AddListener(&recorder);

    // 50 in the field is announced as the factor 0.5.
    items.SetText(field, "50");
    items.SendNotify(field, kUserChanged);
    EXPECT_EQ(recorder.heard, (std::vector<Message>{{18001, "0.5"}}));
    EXPECT_NE(wxWindow::FindFocus(), field);
    double preview = 0.25;
    zoom.ListenToMessage(18001, &preview);
    EXPECT_FLOAT_EQ(items.GetFloatValue(field), 25);
    // A rate that comes in by message is shown but not announced again. Otherwise the field and a
    // preview listening to each other would keep answering.
    EXPECT_EQ(recorder.heard.size(), 1u);
    std::unique_ptr<ItemPane> copy(zoom.Clone());
    EXPECT_NE(dynamic_cast<EditTextZoomPane*>(copy.get()), nullptr);
}

} // namespace
