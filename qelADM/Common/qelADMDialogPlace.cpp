/*
 * Holds one process-wide map from window to corner, which a lookup joins with the window's current
 * size. The first keep of a window adds its record and binds the handlers that later update and
 * erase it.
 */
#include "qelADMDialogPlace.h"

#include <wx/toplevel.h>
#include <wx/utils.h>

#include <map>

namespace qeladm {

namespace {

std::map<const wxTopLevelWindow*, wxPoint>& kept()
{
    static std::map<const wxTopLevelWindow*, wxPoint> corners;
    return corners;
}

// From the first corner kept: the user's drags move the record, and the
// record goes with the window.
void follow(wxTopLevelWindow* window)
{
    const auto byUser = [window](wxEvent& event) {
        event.Skip();
        if (wxGetMouseState().LeftIsDown())
            kept()[window] = window->GetPosition();
    };
    window->Bind(wxEVT_MOVE, byUser);
    window->Bind(wxEVT_DESTROY, [window](wxWindowDestroyEvent& event) {
        event.Skip();
        // Destroy events of child windows propagate up to here, so without this check a dying
        // control would drop the dialog's record.
        if (event.GetEventObject() == window)
            kept().erase(window);
    });
}

} // namespace

void KeepDialogBounds(wxTopLevelWindow* window)
{
    if (!window)
        return;
    // True only for a new key, so a repeat call overwrites the corner without binding the handlers
    // again.
    if (kept().insert_or_assign(window, window->GetPosition()).second)
        follow(window);
}

std::optional<wxRect> KeptDialogBounds(const wxTopLevelWindow* window)
{
    const auto it = kept().find(window);
    if (it == kept().end())
        return std::nullopt;
    return wxRect(it->second, window->GetSize());
}

} // namespace qeladm
