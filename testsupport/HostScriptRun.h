#pragma once

// One script of the headless host program run for an end-to-end test of a
// plug-in bundle: the script is written to "run.txt" in `folder`, the host
// runs it with QEL_PLATFORM_ROOT set to `root` (the user's folders of that
// run) in its environment, changed further as `environment` says (a host
// without a display: WithoutDisplay()), and the journal the script asked
// for is read back. For a host
// that fails, `failure` holds the end of its standard error (3000 bytes at
// the most) and its output, for the test to report. ReadWholeFile gives "" for a file that does not open;
// CountOccurrences counts overlapping finds too.
//
// ScriptWord writes a path as one word of a host script, whatever blanks,
// commas or semicolons it holds: in double quotes, which the script reads
// to the next double quote with nothing escaped there. A path holding a
// double quote or a line break cannot be one word, and is refused
// (std::invalid_argument) rather than written as another script.

#include "PeerProgram.h"

#include <cstddef>
#include <filesystem>
#include <string>

namespace qeltest {

struct HostScriptRun {
    bool ok = false;
    std::string journal;
    std::string failure;
};

HostScriptRun RunHostScript(const std::string& hostProgram, const std::filesystem::path& folder,
                            const std::filesystem::path& root, const std::string& script,
                            const std::filesystem::path& journal, const ProgramEnvironment& environment = {});

std::string ReadWholeFile(const std::filesystem::path& file);
std::size_t CountOccurrences(const std::string& text, const std::string& what);
std::string ScriptWord(const std::filesystem::path& path);

} // namespace qeltest
