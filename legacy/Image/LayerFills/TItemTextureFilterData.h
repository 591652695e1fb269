#pragma once

// TItemTextureFilterData: the texture of one visible coloration item of the
// colour sampler layer. For an item coloured by an image file it holds the
// small chain that reads the file and converts it to the coloration's colour
// space (owned, built on first need), the shared image rectangle that chain
// filled (its pixels, transparency plane and key) and the file's repeat
// tile, scaled to the document, with the texture's origin in document pixels
// at the view's rate and its repeat mode. While ready the record holds one
// reference on its shared rectangle.

#include "TImageRectSharedItem.h"
#include "qelRapport.h"
#include "qelTypes.h"

#include <cstdint>

class CColorationItem;
class CPILayerConvertColorProfile;
class CPILayerFileSharedReader;
class CPILayerFilterCTNR;

struct TItemTextureFilterData {
    CColorationItem* item = nullptr;
    uint8_t ready = 0;
    int16_t channelMethod = 1;
    CPILayerFilterCTNR* chain = nullptr;
    CPILayerFileSharedReader* reader = nullptr;
    CPILayerConvertColorProfile* convert = nullptr;
    qelTypes::TImageRect rect{};
    int16_t transparencyPlane = -1;
    qelTypes::TVRapportInfo rapport{};
    TImageRectSharedKey key;
    int32_t originH = 0, originV = 0;
    int32_t repeatMode = 0;
};
