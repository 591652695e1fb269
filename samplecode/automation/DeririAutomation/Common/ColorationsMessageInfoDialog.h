#pragma once

// ColorationsMessageInfoDialog: a message in a small modal dialog with OK
// (1, the default item), Cancel (2, the cancel item) and a "do not show
// this message again" box (3, starting off). Item 4 shows the title,
// centred in the bold dialog font; item 5 the message; item 6 is a
// separator in the skin's separator colour. The dialog is centred on the
// main display and keeps no position.
//
// ColorationsMessageInfoModal is the question of ColorationsMessageInfo
// shown in that dialog: the box's state is what the question stores.

#include "ColorationsDialogFrame.h"
#include "ColorationsMessageInfo.h"

#include <memory>
#include <string>

class CheckBoxPane;
class PushButtonPane;

class ColorationsMessageInfoDialog : public ColorationsDialogFrame {
public:
    ColorationsMessageInfoDialog(qelADMDialogSuite5& dialogs, qelADMItemSuite& items);
    ~ColorationsMessageInfoDialog() override;

    // Set before Modal.
    std::string title;
    std::string message;

    // Whether the box was ticked when the dialog ended.
    bool DoNotShowAgain() const { return _doNotShow; }

    void Notify(qelADMNotifier* notifier) override;

protected:
    int Init() override;
    void Destroy() override;

private:
    bool _doNotShow = false;
    std::unique_ptr<PushButtonPane> _ok, _cancel;
    std::unique_ptr<CheckBoxPane> _box;
};

class ColorationsMessageInfoModal : public ColorationsMessageInfo {
public:
    ColorationsMessageInfoModal(qelADMDialogSuite5& dialogs, qelADMItemSuite& items, SPPluginRef plugin,
                                int16_t dialogID, int16_t titleID, int16_t messageID, const char* key);

protected:
    int Show(const std::string& title, const std::string& message, bool& ticked) override;

private:
    qelADMDialogSuite5& _dialogs;
    qelADMItemSuite& _items;
};
