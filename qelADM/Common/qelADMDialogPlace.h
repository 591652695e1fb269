#pragma once

// The bounds (global pixels, the frame included) the dialog manager holds
// each dialog window at: the window's rectangle as the toolkit took it at
// the dialog manager's last call that placed or sized it, or as the user
// last dragged or resized it (what the toolkit reports while the left
// mouse button is held). The toolkit's other reports are not taken: under
// an X window manager they follow the manager's placing and decorating of
// the window at its own pace, so a dialog placed a moment ago can report
// its former corner, (0, 0), or its size with or without the frame; a
// plug-in that stores where its dialog was at close would store those. A
// window without kept bounds answers the toolkit's. One record a window in
// the process (the dialog manager is one library a process, whatever suite
// object placed it); it goes with the window.

#include <optional>

#include <wx/gdicmn.h>

class wxTopLevelWindow;

namespace qeladm {

// Keeps the window's rectangle as the toolkit has it now.
void KeepDialogBounds(wxTopLevelWindow* window);
std::optional<wxRect> KeptDialogBounds(const wxTopLevelWindow* window);

} // namespace qeladm
