#pragma once

// The export configuration as the page-setup button hands it to the main
// dialog (message 17650): the record in memory, 584 bytes with natural
// alignment (the fields, 512 reserved bytes, the padding to a multiple of
// 8). The sender and the dialog share this header; the document keeps the
// 573-byte stored form of TExportColorationConfig.

#include "TExportColorationConfig.h"

#include <cstddef>
#include <cstdint>

struct TExportColorationConfigMsg {
    uint32_t version;
    double rate;
    double x;
    double y;
    double width;
    double height;
    int32_t unitX;
    int32_t unitY;
    int32_t unitWidth;
    int32_t unitHeight;
    uint8_t rotated;
    uint8_t reserved[512];
};

static_assert(sizeof(TExportColorationConfigMsg) == 584, "the message's configuration is 584 bytes");
static_assert(offsetof(TExportColorationConfigMsg, rate) == 8);
static_assert(offsetof(TExportColorationConfigMsg, rotated) == 64);

namespace UExportColorationConfig {

// The record's fields (the reserved bytes zero).
TExportColorationConfigMsg ToMessage(const TExportColorationConfig& config);
TExportColorationConfig FromMessage(const TExportColorationConfigMsg& message);

} // namespace UExportColorationConfig
