#pragma once

// Whether the dialog manager's windows have a display to go on. A plug-in
// in a host without one (a silent play of the headless host) runs with the
// toolkit stopped: no dialog is made then (the caller goes on without it,
// as for a resource that does not load), and an alert writes its text to
// the standard error and answers its Cancel (or No, or OK) button.

#include "qelADMExport.h"

#include <wx/string.h>

namespace qeladm {

QELADM_API bool DisplayOpen();

// The alert's caption and text on the standard error, for an alert that
// has no display to show on.
void WriteUnshownAlert(const wxString& caption, const wxString& message);

} // namespace qeladm
