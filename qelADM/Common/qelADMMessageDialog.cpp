/*
 * Runs a modal question through one of three routes: the installed responder, a written alert when
 * no display is open, or the native dialog. The responder is process-wide and shared by all
 * dialogs of this class.
 */
#include "qelADMMessageDialog.h"

#include "qelADMDisplay.h"
#include "qelADMResponderSlot.h"

#include <wx/thread.h>

namespace {

qelADMMessageDialogCocoa::Responder& responder()
{
    static qelADMMessageDialogCocoa::Responder r;
    return r;
}

} // namespace

qelADMMessageDialogCocoa::qelADMMessageDialogCocoa(wxWindow* parent, const wxString& message,
                                                   const wxString& caption, long style, const wxPoint&)
    : wxMessageDialog(parent, message, caption, style, wxDefaultPosition)
{
}

int qelADMMessageDialogCocoa::GetCancelOrNoButtonIndex() const
{
    // Yes, No and Cancel give 2, Yes and No give 1, OK and Cancel give 1, and OK alone gives -1.
    const long style = GetMessageDialogStyle();
    if (style & wxYES_NO) {
        if (style & wxCANCEL)
            return 2;
        return 1;
    }
    return (style & wxCANCEL) ? 1 : -1;
}

int qelADMMessageDialogCocoa::ShowModal()
{
    // Alerts are shown on the GUI thread only.
    if (!wxThread::IsMain())
        return -1;
    // Comes after the thread check, so a call off the main thread gets -1 even with a responder
    // set.
    if (responder())
        return responder()(*this);
    if (!qeladm::DisplayOpen()) {
        qeladm::WriteUnshownAlert(GetTitle(), GetMessage());
        // Nobody can press a button here, so the answer is the most cautious one the style offers,
        // Cancel before No before OK.
        const long style = GetMessageDialogStyle();
        return (style & wxCANCEL) ? wxID_CANCEL : (style & wxNO) ? wxID_NO : wxID_OK;
    }
    // The native dialog answers Escape with its Cancel (or No) response.
    return wxMessageDialog::ShowModal();
}

bool qelADMMessageDialogCocoa::HasResponder()
{
    return bool(responder());
}

qelADMMessageDialogCocoa::Responder qelADMMessageDialogCocoa::SetResponder(Responder r)
{
    return qeladm::ExchangeResponder(responder(), std::move(r));
}
