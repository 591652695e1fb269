#pragma once

// TFileSharedItem: the snapshot a shared image file hands out, copied whole.
// Its pointers (path, port, resources, profile bytes) belong to the shared
// file and stay valid only while the file holds a reference. Resolutions
// are 16.16 fixed-point pixels per inch.

#include "qelRapport.h"

#include <cstdint>

class CPILayerPort;
class CPSRsrcController;
class NPath;

struct TFileSharedItem {
    int64_t refCount = 0;
    const NPath* path = nullptr;
    uint8_t loaded = 0;
    CPILayerPort* port = nullptr;
    CPSRsrcController* resources = nullptr;
    int32_t hres = 0;
    int32_t vres = 0;
    qelTypes::TVRapportInfo rapport{};
    qelTypes::TRepeatInfo repeat{};
    void* profile = nullptr;
    uint32_t profileSize = 0;
};
