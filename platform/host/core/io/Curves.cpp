#include "Curves.h"

#include "HostError.h"
#include "NCurve.h"

#include <filesystem>
#include <fstream>

namespace qelhost {

std::vector<std::vector<int>> curveTables(const std::string& path, int32_t depth)
{
    std::ifstream in(path, std::ios::binary);
    if (!std::filesystem::is_regular_file(path) || !in)
        throw HostError(kErrFileNotFound, "no curves file " + path);
    NCurve curve;
    if (curve.LoadFromStream(in, "acv") != 0 || curve.Count() < 1)
        throw HostError(kErrParam, "not a curves file: " + path);
    std::vector<std::vector<int>> tables;
    for (int i = 0; i < curve.Count(); ++i) {
        std::vector<int> t(depth == 16 ? 65536 : 256);
        if (!(depth == 16 ? curve.RasterPoints16(t.data(), i) : curve.RasterPoints8(t.data(), i)))
            throw HostError(kErrParam, "a curve of " + path + " cannot be drawn");
        tables.push_back(std::move(t));
    }
    return tables;
}

} // namespace qelhost
