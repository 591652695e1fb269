/*
 * Builds the list, its scroll bar, its button and its name editor, matches their message numbers
 * and connects them to the list in both directions. After that, the list, scroll bar and button
 * are measured, moved, sized and shown as one block, with the list leading. The name editor is
 * owned and wired here but takes no part in the layout.
 */
#include "SepItemViewGroup.h"

#include "EditLayoutTextPane.h"
#include "GlobalsADMItem.h"
#include "SepItemNewBtnPane.h"
#include "SliderPanes.h"

#include <algorithm>
#include <initializer_list>

namespace {

} // namespace

SepItemViewGroup::SepItemViewGroup(qelADMItemSuite& items, const TSepItemViewGroupItems& ids,
                                   const TSepItemListParams& p)
{
    _list = std::make_unique<SepItemViewListPane>(items, ids.list, p.controller, p.layout, p.fill,
                                                  p.checkPicture, p.texts, p.plugin, p.userData);
    _list->SetSingleSelection(0);
    _list->EnableDrag(true);
    _list->EnableDropMove(true);
    _list->EnableDropChange(true);
    _list->SetSkinColors();
    _list->SetColorPaletteContainer(p.palette);

    _scroll = std::make_unique<ScrollBarVPane>(items, ids.scrollBar);
    // Maps 18020 to 16150 and so on up to 18029 to 16159. The list's constructor makes the same
    // shift, and the two have to agree for scrolling to work.
    for (int id = 18020; id <= 18029; ++id)
        _scroll->ChangeMessage(id, id - 1870);
    _new = std::make_unique<SepItemNewBtnPane>(items, ids.newButton, ids.newPictures[0], ids.newPictures[1],
                                               ids.newPictures[2]);
    // The button gets a pointer to the clipboard inside the list, so it depends on the list
    // staying alive.
    _new->SetCopyList(_list->Clipboard());
    if (ids.newButton)
        items.Enable(ids.newButton, false);
    _name = std::make_unique<EditLayoutTextPane>(items, ids.nameEditor);
    _name->ChangeMessage(18204, 16164);
    _name->ChangeMessage(18075, 16167);

    // The cast goes across from listener to broadcaster, so a pane added to this loop has to be
    // both, or the result is null.
    for (CListener* other : std::initializer_list<CListener*>{_scroll.get(), _new.get(), _name.get()}) {
        _list->AddListener(other);
        dynamic_cast<CBroadcaster*>(other)->AddListener(_list.get());
    }
}

SepItemViewGroup::~SepItemViewGroup()
{
    // Spelled out because the default order is the reverse of the declarations, which would
    // destroy the list last instead of first.
    _list.reset();
    _scroll.reset();
    _new.reset();
    _name.reset();
}

void SepItemViewGroup::GetBounds(Rect* bounds)
{
    bool first = true;
    for (ItemPane* pane : std::initializer_list<ItemPane*>{_list.get(), _scroll.get(), _new.get()}) {
        Rect r{};
        pane->GetBounds(&r);
        // The first pane supplies the starting rectangle, so whatever the caller left in bounds
        // does not enter the union.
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

void SepItemViewGroup::DoOffset(int dh, int dv)
{
    for (ItemPane* pane : std::initializer_list<ItemPane*>{_list.get(), _scroll.get(), _new.get()})
        pane->DoOffset(dh, dv);
}

void SepItemViewGroup::DoInflate(int dh, int dv)
{
    // Only the list grows both ways. The scroll bar keeps its width and the button its size, and
    // each is shifted to stay at the list's edge.
    _list->DoInflate(dh, dv);
    _scroll->DoInflate(0, dv);
    _scroll->DoOffset(dh, 0);
    _new->DoOffset(0, dv);
}

void SepItemViewGroup::DoMove(int h, int v)
{
    Rect before{}, after{};
    _list->GetBounds(&before);
    _list->DoMove(h, v);
    _list->GetBounds(&after);
    // The distance is measured from the list's bounds before and after, so the other two follow
    // how far it really went, whatever h and v were.
    const int dh = after.left - before.left, dv = after.top - before.top;
    _scroll->DoOffset(dh, dv);
    _new->DoOffset(dh, dv);
}

void SepItemViewGroup::DoSize(int width, int height)
{
    Rect r{};
    GetBounds(&r);
    // Turns a wanted size into growth: a block 300 wide asked to be 320 grows by 20, all of it
    // taken up by the list.
    DoInflate(width - (r.right - r.left), height - (r.bottom - r.top));
}

void SepItemViewGroup::DoShow(unsigned char show)
{
    for (ItemPane* pane : std::initializer_list<ItemPane*>{_list.get(), _scroll.get(), _new.get()})
        pane->DoShow(show);
    _visible = true;
}

void SepItemViewGroup::DoHide()
{
    for (ItemPane* pane : std::initializer_list<ItemPane*>{_list.get(), _scroll.get(), _new.get()})
        pane->DoHide();
    _visible = false;
}
