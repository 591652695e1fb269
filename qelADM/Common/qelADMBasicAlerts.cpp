// The basic suite's alerts, popup menus, tip windows, cursors and odds and
// ends.
#include "qelADMBasic.h"
#include "qelADMTesting.h"

#include "qelADMDisplay.h"
#include "qelADMMessage.h"
#include "qelADMMessageDialog.h"

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/thread.h>
#include <wx/utils.h>

namespace {

// These texts are read in the C library's current multibyte encoding, unlike the alert's message,
// which goes through ADMStringToWX. Null gives an empty string.
wxString eightBit(const char* text)
{
    return text ? wxString(text, wxConvLibc) : wxString();
}

} // namespace

void qelADMBasicSuite4::Beep()
{
    qeladm::CountBeep();
    wxBell();
}

// Units and flag have no effect here. This form fixes keepZeros to false; the longer one passes
// the caller's choice on.
void qelADMBasicSuite4::ValueToString(float value, char* buffer, int32 length, ADMUnits, int32 precision, bool)
{
    qelADMUtils::ValueToString(value, buffer, length, precision, false);
}

void qelADMBasicSuite4::ValueToString(float value, char* buffer, int32 length, ADMUnits, int32 precision, bool,
                                      bool keepZeros)
{
    qelADMUtils::ValueToString(value, buffer, length, precision, keepZeros);
}

int32 qelADMBasicSuite4::StringToValue(const char* text, float* value, ADMUnits)
{
    return qelADMUtils::StringToValue(text, value) ? 1 : 0;
}

void qelADMBasicSuite4::ErrorAlert(const char* text, wxWindow* parent)
{
    qeladm::MessageBox(qelADMUtils::ADMStringToWX(text), eightBit(m_alertTitle), wxICON_ERROR, parent);
}

void qelADMBasicSuite4::MessageAlert(const char* text, wxWindow* parent)
{
    qeladm::MessageBox(qelADMUtils::ADMStringToWX(text), eightBit(m_alertTitle), wxICON_INFORMATION, parent);
}

// Builds the button style from the three stored texts, asks through a message box or a dialog, and
// reduces both kinds of answer to 1, 0, 2 or -1. The window argument is not used.
int32 qelADMBasicSuite4::QuestionAlert(const char* text, wxWindow*)
{
    // Null counts as present (standard label) and only "" removes a button. With no texts set, all
    // three are present and the alert is Yes/No/Cancel.
    auto present = [](const char* t) { return !t || *t; };
    long style = 0;
    if (present(m_buttonTexts[0]))
        style |= wxYES;
    if (present(m_buttonTexts[1]))
        style |= wxNO;
    const bool yesNoCancel = present(m_buttonTexts[2]);
    if (yesNoCancel) {
        style |= wxCANCEL;
    } else {
        // Without a third button the question becomes OK/Cancel. The texts ("Save", "Skip", "")
        // first give wxYES | wxNO, which turns into wxOK | wxCANCEL, and the second button then
        // answers wxID_CANCEL.
        if (style & wxYES)
            style = (style & ~wxYES) | wxOK;
        if (style & wxNO)
            style = (style & ~wxNO) | wxCANCEL;
    }
    style |= wxICON_QUESTION;
    // Stays -1 when the question cannot be asked, as off the main thread without a display, or
    // when the message box gives an answer not listed below.
    int answer = -1;
    if (!qeladm::DisplayOpen() &&
        (qeladm::HasMessageResponder() || !qelADMMessageDialogCocoa::HasResponder())) {
        // Without a display GTK makes no message dialog (destroying one it
        // never showed complains on the standard error): the question goes
        // the way of the message boxes, to their responder (the host's) or
        // to the standard error, unless only a question responder is set,
        // which is handed the dialog itself.
        if (wxThread::IsMain())
            switch (qeladm::MessageBox(qelADMUtils::ADMStringToWX(text), eightBit(m_alertTitle), style,
                                       nullptr)) {
            // The message box answers with style flags, the dialog with window ids; the flags are
            // turned into ids so that one switch below serves both.
            case wxOK:
                answer = wxID_OK;
                break;
            case wxYES:
                answer = wxID_YES;
                break;
            case wxNO:
                answer = wxID_NO;
                break;
            case wxCANCEL:
                answer = wxID_CANCEL;
                break;
            }
    } else {
        qelADMMessageDialogCocoa dialog(nullptr, qelADMUtils::ADMStringToWX(text), eightBit(m_alertTitle),
                                        style);
        // An empty text takes the stock label too; its button is already left out through the
        // style.
        auto label = [](const char* t, int stock) {
            return t && *t ? wxMessageDialog::ButtonLabel(eightBit(t)) : wxMessageDialog::ButtonLabel(stock);
        };
        dialog.SetYesNoCancelLabels(label(m_buttonTexts[0], wxID_YES), label(m_buttonTexts[1], wxID_NO),
                                    label(m_buttonTexts[2], wxID_CANCEL));
        answer = dialog.ShowModal();
    }
    // The texts serve one question only. Clearing them also drops the borrowed pointers, which the
    // caller may release once the alert has returned.
    m_buttonTexts[0] = m_buttonTexts[1] = m_buttonTexts[2] = nullptr;
    switch (answer) {
    case wxID_OK:
    case wxID_YES:
        return 1;
    case wxID_NO:
        return 0;
    case wxID_CANCEL:
        // Cancel is the third button of a Yes/No/Cancel alert (2) but stands in for No in an
        // OK/Cancel one (0).
        return yesNoCancel ? 2 : 0;
    default:
        return -1;
    }
}

void qelADMBasicSuite4::SetAlertButtonText(const char* first, const char* second, const char* third)
{
    // Only the pointers are kept, so the three texts have to stay alive until the next
    // QuestionAlert has returned.
    m_buttonTexts[0] = first;
    m_buttonTexts[1] = second;
    m_buttonTexts[2] = third;
}

void qelADMBasicSuite4::SetAlertTitle(const char* title)
{
    // The pointer is read at every later alert, so the title has to live until another one, or
    // null, is set.
    m_alertTitle = title;
}

int32 qelADMBasicSuite4::GetWorkspaceBounds(ADMRect* bounds)
{
    *bounds = qelADMUtils::wxRectToADM(wxGetClientDisplayRect());
    return 1;
}

// The caller receives the new list and gives it back through DestroyMenu.
int32 qelADMBasicSuite4::CreateMenu(qelADMList** list)
{
    *list = new qelADMListMenu(new wxMenu());
    return 0;
}

int32 qelADMBasicSuite4::DisplayMenu(qelADMList* list, wxWindow* dialog, ADMPoint point)
{
    // Only lists made over a menu can pop up. Another kind of list, or a null dialog, shows
    // nothing and still returns 0.
    auto* listMenu = dynamic_cast<qelADMListMenu*>(list);
    wxASSERT(listMenu);
    if (!listMenu || !dialog)
        return 0;
    qeladm::PopupMenu(dialog, *listMenu->GetMenu(), wxPoint(point.h, point.v));
    return 0;
}

int32 qelADMBasicSuite4::DestroyMenu(qelADMList* list)
{
    delete list;
    return 0;
}

int32 qelADMBasicSuite4::SetCursor(wxWindow* control, SPPluginRef plugin, const char* name, const char* type,
                                   int32 hotSpotX, int32 hotSpotY)
{
    const std::string wanted = name ? name : "";
    auto it = m_itemCursors.find(control);
    // Only the name is compared: a call with the same name but another type or hot spot changes
    // nothing.
    if (it != m_itemCursors.end() && it->second == wanted)
        return 0;
    if (!qelADMUtils::SetCursor(control, GetPluginFileSpec(plugin), name, type, hotSpotX, hotSpotY))
        return 0;
    // Remembered only after the cursor was really set, so a failed attempt is tried again at the
    // next call.
    m_itemCursors[control] = wanted;
    return 1;
}

// The pointer belongs to the stored entry and holds until the control's next cursor change; a
// control without an entry gives "".
const char* qelADMBasicSuite4::GetItemCursor(wxWindow* control)
{
    auto it = m_itemCursors.find(control);
    return it == m_itemCursors.end() ? "" : it->second.c_str();
}

wxWindow* qelADMBasicSuite4::CreateTipWindow(wxWindow* parent, const char* text)
{
    auto* tip = new wxFrame(parent, wxID_ANY, "Tip Window", wxDefaultPosition, wxDefaultSize, wxFRAME_TOOL_WINDOW);
    tip->SetBackgroundColour(*wxBLACK);
    // On the scale of 0 to 255, 190 leaves the window about three quarters opaque.
    tip->SetTransparent(190);
    tip->SetWindowVariant(wxWINDOW_VARIANT_MINI);
    auto* label = new wxStaticText(tip, wxID_ANY, qelADMUtils::ADMStringToWX(text));
    label->SetForegroundColour(*wxWHITE);
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(label, 0, wxALL, 3);
    tip->SetSizerAndFit(sizer);
    // Set off from the pointer so that the tip does not lie under it: a mouse at (100, 200) puts
    // the corner at (120, 210).
    tip->Move(wxGetMousePosition() + wxPoint(20, 10));
    tip->Show();
    return tip;
}

void qelADMBasicSuite4::RepositionTipWindowToMouse(wxWindow* tip)
{
    if (tip)
        tip->Move(wxGetMousePosition() + wxPoint(20, 10));
}

void qelADMBasicSuite4::SetTipWindowText(wxWindow* tip, const char* text)
{
    if (!tip)
        return;
    // Relies on CreateTipWindow making the label the frame's first child. A first child of another
    // kind is left alone.
    const wxWindowList& children = tip->GetChildren();
    if (!children.empty())
        if (auto* label = dynamic_cast<wxStaticText*>(children.front()))
            label->SetLabel(qelADMUtils::ADMStringToWX(text));
    // The frame is sized anew, as the new text may be longer or shorter than the old one.
    tip->Fit();
}

void qelADMBasicSuite4::DestroyTipWindow(wxWindow* tip)
{
    // A frame is not deleted on the spot: wx puts it on a list and deletes it when the event loop
    // is idle.
    if (tip)
        tip->Destroy();
}

void qelADMBasicSuite4::YieldInstance()
{
    // The argument true makes a yield inside another yield return quietly instead of raising an
    // assertion.
    if (wxTheApp)
        wxTheApp->Yield(true);
}
