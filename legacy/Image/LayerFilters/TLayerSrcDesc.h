#pragma once

// TLayerSrcDesc: which document layer a layer filter chain reads. The chain
// keeps it as given and hands it back whole; the dialogs pass it from their
// opener to the chain unchanged. All zero: the target layer of the current
// document.

#include <cstdint>

struct TLayerSrcDesc {
    int32_t documentID; // 0: the current document
    int32_t layerID;    // 0: the target layer
    int32_t layerIndex;
    int32_t flags;
    uint8_t reserved[48];
};

static_assert(sizeof(TLayerSrcDesc) == 64, "the layer source description is copied as a block");
