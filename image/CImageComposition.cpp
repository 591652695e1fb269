#include "CImageComposition.h"

#include "UEnvironmemt.h"

CImageComposition::CImageComposition() = default;

CImageComposition::CImageComposition(char* data) : _data(data) {}

CImageComposition::~CImageComposition()
{
    _data = nullptr;
}

void CImageComposition::SetFilterData(char* data)
{
    InitImageFilter(data);
}

int16_t CImageComposition::Filter(TImageRect* src1, TImageRect* src2, TImageRect* dst, VRect* src1Rect,
                                  VRect* src2Rect, VRect* dstRect)
{
    if (UEnvironmemt::IsAltiVecPresent())
        return FilterVec(src1, src2, dst, src1Rect, src2Rect, dstRect);
    return FilterByte(src1, src2, dst, src1Rect, src2Rect, dstRect);
}

bool CImageComposition::IsParallelFilter()
{
    return true;
}

void CImageComposition::InitImageFilter(char* data)
{
    _data = data;
}

void CImageComposition::DisposeImageFilter()
{
    _data = nullptr;
}

int16_t CImageComposition::FilterVec(TImageRect*, TImageRect*, TImageRect*, VRect*, VRect*, VRect*)
{
    return -50;
}

int16_t CImageComposition::FilterByte(TImageRect*, TImageRect*, TImageRect*, VRect*, VRect*, VRect*)
{
    return -50;
}
