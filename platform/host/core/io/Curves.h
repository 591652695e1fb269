#pragma once

// The tone tables of a curves file (".acv"), read by the system's own curve
// reader: one table a curve, the composite curve first, 256 entries for
// 8-bit samples or 65536 for 16-bit ones. An arbitrary map (".amp") of 256
// bytes is the composite's table; one of 768 bytes gives the first three
// mode channels a table each.

#include <cstdint>
#include <string>
#include <vector>

namespace qelhost {

// HostError -43 when the file is missing, -50 when it holds no readable
// curve, -30900 for a map of any other size.
std::vector<std::vector<int>> curveTables(const std::string& path, int32_t depth);

} // namespace qelhost
