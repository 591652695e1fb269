#include "ChannelAssignProfileDialog.h"

#include "NColoration.h"
#include "PushButtonPanes.h"
#include "TogglePanes.h"

ChannelAssignProfileDialog::ChannelAssignProfileDialog(qelADMDialogSuite5& dialogs, qelADMItemSuite& items,
                                                       NColoration* coloration, const std::string& message)
    : ColorationsDialogFrame(dialogs, items), _coloration(coloration), _message(message)
{
}

ChannelAssignProfileDialog::~ChannelAssignProfileDialog() = default;

int ChannelAssignProfileDialog::Init()
{
    qelADMItemSuite& items = Items();
    if (wxControl* title = Item(2)) {
        NString name;
        if (_coloration)
            _coloration->AttributeForKey("Name", name);
        items.SetText(title, name.DataBOM(NString::kEncodingUTF8).c_str());
    }
    if (wxControl* message = Item(11))
        items.SetText(message, _message.c_str());
    _srgb = false;
    _box = std::make_unique<CheckBoxPane>(items, Item(4), false);
    items.SetBooleanValue(Item(4), false);
    _ok = std::make_unique<PushButtonPane>(items, Item(1));
    FrameOptions frame;
    frame.cancelID = 0;
    FrameInit(frame);
    return 0;
}

void ChannelAssignProfileDialog::Notify(qelADMNotifier* notifier)
{
    if (IsNotifier(notifier, kUserChanged)) {
        const long id = ItemID(notifier->control);
        if (id == 4) {
            _srgb = Items().GetBooleanValue(Item(4)) != 0;
        } else if (id == 1) {
            if (_srgb && _coloration)
                _coloration->UseEnmbededSRGB();
            End(1);
        }
    }
    ColorationsDialogFrame::Notify(notifier);
}

void ChannelAssignProfileDialog::Destroy()
{
    _ok.reset();
    _box.reset();
    FrameDestroy();
}
