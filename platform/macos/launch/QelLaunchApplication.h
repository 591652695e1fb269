#pragma once

// Starts an application as LaunchServices does for a new, asynchronous
// instance: the program gets exactly the given arguments (no shell), runs
// in a session of its own (setsid) and belongs to nobody in the caller: a
// short-lived launcher process starts it and exits at once, and the caller
// waits for that launcher only, so no child of the caller is left behind
// and no signal handler is needed. The call returns once the program was
// executed (or could not be).

#include <string>
#include <vector>

namespace qellaunch {

// 0 when the program runs; ENOENT when there is no program at the path;
// another errno value (EACCES, ENOEXEC, EAGAIN, ...) when it cannot be
// started. Nothing keeps running on a failure.
int LaunchApplication(const std::string& program, const std::vector<std::string>& arguments);

} // namespace qellaunch
