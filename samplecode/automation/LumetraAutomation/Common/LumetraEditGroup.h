#pragma once

// LumetraEditGroup: the left-hand column of the simulation dialog, framed
// by item 90: the banner (3), version (4), OK (1), Cancel (2), simulation
// button (30) and title (32) items, the view group, the tab pane, the tool
// bar, the operator bar and the show bar (none owned). Growing it by
// (dx, dy) resizes the frame by both, stretches the panel list by dy and
// moves the tabs down by dy; the bars, the banner and the buttons stay.

#include "GroupPane.h"

struct TLumetraEditGroupPanes {
    ItemPane* viewGroup = nullptr;
    ItemPane* tabPane = nullptr;
    ItemPane* toolBar = nullptr;
    ItemPane* operatorBar = nullptr;
    ItemPane* showBar = nullptr;
};

class LumetraEditGroup : public GroupPane {
public:
    static constexpr int kFrame = 90;

    LumetraEditGroup(qelADMItemSuite& items, BaseADMDialog* dialog, const TLumetraEditGroupPanes& panes);
    ~LumetraEditGroup() override;

    void DoInflate(int dx, int dy) override;

private:
    TLumetraEditGroupPanes _panes;
};
