#pragma once

// LumetraPanelList: what the simulation dialog's panel list does with the
// panels, apart from its window: the current panel and its announcement
// (17213), the panel commands new, duplicate and delete, the panel made
// when the grid creator has drawn its lines (17219), a sampled colour
// filling the current panel and its group (17314), joining a group, and
// the arrow keys moving the selection. The list pane drives it and redraws.
//
// Marks: bit 1 selected, bit 2 ticked (shown in the simulation). New and
// duplicated panels are appended, selected and ticked. Names go into their
// fields at most the field's size less one byte, cut at a UTF-8 character
// and terminated. A panel that takes a texture file (duplicated, new, or
// joining a group of image panels) takes a reference on it in the shared
// file list, and gives back the one of the file it had.
//
// The questions and dialogs are the Ask interface's: the delete question
// (16001, 1 Yes), the new panel dialog (16013, 1 OK) and the information
// before a new panel is drawn (16012).

#include "CBroadcaster.h"
#include "CPIEyedropperComponent.h"
#include "CPIGridCreatorComponent.h"
#include "LumetraMessages.h"
#include "TChannelInfo.h"

#include <cstdint>
#include <string>
#include <vector>

class CContainerMarked;
class CLumetraData;
class CLumetraPanel;
class CPIFileSharedList;

// One entry of the panel list's context menu: its text's string id (0 a
// separator), the group number it adds after a blank (0 none), its key
// shown, and whether it is enabled and checked.
struct TLumetraMenuEntry {
    int32_t string = 0;
    int32_t group = 0;
    const char* key = "";
    bool enabled = true;
    bool checked = false;
};

class LumetraPanelList {
public:
    static constexpr uint64_t kSelected = 1, kTicked = 2;
    static constexpr int32_t kMsgCurrentPanel = lumetramsg::kCurrentPanel,
                             kMsgListChanged = lumetramsg::kPanelListChanged,
                             kMsgDeleting = lumetramsg::kPanelDeleting, kMsgAdded = lumetramsg::kPanelAdded,
                             kMsgNewPanel = lumetramsg::kNewPanel, kMsgLinesDrawn = lumetramsg::kPanelLines,
                             kMsgData = lumetramsg::kRedraw, kMsgPanelChanged = lumetramsg::kPanelChanged,
                             kMsgChecked = lumetramsg::kPanelChecked;
    static constexpr size_t kTitleBytes = 71, kNameBytes = 256;
    static constexpr uint16_t kDownArrow = 31, kUpArrow = 30;

    class Ask {
    public:
        virtual ~Ask() = default;
        virtual int32_t DeleteQuestion() = 0;
        virtual int32_t NewPanelDialog(CLumetraPanel& panel) = 0;
        virtual void NewPanelInformation() = 0;
        // The model file to load (".xlm"), or the file to save it to from
        // a proposed name, its path as the model files take it (UTF-8 after
        // its byte-order mark, else Mac Roman): false when the user cancels.
        virtual bool ChooseModelFile(std::string&) { return false; }
        virtual bool ChooseSaveFile(const std::string&, std::string&) { return false; }
        // 16006: 1 when the panels there are make way for the model's.
        virtual int32_t ReplaceQuestion() { return 2; }
        // The loaded model brought in line with the document's resolution
        // and size, with their alerts.
        virtual void Reconcile() {}
        // A message alert: the string followed by the code in decimal.
        virtual void ShowError(int32_t, int32_t) {}
    };

    LumetraPanelList(CBroadcaster& announcer, CLumetraData& data, CContainerMarked& marks, Ask& ask,
                     CPIFileSharedList* files, const std::vector<TChannelInfo>* channels);

    // The fixed fields: the document title (70 bytes), the default panel
    // name and the copy suffix (255 bytes each).
    void SetTitle(const char* title);
    void SetDefaultName(const char* name);
    void SetCopySuffix(const char* suffix);
    const char* Title() const { return _title; }
    const char* DefaultName() const { return _defaultName; }
    const char* CopySuffix() const { return _suffix; }
    // Copies at most size - 1 bytes of text, cut at a UTF-8 character, and
    // terminates; nothing for a size of 0.
    static void CopyText(char* field, size_t size, const char* text);

    // A selection change (the row, or -1): the current panel follows the
    // selection while exactly one panel is selected; a pending new panel is
    // abandoned (17219 with null).
    void NotifySelect(int index);
    void SelectOnly(int index);
    CLumetraPanel* Current() const { return _current; }
    bool NewPanelPending() const { return _pending != 0; }

    // 17211: 0 new, 1 duplicate, 2 delete, 4 load model, 5 save model;
    // other values do nothing.
    bool Command(int32_t command);
    void New();
    void Duplicate();
    void Delete();
    // A model file read whole beside the data before it joins it, so that a
    // file that fails half way changes nothing (string 16003 and the code);
    // then reconciled, every panel ticked, 17217 with the last panel and
    // 17300 with the data. Saving proposes the title with the extension
    // "xlm" (16004 and the code on failure).
    void LoadModel();
    void SaveModel();
    // The title with its extension replaced by (or given) "xlm".
    std::string ProposedModelName() const;
    // 17219: the panel made from the drawn lines; null or a status other
    // than 0 makes none. The pending flag is cleared in every case.
    void LinesDrawn(const CPIGridCreatorComponent::TCreation* record);
    // 17314: the sampled colour fills the current panel and its group.
    void Sample(const CPIEyedropperComponent::TSample* sample);
    void SetAllPanels(bool on) { _allPanels = on ? 1 : 0; }
    // The panel's group becomes g (0 none); with g the panel takes the
    // fill of the group's members, the last one in list order deciding.
    void JoinGroup(CLumetraPanel& panel, int32_t group);
    // The context menu over a row (its index) or the empty part of the
    // list (-1): a row whose panel is not selected becomes the only one
    // selected. Entries: undo, redo, -, new, duplicate, delete, -, load
    // model, save model, -, no group, group 1 to G (G 5, or the highest
    // group in use plus one when that is more). Without a panel under the
    // click undo, redo, duplicate and the group entries are disabled.
    std::vector<TLumetraMenuEntry> ContextMenu(int row);
    // The chosen entry of the menu made for the row.
    void ChooseMenuEntry(int row, int entry);

    // The up and down arrows (key codes 30, 31, no modifier): true when the
    // key is one of them, whether the selection moved or not.
    bool Arrow(uint16_t key);

    // The name a copy of a panel named `name` gets: its base (cut before
    // the first " <suffix>"), a blank and the suffix, then " 1", " 2", ...
    // until no panel has it.
    std::string CopyName(const std::string& name) const;

private:
    int _count() const;
    void _clearSelection();
    void _selectAndTick(int index);
    void _addRef(CLumetraPanel& panel);
    void _removeRef(CLumetraPanel& panel);
    bool _hasName(const std::string& name) const;

    CBroadcaster& _announcer;
    CLumetraData& _data;
    CContainerMarked& _marks;
    Ask& _ask;
    CPIFileSharedList* _files;
    const std::vector<TChannelInfo>* _channels;
    CLumetraPanel* _current = nullptr;
    char _title[kTitleBytes] = {};
    char _defaultName[kNameBytes] = {};
    char _suffix[kNameBytes] = {};
    uint8_t _pending = 0;
    uint8_t _allPanels = 0;
};
