#include "QelResources.h"

#include <fstream>
#include <iterator>
#include <map>

namespace qelresources {
namespace {

uint32_t be(std::string_view b, size_t at, size_t n)
{
    uint32_t v = 0;
    for (size_t i = 0; i < n; ++i)
        v = (v << 8) | static_cast<unsigned char>(b[at + i]);
    return v;
}

struct OpenFiles {
    std::map<int16_t, std::vector<Resource>> files;
    int16_t next = 1;
};

OpenFiles& openFiles()
{
    static OpenFiles o;
    return o;
}

} // namespace

std::optional<std::vector<Resource>> parse(std::string_view b)
{
    if (b.size() < 16)
        return std::nullopt;
    const uint64_t dataOff = be(b, 0, 4), mapOff = be(b, 4, 4), dataLen = be(b, 8, 4), mapLen = be(b, 12, 4);
    if (dataOff + dataLen > b.size() || mapOff + mapLen > b.size() || mapLen < 30)
        return std::nullopt;
    const std::string_view map = b.substr(mapOff, mapLen);
    const std::string_view data = b.substr(dataOff, dataLen);
    const size_t typeList = be(map, 24, 2);
    if (typeList + 2 > map.size())
        return std::nullopt;
    const size_t types = (be(map, typeList, 2) + 1) & 0xFFFF;
    if (typeList + 2 + types * 8 > map.size())
        return std::nullopt;
    std::vector<Resource> out;
    for (size_t t = 0; t < types; ++t) {
        const size_t entry = typeList + 2 + t * 8;
        const ResType type = be(map, entry, 4);
        const size_t refs = (be(map, entry + 4, 2) + 1) & 0xFFFF;
        const size_t refList = typeList + be(map, entry + 6, 2);
        if (refList + refs * 12 > map.size())
            return std::nullopt;
        for (size_t r = 0; r < refs; ++r) {
            const size_t ref = refList + r * 12;
            const int16_t id = static_cast<int16_t>(be(map, ref, 2));
            const uint64_t at = be(map, ref + 5, 3);
            if (at + 4 > data.size())
                return std::nullopt;
            const uint64_t len = be(data, at, 4);
            if (at + 4 + len > data.size())
                return std::nullopt;
            out.push_back({type, id, std::string(data.substr(at + 4, len))});
        }
    }
    return out;
}

int16_t open(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return -1;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto resources = parse(bytes);
    OpenFiles& o = openFiles();
    if (!resources || o.next == INT16_MAX)
        return -1;
    const int16_t ref = o.next++;
    o.files[ref] = std::move(*resources);
    return ref;
}

void close(int16_t refNum)
{
    openFiles().files.erase(refNum);
}

std::optional<std::string> find(ResType type, int16_t id)
{
    auto& files = openFiles().files;
    for (auto it = files.rbegin(); it != files.rend(); ++it)
        for (const Resource& r : it->second)
            if (r.type == type && r.id == id)
                return r.data;
    return std::nullopt;
}

int count(ResType type)
{
    int n = 0;
    for (const auto& [ref, list] : openFiles().files)
        for (const Resource& r : list)
            n += r.type == type ? 1 : 0;
    return n;
}

} // namespace qelresources
