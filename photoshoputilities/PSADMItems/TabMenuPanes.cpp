/*
 * Joins a tab pane and a menu button into one control. The group makes each a listener of the
 * other, so what the tabs announce reaches the button and the button's choices reach the tabs. The
 * button in turn keeps at most one target page among its listeners, swapping it when the target
 * message arrives. Position, size and visibility go through the group, which passes them to both
 * panes and deletes both at the end.
 */
#include "TabMenuPanes.h"

#include "TabPane.h"

#include <memory>

// ---- the button ----

TabMenuButtonPane::TabMenuButtonPane(qelADMItemSuite& suite, IADMItem item, long normalID, long pressedID,
                                     long disabledID, bool hideIfEmpty, void* userData)
    : PictureMenuButtonPane(suite, item, normalID, pressedID, disabledID, userData, true, true),
      _hideIfEmpty(hideIfEmpty)
{
    if (_hideIfEmpty && item)
        suite.Show(item, false);
}

// A target that went away has left the button's listeners on its own (the
// link is mutual), so the button touches only a target still listed.
TabMenuButtonPane::~TabMenuButtonPane() = default;

void TabMenuButtonPane::_retarget(CListener* target)
{
    // The old target is removed before the new one is added, so naming the same page twice still
    // leaves it listed once. HasListener compares the stored pointer without the button reading
    // through it.
    if (_target && HasListener(_target))
        RemoveListener(_target);
    _target = target;
    if (_target)
        AddListener(_target);
}

void TabMenuButtonPane::SetMenuID(int menuID)
{
    if (!_hideIfEmpty) {
        PictureMenuButtonPane::SetMenuID(menuID);
        return;
    }
    // A menu id of 0 is not passed to the base class, which therefore keeps its earlier menu while
    // the button is hidden.
    if (menuID != 0) {
        PictureMenuButtonPane::SetMenuID(menuID);
        Suite().Show(GetItemRef(), true);
    } else {
        Suite().Show(GetItemRef(), false);
    }
}

void TabMenuButtonPane::SetMenuStrRangeID(int first, int last)
{
    if (!_hideIfEmpty) {
        PictureMenuButtonPane::SetMenuStrRangeID(first, last);
        return;
    }
    // Only 0 to 0 counts as empty; a range of 0 to 5 is taken because one end is not zero.
    if (first != 0 || last != 0) {
        PictureMenuButtonPane::SetMenuStrRangeID(first, last);
        Suite().Show(GetItemRef(), true);
    } else {
        Suite().Show(GetItemRef(), false);
    }
}

void TabMenuButtonPane::ListenToMessage(int32_t message, void* data)
{
    if (int64_t(message) == _msgTarget) {
        // A page is an ItemPane; its listener part is what the choices reach.
        auto* page = static_cast<ItemPane*>(data);
        // The pointer must have been an ItemPane* when it became void*. Going through that type
        // lets the compiler adjust the address to the listener base. Null leaves the button
        // without a target.
        _retarget(page ? static_cast<CListener*>(page) : nullptr);
    }
    PictureMenuButtonPane::ListenToMessage(message, data);
}

void TabMenuButtonPane::Copy(TabMenuButtonPane* source)
{
    PictureMenuButtonPane::Copy(source);
    _hideIfEmpty = source->_hideIfEmpty;
}

ItemPane* TabMenuButtonPane::Clone()
{
    IADMItem copy = CloneADM();
    if (!copy)
        return nullptr;
    long normal = 0, pressed = 0, disabled = 0;
    GetPictID(&normal, &pressed, &disabled);
    // The clone gets no target; it has none until it receives a target message itself.
    auto* pane = new TabMenuButtonPane(Suite(), copy, normal, pressed, disabled, _hideIfEmpty, GetUserData());
    pane->Copy(this);
    return pane;
}

// ---- the group ----

TabMenuGroup::TabMenuGroup(qelADMItemSuite& suite, IADMItem tabItem, IADMItem menuItem, long normalID,
                           long pressedID, long disabledID, bool hideIfEmpty)
{
    // The smart pointers free what was built if a later step throws, since the destructor does not
    // run for an unfinished object. Ownership passes to the raw members only after the last step.
    auto tabs = std::make_unique<TabPane>(suite, tabItem, hideIfEmpty);
    auto button = std::make_unique<TabMenuButtonPane>(suite, menuItem, normalID, pressedID, disabledID,
                                                      hideIfEmpty);
    tabs->SetMenuButton(button.get());
    tabs->AddListener(button.get());
    button->AddListener(tabs.get());
    _tabs = tabs.release();
    _button = button.release();
}

TabMenuGroup::~TabMenuGroup()
{
    delete _button;
    delete _tabs;
}

ItemPane* TabMenuGroup::Clone()
{
    IADMItem tabCopy = _tabs->CloneADM();
    IADMItem menuCopy = _button->CloneADM();
    if (!tabCopy || !menuCopy)
        return nullptr;
    long normal = 0, pressed = 0, disabled = 0;
    _button->GetPictID(&normal, &pressed, &disabled);
    // The constructor links the two copies to each other, so the clone does not listen to the
    // original's panes.
    auto* group =
        new TabMenuGroup(_tabs->Suite(), tabCopy, menuCopy, normal, pressed, disabled, _button->GetHideIfEmpty());
    group->_visible = _visible;
    return group;
}

void TabMenuGroup::GetBounds(Rect* bounds)
{
    _tabs->GetBounds(bounds);
}

void TabMenuGroup::DoOffset(int dx, int dy)
{
    _tabs->DoOffset(dx, dy);
    _button->DoOffset(dx, dy);
}

void TabMenuGroup::DoInflate(int dx, int dy)
{
    _tabs->DoInflate(dx, dy);
    // The button keeps its size and follows the bottom edge only; a wider tab pane does not move
    // it sideways.
    _button->DoOffset(0, dy);
}

void TabMenuGroup::DoMove(int x, int y)
{
    Rect before{}, after{};
    _tabs->GetBounds(&before);
    _tabs->DoMove(x, y);
    _tabs->GetBounds(&after);
    // Uses the distance really covered, not the one asked for: if the left edge goes from 10 to
    // 25, the button moves by 15 whatever x was.
    _button->DoOffset(after.left - before.left, after.top - before.top);
}

void TabMenuGroup::DoSize(int width, int height)
{
    Rect r{};
    GetBounds(&r);
    // Turns a size into a change: from 200 by 100 to 260 by 130 is an inflate of 60 and 30, which
    // lowers the button by 30.
    DoInflate(width - (r.right - r.left), height - (r.bottom - r.top));
}

void TabMenuGroup::DoShow(unsigned char show)
{
    _tabs->DoShow(show);
    _button->DoShow(show);
    // Visible answers from this flag and does not ask the two panes.
    _visible = show != 0;
}

void TabMenuGroup::DoHide()
{
    _tabs->DoHide();
    _button->DoHide();
    _visible = false;
}
