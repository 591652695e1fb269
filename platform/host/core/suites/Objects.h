#pragma once

// The records behind the opaque pointers of the suites, and the helpers the
// suite entries share to make, find and read them. Finders throw HostError
// -50 (after the store has journaled the misuse) for a pointer that is not a
// live object of the kind.

#include <string>

#include "../Host.h"
#include "../LentMergedImage.h"
#include "QelHandles.h"
#include "qelsdk/ASZString.h"

namespace qelhost {

struct DescriptorObject : HostObject {
    Descriptor value;
};
struct ReferenceObject : HostObject {
    Reference value;
};
struct ListObject : HostObject {
    List value;
};
struct ZStringObject : HostObject {
    std::u16string text;
    int refs = 1;
};
struct HandleObject : HostObject {
    qelmemory::Handle handle = nullptr;
    int locks = 0;
    ~HandleObject() override { qelmemory::DisposeHandle(handle); }
};
struct BufferObject : HostObject {
    std::vector<char> bytes;
};
struct ColorObject : HostObject {
    int16_t space = 0;
    uint8_t c[4] = {0, 0, 0, 0};
};
struct PortObject : HostObject {
    std::weak_ptr<Plane> view; // a document plane
    // A channel of a merged image lent to a filter call, made when first read.
    std::shared_ptr<LentMergedImage> lent;
    size_t lentChannel = 0;
    // A plane of its own (New): its samples are all 0 until the plane is
    // first asked for, which makes it, so a port never written holds no
    // pixel memory (as a host's tiled memory commits a tile when it is
    // first written).
    mutable PlanePtr own;
    int32_t ownDepth = 0; // not 0: a port of its own, its plane made or not
    bool writable = false;
    VRect bounds{};
    VPoint tileOrigin{};
    // Traffic and injected failures (ChannelPortTraffic.h).
    int64_t reads = 0, writes = 0;
    int64_t failReadAt = 0, failWriteAt = 0;
    int16_t failReadCode = 0, failWriteCode = 0;
    PlanePtr plane() const
    {
        if (lent)
            return lent->plane(lentChannel);
        if (!own && ownDepth)
            own =
                std::make_shared<Plane>(bounds.right - bounds.left, bounds.bottom - bounds.top, ownDepth, 0);
        return own ? own : view.lock();
    }
    // A port of its own whose plane is not made yet: every sample is 0.
    bool blank() const { return !own && ownDepth; }
    // Whether a write goes into a plane of a document.
    bool overDocument() const { return !ownDepth && !lent; }
};

PIActionDescriptor newDescriptor(Host& host, Descriptor value);
Descriptor& descriptorOf(Host& host, PIActionDescriptor d, const char* routine);
PIActionReference newReference(Host& host, Reference value);
Reference& referenceOf(Host& host, PIActionReference r, const char* routine);
PIActionList newList(Host& host, List value);
List& listOf(Host& host, PIActionList l, const char* routine);
ASZString newZString(Host& host, std::u16string text);
ZStringObject& zstringOf(Host& host, ASZString z, const char* routine);
// A new host handle holding the bytes; owned by `owner` ("host" for the host's own).
Handle newHandle(Host& host, const std::string& bytes, const std::string& owner);
HandleObject& handleOf(Host& host, Handle h, const char* routine);
std::string handleBytes(Host& host, Handle h, const char* routine);
void disposeHandle(Host& host, Handle h, const char* routine);

// An alias handle's bytes for a path, and the path an alias holds (UTF-8
// byte-order marks dropped wherever they stand); HostError -50 for bytes that are no alias.
std::string aliasBytes(const std::string& utf8Path);
std::string aliasPath(const std::string& bytes);

// UTF-8 to UTF-16 (bytes that are not UTF-8 are taken as Latin-1) and back.
std::u16string utf16FromUtf8(const std::string& bytes);
std::string utf8FromUtf16(const std::u16string& text);

// The item under the key: HostError -1701 when absent, -1703 when its type is not one of `types`.
const Item& itemOf(const Descriptor& d, uint32_t key, std::initializer_list<uint32_t> types);
const Item& itemAt(const List& l, uint32_t index, std::initializer_list<uint32_t> types);

// Writes text and terminator into a buffer of `size` bytes; -50 when it does not fit.
void copyOut(const std::string& text, char* buffer, uint32_t size);
void requireOut(const void* p);

} // namespace qelhost
