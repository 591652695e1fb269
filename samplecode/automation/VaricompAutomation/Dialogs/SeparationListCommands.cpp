// The separation list's commands (16111), the contrast of a separation
// (16112), the colour change of the "ColorBase" field, the contextual menu
// and the windowed steps they take.
#include "SeparationViewListPane.h"

#include "CAutoSeparation.h"
#include "CSeparation.h"
#include "CSeparationItem.h"
#include "CSeparationMarked.h"
#include "ChannelChangeColor.h"
#include "CommandMenuSupport.h"
#include "SeparationAutomaticDialog.h"
#include "SeparationCommandMenu.h"
#include "SeparationContrastDialog.h"
#include "USptSeparation.h"

#include "NPath.h"
#include "StdContextualPopup.h"
#include "UNavigationDialogs.h"
#include "UStdAlerts.h"
#include "qelADMBasic.h"

#include <wx/dialog.h>

#include <memory>
#include <vector>

namespace {

constexpr long kStrDeleteQuestion = 16004, kStrReadError = 16008, kStrWriteError = 16009;

using separationmenu::kEntries;
using TEntry = separationmenu::TEntry;

// Strips a leading UTF-8 byte order mark. A text shorter than three bytes cannot compare equal, so
// it comes back unchanged.
std::string withoutMark(std::string text)
{
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0)
        text.erase(0, 3);
    return text;
}

std::string nameOf(CSeparationItem* item)
{
    char name[256] = {};
    item->GetName(name, sizeof name);
    return name;
}

} // namespace

std::string SeparationViewListPane::PluginString(long id)
{
    char buffer[256] = {};
    qelADMBasicSuite4::GetIndexString(_plugin, int32(id), 1, buffer, sizeof buffer);
    return withoutMark(buffer);
}

// The number is the row count plus one, so this has to run before the item is made: with four rows
// the name ends in -5, and after NewItem it would end in -6. Names already in the list are not
// looked at.
std::string SeparationViewListPane::_newName()
{
    return _texts.baseName + "-" + std::to_string(RowCount() + 1);
}

// Decides which menu entries can be chosen. An entry whose string is 0 stays off, and entries
// without a case of their own need only a set to work on. RunCommand does not ask here, so _new,
// _duplicate and _delete test their conditions again.
bool SeparationViewListPane::CommandEnabled(int index)
{
    CSeparation* set = Separation();
    if (!set || index < 0 || index >= kCommandCount || kEntries[index].string == 0)
        return false;
    const bool selected = _marked->CountItemsBit(kSelectedBit) > 0;
    switch (index) {
    case kNew:
        return !_full();
    case kDuplicate:
        return selected && !_full();
    case kDelete:
    case kMoveTop:
    case kMoveUp:
    case kMoveDown:
    case kMoveBottom:
        return selected;
    case kUndo:
        return set->CanUndo();
    case kRedo:
        return set->CanRedo();
    case kSave:
        return set->CountItems() > 0;
    default:
        return true;
    }
}

std::string SeparationViewListPane::CopyName(CSeparation* set, const std::string& model,
                                             const std::string& copyWord)
{
    // The lambda reports whether a name is already used in the set, comparing whole names, case
    // included.
    return commandmenu::CopyName(model, copyWord, [set](const std::string& name) {
        for (int i = 0; i < set->CountItems(); ++i)
            if (CSeparationItem* item = set->GetSeparationItem(i); item && nameOf(item) == name)
                return true;
        return false;
    });
}

void SeparationViewListPane::RunCommand(int index)
{
    if (!_marked || !Separation())
        return;
    // The handlers below are matched by position: new, duplicate, delete, undo, redo, open, save,
    // move. Two of the same signature could be swapped and still compile, and would then run the
    // wrong command. Undo and redo first end a name edit that is still open.
    if (index == kAutomatic)
        _automaticCommand();
    else if (index == kManual)
        _manual();
    else
        commandmenu::RunListCommand(
            index, {[this] { _new(); }, [this] { _duplicate(); }, [this] { _delete(); },
                    [this] {
                        EndEdit();
                        DoUndo();
                    },
                    [this] {
                        EndEdit();
                        DoRedo();
                    },
                    [this] { _open(); }, [this] { _save(); }, [this](int move) { MoveSelected(move, Separation()); }});
}

void SeparationViewListPane::_new()
{
    EndEdit();
    if (_full())
        return;
    // Saved before the item exists, so that undo returns to the set without it. When NewItem fails
    // the step is taken back, or an undo step that changes nothing would remain.
    SaveState(1);
    const std::string name = _newName();
    CSeparationItem* item = Separation()->NewItem(nullptr);
    if (!item) {
        RemoveState();
        return;
    }
    item->SetName(name.c_str());
    const int row = RowCount() - 1;
    SelectOnly(row);
    CheckRow(row);
    NotifySelectMessage(row);
    _send(kMsgItemAdded, item);
    AdjustScrollBars();
    VisibleItem(row);
    Redraw();
    // The name edit starts last, once the row is selected, in view and due to be redrawn.
    EditTextTABStartTimer(-1, row, 0);
}

void SeparationViewListPane::_duplicate()
{
    EndEdit();
    CSeparation* set = Separation();
    // The models are gathered before any copy is made, since copying adds items to the same
    // container that this loop walks.
    std::vector<CSeparationItem*> models;
    for (int i = _marked->FirstItemBit(kSelectedBit); i >= 0; i = _marked->NextItemBit(i, kSelectedBit))
        models.push_back(ItemAt(i));
    if (models.empty() || _full())
        return;
    SaveState(0);
    CSeparationItem* last = nullptr;
    for (CSeparationItem* model : models) {
        // The limit is tested again for each copy: with one place free and three rows selected,
        // one copy is made and the loop stops.
        if (_full())
            break;
        CSeparationItem* copy = set->NewItem(model);
        if (!copy)
            break;
        copy->UnmarkBit(kSelectedBit);
        copy->SetName(CopyName(set, nameOf(model), _texts.copyWord).c_str());
        last = copy;
    }
    // Only a run without a single copy takes the step back. A partial run keeps its copies, and
    // they count as one undo step.
    if (!last) {
        RemoveState();
        return;
    }
    // Left until a copy exists, so a duplicate that makes nothing does not reach it.
    EmptyRedo();
    const int row = RowCount() - 1;
    SelectOnly(row);
    CheckRow(row);
    NotifySelectMessage(row);
    _send(kMsgItemAdded, last);
    AdjustScrollBars();
    AdjustOrigin();
    VisibleItem(row);
    Redraw();
    EditTextTABStartTimer(-1, row, 0);
}

bool SeparationViewListPane::AskDelete()
{
    qelADMBasicSuite4 basic;
    return basic.QuestionAlert(PluginString(kStrDeleteQuestion).c_str(), Dialog()) == 1;
}

void SeparationViewListPane::_delete()
{
    // The count is tested first, so the question is not put when nothing is selected.
    if (_marked->CountItemsBit(kSelectedBit) == 0 || !AskDelete())
        return;
    SaveState(1);
    CSeparation* set = Separation();
    // Rows are turned into item pointers first, because disposing of an item shifts the rows after
    // it.
    std::vector<CSeparationItem*> doomed;
    for (int i = _marked->FirstItemBit(kSelectedBit); i >= 0; i = _marked->NextItemBit(i, kSelectedBit))
        doomed.push_back(ItemAt(i));
    for (CSeparationItem* item : doomed) {
        // Listeners hear of the item while the pointer is still good; after DisposeItem it must
        // not be used.
        _send(kMsgItemDestroyed, item);
        set->DisposeItem(item);
    }
    NotifySelectMessage(-1);
    AdjustScrollBars();
    AdjustOrigin();
    Redraw();
}

// Kind 1 removes the automatic separations, 2 the others, and any other value removes both. No
// undo step is saved here; a caller that wants one saves it first, as _automaticCommand does.
void SeparationViewListPane::DeleteSeparations(int kind)
{
    CSeparation* set = Separation();
    if (!set)
        return;
    // Going backwards keeps the indexes still to come valid. For automatic, manual, automatic and
    // kind 1, index 2 goes, 1 stays and 0 goes.
    for (int i = set->CountItems() - 1; i >= 0; --i) {
        CSeparationItem* item = set->GetSeparationItem(i);
        if (!item || (kind == 1 && !item->GetAutomatic()) || (kind == 2 && item->GetAutomatic()))
            continue;
        _send(kMsgItemDestroyed, item);
        set->DisposeItem(item);
    }
    _send(kMsgSetChanged, set);
    NotifySelectMessage(-1);
    AdjustScrollBars();
    AdjustOrigin();
    Redraw();
}

bool SeparationViewListPane::ChooseOpenPath(std::string& path)
{
    static const std::vector<std::string> kTypes{"spt"};
    std::string chosen;
    // A nonzero result leaves path untouched, and _open then stops without an error alert.
    if (CustomGetFileExtDlg(Dialog(), chosen, &kTypes, "", "", "") != 0)
        return false;
    path = NPath(NString(chosen)).Data(NString::kEncodingUTF8);
    return true;
}

bool SeparationViewListPane::ChooseSavePath(const std::string& proposed, std::string& path)
{
    std::string chosen = proposed;
    if (CustomPutFileExtDlg(Dialog(), chosen, "", "") != 0)
        return false;
    path = NPath(NString(chosen)).Data(NString::kEncodingUTF8);
    return true;
}

void SeparationViewListPane::ReportFileError(bool reading, int16_t code)
{
    const std::string text = PluginString(reading ? kStrReadError : kStrWriteError);
    AlertErrorStr(stdalerts::JoinCode(text.c_str(), " ", code).c_str(), Dialog());
}

void SeparationViewListPane::_open()
{
    std::string path;
    if (!ChooseOpenPath(path))
        return;
    // Read apart first: a file that cannot be read, or that holds more
    // separations than the list keeps, leaves the set and its undo alone.
    CSeparation* set = Separation();
    CSeparation read(set->GetMemoryController());
    int16_t code = USptSeparation::LoadSeparation(&read, path, _channels, _channelCount, _channelPosition);
    // Too many separations is turned into an I/O error, so it takes the same report and return as
    // a failed read. Exactly kMaxSeparations still loads.
    if (code == 0 && read.CountItems() > kMaxSeparations)
        code = USptSeparation::kIOError;
    if (code != 0) {
        ReportFileError(true, code);
        return;
    }
    // From here on the set is replaced. The step must be saved before DisposeAllItems, or undo
    // would have only the emptied set to return to.
    SaveState(1);
    set->DisposeAllItems();
    set->CopySeparation(read);
    SetContainer(reinterpret_cast<CContainerMarked*>(_marked));
    _send(kMsgSetChanged, set);
    NotifySelectMessage(-1);
    AdjustScrollBars();
    ShowItem(0);
    Redraw();
}

void SeparationViewListPane::_save()
{
    CSeparation* set = Separation();
    // The name is a counted string: byte 0 holds the length and the text follows, with no reliance
    // on a closing zero. A length of 3 followed by a, b, c gives abc.
    unsigned char counted[33] = {};
    set->GetName(counted);
    std::string name(reinterpret_cast<const char*>(counted + 1), counted[0]);
    NPath proposed{NString(name)};
    proposed.SetExtension("spt");
    std::string path;
    if (!ChooseSavePath(proposed.Data(NString::kEncodingUTF8), path))
        return;
    if (const int16_t code = USptSeparation::SaveSeparation(set, path); code != 0)
        ReportFileError(false, code);
}

void SeparationViewListPane::SetCursor(const char* name)
{
    qelADMBasicSuite4().SetCursor(Dialog(), _plugin, name, nullptr, 0, 0);
}

// Without a dialog suite the answer is 2, which _automaticCommand treats as a cancelled dialog.
long SeparationViewListPane::RunAutomaticDialog(DlgParam& record)
{
    if (!sDialogSuite)
        return 2;
    SeparationAutomaticDialog dialog(*sDialogSuite, Suite(), _plugin, record);
    return dialog.Run();
}

void SeparationViewListPane::_automaticCommand()
{
    if (!_automatic)
        return;
    CAutoSeparation::TOptions& options = _automatic->Options();
    // The dialog works on a copy of the options, so a cancel leaves those of _automatic as they
    // were.
    DlgParam record;
    record.method = options.method;
    record.maxSubGroups = options.maxSubGroups;
    record.extend = options.extend;
    record.reserved = options.reserved;
    record.lightGroup = options.lightGroup;
    record.minimumShare = options.minimumShare;
    if (RunAutomaticDialog(record) == 2)
        return;
    SaveState(1);
    // Kind 1 clears the earlier automatic results and keeps the manual separations. It comes after
    // SaveState, so that the same undo step covers both the removal and the new search.
    DeleteSeparations(1);
    // options refers to the options held by _automatic, so they have to be written before the
    // search below is started.
    options.method = record.method;
    options.maxSubGroups = record.method == 0 ? 0 : record.maxSubGroups;
    options.extend = record.extend;
    options.reserved = record.reserved;
    options.lightGroup = record.lightGroup;
    options.minimumShare = record.minimumShare;
    SetCursor("Photoshop Cursor Watch");
    // What a failed search made stays, inside the step saved above.
    if (record.method == 0)
        _automatic->SearchPlaneInk();
    else
        _automatic->SearchColors(0, record.minimumShare, 0);
    SetCursor("Photoshop Cursor Arrow");
    // With no rows this is -1: nothing gets selected, and the select message carries -1, as it
    // does after a delete.
    const int row = RowCount() - 1;
    if (row >= 0)
        SelectOnly(row);
    NotifySelectMessage(row);
    AdjustScrollBars();
    AdjustOrigin();
    VisibleItem(row);
    Redraw();
    _send(kMsgSetChanged, Separation());
}

void SeparationViewListPane::ManualSeparation()
{
    if (_automatic)
        _automatic->ManualSeparation();
}

void SeparationViewListPane::_manual()
{
    SaveState(1);
    ManualSeparation();
    // The last row is selected on the footing that a new separation is added at the end.
    const int row = RowCount() - 1;
    if (row >= 0)
        SelectOnly(row);
    NotifySelectMessage(row);
    AdjustScrollBars();
    VisibleItem(row);
    Redraw();
    _send(kMsgSetChanged, Separation());
}

long SeparationViewListPane::RunContrastDialog(int32_t shown, uint8_t spot, CSeparationItem* item)
{
    if (!sDialogSuite)
        return 2;
    SeparationContrastDialog dialog(*sDialogSuite, Suite(), _plugin, shown, spot, item, this, this,
                                    kMsgContrastChanged);
    return dialog.Run(_contrastDialogID);
}

void SeparationViewListPane::_contrast()
{
    std::vector<CSeparationItem*> selected;
    for (int i = _marked->FirstItemBit(kSelectedBit); i >= 0; i = _marked->NextItemBit(i, kSelectedBit))
        selected.push_back(ItemAt(i));
    if (selected.empty())
        return;
    // The last of the selected rows supplies the contrast and spot colour that the dialog opens
    // with.
    CSeparationItem* item = selected.back();
    const int32_t contrast = item->GetContrast();
    const uint8_t spot = item->GetSpotColor();
    // Saved before the dialog runs, because the dialog is handed the item itself. The step then
    // ends in one of two ways: RemoveState when the result is 2, which is also the answer without
    // a dialog suite, or EmptyRedo otherwise.
    SaveState(0);
    const long result = RunContrastDialog(SeparationContrastDialog::ShownContrast(contrast), spot, item);
    if (result == 2) {
        RemoveState();
        for (CSeparationItem* each : selected) {
            each->SetContrast(contrast);
            each->SetSpotColor(spot);
        }
        _send(kMsgContrastChanged, item);
        return;
    }
    EmptyRedo();
}

int16_t SeparationViewListPane::PickRowColor(int row, uint16_t modifiers)
{
    return PickColorBase(ItemAt(row), modifiers);
}

int16_t SeparationViewListPane::PickColorBase(CSeparationItem* item, uint16_t modifiers)
{
    // This object lives only for the length of the call, so the list hears its messages during
    // PickColor and not later. No undo step is saved here; for a row, ChangeRowColor does that
    // around the call.
    ChannelChangeColor change(item, ItemPane::MemoryController());
    change.AddListener(this);
    return change.PickColor(_plugin, modifiers);
}

// ---- the contextual menu ----

void SeparationViewListPane::NotifyRightClickMessage(TViewItemInfo* info)
{
    const int chosen = RunContextMenu(info, [this](StdContextualPopup& popup) {
        commandmenu::AddCommandEntries(
            popup, kEntries, kCommandCount, [this](int index) { return CommandEnabled(index); },
            [this](long id) { return PluginString(id); });
    });
    // When no entry is chosen the index is -1, which the range test drops. Otherwise it is the
    // entry's place in kEntries, the same number that RunCommand takes.
    if (chosen >= 0 && chosen < kCommandCount)
        RunCommand(chosen);
}
