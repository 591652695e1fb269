#pragma once

// SeparationContrastDialog: the contrast and the spot flag of one
// separation item, applied live. Items: 1 OK, 2 Cancel, 3 the contrast
// slider and 4 its number (1 to 100 as shown), 5 a label, 7 the spot box
// (which disables the two value items). Each user change writes the
// contrast and the flag into the item and has the announcing broadcaster
// send the message (16123 for the separation list) with the item, its
// listener's listening switched off meanwhile; a slider's drag only moves
// the number. Undoing a cancelled dialog is the caller's.
//
// The item keeps its contrast as 0 to 255 in the opposite sense of the
// shown 1 to 100: item = 255 - trunc(v x 255 / 100 + 0.5); the shown value
// of an item's c is 100 - trunc(c x 100 / 255 + 0.5) (- 0.5 for a negative c).

#include "VaricompDialogFrame.h"

#include <qelsdk/SPBasic.h>

#include <cstdint>
#include <memory>
#include <vector>

class CBroadcaster;
class CheckBoxPane;
class CListener;
class CSeparationItem;
class PushButtonPane;
class SliderPane;
struct qelADMNotifier;

class SeparationContrastDialog : public VaricompDialogFrame {
public:
    static constexpr long kDialogID = 16011;
    static constexpr int32_t kMsgContrastChanged = 16123;
    static constexpr const char* kPositionKey = "Interface.Contrast.PositionDLOG";

    // `listening`: the announcer's listener part, silenced while it sends.
    SeparationContrastDialog(qelADMDialogSuite5& dialogs, qelADMItemSuite& items, SPPluginRef plugin,
                             int32_t contrast, uint8_t spot, CSeparationItem* item, CBroadcaster* announcer,
                             CListener* listening, int32_t message);
    ~SeparationContrastDialog() override;

    long Run(long resource = kDialogID);
    static int32_t ItemContrast(int32_t shown);
    static int32_t ShownContrast(int32_t itemContrast);
    virtual void UpdatePreview();

protected:
    int Init() override;
    void Destroy() override;
    void Notify(qelADMNotifier* notifier) override;

private:
    void _enableValues();

    int32_t _contrast;
    uint8_t _spot;
    CSeparationItem* _separationItem;
    CBroadcaster* _announcer;
    CListener* _listening;
    int32_t _message;
    std::vector<std::unique_ptr<PushButtonPane>> _buttons;
    std::unique_ptr<SliderPane> _slider;
    std::unique_ptr<CheckBoxPane> _spotBox;
};
