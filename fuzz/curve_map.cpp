// Curve maps reach the exported curve-map functions as "acv" and "lut" files
// and as curve XML from users and job tickets. The first byte picks the
// reader (0 "acv" file, 1 "lut" file, anything else XML text); whatever loads
// must count, rasterise, export and save without fault.
#include "FuzzInputFile.h"
#include "qelGE.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t mode = data[0];
    ++data;
    --size;
    qelGE_CurveMap map = nullptr;
    std::string path;
    if (mode == 0 || mode == 1) {
        path = qelfuzz::WriteInputFile("curve_map", mode == 0 ? "in.acv" : "in.lut", data, size);
        if (path.empty())
            return 0;
        map = qelGE_LoadCurveMapFromFile(path.c_str());
        qelGE_CurvesCount(path.c_str());
        std::vector<int32_t> table(65536);
        qelGE_ReadCurve(path.c_str(), 0, table.data());
    } else {
        const std::string text(reinterpret_cast<const char*>(data), size);
        map = qelGE_LoadCurveMapFromXML(text.c_str());
    }
    if (!map)
        return 0;
    const int count = qelGE_CountCurves(map);
    std::vector<int32_t> ids(size_t(count > 0 ? count : 0) + 1);
    qelGE_GetCurvesID(map, ids.data(), int32_t(ids.size()));
    qelGE_GetCurveType(map);
    for (int i = 0; i < count && i < 16; ++i) {
        uint64_t n = 0;
        if (qelGE_GetPointsCurve(map, i, nullptr, nullptr, &n) == 0 && n < 100000) {
            std::vector<int32_t> in(static_cast<size_t>(n)), out(static_cast<size_t>(n));
            qelGE_GetPointsCurve(map, i, in.data(), out.data(), &n);
        }
        std::vector<int32_t> table(65536);
        uint64_t room = table.size();
        qelGE_RasterCurve(map, i, 16, table.data(), &room);
        room = 256;
        qelGE_RasterCurve(map, i, 8, table.data(), &room);
        uint64_t length = 0;
        if (qelGE_GetXMLCurve(map, i, nullptr, &length) == 0 && length < (1u << 24)) {
            std::string text(size_t(length), '\0');
            qelGE_GetXMLCurve(map, i, text.data(), &length);
        }
    }
    if (!path.empty())
        qelGE_SaveCurveMapToFile(map, (path + (mode == 0 ? ".acv" : ".lut")).c_str());
    qelGE_DeleteCurveMap(&map);
    return 0;
}
