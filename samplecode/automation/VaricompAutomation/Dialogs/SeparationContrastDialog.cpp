/*
 * Edits a contrast and a spot flag in a modal dialog and applies them to the item while the dialog
 * is open. Notify takes a value from a control into _contrast or _spot and calls UpdatePreview,
 * which writes both to the separation item and then broadcasts. OK and Cancel only end the dialog,
 * with 1 and 2: nothing is written or restored at that point. The item, announcer and listener are
 * plain pointers that the dialog does not delete.
 */
#include "SeparationContrastDialog.h"

#include "CBroadcaster.h"
#include "CListener.h"
#include "CSeparationItem.h"
#include "PushButtonPanes.h"
#include "SliderPanes.h"
#include "TogglePanes.h"

#include <wx/dialog.h>

#include <algorithm>
#include <cmath>

using namespace varicompdialogs;

namespace {
constexpr ADMJustify kRightJustify = 2;
constexpr int32 kLow = 1, kHigh = 100;
} // namespace

SeparationContrastDialog::SeparationContrastDialog(qelADMDialogSuite5& dialogs, qelADMItemSuite& items,
                                                   SPPluginRef plugin, int32_t contrast, uint8_t spot,
                                                   CSeparationItem* item, CBroadcaster* announcer,
                                                   CListener* listening, int32_t message)
    : VaricompDialogFrame(dialogs, items, plugin, kPositionKey), _contrast(std::clamp(contrast, kLow, kHigh)),
      _spot(spot), _separationItem(item), _announcer(announcer), _listening(listening), _message(message)
{
}

SeparationContrastDialog::~SeparationContrastDialog() = default;

// Shown 100 gives 255 - trunc(255.5) = 0, 50 gives 255 - trunc(128.0) = 127 and 1 gives 255 -
// trunc(3.05) = 252, so the dialog writes values from 0 to 252.
int32_t SeparationContrastDialog::ItemContrast(int32_t shown)
{
    return 255 - int32_t(std::trunc(double(shown) * 255.0 / 100.0 + 0.5));
}

// A shown value from 1 to 100 survives the way through ItemContrast and back, but an item value
// may not: 126 shows as 100 - trunc(49.91) = 51, which goes back as 125. An item value of 255
// gives 0, which the constructor's clamp would raise to 1.
int32_t SeparationContrastDialog::ShownContrast(int32_t itemContrast)
{
    const double scaled = double(itemContrast) * 100.0 / 255.0;
    return 100 - int32_t(std::trunc(itemContrast < 0 ? scaled - 0.5 : scaled + 0.5));
}

long SeparationContrastDialog::Run(long resource)
{
    return Modal(_plugin, nullptr, resource);
}

void SeparationContrastDialog::UpdatePreview()
{
    if (!_separationItem)
        return;
    // The item is changed before the broadcast so that receivers can read the new values; without
    // an announcer it is still changed, only silently.
    _separationItem->SetContrast(ItemContrast(_contrast));
    _separationItem->SetSpotColor(_spot);
    if (!_announcer)
        return;
    if (_listening)
        _listening->StopListening();
    _announcer->BroadcastMessage(_message, _separationItem);
    // Listening is switched on again whatever its state was before.
    if (_listening)
        _listening->StartListening();
}

void SeparationContrastDialog::_enableValues()
{
    for (long id : {4L, 3L})
        if (wxControl* item = Item(id))
            _items.Enable(item, _spot == 0);
}

int SeparationContrastDialog::Init()
{
    wxDialog* dialog = GetDialogRef();
    qelADMDialogSuite5& dialogs = Suite();
    SkinItems();
    if (wxControl* label = Item(5))
        _items.SetJustify(label, kRightJustify);
    for (long id : {4L, 3L})
        if (wxControl* item = Item(id)) {
            _items.SetMinIntValue(item, kLow);
            _items.SetMaxIntValue(item, kHigh);
            _items.SetIntValue(item, _contrast);
        }
    if (wxControl* slider = Item(3))
        _slider = std::make_unique<SliderPane>(_items, slider);
    if (wxControl* box = Item(7))
        _spotBox = std::make_unique<CheckBoxPane>(_items, box, _spot != 0);
    _enableValues();
    if (!_spot)
        FocusNumber(4);
    dialogs.SetDefaultItemID(dialog, 1);
    dialogs.SetCancelItemID(dialog, 2);
    for (long id : {1L, 2L})
        if (wxControl* button = Item(id))
            _buttons.push_back(std::make_unique<PushButtonPane>(_items, button));
    FinishInit();
    return 0;
}

void SeparationContrastDialog::Destroy()
{
    _buttons.clear();
    _slider.reset();
    _spotBox.reset();
    SaveAndStop();
}

void SeparationContrastDialog::Notify(qelADMNotifier* notifier)
{
    if (IsNotifier(notifier, kShowWindow)) {
        FocusNumber(4);
        return;
    }
    if (!notifier || !notifier->control || Echo())
        return;
    const long id = _items.GetID(notifier->control);
    auto value = [&](long item) { return std::clamp(_items.GetIntValue(Item(item)), kLow, kHigh); };
    auto show = [&](long item, int32 v) { ShowPaired(item, v); };
    // _contrast stays as it was during a drag; the release, as a user change, stores and applies
    // it.
    if (IsNotifier(notifier, kIntermediateChanged)) {
        if (id == 3)
            show(4, value(3));
        return;
    }
    if (!IsNotifier(notifier, kUserChanged))
        return;
    switch (id) {
    case 1:
        Suite().EndModal(GetDialogRef(), 1, 0);
        break;
    case 2:
        Suite().EndModal(GetDialogRef(), 2, 1);
        break;
    case 3:
    case 4:
        // A release reports twice and a number reports again as it loses
        // the focus: only a value the item does not have yet is applied.
        _contrast = value(id);
        show(id == 3 ? 4 : 3, _contrast);
        // Compared on the item's scale: with 51 shown, an item at 126 differs from 125 and is
        // updated.
        if (!_separationItem || _separationItem->GetContrast() != ItemContrast(_contrast))
            UpdatePreview();
        break;
    case 7:
        _spot = _items.GetBooleanValue(Item(7)) ? 1 : 0;
        _enableValues();
        UpdatePreview();
        break;
    default:
        break;
    }
}
