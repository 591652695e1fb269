/*
 * Exercises the number validators on real wx controls: correcting a field, moving values between
 * field and variable, and the check that follows when a field loses the focus. Each test sets up a
 * local validator and installs it on a control; wx stores a clone, so later calls go to the copy
 * that GetValidator returns. Messages are collected in a recorder, which lets the tests compare
 * their text and count.
 */
#include "ADMTestSupport.h"
#include "qelNumberValidator.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/frame.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

using qeladm::FloatingPointValidator;
using qeladm::IntegerValidator;

namespace {

// A shown frame with a text field, a combo box and a button.
class ValidatorWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "validators", wxPoint(10, 10), wxSize(300, 200));
        text = new wxTextCtrl(frame, wxID_ANY, "", wxPoint(0, 0), wxSize(100, 30));
        combo = new wxComboBox(frame, wxID_ANY, "", wxPoint(0, 40), wxSize(100, 30));
        button = new wxButton(frame, wxID_ANY, "ok", wxPoint(0, 80));
        frame->Show();
        wxTheApp->Yield(true);
    }
    void TearDown() override
    {
        // The children go with the frame, and so do the validator copies, which belong to their
        // windows.
        frame->Destroy();
        wxTheApp->Yield(true);
    }

    wxFrame* frame = nullptr;
    wxTextCtrl* text = nullptr;
    wxComboBox* combo = nullptr;
    wxButton* button = nullptr;
};

} // namespace

TEST_F(ValidatorWindows, ValidateCorrectsTheFieldAndExplains)
{
    // Accepted text is rewritten as well: "2.50" becomes "2.5", and "1,25" becomes "1.25" because
    // a comma counts as the decimal point. A value outside the limits goes to the nearer one, so
    // -3 in (-2.5, 10) becomes -2.5. An empty field is refused and set to the minimum with the
    // range check on, but passes as 0 with it off.
    struct Case {
        const char* typed;
        int precision;
        double min, max;
        bool check;
        bool result;
        const char* field;
        const char* message; // null: none
    } cases[] = {
        {"150", 2, 0, 100, true, false, "100",
         "150 is out of limits (0, 100). Defaulting to closest value: 100"},
        {"", 2, 5, 10, true, false, "5", "Invalid number. Defaulting to: 5"},
        {"", 2, 5, 10, false, true, "0", nullptr},
        {"abc", 2, 0, 10, true, false, "0", "Invalid number. Defaulting to: 0"},
        {"2.50", 2, 0, 10, true, true, "2.5", nullptr},
        {"1,25", 2, 0, 10, true, true, "1.25", nullptr},
        {"-3", 1, -2.5, 10, true, false, "-2.5",
         "-3 is out of limits (-2.5, 10). Defaulting to closest value: -2.5"},
    };
    for (const Case& c : cases) {
        // A text field and a combo box share their text functions through wxTextEntry and their
        // validator functions through wxWindow, two unrelated bases, so the loop keeps one pointer
        // of each kind to the same control.
        for (wxTextEntry* entry : {static_cast<wxTextEntry*>(text), static_cast<wxTextEntry*>(combo)}) {
            wxWindow* window = entry == text ? static_cast<wxWindow*>(text) : combo;
            FloatingPointValidator v(nullptr, c.precision);
            v.SetMin(c.min);
            v.SetMax(c.max);
            v.SetRangeCheck(c.check);
            // SetValidator clones its argument, so the limits must be set before this call; later
            // changes to v would not reach the control.
            window->SetValidator(v);
            // ChangeValue sends no text event, unlike SetValue, so the text arrives without any
            // event handling before Validate runs.
            entry->ChangeValue(c.typed);
            qeltest::RecordedMessages messages;
            EXPECT_EQ(window->GetValidator()->Validate(frame), c.result) << c.typed;
            EXPECT_EQ(entry->GetValue(), c.field) << c.typed;
            if (c.message) {
                ASSERT_EQ(messages.texts.size(), 1u) << c.typed;
                EXPECT_EQ(messages.texts[0], c.message);
                EXPECT_EQ(messages.captions[0], "");
                EXPECT_EQ(messages.styles[0], 0x100);
            } else {
                EXPECT_TRUE(messages.texts.empty()) << c.typed;
            }
        }
    }
}

TEST_F(ValidatorWindows, TransfersMoveTheVariableAndRefuseOtherWindows)
{
    int value = 7;
    // The installed copy reads and writes this same variable, so it has to outlive every transfer.
    IntegerValidator v(&value);
    v.ResetMinMax();
    v.SetMin(0);
    v.SetMax(10);
    v.SetRangeCheck(true);
    text->SetValidator(v);
    wxValidator* installed = text->GetValidator();
    EXPECT_TRUE(installed->TransferToWindow());
    EXPECT_EQ(text->GetValue(), "7");
    text->ChangeValue("9");
    EXPECT_TRUE(installed->TransferFromWindow());
    EXPECT_EQ(value, 9);
    // 11 is above the limit and "x" is no number; both are refused and the variable keeps 9, the
    // last good value.
    text->ChangeValue("11");
    EXPECT_FALSE(installed->TransferFromWindow());
    text->ChangeValue("x");
    EXPECT_FALSE(installed->TransferFromWindow());
    EXPECT_EQ(value, 9);

    // A button has no text to check: validation passes, so it does not block its window, but both
    // transfers fail.
    button->SetValidator(v);
    EXPECT_TRUE(button->GetValidator()->Validate(frame));
    EXPECT_FALSE(button->GetValidator()->TransferToWindow());
    EXPECT_FALSE(button->GetValidator()->TransferFromWindow());
}

TEST_F(ValidatorWindows, LeavingAFieldWithBadTextIsCorrectedAtIdleTime)
{
    FloatingPointValidator v(nullptr, 2);
    v.SetMin(0);
    v.SetMax(100);
    v.SetRangeCheck(true);
    text->SetValidator(v);
    text->ChangeValue("150");
    qeltest::RecordedMessages messages;

    // The event is built by hand and sent through the window's handler, which offers it to the
    // validator, so this test does not depend on the real keyboard focus.
    wxFocusEvent lost(wxEVT_KILL_FOCUS, text->GetId());
    lost.SetEventObject(text);
    text->GetEventHandler()->ProcessEvent(lost);
    EXPECT_TRUE(messages.texts.empty()) << "nothing happens before idle time";

    wxIdleEvent idle;
    idle.SetEventObject(text);
    text->GetEventHandler()->ProcessEvent(idle);
    ASSERT_EQ(messages.texts.size(), 1u);
    EXPECT_EQ(messages.texts[0], "150 is out of limits (0, 100). Defaulting to closest value: 100");
    EXPECT_EQ(text->GetValue(), "100");
    // The corrected text is left fully selected, from 0 to 3 for "100", so typing replaces it.
    long from = -1, to = -1;
    text->GetSelection(&from, &to);
    EXPECT_EQ(from, 0);
    EXPECT_EQ(to, 3);

    // The flags were cleared: a further idle time does nothing.
    wxIdleEvent again;
    again.SetEventObject(text);
    text->GetEventHandler()->ProcessEvent(again);
    EXPECT_EQ(messages.texts.size(), 1u);
}

TEST_F(ValidatorWindows, TypedTextIsCheckedWhenTheUserLeavesTheField)
{
    IntegerValidator v;
    v.ResetMinMax();
    v.SetMin(0);
    v.SetMax(10);
    v.SetRangeCheck(true);
    text->SetValidator(v);
    qeltest::RecordedMessages messages;
    frame->Raise();
    text->SetFocus();
    // Simulated keys go to whichever window has the focus, so the field must hold it before
    // anything is typed. The wait is bounded, and the assertion below stops the test if the focus
    // never arrives.
    for (int i = 0; i < 50 && wxWindow::FindFocus() != text; ++i)
        wxTheApp->Yield(true);
    ASSERT_EQ(wxWindow::FindFocus(), text);

    wxUIActionSimulator input;
    input.Text("42");
    // Tab moves the focus on and causes a real focus loss. Until then "42" may stand in the field
    // although the upper limit is 10.
    input.Char(WXK_TAB);
    // Yield delivers the simulated keys, ProcessIdle runs the postponed check and the sleep gives
    // the display time to pass events on. The loop ends at the first message, or after 200 rounds
    // with a failed assertion and no hang.
    for (int i = 0; i < 200 && messages.texts.empty(); ++i) {
        wxTheApp->Yield(true);
        wxTheApp->ProcessIdle();
        wxMilliSleep(1);
    }
    ASSERT_EQ(messages.texts.size(), 1u);
    EXPECT_EQ(messages.texts[0], "42 is out of limits (0, 10). Defaulting to closest value: 10");
    EXPECT_EQ(text->GetValue(), "10");
}
