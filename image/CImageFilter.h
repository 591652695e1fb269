#pragma once

// CImageFilter: the root of every pixel filter. Given a block of source pixels
// and a block of destination pixels (TImageRect records) with a rectangle of
// interest in each, a filter writes the destination rectangle. The runner
// (the layer pipeline) hands a filter its parameters, asks which source area,
// channels and mode it needs for a destination area (or the reverse), calls
// Prepare once, then Filter per tile, cut into horizontal bands that run at
// once when IsParallelFilter answers true and every rectangle starts at
// (0, 0). Rectangles are in the blocks' own coordinates; either block may be
// null (an in-place filter gets no source, a measuring filter no
// destination).
//
// Results are 16-bit codes: 0 success, -50 parameter error, -108 out of
// memory, -1 any other failure; the runner passes them up unchanged.
//
// Filter may run on several threads at once with the same object: the
// parameters are read-only during a run, and a subclass that must call a
// service that is not reentrant holds the object's atomic flag around that
// call only (LockScope).

#include "qelTypes.h"

#include <atomic>
#include <cstdint>

class CImageFilter {
public:
    using VRect = qelTypes::VRect;
    using TImageRect = qelTypes::TImageRect;
    using TChannelMap = qelTypes::TChannelMap;

    static constexpr int16_t kParamErr = -50;
    static constexpr int16_t kMemFullErr = -108;
    static constexpr int16_t kFailed = -1;

    CImageFilter() = default;
    CImageFilter(const CImageFilter&) = delete;
    CImageFilter& operator=(const CImageFilter&) = delete;
    virtual ~CImageFilter() = default;

    // The base ignores the record.
    virtual void SetFilterData(char* data);
    // The subclass's own record, filled in place by a caller; null here.
    virtual char* GetFilterDataAddr();
    // The source that the destination needs; the base takes the destination's
    // rectangle, map and mode whatever was pre-filled.
    virtual int16_t CalculateSrcInfo(VRect* srcRect, TChannelMap* srcMap, int* srcMode, const VRect* dstRect,
                                     const TChannelMap* dstMap, int dstMode);
    // The mirror question; the base takes the source's.
    virtual int16_t CalculateDstInfo(VRect* dstRect, TChannelMap* dstMap, int* dstMode, const VRect* srcRect,
                                     const TChannelMap* srcMap, int srcMode);
    virtual int16_t Prepare(char* data);
    // The base copies the source rectangle into the destination rectangle as
    // 8-bit interleaved pixels of (hiPlane - loPlane + 1) bytes. Blocks of
    // different plane counts cannot be copied that way: -50, nothing
    // written.
    virtual int16_t Filter(TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect);
    virtual bool IsParallelFilter();

protected:
    // Holds the object's flag for one non-reentrant call: spins until it was
    // clear, clears it again when the scope ends (also by an exception).
    class LockScope {
    public:
        explicit LockScope(CImageFilter& filter);
        ~LockScope();
        LockScope(const LockScope&) = delete;
        LockScope& operator=(const LockScope&) = delete;

    private:
        std::atomic<bool>& _flag;
    };

    // Whether a caller holds the flag (for tests of subclasses).
    bool IsLocked() const { return _lock.load(); }

private:
    std::atomic<bool> _lock{false};
};
