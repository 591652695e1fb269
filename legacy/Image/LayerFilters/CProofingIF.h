#pragma once

// CProofingIF: the image filter of the proofing filters. It shows how the
// recoloured pixels will print: the colour planes of the source space are
// copied into a scratch block of four 8-bit samples a pixel, converted there
// through the proofing profile of the record into Lab ("Generic Lab
// Profile") with the record's options (intent, black-point compensation,
// paper white, black ink, show, gamut warning and its colour), and the L, a
// and b planes are copied into the first three planes of the destination.
//
// Source spaces are host numbers 0 RGB, 1 HSB, 2 CMYK, 3 Lab, 4 grey, 5 HSL;
// the planes copied are the space's own (one for grey, four for CMYK, three
// otherwise). Results: 0; -109 without a proofing record; -108 for a source
// space outside 0 to 5, a failed conversion or scratch allocation; the pixel
// copies' codes passed through (30005 for a source that is not 8-bit).
//
// Bands run at once: the copies run in parallel, the conversion (the
// process-wide converter is not reentrant) one band at a time under the
// filter's flag.

#include "CImageFilter.h"

class CProofingInfo;

// The filter's record, copied whole by SetFilterData.
struct TProofingData {
    int16_t srcSpace = 0;
    // Zero-terminated, at most 257 bytes: the profile of the source colours
    // (empty: the working profile of the space).
    char srcProfile[258] = {};
    // Not owned; null when unset.
    CProofingInfo* proofing = nullptr;
};

class CProofingIF : public CImageFilter {
public:
    static constexpr int16_t kNoRecordErr = -109;
    // The profile of the proof's colours.
    static constexpr const char* kLabProfile = "Generic Lab Profile";

    CProofingIF() = default;

    void SetFilterData(char* data) override;
    char* GetFilterDataAddr() override { return reinterpret_cast<char*>(&_data); }
    int16_t Filter(TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect) override;

    const TProofingData& Data() const { return _data; }

    // The last colour plane copied for a source space (0 to 5); -1 outside.
    static int LastPlane(int space);

private:
    TProofingData _data;
};
