#pragma once

// A ticket of one empty page whose Output holds `count` values no reader
// knows (`Resolutin`), one a line from line 3: what the load tests warn of,
// stop and count, and what the load benchmark reads at growing sizes.

#include <cstdint>
#include <string>

namespace qeltest {

inline std::string UnreadValuesTicket(int64_t count)
{
    std::string text = "<Job><Layout><Page Id=\"1\" Width=\"10\" Height=\"10\"/></Layout>\n"
                       "<Output ResolutionX=\"72\" ResolutionY=\"72\">\n";
    text.reserve(text.size() + size_t(count) * 26 + 16);
    for (int64_t i = 0; i < count; ++i)
        text += "<Resolutin>72</Resolutin>\n";
    return text + "</Output></Job>\n";
}

} // namespace qeltest
