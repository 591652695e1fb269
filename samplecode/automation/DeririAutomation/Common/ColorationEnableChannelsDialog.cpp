/*
 * Edits two user mark bits per channel through rows of check boxes and writes every change
 * straight into the colorations. Init copies the colorations, builds the rows from the shown
 * coloration's marks and sizes the dialog. Notify then turns clicks into row flags, applies these
 * to one coloration or to all, and broadcasts the change. The row flags are the source for every
 * write, while the copy serves Cancel and the switch back from all colorations to one.
 */
#include "ColorationEnableChannelsDialog.h"

#include "ColorSwatchPanes.h"
#include "ColorationsPrefKeys.h"
#include "GlobalsADMItem.h"
#include "NColoration.h"
#include "NColorationItem.h"
#include "NColorations.h"
#include "NString.h"
#include "PushButtonPanes.h"
#include "StaticTextPanes.h"
#include "TogglePanes.h"
#include "UNColoration.h"

#include <wx/control.h>
#include <wx/dialog.h>

bool ColorationEnableChannelsDialog::mAll = false;

namespace {
constexpr long kOK = 1, kCancel = 2, kAll = 3, kSwatch = 5, kName = 6, kDesign = 7, kLayout = 8,
               kSeparator = 9;
constexpr int kRowHeight = 16;
constexpr int kFirstRowDrop = 24;

// Moves both opposite edges by the same amount, so the rectangle keeps its size.
void offset(ADMRect& r, int dx, int dy)
{
    r.left = int16(r.left + dx), r.right = int16(r.right + dx);
    r.top = int16(r.top + dy), r.bottom = int16(r.bottom + dy);
}
} // namespace

ColorationEnableChannelsDialog::ColorationEnableChannelsDialog(qelADMDialogSuite5& dialogs,
                                                               qelADMItemSuite& items)
    : ColorationsDialogFrame(dialogs, items), CBroadcaster(Memory())
{
}

ColorationEnableChannelsDialog::~ColorationEnableChannelsDialog() = default;

int ColorationEnableChannelsDialog::Init()
{
    // The copy must come before anything below writes marks, since a remembered mAll changes all
    // colorations during Init; otherwise Cancel would bring back the changed marks. colorations
    // must not be null here.
    _backup = std::make_unique<NColorations>(*colorations);
    qelADMDialogSuite5& dialogs = Suite();
    qelADMItemSuite& items = Items();
    wxDialog* dialog = GetDialogRef();

    ADMRect bounds{};
    dialogs.GetLocalRect(dialog, &bounds);
    // One row is taken off because the resource's height already includes it and the loop adds 16
    // for each row: a height of 200 with three rows gives 184 + 48 = 232.
    int height = bounds.bottom - bounds.top - kRowHeight;
    long count = 0;
    for (wxWindow* child : dialog->GetChildren())
        if (dynamic_cast<wxControl*>(child))
            ++count;
    // Row ids follow the number of controls counted before any row is created. With 9 controls,
    // the first row gets 10 to 13 and the second 14 to 17; Notify decodes clicks by the same
    // scheme.
    _firstRowID = count + 1;

    if (wxControl* separator = Item(kSeparator))
        items.SetItemBackgroundColour(separator, *GlobalsADMItem::ColorPart(kSeparatorColorPart));
    if (wxControl* swatch = Item(kSwatch))
        items.Show(swatch, false);
    std::array<ADMRect, 4> rects{};
    const long templates[4] = {kSwatch, kName, kDesign, kLayout};
    for (int k = 0; k < 4; ++k) {
        if (wxControl* item = Item(templates[k]))
            items.GetBoundsRect(item, &rects[size_t(k)]);
        offset(rects[size_t(k)], 0, kFirstRowDrop);
    }
    // Moves the two check boxes from the heading's left edge to about its middle: a heading 60
    // wide shifts them by 60 / 2 - 6 = 24.
    for (int k : {2, 3})
        offset(rects[size_t(k)], (rects[size_t(k)].right - rects[size_t(k)].left) / 2 - 6, 0);

    // A null coloration gives no rows, so the loop below never dereferences it.
    _rowCount = coloration ? std::min(coloration->Size(), kRows) : 0;
    const char* types[4] = {kADMTextStaticType, kADMTextStaticType, kADMTextCheckBoxType,
                            kADMTextCheckBoxType};
    for (int r = 0; r < _rowCount; ++r) {
        wxControl* created[4] = {};
        for (int k = 0; k < 4; ++k)
            created[k] = dialogs.CreateItem(dialog, _firstRowID + 4 * r + k, types[k], &rects[size_t(k)],
                                            nullptr, nullptr, 0);
        Row& row = _rows[size_t(r)];
        row.swatch = std::make_unique<ColorPane>(items, created[0]);
        row.name = std::make_unique<StaticTextPane>(items, created[1], 2, 0, false);
        NColorationItem* item = coloration->GetAt(unsigned(r));
        // A set bit means off, so the flag is the inverse of the bit. A missing item shows both
        // boxes checked.
        row.design = item ? (item->UserMark() & kDesignOff) == 0 : true;
        row.layout = item ? (item->UserMark() & kLayoutOff) == 0 : true;
        row.designBox = std::make_unique<CheckBoxPane>(items, created[2], row.design);
        row.layoutBox = std::make_unique<CheckBoxPane>(items, created[3], row.layout);
        items.SetBooleanValue(created[2], row.design);
        items.SetBooleanValue(created[3], row.layout);
        if (item) {
            unsigned char colour[4] = {};
            int16_t space = 0;
            NString profile;
            bool ink = false;
            UNColoration::GetChannelColor(coloration, item, colour, &space, &profile, &ink, false);
            std::string name = profile.Data(NString::kEncodingUTF8);
            row.swatch->SetColor(colour, space, name.data(), nullptr, nullptr);
            items.Enable(created[0], false);
            NString channel;
            item->AttributeForKey("ChannelName", channel);
            items.SetText(created[1], channel.Data(NString::kEncodingUTF8).c_str());
        }
        for (ADMRect& rect : rects)
            offset(rect, 0, kRowHeight);
        height += kRowHeight;
    }

    _allBox = std::make_unique<CheckBoxPane>(items, Item(kAll), mAll);
    items.SetBooleanValue(Item(kAll), mAll);
    // The box may still be on from an earlier opening, so the other colorations take the shown
    // one's choices at once. This has to follow the loop that fills the row flags.
    if (mAll)
        UpdateColorations();
    _ok = std::make_unique<PushButtonPane>(items, Item(kOK));
    _cancel = std::make_unique<PushButtonPane>(items, Item(kCancel));

    bounds.bottom = int16(bounds.top + std::max(height, 1));
    dialogs.SetLocalRect(dialog, bounds);
    FrameOptions frame;
    frame.positionKey = kEnableChannelsDLOGPrefStr;
    FrameInit(frame);
    if (wxControl* separator = Item(kSeparator))
        items.SetItemBackgroundColour(separator, *GlobalsADMItem::ColorPart(kSeparatorColorPart));
    return 0;
}

// Only releases the panes and the copy; marks are not put back here. Once the copy is gone,
// RestoreColorations returns without doing anything.
void ColorationEnableChannelsDialog::Destroy()
{
    _ok.reset();
    _cancel.reset();
    _allBox.reset();
    FrameDestroy();
    _backup.reset();
    for (Row& row : _rows) {
        row.swatch.reset();
        row.name.reset();
        row.designBox.reset();
        row.layoutBox.reset();
    }
}

void ColorationEnableChannelsDialog::RestoreColorations()
{
    if (!colorations || !_backup)
        return;
    // Colorations and items are paired by position and the shorter list sets the limit, so extra
    // entries on either side are skipped. Only the user mark is written back.
    for (int i = 0; i < colorations->Size() && i < _backup->Size(); ++i) {
        NColoration* target = colorations->GetAt(unsigned(i));
        NColoration* source = _backup->GetAt(unsigned(i));
        if (!target || !source)
            continue;
        for (int j = 0; j < target->Size() && j < source->Size(); ++j) {
            NColorationItem* to = target->GetAt(unsigned(j));
            NColorationItem* from = source->GetAt(unsigned(j));
            if (to && from)
                to->SetUserMark(from->UserMark());
        }
    }
}

void ColorationEnableChannelsDialog::UpdateColorations()
{
    if (!colorations)
        return;
    for (int i = 0; i < colorations->Size(); ++i)
        UpdateColoration(colorations->GetAt(unsigned(i)));
}

void ColorationEnableChannelsDialog::UpdateColoration(NColoration* target)
{
    if (!target)
        return;
    // Only positions that have a row take its choice.
    for (int j = 0; j < target->Size() && j < _rowCount; ++j) {
        NColorationItem* item = target->GetAt(unsigned(j));
        if (!item)
            continue;
        const Row& row = _rows[size_t(j)];
        int mark = item->UserMark();
        // Each flag clears or sets its own bit and leaves the rest: a mark of 0x105 with design on
        // and layout off becomes 0x005, then 0x205.
        mark = row.design ? mark & ~kDesignOff : mark | kDesignOff;
        mark = row.layout ? mark & ~kLayoutOff : mark | kLayoutOff;
        item->SetUserMark(mark);
    }
}

void ColorationEnableChannelsDialog::applyRows()
{
    if (mAll)
        UpdateColorations();
    else
        UpdateColoration(coloration);
}

void ColorationEnableChannelsDialog::Notify(qelADMNotifier* notifier)
{
    qelADMItemSuite& items = Items();
    if (IsNotifier(notifier, kShowWindow)) {
        if (wxControl* first = Item(10)) {
            items.Activate(first, true);
            items.SelectAll(first);
        }
    } else if (IsNotifier(notifier, kUserChanged)) {
        const long id = ItemID(notifier->control);
        if (id == kAll) {
            mAll = items.GetBooleanValue(Item(kAll)) != 0;
            if (mAll) {
                // The row choices made so far for the shown coloration now spread to all the
                // others.
                UpdateColorations();
            } else {
                // The restore also resets the shown coloration, so its rows are applied again
                // afterwards; in the reverse order its current choices would be lost.
                RestoreColorations();
                UpdateColoration(coloration);
            }
            BroadcastMessage(kMsgChanged, nullptr);
        } else if (id == kCancel) {
            // Marks go back before the broadcast, so listeners that read them see the state at
            // opening.
            RestoreColorations();
            BroadcastMessage(kMsgChanged, nullptr);
            End(2);
        } else if (id == kOK) {
            // Nothing is left to write on OK, since each change was applied when it was made.
            End(1);
        } else if (id >= _firstRowID && _firstRowID > 0 && id < _firstRowID + 4 * _rowCount) {
            // The offset splits into row and column: with a first id of 10, id 17 gives 7, which
            // is row 1, column 3, the layout box of the second row. Columns 0 and 1, swatch and
            // name, are ignored.
            const long k = id - _firstRowID;
            Row& row = _rows[size_t(k / 4)];
            if (k % 4 == 2 || k % 4 == 3) {
                bool& flag = k % 4 == 2 ? row.design : row.layout;
                // The flag is flipped rather than read from the control, so it stays in step with
                // the box only while each click brings exactly one notification.
                flag = !flag;
                applyRows();
                BroadcastMessage(kMsgChanged, nullptr);
            }
        }
    }
    ColorationsDialogFrame::Notify(notifier);
}
