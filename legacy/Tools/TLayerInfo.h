#pragma once

// One layer of the host document as the layer list gives it: its marked
// UTF-8 name, background flag, item index, visibility, identifier, group
// marker kind and type, selection, masks and locks (Booleans one byte, 1
// for true) and whether a group locked whole holds it.

#include <cstdint>

struct TLayerInfo {
    char name[256];
    uint8_t isBackground;
    int32_t itemIndex;
    uint8_t visible;
    int32_t layerID;
    int32_t sectionKind;
    uint32_t sectionType;
    uint8_t selected;
    uint8_t unsupported;
    uint8_t userMaskEnabled;
    uint8_t usrsFlag;
    uint8_t hasUserMask;
    uint8_t hasVectorMask;
    uint8_t hasFilterMask;
    uint8_t protectTransparency;
    uint8_t protectPosition;
    uint8_t protectComposite;
    uint8_t protectAll;
    uint8_t lockedByGroup;
    uint64_t reserved;
};
