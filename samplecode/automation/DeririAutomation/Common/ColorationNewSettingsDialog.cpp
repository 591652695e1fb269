/*
 * Asks for a name and hands it back in _name. The opener sets _parentBounds before running the
 * dialog, and Init uses them to centre it. Notify reads the name only when OK is pressed.
 */
#include "ColorationNewSettingsDialog.h"

#include "GlobalsADMItem.h"
#include "PushButtonPanes.h"
#include "UDialogPlacement.h"

#include <string>

// The tab order holds just the entry field; its length has to agree with tabCount in Init.
const int32 ColorationNewSettings_itemTab[1] = {3};

ColorationNewSettingsDialog::ColorationNewSettingsDialog(qelADMDialogSuite5& dialogs, qelADMItemSuite& items)
    : ColorationsDialogFrame(dialogs, items)
{
}

ColorationNewSettingsDialog::~ColorationNewSettingsDialog() = default;

int ColorationNewSettingsDialog::Init()
{
    qelADMItemSuite& items = Items();
    if (wxControl* label = Item(4))
        items.SetJustify(label, 2);
    if (wxControl* separator = Item(5))
        items.SetItemBackgroundColour(separator, *GlobalsADMItem::ColorPart(kSeparatorColorPart));
    _ok = std::make_unique<PushButtonPane>(items, Item(1));
    _cancel = std::make_unique<PushButtonPane>(items, Item(2));
    FrameOptions frame;
    frame.tabOrder = ColorationNewSettings_itemTab;
    frame.tabCount = 1;
    FrameInit(frame);
    // Centring follows FrameInit, which gets no position key here, so the dialog is placed from
    // its parent's bounds.
    CenterDialogMainDialog(Suite(), GetDialogRef(), _parentBounds);
    return 0;
}

void ColorationNewSettingsDialog::Destroy()
{
    _ok.reset();
    _cancel.reset();
    FrameDestroy();
}

void ColorationNewSettingsDialog::Notify(qelADMNotifier* notifier)
{
    qelADMItemSuite& items = Items();
    const long id = ItemID(notifier->control);
    if (IsNotifier(notifier, kShowWindow)) {
        // The entry field has the focus with its text selected, so typing replaces it.
        items.Activate(Item(3), true);
        items.SelectAll(Item(3));
    } else if (IsNotifier(notifier, kUserChanged)) {
        if (id == 1) {
            // The text is taken before End; after Cancel _name keeps what it held.
            _name = NString(colorationsdialog::EntryText(items, Item(3), 255), NString::kEncodingUTF8);
            End(1);
        } else if (id == 2) {
            End(2);
        }
    }
    ColorationsDialogFrame::Notify(notifier);
}
