/*
 * Manages the lifetime of one host channel port. Both constructors go through InitChannelPort,
 * which records the description but asks the host for nothing. SetBounds then replaces the port,
 * and the destructor releases it through the suite.
 */
#include "CPIChannelPort.h"

#include <cstring>

namespace {

bool sameRect(const qelTypes::VRect& a, const qelTypes::VRect& b)
{
    return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

} // namespace

CPIChannelPort::CPIChannelPort(PSChannelPortsSuite1* suite, int16_t type, const char* name, int32_t depth,
                               uint32_t alphaID)
{
    InitChannelPort(suite, type, name, depth, VPoint{0, 0}, alphaID);
}

CPIChannelPort::CPIChannelPort(PSChannelPortsSuite1* suite, int16_t type, const char* name, int32_t depth,
                               const VPoint& tileSize, uint32_t alphaID)
{
    InitChannelPort(suite, type, name, depth, tileSize, alphaID);
}

CPIChannelPort::~CPIChannelPort()
{
    DisposeChannelPort();
}

// Clears _port without releasing it, so a port already held must go through DisposeChannelPort
// first. A tile size with either part zero counts as unfixed.
void CPIChannelPort::InitChannelPort(PSChannelPortsSuite1* suite, int16_t type, const char* name, int32_t depth,
                                     const VPoint& tileSize, uint32_t alphaID)
{
    _suite = suite;
    _type = type;
    _depth = depth;
    _alphaID = alphaID;
    _bounds = VRect{};
    _port = nullptr;
    _tileOrigin = VPoint{0, 0};
    std::memset(_name, 0, sizeof _name);
    // The buffer was zeroed and its last byte is left alone, so a name of 258 characters or more
    // is cut to 257 and still ends in zero.
    if (name)
        std::strncpy(_name, name, kNameBytes - 1);
    _tileSizeFixed = tileSize.v != 0 && tileSize.h != 0;
    _tileSize = _tileSizeFixed ? tileSize : VPoint{128, 128};
}

void CPIChannelPort::DisposeChannelPort()
{
    if (_port && _suite)
        _suite->Dispose(_port);
    _port = nullptr;
}

void CPIChannelPort::SetTileSize(const VPoint& size)
{
    _tileSize = size;
    _tileSizeFixed = true;
}

int16_t CPIChannelPort::SetBounds(const VRect& bounds)
{
    // Equal bounds keep the present port and its pixels. A new object given an empty VRect{} also
    // ends here, without a port.
    if (sameRect(bounds, _bounds))
        return 0;
    DisposeChannelPort();
    if (bounds.left >= bounds.right || bounds.top >= bounds.bottom) {
        _tileOrigin = VPoint{0, 0};
        if (!_tileSizeFixed)
            _tileSize = VPoint{128, 128};
        _bounds = bounds;
        return 0;
    }
    if (!_suite)
        return -108;
    ::VRect rect{bounds.top, bounds.left, bounds.bottom, bounds.right};
    PIChannelPort port = nullptr;
    SPErr err = _suite->New(&port, &rect, _depth, true);
    if (err)
        return int16_t(err);
    ::VPoint origin{}, size{};
    err = _suite->GetTilingGrid(port, 0, &origin, &size);
    if (err) {
        // The new port is not yet in _port, so the destructor would not release it; it has to be
        // disposed here.
        _suite->Dispose(port);
        return int16_t(err);
    }
    _port = port;
    _tileOrigin = VPoint{origin.v, origin.h};
    if (!_tileSizeFixed)
        _tileSize = VPoint{size.v, size.h};
    _bounds = bounds;
    return 0;
}
