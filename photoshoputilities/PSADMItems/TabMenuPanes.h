#pragma once

// The tab menu: a tab pane with a picture-menu button beside it that offers
// the menu of the current tab's entry and sends its choices (18201 with the
// entry's index) to that entry's page only.
//
// TabMenuButtonPane follows the tab pane: 18266 (a packed string range,
// first string in the low 16 bits) fills its menu, 18264 (the page, or
// null) makes the page its one listener. With hide-if-empty the button
// starts hidden, hides itself for an empty range or a menu id of 0 (the id
// stays) and shows itself again for the next non-empty one.
//
// TabMenuGroup owns both and moves, sizes and shows them as one: its bounds
// are the tab pane's; growing moves the button down by the height change
// only; moving the tab pane moves the button by the tab pane's actual
// displacement.

#include "ItemPane.h"
#include "MenuButtonPanes.h"

#include <cstdint>

class TabPane;

class TabMenuButtonPane : public PictureMenuButtonPane {
public:
    static constexpr int32_t kMsgTarget = 18264;

    TabMenuButtonPane(qelADMItemSuite& suite, IADMItem item, long normalID, long pressedID, long disabledID,
                      bool hideIfEmpty, void* userData = nullptr);
    ~TabMenuButtonPane() override;

    ItemPane* Clone() override;
    using PictureMenuButtonPane::Copy;
    virtual void Copy(TabMenuButtonPane* source);
    void SetMenuID(int menuID) override;
    void SetMenuStrRangeID(int first, int last) override;
    void ListenToMessage(int32_t message, void* data) override;
    virtual bool GetHideIfEmpty() const { return _hideIfEmpty; }
    // The page its choices go to; null when none (or when it went away).
    CListener* Target() { return _target && HasListener(_target) ? _target : nullptr; }

private:
    void _retarget(CListener* target);

    bool _hideIfEmpty;
    CListener* _target = nullptr;
    int64_t _msgTarget = kMsgTarget;
};

class TabMenuGroup : public ItemPane {
public:
    TabMenuGroup(qelADMItemSuite& suite, IADMItem tabItem, IADMItem menuItem, long normalID, long pressedID,
                 long disabledID, bool hideIfEmpty);
    ~TabMenuGroup() override;

    ItemPane* Clone() override;
    void GetBounds(Rect* bounds) override;
    void DoOffset(int dx, int dy) override;
    void DoInflate(int dx, int dy) override;
    void DoMove(int x, int y) override;
    void DoSize(int width, int height) override;
    void DoShow(unsigned char show) override;
    void DoHide() override;
    bool Visible() override { return _visible; }

    TabPane* Tabs() const { return _tabs; }
    TabMenuButtonPane* Button() const { return _button; }

private:
    TabPane* _tabs = nullptr;
    TabMenuButtonPane* _button = nullptr;
    bool _visible = true;
};
