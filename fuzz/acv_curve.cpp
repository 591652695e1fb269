// Curve files (`acv`) come from the image editor and from users' folders;
// the reader must survive any bytes, and whatever it accepts must rasterise
// inside the tables and write back.
#include "NCurve.h"
#include "NCurveACV.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    NCurve curve(in, "acv");
    std::vector<int> table8(256);
    std::vector<int> table16(65536);
    for (int i = 0; i < curve.Count(); ++i) {
        curve.RasterPoints8(table8.data(), i);
        curve.RasterPoints16(table16.data(), i);
    }
    if (auto* acv = dynamic_cast<NCurveACV*>(curve.map())) {
        std::ostringstream out;
        acv->SaveToStream(out);
    }
    return 0;
}
