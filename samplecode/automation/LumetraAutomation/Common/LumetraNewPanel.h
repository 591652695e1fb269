#pragma once

// What the panel list of the simulation dialog is offered for its panels:
//
// LumetraNewBtnPane, the picture button with the panel menu. Entries (and
// the message 17211 each sends, with a pointer to the entry number as
// int32_t): 0 new panel (string 16020, Command-N), 1 duplicate (16021,
// Command-D, only while a panel is current), 2 delete (16024, Delete, only
// while a panel is current), 3 a separator, 4 load model (16022,
// Command-L), 5 save model (16023, Command-S, enabled only when saving is
// allowed; the shortcut works regardless). 17213 with a panel enables 1
// and 2, with null or 17216 (a panel is about to go) disables them.
// Backspace and Delete count only without Option.
//
// LumetraNewPanelDialog (resource 16013), run right after the lines of a
// new panel are drawn: item 3 the panel's name (its changes are stored at
// once, as UTF-8 with the byte-order mark), 4 the mask menu and 5 the
// shadows menu (their choices change the panel at once), 6 to 8 labels, 9
// the separator; 1 OK, 2 Cancel. The result tells the panel list whether
// the panel stays; the edits are not undone by Cancel. Its position is kept
// under "Interface.NewPanel.PositionDLOG".

#include "CCommander.h"
#include "LumetraDialogs.h"
#include "MenuButtonPanes.h"
#include "TChannelInfo.h"

#include <cstdint>
#include <memory>
#include <vector>

class CLumetraPanel;
class LumetraMaskPopupPane;
class LumetraShadowsPopupPane;

class LumetraNewBtnPane : public PictureMenuButtonPane, public CCommander {
public:
    static constexpr int32_t kMsgPanelCommand = 17211;
    static constexpr int32_t kMsgPanelDeleting = 17216;
    enum Entry : int32_t { kNew = 0, kDuplicate = 1, kDelete = 2, kLoad = 4, kSave = 5 };

    LumetraNewBtnPane(qelADMItemSuite& suite, IADMItem item, long normalID, long pressedID, long disabledID,
                      bool saveAllowed, void* userData = nullptr);

    virtual void FillMenu();
    void NotifyMenuMessage(int index) override;
    void ListenToMessage(int32_t message, void* data) override;
    bool ObeyCommand(int32_t command, void* parameter) override;

    bool PanelSelected() const { return _panelSelected != 0; }
    // Whether the menu's entry can be chosen.
    bool EntryEnabled(int index);

private:
    void _enableEntry(int index, bool on);
    void _panelEntries(bool on);

    uint8_t _panelSelected = 0;
    uint8_t _saveAllowed;
};

class LumetraNewPanelDialog : public LumetraADMDialog {
public:
    LumetraNewPanelDialog(qelADMDialogSuite5& dialogs, qelADMItemSuite& items);
    ~LumetraNewPanelDialog() override;
    long ResourceID() const override { return 16013; }
    void Notify(qelADMNotifier* notifier) override;

    CLumetraPanel* panel = nullptr;
    const std::vector<TChannelInfo>* channels = nullptr;

    LumetraMaskPopupPane* MaskMenu() { return _mask.get(); }
    LumetraShadowsPopupPane* ShadowsMenu() { return _shadows.get(); }

protected:
    int Init() override;
    void InitItems() override;
    void Destroy() override;
    void Changed(long id) override;

private:
    void _focusName();

    std::unique_ptr<LumetraMaskPopupPane> _mask;
    std::unique_ptr<LumetraShadowsPopupPane> _shadows;
};
