#pragma once

// A script run by the headless host program on a machine without a display:
// the build's plug-in folders as ${plugins}, the samples as ${samples}, the
// user's folders below `root` (QEL_PLATFORM_ROOT). The script is written to
// "run.qhs" in `folder`.

#include "HostScriptRun.h"
#include "PeerProgram.h"

#include <filesystem>
#include <fstream>
#include <string>

// Scripts' parts (${work} is the test's scratch folder; a word naming a
// file in it is written in double quotes, as the folder may hold blanks).

// An 8-bit RGB design of the script's own, with one layer.
#define QEL_RGB_DESIGN                                                                                       \
    "new      RGB 8 64 48 72 \"design\"\n"                                                                   \
    "save     \"${work}/rgb.tif\"\n"                                                                         \
    "open     \"${work}/rgb.tif\"\n"

// The rapport of a 1/1 drop moved 8 and 6 pixels, stored on the sample design.
#define QEL_RAPPORT                                                                                          \
    "open     ${samples}/design.tif\n"                                                                       \
    "play     \"TessoloAutomation_UniqueString\" silent {'Cmd ': enum('TCmd','RpNO'); 'XRap': "              \
    "\"<object><property id = \\\"Drop_Units\\\" ><string>1/1</string></property></object>\"; 'XOff': "      \
    "\"<object><property id = \\\"OffsetHorizontal_Units\\\" ><string>8 px</string></property>"              \
    "<property id = \\\"OffsetVertical_Units\\\" ><string>6 px</string></property></object>\"}\n"            \
    "expect   result 0\n"

namespace headlesstest {

// The script with ${work} standing for the folder, which goes inside the
// script's quoted words as it is (one with a double quote or a line break
// cannot, and is refused).
inline std::string WithWork(std::string script, const std::filesystem::path& folder)
{
    const std::string quoted = qeltest::ScriptWord(folder);
    const std::string text = quoted.substr(1, quoted.size() - 2);
    for (size_t at = script.find("${work}"); at != std::string::npos;
         at = script.find("${work}", at + text.size()))
        script.replace(at, 7, text);
    return script;
}

// A `locale` that is not empty is the user's (LC_ALL).
inline qeltest::ProgramRun RunHeadlessHost(const std::filesystem::path& folder, const std::filesystem::path& root,
                                           const std::string& script, const std::string& locale = {})
{
    std::ofstream(folder / "run.qhs") << script;
    qeltest::ProgramEnvironment environment = qeltest::WithoutDisplay();
    environment.set.emplace_back("QEL_PLATFORM_ROOT", root.string());
    if (!locale.empty())
        environment.set.emplace_back("LC_ALL", locale);
    return qeltest::RunProgram({QEL_HOST_PROGRAM, "--plugins", QEL_PLUGINS_DIR, "--samples", QEL_SAMPLES_DIR,
                                (folder / "run.qhs").string()},
                               {}, environment);
}

} // namespace headlesstest
