// qelhost: runs a script of host commands headless, on real files.
//   qelhost [--samples DIR] [--plugins DIR] SCRIPT        (or - for standard input)
//   qelhost --help (or -h)                                (what it does, on standard output)
// Exits 1 at the first command, play or expectation that fails, and at a
// command that showed an error alert no "expect alert" expects.
//
// A script names the samples' folder as ${samples} and the folder that holds
// the build's plug-in folders as ${plugins}. Each comes from its option, else
// from the environment (QELHOST_SAMPLES, QELHOST_PLUGINS), else ${samples} is
// the script's own folder (the working folder for standard input) and
// ${plugins} the folder above the program's (a build's bin/), so a script
// of samples/ runs from any working folder with any build's program.
//
// The host keeps a log, named after the program in the vendor's folder of
// the user's logs folder ("Quorvex Software/qelhost.log"); the plug-ins'
// debug records go to it, each bundle writing to the running program's log,
// and never to the terminal.

#include "ByteOrderMarks.h"
#include "Script.h"
#include "ScriptDialogs.h"
#include "VipsIO.h"

#include "NLog.h"

#include <Poco/Logger.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

const char* const kUsage =
    "usage: qelhost [--samples DIR] [--plugins DIR] SCRIPT (or - for standard input)\n";

// A wrong command line: what was wrong, then how the program is called.
int usage(const std::string& why)
{
    std::cerr << "qelhost: " << why << "\n" << kUsage;
    return 2;
}

int help()
{
    std::cout << kUsage
              << "\n"
                 "Runs a script of host commands, one a line, on real files: opens and makes documents,\n"
                 "registers plug-in bundles and plays them, saves and exports the results. In the script\n"
                 "${samples} stands for --samples DIR (else QELHOST_SAMPLES, else the script's folder) and\n"
                 "${plugins} for --plugins DIR (else QELHOST_PLUGINS, else the folder above the program's).\n"
                 "A play that shows a dialog needs a display; a silent play does not.\n"
                 "Exit status 0 when every command held; 1 at the first command, play or expectation that\n"
                 "fails, saying why on standard error; 2 for a wrong command line or a script that cannot\n"
                 "be read.\n";
    return 0;
}

// The option's value, else the variable's, else the default.
std::string folder(const std::string& option, const char* variable, const fs::path& fallback)
{
    if (!option.empty())
        return fs::absolute(option).lexically_normal().string();
    if (const char* value = std::getenv(variable); value && *value)
        return fs::absolute(value).lexically_normal().string();
    return fallback.lexically_normal().string();
}

// The host's log, current while it lives; the records still queued for
// the log's writing thread are written before the process ends.
class HostLog {
public:
    HostLog() { NLog::set(&_log); }
    ~HostLog() { Poco::Logger::shutdown(); }
    HostLog(const HostLog&) = delete;
    HostLog& operator=(const HostLog&) = delete;

private:
    NLog _log;
};

} // namespace

int main(int argc, char** argv)
{
    const HostLog log;
    std::string script, samples, plugins;
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]) == "--help" || std::string(argv[i]) == "-h")
            return help();
    // An option this program does not know is a wrong command line, never a
    // script's name ("-" alone is standard input).
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if ((a == "--samples" || a == "--plugins") && i + 1 < argc)
            (a == "--samples" ? samples : plugins) = argv[++i];
        else if (a == "--samples" || a == "--plugins")
            return usage(a + " needs a folder");
        else if (a != "-" && a.rfind('-', 0) == 0)
            return usage("unknown option " + a);
        else if (script.empty())
            script = a;
        else
            return usage("one script only, not " + script + " and " + a);
    }
    if (script.empty())
        return usage("no script named");
    std::ostringstream text;
    if (script == "-") {
        text << std::cin.rdbuf();
    } else {
        // Opened once, without waiting on a FIFO, and read only when it is a
        // regular file: a folder opens, but holds no script.
        const int fd = ::open(script.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        struct stat st {};
        if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            const int why = fd < 0 ? errno : 0;
            if (fd >= 0)
                ::close(fd);
            std::cerr << "qelhost: cannot read " << script << ": "
                      << (why != 0 ? std::strerror(why) : "not a file") << "\n";
            return 2;
        }
        char buffer[65536];
        ssize_t n = 0;
        while ((n = ::read(fd, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR))
            if (n > 0)
                text.write(buffer, n);
        const int readError = n < 0 ? errno : 0;
        ::close(fd);
        if (readError != 0) {
            std::cerr << "qelhost: cannot read " << script << ": " << std::strerror(readError) << "\n";
            return 2;
        }
    }
    std::error_code error;
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    const qelhost::ScriptFolders folders{
        folder(samples, "QELHOST_SAMPLES",
               script == "-" ? fs::current_path() : fs::absolute(script).parent_path()),
        folder(plugins, "QELHOST_PLUGINS", error ? fs::current_path() : program.parent_path().parent_path())};
    try {
        auto commands = qelhost::parseScript(text.str());
        qelhost::expandFolders(commands, folders);
        qelhost::addEngineFileFormats();
        int result;
        {
            qelhost::Host host;
            qelhost::ScriptRunner runner(host);
            const qelhost::ScriptDialogs dialogs(host, runner);
            result = runner.run(commands, std::cerr);
        }
        qelhost::endEngine();
        return result;
    } catch (const qelhost::HostError& e) {
        std::cerr << "qelhost: " << qelhost::withoutByteOrderMarks(e.what()) << "\n";
        qelhost::endEngine();
        return 1;
    }
}
