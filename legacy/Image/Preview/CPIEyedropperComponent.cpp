/*
 * Turns mouse events over a layer preview into colour samples and broadcasts them. Track maps the
 * mouse to a layer point, picks the message for the event, cuts the square from SampleRect to the
 * port and hands it to _sampleAt, which reads the pixels and fills _sample. Listeners get a
 * pointer to that one record, whose values lie in _values, so the next sample overwrites both.
 * _pressed links a button down to its drags, and _sampled holds back broadcasts until a first read
 * has succeeded.
 */
#include "CPIEyedropperComponent.h"

#include "CPILayerFilterCTNR.h"
#include "CPILayerPort.h"
#include "CPIPreviewADM.h"
#include "UPSLayerProcs.h"
#include "UScale.h"

#include <algorithm>
#include <cmath>
#include <cstring>

CPIEyedropperComponent::CPIEyedropperComponent(CMemoryController* controller)
    : CPIPreviewComponent(controller)
{
    _sample.kind = 2;
    _sample.values = _values;
}

CPIEyedropperComponent::~CPIEyedropperComponent() = default;

void CPIEyedropperComponent::ChangeMessage(int32_t oldId, int32_t newId)
{
    for (int32_t& id : _ids)
        if (id == oldId)
            id = newId;
}

void CPIEyedropperComponent::ListenToMessage(int32_t message, void* parameter)
{
    if (message == kMsgDropperSize) {
        if (parameter)
            _dropperSize = long(*static_cast<const int64_t*>(parameter));
        return;
    }
    CPIPreviewComponent::ListenToMessage(message, parameter);
}

int16_t CPIEyedropperComponent::ColorSpaceOfMode(int32_t mode)
{
    switch (mode) {
    case 1:
    case 7:
    case 8:
    case 10:
    case 14:
    case 15:
        return 4; // grey-like modes
    case 3:
    case 11:
        return 0;
    case 4:
    case 13:
        return 2;
    case 9:
    case 12:
        return 3;
    case 5:
        return 5;
    case 6:
        return 1;
    default:
        return int16_t(mode); // bitmap and indexed keep their mode number
    }
}

CPIEyedropperComponent::VRect CPIEyedropperComponent::SampleRect(int32_t v, int32_t h, long size)
{
    if (size < 2)
        return VRect{v, h, v + 1, h + 1};
    // The offset is cut toward zero, so an odd size is centred and an even one reaches one pixel
    // further up and left: at v = 10, size 3 gives rows 9 to 11 and size 4 gives rows 8 to 11.
    const int32_t d = int32_t(size), offset = int32_t(std::trunc(-double(size) * 0.5));
    return VRect{v + offset, h + offset, v + offset + d, h + offset + d};
}

CPIEyedropperComponent::TChannelMap CPIEyedropperComponent::SampledChannels(const TChannelMap& map)
{
    TChannelMap sampled = map;
    // The count runs across the seven sets, not per set: with 32, 32 and 6 channels in the first
    // three, the third comes out empty.
    int kept = 0;
    for (int s = 0; s < 7; ++s) {
        const uint64_t word = CPILayerFilter::ChannelWord(map, s);
        uint64_t keep = 0;
        for (int bit = 0; bit < 32; ++bit)
            if ((word >> bit) & 1u && kept < kMaxValues) {
                keep |= uint64_t(1) << bit;
                ++kept;
            }
        *CPILayerFilter::ChannelWord(sampled, s) = keep;
    }
    return sampled;
}

// The rectangle must hold at least one pixel, since the averages divide by its area; the square
// Track cuts contains the mouse point, so it does. Track has also checked that the layer filter is
// set. Each early return leaves the last record untouched.
bool CPIEyedropperComponent::_sampleAt(CPILayerPort* port, const VRect& rect, void* tracker)
{
    const TChannelMap map = port->GetChannelMap();
    const TChannelMap read = SampledChannels(map);
    const int32_t channels = CPILayerFilter::CountChannels(read);
    if (channels <= 0)
        return false;
    const int32_t width = rect.right - rect.left, height = rect.bottom - rect.top;
    const uint32_t bytes = uint32_t(width) * uint32_t(height) * uint32_t(channels);
    if (_pixels.SetSize(bytes) != 0 || !_pixels.GetPtr())
        return false;
    // The read leaves the planes of channels it does not copy (a
    // transparency channel) as they are: they read as 0, not as old bytes.
    std::memset(_pixels.GetPtr(), 0, bytes);
    // Interleaved, one byte a channel, with bounds starting at 0: for 3 channels and a width of 5,
    // a pixel step is 3 bytes and a row 15, so channel c of pixel p is at p * 3 + c.
    qelTypes::TImageRect image{};
    image.version = 2;
    image.bounds = VRect{0, 0, height, width};
    image.loPlane = 0;
    image.hiPlane = int16_t(channels - 1);
    image.colBytes = channels;
    image.rowBytes = int64_t(channels) * width;
    image.planeBytes = 1;
    std::memcpy(image.planeMap, qelTypes::kNormalPlaneMap.data(), sizeof image.planeMap);
    image.data = _pixels.GetPtr();
    image.masks = nullptr;
    CPILayerFilter* filter = GetLayerFilter();
    if (UPSLayerProcs::PSGetImageRect(filter->GetChannelPortsSuite(), filter->GetMemoryController(), port,
                                      read, &image, rect, 0, 0) != 0)
        return false;

    const auto* pixels = reinterpret_cast<const unsigned char*>(_pixels.GetPtr());
    const int64_t count = int64_t(width) * height;
    for (int32_t c = 0; c < channels; ++c) {
        uint64_t sum = 0;
        for (int64_t p = 0; p < count; ++p)
            sum += pixels[p * channels + c];
        _values[c] = (unsigned char)(sum / uint64_t(count));
    }
    _valueCount = channels;
    _sample.kind = 2;
    _sample.values = _values;
    _sample.colorSpace = ColorSpaceOfMode(port->GetMode());
    // This is the whole map, not the channels read: with more than kMaxValues channels it names
    // more than _values holds, and CountValues gives the number filled.
    _sample.map = map;
    _sample.modifiers = 0;
    // Each bit is asked alone because TestModifier answers whether any of the bits given is set;
    // command with shift yields 0xA0.
    for (uint32_t bit : {uint32_t(CPIPreviewADM::kCommandKey), uint32_t(CPIPreviewADM::kOptionKey),
                         uint32_t(CPIPreviewADM::kShiftKey)})
        if (CPIPreviewADM::DoTestModifier(tracker, bit))
            _sample.modifiers |= bit;
    std::memset(_sample.profile, 0, sizeof _sample.profile);
    auto* container = static_cast<CPILayerFilterCTNR*>(filter->GetFilterContainer());
    const bool named = container ? container->GetColorProfileName(filter, _sample.profile, 256)
                                 : filter->GetColorProfileName(_sample.profile, 256);
    if (!named)
        std::memset(_sample.profile, 0, sizeof _sample.profile);
    _sample.profile[sizeof _sample.profile - 1] = 0;
    _lastRect = rect;
    _sampled = true;
    return true;
}

int32_t CPIEyedropperComponent::Track(const VRect* view, double rate, int viewIndex, unsigned char* keepGoing,
                                      unsigned char* handled, void* tracker, void*, void*)
{
    if (keepGoing)
        *keepGoing = 1;
    if (CPIPreviewADM::DoTestModifier(tracker, CPIPreviewADM::kSpaceKey) || !view)
        return 0;
    // The container passes the same flag to each component it asks, so the cursor is set only
    // while the event is unclaimed. Option cancels the plus and minus cursors.
    if (handled && *handled == 0) {
        const char* cursor = "Cursor_Eyedropper";
        if (CPIPreviewADM::DoTestModifier(tracker, CPIPreviewADM::kCommandKey) &&
            !CPIPreviewADM::DoTestModifier(tracker, CPIPreviewADM::kOptionKey))
            cursor = CPIPreviewADM::DoTestModifier(tracker, CPIPreviewADM::kShiftKey)
                         ? "Cursor_EyedropperMinus"
                         : "Cursor_EyedropperPlus";
        CPIPreviewADM::DoSetCursor(_previewControl(), cursor, "png", 0, 15);
        *handled = 1;
    }
    const CPIPreviewADM::TPoint16 mouse = CPIPreviewADM::DoGetPoint(tracker);
    // The tracker's point is relative to the item; adding the view's origin gives preview pixels,
    // and above a rate of 1 these are scaled back to layer pixels.
    VRect point{mouse.v + view->top, mouse.h + view->left, mouse.v + view->top + 1, mouse.h + view->left + 1};
    if (rate > 1.0)
        UScale::UnscaleUpVRect(point, rate);

    int32_t message = 0;
    // _pressed changes before the dirty and port checks below, so a release over a view that can't
    // be sampled still ends the drag.
    if (CPIPreviewADM::DoTestAction(tracker, CPIPreviewADM::kButtonUp)) {
        _pressed = false;
        message = CPIPreviewADM::DoTestModifier(tracker, CPIPreviewADM::kDoubleClick) ? _ids[kIdDoubleUp]
                                                                                      : _ids[kIdUp];
    } else if (CPIPreviewADM::DoTestAction(tracker, CPIPreviewADM::kDragged)) {
        if (!_pressed)
            return 1;
        message = _ids[kIdDrag];
    } else if (CPIPreviewADM::DoTestAction(tracker, CPIPreviewADM::kButtonDown)) {
        message = _ids[kIdDown];
        _pressed = true;
    } else {
        return 1;
    }

    CPILayerFilter* filter = GetLayerFilter();
    if (!filter || filter->IsDirty(viewIndex, &point))
        return 1;
    CPILayerPort* port = filter->GetLayerPort(viewIndex);
    if (!port)
        return 1;
    const VRect bounds = port->GetBounds();
    const int32_t v = point.top, h = point.left;
    if (v >= bounds.top && v < bounds.bottom && h >= bounds.left && h < bounds.right) {
        VRect r = SampleRect(v, h, _dropperSize);
        r = VRect{std::max(r.top, bounds.top), std::max(r.left, bounds.left),
                  std::min(r.bottom, bounds.bottom), std::min(r.right, bounds.right)};
        // A failed read, like a point outside the port, leaves the last sample, its modifiers
        // included, to be broadcast.
        _sampleAt(port, r, tracker);
    }
    if (_sampled) {
        // The identifiers can be renamed to ones this component hears itself, hence the pause
        // around both broadcasts.
        StopListening();
        BroadcastMessage(message, &_sample);
        BroadcastMessage(_ids[kIdSample], &_sample);
        StartListening();
    }
    return 1;
}
