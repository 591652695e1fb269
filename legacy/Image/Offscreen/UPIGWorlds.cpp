/*
 * Manages pictures through the caller's own NOffscreen pointer. Resizing, copying and scaling pass
 * through UpdateGWorld, which may destroy the picture and store another, so a second pointer to it
 * kept elsewhere can go stale. Copying converts pixel by pixel according to the source's mode,
 * while scaling hands both pictures to UCopyBits as described blocks of memory.
 */
#include "UPIGWorlds.h"

#include "UCopyBits.h"
#include "qelADMDrawer.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int16_t kOutOfMemory = -108;

// Describes the picture as interleaved 8-bit planes, planes 0 to 3 at four bytes a pixel. The
// block just points at the pixels, so the caller must keep base address access open while it is
// used.
qelTypes::TImageRect pixelBlock(NOffscreen* picture, void* pixels)
{
    qelTypes::TImageRect block{};
    const int64_t bytes = picture->GetBitsPerPixel() / 8;
    block.version = 2;
    block.bounds = {0, 0, int32_t(picture->GetHeight()), int32_t(picture->GetWidth())};
    block.loPlane = 0;
    block.hiPlane = int16_t(bytes - 1);
    block.colBytes = bytes;
    block.rowBytes = picture->GetByteWidth();
    block.planeBytes = 1;
    std::copy(qelTypes::kNormalPlaneMap.begin(), qelTypes::kNormalPlaneMap.end(), block.planeMap);
    block.data = pixels;
    block.masks = nullptr;
    block.depth = 8;
    return block;
}

} // namespace

// A pointer already stored is overwritten without being destroyed, so a caller that holds a
// picture goes through UpdateGWorld.
int16_t UPIGWorlds::NewGWorld(NOffscreen** picture, int64_t width, int64_t height, float resolution)
{
    *picture = qelADMImageSuite2().Create(int32_t(width), int32_t(height), resolution, 1);
    return *picture ? 0 : kOutOfMemory;
}

int16_t UPIGWorlds::UpdateGWorld(NOffscreen** picture, int64_t width, int64_t height, float resolution)
{
    // All three must match exactly. A kept picture also keeps its pixels, so a caller that needs a
    // blank one has to clear it.
    if (*picture && (*picture)->GetWidth() == width && (*picture)->GetHeight() == height &&
        (*picture)->GetResolution() == resolution)
        return 0;
    qelADMImageSuite2().Destroy(*picture);
    *picture = nullptr;
    return NewGWorld(picture, width, height, resolution);
}

int16_t UPIGWorlds::ResizeGWorld(NOffscreen** picture, int64_t width, int64_t height)
{
    return UpdateGWorld(picture, width, height, *picture ? (*picture)->GetResolution() : 72.0f);
}

int16_t UPIGWorlds::CropGWorld(NOffscreen** picture, int64_t width, int64_t height)
{
    // Nothing is cut out of the old picture: another size gives a new picture without the former
    // pixels.
    return ResizeGWorld(picture, width, height);
}

int16_t UPIGWorlds::EraseGWorld(NOffscreen* picture)
{
    if (!picture)
        return 0;
    NDrawer* drawer = picture->BeginDrawer();
    if (drawer)
        drawer->Clear();
    picture->EndDrawer(drawer);
    return 0;
}

int16_t UPIGWorlds::CopyGWorld(NOffscreen** destination, NOffscreen* source)
{
    if (!source)
        return kOutOfMemory;
    int16_t err = UpdateGWorld(destination, source->GetWidth(), source->GetHeight(), source->GetResolution());
    if (!err)
        err = CopyBits(source, {0, 0, int32_t(source->GetHeight()), int32_t(source->GetWidth())},
                       *destination, 0, 0);
    return err;
}

int16_t UPIGWorlds::CopyBits(NOffscreen* source, const VRect& rect, NOffscreen* destination, int32_t row,
                             int32_t column)
{
    if (!source || !destination)
        return -1;
    const long mode = source->GetMode();
    if (mode < 0 || mode > 3)
        return -1;
    const int64_t srcBytes = source->GetBitsPerPixel() / 8;
    const int64_t dstBytes = destination->GetBitsPerPixel() / 8;
    // Modes 2 and 3 read three bytes a pixel, 0 and 1 read four, and four are written, so narrower
    // layouts are refused before any memory is touched.
    if (srcBytes < (mode >= 2 ? 3 : 4) || dstBytes < 4)
        return -1;

    // The rectangle within the source, then its place within the destination.
    int64_t top = std::max<int64_t>(rect.top, 0), left = std::max<int64_t>(rect.left, 0);
    int64_t bottom = std::min<int64_t>(rect.bottom, source->GetHeight());
    int64_t right = std::min<int64_t>(rect.right, source->GetWidth());
    // The offsets come from the unclipped rectangle, so clipping removes pixels at the edges
    // without moving the rest.
    const int64_t dTop = int64_t(row) - rect.top,
                  dLeft = int64_t(column) - rect.left; // source to destination
    // The destination's edges in source coordinates. Example: columns 10 to 30 placed at column -5
    // give dLeft -15, so left becomes 15, which lands in column 0, and a destination 10 wide sets
    // right to 25.
    top = std::max(top, -dTop);
    left = std::max(left, -dLeft);
    bottom = std::min(bottom, destination->GetHeight() - dTop);
    right = std::min(right, destination->GetWidth() - dLeft);
    if (top >= bottom || left >= right)
        return 0;

    const auto* src = static_cast<const uint8_t*>(source->BeginBaseAddressAccess());
    auto* dst = static_cast<uint8_t*>(destination->BeginBaseAddressAccess());
    const int64_t srcRow = source->GetByteWidth(), dstRow = destination->GetByteWidth();
    for (int64_t y = top; y < bottom; ++y) {
        const uint8_t* s = src + y * srcRow + left * srcBytes;
        uint8_t* d = dst + (y + dTop) * dstRow + (left + dLeft) * dstBytes;
        for (int64_t x = left; x < right; ++x, s += srcBytes, d += dstBytes) {
            switch (mode) {
            case 0:
                d[0] = s[0], d[1] = s[1], d[2] = s[2], d[3] = s[3];
                break;
            case 1:
                // Bytes 10 20 30 255 become 255 30 20 10.
                d[0] = s[3], d[1] = s[2], d[2] = s[1], d[3] = s[0];
                break;
            case 2:
                d[0] = 255, d[1] = s[0], d[2] = s[1], d[3] = s[2];
                break;
            default:
                d[0] = 255, d[1] = s[2], d[2] = s[1], d[3] = s[0];
                break;
            }
        }
    }
    destination->EndBaseAddressAccess();
    source->EndBaseAddressAccess();
    return 0;
}

int16_t UPIGWorlds::ScaleGWorld(NOffscreen** destination, NOffscreen* source, int64_t width, int64_t height)
{
    if (!source)
        return kOutOfMemory;
    // The destination is left as it was, possibly null, so the caller has to go on with the
    // source.
    if (source->GetWidth() == width && source->GetHeight() == height)
        return 0;
    // The sizes differ from here on, so the destination must not be the source picture itself: it
    // would be destroyed before it is read.
    int16_t err = UpdateGWorld(destination, width, height, 72.0f);
    if (err)
        return err;
    void* from = source->BeginBaseAddressAccess();
    void* to = (*destination)->BeginBaseAddressAccess();
    const qelTypes::TImageRect src = pixelBlock(source, from);
    const qelTypes::TImageRect dst = pixelBlock(*destination, to);
    err = UCopyBits::Copy(src, dst, src.bounds, dst.bounds);
    (*destination)->EndBaseAddressAccess();
    source->EndBaseAddressAccess();
    return err;
}
