/*
 * Keeps a process-wide table, under one mutex, of live addresses and of registered operations by
 * kind. TLiveObject ties an entry to a scope: its constructor adds it and its destructor takes it
 * away. Repeated adds are kept as separate entries, so nested lendings of one address end
 * independently.
 */
#include "ULiveObjects.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <vector>

namespace {

struct TEntry {
    uint32_t kind;
    size_t size;
};

struct TTable {
    std::mutex lock;
    // A multimap, because one address may be present several times, under one kind or several.
    std::multimap<const void*, TEntry> objects;
    std::map<uint32_t, std::vector<const void*>> operations;
};

TTable& table()
{
    static TTable* instance =
        new TTable; // lives as long as the process: static destructors still remove entries
    return *instance;
}

} // namespace

void ULiveObjects::Add(uint32_t kind, const void* address, size_t size)
{
    if (!address)
        return;
    TTable& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    t.objects.emplace(address, TEntry{kind, size});
}

void ULiveObjects::Remove(uint32_t kind, const void* address)
{
    if (!address)
        return;
    TTable& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    auto [first, last] = t.objects.equal_range(address);
    for (auto it = first; it != last; ++it)
        if (it->second.kind == kind) {
            t.objects.erase(it);
            return;
        }
}

bool ULiveObjects::Holds(uint32_t kind, const void* address, size_t size)
{
    if (!address)
        return false;
    TTable& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    auto [first, last] = t.objects.equal_range(address);
    // One large enough entry of the kind is sufficient: an address added with 8 and with 32 bytes
    // passes for 16.
    return std::any_of(first, last,
                       [&](const auto& e) { return e.second.kind == kind && e.second.size >= size; });
}

void ULiveObjects::AddOperations(uint32_t kind, const void* operations)
{
    if (!operations)
        return;
    TTable& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    t.operations[kind].push_back(operations);
}

void ULiveObjects::RemoveOperations(uint32_t kind, const void* operations)
{
    TTable& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    auto it = t.operations.find(kind);
    if (it == t.operations.end())
        return;
    auto& list = it->second;
    // Searched from the back so that the newest of equal registrations goes. The step with next
    // and base turns the reverse iterator into a forward one on the same element.
    const auto found = std::find(list.rbegin(), list.rend(), operations);
    if (found != list.rend())
        list.erase(std::next(found).base());
}

const void* ULiveObjects::Operations(uint32_t kind)
{
    TTable& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    auto it = t.operations.find(kind);
    // A list emptied by removals stays in the map, so it is treated like a kind that was never
    // registered.
    return it == t.operations.end() || it->second.empty() ? nullptr : it->second.back();
}

TLiveObject::TLiveObject(uint32_t kind, const void* address, size_t size) : _kind(kind), _address(address)
{
    ULiveObjects::Add(kind, address, size);
}

TLiveObject::~TLiveObject()
{
    ULiveObjects::Remove(_kind, _address);
}
