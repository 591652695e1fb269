/*
 * Scales document pixels of a port into a buffer kept between draws and hands them to the drawing
 * context. The public draws check their arguments and then go one of two ways: the whole area as a
 * single piece, or a walk over tiles that may consult a status map. Both end in _drawPiece, which
 * reads channel by channel, checks that something arrived and displays the piece. Failures inside
 * travel as exceptions or codes, and Guarded turns them into the draw's result.
 */
#include "CPILayerDrawer.h"

#include "CBitMap2D.h"
#include "CProportionalVRects.h"
#include "CStDraw.h"
#include "CTileBufferPlus.h"
#include "LayerProcsSupport.h"
#include "TUnlockScope.h"
#include "UImageIterator.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>

namespace {

using layerprocs::TChannels;
using layerprocs::TFailure;
using layerprocs::TTransparencyView;

bool Empty(const qelTypes::VRect& r)
{
    return r.top >= r.bottom || r.left >= r.right;
}

// Runs a draw: raised 16-bit codes are its result, any other failure -108.
template <typename F> int16_t Guarded(F draw)
{
    // Handlers match the exact type, so a thrown int would not be caught as int16_t and would end
    // as -108.
    try {
        return draw();
    } catch (int16_t code) {
        return code;
    } catch (const TFailure& failure) {
        return failure.code;
    } catch (...) {
        return -108;
    }
}

// A value the read is unlikely to leave in the buffer's first word.
uint32_t CheckValue()
{
    static std::minstd_rand generator{std::random_device{}()};
    // One draw of the generator stays below 2^31; adding a second one times 65536, wrapping at 32
    // bits, lets the top bit vary too.
    return uint32_t(generator()) + uint32_t(generator()) * 65536u;
}

} // namespace

CPILayerDrawer::CPILayerDrawer(PSChannelPortsSuite1* suite, CStDraw* draw, CMemoryController* controller)
    : _suite(suite), _draw(draw), _controller(controller)
{
}

// The buffer is the one thing owned here; suite, drawing context and controller are left to
// whoever passed them in.
CPILayerDrawer::~CPILayerDrawer()
{
    delete _buffer;
}

int CPILayerDrawer::DisplayMode(int mode, int channels)
{
    if ((mode == 1 || mode == 2 || mode == 3 || mode == 9) && channels >= 3)
        return mode;
    if (mode == 4 && channels >= 4)
        return mode;
    return 1;
}

int32_t CPILayerDrawer::Reduction(const qelTypes::VPoint& tileSize, const VRect& source,
                                  const VRect& destination)
{
    const double sw = source.right - source.left, sh = source.bottom - source.top;
    const double dw = destination.right - destination.left, dh = destination.bottom - destination.top;
    // An empty source would make the scale below a division by zero, so it answers 1, no
    // reduction.
    if (sw <= 0 || sh <= 0 || tileSize.h <= 0 || tileSize.v <= 0)
        return 1;
    int32_t factor = 1;
    // A tile of one pixel each way is as far as the division goes.
    while (tileSize.h / factor > 1 || tileSize.v / factor > 1) {
        // For a 4096 x 4096 tile at scale 1, factor 1 gives 16777216 pixels, over the limit;
        // factor 2 gives 2048 x 2048 = 4194304, which is just allowed, so the answer is 2.
        const double w = double(tileSize.h / factor) * dw / sw, h = double(tileSize.v / factor) * dh / sh;
        if (w * h <= double(kMaxPiecePixels))
            break;
        factor *= 2;
    }
    return factor;
}

void CPILayerDrawer::_useBuffer(const VRect& bounds, int32_t channels)
{
    // Spare channels are accepted but the bounds must match exactly, so code using the buffer must
    // not take its channel count for that of the draw.
    if (_buffer && _buffer->IsInterlaced() && _buffer->GetChannels() >= channels &&
        _buffer->GetDepth() == 8) {
        const VRect b = _buffer->GetBounds();
        if (b.top == bounds.top && b.left == bounds.left && b.bottom == bounds.bottom &&
            b.right == bounds.right)
            return;
    }
    delete _buffer;
    // Cleared before the allocation: if the constructor throws, the destructor must not delete the
    // old buffer a second time.
    _buffer = nullptr;
    _buffer = new CTileBufferPlus(_controller, bounds, 8, channels, true);
}

int16_t CPILayerDrawer::_drawPiece(CPILayerPort* port, const TChannelMap& map, int mode,
                                   const VRect& document, int32_t width, int32_t height, int32_t left,
                                   int32_t top, void* drawPort, char* drawData)
{
    const TChannels channels(port, map);
    if (channels.count <= 0)
        return -1;
    // A piece never outgrows the buffer: the walk sizes it for its largest.
    const VRect have = _buffer ? _buffer->GetBounds() : VRect{};
    // Grows each side separately and never shrinks one: a buffer 100 high and 50 wide, asked for a
    // piece 80 high and 60 wide, becomes 100 by 60.
    if (!_buffer || _buffer->GetChannels() < channels.count || have.right < width || have.bottom < height)
        _useBuffer(VRect{0, 0, std::max(height, have.bottom), std::max(width, have.right)}, channels.count);

    // Must follow _useBuffer, which may delete the buffer this scope points to. Being declared
    // before Lock, it is also left on the throw and the early returns below.
    TUnlockScope<CTileBufferPlus> unlock(_buffer);
    qelTypes::TImageRect image{};
    char* data = _buffer->Lock(&image);
    if (!data)
        throw int16_t(-108);
    // The buffer may have more channels than this draw, so the planes shown end at the last one
    // read.
    image.hiPlane = int16_t(channels.count - 1);
    TTransparencyView view{};
    if (channels.transparency >= 0) {
        // The transparency is one more plane of the same buffer, so it shares the row and column
        // steps and nothing is copied. The view is a local that image points to, and must live
        // until the display call.
        view.data = data + int64_t(channels.transparency) * image.planeBytes;
        view.rowBytes = image.rowBytes;
        view.colBytes = image.colBytes;
        image.masks = &view;
    }

    PSScaling scaling{};
    scaling.sourceRect = ::VRect{document.top, document.left, document.bottom, document.right};
    scaling.destinationRect = ::VRect{0, 0, height, width};
    auto read = [&]() -> SPErr {
        // Each channel gets its own copy of the rectangle, because the read takes it by address
        // and may change it.
        for (int32_t c = 0; c < channels.count; ++c) {
            ::VRect rect = scaling.destinationRect;
            // Steps are given in bits here, hence the factor 8: with a colBytes of 3, neighbouring
            // pixels of a channel lie 24 bits apart.
            const PixelMemoryDesc memory{data + int64_t(c) * image.planeBytes, int32(image.rowBytes * 8),
                                         int32(image.colBytes * 8), 0, 8};
            if (const SPErr err = _suite->ReadScaledPixels(channels.ports[size_t(c)], &rect, &scaling, &memory))
                return err;
        }
        return 0;
    };
    // The check word, as many of its bytes as the buffer holds, tells a read
    // that wrote nothing. A read may also write the very value: a small piece
    // of one byte does so once in 256 reads. So a word found unchanged is
    // checked again with its complement, and only a read that leaves both in
    // place wrote nothing.
    uint32_t check = CheckValue();
    // A very small buffer can hold fewer than four bytes, and writing the whole word would run
    // past its end.
    const size_t checkBytes = size_t(std::min<int64_t>(4, _buffer->GetDataSize()));
    for (int attempt = 0; attempt < 2; ++attempt, check = ~check) {
        std::memcpy(data, &check, checkBytes);
        if (const SPErr err = read())
            return int16_t(err);
        // A changed word ends the loop, so the channels are normally read once; the second read
        // happens just when the first left the word as it was.
        if (std::memcmp(data, &check, checkBytes) != 0)
            break;
        if (attempt == 1)
            return -1;
    }

    // Only the piece read is shown: the buffer may be larger than it, and
    // what lies beyond belongs to no part of this draw.
    image.bounds = VRect{0, 0, height, width};
    _draw->CustomDisplayPixels(image, left, top, DisplayMode(mode, channels.count), drawPort, drawData);
    return 0;
}

int16_t CPILayerDrawer::DrawLayerA(CPILayerPort* port, TChannelMap* map, int mode, const VRect* source,
                                   const VRect* destination, void* drawPort, char* drawData)
{
    // Tested before the arguments, so without a drawing context even null arguments answer 0.
    if (!_draw)
        return 0;
    if (!port || !map || !source || !destination)
        return -109;
    if (Empty(*source) || Empty(*destination))
        return 0;
    return Guarded([&] {
        const int32_t width = destination->right - destination->left;
        const int32_t height = destination->bottom - destination->top;
        _useBuffer(VRect{0, 0, height, width}, TChannels(port, *map).count);
        return _drawPiece(port, *map, mode, *source, width, height, destination->left, destination->top,
                          drawPort, drawData);
    });
}

int16_t CPILayerDrawer::DrawLayerT(CPILayerPort* port, TChannelMap* map, int mode, const VRect* source,
                                   const VRect* destination, void* drawPort, char* drawData)
{
    if (!_draw)
        return 0;
    if (!port || !map || !source || !destination)
        return -109;
    return _drawTiles(port, *map, mode, nullptr, *source, *destination, drawPort, drawData);
}

int16_t CPILayerDrawer::DrawLayerS(CPILayerPort* port, TChannelMap* map, int mode, CBitMap2D* status,
                                   const VRect* source, const VRect* destination, void* drawPort,
                                   char* drawData)
{
    if (!_draw)
        return 0;
    if (!port || !map || !status || !source || !destination)
        return -109;
    return _drawTiles(port, *map, mode, status, *source, *destination, drawPort, drawData);
}

int16_t CPILayerDrawer::_drawTiles(CPILayerPort* port, const TChannelMap& map, int mode, CBitMap2D* status,
                                   const VRect& source, const VRect& destination, void* drawPort,
                                   char* drawData)
{
    if (Empty(source) || Empty(destination))
        return 0;
    return Guarded([&]() -> int16_t {
        const TChannels channels(port, map);
        if (channels.count <= 0)
            return -1;
        const int32_t factor = Reduction(channels.size, source, destination);
        // Dividing a side of one pixel by 2 gives 0, and the walk needs steps of at least one.
        const int32_t tw = std::max(1, channels.size.h / factor), th = std::max(1, channels.size.v / factor);
        const double rateH = double(destination.right - destination.left) / (source.right - source.left);
        const double rateV = double(destination.bottom - destination.top) / (source.bottom - source.top);
        // Sized once for a full divided tile, rounded up, so that smaller pieces at the edges
        // reuse it: 100 rows at a rate of 1/3 need 34.
        _useBuffer(VRect{0, 0, int32_t(std::ceil(th * rateV)), int32_t(std::ceil(tw * rateH))},
                   channels.count);

        TUnlockScope<CBitMap2D> unlock(status, true);
        const CProportionalVRects mapping(source, destination);
        const qelTypes::VPoint origin = channels.origin;
        VRect tile{};
        UImageIterator::InitialVRect(source, tile, tw, th, origin.h, origin.v);
        do {
            if (status) {
                // The walk runs over divided tiles, but the status has one bit per full tile. With
                // 256-pixel tiles and factor 2, tw is 128; a piece 384 pixels from the origin
                // gives 384 / 128 = 3, then 3 / 2 = 1, the full tile from 256 to 511.
                const int32_t column = (tile.left - origin.h) / tw / factor;
                const int32_t row = (tile.top - origin.v) / th / factor;
                // In a do-while loop, continue jumps to the condition, so a skipped tile still
                // moves the walk on.
                if (!status->GetBit(row, column))
                    continue;
            }
            const VRect screen = mapping.GetDestination(tile);
            if (Empty(screen))
                continue;
            const int16_t code =
                _drawPiece(port, map, mode, tile, screen.right - screen.left, screen.bottom - screen.top,
                           screen.left, screen.top, drawPort, drawData);
            // The first failing piece ends the draw; pieces already shown stay on screen.
            if (code != 0)
                return code;
        } while (UImageIterator::NextVRect(source, tile, tw, th, origin.h, origin.v, true));
        return 0;
    });
}
