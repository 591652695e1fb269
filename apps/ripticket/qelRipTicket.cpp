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
// Prints the output and the preview, one a line. Exit status 0; 1 when the
// job fails, with the engine's reports of the job on standard error; 2 for
// a wrong command line. The engine's warnings (a ticket element it does not
// read, with its line) go to standard error as they come; the job goes on.

// Before Qt, whose "signals" keyword GLib's headers use as a name.
#include <vips/vips.h>

#include "MonitorFolders.h"
#include "QNQueue.h"
#include "QPreviewThread.h"
#include "QRipMonitorWorker.h"
#include "RipBinding.h"
#include "RipProcessTemp.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cstdio>
#include <sys/stat.h>

namespace {

// What tells one file at a path from another: a file the job replaced or
// wrote anew differs from the one there before in its inode or its time.
struct FileLook {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    timespec modified{};

    static FileLook Of(const QString& path)
    {
        FileLook look;
        struct stat st {};
        if (::stat(QFile::encodeName(path).constData(), &st) == 0) {
            look.exists = true;
            look.device = st.st_dev;
            look.inode = st.st_ino;
            look.modified = st.st_mtim;
        }
        return look;
    }
    bool SameFileAs(const FileLook& other) const
    {
        return exists && other.exists && device == other.device && inode == other.inode &&
               modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
    }
};

// One line: the engine's reports end with their own line break, which the
// line's own would double.
void Say(FILE* to, QString text)
{
    while (text.endsWith('\n') || text.endsWith('\r'))
        text.chop(1);
    std::fprintf(to, "%s\n", text.toLocal8Bit().constData());
    std::fflush(to);
}

// The reports less those a later one repeats: a refusal names the cause
// reported before it ("XML parse error: <file>: <why>", then "Job has
// invalid format: <file>: <why>"), which is then said once.
QStringList WithoutRepeats(const QStringList& reports)
{
    QStringList kept;
    for (int i = 0; i < reports.size(); ++i) {
        // What the report says after the name of its kind.
        const int colon = reports[i].indexOf(": ");
        const QString cause = colon < 0 ? reports[i] : reports[i].mid(colon + 2);
        bool repeated = false;
        for (int j = i + 1; j < reports.size() && !repeated; ++j)
            repeated = reports[j].contains(cause);
        if (!repeated)
            kept << reports[i];
    }
    return kept;
}

const char* const kUsage =
    "usage: qelRipTicket <ticket.xml|ticket.xjb> [-o output-file] [-p rip-settings.xml]";

int Usage()
{
    Say(stderr, kUsage);
    return 2;
}

int Help()
{
    Say(stdout,
        QString(kUsage) +
            "\n\n"
            "Renders the ticket's pages to the output file (-o, else the file the ticket names) and a\n"
            "preview <output base>_128x128.jpg beside it, and prints both, one a line; -p hands the\n"
            "engine a RIP settings file. The engine runs with the queue monitor's preferences in\n" +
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
            "A job beyond a cap fails before it is rendered; a cap that is not a positive number\n"
            "keeps its default, with a warning. Exit status 0; 1 when the job fails, with the\n"
            "engine's reports on standard error; 2 for a wrong command line.");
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

int main(int argc, char* argv[])
{
    // First, while this is the process's only thread: the temporary files
    // of the engine and of the pages' interpreter go to a folder of this
    // run's own, removed as main ends.
    const qelre::TProcessTemp temporary;
    if (!temporary.Fixed()) {
        std::fprintf(stderr, "qelRipTicket: no temporary folder of its own: %s\n", temporary.Error().c_str());
        return 1;
    }
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments().mid(1);
    QString ticket, output, settings;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (a == "--help" || a == "-h")
            return Help();
        if ((a == "-o" || a == "-p") && i + 1 < arguments.size())
            (a == "-o" ? output : settings) = arguments[++i];
        else if (!a.startsWith('-') && ticket.isEmpty())
            ticket = a;
        else
            return Usage();
    }
    if (ticket.isEmpty())
        return Usage();
    if (!QFileInfo(ticket).isFile()) {
        Say(stderr, "qelRipTicket: no ticket file " + ticket);
        return 1;
    }
    ticket = QFileInfo(ticket).absoluteFilePath();
    if (!settings.isEmpty())
        settings = QFileInfo(settings).absoluteFilePath();

    QString error;
    if (qelripmonitor::InitLibraries(0, QCoreApplication::applicationDirPath(),
                                     qelripmonitor::PreferencesFile(), error) != 0) {
        Say(stderr, "qelRipTicket: the RIP engine cannot be loaded: " + error);
        return 1;
    }
    if (output.isEmpty()) {
        if (QNQueue::GetOutputFileName(ticket, settings, output) != 0) {
            QString why;
            QNQueue::LastError(&why);
            // A ticket the engine cannot prepare names no output: the job
            // fails there, with what the engine reported.
            Say(stderr, "qelRipTicket: " + ticket + ": " +
                            (why.isEmpty() ? QString("not a job ticket") : "the job failed: " + why));
            return Finish(1);
        }
    } else {
        output = QDir::toNativeSeparators(QFileInfo(output).absoluteFilePath());
    }

    // The monitor's worker, run to its end here: its reports arrive on its
    // own thread and are read once it has finished.
    const FileLook before = FileLook::Of(output);
    QRipMonitorWorker worker;
    worker.SetJobFileName(ticket);
    worker.SetRipSettingsFileName(settings);
    worker.SetOutputFileName(output);
    worker.SetPreviewWanted(true);
    // A job of several pages or split plates names its files after the
    // output instead ("<name>_p<page>_c<copy>", "<name>_<n>"); a file of the
    // output's name left from an earlier run is not this job's output, and
    // gets no preview.
    const auto wroteOutput = [&] {
        const FileLook after = FileLook::Of(output);
        return after.exists && !after.SameFileAs(before);
    };
    worker.SetPreviewCondition(wroteOutput);
    QString preview;
    QObject::connect(
        &worker, &QRipMonitorWorker::previewMade, &worker, [&](int, const QString& made) { preview = made; },
        Qt::DirectConnection);
    QStringList reports;
    int result = -1;
    QObject::connect(
        &worker, &QRipMonitorWorker::ticketError, &worker,
        [&](int, int code, const QString& text, const QString&) {
            // Each report ends with its own line break, which would split
            // the one line the reports are joined into.
            const QString report = text.trimmed();
            reports << (report.isEmpty() ? QString("error %1").arg(code) : report);
        },
        Qt::DirectConnection);
    // A warning is the user's at once; the job goes on.
    QObject::connect(
        &worker, &QRipMonitorWorker::ticketWarning, &worker,
        [](int, const QString& text, const QString&) { Say(stderr, "qelRipTicket: " + text); },
        Qt::DirectConnection);
    QObject::connect(
        &worker, &QRipMonitorWorker::threadProcessEnd, &worker, [&](QRipMonitorWorker*, int code) { result = code; },
        Qt::DirectConnection);
    worker.start();
    worker.wait();
    if (result != 0) {
        Say(stderr, "qelRipTicket: " + ticket + ": the job failed" +
                        (reports.isEmpty() ? QString(" (") + QString::number(result) + ")"
                                           : ": " + WithoutRepeats(reports).join("; ")));
        return Finish(1);
    }
    if (!wroteOutput()) {
        const FileLook after = FileLook::Of(output);
        Say(stderr, "qelRipTicket: " + ticket + ": the engine wrote no file " + output +
                        (after.exists ? " (the file there is from before this job)" : ""));
        return Finish(1);
    }
    Say(stdout, output);

    if (preview.isEmpty() || !QFileInfo::exists(preview)) {
        Say(stderr,
            "qelRipTicket: " + ticket + ": the preview " + PreviewFileFor(output) + " was not written");
        return Finish(1);
    }
    Say(stdout, preview);
    return Finish(0);
}
