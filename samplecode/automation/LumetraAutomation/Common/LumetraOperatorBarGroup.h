#pragma once

// LumetraOperatorBarGroup: the grid operator buttons of the simulation
// dialog. Buttons 1 to 4 (items 44 to 47; 17506 to 17509) double or halve
// the columns or the rows of the current panel's deformation grid and of
// its texture grid together, under one undo state; buttons 5 and 6 (items
// 93, 94) are the pictures behind the column and the row pair, which place
// the four buttons. The four buttons are enabled exactly while a panel is
// current (17213).
//
// An operation that either grid refuses leaves both grids as they were and
// no undo state behind; only when both accept are 17400 (the panel) and
// 18100 (the byte 1: redraw every view) announced.

#include "GroupPane.h"
#include "LumetraButtonDesc.h"
#include "LumetraMessages.h"

#include <array>
#include <cstdint>
#include <memory>

class CLumetraPanel;
class PicturePushButtonPane;

class LumetraOperatorBarGroup : public GroupPane {
public:
    static constexpr int32_t kMsgMultiplyColumns = lumetramsg::kMultiplyColumns,
                             kMsgDivideColumns = lumetramsg::kDivideColumns,
                             kMsgMultiplyRows = lumetramsg::kMultiplyRows, kMsgDivideRows = lumetramsg::kDivideRows;

    LumetraOperatorBarGroup(qelADMItemSuite& items, BaseADMDialog* dialog,
                            const std::array<TLumetraButtonDesc, 6>& buttons);
    ~LumetraOperatorBarGroup() override;

    void ListenToMessage(int32_t message, void* data) override;
    // The operation of a message on the current panel; false when nothing
    // changed (no panel, or a grid refused).
    bool Operate(int32_t message);

    CLumetraPanel* CurrentPanel() const { return _panel; }
    PicturePushButtonPane* Button(int index) { return _buttons[size_t(index)].get(); }

private:
    void _place();

    CLumetraPanel* _panel = nullptr;
    std::array<std::unique_ptr<PicturePushButtonPane>, 6> _buttons;
};
