/*
 * Turns the engine's lists of errors and warnings into one line of text. ReportsLine flattens each
 * report with OneLine before WithoutRepeats compares them, so a cause broken over several lines
 * still matches its repeat. Message and CompletedMessage build on the same WarningsLine.
 */
#include "JobReports.h"

#include <QObject>
#include <QRegularExpression>

#include <algorithm>

namespace qelripmonitor {

QString OneLine(const QString& text)
{
    // A run of breaks counts as one, so "\r\n" does not give an empty line; the last two are
    // Unicode's line and paragraph separators.
    static const QRegularExpression kLineBreaks(QStringLiteral("[\\r\\n\\v\\f\\x{2028}\\x{2029}]+"));
    QStringList lines;
    for (const QString& line : text.split(kLineBreaks, Qt::SkipEmptyParts)) {
        const QString trimmed = line.trimmed();
        if (!trimmed.isEmpty())
            lines << trimmed;
    }
    return lines.join(QLatin1Char(' '));
}

QStringList WithoutRepeats(const QStringList& reports)
{
    QStringList kept;
    for (int i = 0; i < reports.size(); ++i) {
        // "Runtime exception: file missing" has the cause "file missing"; a report without ": " is
        // compared whole.
        const int colon = reports[i].indexOf(QLatin1String(": "));
        const QString cause = colon < 0 ? reports[i] : reports[i].mid(colon + 2);
        bool repeated = false;
        // Only later reports are searched, so of two equal ones the last stays and they cannot
        // remove each other.
        for (int j = i + 1; j < reports.size() && !repeated; ++j)
            repeated = reports[j].contains(cause);
        if (!repeated)
            kept << reports[i];
    }
    return kept;
}

QString ReportsLine(const QStringList& reports)
{
    QStringList lines;
    for (const QString& report : reports) {
        const QString line = OneLine(report);
        if (!line.isEmpty())
            lines << line;
    }
    return WithoutRepeats(lines).join(QLatin1String("; "));
}

QString TJobReports::WarningsLine() const
{
    if (warnings.isEmpty())
        return {};
    // The engine tells a job's first warnings and then, in one more, how
    // many it did not tell ("900 more warnings are not shown"): those count
    // as warnings, and that line as none.
    static const QRegularExpression kUntold(QStringLiteral("^(\\d+) more warnings? (is|are) not shown$"));
    QStringList told;
    long long untold = 0;
    for (const QString& warning : warnings) {
        const QRegularExpressionMatch counted = kUntold.match(warning.trimmed());
        if (counted.hasMatch())
            untold += counted.captured(1).toLongLong();
        else
            told << warning;
    }
    // Cut to the first three before repeats are dropped, so fewer than three may be shown.
    const QString shown = ReportsLine(told.mid(0, kShownWarnings));
    const long long count = told.size() + untold;
    // With 5 warnings told and a line counting 900 more, count is 905 and more is 905 - 3 = 902. A
    // warning dropped as a repeat is still in count but not in more.
    const long long more = count - std::min<long long>(told.size(), kShownWarnings);
    return (count == 1 ? QObject::tr("1 warning: ") : QObject::tr("%1 warnings: ").arg(count)) + shown +
           (more > 0 ? QObject::tr("; and %1 more").arg(more) : QString());
}

QString TJobReports::Message() const
{
    QStringList parts;
    const QString errorsLine = ReportsLine(errors);
    if (!errorsLine.isEmpty())
        parts << errorsLine;
    const QString warningsLine = WarningsLine();
    if (!warningsLine.isEmpty())
        parts << warningsLine;
    return parts.join(QLatin1String("; "));
}

QString TJobReports::CompletedMessage() const
{
    // Tested first, since the text around an empty WarningsLine would still read "Completed with".
    if (warnings.isEmpty())
        return {};
    return QObject::tr("Completed with %1").arg(WarningsLine());
}

} // namespace qelripmonitor
