// qelRipTicket <ticket> [-o output] [-p settings]: renders one RIP job
// ticket (xml, xjb) to its print-ready output and a preview, and exits.
// --help says so on standard output.
//
// It binds the engine's and the utilities' bundles beside the program as
// the queue monitor does (RipBinding), with the monitor's preferences for
// the engine (Cpu and MaxMemory: two threads and a 1024 MiB cache without
// a preference file; the caps of a job, MaxPagePixels, MaxPageBytes and
// MaxTicketObjects, the engine's defaults without one), and runs the job
// through the monitor's own worker:
// the output file is the one the monitor names for a ticket the user opens
// (the ticket's OutputPath, OutputFileName and OutputFormat; the ticket's
// folder, base name and "tif" where those are missing), or the file given
// with -o. Then the preview the monitor shows is written beside it:
// "<output base>_128x128.jpg", a JPEG that fits 128 x 128 pixels, made by
// the worker from the job it has just rendered, still open, as the monitor
// makes it: the job is read and rendered once.
//
// Prints the files the job wrote and the preview, one a line: the output,
// or for a job of several pages, copies or split plates each file the
// engine named after it, as the engine's export delivered them. Exit
// status 0; 1 when the job fails or writes nothing, with the engine's
// reports of the job on standard error; 2 for a wrong command line. The
// engine's warnings (a ticket element it does not read, with its line) go
// to standard error as they come; the job goes on. While the job renders,
// standard error shows the page and how far it is ("qelRipTicket: page 1 of
// 2: 45%", one line rewritten in place) when it is a terminal, and nothing
// when it is not, so scripts and silent runs read only what they asked for.
//
// SIGINT and SIGTERM stop the job, whatever its sources are doing (a page
// the interpreter never ends included): the program says it was
// interrupted and exits with 128 plus the signal's number, leaving no
// output of the stopped job and removing its temporary folder. The signals
// are blocked in every thread and read by one watcher (TInterrupts), so no
// signal handler runs at all; the watcher only asks the worker to abort.

// Before Qt, whose "signals" keyword GLib's headers use as a name.
#include <vips/vips.h>

#include "Interrupts.h"
#include "JobLimitPreferences.h"
#include "JobReports.h"
#include "MonitorFolders.h"
#include "QNQueue.h"
#include "QPreviewThread.h"
#include "QRipMonitorWorker.h"
#include "RipBinding.h"
#include "RipOpenFileLimit.h"
#include "RipProcessTemp.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace {

// One line: the engine's reports end with their own line break, which the
// line's own would double.
void Say(FILE* to, QString text)
{
    while (text.endsWith('\n') || text.endsWith('\r'))
        text.chop(1);
    std::fprintf(to, "%s\n", text.toLocal8Bit().constData());
    std::fflush(to);
}

// How far the render is, on standard error when that is a terminal and
// nothing otherwise: "qelRipTicket: page 2 of 3: 45%", rewritten in place
// as the engine tells of it. A line said meanwhile (a warning) clears it
// first, and it is cleared before the program's own last lines.
class TTerminalProgress {
public:
    TTerminalProgress() : _shown(::isatty(STDERR_FILENO) == 1) {}

    void Page(int page, int pages)
    {
        const std::lock_guard<std::mutex> lock(_lock);
        _page = page;
        _pages = pages;
        _percent = 0;
        _show();
    }
    void Percent(int percent)
    {
        const std::lock_guard<std::mutex> lock(_lock);
        if (percent == _percent)
            return;
        _percent = percent;
        _show();
    }
    // Clears the line, when one is shown.
    void Clear()
    {
        const std::lock_guard<std::mutex> lock(_lock);
        _clear();
    }
    // Says a line of its own on standard error, over the progress line.
    void Say(const QString& text)
    {
        const std::lock_guard<std::mutex> lock(_lock);
        _clear();
        ::Say(stderr, text);
        _show();
    }

private:
    void _show()
    {
        if (!_shown || _pages <= 0)
            return;
        std::fprintf(stderr, "\r\033[KqelRipTicket: page %d of %d: %d%%", std::clamp(_page + 1, 1, _pages),
                     _pages, std::clamp(_percent, 0, 100));
        std::fflush(stderr);
        _onLine = true;
    }
    void _clear()
    {
        if (!_onLine)
            return;
        std::fputs("\r\033[K", stderr);
        std::fflush(stderr);
        _onLine = false;
    }

    std::mutex _lock;
    const bool _shown;
    bool _onLine = false;
    int _page = 0, _pages = 0, _percent = 0;
};

// A report as the failure line says it: the line names the ticket first, so
// a report that names it again after its kind ("Job has invalid format:
// <ticket>: <why>") says only why.
QString WithoutTicket(const QString& report, const QString& ticket)
{
    const QString named = ": " + ticket + ": ";
    const int at = report.indexOf(named);
    if (at <= 0 || report.left(at).contains(": "))
        return report;
    return report.left(at) + ": " + report.mid(at + named.size());
}

// A run the user interrupted: said once, and the signal in the status.
int Interrupted(const QString& ticket, int signal)
{
    Say(stderr, "qelRipTicket: " + ticket + ": interrupted by " +
                    QString::fromStdString(qelapps::SignalName(signal)) + "; the job was stopped");
    return 128 + signal;
}

const char* const kUsage =
    "usage: qelRipTicket <ticket.xml|ticket.xjb> [-o output-file] [-p rip-settings.xml]";

// A wrong command line: what is wrong in it, naming the word, then the usage.
int Usage(const QString& why)
{
    Say(stderr, "qelRipTicket: " + why);
    Say(stderr, kUsage);
    return 2;
}

int Help()
{
    Say(stdout,
        QString(kUsage) +
            "\n\n"
            "Renders the ticket's pages to the output file (-o, else the file the ticket names; a job\n"
            "of several pages or plates writes a file each, named after it) and a preview\n"
            "<output base>_128x128.jpg beside it, and prints the files written and the preview, one a\n"
            "line; -p hands the engine a RIP settings file. On a terminal, standard error shows\n"
            "the page and how far it is rendered while the job runs (\"qelRipTicket: page 1 of 2:\n"
            "45%\"); elsewhere the run says nothing of its progress. The engine runs with the queue\n"
            "monitor's preferences in\n" +
            qelripmonitor::PreferencesFile() +
            ":\n"
            "  Cpu               engine threads (2 when missing, never fewer)\n"
            "  MaxMemory         the engine's cache in MiB (1024 when missing or 0)\n"
            "  MaxPagePixels     a page's pixels at the output's resolution (" +
            QString::number(kQelREDefaultMaxPagePixels, 'f', 0) +
            ")\n"
            "  MaxPageBytes      a page's uncompressed output bytes (" +
            QString::number(kQelREDefaultMaxPageBytes, 'f', 0) +
            ")\n"
            "  MaxTicketObjects  a ticket's objects (" +
            QString::number(kQelREDefaultMaxTicketObjects) +
            ")\n"
            "  MaxJobSeconds     how long a job may run, in seconds (" +
            QString::number(qelripmonitor::kDefaultMaxJobSeconds) +
            ")\n"
            "A job beyond a cap fails before it is rendered (one running past its time as it passes\n"
            "it); a cap that is not a positive number keeps its default, with a warning. Exit status\n"
            "0; 1 when the job fails, with the engine's reports on standard error; 2 for a wrong\n"
            "command line. SIGINT or SIGTERM stops the job, leaving no output of it: exit status 128\n"
            "plus the signal's number.");
    return 0;
}

// The engine's world ends with the program; then the image library the
// engine runs on (one shared libvips in the process) stops its worker
// threads, as a program that ends the image world does, so none is left
// running at the exit.
int Finish(int status)
{
    if (qelripmonitor::Engine().DoneLibrary)
        qelripmonitor::Engine().DoneLibrary();
    vips_shutdown();
    return status;
}

} // namespace

#ifdef QEL_RIPTICKET_HOLD_LOAD
bool HoldLoadForTests(QRipMonitorWorker& worker);
#endif

int main(int argc, char* argv[])
{
    // First, while this is the process's only thread: the temporary files
    // of the engine and of the pages' interpreter go to a folder of this
    // run's own, removed as main ends (also after an interrupt), and the
    // interrupts are blocked for every thread to come and watched.
    const qelre::TProcessTemp temporary;
    // A job holds its sources open: as many files as the system lets this
    // process open.
    std::string limitError;
    if (!qelre::RaiseOpenFileLimit(limitError))
        std::fprintf(stderr, "qelRipTicket: the limit of open files stays at %llu: %s\n",
                     static_cast<unsigned long long>(qelre::OpenFileLimit()), limitError.c_str());
    // And room for their descriptors, made while no other thread runs;
    // without it the job's opens wait as the table grows (a job goes on
    // either way).
    std::string tableError;
    if (!qelre::ReserveDescriptorTable(tableError))
        std::fprintf(stderr, "qelRipTicket: the table of open files was not made ready: %s\n",
                     tableError.c_str());
    qelapps::TInterrupts interrupts;
    if (!temporary.Fixed()) {
        std::fprintf(stderr, "qelRipTicket: no temporary folder of its own: %s\n", temporary.Error().c_str());
        return 1;
    }
    QCoreApplication application(argc, argv);
    // What the monitor's parts say on standard error begins with this name.
    QCoreApplication::setApplicationName(QStringLiteral("qelRipTicket"));
    const QStringList arguments = application.arguments().mid(1);
    QString ticket, output, settings;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (a == "--help" || a == "-h")
            return Help();
        if ((a == "-o" || a == "-p") && i + 1 < arguments.size())
            (a == "-o" ? output : settings) = arguments[++i];
        else if (a == "-o" || a == "-p")
            return Usage(a + (a == "-o" ? " needs the output file" : " needs the RIP settings file"));
        else if (a.startsWith('-'))
            return Usage("unknown option " + a);
        else if (ticket.isEmpty())
            ticket = a;
        else
            return Usage("one ticket only, not " + ticket + " and " + a);
    }
    if (ticket.isEmpty())
        return Usage("no ticket named");
    if (!QFileInfo(ticket).isFile()) {
        Say(stderr, "qelRipTicket: no ticket file " + ticket);
        return 1;
    }
    ticket = QFileInfo(ticket).absoluteFilePath();
    // Said before the engine loads and the job renders: its save would fail
    // only at the end.
    if (!output.isEmpty() && QFileInfo(output).isDir()) {
        Say(stderr, "qelRipTicket: -o " + QDir::toNativeSeparators(QFileInfo(output).absoluteFilePath()) +
                        " is a folder; name a file");
        return 2;
    }
    if (!settings.isEmpty())
        settings = QFileInfo(settings).absoluteFilePath();

    QString error;
    if (qelripmonitor::InitLibraries(0, QCoreApplication::applicationDirPath(),
                                     qelripmonitor::PreferencesFile(), error) != 0) {
        Say(stderr, "qelRipTicket: the RIP engine cannot be loaded: " + error);
        return 1;
    }
    // Without -o the job that runs names its output from its ticket (the
    // worker tells it before it writes): the ticket is read once.
    if (!output.isEmpty())
        output = QDir::toNativeSeparators(QFileInfo(output).absoluteFilePath());

    // The monitor's worker, run to its end here. Its reports and its result
    // arrive on its own thread; they are kept under a lock of the standard
    // library, which the thread sanitizer sees as it does not see Qt's wait,
    // and read once it has finished.
    std::mutex runLock;
    QRipMonitorWorker worker;
    worker.SetJobFileName(ticket);
    worker.SetRipSettingsFileName(settings);
    worker.SetOutputFileName(output);
    // The preview from the job itself, beside the output, before the job is
    // closed: the job is read and rendered once. What the job wrote is the
    // engine's own record of the files its export delivered: the output, or
    // for a job of several pages or split plates the files it names after
    // the output ("<name>_p<page>_c<copy>", "<name>_<n>"). A job that
    // delivered none gets no preview, whatever files lie there from before.
    QStringList delivered;
    QObject::connect(
        &worker, &QRipMonitorWorker::outputsDelivered, &worker,
        [&](int, const QStringList& files) {
            const std::lock_guard<std::mutex> lock(runLock);
            delivered = files;
        },
        Qt::DirectConnection);
    worker.SetPreviewWanted(true);
    worker.SetPreviewCondition([&] {
        const std::lock_guard<std::mutex> lock(runLock);
        return !delivered.isEmpty();
    });
#ifdef QEL_RIPTICKET_HOLD_LOAD
    // Only the tests' build of the program holds its load for a test
    // (tests/RipTicketHoldLoad.cpp); the program users run has no such seam.
    if (!HoldLoadForTests(worker))
        return Finish(2);
#endif
    QString preview;
    // The output the worker chose.
    QObject::connect(
        &worker, &QRipMonitorWorker::outputChosen, &worker,
        [&](int, const QString& chosen) {
            const std::lock_guard<std::mutex> lock(runLock);
            output = chosen;
        },
        Qt::DirectConnection);
    QStringList reports;
    int result = -1;
    QObject::connect(
        &worker, &QRipMonitorWorker::previewMade, &worker,
        [&](int, const QString& made) {
            const std::lock_guard<std::mutex> lock(runLock);
            preview = made;
        },
        Qt::DirectConnection);
    QObject::connect(
        &worker, &QRipMonitorWorker::ticketError, &worker,
        [&](int, int code, const QString& text, const QString&) {
            // Each report ends with its own line break, which would split
            // the one line the reports are joined into.
            const QString report = text.trimmed();
            const std::lock_guard<std::mutex> lock(runLock);
            reports << (report.isEmpty() ? QString("error %1").arg(code) : report);
        },
        Qt::DirectConnection);
    // A warning is the user's at once; the job goes on.
    TTerminalProgress progress;
    QObject::connect(
        &worker, &QRipMonitorWorker::ticketWarning, &worker,
        [&progress](int, const QString& text, const QString&) { progress.Say("qelRipTicket: " + text); },
        Qt::DirectConnection);
    QObject::connect(
        &worker, &QRipMonitorWorker::pageChanged, &worker,
        [&progress](int page, int pages) { progress.Page(page, pages); }, Qt::DirectConnection);
    QObject::connect(
        &worker, &QRipMonitorWorker::progressChanged, &worker,
        [&progress](int percent) { progress.Percent(percent); }, Qt::DirectConnection);
    QObject::connect(
        &worker, &QRipMonitorWorker::threadProcessEnd, &worker,
        [&](QRipMonitorWorker*, int code) {
            const std::lock_guard<std::mutex> lock(runLock);
            result = code;
        },
        Qt::DirectConnection);
    if (interrupts.Signal() != 0)
        return Finish(Interrupted(ticket, interrupts.Signal()));
    interrupts.OnInterrupt([&worker] { worker.Abort(); });
    worker.start();
    worker.wait();
    progress.Clear();
    interrupts.OnInterrupt({});
    const std::lock_guard<std::mutex> lock(runLock);
    if (interrupts.Signal() != 0) {
        // What the stopped job wrote is not its output.
        for (const QString& file : delivered)
            QFile::remove(file);
        if (!preview.isEmpty())
            QFile::remove(preview);
        return Finish(Interrupted(ticket, interrupts.Signal()));
    }
    if (result != 0) {
        QStringList said;
        for (const QString& report : reports)
            said << WithoutTicket(report, ticket);
        // A ticket the engine cannot prepare, and says nothing of, names
        // no output.
        if (said.isEmpty() && output.isEmpty()) {
            Say(stderr, "qelRipTicket: " + ticket + ": not a job ticket");
            return Finish(1);
        }
        Say(stderr, "qelRipTicket: " + ticket + ": the job failed" +
                        (said.isEmpty() ? QString(" (") + QString::number(result) + ")"
                                        : ": " + qelripmonitor::ReportsLine(said)));
        return Finish(1);
    }
    if (delivered.isEmpty()) {
        Say(stderr, "qelRipTicket: " + ticket + ": the engine wrote no file " + output +
                        (QFileInfo::exists(output) ? " (the file there is from before this job)" : ""));
        return Finish(1);
    }
    for (const QString& file : delivered)
        Say(stdout, QDir::toNativeSeparators(file));
    if (preview.isEmpty() || !QFileInfo::exists(preview)) {
        Say(stderr,
            "qelRipTicket: " + ticket + ": the preview " + PreviewFileFor(output) + " was not written");
        return Finish(1);
    }
    Say(stdout, preview);
    return Finish(0);
}
