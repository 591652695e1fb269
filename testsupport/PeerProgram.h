#pragma once

#include <string>
#include <utility>
#include <vector>

namespace qeltest {

// Other programs the tests run: peers whose results ours are checked
// against (Ghostscript, ArgyllCMS), tools that make a test's input
// (ImageMagick, OpenSSL) and the project's own programs. A program runs from
// an argument vector handed to posix_spawn, never from a shell command line,
// so no path or argument is ever read by a shell.
//
// A test whose peer is missing skips on a developer's machine; under CI
// (the environment says CI=true) it fails, so that a check against a peer
// never stops running unnoticed. QEL_REQUIRE_PEER says which.

// The program's full path: a name with a slash when it is executable, other
// names looked up in PATH; empty when there is none.
std::string FindProgram(const std::string& name);

// Whether a missing peer fails its test (CI=true) instead of skipping it.
bool PeersRequired();

// What a finished program left.
struct ProgramRun {
    bool started = false; // the program could be started at all
    int exitStatus = -1;  // its exit status; -1 when it did not exit normally
    std::string out;      // its standard output
    std::string err;      // its standard error, or why it did not start
    // The most memory it held at once (resident, its children's included),
    // in KiB, as the system says when it is waited for; -1 when unknown.
    long peakKiB = -1;
    bool ok() const { return started && exitStatus == 0; }
};

// What a program's environment changes from this process's own: variables
// given a value and variables taken away. The process's own environment is
// left as it is (setenv is not safe once threads run).
struct ProgramEnvironment {
    std::vector<std::pair<std::string, std::string>> set;
    std::vector<std::string> unset;
};

// The environment of a machine without a display: neither an X display nor
// a Wayland one.
ProgramEnvironment WithoutDisplay();

// Runs the program arguments[0] (found as FindProgram finds it) with the
// arguments, the input on its standard input and this process's
// environment changed as `environment` says, and waits for it.
ProgramRun RunProgram(const std::vector<std::string>& arguments, const std::string& input = {},
                      const ProgramEnvironment& environment = {});
// The same run in `folder`, for a peer that reads a character of some
// paths as its own syntax (tiffcp takes "name,N" for a file's Nth image)
// and is given names relative to it; this process's own folder is left as
// it is (chdir is not safe once threads run).
ProgramRun RunProgramIn(const std::string& folder, const std::vector<std::string>& arguments);

// A program started and left running (found as FindProgram finds it, its
// standard input /dev/null), its standard output and error read as they
// come, so that a test acts on what it says (sends it a signal, say). A
// program still running when the object goes is killed.
class RunningProgram {
public:
    RunningProgram(const std::vector<std::string>& arguments, const ProgramEnvironment& environment = {});
    ~RunningProgram();
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    // The process, -1 when it did not start.
    int Pid() const { return _pid; }
    // Reads until standard error holds `text` (true) or the program ends.
    bool WaitForError(const std::string& text);
    // Reads to the end and waits for the program; what it left as
    // RunProgram gives it.
    ProgramRun Finish();

private:
    bool readSome();

    int _pid = -1;
    int _out = -1, _err = -1;
    bool _hung = false;
    std::string _outText, _errText, _startError;
};
// The system's message of an errno code as a program started with this
// process's environment words it: in the language of the environment's
// locale (LC_ALL, LC_MESSAGES, LANG), in English when that locale is not
// installed. A program's failure naming the system's reason is compared
// with this, never with English text.
std::string SystemMessage(int code);
// The same as a program that never sets its locale words it, whatever the
// environment's: the C locale's English.
std::string UntranslatedSystemMessage(int code);

} // namespace qeltest

// In a test body: unless `available`, skips the test, or fails it under CI,
// naming what is missing.
#define QEL_REQUIRE_PEER(available, what)                                                                    \
    do {                                                                                                     \
        if (!(available)) {                                                                                  \
            if (::qeltest::PeersRequired())                                                                  \
                GTEST_FAIL() << (what) << " is missing; under CI=true a check against a peer never skips";   \
            GTEST_SKIP() << (what) << " is missing";                                                         \
        }                                                                                                    \
    } while (false)
