#pragma once

// CConvertColorProfileIF: converts the pixels of a rectangle from one colour
// space and profile to another through the process-wide colour conversion
// (CStConvertColor). The source planes of the space are copied into a
// scratch block of four samples a pixel, converted there under the object's
// flag (the conversion service is not reentrant; the copies around it run
// on every band at once), and copied into the destination planes of the
// result space, complemented when `invert` is set; planes beyond the spaces'
// own (alpha, spot) are copied unchanged as far as both blocks have them.
// Without a source block (the in-place filter procedures give none) the
// destination's own pixels are converted and its further planes left alone.
//
// Colour-space codes: 0 RGB, 1 HSB, 2 CMYK, 3 Lab, 4 grey, 5 HSL. Results: 0;
// -1 a depth other than 8 or 16 or anything unexpected; -50 from
// CalculateSrcInfo and -108 from Filter for a space code outside 0 to 5;
// -108 for a failed conversion or scratch allocation; the pixel copies'
// codes passed through.

#include "CImageFilter.h"

struct TConvertProfileData {
    int16_t srcSpace = 0;
    int16_t dstSpace = 0;
    char srcProfile[256] = {}; // empty: the working profile of srcSpace
    char dstProfile[256] = {};
    int16_t intent = -1;        // -1: from the colour settings
    int8_t blackPointComp = -1; // -1 from the colour settings, 0 off, else on
    bool invert = false;
};

class CConvertColorProfileIF : public CImageFilter {
public:
    CConvertColorProfileIF() = default;

    // Copies the whole record.
    void SetFilterData(char* data) override;
    int16_t CalculateSrcInfo(VRect* srcRect, TChannelMap* srcMap, int* srcMode, const VRect* dstRect,
                             const TChannelMap* dstMap, int dstMode) override;
    int16_t Filter(TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect) override;

    const TConvertProfileData& Data() const { return _data; }

    // The host image mode and the channel count of a colour-space code; -1
    // outside 0 to 5.
    static int HostMode(int space);
    static int Channels(int space);

private:
    TConvertProfileData _data;
};
