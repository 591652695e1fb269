#pragma once

// One channel of the host document as the channel list gives it, in the
// host's channel order: its name (UTF-8 with its byte-order mark,
// NUL-terminated), item index, visibility and, for alpha and spot channels,
// their options (opacity, what the colour indicates, display colour in its
// space: 0 RGB, 1 HSB, 2 CMYK, 3 Lab, 4 gray).

#include <cstdint>

struct TChannelInfo {
    char name[256];
    int32_t itemIndex;
    uint8_t visible;
    uint8_t hasOptions;
    int32_t opacity;
    uint32_t colorIndicates;
    int16_t colorSpace;
    int16_t color[4];
    uint64_t reserved;
};
