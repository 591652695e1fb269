#pragma once

// Every object the host hands out (descriptor, reference, list, ZString,
// handle, buffer, port, colour) is a record in this store, found by the
// address the caller holds. Each routine looks its argument up before
// touching it: an unknown, freed or wrong-kind pointer is never dereferenced,
// the call answers -50 and the misuse is journaled (strict mode aborts).
//
// Ownership: an object made for a caller belongs to that caller until it
// frees it; the host's own objects (resource handles, descriptors handed to
// notifiers) belong to the host and are never reported as leaks.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace qelhost {

enum class ObjectKind { Descriptor, Reference, List, ZString, Handle, Buffer, Port, Color, Token };
const char* kindName(ObjectKind kind);

struct HostObject {
    virtual ~HostObject() = default;
};

class ObjectStore {
public:
    // Reports a misuse (routine, what went wrong); set by the host.
    std::function<void(const std::string&)> onMisuse;

    // Registers an object under `address` (the object itself when null).
    void* add(ObjectKind kind, std::unique_ptr<HostObject> object, const std::string& owner,
              const void* address = nullptr);

    // The object at `address` of that kind, or null after reporting the misuse.
    HostObject* find(const void* address, ObjectKind kind, const char* routine);
    template <class T> T* get(const void* address, ObjectKind kind, const char* routine)
    {
        return static_cast<T*>(find(address, kind, routine));
    }
    // Frees the object; false (after reporting) when it is not a live object of that kind.
    bool remove(const void* address, ObjectKind kind, const char* routine);
    // Hands a live object to another owner.
    void setOwner(const void* address, const std::string& owner);
    bool alive(const void* address) const { return _records.count(address) != 0; }
    // The live object's serial number, 0 when there is none. The allocator
    // reuses addresses, so two moments hold the same object only when both
    // the address and the serial agree.
    uint64_t serialOf(const void* address) const
    {
        const auto it = _records.find(address);
        return it == _records.end() ? 0 : it->second.serial;
    }

    // Objects not owned by the host that are still alive, one line each.
    std::vector<std::string> leaks() const;
    size_t count(ObjectKind kind) const;
    // Drops everything (at host shutdown).
    void clear();

private:
    struct Record {
        ObjectKind kind;
        std::string owner;
        uint64_t serial;
        std::unique_ptr<HostObject> object;
    };
    void misuse(const std::string& what);

    std::unordered_map<const void*, Record> _records;
    std::unordered_map<const void*, ObjectKind> _freed;
    uint64_t _serial = 0;
};

} // namespace qelhost
