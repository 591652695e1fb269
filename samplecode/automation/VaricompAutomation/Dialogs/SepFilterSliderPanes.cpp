/*
 * Connects sliders to values of the selected filter, and one further slider to the intensity of a
 * palette colour. For the filter sliders a selection runs Load, which fetches the value and tells
 * whether the kind fits, and the slider is set and enabled from that. A finished edit goes through
 * NotifyValueMessage, which saves an undo state as the slider's undo kind asks, calls Write and
 * then lets the base class handle the value. The subclasses supply Load and Write; the palette
 * slider only shows and announces.
 */
#include "SepFilterSliderPanes.h"

#include "CColorIndexed.h"
#include "CSepFilterCMY.h"
#include "CSeparation.h"
#include "SepFilterValues.h"

#include "ButtonPaneSupport.h"

#include <cmath>
#include <cstring>

namespace {

constexpr const char* kIntermediateChanged = "ADM Intermediate Changed Notifier";

// Tells a notification sent during a drag from the final one. The type is compared by its text; a
// missing notifier or type counts as not intermediate.
bool isIntermediate(IADMNotifier notifier)
{
    return notifier && notifier->type && std::strcmp(notifier->type, kIntermediateChanged) == 0;
}

} // namespace

using namespace sepfiltervalues;

// ---- the filter-aware sliders ----

SepFilterSliderPane::SepFilterSliderPane(qelADMItemSuite& suite, IADMItem item, void* userData, int32_t minimum,
                                         int32_t maximum, int32_t parts, int32_t valueMessage, Undo undo,
                                         bool followsDrag)
    : SliderPartsPane(suite, item, userData), _undoKind(undo), _followsDrag(followsDrag)
{
    ChangeMessage(int(AnnounceMessage()), valueMessage);
    SetParts(parts);
    if (!item)
        return;
    suite.SetMinIntValue(item, minimum);
    suite.SetMaxIntValue(item, maximum);
    suite.Enable(item, false);
}

SepFilterSliderPane::~SepFilterSliderPane() = default;

int16_t SepFilterSliderPane::SaveState(uint8_t clearRedo)
{
    return sepfiltervalues::SaveState(_undo, clearRedo);
}

int16_t SepFilterSliderPane::RemoveState()
{
    return sepfiltervalues::RemoveState(_undo);
}

void SepFilterSliderPane::EmptyRedo()
{
    sepfiltervalues::EmptyRedo(_undo);
}

void SepFilterSliderPane::_select(CSeparationFilter* filter)
{
    _filter = filter;
    // Only kTarget sliders keep the owner from the time of selection. For the other kinds _undo is
    // null, and a kOwner slider looks its owner up at each edit instead.
    _undo = _undoKind == Undo::kTarget ? OwnerOf(filter) : nullptr;
    int32_t value = 0;
    const bool ours = Load(filter, &value);
    if (GetItemRef()) {
        if (ours)
            Suite().SetIntValue(GetItemRef(), value);
        Suite().Enable(GetItemRef(), ours);
    }
    if (ours && EchoesLoad())
        Announce(kMsgSetValue, &value);
}

void SepFilterSliderPane::ListenToMessage(int32_t message, void* data)
{
    if (message == kMsgFilterSelected) {
        _select(static_cast<CSeparationFilter*>(data));
        return;
    }
    SliderPartsPane::ListenToMessage(message, data);
}

void SepFilterSliderPane::Notify(IADMNotifier notifier)
{
    // A slider that follows the drag leaves each notification to the base class, without the split
    // between drag and final change made below.
    if (_followsDrag || !GetItemRef()) {
        SliderPartsPane::Notify(notifier);
        return;
    }
    // While dragging, only the set-value message goes out and the filter stays untouched. The
    // write and its undo state wait for the final change, so one drag makes one undo step and not
    // one for each movement.
    if (isIntermediate(notifier)) {
        int32_t value = Suite().GetIntValue(GetItemRef());
        Announce(kMsgSetValue, &value);
    } else if (buttonpane::IsUserChange(notifier)) {
        NotifyValueMessage(long(Suite().GetIntValue(GetItemRef())));
    }
}

void SepFilterSliderPane::NotifyValueMessage(long value)
{
    int32_t dummy = 0;
    if (_filter && GetItemRef()) {
        // The filter receives what the slider shows at this moment; the value argument is only
        // passed on to the base class.
        const int32_t shown = Suite().GetIntValue(GetItemRef());
        // An undo state that cannot be kept (no memory) leaves the edit
        // without one; the edit is made all the same.
        if (_undoKind == Undo::kOwner) {
            if (CSeparation* owner = OwnerOf(_filter))
                owner->SaveState(1);
        } else if (_undoKind == Undo::kTarget) {
            SaveState(1);
        }
        // Load serves here as the test for the right kind, and the number it reads is dropped. The
        // write has to come after the undo state, which would otherwise already hold the new
        // value.
        if (Load(_filter, &dummy))
            Write(_filter, shown);
    }
    SliderPartsPane::NotifyValueMessage(value);
}

SepFilterSliderIntensityPane::SepFilterSliderIntensityPane(qelADMItemSuite& suite, IADMItem item, void* userData)
    : SepFilterSliderPane(suite, item, userData, -200, 200, 4, 16200, Undo::kOwner, false)
{
}

bool SepFilterSliderIntensityPane::Load(CSeparationFilter* filter, int32_t* value)
{
    return Intensity(filter, value);
}

void SepFilterSliderIntensityPane::Write(CSeparationFilter* filter, int32_t value)
{
    SetIntensity(filter, value);
}

// The channel picks both the ink and the message: 0 is cyan with 16301, 1 magenta with 16302 and 2
// yellow with 16303.
SepFilterSliderCMYPane::SepFilterSliderCMYPane(qelADMItemSuite& suite, IADMItem item, void* userData,
                                               int channel)
    : SepFilterSliderPane(suite, item, userData, -200, 200, 4, 16301 + channel, Undo::kTarget, false),
      _channel(channel)
{
}

bool SepFilterSliderCMYPane::Load(CSeparationFilter* filter, int32_t* value)
{
    if (!IsKind(filter, "sCMY"))
        return false;
    auto* cmy = static_cast<CSepFilterCMY*>(filter);
    *value = _channel == 0 ? cmy->GetCian() : _channel == 1 ? cmy->GetMagenta() : cmy->GetYellow();
    return true;
}

void SepFilterSliderCMYPane::Write(CSeparationFilter* filter, int32_t value)
{
    if (!IsKind(filter, "sCMY"))
        return;
    auto* cmy = static_cast<CSepFilterCMY*>(filter);
    if (_channel == 0)
        cmy->SetCian(value);
    else if (_channel == 1)
        cmy->SetMagenta(value);
    else
        cmy->SetYellow(value);
}

SepFilterSliderFuzzinessPane::SepFilterSliderFuzzinessPane(qelADMItemSuite& suite, IADMItem item, void* userData)
    : SepFilterSliderPane(suite, item, userData, 0, 400, 1, 16691, Undo::kTarget, false)
{
}

bool SepFilterSliderFuzzinessPane::Load(CSeparationFilter* filter, int32_t* value)
{
    return Fuzziness(filter, value);
}

void SepFilterSliderFuzzinessPane::Write(CSeparationFilter* filter, int32_t value)
{
    SetFuzziness(filter, value);
}

// The one filter slider that follows the drag, and it saves no undo state of its own when it
// writes the radius.
SepFilterSliderMedianPane::SepFilterSliderMedianPane(qelADMItemSuite& suite, IADMItem item, void* userData)
    : SepFilterSliderPane(suite, item, userData, 0, 10, 1, 16685, Undo::kNone, true)
{
}

bool SepFilterSliderMedianPane::Load(CSeparationFilter* filter, int32_t* value)
{
    return KernelRadius(filter, value);
}

void SepFilterSliderMedianPane::Write(CSeparationFilter* filter, int32_t value)
{
    SetKernelRadius(filter, value);
}

// ---- the palette slider ----

SepFilterPaletteSliderIntensPane::SepFilterPaletteSliderIntensPane(qelADMItemSuite& suite, IADMItem item,
                                                                   void* userData)
    : SliderPane(suite, item, userData)
{
    ChangeMessage(int(AnnounceMessage()), kMsgValue);
    if (!item)
        return;
    suite.SetMinIntValue(item, 0);
    suite.SetMaxIntValue(item, 100);
}

SepFilterPaletteSliderIntensPane::~SepFilterPaletteSliderIntensPane() = default;

int32_t SepFilterPaletteSliderIntensPane::PercentOf(int32_t intensity)
{
    // The scale is inverted: intensity 255 gives 0 percent and 0 gives 100. An intensity of 128
    // gives 127 * 100 / 255 = 49.8, rounded to 50.
    return int32_t(std::lround((255 - intensity) * 100.0 / 255.0));
}

void SepFilterPaletteSliderIntensPane::_enable(bool on)
{
    if (GetItemRef())
        Suite().Enable(GetItemRef(), on);
}

void SepFilterPaletteSliderIntensPane::ListenToMessage(int32_t message, void* data)
{
    if (message == kMsgColour) {
        const auto* colour = static_cast<const CColorIndexedItem*>(data);
        if (!colour)
            return;
        // Held in 64 bits because its address is what kMsgValue carries here; the set-value
        // message sent in Notify points to an int32_t instead.
        int64_t value = PercentOf(colour->GetIntensity());
        if (GetItemRef())
            Suite().SetIntValue(GetItemRef(), int32_t(value));
        _enable(true);
        unsigned char on = 1;
        Announce(kMsgValue, &value);
        Announce(kMsgEnable, &on);
        return;
    }
    if (message == kMsgEnableFlag) {
        if (!data)
            return;
        // The flag arrives as an int32_t but is passed on as a single byte, so it is reduced to 0
        // or 1 first; a plain narrowing would turn 256 into 0.
        unsigned char on = *static_cast<const int32_t*>(data) != 0 ? 1 : 0;
        _enable(on != 0);
        Announce(kMsgEnable, &on);
        return;
    }
    SliderPane::ListenToMessage(message, data);
}

void SepFilterPaletteSliderIntensPane::Notify(IADMNotifier notifier)
{
    if (!GetItemRef())
        return;
    // A drag announces the percentage only through the set-value message; the final change goes
    // through NotifyValueMessage of the base class. The colour itself is not written here.
    if (isIntermediate(notifier)) {
        int32_t value = Suite().GetIntValue(GetItemRef());
        Announce(kMsgSetValue, &value);
    } else if (buttonpane::IsUserChange(notifier)) {
        NotifyValueMessage(long(Suite().GetIntValue(GetItemRef())));
    }
}
