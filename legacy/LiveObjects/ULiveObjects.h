#pragma once

// The objects of this process whose addresses may travel between plug-ins,
// by kind. A plug-in hands another (through the host's actions) the address
// of one of its objects as a number; a number that arrives from a script, a
// file or a forged descriptor names nothing, so the receiver uses an address
// only while this table holds it with the kind and at least the size the
// receiver needs. Objects that live for such calls register themselves while
// they live (the layer ports); a caller lends plain records and variables
// (a repeat record, a channel map, a handle variable) for the length of one
// call (TLiveObject). Gone from the table, an address names nothing again.
//
// The table also keeps, by kind, the operations that the code owning a kind
// of object registers when it is loaded, so a receiver that cannot link that
// code (the host) still works on such an object: the latest registration
// still present answers.
//
// One table per process: this is a shared library that every deliverable
// links (deliverables keep private copies of the static libraries), and its
// entries are exported. A mutex keeps the table whole; the addresses it
// holds are checked and used on the caller's thread during its call.
//
// Kinds are four-character codes; the ones the services between plug-ins
// read are below, later plug-ins add their own.

#include <cstddef>
#include <cstdint>

#define QEL_LIVE_API __attribute__((visibility("default")))

// A kind from its four characters.
constexpr uint32_t LiveKind(const char (&c)[5])
{
    return uint32_t(uint8_t(c[0])) << 24 | uint32_t(uint8_t(c[1])) << 16 | uint32_t(uint8_t(c[2])) << 8 |
           uint32_t(uint8_t(c[3]));
}

class QEL_LIVE_API ULiveObjects {
public:
    ULiveObjects() = delete;

    static constexpr uint32_t kLayerPort = LiveKind("LPrt");        // CPILayerPort
    static constexpr uint32_t kChannelMap = LiveKind("CMap");       // qelTypes::TChannelMap
    static constexpr uint32_t kRepeatTile = LiveKind("VRap");       // qelTypes::TVRapportInfo
    static constexpr uint32_t kRepeatSettings = LiveKind("RpIn");   // qelTypes::TRepeatInfo
    static constexpr uint32_t kProgress = LiveKind("Prgs");         // CStProgress
    static constexpr uint32_t kMemoryController = LiveKind("MemC"); // CMemoryController
    static constexpr uint32_t kVariable64 = LiveKind("Var8");       // a 64-bit variable: a handle or a count
    static constexpr uint32_t kHandleList = LiveKind("HLst");       // CList of handles

    // The object at `address` of `size` bytes is live under `kind`. An
    // address may be added more than once; each Remove takes one away.
    // A null address is ignored.
    static void Add(uint32_t kind, const void* address, size_t size);
    static void Remove(uint32_t kind, const void* address);
    // True when an object of the kind starts at the address and is at least
    // `size` bytes long.
    static bool Holds(uint32_t kind, const void* address, size_t size);

    // The operations of a kind (a table whose type the kind's owner and its
    // users share); the latest one added and not removed, or null.
    static void AddOperations(uint32_t kind, const void* operations);
    static void RemoveOperations(uint32_t kind, const void* operations);
    static const void* Operations(uint32_t kind);
};

// An object lent under a kind while this lives (nothing for a null address).
class QEL_LIVE_API TLiveObject {
public:
    TLiveObject(uint32_t kind, const void* address, size_t size);
    ~TLiveObject();
    TLiveObject(const TLiveObject&) = delete;
    TLiveObject& operator=(const TLiveObject&) = delete;

private:
    uint32_t _kind;
    const void* _address;
};
