#pragma once

// A script run by the headless host program on a machine without a display:
// the build's plug-in folders as ${plugins}, the samples as ${samples}, the
// user's folders below `root` (QEL_PLATFORM_ROOT). The script is written to
// "run.qhs" in `folder`.

#include "PeerProgram.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace headlesstest {

inline qeltest::ProgramRun RunHeadlessHost(const std::filesystem::path& folder, const std::filesystem::path& root,
                                           const std::string& script)
{
    std::ofstream(folder / "run.qhs") << script;
    qeltest::ProgramEnvironment environment = qeltest::WithoutDisplay();
    environment.set.emplace_back("QEL_PLATFORM_ROOT", root.string());
    return qeltest::RunProgram({QEL_HOST_PROGRAM, "--plugins", QEL_PLUGINS_DIR, "--samples", QEL_SAMPLES_DIR,
                                (folder / "run.qhs").string()},
                               {}, environment);
}

} // namespace headlesstest
