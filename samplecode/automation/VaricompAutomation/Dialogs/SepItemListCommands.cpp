// The separation-item list's commands (16161), the names they give, the
// contextual menu and the delete question.
#include "SepItemViewListPane.h"

#include "CSepFilterColorIndexed.h"
#include "CSeparation.h"
#include "CSeparationFilter.h"
#include "CommandMenuSupport.h"
#include "SepItemCommandMenu.h"
#include "USptSeparation.h"

#include "StdContextualPopup.h"
#include "UStdAlerts.h"
#include "qelADMBasic.h"

#include <wx/dialog.h>

namespace {

constexpr long kStrDeleteQuestion = 16005;
constexpr uint32_t kMedian = QelFourCC("sMed");

using sepitemmenu::kEntries;

std::string nameOf(CSeparationFilter* filter)
{
    char name[256] = {};
    filter->GetName(name, sizeof name);
    return name;
}

// A null item ends the loop at once and counts no name as taken, so the name makers then return
// their first candidate.
bool taken(CSeparationItem* item, const std::string& name)
{
    for (int i = 0; item && i < item->CountFilters(); ++i)
        if (nameOf(item->GetFilter(i)) == name)
            return true;
    return false;
}

} // namespace

// Reads the first entry of the string list and drops a leading UTF-8 byte order mark, which would
// otherwise become part of labels and filter names.
std::string SepItemViewListPane::PluginString(long id)
{
    char buffer[256] = {};
    qelADMBasicSuite4::GetIndexString(_plugin, int32(id), 1, buffer, sizeof buffer);
    std::string text = buffer;
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0)
        text.erase(0, 3);
    return text;
}

// Takes the lowest free number, starting at 1, and adds it even when the bare name is free. With
// "Red-1" and "Red-3" in the item, "Red" gives "Red-2".
std::string SepItemViewListPane::UniqueName(CSeparationItem* item, const std::string& defaultName)
{
    for (int n = 1;; ++n) {
        std::string candidate = defaultName + "-" + std::to_string(n);
        if (!taken(item, candidate))
            return candidate;
    }
}

// Cuts the source name at the first marker, so copies of copies stay in one series. With the copy
// word "copy", both "Blue" and "Blue copy 2" lead to "Blue copy", then "Blue copy 1", "Blue copy
// 2" and so on until one is free. A name without the marker is used whole, as find then returns
// npos.
std::string SepItemViewListPane::UniqueCopyName(CSeparationItem* item, const std::string& source,
                                                const std::string& copyWord)
{
    const std::string marker = " " + copyWord;
    const std::string stem = source.substr(0, source.find(marker));
    const std::string base = stem + marker;
    if (!taken(item, base))
        return base;
    for (int n = 1;; ++n) {
        std::string candidate = base + " " + std::to_string(n);
        if (!taken(item, candidate))
            return candidate;
    }
}

bool SepItemViewListPane::CommandEnabled(int index)
{
    // The range tests come first because they guard the index into kEntries. Separators have
    // string 0 and are never enabled.
    if (index < 0 || index >= kCommandCount || kEntries[index].string == 0 || !_item)
        return false;
    if (sepitemmenu::NeedsSelection(index))
        return _filters.CountItemsBit(kSelectedBit) > 0;
    if (index == kPaste)
        return _clipboard.CountItems() > 0;
    return true;
}

void SepItemViewListPane::_command(int index)
{
    if (!_item)
        return;
    switch (index) {
    case kDuplicate:
        _duplicate();
        return;
    case kDelete:
        _delete();
        return;
    case kCopy:
        _copy();
        return;
    case kPaste:
        _paste();
        return;
    case kMoveTop:
    case kMoveUp:
    case kMoveDown:
    case kMoveBottom:
        _move(index);
        return;
    // An index that is a separator's or out of range ends here and does nothing.
    default:
        if (index >= kFirstNewFilter && index <= kLastNewFilter)
            _newFilter(index);
    }
}

// Shared ending of the commands that append at the end of the list, which is why the last row is
// notified and scrolled to. The kMsgCommand sent here has null data and so tells of a finished
// change; ListenToMessage runs a command only when there is data.
void SepItemViewListPane::_commonTail()
{
    const int last = _count() - 1;
    NotifySelectMessage(last);
    Announce(kMsgCommand, nullptr);
    AdjustScrollBars();
    VisibleItem(last);
    _redraw();
}

// Clones the sources in the order given to the end of the item and returns the last clone, or null
// when none was made. Selecting a clone is left to the caller.
CSeparationFilter* SepItemViewListPane::_appendClones(const std::vector<CSeparationFilter*>& sources,
                                                      bool copyNames)
{
    CSeparationFilter* last = nullptr;
    for (CSeparationFilter* source : sources) {
        // Filters of the kMedian kind are skipped, so duplicate and paste never add one.
        if (!source || source->GetClassID() == kMedian)
            continue;
        CSeparationFilter* clone = _item->NewFilter(source);
        if (!clone)
            continue;
        clone->UnmarkBit(kSelectedBit);
        // The name is worked out against the item as it now stands. Two selected filters of the
        // same name therefore get different copy names, since the first clone is already counted.
        if (copyNames)
            clone->SetName(UniqueCopyName(_item, nameOf(source), _texts.copyWord).c_str());
        clone->SetEnable(1);
        last = clone;
    }
    return last;
}

void SepItemViewListPane::_duplicate()
{
    CSeparation* set = Separation();
    if (set)
        set->SaveState(1);
    // The selection moves to the last clone only when there is one; otherwise the old selection
    // stays.
    if (_appendClones(_selected(), true)) {
        _filters.UnmarkItemBit(INT32_MAX, kSelectedBit);
        _filters.MarkItemBit(_count() - 1, kSelectedBit);
    }
    _commonTail();
}

bool SepItemViewListPane::AskDelete()
{
    // Only answer 1 counts as consent; any other leaves the filters alone.
    return AlertQuestionStrRes(_plugin, kStrDeleteQuestion, _dialog()) == 1;
}

void SepItemViewListPane::_delete()
{
    // The count is tested first so that no question appears for an empty selection. The state is
    // saved only after consent, so a refusal adds no step.
    if (_filters.CountItemsBit(kSelectedBit) == 0 || !AskDelete())
        return;
    if (CSeparation* set = Separation())
        set->SaveState(1);
    // _selected returns a list of its own, so disposing of filters does not disturb the loop. The
    // notice goes out while the filter still exists, giving listeners the chance to let go of it.
    for (CSeparationFilter* filter : _selected()) {
        Announce(kMsgFilterGone, nullptr);
        _item->DisposeFilter(filter);
    }
    // Row -1 has no filter, so listeners are sent null and the button forgets its current filter.
    NotifySelectMessage(-1);
    AdjustScrollBars();
    AdjustOrigin();
    _redraw();
}

// Replaces the clipboard's contents with clones that the list owns and later deletes in
// _emptyClipboard. The kMedian kind is not held back here; it is dropped when pasting.
void SepItemViewListPane::_copy()
{
    _emptyClipboard();
    for (CSeparationFilter* source : _selected())
        _clipboard.NewFilter(source);
}

void SepItemViewListPane::_paste()
{
    CSeparation* set = Separation();
    if (set)
        set->SaveState(1);
    std::vector<CSeparationFilter*> sources;
    for (int i = 0; i < _clipboard.CountItems(); ++i)
        sources.push_back(_clipboard.GetFilter(i));
    // Pasted filters are not given copy names. The clipboard keeps its own filters, so the same
    // contents can be pasted again.
    _appendClones(sources, false);
    if (set)
        USeparation::UpdateFilterSeparationLinks(set);
    _filters.UnmarkItemBit(INT32_MAX, kSelectedBit);
    // The row is -1 when the item is still empty after the paste, and then there is nothing to
    // mark.
    if (const int last = _count() - 1; last >= 0) {
        _filters.MarkItemBit(last, kSelectedBit);
        _filters.MarkItemBit(last, kEnabledBit);
    }
    _commonTail();
}

void SepItemViewListPane::_move(int index)
{
    const int count = _count();
    std::vector<int> selected;
    for (int i = _filters.FirstItemBit(kSelectedBit); i >= 0; i = _filters.NextItemBit(i, kSelectedBit))
        selected.push_back(i);
    if (selected.empty())
        return;
    CSeparation* set = Separation();
    if (set)
        set->SaveState(1);
    const commandmenu::Move kind = index == kMoveTop    ? commandmenu::Move::kTop
                                   : index == kMoveUp   ? commandmenu::Move::kUp
                                   : index == kMoveDown ? commandmenu::Move::kDown
                                                        : commandmenu::Move::kBottom;
    const int shown = commandmenu::MoveRows(_filters, selected, count, kind);
    // A negative result means that no row moved, so the state saved above is taken back and nobody
    // is told. Otherwise it is the row to scroll to.
    if (shown < 0) {
        if (set)
            set->RemoveState();
        return;
    }
    Announce(kMsgSetChanged, set);
    AdjustScrollBars();
    VisibleItem(shown);
    _redraw();
}

void SepItemViewListPane::_newFilter(int index)
{
    if (CSeparation* set = Separation())
        set->SaveState(1);
    _filters.UnmarkItemBit(INT32_MAX, kSelectedBit);
    CSeparationFilter* filter = _item->NewFilter(kEntries[index].kind);
    if (filter) {
        // The cast holds only while kLastNewFilter is the index of the "sCID" entry, so a change
        // to the order of kEntries has to keep the two together.
        if (index == kLastNewFilter && _palette)
            static_cast<CSepFilterColorIndexed*>(filter)->SetColorPalette(
                static_cast<CColorIndexed*>(_palette->GetContainer()));
        // The default names run parallel to the new-filter entries: entry 13 takes names[2].
        filter->SetName(UniqueName(_item, _texts.names[size_t(index - kFirstNewFilter)]).c_str());
        const int last = _count() - 1;
        _filters.MarkItemBit(last, kSelectedBit);
        _filters.MarkItemBit(last, kEnabledBit);
    }
    _commonTail();
}

// ---- the contextual menu ----

int SepItemViewListPane::ShowContextMenu(StdContextualPopup& popup, ADMPoint point)
{
    popup.Show(point);
    return popup.GetIndexSelected();
}

void SepItemViewListPane::NotifyRightClickMessage(TViewItemInfo* info)
{
    if (!info || !sDialogSuite || !FillDataItemInfo(info))
        return;
    // The selection is settled before the menu is built, because CommandEnabled looks at it for
    // each entry.
    if (_item)
        commandmenu::SelectForRightClick(
            _filters, info->dataIndex, kSelectedBit, [this](int row) { _selectOnly(row); },
            [this](int row) {
                NotifySelectMessage(row);
                _redraw();
            });
    StdContextualPopup popup(*sDialogSuite, _dialog());
    commandmenu::AddCommandEntries(
        popup, kEntries, kCommandCount, [this](int index) { return CommandEnabled(index); },
        [this](long id) { return PluginString(id); });
    const int chosen = ShowContextMenu(popup, ADMPoint{info->clickPoint.v, info->clickPoint.h});
    // A choice goes through ListenToMessage, the same way as a command from the button. A result
    // outside the entries, such as a negative one, runs nothing.
    if (chosen >= 0 && chosen < kCommandCount) {
        int32_t command = chosen;
        ListenToMessage(kMsgCommand, &command);
    }
}
