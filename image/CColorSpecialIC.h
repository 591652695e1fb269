#pragma once

// CColorSpecialIC: the special colour composition. It turns spot colours into
// ink: the source block's planes are the output inks (0 solid ink, 255 none),
// the reference block's planes are spot-colour separations (0 solid, 255
// none), and each entry of the record lays one spot colour into the output
// inks by its ink recipe (level k: the amount of output ink k in the solid
// spot colour) and its combining method. All blocks are 8-bit and
// interleaved; at most 32 output inks are laid.
//
// FilterByte reads the record once per call into a plan of strokes, each with
// its kernel (CColorSpecialICKernel.h): entries that cannot lay anything
// (ignored, disabled, a method that keeps the ink, a plane the reference does
// not hold, no level above 0) take none, and no kernel is chosen per pixel.
//
// The record is filled through GetFilterDataAddr (the pointer given to
// SetFilterData is kept but not read). Filtering only reads the record, so
// calls on different rows may run at once.

#include "CImageComposition.h"
#include "qelTypes.h"

#include <cstdint>

struct TColorSpecialData {
    static constexpr int kMaxEntries = 57;
    static constexpr int64_t kVersion = 65536;
    // channelIndex values that take no plane.
    static constexpr int64_t kIgnored = -1;
    static constexpr int64_t kSolid = -2;
    // channelMethod codes of the coloration items.
    static constexpr int64_t kDisable = 1;
    static constexpr int64_t kAdd = 2;
    static constexpr int64_t kMultiply = 3;
    static constexpr int64_t kPigment = 4;
    static constexpr int64_t kCorrosion = 5;
    static constexpr int64_t kTexture = 6;

    int64_t version;
    // The print scheme's ink colours found by the preparation; not read by
    // the composition.
    qelTypes::TRipInkColors* inkColors;
    int64_t entryCount;
    qelTypes::TRipInkLevels inkLevels[kMaxEntries];
    // Plane of the reference block holding the entry's spot colour.
    int64_t channelIndex[kMaxEntries];
    int64_t channelMethod[kMaxEntries];
};

class CColorSpecialIC : public CImageComposition {
public:
    static constexpr int kMaxInks = 32;

    CColorSpecialIC();
    ~CColorSpecialIC() override;

    char* GetFilterDataAddr() override;
    int16_t FilterVec(TImageRect* src, TImageRect* ref, TImageRect* dst, VRect* srcRect, VRect* refRect,
                      VRect* dstRect) override;
    // Writes dstRect of dst from the same-sized rectangles of src and ref
    // (ref may be null: the source is copied). 0.
    int16_t FilterByte(TImageRect* src, TImageRect* ref, TImageRect* dst, VRect* srcRect, VRect* refRect,
                       VRect* dstRect) override;

    TColorSpecialData& Data() { return _record; }
    const TColorSpecialData& Data() const { return _record; }

private:
    TColorSpecialData _record{};
};
