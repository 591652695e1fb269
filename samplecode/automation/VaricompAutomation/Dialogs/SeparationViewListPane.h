#pragma once

// SeparationViewListPane: the list of the separations of a CSeparation in
// the separation plug-in's main dialog, one row an item with its check box
// (mark bit 2, the item's visibility) and its selection (mark bit 1; several
// rows may be selected). Its framework messages are renumbered to the
// dialog's: scroll bars 16100 to 16109, selection 16113, double click 16114,
// data change 16120, check 16118 and uncheck 16119.
//
// The seventeen commands arrive as 16111 with an index (0 New, 1 Duplicate,
// 2 Delete, 4 Undo, 5 Redo, 7 to 10 the moves, 12 Open, 13 Save, 15
// Automatic, 16 Manual; 3, 6, 11, 14 and anything above 16 do nothing).
// Every command that changes the set leaves exactly one undo step of the
// set, and none when it changes nothing. No command makes a separation
// beyond kMaxSeparations (31): past it New, Duplicate, the eyedropper's new
// separation and Open into the set do nothing. A ".spt" file that cannot be
// read or written is reported to the user and changes nothing.
//
// The list broadcasts with its own listening off: 16113 the item selected
// (null unless exactly one), 16162 0 or -1 after it, 16114 a name to edit,
// 16115 the set changed, 16116 an item about to go, 16117 an item added,
// 16118 and 16119 shown and hidden, 16120 a drop combined separations,
// 16122 a colour base changed, 16123 a contrast changed, 16161 the item
// list's command for the default filter, 16168 the right arrow key, 16170
// after undo and redo, 16249 a Shift pick passed on and 18076 a name edit
// ended before a command.
//
// The windowed steps (question, file panels, contrast, automatic and colour
// dialogs, the contextual menu) are virtual, so that tests answer them.

#include "SeparationListPaneShape.h"

#include "CPIEyedropperComponent.h"

#include <qelsdk/SPBasic.h>

#include <cstdint>
#include <string>

class CAutoSeparation;
class CColorIndexedMarked;
class CSeparation;
class CSeparationItem;
class CSeparationMarked;
class StdContextualPopup;
struct DlgParam;
struct TChannelInfo;

class SeparationViewListPane : public SeparationListPaneShape {
public:
    // Command indices carried by 16111.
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
        kAutomatic = 15,
        kManual = 16,
        kCommandCount = 17
    };
    static constexpr int kMaxSeparations = 31;
    static constexpr uint16_t kKeyRight = 29;

    static constexpr int32_t kMsgCommand = 16111, kMsgContrast = 16112, kMsgSelected = 16113,
                             kMsgEditName = 16114, kMsgSetChanged = 16115, kMsgItemDestroyed = 16116,
                             kMsgItemAdded = 16117, kMsgShown = 16118, kMsgHidden = 16119,
                             kMsgDataChanged = 16120, kMsgNameEdited = 16121, kMsgColorBase = 16122,
                             kMsgContrastChanged = 16123, kMsgRedraw = 16133, kMsgItemCommand = 16161,
                             kMsgFilterSelect = 16162, kMsgRightKey = 16168, kMsgUndone = 16170,
                             kMsgDropperIdle = 16242, kMsgPick = 16243, kMsgPickNew = 16244,
                             kMsgPickPassed = 16249, kMsgEndEdit = 18076;
    static constexpr const char* kDefaultFilterKey = "Default.Filter";
    static constexpr int32_t kDefaultFilter = 11;

    struct TTexts {
        std::string baseName; // string 16070
        std::string copyWord; // string 16060
    };

    // The list does not own the container, the automatic separation or the
    // channel list; the position is the skipped channel of the set's files.
    SeparationViewListPane(qelADMItemSuite& suite, IADMItem item, CMemoryController* controller,
                           CSeparationMarked* container, CLayout* layout, CLayoutFillData* fill,
                           int32_t checkPicture, long contrastDialogID, const TTexts& texts,
                           const TChannelInfo* channels, int channelCount, int channelPosition,
                           CAutoSeparation* automatic, SPPluginRef plugin, void* userData = nullptr);
    ~SeparationViewListPane() override;

    int Init() override;
    void NotifySelectMessage(int index) override;
    void NotifyDeselectMessage(int index) override;
    void NotifyDBLClickMessage(TViewItemInfo* info) override;
    void NotifyRightClickMessage(TViewItemInfo* info) override;
    void NotifyDataChangesMessage(TViewItemInfo* info) override;
    void NotifyMoveMessage(int index) override;
    void ListenToMessage(int32_t message, void* data) override;
    void NotifyCheckMessage(int row) override;
    void NotifyUncheckMessage(int row) override;
    virtual void SetColorPaletteContainer(CColorIndexedMarked* palette);
    virtual void ManualSeparation();

    bool DropOnRow(DragAndDropADMPane* source, CDataContainer* drop, unsigned short modifiers,
                   int target) override;
    // 0 every separation, 1 the automatic ones, 2 the others.
    void DeleteSeparations(int kind);
    // Whether the menus offer the command for the set as it is.
    bool CommandEnabled(int index);
    // The name Duplicate gives a copy of `model` in the set.
    static std::string CopyName(CSeparation* set, const std::string& model, const std::string& copyWord);
    // A pick's colour as four bytes of its colour space.
    static void PickedColor(const CPIEyedropperComponent::TSample& pick, uint8_t out[4]);

    CSeparation* Separation();
    CSeparationItem* ItemAt(int index);
    SPPluginRef Plugin() const { return _plugin; }

protected:
    // The windowed steps.
    virtual bool AskDelete();
    virtual bool ChooseOpenPath(std::string& path);
    virtual bool ChooseSavePath(const std::string& proposed, std::string& path);
    virtual void ReportFileError(bool reading, int16_t code);
    virtual long RunAutomaticDialog(DlgParam& record);
    // The contrast dialog on the item; its result (2 cancel).
    virtual long RunContrastDialog(int32_t shown, uint8_t spot, CSeparationItem* item);
    // The colour change of the item; 0 when a colour was taken.
    virtual int16_t PickColorBase(CSeparationItem* item, uint16_t modifiers);
    virtual void SetCursor(const char* name);
    virtual std::string PluginString(long id);

private:
    void RunCommand(int index) override;
    void _new();
    void _duplicate();
    void _delete();
    void _open();
    void _save();
    void _automaticCommand();
    void _manual();
    void _contrast();
    int16_t PickRowColor(int row, uint16_t modifiers) override;
    void Pick(const CPIEyedropperComponent::TSample* pick) override;
    void PickNew(const CPIEyedropperComponent::TSample* pick) override;

    void AfterUndo(int16_t result) override;
    bool OtherKey(uint16_t key, uint16_t modifiers) override;
    int RowCount() override;
    bool HasRow(int row) override;
    bool RowShown(int row) override;
    void CheckRow(int row) override;
    void _send(int32_t message, void* data);
    std::string _newName();
    bool _full() { return RowCount() >= kMaxSeparations; }

    CSeparationMarked* _marked;
    long _contrastDialogID;
    TTexts _texts;
    const TChannelInfo* _channels;
    int _channelCount, _channelPosition;
    CAutoSeparation* _automatic;
    SPPluginRef _plugin;
    CColorIndexedMarked* _palette = nullptr;
};
