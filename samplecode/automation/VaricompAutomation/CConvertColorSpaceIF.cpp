/*
 * Converts a rectangle through a temporary packed buffer: copy in, convert in place, copy out.
 * SetFilterData chooses the two spaces, CalculateSrcInfo tells the caller which mode and channels
 * to supply for them, and Filter runs _convert. The buffer belongs to _convert alone and is
 * released before it returns. A failure in one stage skips the later ones, so the destination is
 * written only after a successful conversion.
 */
#include "CConvertColorSpaceIF.h"

#include "CMemoryController.h"
#include "UCopyBits.h"

#include <algorithm>
#include <cstring>

CConvertColorSpaceIF::CConvertColorSpaceIF(PSColorSpaceSuite1* suite, CMemoryController* controller)
    : _suite(suite), _controller(controller)
{
}

CConvertColorSpaceIF::~CConvertColorSpaceIF() = default;

void CConvertColorSpaceIF::SetFilterData(char* data)
{
    if (!data)
        return;
    // Reads two adjacent 16-bit values without checking their range; null keeps the present
    // spaces.
    std::memcpy(&_srcSpace, data, sizeof _srcSpace);
    std::memcpy(&_dstSpace, data + sizeof _srcSpace, sizeof _dstSpace);
}

int CConvertColorSpaceIF::ModeOfSpace(int16_t space)
{
    static constexpr int kModes[] = {3, 6, 4, 9, 1, 5};
    return space >= 0 && space <= 5 ? kModes[space] : -1;
}

int16_t CConvertColorSpaceIF::_sourceInfo(VRect* srcRect, TChannelMap* srcMap, int* srcMode,
                                          const VRect* dstRect, const TChannelMap* dstMap,
                                          const TChannelMap& base)
{
    // Looked up before any output is written, so a refused space leaves the caller's variables
    // untouched.
    const int mode = ModeOfSpace(_srcSpace);
    if (mode < 0)
        return kParamErr;
    if (srcRect && dstRect)
        *srcRect = *dstRect;
    if (srcMap) {
        *srcMap = base;
        constexpr uint64_t kAll = 0x01FFFFFFFFFFFFFFull;
        // Each converted component can depend on all source components, so a request for even one
        // composite channel widens to the full set.
        if (dstMap && dstMap->composite)
            srcMap->composite = kAll;
        // The merged composite is the first group word.
        if (dstMap && dstMap->groups[0])
            srcMap->groups[0] = kAll;
    }
    if (srcMode)
        *srcMode = mode;
    return 0;
}

int16_t CConvertColorSpaceIF::CalculateSrcInfo(VRect* srcRect, TChannelMap* srcMap, int* srcMode,
                                               const VRect* dstRect, const TChannelMap* dstMap, int)
{
    TChannelMap base{};
    if (dstMap)
        base = *dstMap;
    return _sourceInfo(srcRect, srcMap, srcMode, dstRect, dstMap, base);
}

int16_t CConvertColorSpaceIF::Filter(TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect)
{
    return _convert(src, dst, srcRect, dstRect);
}

namespace {

// The buffer planes a space's components travel in: first, last.
struct TPlanes {
    // `buffer` is the byte of the packed pixel that receives plane `first`: with {0, 2, 1}, planes
    // 0 to 2 travel in bytes 1 to 3.
    int16_t first, last, buffer;
};

bool planesOf(int16_t space, TPlanes& p)
{
    switch (space) {
    case 0:
    case 1:
    case 3:
    case 5:
    case 6:
        p = {0, 2, 1};
        return true;
    case 2:
        p = {0, 3, 0};
        return true;
    case 4:
        p = {0, 0, 3};
        return true;
    default:
        return false;
    }
}

} // namespace

int16_t CConvertColorSpaceIF::_convert(TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect)
{
    if (!src || !dst || !srcRect || !dstRect || !_suite || !_suite->Convert8)
        return kParamErr;
    const int64_t width = int64_t(dstRect->right) - dstRect->left;
    const int64_t height = int64_t(dstRect->bottom) - dstRect->top;
    // An empty rectangle succeeds without allocating anything.
    if (width <= 0 || height <= 0)
        return 0;
    // The blocks must hold the planes the spaces put in them.
    TPlanes in{}, out{};
    const bool reads = planesOf(_srcSpace, in), writes = planesOf(_dstSpace, out);
    // The difference of the plane numbers is one less than their count, so it compares directly
    // with the last index: CMYK needs at least 3, that is four planes.
    if ((reads && int(src->hiPlane) - src->loPlane < in.last) ||
        (writes && int(dst->hiPlane) - dst->loPlane < out.last))
        return kParamErr;
    const int64_t bytes = width * height * 4;
    // Alloc takes an int, so the 64-bit size is tested before the cast. A square of 23170 pixels a
    // side still fits; 23171 does not.
    if (!_controller || bytes > INT32_MAX)
        return kMemFullErr;
    char* handle = _controller->Alloc(int(bytes));
    if (!handle)
        return kMemFullErr;
    auto* data = reinterpret_cast<uint8_t*>(_controller->Lock(handle, 0));
    if (!data) {
        _controller->Release(handle);
        return kMemFullErr;
    }
    // Three-component spaces and grey leave some bytes of each pixel unfilled, so these reach the
    // suite as 0 and not as leftover memory.
    std::memset(data, 0, size_t(bytes));
    TImageRect buffer{};
    buffer.version = 3;
    buffer.bounds = VRect{0, 0, int32_t(height), int32_t(width)};
    buffer.loPlane = 0;
    buffer.hiPlane = 3;
    // Pixels lie four bytes apart and planes one byte apart, which gives the interleaved layout
    // that the Color8 cast below relies on.
    buffer.colBytes = 4;
    buffer.rowBytes = width * 4;
    buffer.planeBytes = 1;
    std::memcpy(buffer.planeMap, qelTypes::kNormalPlaneMap.data(), sizeof buffer.planeMap);
    buffer.data = data;
    buffer.depth = 8;
    const VRect local{0, 0, int32_t(height), int32_t(width)};

    int16_t result = 0;
    if (reads)
        result = UCopyBits::Copy(*src, buffer, *srcRect, local, in.first, in.last, in.buffer,
                                 int16_t(in.buffer + in.last - in.first));
    if (result == 0) {
        auto* colors = reinterpret_cast<Color8*>(data);
        const int64_t pixels = width * height;
        // Converts in place, chunk by chunk: 70000 pixels go as 32000, 32000 and 6000. The chunk
        // limit also keeps the count within int16.
        for (int64_t at = 0; at < pixels; at += kPSColorSpaceMaxCount) {
            const int64_t count = std::min<int64_t>(kPSColorSpaceMaxCount, pixels - at);
            result = int16_t(_suite->Convert8(_srcSpace, _dstSpace, colors + at, int16(count)));
        }
    }
    if (result == 0 && writes)
        result = UCopyBits::Copy(buffer, *dst, local, *dstRect, out.buffer,
                                 int16_t(out.buffer + out.last - out.first), out.first, out.last);
    // Errors after the lock fall through to here instead of returning early, so the handle is
    // unlocked and released on each of those paths.
    _controller->Unlock(handle);
    _controller->Release(handle);
    return result;
}
