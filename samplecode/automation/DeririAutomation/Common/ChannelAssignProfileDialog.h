#pragma once

// ChannelAssignProfileDialog (resource 16081), in its first form: a
// coloration one of whose channels names a profile that is not here. It
// shows the coloration's name and the caller's message; OK with the box 4
// on gives every channel its embedded sRGB colours, OK without it leaves
// the coloration as it is.
//
// Items: 1 OK (default), 2 the coloration's name, 4 use the embedded sRGB
// colours, 11 the caller's message. No cancel item.

#include "ColorationsDialogFrame.h"

#include <memory>
#include <string>

class CheckBoxPane;
class NColoration;
class PushButtonPane;

class ChannelAssignProfileDialog : public ColorationsDialogFrame {
public:
    static constexpr long kResourceID = 16081;

    ChannelAssignProfileDialog(qelADMDialogSuite5& dialogs, qelADMItemSuite& items, NColoration* coloration,
                               const std::string& message);
    ~ChannelAssignProfileDialog() override;

    void Notify(qelADMNotifier* notifier) override;

protected:
    int Init() override;
    void Destroy() override;

private:
    NColoration* _coloration;
    std::string _message;
    bool _srgb = false;
    std::unique_ptr<PushButtonPane> _ok;
    std::unique_ptr<CheckBoxPane> _box;
};
