// The check box, radio button, disclosure triangle and icon panes over the
// items of a loaded dialog, heard by a recording listener: silent setters
// against set-and-announce, radios announcing only true, the triangle
// stepping on every other user change through its allowed directions.
#include "TogglePanes.h"

#include "GuiItemSupport.h"
#include "PaneRecorder.h"

#include <wx/radiobut.h>

#include <memory>

using panetest::Drawn;
using panetest::Message;
using panetest::Recorder;

namespace {

constexpr const char* kUserChanged = "ADM User Changed Notifier";
constexpr const char* kPreSelection = "ADM Pre Selection Change Notification";

class Toggles : public qeltest::ItemDialog {
protected:
    void SetUp() override
    {
        ItemDialog::SetUp();
        ItemADMPane::SetDialogSuite(&dialogs);
        check = item(11);
        // wxRB_GROUP opens a group, and the next radio button made without the flag joins it. The
        // tests need the second one because choosing it is how the first gets cleared.
        radio = new wxRadioButton(dialog, wxID_ANY, "radio", wxPoint(300, 100), wxDefaultSize, wxRB_GROUP);
        other = new wxRadioButton(dialog, wxID_ANY, "other", wxPoint(300, 130));
        show();
    }
    wxControl* check = nullptr;
    wxRadioButton* radio = nullptr;
    wxRadioButton* other = nullptr; // of the same group
};

TEST_F(Toggles, TheSetMessageIsSilentAndTheCheckMessageSetsAndAnnounces)
{
    CheckBoxPane box(items, check, true);
    EXPECT_EQ(items.GetBooleanValue(check), 1);
    Recorder recorder(Recorder::Data::Bool);
    box.AddListener(&recorder);

    bool value = false;
    // The data is a pointer to bool. This number changes the item without telling listeners, so a
    // program can update the box without hearing its own change back.
    box.ListenToMessage(18031, &value);
    EXPECT_EQ(items.GetBooleanValue(check), 0);
    EXPECT_TRUE(recorder.heard.empty());
    value = true;
    box.ListenToMessage(18037, &value);
    EXPECT_EQ(items.GetBooleanValue(check), 1);
    EXPECT_EQ(recorder.heard, (std::vector<Message>{{18037, "true"}}));
    // Announcing must not leave the pane deaf: it has to be listening again once the message has
    // been handled.
    EXPECT_TRUE(box.IsListening());

    // One id for both: set, set again and announced once.
    box.ChangeMessage(18031, 18037);
    value = false;
    box.ListenToMessage(18037, &value);
    EXPECT_EQ(items.GetBooleanValue(check), 0);
    EXPECT_EQ(recorder.heard.back(), (Message{18037, "false"}));
    EXPECT_EQ(recorder.heard.size(), 2u);
}

TEST_F(Toggles, AUserChangeIsAnnouncedByTheCheckBoxAlwaysAndByTheRadioOnlyWhenTrue)
{
    CheckBoxPane box(items, check);
    RadioButtonPane button(items, radio);
    Recorder boxHeard(Recorder::Data::Bool), radioHeard(Recorder::Data::Bool);
    box.AddListener(&boxHeard);
    button.AddListener(&radioHeard);

    for (bool state : {true, false}) {
        items.SetBooleanValue(check, state);
        // Setting the value in code does not reach the pane's listeners; the notification sent
        // afterwards plays the part of the user's click.
        items.SendNotify(check, kUserChanged);
        // A radio of a group is cleared by choosing another one.
        items.SetBooleanValue(state ? radio : other, true);
        // Stops the test if the group did not behave as expected, since the radio's silence in the
        // second round means something only when its value really is false.
        ASSERT_EQ(items.GetBooleanValue(radio), state ? 1 : 0);
        items.SendNotify(radio, kUserChanged);
    }
    EXPECT_EQ(boxHeard.heard, (std::vector<Message>{{18037, "true"}, {18037, "false"}}));
    // The radio got two notifications but passed on only the first. In a group, the button being
    // switched off stays quiet and the one switched on speaks.
    EXPECT_EQ(radioHeard.heard, (std::vector<Message>{{18037, "true"}}));
}

TEST_F(Toggles, TogglesIgnoreOffsetAndInflateAndClonesKeepStateAndMessages)
{
    CheckBoxPane box(items, check, true);
    RadioButtonPane button(items, radio);
    ADMRect before{}, after{};
    items.GetBoundsRect(check, &before);
    int16_t point[2] = {5, 10};
    box.ListenToMessage(18101, point);
    box.ListenToMessage(18102, point);
    button.ListenToMessage(18101, point);
    items.GetBoundsRect(check, &after);
    // Both rectangles are spread into lists so that a failure prints all four edges.
    EXPECT_EQ(std::vector<int>({after.top, after.left, after.bottom, after.right}),
              std::vector<int>({before.top, before.left, before.bottom, before.right}));

    box.ChangeMessage(18037, 18400);
    // The copy sits on a new item of the same dialog. It takes over the value and the renamed
    // number, while its id is newly given and so equals the highest id in the dialog.
    std::unique_ptr<ItemPane> copy(box.Clone());
    ASSERT_NE(copy, nullptr);
    auto* clone = dynamic_cast<CheckBoxPane*>(copy.get());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->CheckMessage(), 18400);
    EXPECT_EQ(clone->SetMessage(), 18031);
    EXPECT_EQ(items.GetBooleanValue(clone->GetItemRef()), 1);
    EXPECT_EQ(items.GetID(clone->GetItemRef()), ItemADMPane::GetMaxID(dialog));
}

TEST_F(Toggles, TheFirstPreSelectionDeactivatesTheToggleOnce)
{
    CheckBoxPane box(items, check);
    // The box must hold the focus first, otherwise losing it could not be observed. Each settle
    // lets pending focus events run before the next step.
    items.Activate(check, true);
    qeltest::settle();
    items.SendNotify(check, kPreSelection);
    qeltest::settle();
    EXPECT_NE(wxWindow::FindFocus(), check);
    // The focus is moved to the dialog's hidden panel and not simply dropped.
    EXPECT_EQ(wxWindow::FindFocus(), dialogs.GetHiddenPanel(dialog));
    items.Activate(check, true);
    qeltest::settle();
    // The second notice goes the other way: the focus stays, because the pane gives it up only for
    // the first notice it gets.
    items.SendNotify(check, kPreSelection);
    qeltest::settle();
    EXPECT_EQ(wxWindow::FindFocus(), check);
}

TEST_F(Toggles, TheTriangleStepsOnEveryOtherNotificationThroughItsAllowedDirections)
{
    // Directions are numbered 0 left, 1 up, 2 right, 3 down, the same order as the flags. A step
    // looks for the next allowed number and wraps after 3: from 3 with left and down allowed it
    // goes 0, 3, 0. If no other direction is allowed the current one stays, and it is announced
    // all the same.
    struct Case {
        const char* name;
        int64_t start;
        std::array<bool, 4> allowed;        // left, up, right, down
        std::vector<std::string> announced; // after six notifications
        int64_t last;
    };
    const std::vector<Case> cases = {
        {"right and down", 2, {false, false, true, true}, {"3", "2", "3"}, 3},
        {"all four", 0, {true, true, true, true}, {"1", "2", "3"}, 3},
        {"down and left wrap", 3, {true, false, false, true}, {"0", "3", "0"}, 0},
        {"only the current", 1, {false, true, false, false}, {"1", "1", "1"}, 1},
        {"none allowed", 2, {false, false, false, false}, {"2", "2", "2"}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DisclosureTrianglePane triangle(items, item(1), c.start, c.allowed[0], c.allowed[1], c.allowed[2],
                                        c.allowed[3]);
        Recorder recorder(Recorder::Data::Int64);
        triangle.AddListener(&recorder);
        // Must not count as half of a pair. If it did, the six user changes below would fall out
        // of step and announce other directions.
        items.SendNotify(item(1), "ADM Bounds Changed Notifier"); // not a click
        // The first notification of each pair steps and announces, the second is swallowed, so six
        // give three announcements.
        for (int i = 0; i < 6; ++i)
            items.SendNotify(item(1), kUserChanged);
        std::vector<Message> expected;
        for (const std::string& d : c.announced)
            expected.push_back({18056, d});
        EXPECT_EQ(recorder.heard, expected);
        EXPECT_EQ(triangle.Direction(), c.last);
        // The recorder is declared after the triangle and so dies first; taking it off the list
        // keeps the pane from holding a listener that is gone.
        triangle.RemoveListener(&recorder);
        // The item goes with the pane: give the next case a fresh one.
        const ADMRect r{10, 10, 40, 50};
        dialogs.CreateItem(dialog, 1, "ADM User Type", &r, nullptr, nullptr, 0);
    }
}

TEST_F(Toggles, ATriangleCloneCarriesItsDirectionAndFlags)
{
    DisclosureTrianglePane triangle(items, item(1), 2, false, false, true, true, nullptr, true);
    triangle.ChangeMessage(18056, 18500);
    // A single notification already steps, from 2 to 3, so the copy is made in the middle of a
    // pair.
    items.SendNotify(item(1), kUserChanged);
    std::unique_ptr<ItemPane> copy(triangle.Clone());
    auto* clone = dynamic_cast<DisclosureTrianglePane*>(copy.get());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->Direction(), 3);
    EXPECT_EQ(clone->PushMessage(), 18500);
    Recorder recorder(Recorder::Data::Int64);
    clone->AddListener(&recorder);
    items.SendNotify(clone->GetItemRef(), kUserChanged);
    // The copy steps on its own first notification, from 3 on to 2, and uses the renamed number.
    // It therefore doesn't inherit the original's place within a pair.
    EXPECT_EQ(recorder.heard, (std::vector<Message>{{18500, "2"}}));
}

TEST_F(Toggles, ADisabledTriangleIsBlankAndAnEnabledOneDrawsItsTriangle)
{
    DisclosureTrianglePane off(items, item(1), 2, true, true, true, true, nullptr, false);
    DisclosureTrianglePane on(items, item(2), 2, true, true, true, true, nullptr, true);
    // Also serves as the reference below: pixels of the enabled triangle are compared with the
    // same positions in this blank one, so no background colour has to be known.
    Drawn blank(items, item(1), 40, 30);
    EXPECT_FALSE(items.IsEnabled(item(1)));
    EXPECT_TRUE(blank.uniform());
    Drawn drawn(items, item(2), 40, 30);
    EXPECT_FALSE(drawn.uniform());
    // The right-pointing triangle around the centre (19.5, 15): its middle
    // is painted, the corner is not.
    EXPECT_NE(drawn.at(19, 15), blank.at(19, 15));
    EXPECT_EQ(drawn.at(2, 2), blank.at(2, 2));
}

TEST_F(Toggles, AnIconCloneKeepsItsPictureAndFrame)
{
    IconPane icon(items, item(1), 100, true);
    std::unique_ptr<ItemPane> copy(icon.Clone());
    auto* clone = dynamic_cast<IconPane*>(copy.get());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->PictureID(), 100);
    // Framed: part 0 (white in the standard skin) on the item's edge.
    Drawn drawn(items, clone->GetItemRef(), 40, 30);
    // A pixel comes as alpha, red, green, blue, so index 1 is the red part. The point is the
    // middle of the top edge, which the frame covers.
    EXPECT_EQ(drawn.at(20, 0)[1], 255);
}

} // namespace
