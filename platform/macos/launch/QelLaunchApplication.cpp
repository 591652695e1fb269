#include "QelLaunchApplication.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace qellaunch {

namespace {

// Writes the whole errno value to the report pipe (async-signal-safe).
void report(int fd, int error)
{
    const char* bytes = reinterpret_cast<const char*>(&error);
    size_t left = sizeof error;
    while (left > 0) {
        const ssize_t n = write(fd, bytes, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        bytes += n;
        left -= size_t(n);
    }
}

} // namespace

int LaunchApplication(const std::string& program, const std::vector<std::string>& arguments)
{
    struct stat info {};
    if (program.empty() || stat(program.c_str(), &info) != 0)
        return ENOENT;
    if (!S_ISREG(info.st_mode))
        return EACCES;

    // Everything the children use is made before fork: after it, only
    // async-signal-safe calls are made there.
    std::vector<std::string> texts{program};
    texts.insert(texts.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& text : texts)
        argv.push_back(text.data());
    argv.push_back(nullptr);

    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0)
        return errno;
    const pid_t launcher = fork();
    if (launcher < 0) {
        const int error = errno;
        close(pipeFds[0]);
        close(pipeFds[1]);
        return error;
    }
    if (launcher == 0) {
        close(pipeFds[0]);
        if (setsid() < 0) {
            report(pipeFds[1], errno);
            _exit(1);
        }
        const pid_t application = fork();
        if (application < 0) {
            report(pipeFds[1], errno);
            _exit(1);
        }
        if (application == 0) {
            execve(argv[0], argv.data(), environ);
            report(pipeFds[1], errno);
            _exit(127);
        }
        _exit(0);
    }
    close(pipeFds[1]);
    int status = 0;
    while (waitpid(launcher, &status, 0) < 0 && errno == EINTR) {
    }
    // The pipe closes on a successful exec (close-on-exec) or carries the
    // failure's errno.
    int error = 0;
    ssize_t got = 0;
    do {
        got = read(pipeFds[0], &error, sizeof error);
    } while (got < 0 && errno == EINTR);
    close(pipeFds[0]);
    if (got == ssize_t(sizeof error))
        return error ? error : EINVAL;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return ECHILD;
    return 0;
}

} // namespace qellaunch
