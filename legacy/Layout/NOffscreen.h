#pragma once

// An RGB pixel buffer with a drawing surface over it, handing out one
// NDrawer at a time. Mode 0: four bytes a pixel, alpha, red, green, blue,
// colours premultiplied; mode 2: three bytes, red, green, blue. Rows have no
// padding and lie bottom-up: memory row 0 holds the drawing's last row.
// Resolution is in pixels per inch (72 unless given).
//
// The pixel memory stays at one place for the offscreen's life. Drawing
// goes to a cairo surface made from the memory when first needed and kept
// between drawers, so a preview drawn tile by tile converts its pixels
// once, not at every tile. The memory is brought up to date from the
// surface when it is accessed; a pixel-memory access taken while a drawer
// is out sees the drawing so far, and what an access writes reaches the
// surface when it ends. Snapshots are copies of the surface.
//
// A mode other than 0 and 2, or a negative or oversized pixel size, makes
// the constructor throw the plain integer -1.

#include "NDrawerTypes.h"

#include <cstdint>
#include <vector>

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

class NDrawer;

class NOffscreen {
public:
    NOffscreen(long width, long height, long mode);
    NOffscreen(long width, long height, float resolution, long mode);
    // Mode 0 copies at the source's size and resolution.
    NOffscreen(const NOffscreen& source);
    NOffscreen(const NOffscreen& source, long width, long height);
    NOffscreen& operator=(const NOffscreen&) = delete;
    virtual ~NOffscreen();

    long GetWidth() const { return _width; }
    long GetHeight() const { return _height; }
    float GetResolution() const { return float(_resolution); }
    long GetByteWidth() const { return _bytesPerRow; }
    long GetBitsPerPixel() const { return _bitsPerPixel; }
    long GetMode() const { return _mode; }

    void* BeginBaseAddressAccess();
    void EndBaseAddressAccess();

    NDrawer* BeginDrawer();
    void EndDrawer(NDrawer* drawer);
    NDrawer* CurrentDrawer() const { return _drawer; }

    // A new cairo image surface of the pixels with the drawing's top row
    // first (what images and copies are drawn from); the caller destroys it.
    cairo_surface_t* CreateSnapshot() const;

private:
    friend void _copyOffscreen(const NOffscreen& source, NOffscreen& destination, const NPoint<long>& point);
    friend void _copyOffscreen(const NOffscreen& source, NOffscreen& destination, const NRect<long>& rect);

    void _create(long width, long height, double resolution, long mode);
    void _syncFromSurface() const;
    // The surface over the memory, made from it when there is none yet;
    // null when cairo cannot make one.
    cairo_surface_t* _ensureSurface();
    void _dropSurface();
    void _paint(const NOffscreen& source, double x, double y, double width, double height);

    long _mode = 0;
    long _width = 0;
    long _height = 0;
    long _bytesPerRow = 0;
    long _bitsPerPixel = 0;
    double _resolution = 72.0;
    std::vector<uint8_t> _memory;
    int32_t _accessCount = 0;
    int32_t _drawerCount = 0;
    NDrawer* _drawer = nullptr;
    cairo_surface_t* _surface = nullptr; // the pixels in cairo's form, when made
    mutable bool _memoryStale = false;   // the surface holds drawing the memory lacks
    cairo_t* _context = nullptr;
};

// Draws the source's pixels straight onto the destination's surface, not
// through a drawer: at the point at the source's own size, or scaled into
// the rectangle.
void _copyOffscreen(const NOffscreen& source, NOffscreen& destination, const NPoint<long>& point);
void _copyOffscreen(const NOffscreen& source, NOffscreen& destination, const NRect<long>& rect);
