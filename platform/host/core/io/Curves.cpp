/*
 * Turns a curves file into lookup tables indexed by sample value. The path is checked first, then
 * the extension alone picks the reader: an arbitrary map is expanded from its raw bytes, and
 * anything else goes through NCurve, which draws each curve into a table. Failures throw, so a
 * caller gets no partial list.
 */
#include "Curves.h"

#include "HostError.h"
#include "NCurve.h"

#include <cctype>
#include <filesystem>
#include <iterator>
#include <fstream>

namespace qelhost {

namespace {

bool isArbitraryMap(const std::string& path)
{
    std::string extension = std::filesystem::path(path).extension().string();
    for (char& c : extension)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return extension == ".amp";
}

// An arbitrary map: 256 bytes, the composite's table, or 768 bytes, one
// table for each of three mode channels after an identity composite. Any
// other size is a map this host cannot apply.
std::vector<std::vector<int>> mapTables(std::ifstream& in, const std::string& path, int32_t depth)
{
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() != 256 && bytes.size() != 768)
        throw HostError(kErrNotAvailable, "a map of " + std::to_string(bytes.size()) + " bytes: " + path);
    const size_t size = depth == 16 ? 65536 : 256;
    // At 16 bits the high byte picks the entry and 257 stretches it to the full range: sample
    // 33023 reads map[128], and an entry of 200 there gives 51400.
    const auto table = [&](const unsigned char* map) {
        std::vector<int> t(size);
        for (size_t i = 0; i < size; ++i)
            t[i] = depth == 16 ? int(map[i >> 8]) * 257 : int(map[i]);
        return t;
    };
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    if (bytes.size() == 256)
        return {table(data)};
    std::vector<int> identity(size);
    for (size_t i = 0; i < size; ++i)
        identity[i] = int(i);
    return {identity, table(data), table(data + 256), table(data + 512)};
}

} // namespace

std::vector<std::vector<int>> curveTables(const std::string& path, int32_t depth)
{
    std::ifstream in(path, std::ios::binary);
    // On some platforms a directory can be opened as a stream, so an open stream alone does not
    // prove there is a file to read.
    if (!std::filesystem::is_regular_file(path) || !in)
        throw HostError(kErrFileNotFound, "no curves file " + path);
    if (isArbitraryMap(path))
        return mapTables(in, path, depth);
    NCurve curve;
    if (curve.LoadFromStream(in, "acv") != 0 || curve.Count() < 1)
        throw HostError(kErrParam, "not a curves file: " + path);
    std::vector<std::vector<int>> tables;
    for (int i = 0; i < curve.Count(); ++i) {
        // Sized before drawing, because the raster call gets only a bare pointer and cannot grow
        // the table.
        std::vector<int> t(depth == 16 ? 65536 : 256);
        if (!(depth == 16 ? curve.RasterPoints16(t.data(), i) : curve.RasterPoints8(t.data(), i)))
            throw HostError(kErrParam, "a curve of " + path + " cannot be drawn");
        tables.push_back(std::move(t));
    }
    return tables;
}

} // namespace qelhost
