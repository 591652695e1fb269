#pragma once

// CImageComposition: abstract root of the operations that combine two source
// blocks into a destination block. It keeps the caller's parameter block by
// pointer (not owned, not copied: it must outlive every Filter call) and
// sends Filter to the vector routine when the vector unit is present
// (UEnvironmemt), to the byte routine otherwise. A subclass overrides at
// least FilterByte; the base routines answer -50. Results are 16-bit codes as
// for CImageFilter; rectangles are in the blocks' own coordinates.

#include "qelTypes.h"

#include <cstdint>

class CImageComposition {
public:
    using VRect = qelTypes::VRect;
    using TImageRect = qelTypes::TImageRect;

    CImageComposition();
    explicit CImageComposition(char* data);
    CImageComposition(const CImageComposition&) = delete;
    CImageComposition& operator=(const CImageComposition&) = delete;
    virtual ~CImageComposition();

    // Calls InitImageFilter.
    virtual void SetFilterData(char* data);
    virtual char* GetFilterDataAddr() = 0;
    virtual int16_t Filter(TImageRect* src1, TImageRect* src2, TImageRect* dst, VRect* src1Rect, VRect* src2Rect,
                           VRect* dstRect);
    virtual bool IsParallelFilter();
    // Stores the pointer; DisposeImageFilter forgets it.
    virtual void InitImageFilter(char* data);
    virtual void DisposeImageFilter();
    virtual int16_t FilterVec(TImageRect* src1, TImageRect* src2, TImageRect* dst, VRect* src1Rect,
                              VRect* src2Rect, VRect* dstRect);
    virtual int16_t FilterByte(TImageRect* src1, TImageRect* src2, TImageRect* dst, VRect* src1Rect,
                               VRect* src2Rect, VRect* dstRect);

protected:
    char* _data = nullptr;
    bool _flag = false;
};
