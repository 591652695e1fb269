#pragma once

// LumetraViewGroup: the simulation dialog's panel list with its scroll bar,
// its "new" and "preferences" buttons, the information line and the
// editable text, kept laid out as the dialog is resized. The group owns the
// six panes. The list is a single-selection view container over the
// simulation's panels that drags and moves by drop, in the skin's colours
// (background 18, separators 11, rows 1, selection 20, text 29); its
// messages and the scroll bar's and the editable text's are renumbered to
// the simulation dialog's own (18021 to 17201, 18023 to 17203, 18025 to
// 17205, 18027 to 17207, 18029 to 17209, 18204 to 17214, 18075 to 17220).
//
// Resizing by (dh, dv) grows the list by both, grows the scroll bar by dv
// and moves it right by dh, moves the buttons and the information line
// down by dv; the editable text stays. The group hears only 18101 (move)
// and 18102 (resize), each with an ADMPoint (v, h).

#include "GroupPane.h"
#include "PushButtonPanes.h"
#include "ViewContainerPaneDD.h"

#include <qelsdk/SPPlugins.h>

#include <memory>

class EditLayoutTextPane;
class LumetraInfoSTextPane;
class ScrollBarVPane;

// The panel list: a view container of the simulation's panels.
class LumetraViewContainerPane : public ViewContainerPaneDD {
public:
    using ViewContainerPaneDD::ViewContainerPaneDD;
};

// The buttons that add a panel and open the preferences, and the list
// itself, may be the caller's panes (the plug-in's panel menu button,
// preferences button and panel list); without them the group makes plain
// push buttons and a plain list on their items.

struct TLumetraViewGroupItems {
    IADMItem list = nullptr;
    IADMItem scrollBar = nullptr;
    IADMItem newButton = nullptr;
    IADMItem preferencesButton = nullptr;
    IADMItem information = nullptr;
    IADMItem editText = nullptr;
};

class LumetraViewGroup : public GroupPane {
public:
    static constexpr int32_t kMsgOffset = 18101;
    static constexpr int32_t kMsgInflate = 18102;

    LumetraViewGroup(qelADMItemSuite& items, BaseADMDialog* dialog, SPPluginRef plugin,
                     const TLumetraViewGroupItems& ids, CMemoryController* controller,
                     CContainerMarked* panels, CLayout* layout, CLayoutFillData* fill);
    LumetraViewGroup(qelADMItemSuite& items, BaseADMDialog* dialog, SPPluginRef plugin,
                     const TLumetraViewGroupItems& ids, CMemoryController* controller,
                     CContainerMarked* panels, CLayout* layout, CLayoutFillData* fill,
                     std::unique_ptr<ItemADMPane> newButton, std::unique_ptr<ItemADMPane> preferencesButton,
                     std::unique_ptr<ViewContainerPaneDD> list = nullptr);
    ~LumetraViewGroup() override;

    void DoInflate(int dh, int dv) override;
    void ListenToMessage(int32_t message, void* data) override;

    ViewContainerPaneDD* List() { return _list.get(); }
    ScrollBarVPane* ScrollBar() { return _scroll.get(); }
    ItemADMPane* NewButton() { return _new.get(); }
    ItemADMPane* PreferencesButton() { return _pref.get(); }
    LumetraInfoSTextPane* Information() { return _info.get(); }
    EditLayoutTextPane* EditText() { return _edit.get(); }

private:
    std::unique_ptr<ViewContainerPaneDD> _list;
    std::unique_ptr<ScrollBarVPane> _scroll;
    std::unique_ptr<ItemADMPane> _new;
    std::unique_ptr<ItemADMPane> _pref;
    std::unique_ptr<LumetraInfoSTextPane> _info;
    std::unique_ptr<EditLayoutTextPane> _edit;
};
