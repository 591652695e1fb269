/*
 * Carries out the panel list's commands on the panel data, keeps the selection marks and the
 * current panel in step with it, and broadcasts what changed. Commands come in through `Command`,
 * or through `ChooseMenuEntry` for the context menu, and end in a selection change that
 * `NotifySelect` turns into the current panel. Making a panel takes two calls: `New` only sets the
 * pending flag, and `LinesDrawn` builds the panel once its lines arrive. Rows count from 0 in the
 * data but from `BaseItem` in the marks, so each passage between the two converts. Marks must be
 * set before `NotifySelect`, which counts them.
 */
#include "LumetraPanelList.h"

#include "CContainerMarked.h"
#include "CFGridSelection.h"
#include "CLumetraData.h"
#include "CLumetraPanel.h"
#include "CPIFileSharedList.h"
#include "NXMLFile.h"
#include "UFGrid.h"
#include "UPSDocumentInfo.h"
#include "UXlmLumetra.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

constexpr char kBOM[] = "\xEF\xBB\xBF";
// Given in place of an item number to reach all the rows in one call.
constexpr int kAll = 2147483647;

// The name without its byte-order mark, so that comparing and extending names works on the text
// alone.
std::string NameOf(const CLumetraPanel& panel)
{
    return NString::RemoveBOMEncoding(panel.Name().Data(NString::kEncodingUTF8));
}

} // namespace

LumetraPanelList::LumetraPanelList(CBroadcaster& announcer, CLumetraData& data, CContainerMarked& marks, Ask& ask,
                                   CPIFileSharedList* files, const std::vector<TChannelInfo>* channels)
    : _announcer(announcer), _data(data), _marks(marks), _ask(ask), _files(files), _channels(channels)
{
}

void LumetraPanelList::CopyText(char* field, size_t size, const char* text)
{
    if (!field || size == 0)
        return;
    const std::string bytes = text ? text : "";
    // One byte is kept for the terminator: a field of 71 bytes takes at most 70, and fewer when
    // the cut would split a character. A null text counts as empty.
    const size_t n = NXMLFile::CutAtCharacter(bytes, NString::kEncodingUTF8, size - 1);
    std::memcpy(field, bytes.data(), n);
    field[n] = 0;
}

void LumetraPanelList::SetTitle(const char* title)
{
    CopyText(_title, sizeof _title, title);
}

void LumetraPanelList::SetDefaultName(const char* name)
{
    CopyText(_defaultName, sizeof _defaultName, name);
}

void LumetraPanelList::SetCopySuffix(const char* suffix)
{
    CopyText(_suffix, sizeof _suffix, suffix);
}

int LumetraPanelList::_count() const
{
    return _data.CountItems();
}

void LumetraPanelList::_clearSelection()
{
    _marks.UnmarkItemBit(kAll, kSelected);
}

// The tick mark and the panel's own visible flag say the same thing in two places and are set
// together.
void LumetraPanelList::_selectAndTick(int index)
{
    _marks.MarkItemBit(_marks.BaseItem() + index, kSelected | kTicked);
    if (CLumetraPanel* panel = _data.PanelAt(index))
        panel->SetVisible(1);
}

// Counts a reference only for a panel with a readable, non-empty file path; without a shared list
// it does nothing.
void LumetraPanelList::_addRef(CLumetraPanel& panel)
{
    NString path;
    if (_files && panel.HaveImageFile() && panel.GetImageFile(&path) == 0 && !path.Empty())
        _files->AddFileRef(path);
}

// Tests the same conditions as `_addRef`, so that the two balance. The path is read from the
// panel, so this has to run before the panel is disposed or given another file.
void LumetraPanelList::_removeRef(CLumetraPanel& panel)
{
    NString path;
    if (_files && panel.HaveImageFile() && panel.GetImageFile(&path) == 0 && !path.Empty())
        _files->RemoveFileRef(path);
}

// Takes the row in the marks' numbering, not the data's. With two or more rows selected the
// current panel stays as it was and is not announced.
void LumetraPanelList::NotifySelect(int index)
{
    const int selected = _marks.CountItemsBit(kSelected);
    if (selected == 1) {
        // With -1 and one row still selected, the current panel is kept and announced again.
        if (index != -1)
            _current = _data.PanelAt(index - _marks.BaseItem());
        _announcer.BroadcastMessage(kMsgCurrentPanel, _current);
    } else if (selected == 0) {
        _current = nullptr;
        _announcer.BroadcastMessage(kMsgCurrentPanel, nullptr);
    }
    if (_pending) {
        // Cleared before the broadcast, so a listener that calls back into this object doesn't set
        // off the same message twice.
        _pending = 0;
        _announcer.BroadcastMessage(kMsgLinesDrawn, nullptr);
    }
}

// Takes a row counted from 0 and converts it: with a base of 1, row 2 is marked and passed on as
// item 3. With -1 nothing is left selected.
void LumetraPanelList::SelectOnly(int index)
{
    _clearSelection();
    if (index != -1)
        _marks.MarkItemBit(_marks.BaseItem() + index, kSelected);
    NotifySelect(index == -1 ? -1 : _marks.BaseItem() + index);
}

bool LumetraPanelList::Command(int32_t command)
{
    switch (command) {
    case 0:
        New();
        return true;
    case 1:
        Duplicate();
        return true;
    case 2:
        Delete();
        return true;
    case 4:
        LoadModel();
        return true;
    case 5:
        SaveModel();
        return true;
    default:
        return false;
    }
}

void LumetraPanelList::New()
{
    // Deselecting comes before the flag is set; the other way round `NotifySelect` would find the
    // new panel pending and abandon it at once.
    SelectOnly(-1);
    _ask.NewPanelInformation();
    _pending = 1;
    _announcer.BroadcastMessage(kMsgNewPanel, nullptr);
}

void LumetraPanelList::LinesDrawn(const CPIGridCreatorComponent::TCreation* record)
{
    // Cleared first, so the selection change at the end doesn't report the finished panel as
    // abandoned.
    _pending = 0;
    if (!record || record->result != 0)
        return;
    CFGridSelection grid(_data.GetMemoryController());
    if (UFGrid::CreateFromLines(&grid, record->top, record->right, record->bottom, record->left) != 0)
        return;
    CLumetraPanel* panel = _data.NewItem(&grid);
    if (!panel)
        return;
    // The count already includes the new panel, which is therefore row n - 1. The third panel
    // looks up channel 2 for its name and mask, and without such a channel is called the default
    // name followed by "-3".
    const int n = _count();
    char channel[256] = {};
    if (UPSDocumentInfo::GetChannelNameFromChannelInfo(n - 1, false, _channels, channel, sizeof channel)) {
        panel->SetName(channel);
        panel->SetMask(channel);
        panel->SetMaskNo(int16_t(UPSDocumentInfo::GetChannelNoFromChannelInfo(channel, _channels)));
    } else {
        const std::string name = std::string(_defaultName) + "-" + std::to_string(n);
        panel->SetName(name.c_str());
    }
    CLumetraPanel* first = _data.PanelAt(0);
    // The shadow channel is taken over from the first panel, unless the new one is itself the
    // first.
    if (first && first != panel) {
        panel->SetShadows(first->Shadows().DataBOM().c_str());
        panel->SetShadowsNo(first->GetShadowsNo());
    }
    // Asked after the name, mask and shadows are filled in, so the dialog gets them as its
    // starting values. On any answer but 1 the panel goes again; no file reference has been taken
    // yet, so none is given back.
    if (_ask.NewPanelDialog(*panel) != 1) {
        _data.DisposeItem(panel);
        return;
    }
    _addRef(*panel);
    // Runs after the dialog, so with the all-panels setting on the first panel's values replace
    // those chosen there.
    if (_allPanels && first && first != panel) {
        panel->SetBrightness(first->GetBrightness());
        panel->SetContrast(first->GetContrast());
        panel->SetLight(first->GetLight());
    }
    _clearSelection();
    _selectAndTick(n - 1);
    NotifySelect(_marks.BaseItem() + n - 1);
    _announcer.BroadcastMessage(kMsgAdded, panel);
}

bool LumetraPanelList::_hasName(const std::string& name) const
{
    auto& data = const_cast<CLumetraData&>(_data);
    for (int i = 0; i < data.CountItems(); ++i)
        if (CLumetraPanel* panel = data.PanelAt(i); panel && NameOf(*panel) == name)
            return true;
    return false;
}

// With the suffix "copy", "Wall" becomes "Wall copy", then "Wall copy 1" if that is taken. Copying
// "Wall copy 1" cuts it back to "Wall" first, so suffixes don't pile up.
std::string LumetraPanelList::CopyName(const std::string& name) const
{
    const std::string marker = std::string(" ") + _suffix;
    std::string base = name;
    if (const size_t at = base.find(marker); at != std::string::npos)
        base.erase(at);
    std::string candidate = base + marker;
    for (int k = 1; _hasName(candidate); ++k)
        candidate = base + marker + " " + std::to_string(k);
    return candidate;
}

void LumetraPanelList::Duplicate()
{
    // Taken before the loop, since copies are appended and must not be visited as sources.
    const int n = _count();
    int copies = 0;
    CLumetraPanel* last = nullptr;
    for (int i = 0; i < n; ++i) {
        if (!_marks.TestItemBit(_marks.BaseItem() + i, kSelected))
            continue;
        CLumetraPanel* copy = _data.NewItem(_data.PanelAt(i));
        if (!copy)
            continue;
        char name[kNameBytes] = {};
        CopyText(name, CLumetraPanel::kNameBytes + 1, CopyName(NameOf(*copy)).c_str());
        // The byte-order mark is added after the cut, so its bytes don't count against the name's
        // limit.
        copy->SetName((std::string(kBOM) + name).c_str());
        _addRef(*copy);
        last = copy;
        ++copies;
    }
    if (!last)
        return;
    _clearSelection();
    // The copies occupy the rows from the old count on: two copies in a list of five are rows 5
    // and 6.
    for (int i = n; i < n + copies; ++i)
        _selectAndTick(i);
    const int lastIndex = _marks.BaseItem() + n + copies - 1;
    NotifySelect(lastIndex);
    _announcer.BroadcastMessage(kMsgChecked, last);
    _announcer.BroadcastMessage(kMsgAdded, last);
}

void LumetraPanelList::Delete()
{
    if (_ask.DeleteQuestion() != 1)
        return;
    int position = -1;
    // The first selected row is looked up anew each time because disposing a panel moves the later
    // rows up. The loop ends when no selected mark is left, so the mark of a disposed panel has to
    // go with it.
    while (_marks.CountItemsBit(kSelected) > 0) {
        const int index = _marks.FirstItemBit(kSelected) - _marks.BaseItem();
        CLumetraPanel* panel = _data.PanelAt(index);
        if (!panel)
            break;
        _removeRef(*panel);
        // Listeners are told while the panel still exists, and `_current` is cleared before the
        // disposal so that it never points to a panel already gone.
        _announcer.BroadcastMessage(kMsgDeleting, panel);
        if (_current == panel)
            _current = nullptr;
        _data.DisposeItem(panel);
        position = index;
    }
    const int n = _count();
    int select = -1;
    // Selects the row that moved into the place of the last one deleted, or the new last row.
    // Deleting rows 1 and 3 of five: the second goes at position 2, three remain, and row 2 is
    // selected. If nothing was deleted, row 0 is taken.
    if (n > 0)
        select = position < 0 ? 0 : (position >= n ? n - 1 : position);
    SelectOnly(select);
}

void LumetraPanelList::Sample(const CPIEyedropperComponent::TSample* sample)
{
    // The eyedropper gives one byte a channel of the port; a record of
    // another kind carries no depth to read its values by, and is ignored.
    if (!_current || !sample || !sample->values || sample->kind >= 4)
        return;
    uint8_t bytes[4] = {};
    std::memcpy(bytes, sample->values, 4);
    _current->SetColor(bytes, sample->colorSpace);
    _current->SetFillMode(CLumetraPanel::kFillColor);
    // Group 0 means no group; without this test, sampling for an ungrouped panel would fill all
    // the other ungrouped ones.
    if (const int32_t group = _current->GetGroupID(); group != 0)
        for (int i = 0; i < _count(); ++i)
            if (CLumetraPanel* other = _data.PanelAt(i); other && other != _current && other->GetGroupID() == group) {
                other->SetColor(bytes, sample->colorSpace);
                other->SetFillMode(CLumetraPanel::kFillColor);
            }
    _announcer.BroadcastMessage(kMsgCurrentPanel, _current);
    _announcer.BroadcastMessage(kMsgPanelChanged, nullptr);
}

void LumetraPanelList::JoinGroup(CLumetraPanel& panel, int32_t group)
{
    if (panel.GetGroupID() == group)
        return;
    // Set before the loop, so the panel is itself among the members found. It is skipped as a
    // source of the fill, but its turn announces the change even when it is alone in the group.
    panel.SetGroupID(group);
    if (group != 0) {
        for (int i = 0; i < _count(); ++i) {
            CLumetraPanel* member = _data.PanelAt(i);
            if (!member || member->GetGroupID() != group)
                continue;
            if (member != &panel) {
                switch (member->GetFillMode()) {
                case CLumetraPanel::kFillNone:
                    panel.SetFillMode(CLumetraPanel::kFillNone);
                    break;
                case CLumetraPanel::kFillColor: {
                    uint8_t bytes[4] = {};
                    int16_t space = 0;
                    member->GetColor(bytes, &space);
                    panel.SetColor(bytes, space);
                    panel.SetFillMode(CLumetraPanel::kFillColor);
                    break;
                }
                case CLumetraPanel::kFillImage: {
                    // The adopted file gains this panel's reference before
                    // the old file loses it, so a file both use never
                    // reaches a count of none.
                    NString path;
                    if (panel.HaveImageFile() && member->GetImageFile(&path) == 0 && !path.Empty()) {
                        if (_files)
                            _files->AddFileRef(path);
                        // Must come before `SetImageFile`, as it reads the old path from the
                        // panel.
                        _removeRef(panel);
                        panel.SetImageFile(path);
                        panel.SetImageAreaRes(member->GetImageAreaRes(), true);
                        panel.SetFillMode(CLumetraPanel::kFillImage);
                    }
                    break;
                }
                default:
                    break;
                }
            }
            _announcer.BroadcastMessage(kMsgPanelChanged, &panel);
        }
    } else {
        _announcer.BroadcastMessage(kMsgPanelChanged, &panel);
    }
    _announcer.BroadcastMessage(kMsgListChanged, &_data);
}

bool LumetraPanelList::Arrow(uint16_t key)
{
    if (key != kDownArrow && key != kUpArrow)
        return false;
    const int n = _count();
    const int first = _marks.CountItemsBit(kSelected) > 0 ? _marks.FirstItemBit(kSelected) - _marks.BaseItem() : -1;
    // Without a selection, down starts at the first row and up at the last. With several rows
    // selected, both directions count from the first of them.
    int index = key == kDownArrow ? (first < 0 ? 0 : first + 1) : (first < 0 ? n - 1 : first - 1);
    // At either end, and in an empty list, the key counts as handled but the selection stays.
    if (index < 0 || index >= n)
        return true;
    SelectOnly(index);
    return true;
}

std::string LumetraPanelList::ProposedModelName() const
{
    std::string name = _title;
    // Only the last extension goes: "a.b.psd" gives "a.b.xlm". A dot in first place is part of the
    // name, so ".psd" gives ".psd.xlm".
    if (const size_t dot = name.rfind('.'); dot != std::string::npos && dot != 0)
        name.erase(dot);
    return name + ".xlm";
}

void LumetraPanelList::LoadModel()
{
    std::string path;
    if (!_ask.ChooseModelFile(path))
        return;
    // On any other answer the present panels stay and the model's are appended to them.
    if (_count() > 0 && _ask.ReplaceQuestion() == 1) {
        _data.DisposeAllItems();
        // Its panel has just been disposed, so the pointer is dropped before the selection is
        // announced.
        _current = nullptr;
        NotifySelect(-1);
    }
    // Read aside with the data's own values, which the file's replace.
    CLumetraData model(_data.GetMemoryController(), _data.GetOriginalSizeX(), _data.GetOriginalSizeY(),
                       _data.GetResolution());
    model.SetOriginalRate(_data.GetOriginalRate(), false);
    qelTypes::VPoint start{}, end{};
    if (_data.GetRuleSegment(&start, &end))
        model.SetRuleSegment(start, end);
    if (const int16_t code = UXlmLumetra::LoadModel(&model, path.c_str())) {
        _ask.ShowError(16003, code);
        return;
    }
    // The model's rate, resolution, size and rule segment are taken over only after the whole file
    // was read without an error.
    _data.SetOriginalRate(model.GetOriginalRate(), false);
    _data.SetResolution(model.GetResolution(), false);
    _data.SetOriginalSize(model.GetOriginalSizeX(), model.GetOriginalSizeY(), false);
    if (model.GetRuleSegment(&start, &end))
        _data.SetRuleSegment(start, end);
    for (int i = 0; i < model.CountItems(); ++i)
        if (CLumetraPanel* panel = model.PanelAt(i))
            _data.NewItem(panel);
    // Runs once the panels are in and before the broadcasts, so listeners see the reconciled data.
    _ask.Reconcile();
    _clearSelection();
    _marks.MarkItemBit(kAll, kTicked);
    for (int i = 0; i < _count(); ++i)
        _data.PanelAt(i)->SetVisible(1);
    _announcer.BroadcastMessage(kMsgAdded, _count() > 0 ? _data.PanelAt(_count() - 1) : nullptr);
    _announcer.BroadcastMessage(kMsgData, &_data);
}

void LumetraPanelList::SaveModel()
{
    std::string path;
    if (!_ask.ChooseSaveFile(ProposedModelName(), path))
        return;
    if (const int16_t code = UXlmLumetra::SaveModel(&_data, path.c_str()))
        _ask.ShowError(16004, code);
}

std::vector<TLumetraMenuEntry> LumetraPanelList::ContextMenu(int row)
{
    CLumetraPanel* panel = row >= 0 ? _data.PanelAt(row) : nullptr;
    // A click on a row that is already selected leaves a selection of several rows as it is.
    if (panel && !_marks.TestItemBit(_marks.BaseItem() + row, kSelected))
        SelectOnly(row);
    // One group more than the highest in use is offered, so a new one can be started: with group 7
    // in use the menu goes up to 8.
    int32_t groups = 5;
    for (int i = 0; i < _count(); ++i)
        if (CLumetraPanel* p = _data.PanelAt(i))
            groups = std::max(groups, p->GetGroupID() + 1);
    // The positions are fixed: the enabling below and `ChooseMenuEntry` address entries by index,
    // so an entry inserted here shifts the numbers in both. The literal before "D" is split
    // because D is a hex digit and would be read as part of the escape.
    std::vector<TLumetraMenuEntry> menu = {
        {17154, 0, "\xE2\x8C\x98Z"}, {17155, 0, "\xE2\x8C\x98\xE2\x87\xA7Z"}, {}, {16020, 0, "\xE2\x8C\x98N"},
        {16021, 0, "\xE2\x8C\x98" "D"}, {16024, 0, "Del"}, {}, {16022}, {16023}, {}, {16025}};
    for (int32_t g = 1; g <= groups; ++g)
        menu.push_back({16026, g, ""});
    for (TLumetraMenuEntry& e : menu)
        if (e.string == 0)
            e.enabled = false;
    if (panel) {
        menu[0].enabled = panel->CanUndo();
        menu[1].enabled = panel->CanRedo();
        const int32_t group = panel->GetGroupID();
        // Group g stands at entry 10 + g. Since the groups run to at least g + 1, the index stays
        // inside the menu: group 7 is entry 17 of 19.
        menu[size_t(group == 0 ? 10 : 10 + group)].checked = true;
    } else {
        // Delete stays enabled here, as it works on the selection and not on the row clicked.
        for (size_t i : {size_t(0), size_t(1), size_t(4)})
            menu[i].enabled = false;
        for (size_t i = 10; i < menu.size(); ++i)
            menu[i].enabled = false;
    }
    return menu;
}

void LumetraPanelList::ChooseMenuEntry(int row, int entry)
{
    CLumetraPanel* panel = row >= 0 ? _data.PanelAt(row) : nullptr;
    switch (entry) {
    case 0:
    case 1:
        // Undo or redo acts on the clicked row's panel alone; a result other than 0 ends the
        // command without a broadcast. On success the change is announced for all the selected
        // panels.
        if (!panel || (entry == 0 ? panel->DoUndo() : panel->DoRedo()) != 0)
            return;
        for (int i = 0; i < _count(); ++i)
            if (_marks.TestItemBit(_marks.BaseItem() + i, kSelected))
                _announcer.BroadcastMessage(kMsgPanelChanged, _data.PanelAt(i));
        return;
    case 3:
        Command(0);
        return;
    case 4:
        Command(1);
        return;
    case 5:
        Command(2);
        return;
    case 7:
        Command(4);
        return;
    case 8:
        Command(5);
        return;
    default:
        // Entry 10 gives group 0, which leaves the group, and entry 13 gives group 3. Separators
        // are below 10 and do nothing.
        if (entry >= 10 && panel)
            JoinGroup(*panel, entry - 10);
        return;
    }
}
