#pragma once

// LumetraShowBarGroup: the three display-mode buttons of the simulation
// dialog, stacked (items 80, 81, 82; 17510 to 17512). A button chooses
// display mode 0, 1 or 2 and the group tells the layers with 17302, 17303
// or 17304 (no data). Command-Y (either case) steps the mode 0, 1, 2, 0 as
// the matching button would. The mode starts at 0, its button on.

#include "CCommander.h"
#include "GroupPane.h"
#include "LumetraButtonDesc.h"
#include "LumetraMessages.h"

#include <array>
#include <cstdint>
#include <memory>

class PictureRadioButtonPane;

class LumetraShowBarGroup : public GroupPane, public CCommander {
public:
    static constexpr int32_t kMsgMode0 = lumetramsg::kShowMode0, kMsgMode1 = lumetramsg::kShowMode1,
                             kMsgMode2 = lumetramsg::kShowMode2;

    LumetraShowBarGroup(qelADMItemSuite& items, BaseADMDialog* dialog,
                        const std::array<TLumetraButtonDesc, 3>& buttons);
    ~LumetraShowBarGroup() override;

    void ListenToMessage(int32_t message, void* data) override;
    bool ObeyCommand(int32_t command, void* parameter) override;

    int64_t DisplayMode() const { return _mode; }
    PictureRadioButtonPane* Button(int index) { return _buttons[size_t(index)].get(); }

private:
    void _choose(int mode);

    int64_t _mode = 0;
    std::array<std::unique_ptr<PictureRadioButtonPane>, 3> _buttons;
};
