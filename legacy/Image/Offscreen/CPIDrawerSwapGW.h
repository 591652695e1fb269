#pragma once

// CPIDrawerSwapGW: a drawer for a scrolling view of a larger source (a
// layer's pixels, a ruler). It keeps a picture of the view's size (32
// pixels more each way with the margin flag) and, when the view moves,
// shifts what it already holds and redraws only the uncovered strips
// (above, left, right, below, in that order), at once (UpdateOffscreen) or
// piece by piece (UpdateOffscreenInit, then UpdateOffscreenNext from a
// timer until done). Strips are in source coordinates; the rates map them
// to view coordinates, and a picture coordinate is a view coordinate minus
// the last destination's top-left. A view of another size, a full request
// or a move without overlap redraws everything.
//
// Codes are the host's short error codes from PrepareDraw and UpdateDraw;
// the first one stops the update, keeping what was drawn so far.

#include "CProportionalVRects.h"
#include "qelTypes.h"

#include <cstdint>

class NDrawer;
class NOffscreen;

class CPIDrawerSwapGW {
public:
    using VRect = qelTypes::VRect;

    explicit CPIDrawerSwapGW(unsigned char margin) { InitDrawerSwapGW(margin); }
    virtual ~CPIDrawerSwapGW() { DisposeDrawerSwapGW(); }
    CPIDrawerSwapGW(const CPIDrawerSwapGW&) = delete;
    CPIDrawerSwapGW& operator=(const CPIDrawerSwapGW&) = delete;

    virtual void SetRate(VRect* source, VRect* destination);
    virtual int16_t UpdateOffscreen(const VRect* source, const VRect* destination, const VRect* view,
                                    unsigned char full, void* data);
    virtual int16_t UpdateOffscreenInit(const VRect* source, const VRect* destination, const VRect* view,
                                        unsigned char full, void* data);
    virtual int16_t UpdateOffscreenNext(VRect* source, VRect* destination, unsigned char* done, void* data);
    virtual int16_t DrawOffscreen(int16_t h, int16_t v, NDrawer* drawer);
    // Prepares the whole of a rectangle for drawing.
    virtual int16_t PrepareDraw(const VRect* source, const VRect* destination, void* data) = 0;
    // The next piece of a strip after `piece` (empty at the start), with its
    // place in the picture; an empty piece when the strip is finished.
    virtual int16_t PrepareDraw(const VRect* strip, const VRect* stripDestination, VRect* piece,
                                VRect* pieceDestination, void* data) = 0;
    virtual int16_t UpdateDraw(const VRect* source, const VRect* destination, NDrawer* drawer,
                               void* data) = 0;

    void InitDrawerSwapGW(unsigned char margin);
    void DisposeDrawerSwapGW();

    NOffscreen* GetOffscreen() const { return _offscreen; }
    // The strips still to draw (above, left, right, below), in source coordinates.
    const VRect& PendingStrip(int index) const { return _strips[index]; }
    bool IsDone() const { return _done != 0; }

protected:
    // The rates strips are mapped with (SetRate's, or the first progressive update's).
    const CProportionalVRects& Rates() const { return _rates; }

private:
    enum class Plan { Full, Strips, Failed };
    // Steps shared by both updates: the picture made or kept, shifted when
    // the view moved; the strips to draw when it was shifted.
    Plan _prepare(const VRect& source, const VRect& destination, const VRect& view, bool full,
                  const CProportionalVRects& rates, VRect strips[4], int16_t& err);
    void _shift(int32_t dv, int32_t dh);
    int16_t _draw(const VRect& source, const VRect& destination, void* data);
    VRect _inPicture(const CProportionalVRects& rates, const VRect& source,
                     const VRect& lastDestination) const;

    unsigned char _margin = 0;
    NOffscreen* _offscreen = nullptr;
    int64_t _width = 0;
    int64_t _height = 0;
    VRect _lastSource{};
    VRect _lastDestination{};
    unsigned char _done = 1;
    int64_t _index = 0;
    VRect _strips[4]{};
    VRect _piece{};
    VRect _pieceDestination{};
    CProportionalVRects _rates;
};
