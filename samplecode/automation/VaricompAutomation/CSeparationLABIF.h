#pragma once

// The pixel filter of the Lab distance separation filter. A pixel's
// selection is 255 at the reference colour and falls linearly to 0 at the
// lightness distance rL = D / 3 and at the chroma distance rC = D / 4
// (D the tolerance, all in single precision); paper white (255, 255, 255)
// is never selected. The grey preview multiplies the selection by
// 255 / (255 - contrast) and shapes it by the level curve; the mask
// preview works on its complement (ink where the pixel is far from the
// reference). No neutral test.
//
// The record is copied in by SetFilterData before a run and only read while
// bands run in parallel.

#include "CSeparationIF.h"

class CSeparationLABIF : public CSeparationIF {
public:
    struct TRecord {
        int32_t previewKind; // 0 grey, 1 mask
        int32_t intensity;   // on the 0..255 scale, signed
        int32_t mode;        // 0, 1, 2
        float L, a, b;       // reference colour
        float tolerance;
        uint8_t level[256]; // reversed: entry 255 - x is the level at x
        double contrast;    // 0..255
        uint8_t spot;
    };
    // The distances of one pass, from the tolerance.
    struct TReach {
        float rL, rC, qL, qC;
        explicit TReach(float tolerance);
    };

    void SetFilterData(char* data) override;
    int16_t CalculateSrcInfo(VRect* srcRect, TChannelMap* srcMap, int* srcMode, const VRect* dstRect,
                             const TChannelMap* dstMap, int dstMode) override;

    // The selection 0..255 of an RGB pixel converted by the sRGB definition.
    virtual int CalculateGray(int R, int G, int B, float L0, float a0, float b0, float rL, float rC, float qL,
                              float qC);
    // The selection from the prepared planes (L x 255 / 100, a + 128, b + 128).
    virtual int CalculateGrayEx(int R, int G, int B, int Lp, int ap, int bp, float L0, float a0, float b0,
                                float rL, float rC, float qL, float qC);
    virtual int FilterPixelGray(int R, int G, int B, int d, int e, int f, int g, int I, int sI, int m,
                                float L0, float a0, float b0, float rL, float rC, float qL, float qC);
    virtual int FilterPixelGrayEx(int R, int G, int B, int Lp, int ap, int bp, int d, int e, int f, int g,
                                  int I, int sI, int m, float L0, float a0, float b0, float rL, float rC,
                                  float qL, float qC);
    virtual int FilterPixelMask(int R, int G, int B, int d, int e, int I, int sI, float L0, float a0,
                                float b0, float rL, float rC, float qL, float qC);
    virtual int FilterPixelMaskEx(int R, int G, int B, int Lp, int ap, int bp, int d, int e, int I, int sI,
                                  float L0, float a0, float b0, float rL, float rC, float qL, float qC);
    int16_t FilterByte(TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect) override;

    const TRecord& Record() const { return _record; }

private:
    int _grey(int c, int d, int e, int f, int g, int I, int sI, int m);
    int _mask(int c, int d, int e, int I, int sI);

    TRecord _record{};
};
