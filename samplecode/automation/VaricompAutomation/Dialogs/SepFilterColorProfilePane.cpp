/*
 * Keeps the L, a and b floats of a Lab filter and a colour swatch in step. Selecting a filter runs
 * _attach, which binds the filter, finds the separation that takes its undo steps and loads the
 * swatch. Picker, push and eyedropper colours go the other way, through SetFilterColor. Both
 * directions pass through 8-bit RGB. The filter and separation pointers are borrowed and change
 * only in _attach.
 */
#include "SepFilterColorProfilePane.h"

#include "CPIEyedropperComponent.h"
#include "CSepFilterLAB.h"
#include "CSeparation.h"
#include "ChannelChangeColor.h"
#include "ColorPixel.h"
#include "SepFilterCurvePanes.h"
#include "SepFilterValues.h"
#include "USepColor.h"

#include <cstring>

SepFilterColorProfilePane::SepFilterColorProfilePane(qelADMItemSuite& suite, IADMItem item, void* userData)
    : ColorProfilePane(suite, item, userData)
{
    ChangeMessage(kMsgColour, kMsgColor);
    // No filter is bound yet, so the swatch stays disabled until _attach meets a Lab filter.
    if (GetItemRef())
        Suite().Enable(GetItemRef(), false);
}

SepFilterColorProfilePane::~SepFilterColorProfilePane() = default;

int16_t SepFilterColorProfilePane::SaveState(unsigned char clearRedo)
{
    return sepfiltervalues::SaveState(_undo, clearRedo);
}

int16_t SepFilterColorProfilePane::RemoveState()
{
    return sepfiltervalues::RemoveState(_undo);
}

void SepFilterColorProfilePane::EmptyRedo()
{
    sepfiltervalues::EmptyRedo(_undo);
}

bool SepFilterColorProfilePane::_labAttached() const
{
    // A null filter gives false, and the casts to CSepFilterLAB below rely on this test.
    return _filter && _filter->GetClassID() == QelFourCC("sLAB");
}

void SepFilterColorProfilePane::SetFilterColor(const uint8_t* colour, int16_t space, const char*,
                                               unsigned char undo)
{
    if (!colour || !_labAttached())
        return;
    uint8_t rgb[3];
    USepColor::ToRGB(colour, space, rgb);
    float L = 0, a = 0, b = 0;
    USepColor::Lab(rgb, L, a, b);
    auto* lab = static_cast<CSepFilterLAB*>(_filter);
    // The state is saved before SetLab so that the step holds the old values. The floats are
    // compared exactly.
    if (undo && (L != lab->GetL() || a != lab->GetA() || b != lab->GetB()))
        SaveState(1);
    lab->SetLab(L, a, b);
}

void SepFilterColorProfilePane::Notify(IADMNotifier notifier)
{
    _liveChanges = 0;
    ColorProfilePane::Notify(notifier);
    _liveChanges = 0;
}

void SepFilterColorProfilePane::NotifyPushMessage()
{
    unsigned char colour[5] = {};
    short space = 0;
    char profile[TPixel::kProfileSize] = {};
    GetColor(colour, &space, profile, int(sizeof profile));
    // Undo is 0 here, and the filter is written before the base class handles the push.
    SetFilterColor(colour, space, profile, 0);
    // The swatch's own record: its bytes, space, the normal plane map and
    // its profile name.
    ColorProfilePane::NotifyPushMessage();
}

void SepFilterColorProfilePane::_attach(CSeparationFilter* filter)
{
    _undo = nullptr;
    _filter = filter;
    if (!filter) {
        if (GetItemRef())
            Suite().Enable(GetItemRef(), false);
        return;
    }
    char profile[256] = {};
    _undo = sepfiltervalues::OwnerOf(filter);
    if (_undo)
        _undo->GetColorProfileName(profile, int(sizeof profile));
    const bool lab = _labAttached();
    // A filter of another kind stays bound with its undo separation, but the swatch is disabled
    // and keeps its earlier colour.
    if (lab) {
        auto* f = static_cast<CSepFilterLAB*>(filter);
        unsigned char rgb[4] = {0, 0, 0, 0};
        USepColor::LabToRGB(f->GetL(), f->GetA(), f->GetB(), rgb);
        SetColor(rgb, 0, profile, nullptr, nullptr);
    }
    if (GetItemRef())
        Suite().Enable(GetItemRef(), lab);
}

void SepFilterColorProfilePane::ListenToMessage(int32_t message, void* data)
{
    switch (message) {
    case kMsgPickerColor: {
        if (!data)
            return;
        const auto& pixel = *static_cast<const TPixel*>(data);
        uint8_t colour[4];
        ChannelChangeColor::PickedBytes(pixel, colour);
        char profile[TPixel::kProfileSize] = {};
        UColorPixel::ProfileOf(pixel, profile);
        // The first live change finds the count at 0 and asks for undo; the second finds 1 and
        // does not.
        SetFilterColor(colour, pixel.space, profile, _liveChanges == 0 ? 1 : 0);
        ++_liveChanges;
        Announce(kMsgColor, data);
        return;
    }
    case kMsgPickUp: {
        const auto* pick = static_cast<const CPIEyedropperComponent::TSample*>(data);
        // Both bits must be set and others are ignored: 0x60 and 0xE0 pass, 0x20 alone does not.
        if (!pick || !_labAttached() || (pick->modifiers & kShift) == 0 || (pick->modifiers & kCommand) == 0)
            return;
        unsigned char colour[4];
        sepfiltercurve::PickBytes(*pick, colour);
        char profile[256] = {};
        // Copying 255 bytes into the zeroed 256 leaves a final 0, so the name is terminated.
        std::memcpy(profile, pick->profile, sizeof profile - 1);
        SetColor(colour, pick->colorSpace, profile, nullptr, nullptr);
        SetFilterColor(colour, pick->colorSpace, profile, 1);
        Announce(kMsgColor, data);
        return;
    }
    case kMsgFilterSelected:
        _attach(static_cast<CSeparationFilter*>(data));
        return;
    default:
        ColorProfilePane::ListenToMessage(message, data);
    }
}
