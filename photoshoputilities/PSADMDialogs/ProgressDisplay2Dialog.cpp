#include "ProgressDisplay2Dialog.h"

#include "GlobalsADMItem.h"
#include "UDialogPlacement.h"
#include "UMacWindows.h"

#include <wx/control.h>
#include <wx/dialog.h>

int ProgressDisplay2Dialog::Init()
{
    wxDialog* dialog = GetDialogRef();
    qelADMDialogSuite5& dialogs = Suite();
    const float scaleX = GlobalsADMItem::ScaleX();
    const float scaleY = GlobalsADMItem::ScaleY();
    ResizeDialogItemsADMVersion(dialog);
    dialogs.SetFont(dialog, 2);

    ADMRect display{};
    UMacWindows::GetDisplay2Rect(display);
    int dx = 0, dy = 0;
    if (display.left == display.right && display.top == display.bottom) {
        dialogs.Move(dialog, 30000, 30000);
    } else if (mFillDisplay) {
        ADMRect former{};
        dialogs.GetBoundsRect(dialog, &former);
        dialogs.SetBoundsRect(dialog, display);
        dx = ((display.right - display.left) - (former.right - former.left)) / 2;
        dy = ((display.bottom - display.top) - (former.bottom - former.top)) / 2;
    }

    for (wxWindow* child : dialog->GetChildren()) {
        auto* item = dynamic_cast<wxControl*>(child);
        if (!item)
            continue;
        _items.SetFont(item, 2);
        if (dx != 0 || dy != 0) {
            ADMRect r{};
            _items.GetBoundsRect(item, &r);
            _items.Move(item, r.left + dx, r.top + dy);
        }
    }
    if (wxControl* picture = dialogs.GetItem(dialog, 1))
        _items.SetPictureID(picture, kPictureID, scaleX, scaleY);

    CenterDialogSecondScreen(dialogs, dialog);
    const ADMRGBColor* back = GlobalsADMItem::ColorPart(1);
    dialog->SetBackgroundColour(wxColour(back->red >> 8, back->green >> 8, back->blue >> 8));
    BaseADMDialog::Init();
    return 0;
}
