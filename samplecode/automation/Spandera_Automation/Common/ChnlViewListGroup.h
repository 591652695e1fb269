#pragma once

// The coverage dialog's channel list: the list pane (a view container over
// the run's marked channel items, drawing each row from the row layout and
// its filler) grouped with its vertical scroll bar; each listens to the
// other. The group owns both panes. Single selection.

#include "GroupPane.h"
#include "ViewContainerPaneDD.h"

#include <memory>

class ScrollBarVPane;

class ChnlViewContainerPane : public ViewContainerPaneDD {
public:
    using ViewContainerPaneDD::ViewContainerPaneDD;
};

class ChnlViewListGroup : public GroupPane {
public:
    ChnlViewListGroup(qelADMItemSuite& items, BaseADMDialog* dialog, IADMItem list, IADMItem scroll,
                      CMemoryController* controller, CContainerMarked* container, CLayout* layout,
                      CLayoutFillData* fill);
    ~ChnlViewListGroup() override;

    ChnlViewContainerPane* List() { return _list.get(); }
    ScrollBarVPane* ScrollBar() { return _scroll.get(); }

private:
    std::unique_ptr<ChnlViewContainerPane> _list;
    std::unique_ptr<ScrollBarVPane> _scroll;
};
