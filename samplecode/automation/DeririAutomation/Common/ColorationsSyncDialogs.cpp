/*
 * Lets the user choose, channel by channel, between a coloration's prior items and the
 * synchronised ones. Init copies the prior coloration into _working, builds the rows and settles
 * each one's starting choice. A click on a row goes from Notify to _toggle, which changes
 * _working; _showWorking copies that to the edited coloration and announces it, but a toggle calls
 * it only while the preview is on. Rows and coloration items share one index, which both the item
 * ids and _toggle depend on.
 */
#include "ColorationsSyncDialogs.h"

#include "CBroadcaster.h"
#include "CListener.h"
#include "ColorationsPrefKeys.h"
#include "GlobalsADMItem.h"
#include "NColor.h"
#include "NColoration.h"
#include "NColorationItem.h"
#include "NGradient.h"
#include "PushButtonPanes.h"
#include "StaticTextPanes.h"
#include "TogglePanes.h"
#include "UColorDelta.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr ADMJustify kLeft = 0, kRight = 2;
constexpr ADMFont kPaletteFont = 2;
constexpr long kOK = 1, kCancel = 2, kPreviewSwitch = 3, kCheckTemplate = 5;

// The scaled length, halves away from zero.
int scaled(double length, double scale)
{
    // The conversion to int cuts towards zero, so the half is added away from zero first: 16 at
    // scale 1.25 gives 20, 2.5 becomes 3 and -2.5 becomes -3.
    const double v = length * scale;
    return int(v < 0 ? v - 0.5 : v + 0.5);
}

void moveDown(ADMRect& r, int by)
{
    r.top = int16_t(r.top + by);
    r.bottom = int16_t(r.bottom + by);
}

// A missing LockEdit attribute counts as not locked.
bool locked(const NColorBaseXML& object)
{
    bool value = false;
    return object.AttributeForKey("LockEdit", &value) && value;
}

// Removes the encoding mark, so that the text can be compared with method names or given a single
// new mark for display.
std::string plain(const NString& text) { return NString::RemoveBOMEncoding(text.Data(NString::kEncodingUTF8)); }

} // namespace

ColorationsSyncDialog::ColorationsSyncDialog(qelADMDialogSuite5& dialogs, qelADMItemSuite& items, const Inputs& inputs,
                                             bool byName, uint32_t notFound)
    : ColorationsDialogFrame(dialogs, items), _in(inputs), _byName(byName), _notFoundMask(notFound)
{
}

ColorationsSyncDialog::~ColorationsSyncDialog() = default;

const char* ColorationsSyncDialog::DifferenceLabel(int method)
{
    switch (method) {
    case 1: return "CMC1";
    case 2: return "CMC2";
    case 3: return "CIEa";
    case 4: return "CIEt";
    default: return "dE";
    }
}

// The range test must come first, since shifting a 32-bit value by 32 or more is undefined. A mask
// of 5 marks items 0 and 2.
bool ColorationsSyncDialog::_notFound(size_t item) const
{
    // The mask has 32 bits: later items are never marked.
    return item < 32 && (_notFoundMask >> item & 1u) != 0;
}

// Without a listener to silence, the message goes out as a plain broadcast; without a broadcaster
// nothing is sent, though the edited coloration may already have changed.
void ColorationsSyncDialog::_announce()
{
    if (_in.broadcaster && _in.listener)
        Rebroadcast(*_in.broadcaster, *_in.listener, _in.message, _in.edited);
    else if (_in.broadcaster)
        _in.broadcaster->BroadcastMessage(_in.message, _in.edited);
}

void ColorationsSyncDialog::_showWorking()
{
    if (_in.edited && _working)
        *_in.edited = *_working;
    _announce();
}

int ColorationsSyncDialog::Init()
{
    wxDialog* dialog = GetDialogRef();
    qelADMDialogSuite5& dialogs = Suite();
    qelADMItemSuite& items = Items();
    _preview = true;
    _rows.clear();
    // Without a prior coloration there is no working copy: rows are still made, but they get no
    // texts and _toggle refuses them.
    _working = _in.prior ? std::make_unique<NColoration>(*_in.prior, nullptr) : nullptr;

    const double scale = GlobalsADMItem::ScaleY();
    const int rowHeight = scaled(16, scale);
    const int firstOffset = scaled(24, scale);

    // Counted before any row is created, because the new controls would otherwise be included.
    // With 9 controls in the resource the first row item gets id 10.
    long count = 0;
    for (wxWindow* child : dialog->GetChildren())
        if (dynamic_cast<wxControl*>(child))
            ++count;
    _firstRow = count + 1;
    ADMRect bounds{};
    dialogs.GetBoundsRect(dialog, &bounds);
    // One row height is taken off because the loop adds one for every row, including the first:
    // five rows leave the dialog four row heights taller than its resource.
    bounds.bottom = int16_t(bounds.bottom - rowHeight);

    if (wxControl* panel = Item(_byName ? 8 : 9))
        items.SetItemBackgroundColour(panel, *GlobalsADMItem::ColorPart(kSeparatorColorPart));
    if (wxControl* preview = Item(kPreviewSwitch)) {
        _previewBox = std::make_unique<CheckBoxPane>(items, preview, true);
        items.SetBooleanValue(preview, 1);
    }

    const int columns = _itemsPerRow();
    std::vector<ADMRect> templates(static_cast<size_t>(columns));
    for (int c = 0; c < columns; ++c)
        if (wxControl* item = Item(kCheckTemplate + c)) {
            items.GetBoundsRect(item, &templates[size_t(c)]);
            // The template rectangles are moved to the first row here and one row height further
            // after each row. At scale 1, row 3 thus lies 24 + 3 * 16 = 72 below the templates.
            moveDown(templates[size_t(c)], firstOffset);
        }
    if (wxControl* check = Item(kCheckTemplate))
        items.Show(check, false);
    if (!_byName)
        if (wxControl* difference = Item(8))
            items.SetJustify(difference, kRight);

    const char* label = DifferenceLabel(UColorDelta::sMethod);
    const std::string notFoundText = _byName ? colorationsdialog::CutUTF8(String(ColorationsSyncByNameDialog::kNotFoundString), 63)
                                             : std::string();
    const bool colorationLocked = _in.prior && locked(*_in.prior);
    const ADMRGBColor text = *GlobalsADMItem::ColorPart(kTextColorPart);
    const ADMRGBColor back = *GlobalsADMItem::ColorPart(kBackColorPart);
    const unsigned size = _in.synced ? unsigned(_in.synced->Size()) : 0u;
    for (unsigned i = 0; i < size; ++i) {
        NColorationItem* prior = _in.prior ? _in.prior->GetAt(i) : nullptr;
        NColorationItem* synced = _in.synced->GetAt(i);
        NColorationItem* edited = _in.edited ? _in.edited->GetAt(i) : nullptr;
        NColorationItem* working = _working ? _working->GetAt(i) : nullptr;
        if (i >= kMaxRows) {
            // No row to choose with: the item keeps what the synchronisation made.
            if (working && synced)
                *working = *synced;
            continue;
        }
        Row row;
        // Each row takes a block of consecutive ids, one a column. With _firstRow 10 and three
        // columns, row 2 has ids 16 to 18; Notify reverses this by division.
        const long first = _firstRow + long(i) * columns;
        for (int c = 0; c < columns; ++c) {
            wxControl* item = dialogs.CreateItem(dialog, first + c, c == 0 ? kADMTextCheckBoxType : kADMTextStaticType,
                                                 &templates[size_t(c)], nullptr, nullptr, 0);
            // Stored even when creation failed, so that items[c] stays the item of column c; later
            // uses test for null.
            row.items.push_back(item);
            if (!item)
                continue;
            if (c == 0)
                row.box = std::make_unique<CheckBoxPane>(items, item, false);
            else
                row.texts.push_back(std::make_unique<StaticTextPane>(items, item, kPaletteFont, kLeft, false));
        }
        // When one of the four items is missing, the row is still added to keep the numbering, but
        // it stays blank with state 0.
        if (prior && edited && working && synced) {
            const bool lockedItem = colorationLocked || locked(*prior);
            NString method;
            prior->AttributeForKey("Method", method);
            const bool disabled = NColorationItem::MethodFromString(plain(method)) == 1;
            // A locked channel, one whose Method converts to 1, or one without a library record
            // starts from its prior item. Of these only the lock disables the check box at this
            // point.
            if (lockedItem || disabled || (_byName && _notFound(i))) {
                *working = *prior;
                row.state = 0;
            } else {
                *working = *synced;
                row.state = 1;
            }
            if (row.items[0]) {
                if (lockedItem)
                    items.Enable(row.items[0], false);
                items.SetBooleanValue(row.items[0], row.state);
            }
            for (wxControl* item : row.items)
                if (item) {
                    items.SetItemForegroundColour(item, text);
                    items.SetItemBackgroundColour(item, back);
                }
            NString channel, library;
            synced->AttributeForKey("ChannelName", channel);
            const bool hasName = synced->InformationAddr()->ValueForKey("Name", library, nullptr);
            std::string libraryText = hasName ? plain(library) : std::string();
            if (_byName && (_notFound(i) || !hasName)) {
                libraryText = notFoundText;
                row.state = 0;
                if (row.items[0])
                    items.SetBooleanValue(row.items[0], 0);
            }
            if (row.items.size() > 1 && row.items[1])
                items.SetText(row.items[1], channel.DataBOM(NString::kEncodingUTF8).c_str());
            // plain removed the mark, so exactly one is put back in front of the UTF-8 text.
            if (row.items.size() > 2 && row.items[2])
                items.SetText(row.items[2], ("\xEF\xBB\xBF" + libraryText).c_str());
            if (!_byName && row.items.size() > 3 && row.items[3]) {
                // Only the first colour of each gradient is compared, prior against synchronised,
                // by the method that also chose the label. A difference of 1.534 under method 1
                // reads "1.53 CMC1".
                const NColor before = (*prior->GradientAddr())[0];
                const NColor after = (*synced->GradientAddr())[0];
                char difference[64];
                std::snprintf(difference, sizeof difference, "%.2f %s",
                              double(before.dE(&after, UColorDelta::sMethod)), label);
                items.SetText(row.items[3], difference);
                items.SetJustify(row.items[3], kRight);
            }
            // By name, a row that starts at 0 is disabled in every column and cannot be switched
            // on. By colour, a row that starts at 0 without being locked can still be ticked.
            if (_byName && row.state == 0)
                for (size_t c = 0; c < row.items.size(); ++c)
                    if (row.items[c])
                        items.Enable(row.items[c], false);
        }
        _rows.push_back(std::move(row));
        for (ADMRect& r : templates)
            moveDown(r, rowHeight);
        bounds.bottom = int16_t(bounds.bottom + rowHeight);
    }
    // The edited coloration takes the starting choices and is announced before the user has done
    // anything, so even an immediate Cancel needs the opener's restoring.
    _showWorking();

    _ok = std::make_unique<PushButtonPane>(items, Item(kOK));
    _cancel = std::make_unique<PushButtonPane>(items, Item(kCancel));
    _grown = bounds;
    dialogs.SetBoundsRect(dialog, bounds);
    FrameOptions options;
    // Each kind of review has its own position key, so the two do not share a stored place.
    options.positionKey = _byName ? kSyncByNameDLOGPrefStr : kSyncByColorDLOGPrefStr;
    FrameInit(options);
    return 0;
}

// Flips one row and copies the matching item into _working even while the preview is off. The
// edited coloration then stays as it is, and the choice appears when the preview is switched on
// again.
void ColorationsSyncDialog::_toggle(size_t r)
{
    if (r >= _rows.size() || !_in.prior || !_in.edited || !_working || !_in.synced)
        return;
    NColorationItem* prior = _in.prior->GetAt(unsigned(r));
    NColorationItem* edited = _in.edited->GetAt(unsigned(r));
    NColorationItem* working = _working->GetAt(unsigned(r));
    NColorationItem* synced = _in.synced->GetAt(unsigned(r));
    if (!prior || !edited || !working || !synced)
        return;
    Row& row = _rows[r];
    row.state = row.state ? 0 : 1;
    *working = row.state ? *synced : *prior;
    if (row.items[0])
        Items().SetBooleanValue(row.items[0], row.state);
    if (_preview)
        _showWorking();
}

void ColorationsSyncDialog::Notify(qelADMNotifier* notifier)
{
    if (IsNotifier(notifier, kShowWindow)) {
        // The item that gets the focus has a different id in each resource, 9 by name and 10 by
        // colour.
        if (wxControl* focus = Item(_byName ? 9 : 10)) {
            Items().Activate(focus, true);
            Items().SelectAll(focus);
        }
    } else if (IsNotifier(notifier, kUserChanged)) {
        const long id = ItemID(notifier->control);
        if (id == kPreviewSwitch) {
            // Switching the preview replaces the whole edited coloration but leaves _working
            // alone, so the row choices survive any number of switches.
            _preview = !_preview;
            if (_in.edited) {
                if (_preview && _working)
                    *_in.edited = *_working;
                else if (!_preview && _in.prior)
                    *_in.edited = *_in.prior;
            }
            _announce();
        } else if (id == kCancel) {
            End(2);
        } else if (id == kOK) {
            // Ending with OK copies nothing from _working. With the preview off, the edited
            // coloration therefore still holds the prior items when the dialog closes.
            End(1);
        } else if (id >= _firstRow && _firstRow > 0) {
            // A change in any column counts for its row: with _firstRow 10 and three columns, id
            // 17 gives (17 - 10) / 3 = row 2. Ids beyond the last row are turned away by _toggle's
            // range test.
            _toggle(size_t((id - _firstRow) / _itemsPerRow()));
        }
    }
    ColorationsDialogFrame::Notify(notifier);
}

void ColorationsSyncDialog::Destroy()
{
    _ok.reset();
    _cancel.reset();
    _previewBox.reset();
    FrameDestroy();
    _working.reset();
    _rows.clear();
}
