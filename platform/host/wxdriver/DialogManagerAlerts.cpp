/*
 * Answers the toolkit's message boxes and message dialogs with a button number from the host's
 * responders, journalling each, for as long as the object lives.
 */
#include "DialogManagerAlerts.h"

#include "Host.h"

#include <wx/defs.h>

#include <mutex>
#include <string>

namespace qelhost {

DialogManagerAlerts::DialogManagerAlerts(Host& host) : _host(host)
{
    _formerMessages = qeladm::SetMessageResponder([this](const wxString& message, const wxString&, long style) {
        const int32_t button = answer(message);
        // Button 2 is No in a box with Yes and No, Cancel in one with only OK and Cancel, and OK
        // in one with OK alone.
        if (button == 2 && (style & wxYES_NO))
            return int(wxNO);
        if (button == 3 || (button == 2 && (style & wxCANCEL)))
            return int(wxCANCEL);
        return int((style & wxYES_NO) ? wxYES : wxOK);
    });
    _formerQuestions = qelADMMessageDialogCocoa::SetResponder([this](wxMessageDialog& dialog) {
        const long style = dialog.GetMessageDialogStyle();
        const int32_t button = answer(dialog.GetMessage());
        if (button == 2 && (style & wxNO))
            return int(wxID_NO);
        if (button == 3 || (button == 2 && (style & wxCANCEL)))
            return int(wxID_CANCEL);
        return int((style & wxYES) ? wxID_YES : wxID_OK);
    });
}

DialogManagerAlerts::~DialogManagerAlerts()
{
    // Both responders capture this, so they must be replaced before the object goes; nested
    // instances must end in reverse order.
    qeladm::SetMessageResponder(std::move(_formerMessages));
    qelADMMessageDialogCocoa::SetResponder(std::move(_formerQuestions));
}

int32_t DialogManagerAlerts::answer(const wxString& message)
{
    // Recursive, so a thread already holding the host's mutex can raise an alert.
    std::lock_guard<std::recursive_mutex> lock(_host.mutex());
    const int32_t button = _host.responders().alert(1);
    _host.journal().add("alert \"" + message.utf8_string() + "\" -> " + std::to_string(button));
    return button;
}

} // namespace qelhost
