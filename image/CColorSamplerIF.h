#pragma once

// CColorSamplerIF: paints a multichannel design in the colours of a
// coloration. Each used slot of its TColorSamplerData record names a source
// plane, a colour table, a combining method and its ink settings; the filter
// writes three output planes (RGB, Lab) or four (CMYK) into the destination
// rectangle. FilterByte chooses the routine once per call: a record of
// version 2 goes to the method routines ("Methods" simulation) or the
// overprint routines ("Production") of its colour space; other versions go to
// the first generation's routine. The earlier generations' other routines
// are called directly.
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

#define QEL_SAMPLER_ROUTINE(Name)                                                                            \
    virtual int16_t Name(TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect);
    // The earlier generations. FilterByte chooses only the first, for records
    // of a version other than 2; the others are called directly. Each answers
    // -50 for a channel count outside 0 to 57, else 0.
    //
    // Layered by method, each channel over the ones before it: the first
    // generation (every space; three subtractive planes, grey tables), the
    // second (RGB, ink limit) and the eighth (ink tables, the chroma rules in
    // Lab, four planes in CMYK).
    QEL_SAMPLER_ROUTINE(FilterByteV1)
    QEL_SAMPLER_ROUTINE(FilterByteRGBV2)
    QEL_SAMPLER_ROUTINE(FilterByteRGBMethodV8)
    QEL_SAMPLER_ROUTINE(FilterByteLabMethodV8)
    QEL_SAMPLER_ROUTINE(FilterByteCMYKMethodV8)
    // Weighted averages of the solid colours and the support, a later channel
    // covering the earlier ones by the predominances.
    QEL_SAMPLER_ROUTINE(FilterByteLabV2)
    QEL_SAMPLER_ROUTINE(FilterByteCMYKV2)
    QEL_SAMPLER_ROUTINE(FilterByteLabV3)
    QEL_SAMPLER_ROUTINE(FilterByteCMYKV3)
    QEL_SAMPLER_ROUTINE(FilterByteLabV4)
    QEL_SAMPLER_ROUTINE(FilterByteCMYKV4)
    // Coverage mixes: each ink covers its share of the pixel, overlaps are
    // shared by the predominances and the darker colour (generations 5 to 7
    // and the eighth's production, with its ground and reciprocal division).
    QEL_SAMPLER_ROUTINE(FilterByteRGBV5)
    QEL_SAMPLER_ROUTINE(FilterByteLabV5)
    QEL_SAMPLER_ROUTINE(FilterByteCMYKV5)
    QEL_SAMPLER_ROUTINE(FilterByteRGBV6)
    QEL_SAMPLER_ROUTINE(FilterByteLabV6)
    QEL_SAMPLER_ROUTINE(FilterByteCMYKV6)
    QEL_SAMPLER_ROUTINE(FilterByteRGBV7)
    QEL_SAMPLER_ROUTINE(FilterByteLabV7)
    QEL_SAMPLER_ROUTINE(FilterByteCMYKV7)
    QEL_SAMPLER_ROUTINE(FilterByteRGBProductionV8)
    QEL_SAMPLER_ROUTINE(FilterByteLabProductionV8)
    QEL_SAMPLER_ROUTINE(FilterByteCMYKProductionV8)
    // No vector path: 0, nothing written.
    QEL_SAMPLER_ROUTINE(FilterByteRGBVecV7)
    QEL_SAMPLER_ROUTINE(FilterByteRGBVecV8)
    // Trials of other overlap models: the product of the two colours with an
    // HSB lightening of partial cover (RGB), a polar Lab mix, and plain Lab
    // arithmetic.
    QEL_SAMPLER_ROUTINE(FilterByteRGBProductionV9_TEST)
    QEL_SAMPLER_ROUTINE(FilterByteLabProductionV9_TEST)
    QEL_SAMPLER_ROUTINE(FilterByteLabPureMathV9_TEST)
#undef QEL_SAMPLER_ROUTINE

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
