// Item texts and values: limits, precision, increments and arrow-key
// stepping on the controls of a loaded dialog, and the allowed characters of
// a field under real key presses.
#include "GuiItemSupport.h"
#include "qelNumberValidator.h"

#include <wx/checkbox.h>
#include <wx/scrolbar.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>
#include <wx/valtext.h>

#include <cstring>

namespace {

using qeltest::ItemDialog;

// A key press of the code on the control (Shift held when asked).
bool press(wxWindow* window, int code, bool shift = false)
{
    wxKeyEvent e(wxEVT_KEY_DOWN);
    e.m_keyCode = code;
    e.m_shiftDown = shift;
    e.SetEventObject(window);
    return window->GetEventHandler()->ProcessEvent(e);
}

} // namespace

TEST_F(ItemDialog, TextsAndOnOffStates)
{
    auto* field = item<wxTextCtrl>(3);
    auto* label = item(10);
    auto* check = item(11);
    items.SetText(field, "\xEF\xBB\xBF" "caf\xC3\xA9");
    EXPECT_EQ(field->GetValue(), wxString::FromUTF8("caf\xC3\xA9"));
    EXPECT_FALSE(field->IsModified());
    items.SetText(label, "caf\x8E"); // Mac Roman
    EXPECT_EQ(label->GetLabel(), wxString::FromUTF8("caf\xC3\xA9"));
    char buffer[16];
    items.GetText(label, buffer, sizeof buffer);
    EXPECT_EQ(qeltest::terminated(buffer, sizeof buffer), std::string("\xEF\xBB\xBF" "caf\xC3\xA9\0", 9));
    EXPECT_EQ(items.GetTextLength(label), 4);

    items.SetBooleanValue(check, 5);
    EXPECT_EQ(items.GetBooleanValue(check), 1);
    items.SetBooleanValue(check, 0);
    EXPECT_EQ(items.GetBooleanValue(check), 0);
    EXPECT_EQ(items.GetBooleanValue(field), 0);

    // Alignment flags add up; centre wins when both are there.
    items.SetJustify(label, 1);
    items.SetJustify(label, 2);
    EXPECT_TRUE(label->GetWindowStyleFlag() & wxALIGN_RIGHT);
    EXPECT_EQ(items.GetJustify(label), 1);
    EXPECT_EQ(items.GetJustify(field), 0);

    items.SetMaxTextLength(check, 3); // not a field: nothing
    items.SetAllowedChars(check, "abc");
    EXPECT_EQ(check->GetValidator(), nullptr);
    items.SetAllowedChars(field, "0123");
    auto* allowed = dynamic_cast<wxTextValidator*>(field->GetValidator());
    ASSERT_NE(allowed, nullptr);
    EXPECT_EQ(allowed->GetCharIncludes(), "0123");
}

// Typed through the window system, a field with allowed characters takes
// those and drops the others, whether it had a text validator before or not.
TEST_F(ItemDialog, TypedKeysOutsideTheAllowedCharactersAreDropped)
{
    auto* field = item<wxTextCtrl>(3);
    ASSERT_NE(field, nullptr);
    show();
    const struct {
        const char* name;
        bool hadValidator;
        const char* allowed;
        const char* typed;
        const char* kept;
    } rows[] = {
        {"a plain field", false, "0123", "1a2-b 3", "123"},
        {"a field with its own text validator", true, "0123456789ABCDEFabcdef", "fG0z9A", "f09A"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        field->SetValidator(wxDefaultValidator);
        if (row.hadValidator)
            field->SetValidator(wxTextValidator(wxFILTER_INCLUDE_CHAR_LIST));
        field->ChangeValue("");
        items.SetAllowedChars(field, row.allowed);
        field->SetFocus();
        qeltest::runUntil([&] { return wxWindow::FindFocus() == field; });
        ASSERT_EQ(wxWindow::FindFocus(), field);
        wxUIActionSimulator input;
        ASSERT_TRUE(input.Text(row.typed));
        // The keys arrive in order: once the last one, which is allowed, is
        // in, every earlier key has been filtered.
        const wxString last(row.typed[std::strlen(row.typed) - 1]);
        qeltest::runUntil([&] { return field->GetValue().EndsWith(last); });
        EXPECT_EQ(field->GetValue().utf8_string(), row.kept);
    }
    field->SetValidator(wxDefaultValidator);
}

TEST_F(ItemDialog, FloatValuesFollowPrecisionAndLimits)
{
    auto* field = item<wxTextCtrl>(3);
    qeltest::RecordedMessages messages;
    struct Case {
        int precision;
        qelADMItemSuite::Limits limits;
        float value;
        const char* shown;
    } cases[] = {
        {2, {-1.0f, -1.0f}, 2.50f, "2.5"},
        {2, {0.0f, 1.0f}, 2.50f, "1"},
        {1, {-1.0f, -1.0f}, 0.25f, "0.2"},
        {-1, {-1.0f, 5.0f}, 7.0f, "7"}, // one side set: no clamping
    };
    for (const Case& c : cases) {
        items.SetItemLimits(field, c.limits);
        if (c.precision != -1)
            items.SetPrecision(field, c.precision);
        items.SetFloatValue(field, c.value);
        EXPECT_EQ(field->GetValue(), c.shown) << c.value;
    }
    EXPECT_NE(dynamic_cast<qeladm::FloatingPointValidator*>(field->GetValidator()), nullptr);
    items.SetPrecision(field, -1);
    EXPECT_EQ(items.GetPrecision(field), 1);

    // Reading: commas are points, an empty field is 0, limits clamp.
    items.SetItemLimits(field, {-1.0f, -1.0f});
    items.SetMinFloatValue(field, 0);
    items.SetText(field, "5");
    EXPECT_EQ(items.GetFloatValue(field), 5.0f);
    items.SetMaxFloatValue(field, 1);
    EXPECT_EQ(items.GetFloatValue(field), 1.0f);
    EXPECT_EQ(items.GetMaxFloatValue(field), 1.0f);
    items.SetItemLimits(field, {-1.0f, -1.0f});
    items.SetText(field, "1,5");
    EXPECT_EQ(items.GetFloatValue(field), 1.5f);
    items.SetText(field, "");
    EXPECT_EQ(items.GetFloatValue(field), 0.0f);
    EXPECT_TRUE(messages.texts.empty());

    // The precision is for text fields only.
    items.SetPrecision(item(10), 2);
    EXPECT_EQ(items.GetPrecision(item(10)), -1);
    EXPECT_EQ(qeltest::logged().back(), "Precision can only be set to wxTextCtrl");
}

TEST_F(ItemDialog, IntegerValuesOfEachKindOfControl)
{
    auto* field = item<wxTextCtrl>(3);
    auto* slider = item<wxSlider>(9);
    auto* label = item(10);
    qeltest::RecordedMessages messages;

    items.SetIntValue(field, 42);
    EXPECT_EQ(field->GetValue(), "42");
    EXPECT_NE(dynamic_cast<qeladm::IntegerValidator*>(field->GetValidator()), nullptr);
    EXPECT_EQ(items.GetIntValue(field), 42);
    items.SetText(field, "12a");
    EXPECT_EQ(items.GetIntValue(field), 0);
    ASSERT_EQ(messages.texts.size(), 1u);
    EXPECT_EQ(messages.texts[0], "Invalid number. Defaulting to: 0");
    EXPECT_EQ(messages.styles[0], wxICON_EXCLAMATION);
    EXPECT_EQ(messages.captions[0], "");

    items.SetIntValue(label, 7);
    EXPECT_EQ(label->GetLabel(), "7");
    EXPECT_EQ(items.GetIntValue(label), 7);

    items.SetMinMaxIntValue(slider, 10, 50);
    items.SetIntValue(slider, 30);
    EXPECT_EQ(items.GetIntValue(slider), 30);
    EXPECT_EQ(items.GetMinIntValue(slider), 10);
    EXPECT_EQ(items.GetMaxIntValue(slider), 50);
    EXPECT_EQ(items.GetMinIntValue(field), -1);
    items.SetFloatValue(slider, 20.7f);
    EXPECT_EQ(items.GetFloatValue(slider), 20.0f);

    // A control that holds no number.
    messages.texts.clear();
    EXPECT_EQ(items.GetFloatValue(item(11)), 0.0f);
    EXPECT_EQ(items.GetFloatValue(item<wxScrollBar>(8)), 0.0f);
    EXPECT_EQ(messages.texts, (std::vector<std::string>{"Invalid number. Defaulting to: 0.0",
                                                         "Invalid number. Defaulting to: 0.0"}));
}

TEST_F(ItemDialog, ScrollBarsTranslateByTheirMinimum)
{
    auto* bar = item<wxScrollBar>(8);
    // A value set before any range is kept, and brought into the first range.
    items.SetIntValue(bar, 5);
    EXPECT_EQ(items.GetIntValue(bar), 5);

    items.SetMinMaxIntValue(bar, 10, 20);
    EXPECT_EQ(bar->GetThumbSize(), 100);
    EXPECT_EQ(bar->GetRange(), 110);
    EXPECT_EQ(items.GetIntValue(bar), 10);
    EXPECT_EQ(bar->GetThumbPosition(), 0);
    items.SetIntValue(bar, 15);
    EXPECT_EQ(bar->GetThumbPosition(), 5);
    EXPECT_EQ(items.GetIntValue(bar), 15);
    EXPECT_EQ(items.GetItemLimits(bar), qelADMItemSuite::Limits(10.0f, 20.0f));
    items.SetMinMaxIntValue(bar, 3, 3); // nothing
    EXPECT_EQ(items.GetItemLimits(bar), qelADMItemSuite::Limits(10.0f, 20.0f));
    // A new minimum keeps the value where it was.
    items.SetMinMaxIntValue(bar, 12, 30);
    EXPECT_EQ(items.GetIntValue(bar), 15);
    EXPECT_EQ(bar->GetThumbPosition(), 3);
}

TEST_F(ItemDialog, AScrollBarWithoutARangeKeepsItsValueUntilItGetsOne)
{
    const ADMRect r{60, 300, 160, 316};
    auto* bar = dialogs.CreateItem(dialog, 41, "ADM Scrollbar Type", &r, nullptr, nullptr, wxSB_VERTICAL);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(items.GetIntValue(bar), 0);
    items.SetMinMaxIntValue(bar, 0, 0);
    items.SetIntValue(bar, 100);
    EXPECT_EQ(items.GetIntValue(bar), 100);
    items.SetMinMaxIntValue(bar, 0, 500);
    EXPECT_EQ(items.GetIntValue(bar), 100);
    EXPECT_EQ(dynamic_cast<wxScrollBar*>(bar)->GetThumbPosition(), 100);
}

TEST_F(ItemDialog, ArrowKeysStepANumericFieldWithinItsRange)
{
    auto* field = item<wxTextCtrl>(3);
    items.SetFloatValue(field, 1.5f);
    items.SetSmallIncrement(field, 0.5f);
    EXPECT_EQ(items.GetLargeIncrement(field), 10.0f);
    int changes = 0;
    field->Bind(wxEVT_TEXT, [&](wxCommandEvent& e) {
        ++changes;
        e.Skip();
    });
    struct Case {
        int key;
        bool shift;
        const char* after;
    } cases[] = {{WXK_UP, false, "2"}, {WXK_DOWN, false, "1.5"}, {WXK_UP, true, "11.5"}};
    for (const Case& c : cases) {
        EXPECT_TRUE(press(field, c.key, c.shift)); // taken, not left to the field
        EXPECT_EQ(field->GetValue(), c.after);
    }
    EXPECT_EQ(changes, 3);

    // A step that would leave the range does nothing.
    auto* whole = item<wxTextCtrl>(14);
    items.SetMinMaxIntValue(whole, 0, 100);
    items.SetIntValue(whole, 5);
    EXPECT_TRUE(press(whole, WXK_DOWN, true));
    EXPECT_EQ(whole->GetValue(), "5");
    EXPECT_TRUE(press(whole, WXK_UP, true));
    EXPECT_EQ(whole->GetValue(), "15");
    // Other keys go on to the field.
    EXPECT_FALSE(press(whole, 'a'));
    // Stepping attached the suite to the dialog.
    EXPECT_EQ(qelADMItemSuite::OfDialog(dialog), &items);
}
