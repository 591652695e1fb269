#pragma once

// Starts a program detached from the caller: the argument vector is handed
// to the program as it is (posix_spawn, no shell), the program runs in a
// session of its own (setsid), so the host's terminal and process group
// signals do not reach it, and a thread of the caller reaps it when it
// ends, so no zombie stays behind. The program's standard streams are the
// caller's.

#include <string>
#include <sys/types.h>
#include <vector>

namespace qellaunch {

// 0 with the child's process id in `pid` (when given), else the errno value
// of the failure (ENOENT for a program that is not there, EACCES for one
// that cannot be run); nothing is started then.
int LaunchDetached(const std::string& program, const std::vector<std::string>& arguments,
                   pid_t* pid = nullptr);

} // namespace qellaunch
