// The dialog manager's error alert.

#include "qelADMBasic.h"
#include "qelADMMessage.h"

void qelADMBasicSuite4::ErrorAlert(const char* text, wxWindow* parent)
{
    qeladm::MessageBox(qelADMUtils::ADMStringToWX(text ? text : ""), wxString(), wxOK | wxICON_ERROR, parent);
}
