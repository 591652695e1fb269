#include "ColorationsMessageInfoDialog.h"

#include "GlobalsADMItem.h"
#include "PushButtonPanes.h"
#include "TogglePanes.h"

namespace {
constexpr long kOK = 1, kCancel = 2, kBox = 3, kTitle = 4, kMessage = 5, kSeparator = 6;
constexpr int kTitleFont = 5;
} // namespace

ColorationsMessageInfoDialog::ColorationsMessageInfoDialog(qelADMDialogSuite5& dialogs,
                                                           qelADMItemSuite& items)
    : ColorationsDialogFrame(dialogs, items)
{
}

ColorationsMessageInfoDialog::~ColorationsMessageInfoDialog() = default;

int ColorationsMessageInfoDialog::Init()
{
    _doNotShow = false;
    FrameInit(FrameOptions{});

    qelADMItemSuite& items = Items();
    if (wxControl* separator = Item(kSeparator))
        items.SetItemBackgroundColour(separator, *GlobalsADMItem::ColorPart(kSeparatorColorPart));
    if (wxControl* text = Item(kTitle)) {
        items.SetText(text, title.c_str());
        items.SetJustify(text, 1);
        items.SetFont(text, kTitleFont);
    }
    if (wxControl* text = Item(kMessage))
        items.SetText(text, message.c_str());
    _box = std::make_unique<CheckBoxPane>(items, Item(kBox), false);
    items.SetBooleanValue(Item(kBox), 0);
    _ok = std::make_unique<PushButtonPane>(items, Item(kOK));
    _cancel = std::make_unique<PushButtonPane>(items, Item(kCancel));
    return 0;
}

void ColorationsMessageInfoDialog::Destroy()
{
    _ok.reset();
    _cancel.reset();
    _box.reset();
    FrameDestroy();
}

void ColorationsMessageInfoDialog::Notify(qelADMNotifier* notifier)
{
    if (IsNotifier(notifier, kUserChanged)) {
        switch (ItemID(notifier->control)) {
        case kOK:
            End(1);
            break;
        case kCancel:
            End(2);
            break;
        case kBox:
            _doNotShow = Items().GetBooleanValue(Item(kBox)) != 0;
            break;
        default:
            break;
        }
    }
    ColorationsDialogFrame::Notify(notifier);
}

ColorationsMessageInfoModal::ColorationsMessageInfoModal(qelADMDialogSuite5& dialogs, qelADMItemSuite& items,
                                                         SPPluginRef plugin, int16_t dialogID,
                                                         int16_t titleID, int16_t messageID, const char* key)
    : ColorationsMessageInfo(plugin, dialogID, titleID, messageID, key), _dialogs(dialogs), _items(items)
{
}

int ColorationsMessageInfoModal::Show(const std::string& title, const std::string& message, bool& ticked)
{
    ColorationsMessageInfoDialog dialog(_dialogs, _items);
    dialog.title = title;
    dialog.message = message;
    const long code = dialog.Run(mPlugin, mDialogID);
    ticked = dialog.DoNotShowAgain();
    return code == 1 ? 1 : 2;
}
