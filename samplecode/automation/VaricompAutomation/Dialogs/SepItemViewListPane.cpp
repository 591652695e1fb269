// The separation-item list's framework side: construction, the item of
// 16113, selection and check notices, messages and keys. The commands of
// 16161 are in SepItemListCommands.cpp, the eyedropper brush in
// SepItemEyedropperBrush.cpp.
#include "SepItemViewListPane.h"

#include "CSeparation.h"
#include "CSeparationFilter.h"

#include "qelADMBasic.h"

#include <wx/dialog.h>

#include <cstring>

namespace {

// The framework's ids and the list's own.
constexpr int kRenumbered[][2] = {
    {18201, 16163}, {18204, 16164}, {18075, 16167}, {18206, 16165}, {18207, 16166}};

} // namespace

// The base class gets a null container because it is constructed before the member _filters; the
// body sets the real one as soon as that member exists.
SepItemViewListPane::SepItemViewListPane(qelADMItemSuite& suite, IADMItem item, CMemoryController* controller,
                                         CLayout* layout, CLayoutFillData* fill, int32_t checkPicture,
                                         const TTexts& texts, SPPluginRef plugin, void* userData)
    : ViewContainerCheckPaneDD(suite, item, controller, nullptr, layout, fill, checkPicture, userData),
      CCommander(controller), _texts(texts), _clipboard(controller, nullptr), _plugin(plugin)
{
    SetContainer(&_filters);
    // The scroll messages sent (18020, 18022, ...) and taken (18021, ...).
    for (int id = 18020; id <= 18029; ++id)
        ChangeMessage(id, id - 1870);
    for (const auto& [from, to] : kRenumbered)
        ChangeMessage(from, to);
}

SepItemViewListPane::~SepItemViewListPane()
{
    _emptyClipboard();
}

// The cast relies on the item's super being its CSeparation. Without an item the result is null,
// and the commands then go without saving a state.
CSeparation* SepItemViewListPane::Separation()
{
    return _item ? reinterpret_cast<CSeparation*>(_item->GetSuper()) : nullptr;
}

// Accepts any index and returns null for one outside the item, so callers can pass -1 for no row.
CSeparationFilter* SepItemViewListPane::FilterAt(int index)
{
    return _item && index >= 0 && index < _item->CountFilters() ? _item->GetFilter(index) : nullptr;
}

// Returns the filters in list order as a separate vector, so a caller may add or dispose of
// filters while going through it.
std::vector<CSeparationFilter*> SepItemViewListPane::_selected()
{
    std::vector<CSeparationFilter*> out;
    if (!_item)
        return out;
    for (int i = _filters.FirstItemBit(kSelectedBit); i >= 0; i = _filters.NextItemBit(i, kSelectedBit))
        out.push_back(FilterAt(i));
    return out;
}

void SepItemViewListPane::_emptyClipboard()
{
    // The clipboard owns its clones, so they are deleted here. Empty has to wait until the loop is
    // done, as the loop still reaches the filters by index.
    for (int i = 0; i < _clipboard.CountItems(); ++i)
        delete _clipboard.GetFilter(i);
    _clipboard.Empty();
}

void SepItemViewListPane::_redraw()
{
    if (GetItemRef())
        Suite().Invalidate(GetItemRef());
}

wxDialog* SepItemViewListPane::_dialog()
{
    return GetItemRef() ? dynamic_cast<wxDialog*>(Suite().GetDialog(GetItemRef())) : nullptr;
}

void SepItemViewListPane::_selectOnly(int index)
{
    // INT32_MAX stands for all rows here, not for a single index.
    _filters.UnmarkItemBit(INT32_MAX, kSelectedBit);
    _filters.MarkItemBit(index, kSelectedBit);
}

void SepItemViewListPane::_notifyShowRedraw(int index)
{
    NotifySelectMessage(index);
    VisibleItem(index);
    _redraw();
}

void SepItemViewListPane::_setItem(CSeparationItem* item)
{
    _item = item;
    // The pane keeps _filters as its container throughout; only the item behind it changes. The
    // item may be null, and the handlers test for that.
    _filters.SetContainer(item);
    SetContainer(&_filters);
    AdjustScrollBars();
    _redraw();
}

// ---- notices ----

void SepItemViewListPane::NotifySelectMessage(int index)
{
    // Listeners get a filter only when exactly one row is selected, and null for none or several.
    // The filter is looked up by the index passed in, not by the selected bit, so the index
    // matters.
    const bool one = _item && _filters.CountItemsBit(kSelectedBit) == 1;
    Announce(kMsgFilterSelected, one ? FilterAt(index) : nullptr);
}

void SepItemViewListPane::NotifyDeselectMessage(int index)
{
    NotifySelectMessage(index);
}

void SepItemViewListPane::NotifyCheckMessage(int row)
{
    CSeparationFilter* filter = FilterAt(row);
    if (!filter)
        return;
    // Carries the row's check mark over to the filter itself before listeners are told.
    filter->SetEnable(1);
    int32_t index = row;
    Announce(kMsgCheckIndex, &index);
}

void SepItemViewListPane::NotifyUncheckMessage(int row)
{
    CSeparationFilter* filter = FilterAt(row);
    if (!filter)
        return;
    filter->SetEnable(0);
    int32_t index = row;
    Announce(kMsgUnchecked, &index);
}

void SepItemViewListPane::NotifyMoveMessage(int index)
{
    NotifySelectMessage(index);
    Announce(kMsgCommand, nullptr);
    AdjustScrollBars();
    _redraw();
}

void SepItemViewListPane::NotifyDataChangesMessage(TViewItemInfo*) {}

// ---- messages ----

void SepItemViewListPane::ListenToMessage(int32_t message, void* data)
{
    switch (message) {
    case kMsgSelected:
        // The item is changed before the message is passed on, so a listener that asks the list
        // about its filters already finds the new ones.
        _setItem(static_cast<CSeparationItem*>(data));
        Announce(kMsgSelected, data);
        return;
    case kMsgCommand:
        // Null data marks the notice that _commonTail and NotifyMoveMessage send after a change,
        // and it must not start another command.
        if (data)
            _command(*static_cast<int32_t*>(data));
        return;
    case kMsgSelectIndex:
    case kMsgCheckIndex: {
        if (!data)
            return;
        const int32_t index = *static_cast<int32_t*>(data);
        // An index of -1, or one with no filter, changes no marks, but the notice and the redraw
        // below still happen.
        if (index != -1 && FilterAt(index)) {
            if (message == kMsgSelectIndex)
                _selectOnly(index);
            else
                _filters.MarkItemBit(index, kEnabledBit);
        }
        _notifyShowRedraw(index);
        return;
    }
    case kMsgRedraw:
        _redraw();
        return;
    case kMsgReselect:
        // The first selected row is enough: with one selected its filter is sent, otherwise null.
        NotifySelectMessage(_item ? _filters.FirstItemBit(kSelectedBit) : -1);
        return;
    case kMsgPick:
        _brush(static_cast<const CPIEyedropperComponent::TSample*>(data));
        return;
    default:
        ViewContainerCheckPaneDD::ListenToMessage(message, data);
    }
}

// ---- keys ----

bool SepItemViewListPane::_selectByKey(uint16_t key)
{
    // With no rows there is nothing to select, but the key still counts as handled.
    const int count = _count();
    if (count == 0)
        return true;
    int target;
    if (key == kKeyUp) {
        const int first = _filters.FirstItemBit(kSelectedBit);
        // Up starts from the first selected row and wraps from the top to the last. With five rows
        // and rows 2 and 3 selected, Up selects row 1 and Down row 4.
        target = first < 0 ? 0 : (first == 0 ? count - 1 : first - 1);
    } else {
        const int last = _filters.LastItemBit(kSelectedBit);
        // Down does not wrap: at the last row it changes nothing. The list is not empty at this
        // point, so a result of -1 for no selection cannot equal count - 1.
        if (last == count - 1)
            return true;
        target = last < 0 ? 0 : last + 1;
    }
    _selectOnly(target);
    _notifyShowRedraw(target);
    return true;
}

bool SepItemViewListPane::ObeyCommand(int32_t command, void*)
{
    const uint16_t key = CommandKey(command);
    const uint16_t modifiers = CommandModifiers(command);
    const bool both = (modifiers & kCommand) && (modifiers & kOption);
    // Keys go in through ListenToMessage, so they run a command exactly as a message from the
    // button does.
    auto run = [this](int32_t index) {
        ListenToMessage(kMsgCommand, &index);
        return true;
    };
    // Tested ahead of the modifiers, so Enter works whichever of them are held.
    if (key == kKeyEnter) {
        Announce(kMsgRedrawAll, nullptr);
        return true;
    }
    if (both) {
        switch (key) {
        case kKeyHome:
            return run(kMoveTop);
        case kKeyEnd:
            return run(kMoveBottom);
        case kKeyUp:
            return run(kMoveUp);
        case kKeyDown:
            return run(kMoveDown);
        default:
            return false;
        }
    }
    // The mask asks for Option without Shift or Command; other modifier bits are ignored.
    if ((key == kKeyUp || key == kKeyDown) && (modifiers & (kShift | kCommand | kOption)) == kOption)
        return _selectByKey(key);
    return false;
}
