/*
 * Keeps a percent slider and the current panel's scale factor in step. User moves arrive in
 * NotifyValueMessage and go out to the panel and its group, while a newly current panel sets the
 * slider through the base class.
 */
#include "LumetraFillImageSliderPane.h"

#include "CLumetraData.h"
#include "CLumetraPanel.h"
#include "LumetraMessages.h"
#include "LumetraPanelGroup.h"

#include <cmath>

LumetraFillImageSliderPane::LumetraFillImageSliderPane(qelADMItemSuite& suite, IADMItem item, void* userData)
    : SliderPane(suite, item, userData)
{
    int32_t low = kMinimum, high = kMaximum;
    SliderPane::ListenToMessage(int32_t(kMsgSetMinimum), &low);
    SliderPane::ListenToMessage(int32_t(kMsgSetMaximum), &high);
    ChangeMessage(int(kMsgSetAndAnnounce), kMsgValue);
}

void LumetraFillImageSliderPane::_quietly(int32_t message, void* data)
{
    // The earlier state is restored, so a pane that was not listening is not switched on by a
    // broadcast.
    const bool was = IsListening();
    StopListening();
    BroadcastMessage(message, data);
    if (was)
        StartListening();
}

void LumetraFillImageSliderPane::NotifyValueMessage(long value)
{
    if (!_panel)
        return;
    const double scale = double(value) / 100;
    // The comparison is exact: a panel at 1.234 is shown as 123, and a notification of 123 gives
    // 1.23, which counts as a change.
    if (scale == _panel->GetScale())
        return;
    _panel->SetScale(scale);
    if (ForEachGroupMember(_panel, [&](CLumetraPanel* member) { member->SetScale(scale); }))
        _quietly(kMsgGroupChanged, nullptr);
    int64_t announced = value;
    _quietly(int32_t(AnnounceMessage()), &announced);
}

void LumetraFillImageSliderPane::ListenToMessage(int32_t message, void* data)
{
    if (message != lumetramsg::kCurrentPanel) {
        SliderPane::ListenToMessage(message, data);
        return;
    }
    _panel = static_cast<CLumetraPanel*>(data);
    if (!_panel)
        return;
    int32_t shown = int32_t(std::lround(_panel->GetScale() * 100));
    SliderPane::ListenToMessage(int32_t(kMsgSetValue), &shown);
    _quietly(int32_t(kMsgSetValue), &shown);
}
