/*
 * Edits the opener's copy of the settings directly. Init fills the items from mSettings, Notify
 * writes each change back into it, and UpdatePreview broadcasts the result so that the opener can
 * redraw while the dialog is still open. Popup entries count from 0 and the stored position and
 * justification from 1, so each crossing between them adds or subtracts one.
 */
#include "MulticolorationColorSamplesOptionsDialog.h"

#include "ColorationsPrefKeys.h"
#include "GlobalsADMItem.h"
#include "PopupPanes.h"
#include "PushButtonPanes.h"
#include "TogglePanes.h"
#include "UPopupMenu.h"
#include "qelADMList.h"

namespace {

constexpr long kPositionItem = 3;
constexpr long kJustificationItem = 4;
constexpr long kScaleItem = 5;
constexpr long kCompactItem = 6;
constexpr long kPanelItem = 11;
constexpr long kBackOutItem = 12;
// The entries' texts: edges, then placements along a horizontal and along
// a vertical edge.
constexpr int kPositionTexts = 17085;
constexpr int kHorizontalJustificationTexts = 17090;
constexpr int kVerticalJustificationTexts = 17095;
const int32 MulticolorationColorSamplesOptions_itemTab[] = {5, 13};

// Gives -1 when the popup, its list or an active entry is missing. Notify then leaves the settings
// as they are.
int32_t ActiveIndex(qelADMItemSuite& items, wxControl* popup)
{
    qelADMList* list = popup ? items.GetList(popup) : nullptr;
    qelADMEntry* entry = list ? list->GetActiveEntry() : nullptr;
    return entry ? entry->GetIndex() : -1;
}

} // namespace

MulticolorationColorSamplesOptionsDialog::MulticolorationColorSamplesOptionsDialog(qelADMDialogSuite5& dialogs,
                                                                                   qelADMItemSuite& items)
    : ColorationsDialogFrame(dialogs, items), CBroadcaster(Memory())
{
}

MulticolorationColorSamplesOptionsDialog::~MulticolorationColorSamplesOptionsDialog() = default;

// Runs at Init and again after each change of position, since the edge decides the wording:
// position 1 or 2 takes texts 17090 to 17092, position 3 or 4 takes 17095 to 17097. The stored
// justification is untouched, so its value 2 stays on the second entry under the new words.
void MulticolorationColorSamplesOptionsDialog::_fillJustification()
{
    wxControl* popup = Item(kJustificationItem);
    if (!popup)
        return;
    const int first = mSettings.position > 2 ? kVerticalJustificationTexts : kHorizontalJustificationTexts;
    // The popup may hold the texts of the other edge; without this the new ones would be added to
    // them.
    EmptyPopup(Items(), popup);
    AddStrRangeItemPopup(Items(), popup, first, first + 2, -1);
    SelectItemPopup(Items(), popup, mSettings.justification - 1);
}

int MulticolorationColorSamplesOptionsDialog::Init()
{
    qelADMItemSuite& items = Items();
    for (long id = 7; id <= 9; ++id)
        if (wxControl* label = Item(id))
            items.SetJustify(label, 2);
    if (wxControl* popup = Item(kPositionItem)) {
        AddStrRangeItemPopup(items, popup, kPositionTexts, kPositionTexts + 3, -1);
        SelectItemPopup(items, popup, mSettings.position - 1);
        _position = std::make_unique<PopupPane>(items, popup, mSettings.position - 1);
    }
    _fillJustification();
    // Wrapped only after the fill, so that the index handed to the pane names an entry that
    // exists.
    if (wxControl* popup = Item(kJustificationItem))
        _justification = std::make_unique<PopupPane>(items, popup, mSettings.justification - 1);
    // The item works in per cent and the setting is a fraction: 0.25 is shown as 25. The limits
    // are in per cent as well and are set before the value.
    if (wxControl* scale = Item(kScaleItem)) {
        items.SetPrecision(scale, 2);
        items.SetMinFloatValue(scale, 5);
        items.SetMaxFloatValue(scale, 995);
        items.SetFloatValue(scale, float(mSettings.scale * 100));
    }
    if (wxControl* box = Item(kCompactItem))
        _compact = std::make_unique<CheckBoxPane>(items, box, mSettings.compactSamples != 0);
    if (wxControl* box = Item(kBackOutItem)) {
        // With the background hidden every sample stands out of it.
        _backOut = std::make_unique<CheckBoxPane>(items, box, !mBackgroundShown || mSettings.backOutOfSamples != 0);
        items.SetBooleanValue(box, !mBackgroundShown || mSettings.backOutOfSamples != 0);
        items.Enable(box, mBackgroundShown);
    }
    if (wxControl* box = Item(kCompactItem))
        items.SetBooleanValue(box, mSettings.compactSamples != 0);
    // Items 1 and 2 are the numbers that Notify passes to End, so they double as the dialog's
    // results.
    _ok = std::make_unique<PushButtonPane>(items, Item(1));
    _cancel = std::make_unique<PushButtonPane>(items, Item(2));
    FrameOptions frame;
    frame.positionKey = kMulticolorationColorSamplesDLOGPrefStr;
    frame.tabOrder = MulticolorationColorSamplesOptions_itemTab;
    frame.tabCount = int(std::size(MulticolorationColorSamplesOptions_itemTab));
    FrameInit(frame);
    // After the frame's look, which gives every item the dialog's background.
    if (wxControl* panel = Item(kPanelItem))
        items.SetItemBackgroundColour(panel, *GlobalsADMItem::ColorPart(kSeparatorColorPart));
    return 0;
}

// The pane objects were built on the dialog's items, so they are released before FrameDestroy.
void MulticolorationColorSamplesOptionsDialog::Destroy()
{
    _ok.reset();
    _cancel.reset();
    _position.reset();
    _justification.reset();
    _compact.reset();
    _backOut.reset();
    FrameDestroy();
}

void MulticolorationColorSamplesOptionsDialog::UpdatePreview()
{
    // Listeners get the address of the live settings, not a snapshot. The page setup dialog copies
    // the fields it wants during the call.
    BroadcastMessage(kMessage, &mSettings);
}

void MulticolorationColorSamplesOptionsDialog::Notify(qelADMNotifier* notifier)
{
    qelADMItemSuite& items = Items();
    const long id = ItemID(notifier->control);
    if (IsNotifier(notifier, kShowWindow)) {
        if (wxControl* scale = Item(kScaleItem)) {
            items.Activate(scale, true);
            items.SelectAll(scale);
        }
    } else if (IsNotifier(notifier, kUserChanged)) {
        switch (id) {
        case 1:
        case 2:
            // The item number becomes the result of the modal run; the opener keeps the changes on
            // 1 and restores its backup on anything else.
            End(id);
            break;
        case kPositionItem:
            if (const int32_t index = ActiveIndex(items, notifier->control); index >= 0) {
                // The position has to be stored before the refill, because _fillJustification
                // reads it to choose the texts.
                mSettings.position = int16_t(index + 1);
                _fillJustification();
                UpdatePreview();
            }
            break;
        case kJustificationItem:
            if (const int32_t index = ActiveIndex(items, notifier->control); index >= 0) {
                mSettings.justification = int16_t(index + 1);
                UpdatePreview();
            }
            break;
        case kScaleItem:
            // Back from per cent to a fraction: 50 in the field is stored as 0.5.
            mSettings.scale = double(items.GetFloatValue(notifier->control)) / 100.0;
            UpdatePreview();
            break;
        case kCompactItem:
            mSettings.compactSamples = int16_t(items.GetBooleanValue(notifier->control) != 0);
            UpdatePreview();
            break;
        case kBackOutItem:
            mSettings.backOutOfSamples = int16_t(items.GetBooleanValue(notifier->control) != 0);
            UpdatePreview();
            break;
        default:
            break;
        }
    }
    // The frame sees each notifier too, also those handled above.
    ColorationsDialogFrame::Notify(notifier);
}
