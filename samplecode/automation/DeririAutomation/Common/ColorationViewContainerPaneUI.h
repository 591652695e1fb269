#pragma once

// ColorationViewContainerPane: the items (channels) of one coloration as a
// drag-and-drop view container and a link of the command chain. The
// container is the coloration's marked items (bit 1 the selection); the
// coloration shown is the marked container's container and changes only by
// 17116 and 17123.
//
// Messages it sends (its own listening off): 17312 an item selected (int32_t*
// index, -1 none), 17313 deselected, 17314 double click, 17318 data changed
// (the NColorationItem* or null), 17321 / 17322 the coloration replaced with
// its proofing on / off (or no coloration), 17111 code 1 (duplicate a
// "Binary" coloration instead of converting it), 17120 the coloration was
// unlocked or an item changed by a drop.
//
// It takes 17111 code 8 (the HSL dialog), 17114 select an index, 17115
// clear the selection, 17116 / 17123 the coloration, and redraws on 17315,
// 17319 and 18100; every other message goes to the view container. Commands:
// keys 28/29 (left/right arrow, without Option), digits with Command,
// 236/237 (minus/plus) with Command and Shift, and 17900 (apply the
// CDataContainer* library colour to the selected unlocked items; with
// Option the right arrow, with Option and Shift the down arrow, follows
// through the chain).
//
// Long press: holding the button on an item for 480 ms shows it alone (every
// other item's "Visible" becomes "N") until the next mouse event restores
// the visibility exactly; with composite channels the coloration's
// "CopySource" is switched off meanwhile. Only the first kSavedSlots items
// take part: items past them keep their visibility throughout.
//
// Undo: every cancellable edit runs under a snapshot of the coloration
// (sColorationsUndo): committed when kept (redo list cleared), removed on
// every exit that leaves the coloration unchanged.
//
// The dialogs and pickers it opens are the protected steps below, so that a
// test can answer them; the steps get the built dialog, which the list
// listens to while it runs.

#include "CCommander.h"
#include "ViewContainerPaneDD.h"

#include "NString.h"
#include "TChannelInfo.h"
#include "qelTypes.h"

#include <array>
#include <cstdint>
#include <vector>

class ChannelChangeColor;
class ChannelChangeTexture;
class ChannelOptionsDialog;
class ColorationHSLDialog;
class NColoration;
class NColorationItem;
class NColorationSettingsFolder;
class wxDialog;

class ColorationViewContainerPane : public ViewContainerPaneDD, public CCommander {
public:
    // The saved visibility and the HSL dialog's selection have this many places.
    static constexpr int kSavedSlots = 56;
    // Plug-in strings.
    static constexpr long kStrItemUnlockQuestion = 16264, kStrUnlockQuestion = 16265,
                          kStrBinaryQuestion = 16267, kStrBinaryConvert = 16270, kStrBinaryDuplicate = 16271;
    // Keys of the command chain.
    static constexpr uint16_t kKeyLeft = 28, kKeyRight = 29, kKeyDown = 31, kKeyMinus = 236, kKeyPlus = 237;

    ColorationViewContainerPane(qelADMItemSuite& suite, IADMItem item, CMemoryController* memory,
                                CContainerMarked* items, CLayout* layout, CLayoutFillData* fill, double m1,
                                double m2, double m3, qelTypes::TChannelMap* map,
                                std::vector<TChannelInfo>* channels, void* userData = nullptr);
    ~ColorationViewContainerPane() override;

    int Init() override;
    void NotifyDBLClickMessage(TViewItemInfo* info) override;
    void NotifyRightClickMessage(TViewItemInfo* info) override;
    void NotifyDataChangesMessage(TViewItemInfo* info) override;
    void NotifyMouseDownTimerMessage(int index) override;
    void NotifyMouseDownAbortMessage(int index) override;
    void NotifyMoveMessage(int index) override;
    bool OnDrop(DragAndDropADMPane* source, CDataContainer* data, unsigned short modifiers,
                Point where) override;
    int IsValidDropPtInfo(DragAndDropADMPane* source, CDataContainer* drop, unsigned short modifiers,
                          TViewItemInfo* info, Rect* feedback, int* before, int* after, Point point) override;
    void ListenToMessage(int32_t message, void* parameter) override;
    // The library colour written into the item at the index: the sync's
    // code, or 0 when there is no such item.
    virtual int16_t DataContainerToColorationsItem(int index, CDataContainer* data);
    bool ObeyCommand(int32_t command, void* parameter) override;

    // The coloration shown, or null.
    NColoration* Coloration();
    NColorationItem* ItemAt(int index);
    void SetSettingsFolder(NColorationSettingsFolder* folder) { _settingsFolder = folder; }
    NColorationSettingsFolder* SettingsFolder() const { return _settingsFolder; }

    // Drags cannot be played without a window system: this sets the drop
    // target and kind that the next drop finds, as a drag over the list would.
    void SetDropTargetForTesting(const TViewItemInfo& target, int kind);

protected:
    // The unlock dialog (16024) over the stored password form: its end code.
    virtual long RunUnlockDialog(const NString& storedPassword);
    // The channel options dialog (16020), inputs set, modal over the parent.
    virtual long RunChannelOptions(ChannelOptionsDialog& dialog, wxDialog* parent);
    // The texture and colour pickers: 0 when the item was changed.
    virtual int RunTexturePicker(ChannelChangeTexture& picker, wxDialog* parent, uint16_t modifiers);
    virtual int RunColorPicker(ChannelChangeColor& picker, uint16_t modifiers);
    // The HSL dialog (16025), inputs set: its end code.
    virtual long RunHSLDialog(ColorationHSLDialog& dialog);

private:
    void _broadcast(int32_t message, void* parameter);
    void _redraw();
    std::string _string(long id);
    SPPluginRef _pluginRef();
    wxDialog* _dialog();
    void _setColoration(NColoration* coloration);
    void _selectIndex(int index);
    bool _selectByArrow(uint16_t key, uint16_t modifiers);
    bool _selectByNumber(int target, bool isDigit);
    bool _applyLibraryColor(CDataContainer* data, uint16_t modifiers);
    bool _exchange(CDataContainer* data, unsigned short modifiers);
    void _hslDialog();
    // The coloration's items in member order, null entries skipped.
    std::vector<NColorationItem*> _items();

    double _m1, _m2, _m3;
    qelTypes::TChannelMap* _map;
    std::vector<TChannelInfo>* _channels;
    std::array<bool, kSavedSlots> _savedVisible{};
    bool _copySource = false;
    NColorationSettingsFolder* _settingsFolder = nullptr;
    CMemoryController* _memory;
    TViewItemInfo _dropTarget{};
    bool _forceDrop = false;
    int _forcedKind = kDropNone;
};
