/*
 * Joins the column's items and panes into one group and passes a change of height on to the panes
 * that must follow it.
 */
#include "LumetraEditGroup.h"

LumetraEditGroup::LumetraEditGroup(qelADMItemSuite& items, BaseADMDialog* dialog, const TLumetraEditGroupPanes& panes)
    : GroupPane(items, dialog, kFrame), _panes(panes)
{
    for (int id : {3, 4, 1, 2, 30, 32})
        AddID(id);
    for (ItemPane* pane : {panes.viewGroup, panes.tabPane, panes.toolBar, panes.operatorBar, panes.showBar})
        if (pane)
            AddItem(pane);
}

LumetraEditGroup::~LumetraEditGroup()
{
    // The members outlive the group: they no longer answer to it.
    for (ItemPane* pane : {_panes.viewGroup, _panes.tabPane, _panes.toolBar, _panes.operatorBar, _panes.showBar})
        if (pane) {
            RemoveItem(pane);
            // A pane that has since joined another group keeps that one; only a link still
            // pointing here is cleared.
            if (pane->GetGroup() == this)
                pane->SetGroup(nullptr);
        }
}

void LumetraEditGroup::DoInflate(int dx, int dy)
{
    if (wxControl* frame = ItemOf(kFrame)) {
        ADMRect r{};
        Items().GetBoundsRect(frame, &r);
        Items().Size(frame, r.right - r.left + dx, r.bottom - r.top + dy);
    }
    // Both get the same dy, so the tabs keep their distance from the stretched list above them.
    if (_panes.viewGroup)
        _panes.viewGroup->DoInflate(0, dy);
    if (_panes.tabPane)
        _panes.tabPane->DoOffset(0, dy);
}
