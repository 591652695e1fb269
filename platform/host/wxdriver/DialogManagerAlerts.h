#pragma once

// The dialog manager's alerts and questions answered by the host's alert
// queue while one of these lives: its message boxes (qeladm::MessageBox)
// and its question alerts (qelADMMessageDialogCocoa). Either would
// otherwise open the toolkit's native message dialog, which runs a modal
// loop of its own that the dialog driver neither sees nor can end, so a
// window test or a scripted run that met one would wait for a user. Each
// answer is the host's next alert answer (1 the first button, OK or Yes;
// 2 No, or Cancel where there is no No; 3 Cancel; the first button when
// the queue is empty), journalled as `alert "<message>" -> <button>`.
// The former responders are given back at the end.

#include "qelADMMessage.h"
#include "qelADMMessageDialog.h"

namespace qelhost {

class Host;

class DialogManagerAlerts {
public:
    explicit DialogManagerAlerts(Host& host);
    ~DialogManagerAlerts();
    DialogManagerAlerts(const DialogManagerAlerts&) = delete;
    DialogManagerAlerts& operator=(const DialogManagerAlerts&) = delete;

private:
    int32_t answer(const wxString& message);

    Host& _host;
    qeladm::MessageResponder _formerMessages;
    qelADMMessageDialogCocoa::Responder _formerQuestions;
};

} // namespace qelhost
