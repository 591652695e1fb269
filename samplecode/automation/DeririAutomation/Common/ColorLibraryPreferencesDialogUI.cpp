/*
 * Lets the user edit a column and a row count within limits derived from sizes the opener sets
 * before running the dialog. Init turns the limits into entry ranges, Notify copies the entries
 * into mColumns and mRows, and the opener reads those two fields once the dialog has ended. They
 * follow the entries while the user is still editing, so they count as a result only after end
 * code 1.
 */
#include "ColorLibraryPreferencesDialogUI.h"

#include "ColorationsPrefKeys.h"
#include "GlobalsADMItem.h"
#include "PushButtonPanes.h"

#include <algorithm>

namespace {

constexpr long kColumnsItem = 3, kRowsItem = 4;
// The frame options receive a pointer to this array, and its static storage keeps that pointer
// valid. A change in its length must be matched by tabCount in Init.
const int32 kTabOrder[] = {kColumnsItem, kRowsItem};

// With a margin of 9 and a minimum view of 150, a size of 1000 gives 1000 / 159 = 6 views, while
// 2000 gives 12, which is cut to 8.
int32_t Fitting(int32_t size, int32_t margin, int32_t view)
{
    const int32_t step = margin + view;
    // The panel's limits never give 0 here; a caller's zero allows the most.
    const int32_t fit = step > 0 ? size / step : ColorLibraryPreferencesDialog::kMaxViews;
    return std::min(ColorLibraryPreferencesDialog::kMaxViews, fit);
}

} // namespace

ColorLibraryPreferencesDialog::ColorLibraryPreferencesDialog(qelADMDialogSuite5& dialogs, qelADMItemSuite& items)
    : ColorationsDialogFrame(dialogs, items)
{
}

ColorLibraryPreferencesDialog::~ColorLibraryPreferencesDialog() = default;

int32_t ColorLibraryPreferencesDialog::MaxColumns() const
{
    return Fitting(mMaxWidth, mMarginH, mMinViewWidth);
}

int32_t ColorLibraryPreferencesDialog::MaxRows() const
{
    return Fitting(mMaxHeight, mMarginV, mMinViewHeight);
}

int ColorLibraryPreferencesDialog::Init()
{
    qelADMItemSuite& items = Items();
    for (long id : {5L, 6L})
        if (wxControl* label = Item(id))
            items.SetJustify(label, 2);
    if (wxControl* columns = Item(kColumnsItem)) {
        items.SetMinMaxIntValue(columns, 1, MaxColumns());
        items.SetIntValue(columns, mColumns);
    }
    if (wxControl* rows = Item(kRowsItem)) {
        items.SetMinMaxIntValue(rows, 1, MaxRows());
        items.SetIntValue(rows, mRows);
    }
    _ok = std::make_unique<PushButtonPane>(items, Item(1));
    _cancel = std::make_unique<PushButtonPane>(items, Item(2));
    FrameOptions frame;
    frame.positionKey = kPrefColorsDLOGPrefStr;
    frame.tabOrder = kTabOrder;
    frame.tabCount = 2;
    FrameInit(frame);
    // After the frame's look, which gives every item the dialog's background.
    for (long id : {8L, 9L})
        if (wxControl* group = Item(id))
            items.SetItemBackgroundColour(group, *GlobalsADMItem::ColorPart(kSeparatorColorPart));
    colorationsdialog::SetTextTitleGroupStyleWithSeparator(items, Item(7), Item(8));
    return 0;
}

void ColorLibraryPreferencesDialog::Destroy()
{
    // The button panes were built on the dialog's items, so they are released before the frame is
    // torn down.
    _ok.reset();
    _cancel.reset();
    FrameDestroy();
}

void ColorLibraryPreferencesDialog::Notify(qelADMNotifier* notifier)
{
    qelADMItemSuite& items = Items();
    const long id = ItemID(notifier->control);
    if (IsNotifier(notifier, kShowWindow)) {
        // Puts the focus in the columns entry with its number selected, so typing replaces it.
        if (wxControl* columns = Item(kColumnsItem)) {
            items.Activate(columns, true);
            items.SelectAll(columns);
        }
    } else if (IsNotifier(notifier, kUserChanged)) {
        switch (id) {
        case 1:
            // The entries' last values, also when the user did not leave them.
            if (Item(kColumnsItem))
                mColumns = items.GetIntValue(Item(kColumnsItem));
            if (Item(kRowsItem))
                mRows = items.GetIntValue(Item(kRowsItem));
            End(1);
            break;
        case 2:
            End(2);
            break;
        // Stored at each change, whichever button follows; after Cancel the fields may therefore
        // hold edited numbers.
        case kColumnsItem:
            mColumns = items.GetIntValue(Item(kColumnsItem));
            break;
        case kRowsItem:
            mRows = items.GetIntValue(Item(kRowsItem));
            break;
        default:
            break;
        }
    }
    ColorationsDialogFrame::Notify(notifier);
}
