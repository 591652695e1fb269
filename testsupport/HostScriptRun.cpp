/*
 * Runs a host program on a script and collects what a test compares: RunHostScript writes the
 * script, starts the host through RunProgram and reads the journal back, and the other functions
 * help to build scripts and search texts.
 */
#include "HostScriptRun.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace qeltest {

HostScriptRun RunHostScript(const std::string& hostProgram, const std::filesystem::path& folder,
                            const std::filesystem::path& root, const std::string& script,
                            const std::filesystem::path& journal, const ProgramEnvironment& environment)
{
    // The temporary stream is closed at the end of this statement, so the script is complete on
    // disk before the host starts.
    std::ofstream(folder / "run.txt") << script;
    ProgramEnvironment host = environment;
    host.set.emplace_back("QEL_PLATFORM_ROOT", root.string());
    const auto run = RunProgram({hostProgram, (folder / "run.txt").string()}, {}, host);
    HostScriptRun result;
    result.ok = run.ok();
    // Of 5000 bytes of standard error, the text from byte 2000 on is kept; 3000 or fewer are kept
    // whole.
    if (!result.ok)
        result.failure = run.err.substr(run.err.size() > 3000 ? run.err.size() - 3000 : 0) + run.out;
    result.journal = ReadWholeFile(journal);
    return result;
}

std::string ReadWholeFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::size_t CountOccurrences(const std::string& text, const std::string& what)
{
    std::size_t n = 0;
    // Advancing by one character finds overlaps: "aa" counts twice in "aaa".
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

std::string ScriptWord(const std::filesystem::path& path)
{
    const std::string text = path.string();
    if (text.find_first_of("\"\n\r") != std::string::npos)
        throw std::invalid_argument("a host script cannot write the path " + text + " as one word");
    return '"' + text + '"';
}

} // namespace qeltest
