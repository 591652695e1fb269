#pragma once

// The pixel filter of the median separation filter: every pixel of the
// destination channel becomes the median of the (2r + 1)-pixel square
// window of one source plane (a separation's channel) centred on it. The
// source rectangle is the destination rectangle grown by the radius r on
// every side; the combination mode, preview kind, level curve, contrast
// and spot flag do not act. A plane outside the source or radius 0 leaves
// the destination as it is.
//
// The answer is the byte a window copy and a selection over its n samples
// give (the sample at rank (n - 1) / 2). The kernel is chosen once a call:
// for sources with planes in natural order whose read samples the
// destination does not overlap, no window is copied and nothing allocated:
// 3 x 3 windows of a source one byte a pixel go through a selection network
// over sorted columns, vectorised along the row; every other window size and
// step through a running 256-bin histogram of the window, moved one column a
// step along each row. For any other block, every window is copied (all
// source planes) into scratch memory of the running call and selected by
// quick_select, which also answers the copy's own result for blocks it
// refuses. Bands filtered at once share nothing but the read-only record
// and source. A band's windows start at its source rectangle's corner, so a
// runner that splits the call into bands must give each band the source
// rows of its destination rows grown by the radius. Window sizes are
// computed in 64 bits; a radius outside 0..64 (a record from elsewhere) is
// refused with -50, a source of other than 8-bit samples with -50, windows
// of all the source's planes beyond kMaxScratchBytes or scratch memory that
// cannot be had with -108, and windows that would reach outside the source
// block with -50, nothing written. Otherwise the result is that of the last
// window copy.

#include "CSeparationIF.h"

class CMedianIF : public CSeparationIF {
public:
    static constexpr int32_t kMaxRadius = 64;
    // Scratch memory a pass may take for its window copies; a window of all
    // the source's planes beyond it counts as too large for memory.
    static constexpr int64_t kMaxScratchBytes = int64_t(1) << 28;

    struct TRecord {
        int32_t previewKind;
        int32_t intensity; // always 255
        int32_t mode;
        int32_t separation; // source plane, -1 none
        uint8_t level[256]; // stored, not used
        double contrast;
        uint8_t spot;
        int32_t radius; // 0..64
    };

    void SetFilterData(char* data) override;
    int16_t CalculateSrcInfo(VRect* srcRect, TChannelMap* srcMap, int* srcMode, const VRect* dstRect,
                             const TChannelMap* dstMap, int dstMode) override;

    // clamp(a + b - 255).
    virtual int FilterPixelGray(int a, int b);
    // clamp(b - e x ((a x d + 255) >> 8)) under the mask value c.
    virtual int FilterPixelMask(int a, int b, int c, int d, int e);
    int16_t FilterByte(TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect) override;
    // Ascending sort of `count` integers; -50 for fewer than two.
    virtual int16_t quicksort(int* values, int count);
    // The byte that sorting would place at (count - 1) / 2; reorders them.
    virtual uint8_t quick_select(uint8_t* values, int64_t count);
    virtual int16_t qsort(int* values, int left, int right);

    // The pass by window copies and selection alone, whatever the block:
    // the reference the histogram kernel answers to.
    int16_t FilterByteBySelection(TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect);

    const TRecord& Record() const { return _record; }

private:
    // A validated pass: `run` false when it leaves the destination as it is.
    struct TPass {
        int64_t plane, side, n, planes, rows, cols;
        bool run;
    };
    int16_t CheckPass(const TImageRect* src, const TImageRect* dst, const VRect* srcRect,
                      const VRect* dstRect, TPass& pass) const;
    static bool SkipsWindowCopies(const TImageRect& src, const TImageRect& dst, const VRect& srcRect,
                                  const VRect& dstRect, const TPass& pass);
    int16_t SelectionPass(const TImageRect& src, const TImageRect& dst, const VRect& srcRect,
                          const VRect& dstRect, const TPass& pass);
    TRecord _record{};
};
