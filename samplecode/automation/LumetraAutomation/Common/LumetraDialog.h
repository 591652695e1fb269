#pragma once

// LumetraDialog: the main simulation dialog (resource 16000) over the run,
// in which the user builds the panels of the photographed model, deforms
// their grids, fills them, measures a real size and renders the
// simulation. It owns no simulation data: it builds the window from its
// groups (the simulation and texture previews, the splitter, the view group
// with the panel list, the two settings tabs, the tool, operator and show
// bars and the edit group), wires them as broadcasters and listeners, lays
// them out over one or two displays ("Interface.PreviewScreen" chooses
// which shows the texture preview) and answers a few messages itself: the
// texture's repeat (17100, by "Interface.Tilerun"), the current panel
// centred in the texture preview (17213), the new panel's focus (17218),
// the rule drawn (17305, the real size dialog) and dragged (17306).
//
// OK ends with 1; Cancel with unsaved changes asks 16040 (Yes 1, No 2,
// Cancel stays open), without them ends with 2; item 30 exports. The three
// buttons are push-button panes (the dialog manager tells the dialog of
// their clicks before them). Every
// change of the dialog's size is told once as 18102 (height, width delta).
// Command-Z undoes the panel list's step, with shift redoes it; the panels
// selected are then announced (17400). While the dialog is open the run
// keeps its autorestore file every 30000 ms.

#include "CBroadcaster.h"
#include "CCommander.h"
#include "CListener.h"
#include "LumetraDialogs.h"
#include "LumetraPanelList.h"
#include "qelTypes.h"

#include <array>
#include <memory>

class CStDraw;
class LumetraEditGroup;
class LumetraOperatorBarGroup;
class LumetraPanelListPane;
class LumetraPreviewGroup;
class LumetraRun;
class LumetraSettingsTabGroup;
class LumetraShowBarGroup;
class LumetraTabPane;
class LumetraTextureTabGroup;
class LumetraToolBarGroup;
class LumetraViewGroup;
class SlashVPane;
class PushButtonPane;
class VirtualTexturePreviewGroup;
class wxTimer;
struct qelADMTracker;

class LumetraDialog : public LumetraADMDialog, public CBroadcaster, public CListener, public CCommander {
public:
    static constexpr long kResourceID = 16000;
    static constexpr unsigned long kAutorestoreMilliseconds = 30000;
    static constexpr const char* kVersion = "8.5"; // shown after "v"

    LumetraDialog(qelADMDialogSuite5& dialogs, qelADMItemSuite& items, LumetraRun& run, SPPluginRef plugin,
                  CStDraw* draw);
    ~LumetraDialog() override;
    long ResourceID() const override { return kResourceID; }

    void Notify(qelADMNotifier* notifier) override;
    void ListenToMessage(int32_t message, void* data) override;
    bool ObeyCommand(int32_t command, void* parameter) override;
    virtual void UpdateRealSizeInfo(const qelTypes::VPoint& from, const qelTypes::VPoint& to);
    virtual void OrganizeGroups(const Rect& main, const Rect& second, bool textureOnSecond);
    virtual void MakeSimulation();

    LumetraPanelListPane* PanelList() { return _list; }
    LumetraToolBarGroup* ToolBar() { return _toolBar.get(); }
    LumetraShowBarGroup* ShowBar() { return _showBar.get(); }
    LumetraEditGroup* EditGroup() { return _editGroup.get(); }
    SlashVPane* Splitter() { return _splitter.get(); }
    // The wrappers of OK, Cancel and the simulation button (items 1, 2, 30).
    PushButtonPane* Button(int index)
    {
        return index >= 0 && index < 3 ? _buttons[size_t(index)].get() : nullptr;
    }
    LumetraPreviewGroup* SimulationPreview() { return _simulationPreview.get(); }
    VirtualTexturePreviewGroup* TexturePreview() { return _texturePreview.get(); }
    wxTimer* AutorestoreTimer() const { return _timer; }
    // A key stroke the dialog manager leaves alone becomes a command (the
    // key in the high 16 bits, the modifiers in the low ones) for the chain
    // of command handlers: the bars, the list, the preferences button and
    // this dialog.
    static unsigned char TrackKeys(wxDialog* dialog, qelADMTracker* tracker);

protected:
    int Init() override;
    void InitItems() override;
    void Destroy() override;
    // Question 16040 (Yes 1, No 2, Cancel 3).
    virtual int32_t AskUnsaved();
    // The real size dialog (16011) for the rule: true after OK.
    virtual bool AskRealSize(const qelTypes::VPoint& from, const qelTypes::VPoint& to);

private:
    class Ask;
    void _buildPreviews();
    void _buildGroups();
    void _wire();
    void _startTexturePosition();
    void _tellResize();
    void _followInside();

    LumetraRun& _run;
    SPPluginRef _plugin;
    CStDraw* _draw;
    Rect _bounds{}, _main{}, _second{};
    // The window's inside the column and the previews were last laid out
    // for (0 before the first layout over a display).
    int _laidOutWidth = 0, _laidOutHeight = 0;
    int32_t _previewScreen = 0;
    qelTypes::TChannelMap _simulationMap{}, _textureMap{};
    std::unique_ptr<Ask> _ask;
    std::unique_ptr<LumetraPreviewGroup> _simulationPreview;
    std::unique_ptr<VirtualTexturePreviewGroup> _texturePreview;
    std::unique_ptr<SlashVPane> _splitter;
    std::array<std::unique_ptr<PushButtonPane>, 3> _buttons;
    std::unique_ptr<LumetraViewGroup> _viewGroup;
    LumetraPanelListPane* _list = nullptr;
    std::unique_ptr<LumetraTabPane> _tabPane;
    std::unique_ptr<LumetraTextureTabGroup> _textureTab;
    std::unique_ptr<LumetraSettingsTabGroup> _settingsTab;
    std::unique_ptr<LumetraToolBarGroup> _toolBar;
    std::unique_ptr<LumetraOperatorBarGroup> _operatorBar;
    std::unique_ptr<LumetraShowBarGroup> _showBar;
    std::unique_ptr<LumetraEditGroup> _editGroup;
    wxTimer* _timer = nullptr;
};

// The dialog's timer procedure: the registered run keeps its autorestore
// file; answers 1 (the timer goes on).
unsigned char LumetraAutorestoreTimerProc(wxDialog* dialog, wxTimer* timer);
