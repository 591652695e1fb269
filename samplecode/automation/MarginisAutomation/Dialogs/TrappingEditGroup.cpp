/*
 * Holds the dialog's left column together as one group and stretches it downward. List and
 * tolerance are borrowed from the dialog, while the scroll bar pane is created and owned here.
 */
#include "TrappingEditGroup.h"

#include "MarginisDialog.h"
#include "SliderPanes.h"
#include "TrappingViewContainerPane.h"

namespace {

// The items of the column that move with it; the buttons lie below the list.
constexpr int kMovedIDs[] = {3, 4, 1, 2, 14, 21};
constexpr int kButtons[] = {1, 2, 14};

} // namespace

TrappingEditGroup::TrappingEditGroup(qelADMItemSuite& items, BaseADMDialog* dialog, TrappingViewContainerPane* list,
                                     IADMItem scrollBar, TrappingParamsViewGroup* tolerance)
    : GroupPane(items, dialog, kFrame), _list(list), _tolerance(tolerance)
{
    for (int id : kMovedIDs)
        AddID(id);
    if (scrollBar)
        _scroll = std::make_unique<ScrollBarVPane>(items, scrollBar);
    if (_list)
        AddItem(_list);
    if (_scroll)
        AddItem(_scroll.get());
    if (_tolerance)
        AddItem(_tolerance);
    // List and scroll bar follow each other, so both must exist.
    if (_list && _scroll) {
        _list->AddListener(_scroll.get());
        _scroll->AddListener(_list);
    }
}

TrappingEditGroup::~TrappingEditGroup()
{
    // Runs before the members are destroyed, while the scroll bar pane still exists.
    DisposeGroupPane();
}

// The width change is ignored. Frame, list and scroll bar grow by dh; tolerance and buttons below
// them keep their size and slide down by it. Items 3, 4 and 21 stay put.
void TrappingEditGroup::DoInflate(int, int dh)
{
    if (wxControl* frame = ItemOf(kFrame)) {
        ADMRect r{};
        Items().GetBoundsRect(frame, &r);
        Items().Size(frame, r.right - r.left, r.bottom - r.top + dh);
    }
    if (_list)
        _list->DoInflate(0, dh);
    if (_scroll)
        _scroll->DoInflate(0, dh);
    if (_tolerance)
        _tolerance->DoOffset(0, dh);
    for (int id : kButtons)
        if (wxControl* button = ItemOf(id)) {
            ADMRect r{};
            Items().GetBoundsRect(button, &r);
            Items().Move(button, r.left, r.top + dh);
        }
}
