#pragma once

// VaricompGenerateDialog (resource 16001): what Generate makes of the
// separation set, as the run's generate mode: 'MSep' spot-colour
// separations (radio item 3, index 0), 'MCol' a coloration (item 5, index
// 1) or 'MHyb' both combined (item 4, index 2). A mode that is none of the
// three opens as 'MSep'. OK (1) stores the chosen mode, Cancel (2) leaves
// the mode as it was whatever was chosen. The position is kept under
// "Interface.Export.PositionDLOG".

#include "VaricompDialogFrame.h"

#include <cstdint>
#include <memory>
#include <vector>

class PushButtonPane;
class RadioButtonPane;

class VaricompGenerateDialog : public VaricompDialogFrame {
public:
    static constexpr long kDialogID = 16001;
    static constexpr uint32_t kModes[3] = {0x4D536570, 0x4D436F6C, 0x4D487962}; // 'MSep', 'MCol', 'MHyb'

    // `mode` is the run's generate mode, written on OK only.
    VaricompGenerateDialog(qelADMDialogSuite5& dialogs, qelADMItemSuite& items, SPPluginRef plugin,
                           uint32_t& mode);
    ~VaricompGenerateDialog() override;

    long Run(long resource = kDialogID);
    static int IndexOf(uint32_t mode);
    int Index() const { return _index; }

protected:
    int Init() override;
    void Destroy() override;
    void Notify(qelADMNotifier* notifier) override;

private:
    void _choose(int index);

    uint32_t& _mode;
    int _index = 0;
    std::vector<std::unique_ptr<PushButtonPane>> _buttons;
    std::vector<std::unique_ptr<RadioButtonPane>> _radios;
};
