#pragma once

// What the engine reported of one job, said in one line, as a queue row and
// qelRipTicket say it. The engine reports a failure as a chain of errors,
// the cause first and what it led to after ("Bad data format: Zip entry
// refused: ... (unpacked size over its cap ...)", "Runtime exception: XJB
// file extract error", "Job exception: <ticket>"): all of them are told, in
// the order they came, less a report whose cause a later one repeats (a
// refusal that names the error reported before it says it once), each on
// one line, joined with "; ". Warnings (a ticket element the engine does not
// read, with its line) follow: the first kShownWarnings of them, and how
// many more there were, those the engine counted without telling them
// included (its line "<n> more warnings are not shown" counts n).

#include <QString>
#include <QStringList>

namespace qelripmonitor {

// The text on one line: its lines, each trimmed, the empty ones left out,
// joined with a blank.
QString OneLine(const QString& text);

// The reports less those a later one repeats: a report goes when what it
// says after the name of its kind (the text after its first ": ") is part of
// a later report.
QStringList WithoutRepeats(const QStringList& reports);

// The reports on one line: each on one line, without repeats, joined with
// "; ".
QString ReportsLine(const QStringList& reports);

struct TJobReports {
    static constexpr int kShownWarnings = 3;

    QStringList errors;
    QStringList warnings;

    // The errors, then the warnings ("2 warnings: ..."); empty without
    // either.
    QString Message() const;
    // The message of a job that completed: "Completed with 1 warning: ...";
    // empty without warnings.
    QString CompletedMessage() const;

private:
    QString WarningsLine() const;
};

} // namespace qelripmonitor
