#pragma once

// TrappingEditGroup: the trapping window's left column (frame item 22): the
// banner, the title, the buttons, the channel list with its vertical scroll
// bar and the tolerance group, moved as one. Growing it taller (DoInflate)
// lengthens the list and its scroll bar by the added height and moves what
// lies below them (the tolerance group and the buttons 1, 2 and 14) down by
// as much; the column keeps its width. The list and the scroll bar listen to
// each other. The group owns the scroll bar's pane only.

#include "ADMHandles.h"
#include "GroupPane.h"

#include <memory>

class ScrollBarVPane;
class TrappingParamsViewGroup;
class TrappingViewContainerPane;

class TrappingEditGroup : public GroupPane {
public:
    static constexpr int kFrame = 22;

    TrappingEditGroup(qelADMItemSuite& items, BaseADMDialog* dialog, TrappingViewContainerPane* list,
                      IADMItem scrollBar, TrappingParamsViewGroup* tolerance);
    ~TrappingEditGroup() override;

    void DoInflate(int dw, int dh) override;

    ScrollBarVPane* ScrollBar() const { return _scroll.get(); }

private:
    TrappingViewContainerPane* _list;
    std::unique_ptr<ScrollBarVPane> _scroll;
    TrappingParamsViewGroup* _tolerance;
};
