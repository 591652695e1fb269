#pragma once

// The inventory of a host document as the document information gives it:
// its identifier, sizes in whole pixels, resolution in pixels per inch as
// the host gives it, the host's colour-mode enumeration value ('RGBC',
// 'Mlth', ...), depth in bits and its channel, layer and path counts.

#include <cstdint>

struct TDocumentInfo {
    int32_t documentID;
    double width;
    double height;
    double resolution;
    uint32_t mode;
    int32_t depth;
    int32_t channelCount;
    int32_t layerCount;
    int32_t pathCount;
    uint8_t isDirty;
    uint8_t hasBackground;
};
