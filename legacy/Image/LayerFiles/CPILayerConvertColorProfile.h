#pragma once

// CPILayerConvertColorProfile: the layer filter item that converts pixels
// from one colour space and ICC profile to another through the profile
// conversion image filter, which it owns. Colour spaces are the host's codes
// (0 RGB, 1 HSB, 2 CMYK, 3 Lab, 4 grey, 5 HSL); an empty profile name means
// the working profile of the space; intent -1 and black-point compensation
// 255 mean "from the colour settings".
//
// The source channels follow the source space (RGB, CMYK, Lab or grey, with
// the transparency when the destination has one); the destination must be
// RGB, CMYK or Lab (else DoPrepare answers -50). Profile names travel in the
// filter's record as their bytes with the byte-order mark in 256 bytes,
// zero-terminated: a name that does not fit fails DoParameters with -50
// rather than converting through a cut name.

#include "CConvertColorProfileIF.h"
#include "CPILayerFilterItem.h"
#include "NString.h"

class CPILayerConvertColorProfile : public CPILayerFilterItem {
public:
    CPILayerConvertColorProfile(PSChannelPortsSuite1* suite, CMemoryController* controller);
    ~CPILayerConvertColorProfile() override = default;

    // The target space.
    int16_t GetColorSpace() override { return _colorSpace; }
    // The target profile name; true.
    bool GetColorProfileName(char* name, int length) override;

    virtual void SetColorSpace(int16_t space) { _colorSpace = space; }
    virtual bool GetColorProfileName(NString& name);
    virtual void SetColorProfileName(const NString& name) { _profile = name; }
    virtual int32_t GetRenderingIntent() const { return _intent; }
    virtual void SetRenderingIntent(int32_t intent) { _intent = intent; }
    virtual void ResetRenderingIntent() { _intent = -1; }
    virtual uint8_t GetBlackPointCompensation() const { return _blackPoint; }
    virtual void SetBlackPointCompensation(uint8_t on) { _blackPoint = on; }
    virtual void ResetBlackPointCompensation() { _blackPoint = 255; }
    virtual int16_t GetSrcColorSpace() const { return _srcColorSpace; }
    virtual void SetSrcColorSpace(int16_t space) { _srcColorSpace = space; }
    virtual void GetSrcColorProfileName(NString& name) const { name = _srcProfile; }
    virtual void SetSrcColorProfileName(const NString& name) { _srcProfile = name; }

    int16_t CalculateSrcInfo(VRect* srcRect, TChannelMap* srcMap, int* srcMode, double* srcRate, double* cost,
                             const VRect* dstRect, const TChannelMap* dstMap, int dstMode, double dstRate,
                             const TChannelMap* layerMap, int view) override;
    int16_t DoPrepare(VRect filterRect, VRect dstRect, const TChannelMap* dstMap, int mode, double rate,
                      const TChannelMap* srcMap, int depth, unsigned char* changed, int view) override;
    int16_t DoParameters(const TChannelMap* layerMap, int view) override;

    // The record DoParameters hands to the filter; -50 when a name does not
    // fit it.
    int16_t BuildFilterData(TConvertProfileData& data) const;

private:
    CConvertColorProfileIF _convert;
    int16_t _colorSpace = 0;
    NString _profile;
    int32_t _intent = -1;
    uint8_t _blackPoint = 255;
    int16_t _srcColorSpace = 0;
    NString _srcProfile;
};
