#pragma once

// The key of a shared filtered rectangle and the snapshot an entry hands
// out (copied whole). The snapshot's addresses (pixels, mask) stay valid only
// while the entry holds a reference.
//
// Key: an identifier (the colour sampler uses the checksum of the file's
// path); the rectangle in document pixels at the key's rate; the channel map
// (compared by mode, the seven channel sets and the plane map); the host mode
// value the chain is prepared for; the rate; a name of up to 256 characters
// (a longer one is kept empty). Two names match when both are empty or both
// are equal.

#include "LayerProcsSupport.h"
#include "qelTypes.h"

#include <cstdint>

struct TImageRectSharedKey {
    static constexpr size_t kNameSize = 257; // 256 characters and a zero

    uint32_t identifier = 0;
    qelTypes::VRect rect{};
    qelTypes::TChannelMap map{};
    int64_t value = 0;
    double rate = 1.0;
    char name[kNameSize] = {};

    TImageRectSharedKey() = default;
    TImageRectSharedKey(uint32_t identifier, const qelTypes::VRect& rect, const qelTypes::TChannelMap& map,
                        int64_t value, double rate, const char* name);

    // The name kept as the key holds it.
    void SetName(const char* text);
    // The whole key but the identifier.
    bool SameRequest(const qelTypes::VRect& r, const qelTypes::TChannelMap& m, int64_t v, double rt,
                     const char* n) const;
    bool operator==(const TImageRectSharedKey& other) const;

    static bool SameMap(const qelTypes::TChannelMap& a, const qelTypes::TChannelMap& b);
};

struct TImageRectSharedItem {
    int64_t refCount = 0;
    uint32_t identifier = 0;
    qelTypes::TImageRect imageRect{};
    layerprocs::TTransparencyView mask;
    int16_t transparencyPlane = -1;
    qelTypes::VRect rect{};
    qelTypes::TChannelMap map{};
    int64_t value = 0;
    char name[TImageRectSharedKey::kNameSize] = {};
    double rate = 1.0;
    uint32_t lastUse = 0;
};
