/*
 * Gives a dialog and its direct child controls one shared font and the skin's colours in a single
 * pass.
 */
#include "VaricompDialogSkin.h"

#include "GlobalsADMItem.h"

#include <wx/control.h>
#include <wx/dialog.h>

void varicompdialogs::SkinDialog(qelADMDialogSuite5& dialogs, qelADMItemSuite& items, wxDialog* dialog)
{
    dialogs.SetFont(dialog, 2);
    const ADMRGBColor text = *GlobalsADMItem::ColorPart(29);
    const ADMRGBColor back = *GlobalsADMItem::ColorPart(1);
    for (wxWindow* child : dialog->GetChildren()) {
        auto* item = dynamic_cast<wxControl*>(child);
        if (!item)
            continue;
        items.SetFont(item, 2);
        const char* type = items.GetItemType(item);
        // A null type counts as not being a text edit, so such an item is coloured; a text edit
        // has its font by now.
        if (type && std::strcmp(type, kADMTextEditType) == 0)
            continue;
        items.SetItemForegroundColour(item, text);
        items.SetItemBackgroundColour(item, back);
    }
    dialogs.SetDialogBackgroundColour(dialog, back);
}
