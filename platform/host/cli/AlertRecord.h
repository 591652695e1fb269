#pragma once

// The dialog manager's alerts and questions recorded among the alerts the
// host's plug-ins showed (Responders::shownAlerts) while one of these
// lives: an error message box as an error, a question as a question, any
// other message box as a message, each text without its byte-order marks.
// The answerer installed before it (the host's alert queue) still answers
// each one (the first button when there is none) and gets its place back
// at the end; a script reports what a command showed from the record.
// A modal dialog the dialog manager had no display for is recorded too
// (Responders::unshownDialogs, with the bundle that asked for it), and
// fails the play that asked for it.

#include "qelADMDisplay.h"
#include "qelADMMessage.h"
#include "qelADMMessageDialog.h"

namespace qelhost {

class Host;

class AlertRecord {
public:
    explicit AlertRecord(Host& host);
    ~AlertRecord();
    AlertRecord(const AlertRecord&) = delete;
    AlertRecord& operator=(const AlertRecord&) = delete;

private:
    Host& _host;
    qeladm::MessageResponder _formerMessages;
    qelADMMessageDialogCocoa::Responder _formerQuestions;
    qeladm::UnshownDialogResponder _formerUnshown;
};

} // namespace qelhost
