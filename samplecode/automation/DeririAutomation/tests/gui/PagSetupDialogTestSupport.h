#pragma once

// What the page-setup dialogs' window tests share: the driver's actions as
// the user does them (press a button, choose a popup entry, type or enter a
// text, wait for or look at the open dialog) and an item's text and enable
// state.

#include "DialogDriver.h"

#include <wx/control.h>
#include <wx/dialog.h>
#include <wx/textctrl.h>

#include <functional>
#include <string>
#include <vector>

namespace qelhost::testing::pagsetup {

inline DialogAction press(int32_t item)
{
    return {item, DialogAction::Press, "", 0};
}
// A popup's entry chosen as the user does, with its notification.
inline DialogAction choose(int32_t item, int32_t entry)
{
    return {item, DialogAction::Press, "", entry};
}
// A text set without its change notice.
inline DialogAction type(int32_t item, const std::string& text)
{
    return {item, DialogAction::Text, text, 0};
}
// A text typed and entered, as the user's change.
inline DialogAction enter(int32_t item, const std::string& text)
{
    return {item, DialogAction::Enter, text, 0};
}
inline DialogAction wait(std::function<bool(wxDialog&)> until)
{
    return {0, DialogAction::Wait, "", 0, std::move(until)};
}
inline DialogAction look(std::function<void(wxDialog&)> test)
{
    return wait([test](wxDialog& d) {
        test(d);
        return true;
    });
}
inline std::string label(wxDialog& d, int32_t id)
{
    auto* item = dynamic_cast<wxControl*>(d.FindWindow(std::to_string(id)));
    if (auto* edit = dynamic_cast<wxTextCtrl*>(item))
        return edit->GetValue().utf8_string();
    return item ? item->GetLabel().utf8_string() : "<none>";
}
inline bool enabled(wxDialog& d, int32_t id)
{
    wxWindow* item = d.FindWindow(std::to_string(id));
    return item && item->IsEnabled();
}
inline bool shown(wxDialog& d, int32_t id)
{
    wxWindow* item = d.FindWindow(std::to_string(id));
    return item && item->IsShown();
}
inline std::vector<bool> enableStates(wxDialog& d, const std::vector<int32_t>& items)
{
    std::vector<bool> out;
    for (int32_t id : items)
        out.push_back(enabled(d, id));
    return out;
}

} // namespace qelhost::testing::pagsetup
