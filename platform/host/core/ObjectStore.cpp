/*
 * Live objects sit in one map by address, and the kinds of freed addresses sit in a second, so a
 * bad pointer can be described without being dereferenced. add() takes an address out of the freed
 * map and into the live one, and remove() moves it back. find() and remove() report through
 * onMisuse before answering null or false. The store takes no lock of its own.
 */
#include "ObjectStore.h"

#include <algorithm>
#include <cstdio>

namespace qelhost {

const char* kindName(ObjectKind kind)
{
    switch (kind) {
    case ObjectKind::Descriptor:
        return "descriptor";
    case ObjectKind::Reference:
        return "reference";
    case ObjectKind::List:
        return "list";
    case ObjectKind::ZString:
        return "zstring";
    case ObjectKind::Handle:
        return "handle";
    case ObjectKind::Buffer:
        return "buffer";
    case ObjectKind::Port:
        return "port";
    case ObjectKind::Color:
        return "color";
    case ObjectKind::Token:
        return "descriptor token";
    }
    // Reached only by a value outside the enumeration. The switch has no default, so a compiler
    // can warn when a new kind is left unnamed.
    return "object";
}

void* ObjectStore::add(ObjectKind kind, std::unique_ptr<HostObject> object, const std::string& owner,
                       const void* address)
{
    const void* key = address ? address : object.get();
    // The allocator may hand out a freed address again; dropping the old mark keeps an address
    // from being live and freed at once.
    _freed.erase(key);
    // The counter is raised before use, so the first serial is 1 and 0 stays free for serialOf()
    // to mean none.
    _records[key] = Record{kind, owner, ++_serial, std::move(object)};
    return const_cast<void*>(key);
}

void ObjectStore::misuse(const std::string& what)
{
    if (onMisuse)
        onMisuse(what);
}

HostObject* ObjectStore::find(const void* address, ObjectKind kind, const char* routine)
{
    if (!address) {
        misuse(std::string(routine) + ": null " + kindName(kind));
        return nullptr;
    }
    auto it = _records.find(address);
    if (it == _records.end()) {
        auto freed = _freed.find(address);
        // The freed kind must match as well: a freed list passed as a handle is reported as
        // unknown.
        if (freed != _freed.end() && freed->second == kind)
            misuse(std::string(routine) + ": " + kindName(kind) + " used after it was freed");
        else
            misuse(std::string(routine) + ": unknown " + kindName(kind));
        return nullptr;
    }
    if (it->second.kind != kind) {
        misuse(std::string(routine) + ": a " + kindName(it->second.kind) + " given for a " + kindName(kind));
        return nullptr;
    }
    return it->second.object.get();
}

bool ObjectStore::remove(const void* address, ObjectKind kind, const char* routine)
{
    auto it = _records.find(address);
    if (it == _records.end() || it->second.kind != kind) {
        auto freed = _freed.find(address);
        // Only a second free of the same kind is named as such. For null, unknown and wrong-kind
        // addresses find() is called just for the report it makes.
        if (address && it == _records.end() && freed != _freed.end() && freed->second == kind)
            misuse(std::string(routine) + ": " + kindName(kind) + " freed twice");
        else
            find(address, kind, routine);
        return false;
    }
    // The object is destroyed after its record is gone, so a destructor that
    // reaches back into the store finds a consistent map.
    std::unique_ptr<HostObject> object = std::move(it->second.object);
    _records.erase(it);
    _freed[address] = kind;
    object.reset();
    return true;
}

void ObjectStore::setOwner(const void* address, const std::string& owner)
{
    auto it = _records.find(address);
    if (it != _records.end())
        it->second.owner = owner;
}

std::vector<std::string> ObjectStore::leaks() const
{
    // The map has no useful order, so lines are paired with their serials and sorted into order of
    // creation.
    std::vector<std::pair<uint64_t, std::string>> found;
    for (const auto& [address, r] : _records) {
        if (r.owner == "host")
            continue;
        char buf[160];
        std::snprintf(buf, sizeof buf, "%s #%llu made for %s", kindName(r.kind),
                      static_cast<unsigned long long>(r.serial), r.owner.c_str());
        found.emplace_back(r.serial, buf);
    }
    std::sort(found.begin(), found.end());
    std::vector<std::string> out;
    for (auto& f : found)
        out.push_back(std::move(f.second));
    return out;
}

size_t ObjectStore::count(ObjectKind kind) const
{
    return size_t(std::count_if(_records.begin(), _records.end(),
                                [&](const auto& r) { return r.second.kind == kind; }));
}

void ObjectStore::clear()
{
    // Destroy outside the map: handle objects free their blocks.
    std::vector<std::unique_ptr<HostObject>> objects;
    for (auto& [address, r] : _records)
        objects.push_back(std::move(r.object));
    // The objects are destroyed when the local vector goes out of scope, after both maps are
    // empty. The serial counter is not reset, so serials stay unique across a clear.
    _records.clear();
    _freed.clear();
}

} // namespace qelhost
