#pragma once

// SeparationAutomaticDialog (resource 16040): the options of the automatic
// separation of a document's colours, edited on the caller's record. Items:
// 1 OK, 2 Cancel; 3 and 4 the method (palette colours, colour search); 5
// and 11 the maximum sub-groups (slider and number, 0 to 4); 10 and 9 the
// minimum share (slider and number, 0 to 16 %); 6 extend and 7 light group.
// The palette method is offered only for a palette of at most 32 colours;
// with it the search's items are disabled. A maximum of 0 opens as 1. The
// record changes only on OK (result 1); Cancel (2) leaves it.

#include "VaricompDialogFrame.h"

#include <qelsdk/SPBasic.h>

#include <cstdint>
#include <memory>
#include <vector>

class CheckBoxPane;
class PushButtonPane;
class RadioButtonPane;
class SliderPane;
struct qelADMNotifier;

// The caller's record of the automatic separation's options.
struct DlgParam {
    int64_t method = 0;       // 0 palette colours, 1 colour search
    int64_t maxSubGroups = 2; // 0 to 4, 0 no limit
    uint8_t extend = 0;
    uint8_t reserved = 0;
    uint8_t lightGroup = 1;
    int64_t minimumShare = 2; // 0 to 16 %
    int64_t paletteCount = 0; // read only
};

class SeparationAutomaticDialog : public VaricompDialogFrame {
public:
    static constexpr long kDialogID = 16040;
    static constexpr int64_t kMaxPaletteMethod = 32;
    static constexpr const char* kPositionKey = "Interface.Automatic.PositionDLOG";

    SeparationAutomaticDialog(qelADMDialogSuite5& dialogs, qelADMItemSuite& items, SPPluginRef plugin,
                              DlgParam& record);
    ~SeparationAutomaticDialog() override;

    long Run();
    bool PaletteMethodAllowed() const { return _paletteAllowed; }

protected:
    int Init() override;
    void Destroy() override;
    void Notify(qelADMNotifier* notifier) override;

private:
    void _enableSearch(bool on);

    DlgParam& _record;
    int64_t _method;
    bool _paletteAllowed;
    int64_t _maxSubGroups, _minimumShare;
    uint8_t _extend, _reserved, _lightGroup;
    std::vector<std::unique_ptr<PushButtonPane>> _buttons;
    std::vector<std::unique_ptr<RadioButtonPane>> _radios;
    std::vector<std::unique_ptr<SliderPane>> _sliders;
    std::vector<std::unique_ptr<CheckBoxPane>> _boxes;
};
