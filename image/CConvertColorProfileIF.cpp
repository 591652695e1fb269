#include "CConvertColorProfileIF.h"

#include "CDummyBuffer.h"
#include "CStConvertColor.h"
#include "UCopyBits.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

constexpr int kModes[6] = {3, 6, 4, 9, 1, 5};
constexpr int kChannels[6] = {3, 3, 4, 3, 1, 3};
constexpr uint64_t kAllChannels = (uint64_t(1) << 57) - 1;
// The largest scratch block a band thread keeps between calls: a 512-pixel
// tile of 16-bit pixels.
constexpr int64_t kKeptScratchBytes = int64_t(512) * 512 * 8;

} // namespace

int CConvertColorProfileIF::HostMode(int space)
{
    return space >= 0 && space <= 5 ? kModes[space] : -1;
}

int CConvertColorProfileIF::Channels(int space)
{
    return space >= 0 && space <= 5 ? kChannels[space] : -1;
}

void CConvertColorProfileIF::SetFilterData(char* data)
{
    std::memcpy(&_data, data, sizeof(TConvertProfileData));
    // The names are texts: keep them ending inside their fields.
    _data.srcProfile[sizeof _data.srcProfile - 1] = 0;
    _data.dstProfile[sizeof _data.dstProfile - 1] = 0;
}

int16_t CConvertColorProfileIF::CalculateSrcInfo(VRect* srcRect, TChannelMap* srcMap, int* srcMode,
                                                 const VRect* dstRect, const TChannelMap* dstMap, int)
{
    *srcRect = *dstRect;
    std::memcpy(srcMap, dstMap, sizeof(TChannelMap));
    // The layer's and the merged colour channels.
    if (srcMap->composite)
        srcMap->composite = kAllChannels;
    if (srcMap->groups[1])
        srcMap->groups[1] = kAllChannels;
    const int mode = HostMode(_data.srcSpace);
    if (mode < 0) {
        *srcMode = _data.srcSpace;
        return kParamErr;
    }
    *srcMode = mode;
    return 0;
}

int16_t CConvertColorProfileIF::Filter(TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect)
{
    try {
        if (!dst || !dstRect)
            return kParamErr;
        // The in-place runners hand no source: the pixels are converted where
        // they lie, and the planes beyond the colour ones stay as they are.
        const bool inPlace = !src;
        if (inPlace) {
            src = dst;
            srcRect = dstRect;
        } else if (!srcRect) {
            return kParamErr;
        }
        const int depth = src->Depth();
        if (depth != 8 && depth != 16)
            return kFailed;
        const int64_t c = depth == 8 ? 4 : 8;
        const int64_t width = int64_t(src->bounds.right) - src->bounds.left;
        const int64_t height = int64_t(src->bounds.bottom) - src->bounds.top;
        if (width <= 0 || height <= 0)
            return 0;
        const int64_t bytes = width * height * c;
        if (bytes > std::numeric_limits<uint32_t>::max())
            return kMemFullErr;
        // Tiles come again and again on the same band threads: each thread
        // keeps its scratch block for the next tile. A block larger than any
        // tile is made for the call alone, so no thread holds it afterwards.
        thread_local CDummyBuffer kept;
        CDummyBuffer once;
        CDummyBuffer& scratch = bytes <= kKeptScratchBytes ? kept : once;
        if (const int16_t r = scratch.SetSize(uint32_t(bytes)))
            return r;
        const int n = Channels(_data.srcSpace);
        if (n < 0)
            return kMemFullErr;
        TImageRect work{};
        work.version = 3;
        work.bounds = src->bounds;
        work.loPlane = 0;
        work.hiPlane = int16_t(n - 1);
        work.colBytes = c;
        work.rowBytes = c * width;
        work.planeBytes = depth / 8;
        std::copy(qelTypes::kNormalPlaneMap.begin(), qelTypes::kNormalPlaneMap.end(), work.planeMap);
        work.data = scratch.GetPtr();
        work.masks = nullptr;
        work.depth = int16_t(depth);
        const VRect& R = *srcRect;
        if (const int16_t r = UCopyBits::Copy(*src, work, R, R, src->loPlane, int16_t(src->loPlane + n - 1), 0,
                                              int16_t(n - 1)))
            return r;
        const int m = Channels(_data.dstSpace);
        // The converter writes the result's channels into the same pixels:
        // describe the room the scratch has for them.
        work.hiPlane = int16_t(std::max(n, m) - 1);
        bool converted = false;
        {
            LockScope lock(*this);
            try {
                converted = CStConvertColor::ConvertImage(&work, _data.srcSpace, _data.dstSpace, _data.srcProfile,
                                                          _data.dstProfile, _data.intent, char(_data.blackPointComp),
                                                          nullptr, -1, -1, false, -1, nullptr);
            } catch (...) {
                converted = false;
            }
        }
        if (!converted)
            return kMemFullErr;
        if (m < 0)
            return kMemFullErr;
        work.hiPlane = int16_t(m - 1);
        const VRect& D = *dstRect;
        const int16_t dFirst = dst->loPlane, dLast = int16_t(dst->loPlane + m - 1);
        const int16_t moved = _data.invert ? UCopyBits::Invert(work, *dst, R, D, 0, int16_t(m - 1), dFirst, dLast)
                                           : UCopyBits::Copy(work, *dst, R, D, 0, int16_t(m - 1), dFirst, dLast);
        if (moved)
            return moved;
        const int es = src->hiPlane - src->loPlane + 1 - n;
        const int ed = dst->hiPlane - dst->loPlane + 1 - m;
        if (!inPlace && es >= 1 && ed >= 1) {
            const int k = std::min(es, ed);
            const int16_t sf = int16_t(src->loPlane + n), df = int16_t(dst->loPlane + m);
            if (const int16_t r = UCopyBits::Copy(*src, *dst, R, D, sf, int16_t(sf + k - 1), df, int16_t(df + k - 1)))
                return r;
        }
        return 0;
    } catch (...) {
        return kFailed;
    }
}
