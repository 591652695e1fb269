#pragma once

// The host handles of the document resources calls, through the plug-in's
// handle suite: a handle made and filled from bytes, the bytes of a handle
// the host lends, and a handle disposed at the end of a scope.

#include "qelsdk/SPTypes.h"

#include <cstddef>
#include <string>

namespace psresources {

// A new handle holding the bytes; null when the host gives none.
Handle NewFilledHandle(const void* bytes, size_t size);
// The bytes of a handle (its whole size); empty for null.
std::string HandleBytes(Handle h);

class TOwnedHandle {
public:
    explicit TOwnedHandle(Handle h = nullptr) : _h(h) {}
    ~TOwnedHandle();
    TOwnedHandle(const TOwnedHandle&) = delete;
    TOwnedHandle& operator=(const TOwnedHandle&) = delete;
    Handle& get() { return _h; }
    explicit operator bool() const { return _h != nullptr; }

private:
    Handle _h;
};

constexpr int16 kNoMemory = -108;
constexpr int16 kNoResource = -109;

} // namespace psresources
