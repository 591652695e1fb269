#pragma once

// TItemNTextureFilterData: what one channel filter of a coloration needs to
// lay a texture image over its colour: the coloration item, the texture's
// strength, the chain that reads and converts the texture file, the shared
// texture pixels and their key, and where and how the texture repeats over
// the document. One record per channel filter, in the coloration filter's
// order; the record is the channel filter's data while it is ready.
//
// Units: the opacity's low 8 bits are the strength (255 full); origins are
// document pixels at the run's rate; the rate is document pixels per
// texture pixel after the file's resolution and the texture's "Scale".

#include "CImageRapp.h"
#include "NString.h"
#include "qelRapport.h"
#include "qelTypes.h"

#include <cstdint>

class CPILayerFilterCTNR;
class NColorationItem;

struct TItemNTextureFilterData {
    NColorationItem* item = nullptr;
    uint8_t ready = 0;
    int32_t opacity = 0;
    int16_t method = 1;
    // Owned: a shared-file reader followed by a profile converter.
    CPILayerFilterCTNR* chain = nullptr;
    qelTypes::TImageRect imageRect{};
    int16_t transparencyIndex = -1;
    qelTypes::TVRapportInfo rapport{};
    // The shared-image key.
    uint32_t imageID = 0;
    qelTypes::VRect bounds{};
    qelTypes::TChannelMap channelMap{};
    int16_t imageMode = -1;
    double rate = 0;
    NString profileName;
    int32_t originH = 0;
    int32_t originV = 0;
    int32_t repeatMode = 0;
    CImageRapp repeater;
};
