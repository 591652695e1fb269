/*
 * Lets a user edit four lengths and a scale directly in the value record, with no working copy.
 * Each length is described by an index 0 to 3 that _field turns into its items, its place in the
 * record and its conversion figures; setting up, limiting and handling notifications go through
 * that one mapping. Init fills the controls from the record, and Notify writes typed values back
 * and broadcasts them. The references, the document resolution and the record must therefore be
 * set before Init runs.
 */
#include "MulticolorationSampleSizeDialog.h"

#include "ColorationsPrefKeys.h"
#include "GlobalsADMItem.h"
#include "PopupPanes.h"
#include "PushButtonPanes.h"
#include "UPopupMenu.h"
#include "UUnitConvert.h"
#include "qelADMList.h"

namespace {

constexpr long kScaleItem = 7;
constexpr long kBackgroundItem = 18;
// The keyboard order of the fields.
const int32 MulticolorationSampleSize_itemTab[] = {3, 4, 5, 6, 7};

} // namespace

MulticolorationSampleSizeDialog::MulticolorationSampleSizeDialog(qelADMDialogSuite5& dialogs,
                                                                 qelADMItemSuite& items)
    : ColorationsDialogFrame(dialogs, items), CBroadcaster(Memory())
{
}

MulticolorationSampleSizeDialog::~MulticolorationSampleSizeDialog() = default;

// The result points into mValues, so writing through it changes the record, while resolution and
// reference are copies taken at the call. Notify depends on the numbering here: field item is
// index + 3, popup is index + 8. Any index other than 0 to 2 gives the height.
MulticolorationSampleSizeDialog::TField MulticolorationSampleSizeDialog::_field(int which)
{
    const double refW = double(mReferenceWidth), refH = double(mReferenceHeight);
    switch (which) {
    case 0:
        return {3, 8, &mValues.originH, &mValues.originHUnit, mDocumentResolution, refW, 0};
    case 1:
        return {4, 9, &mValues.originV, &mValues.originVUnit, mDocumentResolution, refH, 0};
    case 2:
        return {5, 10, &mValues.width, &mValues.widthUnit, mValues.pageResolution, refW, 1};
    default:
        return {6, 11, &mValues.height, &mValues.heightUnit, mValues.pageResolution, refH, 1};
    }
}

// The limits are kept in pixels and converted to the field's current unit, so this has to run
// again whenever the unit changes. At 72 pixels per inch, the upper limit of 30000 pixels becomes
// about 416.67 in inches.
void MulticolorationSampleSizeDialog::_limit(const TField& f)
{
    wxControl* item = Item(f.item);
    if (!item)
        return;
    const auto toUnit = [&](double pixels) {
        return UUnitConvert::Convert(pixels, f.resolution, f.reference, 0, short(*f.unit));
    };
    Items().SetMinFloatValue(item, float(toUnit(f.lowerPixels)));
    Items().SetMaxFloatValue(item, float(toUnit(sImageMaxSize)));
}

void MulticolorationSampleSizeDialog::_focus(long id)
{
    if (wxControl* item = Item(id)) {
        Items().Activate(item, true);
        Items().SelectAll(item);
    }
}

int MulticolorationSampleSizeDialog::Init()
{
    qelADMItemSuite& items = Items();
    for (long id = 12; id <= 16; ++id)
        if (wxControl* label = Item(id))
            items.SetJustify(label, 2);
    for (int which = 0; which < 4; ++which) {
        const TField f = _field(which);
        if (wxControl* item = Item(f.item)) {
            items.SetPrecision(item, 2);
            _limit(f);
            items.SetFloatValue(item, float(*f.value));
        }
        if (wxControl* popup = Item(f.popup)) {
            _units[which] = std::make_unique<PopupPane>(items, popup, -1);
            FillPopupUnits(items, popup, true);
            SelectItemPopup(items, popup, int(*f.unit));
        }
    }
    if (wxControl* scale = Item(kScaleItem)) {
        items.SetPrecision(scale, 2);
        items.SetMinFloatValue(scale, 1);
        items.SetMaxFloatValue(scale, 100);
        // The record holds a fraction and the field a percentage: 0.25 is shown as 25, and Notify
        // divides by 100 on the way back.
        items.SetFloatValue(scale, float(mValues.scale * 100));
    }
    _ok = std::make_unique<PushButtonPane>(items, Item(1));
    _cancel = std::make_unique<PushButtonPane>(items, Item(2));
    FrameOptions frame;
    frame.positionKey = kMulticolorationSamplesSizeDLOGPrefStr;
    frame.tabOrder = MulticolorationSampleSize_itemTab;
    frame.tabCount = 5;
    FrameInit(frame);
    // After the frame's look, which gives every item the dialog's background.
    if (wxControl* background = Item(kBackgroundItem))
        items.SetItemBackgroundColour(background, *GlobalsADMItem::ColorPart(kSeparatorColorPart));
    return 0;
}

// Releases the panes made in Init before the frame is taken down.
void MulticolorationSampleSizeDialog::Destroy()
{
    _ok.reset();
    _cancel.reset();
    for (auto& popup : _units)
        popup.reset();
    FrameDestroy();
}

void MulticolorationSampleSizeDialog::UpdatePreview()
{
    // Listeners get the address of the live record, not a snapshot, so a later edit changes what a
    // kept pointer shows.
    BroadcastMessage(kMessage, &mValues);
}

void MulticolorationSampleSizeDialog::Notify(qelADMNotifier* notifier)
{
    qelADMItemSuite& items = Items();
    const long id = ItemID(notifier->control);
    if (IsNotifier(notifier, kShowWindow)) {
        _focus(3);
    } else if (IsNotifier(notifier, kUserChanged)) {
        if (id == 1) {
            End(1);
        } else if (id == 2) {
            End(2);
        } else if (id >= 3 && id <= 6) {
            *_field(int(id - 3)).value = double(items.GetFloatValue(notifier->control));
            UpdatePreview();
        } else if (id == kScaleItem) {
            mValues.scale = double(items.GetFloatValue(notifier->control) / 100.0f);
            UpdatePreview();
        } else if (id >= 8 && id <= 11) {
            const TField f = _field(int(id - 8));
            qelADMList* list = items.GetList(notifier->control);
            qelADMEntry* entry = list ? list->GetActiveEntry() : nullptr;
            // Choosing the unit already in use does nothing, which spares the value a needless
            // conversion and rounding.
            if (entry && entry->GetIndex() != *f.unit) {
                // The value is converted while the record still holds the old unit, and the new
                // unit is stored afterwards. For example, 72 pixels at 72 per inch become 1 inch.
                const int32_t unit = entry->GetIndex();
                *f.value = UUnitConvert::Convert(*f.value, f.resolution, f.reference, short(*f.unit), short(unit));
                *f.unit = unit;
                // Needs the new unit already stored, and comes before the new value is shown so
                // that the value meets limits in its own unit.
                _limit(f);
                if (wxControl* field = Item(f.item))
                    items.SetFloatValue(field, float(*f.value));
                _focus(f.item);
            }
        }
    }
    // The frame receives every notification, including those handled above.
    ColorationsDialogFrame::Notify(notifier);
}
