#pragma once

// CPILayerNColorationPreProfile: the filter item that stands before the
// coloration filter in a chain. A hybrid coloration (attribute "CopySource"
// "Y", any case) works on colours in its own profile, so this filter
// converts the document's merged colour channels from the colour space and
// profile of the filter before it into the coloration's profile, with the
// profile's rendering intent and black-point setting. The coloration filter
// then reads this filter's channel offset, colour space and profile handle.
// For any other coloration the filter switches itself off.
//
// Colour spaces are host numbers (0 RGB, 1 HSB, 2 CMYK, 3 Lab, 4 grey,
// 5 HSL, -1 none). The intent is -1 unset, 0 "Perceptual", 1 "Saturation",
// 2 "Relative", 3 "Absolute"; the black point 255 unset, 0 "N", 1 "Y". The
// channel offset is the destination space's component count minus the
// source space's.
//
// The coloration messages (UColorationMessages) bring the filter up to date:
// kMsgColoration with a coloration other than the current one makes it
// current, the change messages re-read the current one. Being up to date:
// a hybrid coloration enables a disabled filter, and an enabled one re-reads
// its parameters only when the coloration's profile differs from the copy
// the filter keeps; any other coloration, or none, disables an enabled
// filter. After each change the filter's views and the filters after it
// are marked dirty. SetColoration only sets the pointer.
//
// The source space and profile are taken once from the filter right before
// this one in its container, the first time they are needed and one is
// there. Profile names travel as UTF-8 text with a byte-order mark; a name
// that does not fit the conversion record's field (255 bytes and the
// terminator) fails DoParameters with -50 rather than converting through a
// cut name. The destination profile handle is a reference of the filter's
// own, closed when it is re-read and when the filter goes. Host thread only.

#include "CConvertColorProfileIF.h"
#include "CPILayerFilterItem.h"
#include "NProfile.h"
#include "NString.h"

#include <cstdint>

class NColoration;

class CPILayerNColorationPreProfile : public CPILayerFilterItem {
public:
    static constexpr int16_t kParamErr = -50;
    static constexpr int32_t kIntentUnset = -1;
    static constexpr uint8_t kBlackPointUnset = 255;
    // The bytes of the source profile name asked of the filter before.
    static constexpr int kSourceNameSize = 512;

    CPILayerNColorationPreProfile(PSChannelPortsSuite1* suite, CMemoryController* controller);
    ~CPILayerNColorationPreProfile() override;

    using CPILayerFilterItem::GetColorProfileName;

    virtual NColoration* GetColoration() { return _coloration; }
    virtual void SetColoration(NColoration* coloration) { _coloration = coloration; }
    // Complements the converted channels.
    virtual void SetInvert(unsigned char invert) { _invert = invert; }
    // The destination profile name; always true.
    virtual bool GetColorProfileName(NString& name);
    virtual int32_t GetChannelOffset() { return _channelOffset; }

    // The destination colour space.
    int16_t GetColorSpace() override { return _dstSpace; }
    // The destination name as UTF-8 with its byte-order mark, copied only
    // when it fits with its terminator; true when copied.
    bool GetColorProfileName(char* name, int length) override;
    void* GetColorProfileHndl() override { return _dstHandle; }

    int16_t CalculateSrcInfo(VRect* srcRect, TChannelMap* srcMap, int* srcMode, double* srcRate, double* cost,
                             const VRect* dstRect, const TChannelMap* dstMap, int dstMode, double dstRate,
                             const TChannelMap* layerMap, int view) override;
    int16_t DoParameters(const TChannelMap* layerMap, int view) override;
    int16_t DoPrepare(VRect filterRect, VRect dstRect, const TChannelMap* dstMap, int mode, double rate,
                      const TChannelMap* srcMap, int depth, unsigned char* changed, int view) override;
    void ListenToMessage(int32_t message, void* parameter) override;

    // What the filter read.
    int32_t GetIntent() const { return _intent; }
    uint8_t GetBlackPoint() const { return _blackPoint; }
    int16_t GetSrcColorSpace() const { return _srcSpace; }
    const NString& GetSrcProfileName() const { return _srcName; }
    CConvertColorProfileIF& GetConvertFilter() { return _convert; }

    // Whether the coloration is hybrid: "CopySource" present and "Y" in any
    // case.
    static bool IsHybrid(const NColoration& coloration);

private:
    // Brings the filter up to date with the current coloration; `replaced`
    // when it was just made current (a missing one then disables).
    void _update(bool replaced);
    void _readParameters();
    // The source space and name from the filter before this one, while the
    // space is still unknown.
    void _takeSourceFromChain();
    void _closeHandle();

    NProfile _profile;
    int16_t _dstSpace = 0;
    NString _dstName;
    int32_t _intent = kIntentUnset;
    uint8_t _blackPoint = kBlackPointUnset;
    void* _dstHandle = nullptr;
    unsigned char _invert = 0;
    int16_t _srcSpace = -1;
    NString _srcName;
    NColoration* _coloration = nullptr;
    int32_t _channelOffset = 0;
    CConvertColorProfileIF _convert;
};
