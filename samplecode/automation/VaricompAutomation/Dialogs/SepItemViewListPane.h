#pragma once

// SepItemViewListPane: the list of the filters of one separation item in
// the separation plug-in's main dialog, one row a filter with its check box
// (mark bit 2, the filter's enable flag) and its selection (mark bit 1;
// several rows may be selected). The item comes with 16113 (none at
// start: then no command acts). Its framework messages are renumbered to
// the dialog's: scroll bars 16150 to 16159, selection 16163, double click
// 16164, data change 16167, check 16165 and uncheck 16166.
//
// The twenty commands arrive as 16161 with an index (0 duplicate, 1 delete,
// 3 copy, 4 paste, 6 to 9 the moves, 11 to 19 a new filter of the kind of
// SepItemCommandMenu.h; 2, 5, 10 and anything else do nothing). A command
// that edits leaves exactly one undo step of the item's separation and
// none when it changes nothing; copy records none. The median kind 'sMed'
// is never made here: duplicate and paste pass over it (copy keeps it, so
// that another list of the plug-in may paste it).
//
// Names: a new filter of slot k is the slot's default name, "-" and the
// first number no filter of the item has; a duplicate is the source's stem
// (the name cut before " " + copy word) + " " + copy word, then with " 1",
// " 2"... until no filter has it. Comparisons are exact.
//
// The clipboard is owned by the list with the filters on it, outlives
// changes of the item and is shared (not owned) with the new-filter button.
//
// Eyedropper brush (16249, a pick with its modifiers; 0x80 subtracts): on
// the selected HSB, HSL, K and W filters (an item without filters first
// gets an HSL filter), each curve in free mode or put there gets the
// 17-value brush around the picked colour's measure, wrapping past 255;
// locked curves get none. The curves brushed are broadcast afterwards with
// the messages of their place.
//
// The windowed steps (the delete question, the contextual menu) are
// virtual, so that tests answer them.

#include "CCommander.h"
#include "CSeparationItem.h"
#include "CSeparationMarked.h"
#include "ViewContainerCheckPaneDD.h"

#include "CPIEyedropperComponent.h"

#include <qelsdk/SPBasic.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CColorIndexedMarked;
class CSeparation;
class CSeparationFilter;
class StdContextualPopup;
class wxDialog;

class SepItemViewListPane : public ViewContainerCheckPaneDD, public CCommander {
public:
    enum Command {
        kDuplicate = 0,
        kDelete = 1,
        kCopy = 3,
        kPaste = 4,
        kMoveTop = 6,
        kMoveUp = 7,
        kMoveDown = 8,
        kMoveBottom = 9,
        kFirstNewFilter = 11,
        kLastNewFilter = 19,
        kCommandCount = 20
    };
    static constexpr uint64_t kSelectedBit = 1, kEnabledBit = 2;
    static constexpr uint16_t kShift = 0x20, kCommand = 0x40, kOption = 0x80;
    static constexpr uint16_t kKeyHome = 4, kKeyEnd = 5, kKeyEnter = 28, kKeyUp = 30, kKeyDown = 31;
    static constexpr int kBrushSize = 256;

    static constexpr int32_t kMsgSelected = 16113, kMsgSetChanged = 16115, kMsgRedrawAll = 16133,
                             kMsgFilterGone = 16160, kMsgCommand = 16161, kMsgSelectIndex = 16162,
                             kMsgFilterSelected = 16163, kMsgCheckIndex = 16165, kMsgUnchecked = 16166,
                             kMsgRedraw = 16168, kMsgReselect = 16170, kMsgPick = 16249;
    // The curve messages of the brushed places.
    static constexpr int32_t kMsgHSLHue = 16251, kMsgHSLLight = 16254, kMsgSaturation = 16651,
                             kMsgHSBHue = 16501, kMsgHSBBright = 16504, kMsgKLight = 16351,
                             kMsgKSaturation = 16354, kMsgWLight = 16401;

    struct TTexts {
        std::array<std::string, 10> names; // strings 16080 to 16089, slot k for command 11 + k
        std::string copyWord;              // string 16060
    };

    SepItemViewListPane(qelADMItemSuite& suite, IADMItem item, CMemoryController* controller, CLayout* layout,
                        CLayoutFillData* fill, int32_t checkPicture, const TTexts& texts,
                        SPPluginRef plugin, void* userData = nullptr);
    ~SepItemViewListPane() override;

    void NotifySelectMessage(int index) override;
    void NotifyDeselectMessage(int index) override;
    void NotifyRightClickMessage(TViewItemInfo* info) override;
    void NotifyDataChangesMessage(TViewItemInfo* info) override;
    void NotifyMoveMessage(int index) override;
    void NotifyCheckMessage(int row) override;
    void NotifyUncheckMessage(int row) override;
    void ListenToMessage(int32_t message, void* data) override;
    bool ObeyCommand(int32_t command, void* parameter) override;
    virtual void SetColorPaletteContainer(CColorIndexedMarked* palette) { _palette = palette; }

    CSeparationItem* Item() { return _item; }
    CSeparation* Separation();
    CSeparationFilter* FilterAt(int index);
    CSeparationFilterMarked& Filters() { return _filters; }
    // The clipboard's filters (owned by the list).
    CList* Clipboard() { return &_clipboard; }
    // Whether the menus offer the command as the list is.
    bool CommandEnabled(int index);

    // The new name of slot `defaultName` among the item's filters.
    static std::string UniqueName(CSeparationItem* item, const std::string& defaultName);
    // The name of a duplicate of a filter named `source`.
    static std::string UniqueCopyName(CSeparationItem* item, const std::string& source,
                                      const std::string& copyWord);
    // 256 bytes of zero with the 17-value brush centred at `centre`
    // (modulo 256), wrapping past 255.
    static void CalculateCurveBrush(int centre, uint8_t* brush);

protected:
    virtual bool AskDelete();
    // The entry chosen, -1 none.
    virtual int ShowContextMenu(StdContextualPopup& popup, ADMPoint point);
    virtual std::string PluginString(long id);

private:
    void _setItem(CSeparationItem* item);
    void _command(int index);
    void _duplicate();
    void _delete();
    void _copy();
    void _paste();
    void _move(int index);
    void _newFilter(int index);
    void _commonTail();
    void _brush(const CPIEyedropperComponent::TSample* pick);
    bool _selectByKey(uint16_t key);
    void _selectOnly(int index);
    void _notifyShowRedraw(int index);
    void _emptyClipboard();
    // Appends a clone of each filter (median excepted) of `sources`; the
    // last one made or none.
    CSeparationFilter* _appendClones(const std::vector<CSeparationFilter*>& sources, bool copyNames);
    std::vector<CSeparationFilter*> _selected();
    void _redraw();
    wxDialog* _dialog();
    int _count() { return _item ? _item->CountFilters() : 0; }

    TTexts _texts;
    CSeparationFilterMarked _filters{nullptr};
    CSeparationItem* _item = nullptr;
    CSeparationItem _clipboard;
    CColorIndexedMarked* _palette = nullptr;
    SPPluginRef _plugin;
};
