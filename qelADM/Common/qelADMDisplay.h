#pragma once

// Whether the dialog manager's windows have a display to go on. A plug-in
// in a host without one (a silent play of the headless host) runs with the
// toolkit stopped: no dialog is made then (the caller goes on without it,
// as for a resource that does not load), and an alert writes its text to
// the standard error and answers its Cancel (or No, or OK) button.

#include "qelADMExport.h"

#include <wx/string.h>

#include <functional>
#include <string>

namespace qeladm {

QELADM_API bool DisplayOpen();

// Who is told of a modal dialog that could not be shown for want of a
// display (its resource name, or its id in decimal): the host that runs the
// plug-ins, which fails the play that asked for it. Without a responder
// the dialog manager logs the error "No display to show dialog <name> on".
// An empty responder removes it; the previous one is answered.
using UnshownDialogResponder = std::function<void(const std::string& resource)>;
QELADM_API UnshownDialogResponder SetUnshownDialogResponder(UnshownDialogResponder responder);
// Tells the responder of the dialog, or logs the error. Modal calls it; so
// does a bundle whose dialog never reaches the dialog manager because no
// toolkit runs without a display (the format bundles' save dialogs).
QELADM_API void ReportUnshownDialog(const std::string& resource);

// The alert's caption and text on the standard error, for an alert that
// has no display to show on.
void WriteUnshownAlert(const wxString& caption, const wxString& message);

} // namespace qeladm
