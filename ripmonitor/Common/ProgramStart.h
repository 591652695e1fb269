#pragma once

// What the monitor's program settles before its toolkit starts: whether it
// was asked for its usage (--help), whether the toolkit would find a display
// to open (without one Qt aborts; the program says instead that it needs
// one, or hands its ticket to the monitor that runs), and the runtime folder
// Qt asks for as it starts (XDG_RUNTIME_DIR; where that is not set, a folder
// of the run's own, so Qt says nothing about it).

#include <QDir>
#include <QString>
#include <QStringList>

#include <functional>
#include <string>

namespace qelripmonitor {

// Whether the command line asks for the usage: "--help" or "-h" as its
// first argument.
bool AsksForHelp(int argc, char** argv);

// The usage: the command line, what it does and where the preferences are.
QString UsageText();

// What is wrong with the command line (the arguments after the program's
// path), said as the start prints it; empty when nothing is. The line is a
// ticket, then the options "-o", "-p", "-f" and "-cpu", each with its value
// ("-cpu" a whole number above 0); "-platform" and its value are the
// toolkit's. The ticket and the RIP settings file, read against `from`,
// must be files this user can read. The line is read as the running
// monitor reads the message it makes (`MonitorParts`): an argument that
// holds "|" is the parts it joins. `status` is set to 2 for a wrong
// command line, 1 for a file that cannot be read. Checked before the line
// is handed to a running monitor, which then only queues what it can.
QString CommandLineFault(const QStringList& arguments, const QDir& from, int& status);

// Whether an X server takes a connection at `display` (a DISPLAY value).
bool XDisplayAnswers(const char* display);

// Why the toolkit would find no display, empty when it would find one.
// `platformArgument` is the value of the command line's "-platform" (empty
// without one), `qpaPlatform`, `display` and `waylandDisplay` the values of
// QT_QPA_PLATFORM, DISPLAY and WAYLAND_DISPLAY (null when unset). The
// platform is the argument's, else QT_QPA_PLATFORM's, else X11 ("xcb"); a
// list separated by ";" is tried in order. X11 needs DISPLAY, Wayland
// WAYLAND_DISPLAY; the platforms that draw into memory or a frame buffer
// ("offscreen", "minimal", "vnc", "linuxfb", "eglfs"...) need none. A
// DISPLAY that is set must also answer (`xOpens`, by default an X
// connection made and closed at once): Qt's X11 platform aborts the process
// when no server answers there, as for a display left over from a closed
// remote session.
QString MissingDisplay(const QString& platformArgument, const char* qpaPlatform, const char* display,
                       const char* waylandDisplay,
                       const std::function<bool(const char*)>& xOpens = XDisplayAnswers);

// The value of the command line's "-platform" (or "--platform"); empty
// without one.
QString PlatformArgument(int argc, char** argv);

// Where XDG_RUNTIME_DIR is unset or empty, points it at the folder "runtime"
// (made 0700) in `processFolder`, the run's own temporary folder. Only while
// the process runs one thread (first thing in main, right after the
// temporary folder): the environment is read by other threads at any time.
// false with the reason when the folder cannot be made or the variable set.
bool UseOwnRuntimeFolder(const std::string& processFolder, std::string& why);

} // namespace qelripmonitor
