#pragma once

// qelADMMessageDialogCocoa: the modal message dialog behind the question
// alerts, the toolkit's message dialog whose Escape key presses its Cancel
// button (or, without one, its last No button). The position is always the
// default one. A responder set for tests or the host's dialog driver sees
// the dialog (its message, caption, style and button labels) and answers
// the pressed button's id instead of the user.

#include "qelADMExport.h"

#include <functional>

#include <wx/msgdlg.h>

class QELADM_API qelADMMessageDialogCocoa : public wxMessageDialog {
public:
    using Responder = std::function<int(wxMessageDialog& dialog)>;

    qelADMMessageDialogCocoa(wxWindow* parent, const wxString& message, const wxString& caption, long style,
                             const wxPoint& pos = wxDefaultPosition);

    int ShowModal() override;

    // The index of the Escape button among the dialog's buttons (Yes, No,
    // Cancel, or OK, Cancel, in that order), -1 when it has none.
    int GetCancelOrNoButtonIndex() const;

    // Sets the responder (an empty one removes it); answers the previous.
    static Responder SetResponder(Responder responder);
    static bool HasResponder();
};
