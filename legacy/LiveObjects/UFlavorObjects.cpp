/*
 * Keeps one mutex-guarded map from token to record, which registering, finding and forgetting go
 * through. Tokens come from a counter that only goes up, so a forgotten token is not handed out
 * again and finds nothing. The two forget calls share one sweep and differ only in the test they
 * give it.
 */
#include "UFlavorObjects.h"

#include <map>
#include <mutex>

namespace {

struct TRecord {
    UFlavorObjects::Kind kind;
    UFlavorObjects::TEntry entry;
};

struct TTable {
    std::mutex lock;
    std::map<uint64_t, TRecord> records;
    // Starts at 1 so that 0 stays free to mean no token.
    uint64_t next = 1;
};

TTable& table()
{
    static TTable* instance = new TTable; // lives as long as the process, used from static destructors too
    return *instance;
}

template <class Test> void erase(Test test)
{
    TTable& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    for (auto it = t.records.begin(); it != t.records.end();)
        it = test(it->second) ? t.records.erase(it) : std::next(it);
}

} // namespace

uint64_t UFlavorObjects::Register(Kind kind, void* object, const void* owner)
{
    TTable& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    // A match needs kind, object and owner alike, so two owners of one object hold separate tokens
    // and forgetting one leaves the other valid.
    for (const auto& [token, record] : t.records)
        if (record.kind == kind && record.entry.object == object && record.entry.owner == owner)
            return token;
    const uint64_t token = t.next++;
    t.records[token] = TRecord{kind, TEntry{object, owner}};
    return token;
}

bool UFlavorObjects::Find(Kind kind, uint64_t token, TEntry* entry)
{
    TTable& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    const auto it = t.records.find(token);
    if (it == t.records.end() || it->second.kind != kind)
        return false;
    if (entry)
        *entry = it->second.entry;
    return true;
}

void UFlavorObjects::Forget(const void* owner)
{
    erase([owner](const TRecord& r) { return r.entry.owner == owner; });
}

void UFlavorObjects::ForgetObject(const void* object)
{
    erase([object](const TRecord& r) { return r.entry.object == object; });
}
