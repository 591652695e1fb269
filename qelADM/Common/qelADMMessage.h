#pragma once

// Message boxes of the dialog manager. When a responder is set (tests, the
// host stand-in), it is asked first: it sees the message, caption and style
// and answers the button (wxOK, wxYES, wxNO, wxCANCEL) instead of a window.

#include "qelADMExport.h"

#include <functional>

#include <wx/menu.h>
#include <wx/string.h>
#include <wx/window.h>

namespace qeladm {

using MessageResponder = std::function<int(const wxString& message, const wxString& caption, long style)>;

// Sets the responder (an empty one removes it) and answers the previous one.
QELADM_API MessageResponder SetMessageResponder(MessageResponder responder);
bool HasMessageResponder();
QELADM_API int MessageBox(const wxString& message, const wxString& caption, long style, wxWindow* parent);

// Popup menus likewise: a responder sees the menu and answers the chosen
// item's id (wxID_NONE: dismissed); the menu then gets the command event
// as it would from the toolkit.
using MenuResponder = std::function<int(wxMenu& menu)>;
QELADM_API MenuResponder SetMenuResponder(MenuResponder responder);
// Pops the menu up over the window at the point (client coordinates) and
// answers the chosen id or wxID_NONE.
QELADM_API int PopupMenu(wxWindow* window, wxMenu& menu, const wxPoint& at);

} // namespace qeladm
