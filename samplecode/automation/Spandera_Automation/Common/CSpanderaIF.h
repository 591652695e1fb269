#pragma once

// CSpanderaIF: the ink coverage counter. For every plane of 8-bit samples it
// is given (at most 56, in the order the pipeline hands them: the document's
// colour channels, then its spot and alpha channels) it counts how many
// pixels carry each of the 256 values, and derives two ink percentages per
// channel from those counts: the amount of grey (the mean ink load) and the
// coverage (the share of pixels that are not paper). Ink channels read 0 as
// full ink and 255 as paper.
//
// The data block (pixel count, then 56 x 256 counts channel-major, all in
// extended precision) is zeroed when the filter is made and added to by every
// measurement; the readings are ratios, so counting the same pixels again
// leaves them unchanged. Each call of Filter counts into its own integer
// table and adds it to the block under the filter's lock, so bands may run at
// once without losing a count, and the sums equal the serial ones exactly.
// Readings of a filter that has counted nothing are -1.

#include "CImageFilter.h"

#include <cstdint>

class CSpanderaIF : public CImageFilter {
public:
    static constexpr int kMaxChannels = 56;
    static constexpr int kValues = 256;
    // The reading of a channel that has not been measured.
    static constexpr double kUnmeasured = -1.0;

    struct TData {
        long double pixels;
        long double counts[kMaxChannels * kValues];
    };

    CSpanderaIF();
    ~CSpanderaIF() override;

    // Overwrites the whole block with a block of the same layout (null: nothing).
    void SetFilterData(char* data) override;
    char* GetFilterDataAddr() override;
    int16_t Filter(TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect) override;
    bool IsParallelFilter() override;

    virtual void Reset();
    // The 256 counts of channel c (null outside 0..55).
    virtual long double* GetGrayCount(int c);
    // Percent with two decimals; kUnmeasured before any pixel was counted or
    // for a channel outside the block.
    virtual double GetAmountOfGray(int c) const;
    virtual double GetCoverage(int c) const;
    // Does nothing.
    virtual int16_t FilterVec(TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect);
    // Counts the source rectangle's samples; the destination is not used.
    virtual int16_t FilterByte(TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect);

    // The readings of a block, as the operations above compute them.
    static double AmountOfGray(const TData& data, int c);
    static double Coverage(const TData& data, int c);

private:
    TData* _data;
};
