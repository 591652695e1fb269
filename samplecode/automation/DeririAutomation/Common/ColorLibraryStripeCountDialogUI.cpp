/*
 * Fills the stripe dialog from the preferences, limits its fields by the active instrument's type
 * and hands the answers back through two public members. Init loads the members and then the
 * fields, Notify copies the fields back and stores them when OK is pressed, and Destroy releases
 * the buttons Init made. The caller reads the members after Run returns 1; Cancel leaves them as
 * Init loaded them.
 */
#include "ColorLibraryStripeCountDialogUI.h"

#include "CStPrefFileXML.h"
#include "CStSpectrometer.h"
#include "ColorationsPrefKeys.h"
#include "GlobalsADMItem.h"
#include "PushButtonPanes.h"

namespace {

constexpr int32_t kTypeI1 = 3, kTypeSpectroBridge = 7;
constexpr long kCountItem = 3, kWidthItem = 4;
const int32 kTabOrder[] = {kCountItem, kWidthItem};

} // namespace

ColorLibraryViewContainerStripeCountDialog::ColorLibraryViewContainerStripeCountDialog(qelADMDialogSuite5& dialogs,
                                                                                       qelADMItemSuite& items)
    : ColorationsDialogFrame(dialogs, items)
{
}

ColorLibraryViewContainerStripeCountDialog::~ColorLibraryViewContainerStripeCountDialog() = default;

int ColorLibraryViewContainerStripeCountDialog::Init()
{
    qelADMItemSuite& items = Items();
    if (!CStPrefFileXML::GetInt32(kColorationsSpectroStripeCountPrefStr, &mPatchCount))
        mPatchCount = kDefaultCount;
    if (!CStPrefFileXML::GetFloat(kColorationsSpectroPatchWidthMMPrefStr, &mPatchWidth))
        mPatchWidth = kDefaultWidth;
    // Without an active instrument the type is taken as 1, which matches neither constant above,
    // so the count gets no range here and the width field is disabled.
    const int32_t type = CStSpectrometer::sStSpectrometer ? CStSpectrometer::sStSpectrometer->GetType() : 1;
    for (long id : {5L, 6L, 7L})
        if (wxControl* label = Item(id))
            items.SetJustify(label, 2);
    if (wxControl* count = Item(kCountItem)) {
        if (type == kTypeSpectroBridge)
            items.SetMinMaxIntValue(count, 1, 99);
        else if (type == kTypeI1)
            items.SetMinMaxIntValue(count, 1, 64);
        items.SetIntValue(count, mPatchCount);
    }
    if (wxControl* width = Item(kWidthItem)) {
        items.SetPrecision(width, 2);
        // A disabled width still holds the loaded value, and OK reads and stores it again just
        // like an edited one.
        items.Enable(width, type == kTypeSpectroBridge);
        items.SetMinFloatValue(width, 1);
        items.SetMaxFloatValue(width, 600);
        items.SetFloatValue(width, mPatchWidth);
    }
    _ok = std::make_unique<PushButtonPane>(items, Item(1));
    _cancel = std::make_unique<PushButtonPane>(items, Item(2));
    FrameOptions frame; // centred on the main display
    frame.tabOrder = kTabOrder;
    frame.tabCount = 2;
    FrameInit(frame);
    // After the frame's look, which gives every item the dialog's background.
    if (wxControl* separator = Item(8))
        items.SetItemBackgroundColour(separator, *GlobalsADMItem::ColorPart(kSeparatorColorPart));
    if (wxControl* count = Item(kCountItem)) {
        items.Activate(count, true);
        items.SelectAll(count);
    }
    return 0;
}

void ColorLibraryViewContainerStripeCountDialog::Destroy()
{
    // The button panes were made on the dialog's own items, so they go before the frame is taken
    // down.
    _ok.reset();
    _cancel.reset();
    FrameDestroy();
}

void ColorLibraryViewContainerStripeCountDialog::Notify(qelADMNotifier* notifier)
{
    qelADMItemSuite& items = Items();
    const long id = ItemID(notifier->control);
    // Showing the window selects the count again, so that typing replaces it at once.
    if (IsNotifier(notifier, kShowWindow)) {
        if (wxControl* count = Item(kCountItem)) {
            items.Activate(count, true);
            items.SelectAll(count);
        }
    } else if (IsNotifier(notifier, kUserChanged)) {
        if (id == 2) {
            End(2);
        } else if (id == 1) {
            // If an item is absent, the value loaded by Init stays in place.
            mPatchCount = Item(kCountItem) ? items.GetIntValue(Item(kCountItem)) : mPatchCount;
            mPatchWidth = Item(kWidthItem) ? items.GetFloatValue(Item(kWidthItem)) : mPatchWidth;
            // Only the stored width loses its fraction: 12.75 is kept as 12 in the preferences,
            // while the caller still reads 12.75 from mPatchWidth after this run.
            CStPrefFileXML::SetInt32(kColorationsSpectroStripeCountPrefStr, mPatchCount);
            // Whole millimetres, as the width is kept.
            CStPrefFileXML::SetInt32(kColorationsSpectroPatchWidthMMPrefStr, int32_t(mPatchWidth));
            End(1);
        }
    }
    ColorationsDialogFrame::Notify(notifier);
}
