#pragma once

// Where (global pixels, the frame's corner) the dialog manager holds each
// dialog window: the window's corner as the toolkit took it at the dialog
// manager's last call that placed or sized it, or as the user last dragged
// it (what the toolkit reports while the left mouse button is held). The
// toolkit's other reports of the corner are not taken: under an X window
// manager they follow the manager's placing and decorating of the window at
// its own pace, so a dialog placed a moment ago can report its former
// corner or (0, 0); a plug-in that stores where its dialog was at close
// would store that. The size is always the toolkit's: a dialog resized by
// its border, by the window manager or by the toolkit lays its items out
// for the size it has. A window without a kept corner answers the toolkit's
// rectangle. One record a window in the process (the dialog manager is one
// library a process, whatever suite object placed it); it goes with the
// window.

#include <optional>

#include <wx/gdicmn.h>

class wxTopLevelWindow;

namespace qeladm {

// Keeps the window's corner as the toolkit has it now.
void KeepDialogBounds(wxTopLevelWindow* window);
// The toolkit's rectangle at the kept corner; nothing without one.
std::optional<wxRect> KeptDialogBounds(const wxTopLevelWindow* window);

} // namespace qeladm
