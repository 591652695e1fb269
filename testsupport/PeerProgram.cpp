/*
 * Starts programs with posix_spawn and collects their output, exit status and peak memory. runIn
 * does a whole run in one call: a single poll loop feeds the input and drains both outputs, then
 * wait4 reaps the child. RunningProgram splits the same work: its constructor spawns, readSome
 * does one poll and the reads it allows, and WaitForError and Finish loop over readSome, gathering
 * text in shared members. Both look the program up first and report a failed start as text in the
 * result, not as an exception.
 */
#include "PeerProgram.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <locale.h>

extern char** environ;

namespace qeltest {

namespace {

bool executable(const std::string& path)
{
    return !path.empty() && access(path.c_str(), X_OK) == 0;
}

// Both ends close on exec: the child gets only the ends dup2 gives it.
bool makePipe(int fds[2])
{
    return pipe2(fds, O_CLOEXEC) == 0;
}

void closeAll(std::initializer_list<int> fds)
{
    for (int fd : fds)
        if (fd >= 0)
            close(fd);
}

// This process's environment entries ("NAME=value") with the changes: the
// names set or unset are left out, then the set ones follow.
std::vector<std::string> childEnvironment(const ProgramEnvironment& changes)
{
    // Names are compared whole, up to the first '=': unsetting DISPLAY drops "DISPLAY=:0" but
    // keeps "DISPLAY_X=1". A name being set is dropped too, or the child would get two entries for
    // it and might find the old one first.
    auto changed = [&](const std::string& entry) {
        const std::string name = entry.substr(0, entry.find('='));
        return std::find(changes.unset.begin(), changes.unset.end(), name) != changes.unset.end() ||
               std::any_of(changes.set.begin(), changes.set.end(), [&](const auto& s) { return s.first == name; });
    };
    std::vector<std::string> entries;
    for (char** e = environ; e && *e; ++e)
        if (!changed(*e))
            entries.emplace_back(*e);
    for (const auto& [name, value] : changes.set)
        entries.push_back(name + "=" + value);
    return entries;
}

} // namespace

ProgramEnvironment WithoutDisplay()
{
    return ProgramEnvironment{{}, {"DISPLAY", "WAYLAND_DISPLAY"}};
}

std::string FindProgram(const std::string& name)
{
    if (name.empty())
        return {};
    if (name.find('/') != std::string::npos)
        return executable(name) ? name : std::string();
    const char* path = std::getenv("PATH");
    const std::string folders = path ? path : "/usr/local/bin:/usr/bin:/bin";
    // With "/a::/b" the folders tried are "/a", "." and "/b", as an empty part means the current
    // folder. When no colon is left, find gives npos and min cuts it to the string's size. The
    // loop also runs with start equal to the size, so a trailing colon or an empty PATH yields "."
    // as well.
    size_t start = 0;
    while (start <= folders.size()) {
        const size_t end = std::min(folders.find(':', start), folders.size());
        const std::string folder = end > start ? folders.substr(start, end - start) : ".";
        const std::string candidate = folder + "/" + name;
        if (executable(candidate))
            return candidate;
        start = end + 1;
    }
    return {};
}

namespace {

// The message of an errno code in the locale `name` names ("" for the
// environment's), in the C locale's when that one is not installed; never
// this process's own, which a test may have changed.
std::string MessageIn(const char* name, int code)
{
    locale_t locale = newlocale(LC_ALL_MASK, name, locale_t(0));
    if (!locale)
        locale = newlocale(LC_ALL_MASK, "C", locale_t(0));
    if (!locale)
        return "(no locale for the message of error " + std::to_string(code) + ")";
    // Copied before freelocale, since the text may live in the locale object.
    const std::string message = strerror_l(code, locale);
    freelocale(locale);
    return message;
}

} // namespace

std::string SystemMessage(int code)
{
    return MessageIn("", code);
}

std::string UntranslatedSystemMessage(int code)
{
    return MessageIn("C", code);
}

bool PeersRequired()
{
    // Only the exact text counts: with CI=1 a missing peer still skips.
    const char* ci = std::getenv("CI");
    return ci && std::strcmp(ci, "true") == 0;
}

namespace {

ProgramRun runIn(const std::string& folder, const std::vector<std::string>& arguments,
                 const std::string& input, const ProgramEnvironment& environment)
{
    ProgramRun run;
    const std::string program = arguments.empty() ? std::string() : FindProgram(arguments[0]);
    if (program.empty()) {
        run.err = "no such program: " + (arguments.empty() ? std::string("(none)") : arguments[0]);
        return run;
    }
    // A pipe not yet made stays -1, which closeAll passes over, so one clean-up serves whichever
    // pipe failed.
    int in[2] = {-1, -1}, out[2] = {-1, -1}, err[2] = {-1, -1};
    if (!makePipe(in) || !makePipe(out) || !makePipe(err)) {
        run.err = std::string("pipe: ") + std::strerror(errno);
        closeAll({in[0], in[1], out[0], out[1], err[0], err[1]});
        return run;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    if (!folder.empty())
        posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    std::vector<char*> argv;
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // Kept in a named local because envp points into these strings until posix_spawn has returned.
    const std::vector<std::string> entries = childEnvironment(environment);
    std::vector<char*> envp;
    for (const std::string& e : entries)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    pid_t pid = 0;
    // The program runs from the path found, while its argv[0] stays as the caller wrote it.
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The child's ends must close here. While this process held out[1] or err[1], the reads below
    // would never see end of file, and while it held in[0], a write would not notice that the
    // program is gone.
    closeAll({in[0], out[1], err[1]});
    if (spawned != 0) {
        // posix_spawn returns the error number itself, so errno is not consulted.
        run.err = program + ": " + std::strerror(spawned);
        closeAll({in[1], out[0], err[0]});
        return run;
    }
    run.started = true;

    // Input and output go at once, so neither side waits on a full pipe. A
    // program that ends without reading all its input must not end this one:
    // SIGPIPE is ignored while the input is written.
    struct sigaction ignore = {}, previous = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    // This comes after the spawn because an ignored signal stays ignored across exec, and the
    // program would inherit it.
    sigaction(SIGPIPE, &ignore, &previous);
    size_t written = 0;
    int toChild = in[1];
    // A blocking write of more than the pipe holds would wait for the
    // program, which may itself wait for its output to be read.
    fcntl(toChild, F_SETFL, fcntl(toChild, F_GETFL) | O_NONBLOCK);
    // With nothing to send, the pipe closes at once and the program reads end of file.
    if (input.empty()) {
        close(toChild);
        toChild = -1;
    }
    int fromOut = out[0], fromErr = err[0];
    char buffer[65536];
    // A finished pipe's descriptor becomes -1, which poll ignores. An output ends only when each
    // process holding its write end has closed it, so a child the program leaves behind with these
    // pipes open keeps the loop going.
    while (toChild >= 0 || fromOut >= 0 || fromErr >= 0) {
        pollfd fds[3] = {{toChild, POLLOUT, 0}, {fromOut, POLLIN, 0}, {fromErr, POLLIN, 0}};
        if (poll(fds, 3, -1) < 0) {
            if (errno == EINTR)
                continue;
            run.err += std::string("poll: ") + std::strerror(errno);
            break;
        }
        if (toChild >= 0 && fds[0].revents) {
            const ssize_t n = write(toChild, input.data() + written, input.size() - written);
            if (n > 0)
                written += size_t(n);
            // Say the input is 100000 bytes and the pipe takes 65536: the pipe stays open and a
            // later round sends the other 34464. EINTR and EAGAIN mean trying again. Another
            // error, such as EPIPE from a program that stopped reading, drops the rest of the
            // input without failing the run.
            if ((n < 0 && errno != EINTR && errno != EAGAIN) || written == input.size()) {
                close(toChild);
                toChild = -1;
            }
        }
        for (int k = 1; k < 3; ++k) {
            int& fd = k == 1 ? fromOut : fromErr;
            if (fd < 0 || !fds[k].revents)
                continue;
            // A hang-up alone does not close the pipe: bytes may still be waiting in it, so
            // reading goes on until read returns 0.
            const ssize_t n = read(fd, buffer, sizeof buffer);
            if (n > 0)
                (k == 1 ? run.out : run.err).append(buffer, size_t(n));
            else if (n == 0 || errno != EINTR) {
                close(fd);
                fd = -1;
            }
        }
    }
    // Some are still open only after a failed poll. Closing them before the wait keeps the program
    // from blocking on a pipe that nobody reads.
    closeAll({toChild, fromOut, fromErr});
    sigaction(SIGPIPE, &previous, nullptr);
    int status = 0;
    rusage usage{};
    pid_t waited = -1;
    while ((waited = wait4(pid, &status, 0, &usage)) < 0 && errno == EINTR) {
    }
    run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.peakKiB = waited == pid ? usage.ru_maxrss : -1;
    return run;
}

} // namespace

ProgramRun RunProgram(const std::vector<std::string>& arguments, const std::string& input,
                      const ProgramEnvironment& environment)
{
    return runIn({}, arguments, input, environment);
}

ProgramRun RunProgramIn(const std::string& folder, const std::vector<std::string>& arguments)
{
    return runIn(folder, arguments, {}, {});
}

RunningProgram::RunningProgram(const std::vector<std::string>& arguments,
                               const ProgramEnvironment& environment)
{
    const std::string program = arguments.empty() ? std::string() : FindProgram(arguments[0]);
    if (program.empty()) {
        _startError = "no such program: " + (arguments.empty() ? std::string("(none)") : arguments[0]);
        return;
    }
    int out[2] = {-1, -1}, err[2] = {-1, -1};
    if (!makePipe(out) || !makePipe(err)) {
        _startError = std::string("pipe: ") + std::strerror(errno);
        closeAll({out[0], out[1], err[0], err[1]});
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    std::vector<char*> argv;
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const std::vector<std::string> entries = childEnvironment(environment);
    std::vector<char*> envp;
    for (const std::string& e : entries)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    closeAll({out[1], err[1]});
    if (spawned != 0) {
        _startError = program + ": " + std::strerror(spawned);
        closeAll({out[0], err[0]});
        return;
    }
    // Set only once the spawn has succeeded, so after an early return _pid is still -1 and Finish
    // reports a program that never started, with _startError as its error text.
    _pid = pid;
    _out = out[0];
    _err = err[0];
}

RunningProgram::~RunningProgram()
{
    // The check matters because kill with -1 would signal every process this one may signal.
    // Killing first means Finish need not wait for the program to end by itself, and Finish then
    // reaps it.
    if (_pid > 0) {
        kill(_pid, SIGKILL);
        Finish();
    }
    closeAll({_out, _err});
}

bool RunningProgram::WaitForError(const std::string& text)
{
    // The search covers all the error text so far, so a text split over two reads is found, and
    // one that came earlier returns without reading. Output is gathered meanwhile, so the program
    // does not stall on a full pipe.
    while (_errText.find(text) == std::string::npos)
        if (!readSome())
            return false;
    return true;
}

ProgramRun RunningProgram::Finish()
{
    while (readSome()) {
    }
    // After a hang the program may still be alive, and wait4 would block on it without this kill.
    if (_hung && _pid > 0)
        kill(_pid, SIGKILL);
    ProgramRun run;
    run.started = _pid > 0;
    int status = 0;
    rusage usage{};
    if (_pid > 0 && wait4(_pid, &status, 0, &usage) == _pid) {
        run.peakKiB = usage.ru_maxrss;
        if (WIFEXITED(status))
            run.exitStatus = WEXITSTATUS(status);
    }
    // Once reaped, the id may go to another process, so the destructor must not signal it. A
    // second Finish returns the same texts but says started is false.
    _pid = -1;
    run.out = _outText;
    run.err = _startError + _errText;
    return run;
}

// One read from whichever pipe has something; false once both ended, or when
// the program said nothing for the guard's time (a hang, which then fails the
// test instead of stopping the suite).
bool RunningProgram::readSome()
{
    // The two minutes count anew with each call, so a slow program that keeps writing is not cut
    // off.
    constexpr int kGuardMilliseconds = 120000;
    if (_out < 0 && _err < 0)
        return false;
    pollfd wait[2] = {{_out, POLLIN, 0}, {_err, POLLIN, 0}};
    const int ready = poll(wait, 2, kGuardMilliseconds);
    // An interrupted poll returns true without having read, so the caller's loop simply calls
    // again.
    if (ready < 0)
        return errno == EINTR;
    if (ready == 0) {
        _errText += "(the program said nothing more for the guard's time)";
        _hung = true;
        return false;
    }
    for (int i = 0; i < 2; ++i) {
        // POLLHUP must count, since a pipe that ended empty may report nothing else, and skipping
        // it would make the callers spin. A descriptor of -1 gets no events and is passed over.
        if (!(wait[i].revents & (POLLIN | POLLHUP | POLLERR)))
            continue;
        char buffer[4096];
        const ssize_t n = read(wait[i].fd, buffer, sizeof buffer);
        if (n > 0)
            (i == 0 ? _outText : _errText).append(buffer, size_t(n));
        else if (n == 0 || errno != EINTR) {
            close(wait[i].fd);
            (i == 0 ? _out : _err) = -1;
        }
    }
    return true;
}

} // namespace qeltest
