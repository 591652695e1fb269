/*
 * Points TMPDIR at a private folder made for this process and removes that folder on request. The
 * first successful call creates it and changes the environment; later calls only make the same
 * path again and check it. One mutex guards the remembered path and refusal, so making and
 * removing never overlap. The path outlives the removal, which lets a later call bring the folder
 * back.
 */
#include "RipInterpreterFolder.h"

#include "NPath.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

namespace qelre {

namespace {

std::mutex gLock;
std::string gFolder; // the folder TMPDIR names, once fixed
std::string gRefused; // why the first call fixed none

// The threads the process runs, as the kernel counts them; 0 when unknown.
int runningThreads()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("Threads:", 0) == 0)
            return std::atoi(line.c_str() + 8);
    return 0;
}

// lstat does not follow a link, so a link to a folder fails the directory test. Mode 0700 passes,
// while 0750 leaves 050 under the mask and fails.
bool isPrivateFolder(const std::string& folder)
{
    struct stat info {};
    return ::lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() &&
           (info.st_mode & 077) == 0;
}

} // namespace

std::string FixInterpreterFolder(std::string& why)
{
    std::lock_guard<std::mutex> hold(gLock);
    if (!gFolder.empty()) {
        // Removed when the library closed: the same name again, made
        // private, never a folder somebody else prepared there.
        if (::mkdir(gFolder.c_str(), 0700) != 0 && errno != EEXIST) {
            why = gFolder + ": " + std::strerror(errno);
            return {};
        }
        if (!isPrivateFolder(gFolder)) {
            why = gFolder + ": not a private folder of the user's";
            return {};
        }
        return gFolder;
    }
    if (!gRefused.empty()) {
        why = gRefused;
        return {};
    }
    // A count of 0 (unknown) is refused like 2 or more, since setenv is not safe beside threads
    // reading the environment. The refusal is remembered, so it holds even after those threads
    // end.
    if (runningThreads() != 1) {
        gRefused = "the engine was loaded while other threads ran: the interpreter's temporary files stay in "
                   "the process's temporary folder";
        why = gRefused;
        return {};
    }
    const std::string base = NPath::Temp().Data(NString::kEncodingUTF8);
    std::vector<char> pattern(base.begin(), base.end());
    const std::string name = "qelRipEngine-interpreter.XXXXXX";
    pattern.insert(pattern.end(), name.begin(), name.end());
    pattern.push_back('\0');
    // mkdtemp writes the final name over the X's, hence the writable, zero-terminated buffer. A
    // failure from here on is not remembered, so the next call tries again.
    if (!::mkdtemp(pattern.data())) {
        why = std::string(pattern.data()) + ": " + std::strerror(errno);
        return {};
    }
    if (::setenv("TMPDIR", pattern.data(), 1) != 0) {
        why = std::string("TMPDIR: ") + std::strerror(errno);
        ::rmdir(pattern.data());
        return {};
    }
    gFolder = pattern.data();
    return gFolder;
}

void RemoveInterpreterFolder()
{
    std::lock_guard<std::mutex> hold(gLock);
    if (gFolder.empty())
        return;
    std::error_code error;
    std::filesystem::remove_all(gFolder, error);
    if (error)
        throw std::filesystem::filesystem_error("the interpreter's temporary folder", gFolder, error);
}

} // namespace qelre
