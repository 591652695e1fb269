#include "SeparationViewGroup.h"

#include "EditLayoutColor.h"
#include "EditLayoutTextPane.h"
#include "GlobalsADMItem.h"
#include "SeparationContrastBtnPane.h"
#include "SeparationNewBtnPane.h"
#include "SeparationPrefBtnPane.h"
#include "SliderPanes.h"

#include <algorithm>
#include <initializer_list>

namespace {

} // namespace

SeparationViewGroup::SeparationViewGroup(qelADMItemSuite& items, const TSeparationViewGroupItems& ids,
                                         const TSeparationListParams& p)
{
    _list = std::make_unique<SeparationViewListPane>(
        items, ids.list, p.controller, p.container, p.layout, p.fill, p.checkPicture, p.contrastDialogID,
        p.texts, p.channels, p.channelCount, p.channelPosition, p.automatic, p.plugin, p.userData);
    _list->EnableDrag(true);
    _list->EnableDropMove(true);
    _list->EnableDropChange(true);
    _list->SetSingleSelection(0);
    _list->SetSkinColors();
    _list->SetColorPaletteContainer(p.palette);

    _scroll = std::make_unique<ScrollBarVPane>(items, ids.scrollBar);
    for (int id : {18021, 18023, 18025, 18027, 18029})
        _scroll->ChangeMessage(id, id - 1920);
    _new = std::make_unique<SeparationNewBtnPane>(items, ids.newButton, ids.newPictures[0],
                                                  ids.newPictures[1], ids.newPictures[2]);
    _new->SetContainer(reinterpret_cast<CContainerMarked*>(p.container));
    _contrast = std::make_unique<SeparationContrastBtnPane>(
        items, ids.contrastButton, ids.contrastPictures[0], ids.contrastPictures[1], ids.contrastPictures[2]);
    if (ids.contrastButton)
        items.Enable(ids.contrastButton, false);
    _pref = std::make_unique<SeparationPrefBtnPane>(items, ids.preferencesButton, ids.preferencesPictures[0],
                                                    ids.preferencesPictures[1], ids.preferencesPictures[2],
                                                    p.controller, p.plugin);
    _name = std::make_unique<EditLayoutTextPane>(items, ids.nameEditor);
    _name->ChangeMessage(18204, 16114);
    _name->ChangeMessage(18075, 16121);
    _color = std::make_unique<EditLayoutColor>();
    _color->ChangeMessage(18204, 16114);
    _color->ChangeMessage(18075, 16120);

    for (CListener* other : std::initializer_list<CListener*>{_scroll.get(), _new.get(), _contrast.get(),
                                                              _pref.get(), _name.get(), _color.get()})
        _list->AddListener(other);
    _scroll->AddListener(_list.get());
    _new->AddListener(_list.get());
    _contrast->AddListener(_list.get());
    _pref->AddListener(_list.get());
    _name->AddListener(_list.get());
    _color->AddListener(_list.get());
}

SeparationViewGroup::~SeparationViewGroup()
{
    _list.reset();
    _scroll.reset();
    _new.reset();
    _contrast.reset();
    _pref.reset();
    _name.reset();
    _color.reset();
}

void SeparationViewGroup::GetBounds(Rect* bounds)
{
    bool first = true;
    for (ItemPane* pane : std::initializer_list<ItemPane*>{_list.get(), _scroll.get(), _new.get(),
                                                           _contrast.get(), _pref.get()}) {
        Rect r{};
        pane->GetBounds(&r);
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

void SeparationViewGroup::DoOffset(int dh, int dv)
{
    for (ItemPane* pane : std::initializer_list<ItemPane*>{_list.get(), _scroll.get(), _new.get(),
                                                           _contrast.get(), _pref.get()})
        pane->DoOffset(dh, dv);
}

void SeparationViewGroup::DoInflate(int dh, int dv)
{
    _list->DoInflate(dh, dv);
    _scroll->DoInflate(0, dv);
    _scroll->DoOffset(dh, 0);
    for (ItemPane* button : std::initializer_list<ItemPane*>{_new.get(), _contrast.get(), _pref.get()})
        button->DoOffset(0, dv);
}

void SeparationViewGroup::DoMove(int h, int v)
{
    Rect before{}, after{};
    _list->GetBounds(&before);
    _list->DoMove(h, v);
    _list->GetBounds(&after);
    const int dh = after.left - before.left, dv = after.top - before.top;
    for (ItemPane* pane :
         std::initializer_list<ItemPane*>{_scroll.get(), _new.get(), _contrast.get(), _pref.get()})
        pane->DoOffset(dh, dv);
}

void SeparationViewGroup::DoSize(int width, int height)
{
    Rect r{};
    GetBounds(&r);
    DoInflate(width - (r.right - r.left), height - (r.bottom - r.top));
}

void SeparationViewGroup::DoShow(unsigned char show)
{
    for (ItemPane* pane : std::initializer_list<ItemPane*>{_list.get(), _scroll.get(), _new.get(),
                                                           _contrast.get(), _pref.get()})
        pane->DoShow(show);
    _visible = show != 0;
}

void SeparationViewGroup::DoHide()
{
    for (ItemPane* pane : std::initializer_list<ItemPane*>{_list.get(), _scroll.get(), _new.get(),
                                                           _contrast.get(), _pref.get()})
        pane->DoHide();
    _visible = false;
}

void SeparationViewGroup::ListenToMessage(int32_t message, void* data)
{
    if (!data || (message != kMsgOffset && message != kMsgInflate))
        return;
    const ADMPoint p = *static_cast<const ADMPoint*>(data);
    if (message == kMsgOffset)
        DoOffset(p.h, p.v);
    else
        DoInflate(p.h, p.v);
}
