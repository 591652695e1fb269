#include "QelLaunch.h"

#include <cerrno>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace qellaunch {

int LaunchDetached(const std::string& program, const std::vector<std::string>& arguments, pid_t* pid)
{
    if (program.empty())
        return ENOENT;
    // posix_spawn reports a missing program only through the child's exit;
    // look first so the caller gets a code it can tell the user.
    struct stat info {};
    if (stat(program.c_str(), &info) != 0)
        return errno;
    if (!S_ISREG(info.st_mode) || access(program.c_str(), X_OK) != 0)
        return EACCES;

    std::vector<std::string> texts;
    texts.reserve(arguments.size() + 1);
    texts.push_back(program);
    texts.insert(texts.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& text : texts)
        argv.push_back(text.data());
    argv.push_back(nullptr);

    posix_spawnattr_t attributes;
    if (const int code = posix_spawnattr_init(&attributes))
        return code;
    int code = posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    pid_t child = 0;
    if (code == 0)
        code = posix_spawn(&child, program.c_str(), nullptr, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    if (code != 0)
        return code;
    if (pid)
        *pid = child;
    // The reaper waits for this child only; the caller's other children are
    // not touched.
    std::thread([child] {
        int status = 0;
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return 0;
}

} // namespace qellaunch
