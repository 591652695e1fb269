#pragma once

// qelRipTicket run as a user runs it, its special folders under `root`, and
// the smallest ticket of one placed source.

#include "PeerProgram.h"

#include <filesystem>
#include <string>
#include <vector>

namespace ripticket {

inline qeltest::ProgramRun RunTicket(const std::vector<std::string>& arguments,
                                     const std::filesystem::path& root)
{
    std::vector<std::string> all = {QEL_RIPTICKET_PROGRAM};
    all.insert(all.end(), arguments.begin(), arguments.end());
    return qeltest::RunProgram(all, {}, {{{"QEL_PLATFORM_ROOT", root.string()}}, {}});
}

// The program under a bound: a run that hangs is killed and its status
// (124) fails the test instead of stopping the suite.
inline qeltest::ProgramRun RunTicketBounded(const std::vector<std::string>& arguments,
                                            const std::filesystem::path& root)
{
    std::vector<std::string> all = {"timeout", "120", QEL_RIPTICKET_PROGRAM};
    all.insert(all.end(), arguments.begin(), arguments.end());
    return qeltest::RunProgram(all, {}, {{{"QEL_PLATFORM_ROOT", root.string()}}, {}});
}

// A one-page ticket at 72 dpi whose object draws the source at `url`
// (its Source on line 2) at its own size, 10 points from the corner.
inline std::string TicketWithSource(const std::string& url)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Job><Sources><Source Id=\"1\" URL=\"" + url +
           "\"/></Sources><Output><ResolutionX>72</ResolutionX><ResolutionY>72</ResolutionY>"
           "<ResolutionUnits>dpi</ResolutionUnits><Space>RGB</Space><BitsPerComponent>8</BitsPerComponent>"
           "<OutputFileName>hostile</OutputFileName><OutputFormat>tif</OutputFormat></Output>"
           "<Layout ResolutionX=\"72\" ResolutionY=\"72\"><Page Id=\"1\" width=\"100\" height=\"100\">"
           "<Objects><Object Id=\"1\" SourceID=\"1\" left=\"10\" "
           "top=\"10\"/></Objects></Page></Layout></Job>\n";
}

} // namespace ripticket
