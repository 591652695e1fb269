#pragma once

// CPIChannelPort: one channel of a layer port: its host channel type, name,
// depth, alpha ID and bounds, and the host channel port that holds its
// pixels. The host port exists only while the bounds are not empty; every
// change of bounds drops the pixels and asks the host for a new port. The
// tile size is 128 x 128 unless fixed; an unfixed size follows the host
// port's tiling grid.

#include "BItemList.h"
#include "qelTypes.h"

#include "qelsdk/PIChannelPorts.h"

#include <cstdint>

class CPIChannelPort : public BItemList {
public:
    using VRect = qelTypes::VRect;
    using VPoint = qelTypes::VPoint;

    CPIChannelPort(PSChannelPortsSuite1* suite, int16_t type, const char* name, int32_t depth, uint32_t alphaID);
    CPIChannelPort(PSChannelPortsSuite1* suite, int16_t type, const char* name, int32_t depth,
                   const VPoint& tileSize, uint32_t alphaID);
    ~CPIChannelPort() override;

    virtual PSChannelPortsSuite1* GetChannelPortsSuite() const { return _suite; }
    // 0, or the host's error (the bounds then stay as they were).
    virtual int16_t SetBounds(const VRect& bounds);
    virtual VRect GetBounds() const { return _bounds; }
    virtual void SetAlphaID(uint32_t id) { _alphaID = id; }
    virtual uint32_t GetAlphaID() const { return _alphaID; }
    virtual int16_t GetType() const { return _type; }
    virtual const char* GetName() const { return _name; }
    virtual int32_t GetDepth() const { return _depth; }
    virtual VPoint GetTileOrigin() const { return _tileOrigin; }
    virtual void SetTileSize(const VPoint& size);
    virtual VPoint GetTileSize() const { return _tileSize; }
    virtual PIChannelPort GetPIChannelPort() const { return _port; }

    void InitChannelPort(PSChannelPortsSuite1* suite, int16_t type, const char* name, int32_t depth,
                         const VPoint& tileSize, uint32_t alphaID);
    void DisposeChannelPort();

    static constexpr int kNameBytes = 258;

private:
    PSChannelPortsSuite1* _suite = nullptr;
    VRect _bounds{};
    int32_t _depth = 0;
    int16_t _type = 0;
    char _name[kNameBytes]{};
    uint32_t _alphaID = 0;
    PIChannelPort _port = nullptr;
    VPoint _tileOrigin{};
    VPoint _tileSize{128, 128};
    bool _tileSizeFixed = false;
};
