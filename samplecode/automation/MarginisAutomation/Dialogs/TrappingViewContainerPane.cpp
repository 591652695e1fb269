/*
 * Routes row selection, check-box changes and Command-digit keys of the channel list to its
 * listeners. A digit key is turned into a row and passed to ListenToMessage, the same path an
 * outside selection takes. Both check-box notifications share one helper that writes the attribute
 * and then announces. A row number indexes the coloration and the trapping settings alike, so both
 * must keep the same order.
 */
#include "TrappingViewContainerPane.h"

#include "CContainerMarked.h"
#include "CTrapping.h"
#include "NColoration.h"
#include "NColorationItem.h"

TrappingViewContainerPane::TrappingViewContainerPane(qelADMItemSuite& suite, IADMItem item,
                                                     CMemoryController* controller, CContainerMarked* container,
                                                     CLayout* layout, CLayoutFillData* fill, int32_t pictureBase,
                                                     CTrapping* trapping)
    : ViewContainerCheckPaneDD(suite, item, controller, container, layout, fill, pictureBase),
      CCommander(controller), _trapping(trapping)
{
    ChangeMessage(int(Message(kSelect)), kMsgRowSelected);
    ChangeMessage(int(Message(kDoubleClick)), kMsgEditColor);
    // Data changes, checks and unchecks share one number, so a listener can't tell them apart by
    // message.
    ChangeMessage(int(Message(kDataChanges)), kMsgChanged);
    ChangeMessage(int(CheckMessage()), kMsgChanged);
    ChangeMessage(int(UncheckMessage()), kMsgChanged);
}

TrappingViewContainerPane::~TrappingViewContainerPane() = default;

NColorationItem* TrappingViewContainerPane::ColorationItem(int row)
{
    // The cast is unchecked: the marked container must wrap an NColoration.
    CContainerMarked* marked = GetContainer();
    auto* coloration = marked ? static_cast<NColoration*>(marked->GetContainer()) : nullptr;
    if (!coloration || row < 0 || row >= coloration->Size(5))
        return nullptr;
    return coloration->GetAt(unsigned(row));
}

void TrappingViewContainerPane::NotifySelectMessage(int row)
{
    CTrappingItem* item = nullptr;
    if (_trapping && row >= 0 && row < _trapping->CountItems())
        item = _trapping->ItemAt(row);
    Announce(kMsgRowSelected, item);
}

void TrappingViewContainerPane::_visible(int row, bool on)
{
    NColorationItem* item = ColorationItem(row);
    // Written before the announcement, so a listener that reads the attribute finds the new value.
    if (item)
        item->SetAttributeForKey("Visible", on ? "Y" : "N");
    Announce(kMsgChanged, item);
}

void TrappingViewContainerPane::NotifyCheckMessage(int row)
{
    _visible(row, true);
}

void TrappingViewContainerPane::NotifyUncheckMessage(int row)
{
    _visible(row, false);
}

void TrappingViewContainerPane::ListenToMessage(int32_t message, void* data)
{
    if (message != kMsgSelectRow) {
        ViewContainerCheckPaneDD::ListenToMessage(message, data);
        return;
    }
    if (!data)
        return;
    // The sender must point to a full 64-bit integer; a narrower one would be read past its end.
    const int64_t row = *static_cast<const int64_t*>(data);
    if (row == -1)
        return;
    if (CContainerMarked* marked = GetContainer())
        marked->MarkItemBit(int(row), kSelectedBit);
    NotifySelectMessage(int(row));
    ShowItem(int(row));
    Suite().Invalidate(GetItemRef());
}

bool TrappingViewContainerPane::ObeyCommand(int32_t command, void*)
{
    const uint16_t key = CommandKey(command);
    if (!(CommandModifiers(command) & kCommandKey))
        return false;
    int digit = 0;
    // Key 50 gives digit 2, hence row 1; keypad key 225 gives digit 1, row 0.
    if (key >= 49 && key <= 57)
        digit = key - 48;
    else if (key >= 225 && key <= 233)
        digit = key - 224;
    else
        return false;
    CContainerMarked* marked = GetContainer();
    if (!marked)
        return true;
    const int rows = marked->CountItems();
    int first = -1;
    for (int i = 0; i < rows && first < 0; ++i)
        if (marked->TestItemBit(i, kSelectedBit))
            first = i;
    // ListenToMessage unmarks no row itself, so the old mark goes first.
    if (first >= 0)
        marked->UnmarkItemBit(first, kSelectedBit);
    // With three rows, Command-9 asks for row 8 and falls back to the first selected row, which is
    // marked and announced again; without a selection that is -1, which ListenToMessage ignores.
    int64_t row = digit - 1 < rows ? digit - 1 : first;
    ListenToMessage(kMsgSelectRow, &row);
    return true;
}
