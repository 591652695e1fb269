#include "CImageFilter.h"

#include <cstring>
#include <thread>

void CImageFilter::SetFilterData(char*) {}

char* CImageFilter::GetFilterDataAddr()
{
    return nullptr;
}

int16_t CImageFilter::CalculateSrcInfo(VRect* srcRect, TChannelMap* srcMap, int* srcMode, const VRect* dstRect,
                                       const TChannelMap* dstMap, int dstMode)
{
    *srcRect = *dstRect;
    std::memcpy(srcMap, dstMap, sizeof(TChannelMap));
    *srcMode = dstMode;
    return 0;
}

int16_t CImageFilter::CalculateDstInfo(VRect* dstRect, TChannelMap* dstMap, int* dstMode, const VRect* srcRect,
                                       const TChannelMap* srcMap, int srcMode)
{
    *dstRect = *srcRect;
    std::memcpy(dstMap, srcMap, sizeof(TChannelMap));
    *dstMode = srcMode;
    return 0;
}

int16_t CImageFilter::Prepare(char*)
{
    return 0;
}

int16_t CImageFilter::Filter(TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect)
{
    if (!dst || !dstRect || dstRect->bottom == dstRect->top)
        return 0;
    // In place there is nothing to copy: the pixels are where they belong.
    if (!src || !srcRect)
        return 0;
    const int64_t n = int64_t(dst->hiPlane) - dst->loPlane + 1;
    const int64_t sn = int64_t(src->hiPlane) - src->loPlane + 1;
    // Pixels of different sizes would be read past the source's rows or
    // written short: nothing sound can be copied.
    if (n != sn || n <= 0)
        return kParamErr;
    const int64_t rows = int64_t(dstRect->bottom) - dstRect->top;
    const int64_t pixels = int64_t(dstRect->right) - dstRect->left;
    if (rows <= 0 || pixels <= 0)
        return 0;
    uint8_t* out = static_cast<uint8_t*>(dst->data) + dstRect->left * n + dstRect->top * dst->rowBytes;
    const uint8_t* in = static_cast<const uint8_t*>(src->data) + srcRect->left * n + srcRect->top * src->rowBytes;
    for (int64_t y = 0; y < rows; ++y) {
        std::memmove(out, in, size_t(pixels * n));
        out += dst->rowBytes;
        in += src->rowBytes;
    }
    return 0;
}

bool CImageFilter::IsParallelFilter()
{
    return true;
}

CImageFilter::LockScope::LockScope(CImageFilter& filter) : _flag(filter._lock)
{
    while (_flag.exchange(true, std::memory_order_acquire))
        std::this_thread::yield();
}

CImageFilter::LockScope::~LockScope()
{
    _flag.store(false, std::memory_order_release);
}
