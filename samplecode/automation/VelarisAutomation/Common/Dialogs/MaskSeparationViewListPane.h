#pragma once

// MaskSeparationViewListPane: the separation list of the mask dialog, the
// check-box list of the separation dialogs over the items of the run's mask
// separation (NMSeparationMarked): one row an item, mark bit 1 selected,
// bit 2 checked, kept equal to the item's "Visible". Row fields:
// "ColorationRGB" (swatch), "Name", "GroupColor". Every undo step goes to
// sSeparationUndo. Messages are the separation list's: scroll bars 16100 to
// 16109, 16113 the item selected (null unless exactly one), 16114 a name to
// edit, 16115 the separation changed, 16116 an item about to go, 16117 an
// item added, 16118 and 16119 shown and hidden, 16120 a drop, 16122 a
// colour changed, 16249 a Shift pick passed on, 18076 a name edit ended.
//
// Commands (16111, and the contextual menu): 0 New, 1 Duplicate, 2 Delete,
// 4 Undo, 5 Redo, 7 to 10 the moves, 12 Open and 13 Save of a ".vls" file;
// any other index does nothing. Each change of the separation leaves one
// undo step at most (a group chosen in the contextual menu leaves none).
// No command makes more items than the separation's MaxSeparations (56;
// 12 with quality; 9 with quality and RGB export): New, Duplicate and the
// eyedropper's new item beep instead and leave no step. Open replaces the
// items with the file's in one step; a file that cannot be read, or holds
// more items than its settings allow, is alerted and changes nothing; a
// save that fails is alerted.
//
// Picks: 16243 with Command (no Shift) recolours the selected items' channel
// colour (the step is left open, redo kept); with Shift (no Command) it is
// passed on as 16249. 16244 without modifiers appends an item of the picked
// colour named by its bytes ("255,128,0").
//
// The windowed steps (question, file panels, alerts, the colour change and
// the contextual menu) are virtual, so that tests answer them.

#include "CPIEyedropperComponent.h"
#include "SeparationListPaneShape.h"

#include <qelsdk/SPBasic.h>

#include <cstdint>
#include <string>

class NMSeparation;
class NMSeparationItem;
class NMSeparationMarked;
class StdContextualPopup;

class MaskSeparationViewListPane : public SeparationListPaneShape {
public:
    enum Command {
        kNew = 0,
        kDuplicate = 1,
        kDelete = 2,
        kUndo = 4,
        kRedo = 5,
        kMoveTop = 7,
        kMoveUp = 8,
        kMoveDown = 9,
        kMoveBottom = 10,
        kOpen = 12,
        kSave = 13,
        kCommandCount = 14
    };
    // What the menus offer New and Duplicate below; the model's own limit
    // (MaxSeparations) is checked when they run.
    static constexpr int kMenuLimit = 31;
    static constexpr int32_t kMsgCommand = 16111, kMsgSelected = 16113, kMsgEditName = 16114,
                             kMsgSetChanged = 16115, kMsgItemDestroyed = 16116, kMsgItemAdded = 16117,
                             kMsgShown = 16118, kMsgHidden = 16119, kMsgDataChanged = 16120,
                             kMsgNameEdited = 16121, kMsgColor = 16122, kMsgRedraw = 16133,
                             kMsgGroupChanged = 16694, kMsgDropperIdle = 16242, kMsgPick = 16243,
                             kMsgPickNew = 16244, kMsgPickPassed = 16249, kMsgEndEdit = 18076;
    // Plug-in strings of the questions and alerts.
    static constexpr long kStrDeleteQuestion = 16004, kStrReadError = 16040, kStrWriteError = 16041,
                          kStrTooMany = 16042, kStrGroup = 16097, kStrNoGroup = 16096;

    struct TTexts {
        std::string baseName; // string 16070
        std::string copyWord; // string 16060
    };

    MaskSeparationViewListPane(qelADMItemSuite& suite, IADMItem item, CMemoryController* controller,
                               NMSeparationMarked* container, CLayout* layout, CLayoutFillData* fill,
                               int32_t checkPicture, const TTexts& texts, SPPluginRef plugin,
                               void* userData = nullptr);
    ~MaskSeparationViewListPane() override;

    int Init() override;
    void NotifySelectMessage(int index) override;
    void NotifyDeselectMessage(int index) override;
    void NotifyDBLClickMessage(TViewItemInfo* info) override;
    void NotifyRightClickMessage(TViewItemInfo* info) override;
    void NotifyDataChangesMessage(TViewItemInfo* info) override;
    void NotifyMoveMessage(int index) override;
    void NotifyCheckMessage(int row) override;
    void NotifyUncheckMessage(int row) override;
    void ListenToMessage(int32_t message, void* data) override;

    bool DropOnRow(DragAndDropADMPane* source, CDataContainer* drop, unsigned short modifiers,
                   int target) override;
    // Whether the menus offer the command (the contextual menu and the
    // "new" button's).
    bool CommandEnabled(int index);
    // The check marks taken from the items' "Visible" (the start of a run).
    void CheckFromVisibility();

    NMSeparation* Separation();
    NMSeparationItem* ItemAt(int index);
    NMSeparationMarked* Marked() const { return _marked; }
    SPPluginRef Plugin() const { return _plugin; }

protected:
    virtual bool AskDelete();
    virtual bool ChooseOpenPath(std::string& path);
    virtual bool ChooseSavePath(const std::string& proposed, std::string& path);
    // An alert of the string with the code after it.
    virtual void Alert(long stringID, int code);
    virtual void Beep();
    // The colour change of the item's coloration colour; 0 when one was taken.
    virtual int16_t PickColoration(NMSeparationItem* item, uint16_t modifiers);
    virtual std::string PluginString(long id);

private:
    void RunCommand(int index) override;
    void _new();
    void _duplicate();
    void _delete();
    void _open();
    void _save();
    int16_t PickRowColor(int row, uint16_t modifiers) override;
    void Pick(const CPIEyedropperComponent::TSample* pick) override;
    void PickNew(const CPIEyedropperComponent::TSample* pick) override;
    void AfterUndo(int16_t result) override;
    int RowCount() override;
    bool HasRow(int row) override;
    void CheckRow(int row) override;
    void _added(NMSeparationItem* item, bool editName);
    bool _full();

    NMSeparationMarked* _marked;
    TTexts _texts;
    SPPluginRef _plugin;
};
