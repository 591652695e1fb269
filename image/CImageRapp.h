#pragma once

// CImageRapp: reads single pixels of an image that repeats as a tile. The
// repeat record (TVRapportInfo) gives the tile rectangle, the repeat area and
// the shift of the repeat: with its first byte set each row of tiles is
// shifted right against the row above (brick), else each column of tiles is
// shifted down against the column to its left (half drop), by
// tile size * numerator / denominator pixels (numerator mod tile size when
// the denominator is 0). Without a record the default repeat of the image's
// size is taken (shift 1/1, area three tiles each way, at most 30000).
//
// GetPixel(x, y) reads the pixel at (x - originX, y - originY) of the repeat,
// one byte a plane, and answers true; mode 0 repeats without bound, mode 1
// only inside the repeat area, mode 2 shows the tile alone. Positions outside
// what the mode allows, unknown modes, an empty tile and positions that would
// fall outside the image's own pixels answer false and write nothing.
//
// The reader keeps copies of both records; the pixels stay the caller's.
// Read-only after set-up: any number of threads may call GetPixel.

#include "qelRapport.h"
#include "qelTypes.h"

#include <cstdint>

class CImageRapp {
public:
    using TImageRect = qelTypes::TImageRect;
    using TVRapportInfo = qelTypes::TVRapportInfo;

    static constexpr long kRepeatUnbounded = 0;
    static constexpr long kRepeatInArea = 1;
    static constexpr long kTileOnly = 2;

    CImageRapp();
    CImageRapp(TImageRect* image, TVRapportInfo* repeat);
    virtual ~CImageRapp() = default;

    virtual void SetImageRect(TImageRect* image, TVRapportInfo* repeat);
    virtual bool GetPixel(long x, long y, unsigned char* out, long originX, long originY, long mode);

    // The shift in pixels that the set-up derived.
    int64_t Shift() const { return _shift; }

private:
    TImageRect _image{};
    TVRapportInfo _repeat{};
    bool _brick = false;
    int64_t _tileWidth = 0;
    int64_t _tileHeight = 0;
    int64_t _numerator = 0;
    int64_t _denominator = 0;
    int64_t _shift = 0;
    int64_t _areaWidth = 0;
    int64_t _areaHeight = 0;
};
