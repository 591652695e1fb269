#pragma once

// CPIEyedropperComponent: samples the previewed layer under the mouse. A
// button down over the preview takes a sample from the layer filter's view
// port (one pixel, or the truncated average of a square of the dropper size
// around it, cut to the port), moves with the button down take more, and the
// button up ends the sampling; each event's message, then kMsgSample, is
// broadcast with the sample record. Moves without the button carry nothing.
// A point outside the port keeps the last sample, which every message
// carries until a new one is taken. Nothing is sampled while the view is
// dirty at the point or has no port. Space bar held: nothing.
//
// The record keeps at most kMaxValues channel values: channels of the port
// after the first kMaxValues (in the order of its channel map) are not read.
//
// Messages: sent kMsgSample, kMsgDown, kMsgDrag, kMsgUp, kMsgDoubleUp
// (renamed by ChangeMessage); heard kMsgDropperSize (data: a 64-bit size;
// fixed).

#include "CDummyBuffer.h"
#include "CPIPreviewComponent.h"

class CPILayerPort;

class CPIEyedropperComponent : public CPIPreviewComponent {
public:
    using TChannelMap = qelTypes::TChannelMap;

    static constexpr int32_t kMsgSample = 18250;
    static constexpr int32_t kMsgDown = 18252;
    static constexpr int32_t kMsgDrag = 18253;
    static constexpr int32_t kMsgUp = 18254;
    static constexpr int32_t kMsgDoubleUp = 18255;
    static constexpr int32_t kMsgDropperSize = 18330;
    static constexpr int kMaxValues = 64;

    // The record broadcast with every message.
    struct TSample {
        int64_t kind;          // always 2
        unsigned char* values; // one byte a channel, in channel-map order
        int16_t colorSpace;    // the host colour space of the port's mode
        TChannelMap map;       // the port's channel map
        uint64_t modifiers;    // 0x20 command, 0x40 option, 0x80 shift
        char profile[256];     // zero-filled when unknown
    };

    explicit CPIEyedropperComponent(CMemoryController* controller);
    ~CPIEyedropperComponent() override;

    int32_t Track(const VRect* view, double rate, int viewIndex, unsigned char* keepGoing,
                  unsigned char* handled, void* tracker, void* item, void* data) override;
    void ListenToMessage(int32_t message, void* parameter) override;

    // Replaces every sent message identifier equal to oldId.
    virtual void ChangeMessage(int32_t oldId, int32_t newId);
    virtual long GetDropperSize() { return _dropperSize; }
    virtual void SetDropperSize(long size) { _dropperSize = size; }

    const TSample& GetSample() const { return _sample; }
    VRect GetLastSampleRect() const { return _lastRect; }
    bool IsPressed() const { return _pressed; }
    // The values kept: the port's channels, at most kMaxValues.
    int CountValues() const { return _valueCount; }

    // The host colour space of a host image mode.
    static int16_t ColorSpaceOfMode(int32_t mode);
    // The square sampled around a point for a dropper size (the point alone
    // below 2), before it is cut to the port.
    static VRect SampleRect(int32_t v, int32_t h, long size);
    // The channels read: the map's channels (bits 0 to 31 of each of its
    // seven sets, in order) up to the first kMaxValues.
    static TChannelMap SampledChannels(const TChannelMap& map);

private:
    enum Id { kIdSample, kIdDown, kIdDrag, kIdUp, kIdDoubleUp };
    static constexpr int kIds = 5;

    // Reads the rectangle of the port into the record; false on failure.
    bool _sampleAt(CPILayerPort* port, const VRect& rect, void* tracker);

    VRect _lastRect{};
    bool _pressed = false;
    bool _sampled = false;
    long _dropperSize = 1;
    TSample _sample{};
    CDummyBuffer _pixels;
    unsigned char _values[kMaxValues]{};
    int _valueCount = 0;
    int32_t _ids[kIds] = {kMsgSample, kMsgDown, kMsgDrag, kMsgUp, kMsgDoubleUp};
};
