/*
 * Runs four radio buttons as one choice held in mSortMode. Init wraps the dialog items and shows
 * the mode set by the opener; Notify turns a click on a radio into a new mode and shows it again,
 * and OK or Cancel ends the dialog. The mode changes at the click, so after Cancel it holds the
 * last radio clicked and the opener should use it only after OK.
 */
#include "ColorLibrarySortColorsDialogUI.h"

#include "ColorationsPrefKeys.h"
#include "GlobalsADMItem.h"
#include "PushButtonPanes.h"
#include "TogglePanes.h"

ColorLibrarySortColorsDialog::ColorLibrarySortColorsDialog(qelADMDialogSuite5& dialogs, qelADMItemSuite& items)
    : ColorationsDialogFrame(dialogs, items)
{
}

ColorLibrarySortColorsDialog::~ColorLibrarySortColorsDialog() = default;

int ColorLibrarySortColorsDialog::Init()
{
    qelADMItemSuite& items = Items();
    // A radio missing from the dialog leaves its pointer null and the others still work.
    for (size_t i = 0; i < _radios.size(); ++i)
        if (wxControl* radio = Item(kFirstRadio + long(i)))
            _radios[i] = std::make_unique<RadioButtonPane>(items, radio, false);
    _showMode();
    _ok = std::make_unique<PushButtonPane>(items, Item(1));
    _cancel = std::make_unique<PushButtonPane>(items, Item(2));
    FrameOptions frame;
    frame.positionKey = kSortColorsDLOGPrefStr;
    FrameInit(frame);
    // After the frame's look, which gives every item the dialog's background.
    for (long id : {8L, 9L})
        if (wxControl* group = Item(id))
            items.SetItemBackgroundColour(group, *GlobalsADMItem::ColorPart(kSeparatorColorPart));
    colorationsdialog::SetTextTitleGroupStyleWithSeparator(items, Item(7), Item(8));
    return 0;
}

// Sets all four radios each time, which turns the previous one off. Index 2 stands for mode 3, so
// mode 3 lights item 5.
void ColorLibrarySortColorsDialog::_showMode()
{
    for (size_t i = 0; i < _radios.size(); ++i)
        if (wxControl* radio = Item(kFirstRadio + long(i)))
            Items().SetBooleanValue(radio, int64_t(i) + 1 == mSortMode);
}

// The panes wrap items of the dialog, so they are released before the frame is taken down.
void ColorLibrarySortColorsDialog::Destroy()
{
    _ok.reset();
    _cancel.reset();
    for (auto& radio : _radios)
        radio.reset();
    FrameDestroy();
}

void ColorLibrarySortColorsDialog::Notify(qelADMNotifier* notifier)
{
    qelADMItemSuite& items = Items();
    const long id = ItemID(notifier->control);
    if (IsNotifier(notifier, kShowWindow)) {
        if (wxControl* focus = Item(kFocusItem)) {
            items.Activate(focus, true);
            items.SelectAll(focus);
        }
    } else if (IsNotifier(notifier, kUserChanged)) {
        if (id == 1) {
            End(1);
        } else if (id == 2) {
            End(2);
        } else if (id >= kFirstRadio && id < kFirstRadio + 4) {
            // Item 5 gives 5 - 3 + 1 = 3, the reverse of the mapping in _showMode.
            mSortMode = id - kFirstRadio + 1;
            _showMode();
        }
    }
    // The frame gets every notification too, including those already handled above.
    ColorationsDialogFrame::Notify(notifier);
}
