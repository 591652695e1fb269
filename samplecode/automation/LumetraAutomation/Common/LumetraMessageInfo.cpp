/*
 * Shows an explanation dialog unless a stored preference suppresses it, and stores that preference
 * when the user ticks the box. The dialog mirrors the box in a flag, which the function reads
 * after the modal run has ended.
 */
#include "LumetraMessageInfo.h"

#include "CStPrefFileXML.h"
#include "qelADMTracker.h"

LumetraMessageInfoDialog::LumetraMessageInfoDialog(qelADMDialogSuite5& dialogs, qelADMItemSuite& items,
                                                   long resourceID)
    : LumetraADMDialog(dialogs, items), _resourceID(resourceID)
{
}

int LumetraMessageInfoDialog::Init()
{
    const int result = LumetraADMDialog::Init();
    Suite().SetCancelItemID(GetDialogRef(), 0); // OK is the only way out
    return result;
}

void LumetraMessageInfoDialog::InitItems()
{
    // Flag and box are cleared together, so Checked() agrees with the screen even if the user
    // never touches the box.
    _checked = false;
    Separator(5);
    if (wxControl* box = Item(2))
        _items.SetBooleanValue(box, 0);
}

void LumetraMessageInfoDialog::Notify(qelADMNotifier* notifier)
{
    qelADMNotifierSuite2 n;
    if (!notifier || !notifier->control || !n.IsNotifierType(notifier, "ADM User Changed Notifier"))
        return;
    const long id = _items.GetID(notifier->control);
    if (id == 1)
        Suite().EndModal(GetDialogRef(), 1, 0);
    else if (id == 2)
        _checked = _items.GetBooleanValue(notifier->control) != 0;
}

long LumetraMessageInfo(qelADMDialogSuite5& dialogs, qelADMItemSuite& items, SPPluginRef plugin, long resourceID,
                        const char* key, wxDialog* parent)
{
    bool shown = false;
    // A key that cannot be read counts as not set, so the dialog runs.
    if (CStPrefFileXML::GetBool(key, &shown) && shown)
        return 0;
    LumetraMessageInfoDialog dialog(dialogs, items, resourceID);
    const long result = dialog.Run(plugin, parent);
    // An unticked box writes nothing, leaving the key as it was.
    if (dialog.Checked())
        CStPrefFileXML::SetBool(key, true);
    return result;
}
