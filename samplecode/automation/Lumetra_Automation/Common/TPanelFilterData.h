#pragma once

// TPanelFilterData: what the simulation layer keeps per shown panel so that
// painting needs no work the panel has not changed: the filter record, the
// loaded texture (shared by key through the image-rect shared list) with
// the key it was loaded under, the document channels of the panel's mask
// and shadows, and for image fills the reader chain that loads the texture.
// A record belongs to one panel and its fill mode; it is set up again when
// either no longer matches.

#include "CPILayerFileSharedReader.h"
#include "CPILayerFilterCTNR.h"
#include "TImageRectSharedItem.h"
#include "TLumetraFilterData.h"

#include <memory>

class CLumetraPanel;

struct TPanelFilterData {
    CLumetraPanel* panel = nullptr;
    int16_t fillMode = 0;
    int16_t valid = 0; // non-zero: painted
    std::unique_ptr<CPILayerFilterCTNR> readerChain;   // image fills: one reader
    std::unique_ptr<CPILayerFileSharedReader> reader;  // the chain's filter
    TLumetraFilterData filter{};
    uint8_t loaded = 0;
    TImageRectSharedItem item{};
    int32_t maskChannel = -1;   // -1 none
    int32_t shadowChannel = -2; // -2 none, -1 the photograph's luminance
    bool keyHeld = false;       // the key below holds a reference in the shared list
    TImageRectSharedKey key{};

    TPanelFilterData() { key.value = -1; key.rate = 0; }
};
