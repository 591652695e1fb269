/*
 * Builds the six panes, wires them to each other and keeps them placed while the dialog changes
 * size. The constructor does this in a fixed order: create, renumber messages, add to the group,
 * connect listeners, then place the two buttons from the list's bounds. Afterwards the group
 * reacts only to its move and resize messages, and the destructor takes the panes out again.
 */
#include "LumetraViewGroup.h"

#include "EditLayoutTextPane.h"
#include "GlobalsADMItem.h"
#include "LumetraInfoSTextPane.h"
#include "SliderPanes.h"

namespace {

// Copies the colour out of the skin's table by value, so the constructor can pass addresses of its
// own locals.
RGBColor Skin(int part)
{
    const ADMRGBColor* c = GlobalsADMItem::ColorPart(part);
    return RGBColor{c->red, c->green, c->blue};
}

// The panes' own ids to the simulation dialog's; the scroll bar takes the
// first five.
constexpr int kRenumbered[][2] = {{18021, 17201}, {18023, 17203}, {18025, 17205}, {18027, 17207},
                                  {18029, 17209}, {18204, 17214}, {18075, 17220}};

} // namespace

// Passes no list pane, so the main constructor receives null for it and builds the plain list
// itself.
LumetraViewGroup::LumetraViewGroup(qelADMItemSuite& items, BaseADMDialog* dialog, SPPluginRef plugin,
                                   const TLumetraViewGroupItems& ids, CMemoryController* controller,
                                   CContainerMarked* panels, CLayout* layout, CLayoutFillData* fill)
    : LumetraViewGroup(items, dialog, plugin, ids, controller, panels, layout, fill,
                       std::make_unique<PushButtonPane>(items, ids.newButton),
                       std::make_unique<PushButtonPane>(items, ids.preferencesButton))
{
}

LumetraViewGroup::LumetraViewGroup(qelADMItemSuite& items, BaseADMDialog* dialog, SPPluginRef plugin,
                                   const TLumetraViewGroupItems& ids, CMemoryController* controller,
                                   CContainerMarked* panels, CLayout* layout, CLayoutFillData* fill,
                                   std::unique_ptr<ItemADMPane> newButton,
                                   std::unique_ptr<ItemADMPane> preferencesButton,
                                   std::unique_ptr<ViewContainerPaneDD> listPane)
    : GroupPane(items, dialog), _list(std::move(listPane)), _new(std::move(newButton)),
      _pref(std::move(preferencesButton))
{
    if (!_list)
        _list = std::make_unique<LumetraViewContainerPane>(items, ids.list, controller, panels, layout, fill);
    _list->SetAllwaysSelection(0);
    _list->SetSingleSelection(1);
    _list->EnableDrag(true);
    _list->EnableDropMove(true);
    RGBColor back = Skin(18), separator = Skin(11), row = Skin(1), selection = Skin(20), text = Skin(29);
    _list->SetBackColor(&back);
    _list->SetItemSeparatorColor(&separator);
    _list->SetItemColor(&row);
    _list->SetSelectionColor(&selection);
    _list->SetTextColor(&text);

    _scroll = std::make_unique<ScrollBarVPane>(items, ids.scrollBar);
    _edit = std::make_unique<EditLayoutTextPane>(items, ids.editText);
    // The list gets all seven pairs because it exchanges messages with both the scroll bar and the
    // text; each of those gets just its own pairs.
    for (const auto& [from, to] : kRenumbered)
        _list->ChangeMessage(from, to);
    // The bounds 5 and 7 rely on the order of kRenumbered, so a pair added to the table means
    // adjusting them too.
    for (int i = 0; i < 5; ++i)
        _scroll->ChangeMessage(kRenumbered[i][0], kRenumbered[i][1]);
    for (int i = 5; i < 7; ++i)
        _edit->ChangeMessage(kRenumbered[i][0], kRenumbered[i][1]);

    _info = std::make_unique<LumetraInfoSTextPane>(items, ids.information, 2, 1, false, plugin);
    for (ItemPane* pane : std::initializer_list<ItemPane*>{_list.get(), _scroll.get(), _new.get(),
                                                           _pref.get(), _info.get(), _edit.get()})
        AddItem(pane);

    // The list is the hub: the other panes never listen to each other. The preferences button
    // speaks to the list without hearing it, and the information line is not connected at all.
    _list->AddListener(_scroll.get());
    _list->AddListener(_new.get());
    _list->AddListener(_edit.get());
    _scroll->AddListener(_list.get());
    _new->AddListener(_list.get());
    _pref->AddListener(_list.get());
    _edit->AddListener(_list.get());

    // The new button below the list's right end, the preferences button
    // just left of it.
    Rect list{}, button{}, pref{};
    _list->GetBounds(&list);
    _new->GetBounds(&button);
    _new->DoMove(list.right - (button.right - button.left), list.bottom + 2);
    // Read again after the move, since the preferences button is placed from the new position.
    // With the list's right at 200 and both buttons 20 wide, the new button starts at 180 and the
    // preferences button at 161, sharing one pixel column.
    _new->GetBounds(&button);
    _pref->GetBounds(&pref);
    _pref->DoMove(button.left + 1 - (pref.right - pref.left), button.top);
}

LumetraViewGroup::~LumetraViewGroup()
{
    // The members are destroyed after this body but before the base class, so the panes leave the
    // group first, in the reverse of the order they were added.
    for (ItemPane* pane : std::initializer_list<ItemPane*>{_edit.get(), _info.get(), _pref.get(), _new.get(),
                                                           _scroll.get(), _list.get()})
        RemoveItem(pane);
}

void LumetraViewGroup::DoInflate(int dh, int dv)
{
    _list->DoInflate(dh, dv);
    _scroll->DoInflate(0, dv);
    _scroll->DoOffset(dh, 0);
    _new->DoOffset(0, dv);
    _pref->DoOffset(0, dv);
    _info->DoOffset(0, dv);
}

void LumetraViewGroup::ListenToMessage(int32_t message, void* data)
{
    // A message without a point is dropped, as is any other id; neither is passed on to the base
    // class.
    if (!data || (message != kMsgOffset && message != kMsgInflate))
        return;
    const ADMPoint p = *static_cast<const ADMPoint*>(data);
    if (message == kMsgOffset)
        DoOffset(p.h, p.v);
    else
        DoInflate(p.h, p.v);
}
