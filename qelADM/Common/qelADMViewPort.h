#pragma once

// Drawing into a window outside its paint: the window gets an offscreen
// surface of its client size with a cairo context over it while the port
// is locked; releasing the port asks for a repaint, and the next paint of
// the window copies the surface under what its draw proc paints, then
// drops it. One port a window; a window going away forgets its port.

#include "qelADMExport.h"

#include <wx/window.h>

class QELADM_API qelADMViewPort {
public:
    // The cairo context of the window's port (made on the first lock).
    static void* Lock(wxWindow* window);
    static void Unlock(wxWindow* window);
    // Paints the window's pending surface into the context and drops it.
    static void PaintInto(wxWindow* window, void* cairoContext);
    static void Forget(wxWindow* window);
    // The window whose native handle this is, among all open windows.
    static wxWindow* FindByHandle(void* handle);
    // The surface released and not yet shown (a cairo image surface), or
    // null.
    static void* PendingSurface(wxWindow* window);
};
