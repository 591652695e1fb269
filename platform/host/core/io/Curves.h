#pragma once

// The tone tables of a curves file (".acv"), read by the system's own curve
// reader: one table a curve, the composite curve first, 256 entries for
// 8-bit samples or 65536 for 16-bit ones.

#include <cstdint>
#include <string>
#include <vector>

namespace qelhost {

// HostError -43 when the file is missing, -50 when it holds no readable curve.
std::vector<std::vector<int>> curveTables(const std::string& path, int32_t depth);

} // namespace qelhost
