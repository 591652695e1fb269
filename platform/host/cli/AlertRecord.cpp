/*
 * Hooks three callbacks into the dialog manager that write into the host's Responders under the
 * host's mutex. The message and question callbacks then hand the call on to whatever was installed
 * before. They hold `this`, so the object must stay at its address until the destructor has put
 * the former callbacks back.
 */
#include "AlertRecord.h"

#include "Host.h"
#include "plugins/Bundle.h"

#include <wx/defs.h>
#include <wx/msgdlg.h>

#include <mutex>

namespace qelhost {

AlertRecord::AlertRecord(Host& host) : _host(host)
{
    using Kind = Responders::ShownAlert::Kind;
    _formerMessages = qeladm::SetMessageResponder([this](const wxString& message, const wxString& caption, long style) {
        {
            // The inner block ends the lock before the former answerer is called.
            std::lock_guard<std::recursive_mutex> lock(_host.mutex());
            // The error icon is tested first, so a style with both icon bits counts as an error.
            _host.responders().recordAlert((style & wxICON_ERROR)      ? Kind::Error
                                           : (style & wxICON_QUESTION) ? Kind::Question
                                                                       : Kind::Message,
                                           message.utf8_string());
        }
        return _formerMessages ? _formerMessages(message, caption, style) : int(wxOK);
    });
    _formerQuestions = qelADMMessageDialogCocoa::SetResponder([this](wxMessageDialog& dialog) {
        {
            std::lock_guard<std::recursive_mutex> lock(_host.mutex());
            _host.responders().recordAlert(Kind::Question, dialog.GetMessage().utf8_string());
        }
        return _formerQuestions ? _formerQuestions(dialog) : int(wxID_OK);
    });
    _formerUnshown = qeladm::SetUnshownDialogResponder([this](const std::string& resource) {
        std::lock_guard<std::recursive_mutex> lock(_host.mutex());
        // The top of the stack is the bundle being called now.
        const auto& calls = _host.callStack();
        _host.responders().unshownDialogs.push_back(
            {calls.empty() ? std::string("a plug-in") : calls.back()->manifest.name, resource});
    });
}

AlertRecord::~AlertRecord()
{
    qeladm::SetMessageResponder(std::move(_formerMessages));
    qelADMMessageDialogCocoa::SetResponder(std::move(_formerQuestions));
    qeladm::SetUnshownDialogResponder(std::move(_formerUnshown));
}

} // namespace qelhost
