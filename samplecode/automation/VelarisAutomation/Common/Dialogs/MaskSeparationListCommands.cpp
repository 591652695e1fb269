// The mask list's commands (16111), the colour change of the
// "ColorationRGB" field, the contextual menu with its group entries and
// the windowed steps they take.
#include "MaskSeparationViewListPane.h"

#include "MaskChannelChangeColor.h"
#include "NMSeparation.h"
#include "NMSeparationItem.h"
#include "NMSeparationMarked.h"
#include "NMSeparationUndo.h"
#include "SepItemPanes.h"

#include "CommandMenuSupport.h"
#include "NPath.h"
#include "SeparationCommandMenu.h"
#include "StdContextualPopup.h"
#include "UNavigationDialogs.h"
#include "UStdAlerts.h"
#include "qelADMBasic.h"

#include <wx/dialog.h>

#include <vector>

namespace {

using separationmenu::kEntries;

// Drops a leading UTF-8 byte order mark, which would otherwise end up in menu texts and alerts. A
// text shorter than three bytes simply compares unequal.
std::string withoutMark(std::string text)
{
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0)
        text.erase(0, 3);
    return text;
}

std::string nameOf(const NMSeparationItem* item)
{
    NString name;
    item->AttributeForKey("Name", name);
    return name.Data();
}

} // namespace

std::string MaskSeparationViewListPane::PluginString(long id)
{
    // Zeroed, so that a lookup that writes nothing gives an empty text.
    char buffer[256] = {};
    qelADMBasicSuite4::GetIndexString(_plugin, int32(id), 1, buffer, sizeof buffer);
    return withoutMark(buffer);
}

// The one rule for both menus: the contextual menu and the "new" button ask it by the same command
// index. Separators, which have string 0, are never enabled.
bool MaskSeparationViewListPane::CommandEnabled(int index)
{
    NMSeparation* separation = Separation();
    if (!separation || index < 0 || index >= kCommandCount || kEntries[index].string == 0)
        return false;
    // Separation() is null whenever _marked is, so after the test above _marked needs no check of
    // its own.
    const bool selected = _marked->CountItemsBit(kSelectedBit) > 0;
    NMSeparationUndo::History* history = SeparationUndo()._getSeparationUndo(separation);
    switch (index) {
    case kNew:
        return RowCount() < kMenuLimit;
    case kDuplicate:
        return selected && RowCount() < kMenuLimit;
    case kDelete:
    case kMoveTop:
    case kMoveUp:
    case kMoveDown:
    case kMoveBottom:
        return selected;
    case kUndo:
        return history && history->CanUndo();
    case kRedo:
        return history && history->CanRedo();
    case kSave:
        return RowCount() > 0;
    default:
        return true;
    }
}

// Does not ask CommandEnabled again, so _new, _duplicate and _delete test for room or a selection
// themselves.
void MaskSeparationViewListPane::RunCommand(int index)
{
    if (!Separation())
        return;
    switch (index) {
    case kNew:
        _new();
        break;
    case kDuplicate:
        _duplicate();
        break;
    case kDelete:
        _delete();
        break;
    case kUndo:
        // An open name edit is ended before undo or redo replaces the items under it.
        EndEdit();
        DoUndo();
        break;
    case kRedo:
        EndEdit();
        DoRedo();
        break;
    case kMoveTop:
    case kMoveUp:
    case kMoveDown:
    case kMoveBottom:
        MoveSelected(index, Separation());
        break;
    case kOpen:
        _open();
        break;
    case kSave:
        _save();
        break;
    default:
        break;
    }
}

void MaskSeparationViewListPane::_new()
{
    EndEdit();
    // Tested before SaveState, so a refused command leaves no undo step and keeps redo.
    if (_full()) {
        Beep();
        return;
    }
    SaveState(1);
    NMSeparationItem model;
    // The rows are counted before the new one goes in: a list of three gets the base name with
    // "-4".
    model.SetAttributeForKey("Name", (_texts.baseName + "-" + std::to_string(RowCount() + 1)).c_str());
    Separation()->PushBack(&model, true);
    // The model is a local, so the item handed on is the list's own, fetched from the end.
    _added(Separation()->GetAt(Separation()->Size() - 1), true);
}

// Appends copies of the selected rows in list order and leaves the last one selected with its name
// open for editing. Redo is emptied only once a copy exists, so an attempt that copies nothing can
// be withdrawn without a trace.
void MaskSeparationViewListPane::_duplicate()
{
    EndEdit();
    NMSeparation* separation = Separation();
    // The models are gathered before anything is appended, so the walk over the selected rows
    // never meets a copy.
    std::vector<NMSeparationItem*> models;
    for (int i = _marked->FirstItemBit(kSelectedBit); i >= 0; i = _marked->NextItemBit(i, kSelectedBit))
        models.push_back(ItemAt(i));
    if (models.empty())
        return;
    if (_full()) {
        Beep();
        return;
    }
    SaveState(0);
    NMSeparationItem* last = nullptr;
    // The model's limit holds here too (the Part's 31 alone let a copy pass it).
    for (NMSeparationItem* model : models) {
        // Tested for each copy: with five rows selected and room for two, the first two are copied
        // and the rest are left out.
        if (RowCount() >= kMenuLimit || _full())
            break;
        NMSeparationItem copy(*model);
        // The copy takes over its model's marks; without clearing this bit every copy would arrive
        // selected.
        copy.SetUserMark(copy.UserMark() & ~int32_t(kSelectedBit));
        const std::string name =
            commandmenu::CopyName(nameOf(model), _texts.copyWord, [&](const std::string& n) {
                // Searches the list as it stands now, so names given to copies earlier in this
                // loop count as taken too.
                for (unsigned i = 0; i < separation->Size(); ++i)
                    if (nameOf(separation->GetAt(i)) == n)
                        return true;
                return false;
            });
        copy.SetAttributeForKey("Name", name.c_str());
        separation->PushBack(&copy, true);
        last = separation->GetAt(separation->Size() - 1);
    }
    // Reached when the list already has kMenuLimit rows though the separation itself is not full.
    // The step saved above is taken back and redo stays.
    if (!last) {
        RemoveState();
        return;
    }
    EmptyRedo();
    AdjustOrigin();
    _added(last, true);
}

bool MaskSeparationViewListPane::AskDelete()
{
    return qelADMBasicSuite4().QuestionAlert(PluginString(kStrDeleteQuestion).c_str(), Dialog()) == 1;
}

// The question comes only when a row is selected, and the undo step only after a yes, so a cancel
// changes nothing.
void MaskSeparationViewListPane::_delete()
{
    if (_marked->CountItemsBit(kSelectedBit) == 0 || !AskDelete())
        return;
    SaveState(1);
    // Collected as pointers, because each Erase moves the later rows up: with rows 1 and 2
    // selected, erasing row 1 would turn row 2 into row 1 and an index walk would miss it.
    std::vector<NMSeparationItem*> doomed;
    for (int i = _marked->FirstItemBit(kSelectedBit); i >= 0; i = _marked->NextItemBit(i, kSelectedBit))
        doomed.push_back(ItemAt(i));
    for (NMSeparationItem* item : doomed) {
        // Sent before the erase, while listeners can still use the item to let go of it.
        Announce(kMsgItemDestroyed, item);
        Separation()->Erase(item);
    }
    // The argument is ignored; as the selected rows are gone, this announces that no item is
    // selected.
    NotifySelectMessage(-1);
    AdjustScrollBars();
    AdjustOrigin();
    Redraw();
}

bool MaskSeparationViewListPane::ChooseOpenPath(std::string& path)
{
    static const std::vector<std::string> kTypes{"vls"};
    std::string chosen;
    // Any result but 0 counts as no choice and leaves the caller's path untouched.
    if (CustomGetFileExtDlg(Dialog(), chosen, &kTypes, "", "", "") != 0)
        return false;
    path = chosen;
    return true;
}

bool MaskSeparationViewListPane::ChooseSavePath(const std::string& proposed, std::string& path)
{
    std::string chosen = proposed;
    if (CustomPutFileExtDlg(Dialog(), chosen, "", "") != 0)
        return false;
    path = chosen;
    return true;
}

// Shows the text with a number after it: the error code for a failed read or write, but the
// permitted number of separations for kStrTooMany.
void MaskSeparationViewListPane::Alert(long stringID, int code)
{
    const std::string text = PluginString(stringID);
    AlertErrorStr(stdalerts::JoinCode(text.c_str(), " ", int16_t(code)).c_str(), Dialog());
}

void MaskSeparationViewListPane::_open()
{
    std::string chosen;
    if (!ChooseOpenPath(chosen))
        return;
    // Read apart first: the file's settings and items replace the
    // separation's only when all of them can be kept.
    NMSeparation read;
    NPath path(NString(chosen, NString::kEncodingUTF8));
    if (const int code = read.SetData(path); code != 0) {
        Alert(kStrReadError, code);
        return;
    }
    // A file that holds exactly the maximum is still accepted. Both failures return before
    // SaveState, so list and undo history stay as they were.
    if (int(read.Size()) > read.MaxSeparations()) {
        Alert(kStrTooMany, read.MaxSeparations());
        return;
    }
    NMSeparation* separation = Separation();
    SaveState(1);
    // Held across the assignment and put back after it, so the separation keeps its own parent and
    // user data whatever `read` brings along.
    void* parent = separation->Parent();
    void* user = separation->UserData();
    *separation = read;
    separation->SetParent(parent);
    separation->SetUserData(user);
    // The container is the same object but its rows are new, so it is set again before their marks
    // are adjusted.
    SetContainer(_marked);
    // No row starts out selected, whatever marks were read, and the check marks are rebuilt from
    // each item's "Visible".
    _marked->UnmarkItemBit(NMSeparationMarked::kAllItems, kSelectedBit);
    CheckFromVisibility();
    Announce(kMsgSetChanged, separation);
    NotifySelectMessage(-1);
    AdjustScrollBars();
    ShowItem(0);
    Redraw();
}

// Proposes the separation's name with the extension vls. Saving changes nothing in the list, so no
// undo step is taken.
void MaskSeparationViewListPane::_save()
{
    NMSeparation* separation = Separation();
    NString name;
    separation->AttributeForKey("Name", name);
    NPath proposed{name};
    proposed.SetExtension("vls");
    std::string chosen;
    if (!ChooseSavePath(proposed.Data(NString::kEncodingUTF8), chosen))
        return;
    NPath path(NString(chosen, NString::kEncodingUTF8));
    if (const int code = separation->Data(path); code != 0)
        Alert(kStrWriteError, code);
}

int16_t MaskSeparationViewListPane::PickRowColor(int row, uint16_t modifiers)
{
    return PickColoration(ItemAt(row), modifiers);
}

int16_t MaskSeparationViewListPane::PickColoration(NMSeparationItem* item, uint16_t modifiers)
{
    MaskChannelChangeColor change(item, ItemPane::MemoryController());
    // The pane listens for the length of the pick, so colour changes reach it while PickColor is
    // still running. `change` is a local and ends with this call.
    change.AddListener(this);
    return change.PickColor(_plugin, modifiers);
}

// ---- the contextual menu ----

void MaskSeparationViewListPane::NotifyRightClickMessage(TViewItemInfo* info)
{
    // Both are filled in by the callback while the menu is built and read after it closes. Without
    // an item under the click no group entries are added, and no choice is taken for a group.
    NMSeparationItem* item = nullptr;
    int highest = -1;
    const int chosen = RunContextMenu(info, [&](StdContextualPopup& popup) {
        commandmenu::AddCommandEntries(
            popup, kEntries, kCommandCount, [this](int index) { return CommandEnabled(index); },
            [this](long id) { return PluginString(id); });
        item = ItemAt(info->dataIndex);
        if (item) {
            popup.AddSeparatorPopup(-1);
            const std::string group = PluginString(kStrGroup) + " ";
            popup.AddItemPopup((group + PluginString(kStrNoGroup)).c_str(), -1);
            // With N for kCommandCount, the separator stands at N, "no group" at N + 1 and group n
            // at N + 2 + n. Group 3 is thus entry N + 5, and the choice below turns it back into
            // 3. Changing the order of the entries means changing the check and the choice with
            // it.
            highest = SepItemGroupPopupPane::HighestOffered(Separation());
            for (int n = 0; n <= highest; ++n)
                popup.AddItemPopup((group + std::to_string(n)).c_str(), -1);
            int current = -1;
            // An item without a group is shown as "no group", which is stored as -1.
            if (!item->AttributeForKey("group", &current))
                current = -1;
            // A stored group above the highest one offered has no entry, so nothing is checked.
            if (current >= -1 && current <= highest)
                popup.Check(kCommandCount + 1 + current + 1);
        }
    });
    if (chosen >= 0 && chosen < kCommandCount) {
        // The test with > leaves out the separator at kCommandCount.
        RunCommand(chosen);
    } else if (item && chosen > kCommandCount && chosen <= kCommandCount + 2 + highest) {
        // A group is a view of the list, not an edit: no undo step.
        item->SetAttributeForKey("group", chosen - kCommandCount - 2);
        Announce(kMsgSetChanged, Separation());
        Announce(kMsgSelected, item);
        Redraw();
    }
}
