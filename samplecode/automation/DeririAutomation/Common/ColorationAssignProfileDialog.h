#pragma once

// ColorationAssignProfileDialog (resource 16080), in its first form: a
// coloration whose profile or ink set cannot be used here is repaired by
// one of two remedies, shown by radio buttons: assign (method 0: the
// working profile of its colour space, or for a coloration with an ink set
// the generic ink set of its space) or the embedded sRGB colours (method 1;
// not offered to colorations with an ink set, nor when the caller does not
// allow it). Every choice starts again from the copy taken when the dialog
// opened, so choices never add up. On OK the change is recorded in the
// coloration's information data. The box 6 asks the caller to repeat the
// choice on the later colorations with the same problem.
//
// Items: 1 OK (default), 2 the coloration's name, 3 assign, 4 embedded
// sRGB, 6 apply to all, 11 the caller's message. No cancel item.
//
// InstallAssignProfileDialogs makes these dialogs (and the channel one,
// 16081) the verification's dialogs for the process.

#include "ColorationsDialogFrame.h"
#include "ColorationsVerify.h"

#include <memory>
#include <string>

class CheckBoxPane;
class NColoration;
class PushButtonPane;
class RadioButtonPane;

class ColorationAssignProfileDialog : public ColorationsDialogFrame {
public:
    static constexpr long kResourceID = kAssignColorationProfileDialog;

    ColorationAssignProfileDialog(qelADMDialogSuite5& dialogs, qelADMItemSuite& items,
                                  NColoration* coloration, const std::string& message);
    ~ColorationAssignProfileDialog() override;

    // Inputs.
    bool mAllowSRGB = false;
    // Results.
    int32_t mMethod = 0;
    bool mApplyToAll = false;

    // The snapshot, then the remedy.
    virtual void UpdateColorationProfileSRGB();
    virtual void UpdateColorationProfile(const NString& name);
    virtual void UpdateColorationInkset(const NString& name);

    void Notify(qelADMNotifier* notifier) override;

protected:
    int Init() override;
    void Destroy() override;

private:
    void _assign();
    void _choose(int32_t method);

    NColoration* _coloration;
    std::unique_ptr<NColoration> _snapshot;
    std::string _message;
    bool _inkSet = false;
    int16_t _space = 0;
    NString _proposed;
    std::unique_ptr<PushButtonPane> _ok;
    std::unique_ptr<RadioButtonPane> _assignButton, _srgbButton;
    std::unique_ptr<CheckBoxPane> _box;
};

void InstallAssignProfileDialogs(qelADMDialogSuite5& dialogs, qelADMItemSuite& items);
