#pragma once

// Message boxes of the dialog manager. When a responder is set (tests, the
// host stand-in), it is asked first: it sees the message, caption and style
// and answers the button (wxOK, wxYES, wxNO, wxCANCEL) instead of a window.

#include "qelADMExport.h"

#include <functional>

#include <wx/string.h>
#include <wx/window.h>

namespace qeladm {

using MessageResponder = std::function<int(const wxString& message, const wxString& caption, long style)>;

// Sets the responder (an empty one removes it) and answers the previous one.
QELADM_API MessageResponder SetMessageResponder(MessageResponder responder);
QELADM_API int MessageBox(const wxString& message, const wxString& caption, long style, wxWindow* parent);

} // namespace qeladm
