/*
 * Gives modal dialogs a shared look, a remembered position and a route from the dialog manager's
 * plain callback to a virtual Notify. The callback carries no object, so a static pointer names
 * the one dialog that hears notices. FinishInit sets it and SaveAndStop or the destructor clears
 * it.
 */
#include "VaricompDialogFrame.h"

#include "GlobalsADMItem.h"
#include "UDialogPlacement.h"

#include <wx/control.h>
#include <wx/dialog.h>

VaricompDialogFrame::VaricompDialogFrame(qelADMDialogSuite5& dialogs, qelADMItemSuite& items, SPPluginRef plugin,
                                         const char* positionKey)
    : BaseADMDialog(dialogs), _items(items), _plugin(plugin), _positionKey(positionKey)
{
}

VaricompDialogFrame::~VaricompDialogFrame()
{
    if (s_shown == this)
        s_shown = nullptr;
}

wxControl* VaricompDialogFrame::Item(long id)
{
    return Suite().GetItem(GetDialogRef(), id);
}

void VaricompDialogFrame::SkinItems()
{
    varicompdialogs::SkinDialogItems(Suite(), _items, GetDialogRef());
}

void varicompdialogs::SkinDialogItems(qelADMDialogSuite5& dialogs, qelADMItemSuite& _items, wxDialog* dialog)
{
    dialogs.SetFont(dialog, 2);
    const ADMRGBColor text = *GlobalsADMItem::ColorPart(29);
    const ADMRGBColor back = *GlobalsADMItem::ColorPart(1);
    for (wxWindow* child : dialog->GetChildren()) {
        auto* item = dynamic_cast<wxControl*>(child);
        if (!item)
            continue;
        _items.SetFont(item, 2);
        const char* type = _items.GetItemType(item);
        // Text edits get the font but keep their own colours. An item without a type is coloured
        // like the rest.
        if (type && std::strcmp(type, kADMTextEditType) == 0)
            continue;
        _items.SetItemForegroundColour(item, text);
        _items.SetItemBackgroundColour(item, back);
    }
    dialogs.SetDialogBackgroundColour(dialog, back);
}

void VaricompDialogFrame::FocusNumber(long id)
{
    if (wxControl* number = Item(id)) {
        _items.Activate(number, true);
        _items.SelectAll(number);
    }
}

void VaricompDialogFrame::ShowPaired(long id, int32 value)
{
    // The flag is up only during SetIntValue, so Echo() recognises notices that arrive within that
    // call, not later ones.
    _echo = true;
    if (wxControl* item = Item(id))
        _items.SetIntValue(item, value);
    _echo = false;
}

void VaricompDialogFrame::FinishInit()
{
    LoadDialogPosition(Suite(), GetDialogRef(), _positionKey);
    // Set before the callback is installed, so the first notice already finds its dialog.
    s_shown = this;
    Suite().SetNotifyProc(GetDialogRef(), &VaricompDialogFrame::_notify);
    BaseADMDialog::Init();
}

void VaricompDialogFrame::SaveAndStop()
{
    SaveDialogBoundsRect(Suite(), GetDialogRef(), _positionKey);
    // Clears the pointer only if it is still this dialog's, leaving another dialog's notices
    // alone.
    if (s_shown == this)
        s_shown = nullptr;
}

void VaricompDialogFrame::_notify(wxDialog*, qelADMNotifier* notifier)
{
    if (s_shown)
        s_shown->Notify(notifier);
}
