// A program a benchmark runs as a process of its own, from an argument
// vector (never a shell line), with its standard output thrown away (its
// errors still shown): its wall time and its resident high-water mark
// (wait4's ru_maxrss), the figures a benchmark against another program
// prints for both.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <string>
#include <vector>

extern char** environ;

namespace qelbench {

struct TChildRun {
    bool ok = false; // it ran and exited with status 0
    double seconds = 0;
    double peakMB = 0;
};

// Runs arguments[0] (a path) with this process's environment and the
// "NAME=value" entries of `extra` added, waits for it and answers what it
// took.
inline TChildRun RunChild(const std::vector<std::string>& arguments,
                          const std::vector<std::string>& extra = {})
{
    TChildRun run;
    std::vector<char*> argv;
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (char** e = environ; *e; ++e)
        envp.push_back(*e);
    for (const std::string& e : extra)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return run;
    int status = 0;
    struct rusage usage {};
    if (::wait4(pid, &status, 0, &usage) != pid)
        return run;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.peakMB = double(usage.ru_maxrss) / 1024.0;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

} // namespace qelbench
