// The dialog manager's error alert, and the hook by which tests capture it
// instead of showing a modal box.

#include "qelADMBasic.h"

#include <wx/msgdlg.h>

namespace {
qelADMBasicSuite4::AlertHook gAlertHook = nullptr;
}

qelADMBasicSuite4::AlertHook qelADMBasicSuite4::SetErrorAlertHook(AlertHook hook)
{
    AlertHook previous = gAlertHook;
    gAlertHook = hook;
    return previous;
}

void qelADMBasicSuite4::ErrorAlert(const char* text, wxWindow* parent)
{
    const wxString message = qelADMUtils::ADMStringToWX(text ? text : "");
    if (gAlertHook) {
        gAlertHook(message.utf8_string());
        return;
    }
    wxMessageBox(message, wxString(), wxOK | wxICON_ERROR, parent);
}
