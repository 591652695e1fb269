#pragma once

// CPIDrawerGW: a drawer that keeps one offscreen picture of the size of the
// area it draws and redraws all of it through the subclass's UpdateDraw,
// then blits the picture into an item. The picture is kept while the area's
// size and the resolution stay the same. Codes are the host's short error
// codes: the subclass's own, or -108 for any other failure.

#include "qelTypes.h"

#include <cstdint>

class NDrawer;
class NOffscreen;

class CPIDrawerGW {
public:
    using VRect = qelTypes::VRect;

    CPIDrawerGW() { InitDrawerGW(); }
    virtual ~CPIDrawerGW() { DisposeDrawerGW(); }
    CPIDrawerGW(const CPIDrawerGW&) = delete;
    CPIDrawerGW& operator=(const CPIDrawerGW&) = delete;

    // A cleared picture of the rectangle's size at the resolution, filled
    // with the background when one is given, drawn by UpdateDraw.
    virtual int16_t UpdateOffscreen(const VRect* rect, void* data, RGBColor* background, float resolution);
    // The picture at (h, v) of the drawer; 0 without one.
    virtual int16_t DrawOffscreen(int16_t h, int16_t v, NDrawer* drawer);
    virtual NOffscreen* GetOffscreen() { return _offscreen; }
    virtual int16_t UpdateDraw(const VRect* rect, NDrawer* drawer, void* data) = 0;

    void InitDrawerGW();
    void DisposeDrawerGW();

private:
    NOffscreen* _offscreen = nullptr;
    int64_t _width = 0;
    int64_t _height = 0;
};
