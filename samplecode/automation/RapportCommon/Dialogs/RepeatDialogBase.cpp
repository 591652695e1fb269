/*
 * Runs a modal dialog and routes the dialog manager's notifications, which reach one static
 * procedure, to the dialog that s_shown names. Run notes the current receiver in _previous and
 * starts the modal loop; Style makes this dialog the receiver; once the loop ends, Run puts the
 * earlier one back. A subclass calls Style first in its Init, fills its items by number, then
 * calls Finish. The item helpers do nothing, or answer 0, when the dialog has no such item.
 */
#include "RepeatDialogBase.h"

#include "GlobalsADMItem.h"
#include "ItemADMPane.h"
#include "PushButtonPanes.h"
#include "UDialogPlacement.h"
#include "qelADMBasic.h"

#include <wx/choice.h>
#include <wx/control.h>
#include <wx/dialog.h>

#include <cstring>

namespace {
constexpr const char* kUserChanged = "ADM User Changed Notifier";
constexpr const char* kShowWindow = "ADM Show Window Notifier";
constexpr ADMJustify kRightJustify = 2;

bool isNotifier(const qelADMNotifier* notifier, const char* type)
{
    return notifier && notifier->type && std::strcmp(notifier->type, type) == 0;
}
} // namespace

RepeatDialogBase::RepeatDialogBase(qelADMDialogSuite5& dialogs, qelADMItemSuite& items, SPPluginRef plugin,
                                   long dialogID)
    : BaseADMDialog(dialogs), _items(items), _plugin(plugin), _dialogID(dialogID)
{
}

RepeatDialogBase::~RepeatDialogBase()
{
    // Normally Run has already put the opener back. This covers a dialog destroyed while still the
    // receiver, so that _notify cannot call a dead object.
    if (s_shown == this)
        s_shown = _previous;
}

long RepeatDialogBase::Run(wxDialog* parent)
{
    // A sub-dialog opens over its opener; the opener gets the notifications back after it.
    _previous = s_shown;
    const long result = Modal(_plugin, nullptr, _dialogID, 0, parent);
    s_shown = _previous;
    return result;
}

bool RepeatDialogBase::IsUserChanged(const qelADMNotifier* notifier)
{
    // True only when the notification carries an item, so ItemOf has a control to look up
    // afterwards.
    return isNotifier(notifier, kUserChanged) && notifier->control;
}

bool RepeatDialogBase::IsShowWindow(const qelADMNotifier* notifier)
{
    return isNotifier(notifier, kShowWindow);
}

long RepeatDialogBase::ItemOf(const qelADMNotifier* notifier)
{
    // 0 stands for a notification without an item.
    return notifier && notifier->control ? _items.GetID(notifier->control) : 0;
}

wxControl* RepeatDialogBase::Item(long id)
{
    return Suite().GetItem(GetDialogRef(), id);
}

std::string RepeatDialogBase::String(long id)
{
    // The zeroed buffer gives an empty string if the call writes nothing.
    char text[256] = {};
    qelADMBasicSuite4::GetIndexString(_plugin, int32(id), 1, text, sizeof text);
    const std::string value = text;
    // rfind from position 0 tests only the start of the text, so the three mark bytes are cut
    // there and nowhere else.
    return value.rfind("\xEF\xBB\xBF", 0) == 0 ? value.substr(3) : value;
}

void RepeatDialogBase::SetText(long id, const std::string& text)
{
    if (wxControl* item = Item(id))
        _items.SetText(item, text.c_str());
}

void RepeatDialogBase::Style(std::initializer_list<long> rightJustified)
{
    wxDialog* dialog = GetDialogRef();
    Suite().SetFont(dialog, 2);
    const ADMRGBColor text = *GlobalsADMItem::ColorPart(29);
    const ADMRGBColor back = *GlobalsADMItem::ColorPart(1);
    for (wxWindow* child : dialog->GetChildren()) {
        auto* item = dynamic_cast<wxControl*>(child);
        if (!item)
            continue;
        // The font is set before the type test, so text edits get it too and miss only the
        // colours.
        _items.SetFont(item, 2);
        const char* type = _items.GetItemType(item);
        if (type && std::strcmp(type, kADMTextEditType) == 0)
            continue;
        _items.SetItemForegroundColour(item, text);
        _items.SetItemBackgroundColour(item, back);
    }
    for (long id : rightJustified)
        if (wxControl* label = Item(id))
            _items.SetJustify(label, kRightJustify);
    // Run must have saved the opener before this overwrites it. Setting it ahead of the procedure
    // lets the first notification find this dialog.
    s_shown = this;
    Suite().SetNotifyProc(dialog, &RepeatDialogBase::_notify);
}

void RepeatDialogBase::Finish(std::initializer_list<int> tabOrder)
{
    wxDialog* dialog = GetDialogRef();
    const std::vector<int> order(tabOrder);
    if (!order.empty())
        Suite().SetTabOrder(dialog, order.data(), int(order.size()));
    Suite().SetDefaultItemID(dialog, 1);
    Suite().SetCancelItemID(dialog, 2);
    CenterDialogMainScreen(Suite(), dialog);
    Suite().SetDialogBackgroundColour(dialog, *GlobalsADMItem::ColorPart(1));
}

void RepeatDialogBase::FillPopup(long id, long first, int count, int selected)
{
    auto* popup = dynamic_cast<wxChoice*>(Item(id));
    if (!popup)
        return;
    popup->Clear();
    // With first 17000 and count 3 the entries are strings 17000 to 17002, so an entry's index is
    // its offset from first.
    for (int i = 0; i < count; ++i)
        popup->Append(wxString::FromUTF8(String(first + i)));
    // An index out of range, such as -1, leaves the cleared popup with nothing selected.
    if (selected >= 0 && selected < count)
        popup->SetSelection(selected);
}

int RepeatDialogBase::Selection(long id)
{
    auto* popup = dynamic_cast<wxChoice*>(Item(id));
    // 0 is also the index of the first entry, so a missing popup looks like that choice; a popup
    // with nothing selected gives -1.
    return popup ? popup->GetSelection() : 0;
}

void RepeatDialogBase::SetNumber(long id, double value, double minimum, double maximum, int precision)
{
    if (wxControl* field = Item(id)) {
        _items.SetPrecision(field, precision);
        _items.SetMinFloatValue(field, float(minimum));
        _items.SetMaxFloatValue(field, float(maximum));
        // Values are stored as float, so Number may not return exactly what was set: 0.1 comes
        // back as about 0.1000000015.
        _items.SetFloatValue(field, float(value));
    }
}

double RepeatDialogBase::Number(long id)
{
    wxControl* field = Item(id);
    return field ? double(_items.GetFloatValue(field)) : 0;
}

void RepeatDialogBase::ActivateAndSelect(long id)
{
    if (wxControl* field = Item(id)) {
        _items.Activate(field, true);
        _items.SelectAll(field);
    }
}

void RepeatDialogBase::End(long item)
{
    Suite().EndModal(GetDialogRef(), item, item == 2 ? 1 : 0);
}

void RepeatDialogBase::Keep(std::unique_ptr<ItemADMPane> pane)
{
    _panes.push_back(std::move(pane));
}

void RepeatDialogBase::ButtonPanes(std::initializer_list<long> ids)
{
    for (long id : ids)
        if (wxControl* button = Item(id))
            Keep(std::make_unique<PushButtonPane>(_items, button));
}

void RepeatDialogBase::Destroy()
{
    // The panes were made for this dialog's items, so they go with the dialog and do not wait for
    // this object's destructor.
    _panes.clear();
}

void RepeatDialogBase::_notify(wxDialog*, qelADMNotifier* notifier)
{
    if (s_shown)
        s_shown->Notify(notifier);
}
