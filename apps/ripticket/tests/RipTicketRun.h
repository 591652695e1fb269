#pragma once

// qelRipTicket run as a user runs it, its special folders under `root`.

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

} // namespace ripticket
