#pragma once

// CColorSamplerIF: paints a multichannel design in the colours of a
// coloration. Each used slot of its TColorSamplerData record names a source
// plane, a colour table, a combining method and its ink settings; the filter
// writes three output planes (RGB, Lab) or four (CMYK) into the destination
// rectangle. FilterByte chooses the routine once per call: a record of
// version 2 goes to the method routines ("Methods" simulation) or the
// overprint routines ("Production") of its colour space; other versions go to
// the first generation's routine.
//
// Refusals leave the destination untouched: a channel count outside 0 to 57
// answers -50; a colour space other than 0, 2, 3 or a simulation other than
// 0, 1 answers -1. A slot whose source plane is not inside the source block
// is skipped, never read.
//
// Values are 8-bit throughout; source and destination rectangles have the
// same size. Parallel: the routines only read the record and write their own
// rectangle; the one conversion call (Lab production) is serialised on the
// object's flag.

#include "CDivision10bits.h"
#include "CImageFilter.h"
#include "TColorSamplerData.h"

class CColorSamplerIF : public CImageFilter {
public:
    static constexpr int kMethodDisable = 1;
    static constexpr int kMethodAdd = 2;
    static constexpr int kMethodMultiply = 3;
    static constexpr int kMethodPigment = 4;
    static constexpr int kMethodCorrosion = 5;
    static constexpr int kMethodTexture = 6;
    static constexpr int kMethodNormal = 7;

    CColorSamplerIF() = default;

    // Copies one whole record.
    void SetFilterData(char* data) override;
    char* GetFilterDataAddr() override;
    // The same rectangle and mode; every channel 0 to 56 of the layer's
    // colour set and of the further list.
    int16_t CalculateSrcInfo(VRect* srcRect, TChannelMap* srcMap, int* srcMode, const VRect* dstRect,
                             const TChannelMap* dstMap, int dstMode) override;
    int16_t Filter(TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect) override;

    // No vector path: -1.
    virtual int16_t FilterVec(TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect);
    virtual int16_t FilterMMX(TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect);
    virtual int16_t FilterByte(TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect);

    // The first generation's routine, for records of another version. This
    // build has none: -1, nothing written.
    virtual int16_t FilterByteV1(TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect);

    virtual int16_t FilterByteRGBMethodV9(TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect);
    virtual int16_t FilterByteRGBOverprintV9(TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect);
    virtual int16_t FilterByteLabMethodV9(TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect);
    // Computes in RGB from the RGB tables; converts the rectangle to Lab when
    // the record asks, answering -108 when that conversion fails.
    virtual int16_t FilterByteLabOverprintV9(TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect);
    virtual int16_t FilterByteCMYKMethodV9(TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect);
    virtual int16_t FilterByteCMYKOverprintV9(TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect);
    // Weighted mixes of the inks' solid colours: each ink counts by the ink it
    // lays, overlaps are shared by the predominances, uncovered parts stay
    // paper. Not chosen by FilterByte; called directly.
    virtual int16_t FilterByteRGBProductionV9(TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect);
    virtual int16_t FilterByteLabProductionV9(TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect);
    virtual int16_t FilterByteCMYKProductionV9(TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect);

    const TColorSamplerData& Data() const { return _data; }

private:
    TColorSamplerData _data;
    CDivision10bits _division;
};
