/*
 * Builds the channel list pane and its scroll bar, registers both with the base group through
 * plain pointers and links them as each other's listeners.
 */
#include "ChnlViewListGroup.h"

#include "GlobalsADMItem.h"
#include "SliderPanes.h"

namespace {

} // namespace

ChnlViewListGroup::ChnlViewListGroup(qelADMItemSuite& items, BaseADMDialog* dialog, IADMItem list,
                                     IADMItem scroll, CMemoryController* controller,
                                     CContainerMarked* container, CLayout* layout, CLayoutFillData* fill)
    : GroupPane(items, dialog)
{
    _list = std::make_unique<ChnlViewContainerPane>(items, list, controller, container, layout, fill);
    _list->SetAllwaysSelection(1);
    _list->SetSkinColors();
    _list->SetSingleSelection(1);
    // This later call decides: the list ends up with the setting at 0.
    _list->SetAllwaysSelection(0);
    AddItem(_list.get());
    _scroll = std::make_unique<ScrollBarVPane>(items, scroll);
    AddItem(_scroll.get());
    _list->AddListener(_scroll.get());
    _scroll->AddListener(_list.get());
}

ChnlViewListGroup::~ChnlViewListGroup()
{
    // The base group must drop its pointers before the unique_ptr members delete the panes.
    RemoveItem(_scroll.get());
    RemoveItem(_list.get());
}
