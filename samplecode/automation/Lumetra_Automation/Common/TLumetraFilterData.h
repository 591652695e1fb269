#pragma once

// TLumetraFilterData: what the simulation filter reads of one panel. The
// simulation layer writes it per panel and hands it to the filter whole
// (CLumetraFilter::SetFilterData copies it), so its field order is fixed.
//
// Units: the view scale turns model-grid units (document pixels) into
// destination pixels, the texture scale texture-grid units into fill-image
// pixels; angles are degrees; the square size is pixels. Colours are four
// bytes in the document's colour space (the layer converts them). Blocks are
// borrowed for one Filter call.

#include "qelRapport.h"
#include "qelTypes.h"

#include <cstddef>
#include <cstdint>

class CLumetraPanel;

namespace qellumetra {

struct TLumetraFilterData {
    CLumetraPanel* panel;             // not owned
    int16_t visibleMode;              // 1 checker pattern, 2 the panel's fill
    uint8_t highQuality;              // non-zero: textures averaged over each pixel's footprint
    uint8_t blendOverDestination;     // non-zero: the blend starts from the destination pixel
    qelTypes::TImageRect* mask;       // plane 0 of the mask channel, or null
    qelTypes::TImageRect* shadows;    // plane 0 of the shadows channel, or null
    qelTypes::TImageRect* fillImage;  // the loaded texture, or null
    int16_t fillImageMode;            // 1 grey, 2 indexed, 3 RGB, 4 CMYK
    double textureScale;              // texture-grid units to fill-image pixels
    uint8_t red[256];                 // palette of an indexed fill image
    uint8_t green[256];
    uint8_t blue[256];
    qelTypes::TRapportInfo fillRepeat; // direction, shift and tile of the fill image
    uint8_t fillColor[4];
    int16_t fillColorSpace;
    int16_t alphaPlane;   // -1: no transparency plane after the fill image's colour planes
    double angleOffset;   // degrees added to the panel's image-area angle
    double viewScale;     // model-grid units to destination pixels
    int16_t channels;     // 1 grey, 3 RGB, 4 CMYK; any other count is left untouched
    int16_t fillMode;     // the panel's: 1 and 3 image, 2 colour
    int16_t shadowSource; // -2 none, -1 the source pixel's luminance, >= 0 the shadows block
    int16_t squareSize;   // checker square side in pixels
    uint8_t color1[4];
    uint8_t color2[4];
};

static_assert(offsetof(TLumetraFilterData, visibleMode) == 8 && offsetof(TLumetraFilterData, mask) == 16 &&
                  offsetof(TLumetraFilterData, fillImageMode) == 40 &&
                  offsetof(TLumetraFilterData, textureScale) == 48 && offsetof(TLumetraFilterData, red) == 56 &&
                  offsetof(TLumetraFilterData, fillRepeat) == 824 &&
                  offsetof(TLumetraFilterData, fillColor) == 856 &&
                  offsetof(TLumetraFilterData, angleOffset) == 864 &&
                  offsetof(TLumetraFilterData, channels) == 880 && offsetof(TLumetraFilterData, color2) == 892,
              "the record travels whole between the layer and the filter");

} // namespace qellumetra

// The record's name in the plug-in; the simulation model's own filter
// record (NLumetraFilter.h) is another type and never meets this one.
using qellumetra::TLumetraFilterData;
