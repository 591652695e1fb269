#include "ColorationsListAlert.h"

#include "GlobalsADMItem.h"
#include "NPath.h"
#include "NString.h"
#include "PushButtonPanes.h"
#include "UDialogPlacement.h"
#include "qelADMTracker.h"

#include <wx/control.h>
#include <wx/dialog.h>
#include <wx/textctrl.h>

#include <cstring>
#include <filesystem>

namespace {

const std::string kMark = "\xEF\xBB\xBF";

std::string plain(const std::string& text)
{
    return NString::RemoveBOMEncoding(text);
}

wxColour colour(int part)
{
    const ADMRGBColor* c = GlobalsADMItem::ColorPart(part);
    return wxColour(c->red >> 8, c->green >> 8, c->blue >> 8);
}

} // namespace

ColorationsListAlert::ColorationsListAlert(qelADMDialogSuite5& dialogs, qelADMItemSuite& items,
                                           const std::string& message, const std::vector<std::string>& files)
    : BaseADMDialog(dialogs), _items(items), _message(message), _files(files)
{
}

ColorationsListAlert::~ColorationsListAlert()
{
    if (s_shown == this)
        s_shown = nullptr;
}

std::string ColorationsListAlert::MessageText(const std::string& message,
                                              const std::vector<std::string>& files)
{
    std::string folder;
    if (!files.empty())
        folder = std::filesystem::path(plain(files.front())).parent_path().string();
    return kMark + plain(message) + "\n" + folder;
}

std::string ColorationsListAlert::NamesText(const std::vector<std::string>& files)
{
    std::string names;
    for (size_t i = 0; i < files.size(); ++i) {
        if (i)
            names += "\n";
        names += std::filesystem::path(plain(files[i])).filename().string();
    }
    return kMark + names;
}

int ColorationsListAlert::Init()
{
    wxDialog* dialog = GetDialogRef();
    qelADMDialogSuite5& dialogs = Suite();
    dialogs.SetFont(dialog, 2);
    for (wxWindow* child : dialog->GetChildren()) {
        auto* item = dynamic_cast<wxControl*>(child);
        if (!item)
            continue;
        _items.SetFont(item, 2);
        if (!dynamic_cast<wxTextCtrl*>(item)) {
            item->SetForegroundColour(colour(29));
            item->SetBackgroundColour(colour(1));
        }
    }
    dialog->SetBackgroundColour(colour(1));
    ADMRect made{};
    dialogs.GetBoundsRect(dialog, &made);
    dialogs.SetMinWidth(dialog, made.right - made.left);
    dialogs.SetMinHeight(dialog, made.bottom - made.top);
    if (wxControl* text = dialogs.GetItem(dialog, 2))
        _items.SetText(text, MessageText(_message, _files).c_str());
    if (wxControl* names = dialogs.GetItem(dialog, 3))
        _items.SetText(names, NamesText(_files).c_str());
    if (wxControl* ok = dialogs.GetItem(dialog, 1))
        _ok = std::make_unique<PushButtonPane>(_items, ok);
    CenterDialogMainScreen(dialogs, dialog);
    dialogs.GetBoundsRect(dialog, &_bounds);
    s_shown = this;
    dialogs.SetNotifyProc(dialog, &ColorationsListAlert::_notify);
    BaseADMDialog::Init();
    return 0;
}

void ColorationsListAlert::Destroy()
{
    _ok.reset();
    if (s_shown == this)
        s_shown = nullptr;
}

void ColorationsListAlert::_boundsChanged()
{
    wxDialog* dialog = GetDialogRef();
    ADMRect now{};
    Suite().GetBoundsRect(dialog, &now);
    const int dw = (now.right - now.left) - (_bounds.right - _bounds.left);
    const int dh = (now.bottom - now.top) - (_bounds.bottom - _bounds.top);
    const auto change = [&](long id, int left, int width, int height) {
        wxControl* item = Suite().GetItem(dialog, id);
        if (!item)
            return;
        ADMRect r{};
        _items.GetBoundsRect(item, &r);
        r.left = short(r.left + left);
        r.right = short(r.right + left + width);
        r.bottom = short(r.bottom + height);
        _items.SetBoundsRect(item, r);
    };
    change(2, 0, dw, 0);
    change(1, dw, 0, 0);
    change(3, 0, dw, dh);
    _bounds = now;
}

void ColorationsListAlert::_notify(wxDialog* dialog, qelADMNotifier* notifier)
{
    ColorationsListAlert* self = s_shown;
    if (self && notifier && self->GetDialogRef() == dialog) {
        if (std::strcmp(notifier->type, "ADM User Changed Notifier") == 0 && notifier->control &&
            self->_items.GetID(notifier->control) == 1)
            self->Suite().EndModal(dialog, 1, 1);
        else if (std::strcmp(notifier->type, "ADM Bounds Changed Notifier") == 0)
            self->_boundsChanged();
    }
    if (self)
        self->Suite().DefaultNotify(dialog, notifier);
}
