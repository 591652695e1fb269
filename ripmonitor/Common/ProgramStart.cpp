/*
 * Settles from arguments and environment values whether a start can go on. The checks answer with
 * text: an empty string means nothing is wrong, and other text is the sentence to print.
 * CommandLineFault splits its arguments through MonitorParts, so it judges the same parts as a
 * receiving monitor. MissingDisplay weighs the value that PlatformArgument finds against the
 * environment and asks XDisplayAnswers, or the function passed in its place, about a DISPLAY that
 * is set. UseOwnRuntimeFolder differs from these: it changes the process's environment and may
 * create a folder.
 */
#include "ProgramStart.h"

#include "ControlCharacters.h"
#include "MonitorFolders.h"
#include "MonitorMessage.h"

#include <QFileInfo>
#include <QStringList>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

#include <sys/stat.h>

#include <xcb/xcb.h>

namespace qelripmonitor {

namespace {

// A variable that is set but empty counts as unset.
bool Set(const char* value)
{
    return value && *value;
}

} // namespace

bool AsksForHelp(int argc, char** argv)
{
    if (argc < 2 || !argv[1])
        return false;
    return std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0;
}

QString UsageText()
{
    return QStringLiteral(
               "usage: qelRipMonitor [ticket.xml|ticket.xjb [-o output-file] [-p rip-settings.xml] [-f "
               "flags] "
               "[-cpu N]]\n"
               "\n"
               "Shows the queue monitor's window over its queue of job tickets, which the RIP engine "
               "renders\n"
               "one at a time, each to its output with a 128 x 128 preview beside it. A ticket given here "
               "is\n"
               "queued: -o names its output file, -p hands the engine a RIP settings file, -f d deletes the\n"
               "ticket after a successful job, -cpu N gives the engine N threads for this start. One "
               "monitor\n"
               "runs a user: a later start hands its ticket to the running monitor and ends. SIGTERM and\n"
               "SIGINT end the monitor as Quit does. The monitor needs a display; without one a start hands\n"
               "its ticket to the running monitor, or ends with status 1 when none runs.\n"
               "The preferences (Cpu, MaxMemory, HotFolder, HotFolderActive, OutputFolder, SourceFolder,\n"
               "MaxTicketSize, MaxPagePixels, MaxPageBytes, MaxTicketObjects, MaxJobSeconds) are in\n") +
           PreferencesFile() + QStringLiteral("\n");
}

QString CommandLineFault(const QStringList& given, const QDir& from, int& status)
{
    // The line is judged as the running monitor will read it.
    const QStringList arguments = MonitorParts(given);
    // The returns inside the loop are faults of the line itself and leave with 2. The checks of
    // names and files after it leave with 1, and 0 is set once they have passed.
    status = 2;
    QString ticket, settings, output;
    for (int k = 0; k < arguments.size(); ++k) {
        const QString& part = arguments[k];
        const bool valued = part == QLatin1String("-o") || part == QLatin1String("-p") ||
                            part == QLatin1String("-f") || part == QLatin1String("-cpu") ||
                            part == QLatin1String("-platform") || part == QLatin1String("--platform");
        // An empty part after the ticket means nothing to the receiver.
        if (part.isEmpty() && k != 0)
            continue;
        if (!part.startsWith('-')) {
            if (k != 0)
                return QStringLiteral("%1: one ticket a start, given before its options").arg(part);
            // An empty first part lands here as an empty ticket, so for "|-o|x" the "-o" is
            // refused below as an option without a ticket.
            ticket = part;
            continue;
        }
        if (!valued)
            return QStringLiteral("unknown option %1").arg(part);
        if (k + 1 >= arguments.size())
            return QStringLiteral("the option %1 needs a value").arg(part);
        const QString& value = arguments[++k];
        // Matches both spellings, "-platform" and "--platform". Skipping here, before the ticket
        // test, lets this option stand on a line that has no ticket.
        if (part.endsWith(QLatin1String("platform")))
            continue;
        if (ticket.isEmpty())
            return QStringLiteral("the option %1 is a ticket's: it follows the ticket").arg(part);
        bool number = false;
        // toInt fills number before the second test reads it, and returns 0 for text it cannot
        // convert. So "4x", "0" and "-2" are refused, and "8" passes.
        if (part == QLatin1String("-cpu") && (value.toInt(&number) <= 0 || !number))
            return QStringLiteral("-cpu %1: the engine's threads are a whole number above 0").arg(value);
        if (part == QLatin1String("-p"))
            settings = value;
        if (part == QLatin1String("-o"))
            output = value;
    }
    status = 1;
    // Names are judged before the file system is asked, so the messages of unreadable can show a
    // path without ShownName. Of an option given twice, the last value is the one judged.
    for (const auto& [name, what] :
         {std::pair{ticket, "ticket file"}, std::pair{settings, "RIP settings file"},
          std::pair{output, "output file"}})
        if (const QString fault = ControlCharacterFault(name); !fault.isEmpty())
            return QStringLiteral("the %1 %2: %3")
                .arg(QLatin1String(what), ShownName(QDir::toNativeSeparators(name)), fault);
    // Looks the path up against from but names it in the message as it was given. The tests run
    // from missing to unreadable, so a folder is reported as not a file, even when it cannot be
    // read either.
    const auto unreadable = [&](const QString& path, const char* what) -> QString {
        const QFileInfo file(from.absoluteFilePath(path));
        if (!file.exists())
            return QStringLiteral("no %1 %2").arg(QLatin1String(what), QDir::toNativeSeparators(path));
        if (!file.isFile())
            return QStringLiteral("the %1 %2 is not a file")
                .arg(QLatin1String(what), QDir::toNativeSeparators(path));
        if (!file.isReadable())
            return QStringLiteral("the %1 %2 cannot be read")
                .arg(QLatin1String(what), QDir::toNativeSeparators(path));
        return {};
    };
    // The output gets no such test: it need not exist yet, so its name alone was judged.
    if (!ticket.isEmpty())
        if (QString why = unreadable(ticket, "ticket file"); !why.isEmpty())
            return why;
    if (!settings.isEmpty())
        if (QString why = unreadable(settings, "RIP settings file"); !why.isEmpty())
            return why;
    status = 0;
    return {};
}

QString PlatformArgument(int argc, char** argv)
{
    // Stops one short of the last argument so that argv[i + 1] exists; a "-platform" at the very
    // end therefore gives an empty result. The first of several wins.
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            return QString::fromLocal8Bit(argv[i + 1]);
    return {};
}

bool XDisplayAnswers(const char* display)
{
    // xcb_connect returns an object even when the connection fails, so the error must be asked for
    // separately, and the failed object still has to be disconnected to release it.
    xcb_connection_t* connection = xcb_connect(display, nullptr);
    const bool answers = connection && xcb_connection_has_error(connection) == 0;
    if (connection)
        xcb_disconnect(connection);
    return answers;
}

// Returns empty at the first entry that can work, and collects what the others lack for the final
// sentence. With both variables unset, "wayland;xcb" gives "neither WAYLAND_DISPLAY nor DISPLAY is
// set".
QString MissingDisplay(const QString& platformArgument, const char* qpaPlatform, const char* display,
                       const char* waylandDisplay, const std::function<bool(const char*)>& xOpens)
{
    const QString platforms = !platformArgument.isEmpty() ? platformArgument
                              : Set(qpaPlatform)          ? QString::fromLocal8Bit(qpaPlatform)
                                                          : QStringLiteral("xcb");
    QStringList needed;
    QString unanswered;
    for (const QString& entry : platforms.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        // Options after a colon are cut off, so "wayland:a=b" is judged as "wayland".
        const QString name = entry.section(QLatin1Char(':'), 0, 0).trimmed();
        if (name == QLatin1String("xcb")) {
            if (Set(display) && xOpens(display))
                return {};
            if (Set(display))
                unanswered =
                    QStringLiteral("no X server answers at DISPLAY %1").arg(QString::fromLocal8Bit(display));
            else
                needed << QStringLiteral("DISPLAY");
        } else if (name.startsWith(QLatin1String("wayland"))) {
            if (Set(waylandDisplay))
                return {};
            needed << QStringLiteral("WAYLAND_DISPLAY");
        } else if (!name.isEmpty()) {
            // Other platform names are taken to need no display, which ends the search with
            // success.
            return {};
        }
    }
    // A silent X server is reported only when no variable is missing; for "xcb;wayland" with
    // WAYLAND_DISPLAY unset, the text names that variable instead.
    if (!unanswered.isEmpty() && needed.isEmpty())
        return unanswered;
    if (needed.isEmpty())
        needed << QStringLiteral("DISPLAY");
    // Two names such as "wayland;wayland-egl" ask for the same variable, which would otherwise be
    // listed twice.
    needed.removeDuplicates();
    if (needed.size() == 1)
        return needed.first() + QStringLiteral(" is not set");
    return QStringLiteral("neither ") + needed.join(QLatin1String(" nor ")) + QStringLiteral(" is set");
}

bool UseOwnRuntimeFolder(const std::string& processFolder, std::string& why)
{
    if (Set(std::getenv("XDG_RUNTIME_DIR")))
        return true;
    const std::string folder = processFolder + "/runtime";
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        why = folder + ": " + std::strerror(errno);
        return false;
    }
    // The overwrite flag must be 1: the variable may exist with an empty value, which Set treats
    // as unset and which 0 would leave in place.
    if (::setenv("XDG_RUNTIME_DIR", folder.c_str(), 1) != 0) {
        why = std::string("XDG_RUNTIME_DIR: ") + std::strerror(errno);
        return false;
    }
    // Not a session's: no lock that another start must find goes there.
    SetOwnRuntimeFolder(folder);
    return true;
}

} // namespace qelripmonitor
