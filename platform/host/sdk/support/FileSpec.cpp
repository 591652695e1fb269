// The process-wide table of interned paths behind file references.

#include "qelsdk/SPFileSpec.h"

#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

struct Table {
    std::mutex mutex;
    std::vector<std::string> paths; // id 1 is paths[0]
    std::unordered_map<std::string, uint32_t> ids;
};

Table& table()
{
    static Table t;
    return t;
}

struct Layout {
    uint32_t magic;
    uint32_t id;
};
static_assert(sizeof(Layout) <= sizeof(FSRef));

} // namespace

SPErr qelhost_FileSpecFromPath(const char* utf8Path, SPPlatformFileSpecification* spec)
{
    if (!utf8Path || !spec)
        return paramErr;
    std::string path = utf8Path;
    if (path.compare(0, 3, "\xEF\xBB\xBF") == 0)
        path.erase(0, 3);
    std::memset(spec, 0, sizeof *spec);
    if (path.empty())
        return paramErr;
    Table& t = table();
    std::lock_guard<std::mutex> lock(t.mutex);
    auto it = t.ids.find(path);
    uint32_t id;
    if (it != t.ids.end()) {
        id = it->second;
    } else {
        t.paths.push_back(path);
        id = uint32_t(t.paths.size());
        t.ids.emplace(path, id);
    }
    const Layout l{kSPFileSpecMagic, id};
    std::memcpy(spec->hidden, &l, sizeof l);
    return 0;
}

SPErr qelhost_FileSpecPath(const SPPlatformFileSpecification* spec, char* buffer, uint32 size)
{
    if (!spec || !buffer)
        return paramErr;
    Layout l;
    std::memcpy(&l, spec->hidden, sizeof l);
    Table& t = table();
    std::lock_guard<std::mutex> lock(t.mutex);
    if (l.magic != kSPFileSpecMagic || l.id == 0 || l.id > t.paths.size())
        return fnfErr;
    const std::string& path = t.paths[l.id - 1];
    if (path.size() + 1 > size)
        return paramErr;
    std::memcpy(buffer, path.c_str(), path.size() + 1);
    return 0;
}
