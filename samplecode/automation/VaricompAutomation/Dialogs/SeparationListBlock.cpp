/*
 * Treats a list, its scroll bar and its buttons as one pane by passing each geometry call on to
 * them. SetBlock has to hand over the panes first; until then the calls find nothing to act on.
 * Sizing measures the union of the bounds and ends in DoInflate, which holds the rule for how
 * growth is shared out.
 */
#include "SeparationListBlock.h"

#include "qelADMItem.h"

#include <algorithm>

void SeparationListBlock::SetBlock(ItemPane* list, ItemPane* scrollBar, std::vector<ItemPane*> buttons)
{
    _listPane = list;
    _scrollPane = scrollBar;
    _buttonPanes = std::move(buttons);
}

// Null panes are dropped here, so loops over the result need no test of their own.
std::vector<ItemPane*> SeparationListBlock::_all() const
{
    std::vector<ItemPane*> all{_listPane, _scrollPane};
    all.insert(all.end(), _buttonPanes.begin(), _buttonPanes.end());
    all.erase(std::remove(all.begin(), all.end(), nullptr), all.end());
    return all;
}

void SeparationListBlock::GetBounds(Rect* bounds)
{
    bool first = true;
    for (ItemPane* pane : _all()) {
        Rect r{};
        pane->GetBounds(&r);
        // The first rectangle is taken whole, since a union begun from zeros would pull in the
        // origin. With no panes, bounds keeps what the caller put there.
        if (first) {
            *bounds = r;
            first = false;
            continue;
        }
        bounds->top = std::min(bounds->top, r.top);
        bounds->left = std::min(bounds->left, r.left);
        bounds->bottom = std::max(bounds->bottom, r.bottom);
        bounds->right = std::max(bounds->right, r.right);
    }
}

void SeparationListBlock::DoOffset(int dh, int dv)
{
    for (ItemPane* pane : _all())
        pane->DoOffset(dh, dv);
}

void SeparationListBlock::DoInflate(int dh, int dv)
{
    if (_listPane)
        _listPane->DoInflate(dh, dv);
    if (_scrollPane) {
        _scrollPane->DoInflate(0, dv);
        _scrollPane->DoOffset(dh, 0);
    }
    for (ItemPane* button : _buttonPanes)
        if (button)
            button->DoOffset(0, dv);
}

void SeparationListBlock::DoMove(int h, int v)
{
    if (!_listPane)
        return;
    Rect before{}, after{};
    _listPane->GetBounds(&before);
    _listPane->DoMove(h, v);
    _listPane->GetBounds(&after);
    // The measured shift is used instead of (h, v), so the others keep their place beside the list
    // wherever it ends up.
    const int dh = after.left - before.left, dv = after.top - before.top;
    for (ItemPane* pane : _all())
        if (pane != _listPane)
            pane->DoOffset(dh, dv);
}

void SeparationListBlock::DoSize(int width, int height)
{
    Rect r{};
    GetBounds(&r);
    // A union 280 wide and 150 high, sized to 300 by 200, becomes DoInflate(20, 50).
    DoInflate(width - (r.right - r.left), height - (r.bottom - r.top));
}

void SeparationListBlock::DoShow(unsigned char show)
{
    for (ItemPane* pane : _all())
        pane->DoShow(show);
    _visible = show != 0;
}

void SeparationListBlock::DoHide()
{
    for (ItemPane* pane : _all())
        pane->DoHide();
    _visible = false;
}

void SeparationListBlock::ListenToMessage(int32_t message, void* data)
{
    if (!data || (message != kMsgOffset && message != kMsgInflate))
        return;
    const ADMPoint p = *static_cast<const ADMPoint*>(data);
    if (message == kMsgOffset)
        DoOffset(p.h, p.v);
    else
        DoInflate(p.h, p.v);
}
