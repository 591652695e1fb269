#pragma once

// The record of the process that uses a folder the engine keeps below the
// temporary folder (a container's extraction, a program's own temporary
// folder): a file beside the folder, of the folder's name and ".owner",
// holding the process id in decimal and a line feed, written whole through
// a temporary file and a rename. The folders outlive a process that is
// killed; the engine's start-up sweep (TXJBCache::SweepLeftovers) removes
// those whose recorded process has ended, and a folder's removal takes its
// record along, last.

#include <string>

namespace qelre {

inline constexpr const char* kOwnerSuffix = ".owner";

// Records this process as the user of `folder` (a path without a trailing
// "/"); false with the system's reason in `why`.
bool WriteOwnerRecord(const std::string& folder, std::string& why);

} // namespace qelre
