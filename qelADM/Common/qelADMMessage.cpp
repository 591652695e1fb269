/*
 * Shows message boxes and popup menus, or lets an installed responder answer in their place. Each
 * responder sits in a function-local static, which its setter exchanges and its show function
 * looks up on every call. Without a responder, a message box with no open display is written out
 * instead and answered from its style.
 */
#include "qelADMMessage.h"

#include "qelADMDisplay.h"
#include "qelADMResponderSlot.h"

#include <wx/msgdlg.h>

namespace qeladm {
namespace {

MessageResponder& responder()
{
    static MessageResponder r;
    return r;
}

MenuResponder& menuResponder()
{
    static MenuResponder r;
    return r;
}

} // namespace

MessageResponder SetMessageResponder(MessageResponder r)
{
    return ExchangeResponder(responder(), std::move(r));
}

bool HasMessageResponder()
{
    return bool(responder());
}

int MessageBox(const wxString& message, const wxString& caption, long style, wxWindow* parent)
{
    if (responder())
        return responder()(message, caption, style);
    if (!DisplayOpen()) {
        WriteUnshownAlert(caption, message);
        // Cancel wins over No, and No over OK: wxYES_NO with wxCANCEL answers wxCANCEL, wxYES_NO
        // alone answers wxNO.
        return (style & wxCANCEL) ? wxCANCEL : (style & wxNO) ? wxNO : wxOK;
    }
    return wxMessageBox(message, caption, style, parent);
}

MenuResponder SetMenuResponder(MenuResponder r)
{
    return ExchangeResponder(menuResponder(), std::move(r));
}

int PopupMenu(wxWindow* window, wxMenu& menu, const wxPoint& at)
{
    if (!menuResponder())
        return window->GetPopupMenuSelectionFromUser(menu, at);
    const int id = menuResponder()(menu);
    if (id != wxID_NONE) {
        // The responder bypasses the toolkit, so the menu's own handlers are run here, before the
        // id is returned.
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(&menu);
        menu.ProcessEvent(event);
    }
    return id;
}

} // namespace qeladm
