#pragma once

// CPILayerDrawer: puts the pixels of a layer port (usually a filter view's
// port) on screen through a drawing context, scaling the document area to
// the screen area with the host's scaled read.
//
// Every draw reads into one interlaced 8-bit buffer with one channel a port
// channel, bounds from (0, 0), kept between draws and replaced only when a
// draw needs another layout. DrawLayerA reads the whole area as one piece;
// DrawLayerT walks the port's tile grid, each tile divided by the smallest
// power of two that keeps its scaled size at most kMaxPiecePixels pixels;
// DrawLayerS does the same but draws only the tiles whose status bit (one
// bit a full tile, set = computed) is set.
//
// Before each read the first word of the buffer gets a random value; when
// it still holds it afterwards nothing was read and the draw answers -1.
// Display modes handed on: 1, 2, 3 and 9 with at least three channels, 4
// with at least four, 1 otherwise.
//
// Results are 16-bit codes: 0 (also without a drawing context, when nothing
// is drawn), -1 no channel or nothing read, host read errors as they come,
// -108 any other failure. Host thread only.

#include "qelTypes.h"

#include "qelsdk/PIChannelPorts.h"

#include <cstdint>

class CBitMap2D;
class CMemoryController;
class CPILayerPort;
class CStDraw;
class CTileBufferPlus;

class CPILayerDrawer {
public:
    using VRect = qelTypes::VRect;
    using TChannelMap = qelTypes::TChannelMap;

    // A scaled tile covers at most this many pixels.
    static constexpr int64_t kMaxPiecePixels = 4194304;

    CPILayerDrawer(PSChannelPortsSuite1* suite, CStDraw* draw, CMemoryController* controller);
    virtual ~CPILayerDrawer();
    CPILayerDrawer(const CPILayerDrawer&) = delete;
    CPILayerDrawer& operator=(const CPILayerDrawer&) = delete;

    virtual int16_t DrawLayerA(CPILayerPort* port, TChannelMap* map, int mode, const VRect* source,
                               const VRect* destination, void* drawPort, char* drawData);
    virtual int16_t DrawLayerT(CPILayerPort* port, TChannelMap* map, int mode, const VRect* source,
                               const VRect* destination, void* drawPort, char* drawData);
    virtual int16_t DrawLayerS(CPILayerPort* port, TChannelMap* map, int mode, CBitMap2D* status,
                               const VRect* source, const VRect* destination, void* drawPort, char* drawData);

    // The buffer kept between draws (none before the first).
    CTileBufferPlus* GetBuffer() const { return _buffer; }
    // The display mode handed to the drawing context for a mode and a
    // channel count.
    static int DisplayMode(int mode, int channels);
    // The power of two the tile size is divided by so that the scaled tile
    // covers at most kMaxPiecePixels pixels.
    static int32_t Reduction(const qelTypes::VPoint& tileSize, const VRect& source, const VRect& destination);

private:
    int16_t _drawTiles(CPILayerPort* port, const TChannelMap& map, int mode, CBitMap2D* status,
                       const VRect& source, const VRect& destination, void* drawPort, char* drawData);
    // Keeps the buffer when it has this layout, else makes a new one.
    void _useBuffer(const VRect& bounds, int32_t channels);
    // Reads the document rectangle into the buffer's (0, 0, size) and shows
    // it at (left, top); throws 16-bit codes.
    int16_t _drawPiece(CPILayerPort* port, const TChannelMap& map, int mode, const VRect& document,
                       int32_t width, int32_t height, int32_t left, int32_t top, void* drawPort,
                       char* drawData);

    PSChannelPortsSuite1* _suite;
    CStDraw* _draw;
    CMemoryController* _controller;
    CTileBufferPlus* _buffer = nullptr;
};
