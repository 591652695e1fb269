/*
 * Ties a slider to one int16_t property of a panel through the getter and setter pointers in
 * TAdjustment, so the three concrete sliders differ only in the values they pass. A user's change
 * enters through Notify and is written to one panel or to all of them, while an arriving panel is
 * only read and shown. Writing depends on _panel, so no value is applied before a panel message
 * has supplied one.
 */
#include "LumetraAdjustSliderPanes.h"

#include "CLumetraData.h"
#include "CLumetraPanel.h"
#include "LumetraMessages.h"

#include <cstring>

namespace {

constexpr const char* kUserChanged = "ADM User Changed Notifier";

} // namespace

LumetraAdjustSliderPane::LumetraAdjustSliderPane(qelADMItemSuite& suite, IADMItem item,
                                                 const TAdjustment& adjustment, void* userData)
    : SliderPartsPane(suite, item, userData), _adjustment(adjustment)
{
    SetParts(adjustment.parts);
    ChangeMessage(int(kMsgSetAndAnnounce), adjustment.valueMessage);
    // Local copies, because the message takes a non-const pointer and adjustment is const.
    int32_t low = adjustment.minimum, high = adjustment.maximum;
    SliderPane::ListenToMessage(int32_t(kMsgSetMinimum), &low);
    SliderPane::ListenToMessage(int32_t(kMsgSetMaximum), &high);
    if (item)
        suite.Enable(item, false);
}

void LumetraAdjustSliderPane::Notify(IADMNotifier notifier)
{
    if (notifier && notifier->type && std::strcmp(notifier->type, kUserChanged) == 0 && GetItemRef())
        NotifyValueMessage(Suite().GetIntValue(GetItemRef()));
}

void LumetraAdjustSliderPane::NotifyValueMessage(long value)
{
    if (!_panel)
        return;
    int64_t announced = value;
    if (!_allPanels) {
        (_panel->*_adjustment.set)(int16_t(value));
        Announce(_adjustment.valueMessage, &announced);
        Announce(lumetramsg::kPanelChanged, _panel);
        return;
    }
    // In this mode the current panel only leads to its data; without an owner, not even that panel
    // is written.
    auto* data = static_cast<CLumetraData*>(_panel->GetOwner());
    if (!data)
        return;
    for (int i = 0, n = data->CountItems(); i < n; ++i)
        if (CLumetraPanel* panel = data->PanelAt(i))
            (panel->*_adjustment.set)(int16_t(value));
    Announce(_adjustment.valueMessage, &announced);
    Announce(lumetramsg::kRedraw, data);
}

void LumetraAdjustSliderPane::ListenToMessage(int32_t message, void* data)
{
    if (message == kMsgAllPanels) {
        // Null data clears the flag. With the slider at 40, a byte of 1 writes 40 to every panel,
        // a byte of 0 to the current one only.
        _allPanels = data ? *static_cast<const uint8_t*>(data) : 0;
        if (GetItemRef())
            NotifyValueMessage(Suite().GetIntValue(GetItemRef()));
        return;
    }
    if (message != lumetramsg::kCurrentPanel) {
        SliderPane::ListenToMessage(message, data);
        return;
    }
    // A null panel leaves the slider's value and enabled state as they were, but later changes
    // stop at the check in NotifyValueMessage.
    _panel = static_cast<CLumetraPanel*>(data);
    if (!_panel)
        return;
    int32_t shown = (_panel->*_adjustment.get)();
    SliderPane::ListenToMessage(int32_t(kMsgSetValue), &shown);
    if (GetItemRef())
        Suite().Enable(GetItemRef(), true);
    Announce(kMsgSetValue, &shown);
}

LumetraBrightnessSliderPane::LumetraBrightnessSliderPane(qelADMItemSuite& suite, IADMItem item, void* userData)
    : LumetraAdjustSliderPane(
          suite, item, {&CLumetraPanel::GetBrightness, &CLumetraPanel::SetBrightness, -100, 100, kMsgValue, 2},
          userData)
{
}

LumetraContrastSliderPane::LumetraContrastSliderPane(qelADMItemSuite& suite, IADMItem item, void* userData)
    : LumetraAdjustSliderPane(
          suite, item, {&CLumetraPanel::GetContrast, &CLumetraPanel::SetContrast, -100, 100, kMsgValue, 2},
          userData)
{
}

// kMsgValue resolves to this class's own constant, 17414 here.
LumetraLightSliderPane::LumetraLightSliderPane(qelADMItemSuite& suite, IADMItem item, void* userData)
    : LumetraAdjustSliderPane(suite, item, {&CLumetraPanel::GetLight, &CLumetraPanel::SetLight, 0, 100, kMsgValue, 1},
                              userData)
{
}
