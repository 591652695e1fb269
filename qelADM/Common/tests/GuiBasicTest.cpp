// The basic suite: alerts and question alerts, popup menus, tip windows,
// cursors and the small members.
#include "ADMTestSupport.h"
#include "TempDir.h"
#include "qelADMBasic.h"
#include "qelADMMessage.h"
#include "qelADMMessageDialog.h"

#include <gtest/gtest.h>
#include <qelsdk/PIUSupport.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/stattext.h>
#include <wx/uiaction.h>

namespace {

// What a question alert showed, and the button that answers it.
struct Shown {
    long style = 0;
    std::string yes, no, cancel, caption, message;
    // Starts at a number neither form of the alert expects (they give 1 or 2), so an index that
    // was not filled in fails the check.
    int escapeIndex = -2;
};

// Answers question alerts in place of a user for as long as it lives. The responder copies the
// dialog's texts and style into shown and returns the chosen button id at once. It holds a pointer
// to this object, so the object must stay where it is until its destructor puts the previous
// responder back.
class Questions {
public:
    explicit Questions(int answer)
        : _answer(answer)
    {
        _previous = qelADMMessageDialogCocoa::SetResponder([this](wxMessageDialog& d) {
            Shown s;
            s.style = d.GetMessageDialogStyle();
            s.yes = d.GetYesLabel().utf8_string();
            s.no = d.GetNoLabel().utf8_string();
            s.cancel = d.GetCancelLabel().utf8_string();
            s.caption = d.GetTitle().utf8_string();
            s.message = d.GetMessage().utf8_string();
            // The cast is unchecked and relies on the dialog class handing its own dialogs to its
            // responder.
            s.escapeIndex = static_cast<qelADMMessageDialogCocoa&>(d).GetCancelOrNoButtonIndex();
            shown.push_back(s);
            return _answer;
        });
    }
    ~Questions() { qelADMMessageDialogCocoa::SetResponder(std::move(_previous)); }
    void answer(int a) { _answer = a; }
    std::vector<Shown> shown;

private:
    int _answer;
    qelADMMessageDialogCocoa::Responder _previous;
};

// Masks a style down to its button bits, so that the icon bit does not disturb the comparison.
constexpr long kButtons = wxYES | wxNO | wxCANCEL | wxOK;

} // namespace

TEST(BasicSuite, QuestionAlertsInEachFormAndTheirReset)
{
    qelADMBasicSuite4 basic;
    basic.SetAlertTitle("My Plug-in");
    // The toolkit's own label of its Yes button.
    wxMessageDialog reference(nullptr, "", "", wxYES_NO | wxCANCEL);
    // Labels taken from the stock ids give the text in whatever language the toolkit runs, so the
    // test need not spell it out. This dialog is read and not shown.
    reference.SetYesNoCancelLabels(wxID_YES, wxID_NO, wxID_CANCEL);
    const std::string standardYes = reference.GetYesLabel().utf8_string();
    // One row is an alert and its outcome: pressed is the id the responder returns, buttons the
    // form expected, answer the alert's result. The meaning of Cancel depends on the form: with
    // Yes and No beside it the result is 2, with OK alone it is 0. An id that matches no button,
    // wxID_ANY, gives -1.
    struct Case {
        const char* first;
        const char* second;
        const char* third;
        int pressed;
        long buttons;
        int32 answer;
        const char* yes;
        const char* no;
    } cases[] = {
        {nullptr, nullptr, nullptr, wxID_YES, wxYES | wxNO | wxCANCEL, 1, nullptr, nullptr},
        {nullptr, nullptr, nullptr, wxID_NO, wxYES | wxNO | wxCANCEL, 0, nullptr, nullptr},
        {nullptr, nullptr, nullptr, wxID_CANCEL, wxYES | wxNO | wxCANCEL, 2, nullptr, nullptr},
        {"Replace", "Keep", nullptr, wxID_NO, wxYES | wxNO | wxCANCEL, 0, "Replace", "Keep"},
        {"Replace", "Keep", nullptr, wxID_CANCEL, wxYES | wxNO | wxCANCEL, 2, "Replace", "Keep"},
        {nullptr, nullptr, "", wxID_OK, wxOK | wxCANCEL, 1, nullptr, nullptr},
        {nullptr, nullptr, "", wxID_CANCEL, wxOK | wxCANCEL, 0, nullptr, nullptr},
        {nullptr, nullptr, nullptr, wxID_ANY, wxYES | wxNO | wxCANCEL, -1, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        // A new recorder for each row keeps shown at one entry, and its end of life at the foot of
        // the loop restores the responder before the next row installs its own.
        Questions questions(c.pressed);
        basic.SetAlertButtonText(c.first, c.second, c.third);
        EXPECT_EQ(basic.QuestionAlert("Replace the file?", nullptr), c.answer) << c.pressed;
        ASSERT_EQ(questions.shown.size(), 1u);
        const Shown& s = questions.shown[0];
        EXPECT_EQ(s.style & kButtons, c.buttons);
        EXPECT_TRUE(s.style & wxICON_QUESTION);
        EXPECT_EQ(s.caption, "My Plug-in");
        EXPECT_EQ(s.message, "Replace the file?");
        EXPECT_EQ(s.yes, c.yes ? std::string(c.yes) : standardYes);
        // The No label is compared just for rows that name it, since no standard text was taken
        // for it above.
        if (c.no) {
            EXPECT_EQ(s.no, c.no);
        }
        // Escape presses Cancel: the last button of both forms.
        EXPECT_EQ(s.escapeIndex, (c.buttons & wxYES) ? 2 : 1);
    }
    // The texts served one alert; the next shows the standard form.
    Questions after(wxID_YES);
    basic.SetAlertButtonText("Replace", "Keep", nullptr);
    basic.QuestionAlert("one", nullptr);
    basic.YesNoAlert("two", nullptr);
    ASSERT_EQ(after.shown.size(), 2u);
    EXPECT_EQ(after.shown[1].yes, standardYes);
    // YesNoAlert has a Cancel button too, so a caller has to expect a third answer.
    EXPECT_EQ(after.shown[1].style & kButtons, wxYES | wxNO | wxCANCEL);
}

TEST(BasicSuite, ErrorAndMessageAlertsShowOneButtonWithTheirIcon)
{
    qelADMBasicSuite4 basic;
    qeltest::RecordedMessages messages;
    // The three leading bytes are the UTF-8 byte order mark, which is dropped from the text shown.
    // The literal is split after it because the F of "Fehler" would otherwise be read as a further
    // hex digit of the escape.
    basic.ErrorAlert("\xEF\xBB\xBF" "Fehler \xC3\xBC", nullptr);
    // A title counts from the next alert on, so its place between the two calls decides which box
    // has the caption.
    basic.SetAlertTitle("Title");
    basic.MessageAlert("Done", nullptr);
    ASSERT_EQ(messages.texts.size(), 2u);
    EXPECT_EQ(messages.texts[0], "Fehler \xC3\xBC");
    EXPECT_EQ(messages.styles[0], wxICON_ERROR);
    EXPECT_EQ(messages.captions[0], "");
    EXPECT_EQ(messages.styles[1], wxICON_INFORMATION);
    EXPECT_EQ(messages.captions[1], "Title");
}

TEST(BasicSuite, PopupMenusSetTheActiveEntryOfTheirList)
{
    qelADMBasicSuite4 basic;
    qelADMListSuite lists;
    qelADMEntrySuite entries;
    auto* frame = new wxFrame(nullptr, wxID_ANY, "host");
    qelADMList* list = nullptr;
    EXPECT_EQ(basic.CreateMenu(&list), 0);
    ASSERT_NE(list, nullptr);
    for (int i = 0; i < 3; ++i) {
        qelADMEntry* e = lists.InsertEntry(list, i);
        entries.SetText(e, i == 1 ? "" : "item");
        entries.SetID(e, i);
    }
    // The middle entry becomes a separator but keeps its place, so the entry after it still has
    // index 2.
    entries.MakeSeparator(lists.IndexEntry(list, 1), true);

    int answer = wxID_NONE;
    // The responder stands for the user's choice and holds answer by reference, so each
    // DisplayMenu below sees the value assigned just before it.
    auto previous = qeladm::SetMenuResponder([&](wxMenu&) { return answer; });
    EXPECT_EQ(basic.DisplayMenu(list, frame, ADMPoint{10, 20}), 0);
    EXPECT_EQ(lists.GetActiveEntry(list), nullptr);
    // Menu ids are the entry's index plus one, separators counted: 3 chooses index 2, the last
    // entry.
    answer = 3;
    basic.DisplayMenu(list, frame, ADMPoint{10, 20});
    ASSERT_NE(lists.GetActiveEntry(list), nullptr);
    EXPECT_EQ(entries.GetIndex(lists.GetActiveEntry(list)), 2);
    answer = wxID_NONE; // dismissed: the active entry stays
    basic.DisplayMenu(list, frame, ADMPoint{10, 20});
    EXPECT_EQ(entries.GetID(lists.GetActiveEntry(list)), 2);
    // The responder refers to a local variable of this test, so it has to be replaced before the
    // test returns.
    qeladm::SetMenuResponder(previous);
    EXPECT_EQ(basic.DestroyMenu(list), 0);
    EXPECT_EQ(basic.DestroyMenu(nullptr), 0);
    frame->Destroy();
}

TEST(BasicSuite, TipWindowsSitBesideThePointer)
{
    qelADMBasicSuite4 basic;
    wxUIActionSimulator input;
    const wxPoint before = wxGetMousePosition();
    input.MouseMove(100, 200);
    // The simulated move reaches the toolkit through the event queue, so the loop yields until the
    // position is seen. The limit of 500 rounds keeps a display without a pointer from hanging the
    // test; the assertion below then fails.
    for (int i = 0; i < 500 && wxGetMousePosition() != wxPoint(100, 200); ++i)
        wxTheApp->Yield(true);
    ASSERT_EQ(wxGetMousePosition(), wxPoint(100, 200));
    wxWindow* tip = basic.CreateTipWindow(nullptr, "Tip");
    ASSERT_NE(tip, nullptr);
    // The window is placed 20 to the right of the pointer and 10 below it: 100 + 20 and 200 + 10.
    EXPECT_EQ(tip->GetPosition(), wxPoint(120, 210));
    EXPECT_EQ(static_cast<wxFrame*>(tip)->GetTitle(), "Tip Window");
    EXPECT_EQ(tip->GetBackgroundColour(), *wxBLACK);
    auto* label = dynamic_cast<wxStaticText*>(tip->GetChildren().front());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetForegroundColour(), *wxWHITE);
    // The width is kept to show that new text makes the window fit itself again, and does not just
    // change the label.
    const int narrow = tip->GetSize().x;
    basic.SetTipWindowText(tip, "A much longer tip text");
    EXPECT_EQ(label->GetLabel(), "A much longer tip text");
    EXPECT_GT(tip->GetSize().x, narrow);
    basic.DestroyTipWindow(tip);
    // Top-level windows are deleted in idle time, so a few rounds are run here to keep the tip
    // from lingering into the next test.
    for (int i = 0; i < 3; ++i)
        wxTheApp->ProcessIdle();
    // The pointer goes back where the other window tests expect it.
    input.MouseMove(before);
    for (int i = 0; i < 500 && wxGetMousePosition() != before; ++i)
        wxTheApp->Yield(true);
}

TEST(BasicSuite, CursorsAreRememberedPerControl)
{
    qeltest::TempDir dir;
    dir.write("Cursor.plugin/Contents/Resources/pen.png", qeltest::pngBytes(16, 16, 0, 0, 0, 1));
    SPPlatformFileSpecification spec;
    ASSERT_EQ(SPFileSpecFromPath((dir.path() / "Cursor.plugin").c_str(), &spec), 0);
    // The number points to no object; it serves as the key under which the bundle's path is
    // registered, and the last line of the test removes it.
    const SPPluginRef plugin = reinterpret_cast<SPPluginRef>(uintptr_t(0xC5));
    qelADMBasicSuite4::SetPluginFileSpec(plugin, spec);

    qelADMBasicSuite4 basic;
    auto* frame = new wxFrame(nullptr, wxID_ANY, "host");
    auto* button = new wxButton(frame, wxID_ANY, "b");
    // The result tells whether the cursor changed: 1 for a new name, 0 for the name the control
    // already has.
    EXPECT_EQ(basic.SetCursor(button, plugin, "Photoshop Cursor Hand", "", 0, 0), 1);
    EXPECT_EQ(basic.SetCursor(button, plugin, "Photoshop Cursor Hand", "", 0, 0), 0);
    EXPECT_STREQ(basic.GetItemCursor(button), "Photoshop Cursor Hand");
    EXPECT_EQ(basic.SetCursor(button, plugin, "pen", "png", 3, 4), 1);
    EXPECT_TRUE(button->GetCursor().IsOk());
    // Neither stock nor in the bundle: the empty cursor.
    EXPECT_EQ(basic.SetCursor(button, plugin, "missing", "png", 0, 0), 1);
    EXPECT_FALSE(button->GetCursor().IsOk());
    // Without a control nothing changes, so the answer is 0 as for a repeated name.
    EXPECT_EQ(basic.SetCursor(nullptr, plugin, "Photoshop Cursor Hand", "", 0, 0), 0);
    EXPECT_STREQ(basic.GetItemCursor(frame), "");

    ADMRGBColor colour{1, 2, 3};
    // The conversion answers 0 and leaves the caller's colour as it was.
    EXPECT_EQ(basic.ADMColorToRGBColor(5, &colour), 0);
    EXPECT_EQ(colour.red, 1);
    EXPECT_EQ(basic.GetActiveWindow(), nullptr);
    ADMRect bounds{};
    EXPECT_EQ(basic.GetWorkspaceBounds(&bounds), 1);
    EXPECT_EQ(bounds.right - bounds.left, wxGetClientDisplayRect().width);
    float value = 0;
    // A comma is accepted as the decimal separator, and 1 reports that the text was a number.
    EXPECT_EQ(basic.StringToValue("2,5", &value, 0), 1);
    EXPECT_EQ(value, 2.5f);
    char text[16];
    // With the last argument true the two decimals are filled up with zeros; left out, trailing
    // zeros are dropped, so the same 2.5 gives "2.50" here and "2.5" below.
    basic.ValueToString(2.5f, text, sizeof text, 0, 2, false, true);
    EXPECT_STREQ(text, "2.50");
    basic.ValueToString(2.5f, text, sizeof text, 0, 2, false);
    EXPECT_STREQ(text, "2.5");
    frame->Destroy();
    for (int i = 0; i < 3; ++i)
        wxTheApp->ProcessIdle();
    qelADMBasicSuite4::CleanUpPlugin(plugin);
}
