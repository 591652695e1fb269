#include "MonitorMessage.h"

namespace qelripmonitor {

namespace {

const QString kPrintPrefix = QStringLiteral("/print ");
const QChar kPartSeparator('|');

} // namespace

QStringList MonitorParts(const QStringList& arguments)
{
    if (arguments.isEmpty())
        return {};
    return arguments.join(kPartSeparator).split(kPartSeparator, Qt::KeepEmptyParts);
}

QString JoinMonitorArguments(const QStringList& arguments, const QDir& from)
{
    QStringList parts = MonitorParts(arguments);
    const auto absolute = [&](QString& path) {
        if (!path.isEmpty())
            path = from.absoluteFilePath(path);
    };
    // A first part that is an option is no job file (a start with no ticket).
    if (!parts.isEmpty() && !parts[0].startsWith('-'))
        absolute(parts[0]);
    for (int k = 1; k + 1 < parts.size(); ++k)
        if (parts[k] == QLatin1String("-p") || parts[k] == QLatin1String("-o"))
            absolute(parts[++k]);
    return parts.join(kPartSeparator);
}

bool ParseMonitorMessage(const QString& text, TMonitorMessage& message)
{
    message = TMonitorMessage();
    QString rest = text;
    if (text.startsWith(kPrintPrefix, Qt::CaseInsensitive)) {
        message.print = true;
        rest = text.mid(kPrintPrefix.size());
    } else if (text.isEmpty()) {
        return false;
    }
    const QStringList parts = MonitorParts({rest});
    message.jobFile = parts.value(0);
    // Every part after the job file is looked at, values included, so a
    // value that is itself an option name acts as that option.
    for (int k = 1; k < parts.size(); ++k) {
        const QString value = parts.value(k + 1);
        if (parts[k] == QLatin1String("-p"))
            message.ripSettingsFile = value;
        else if (parts[k] == QLatin1String("-o"))
            message.outputFile = value;
        else if (parts[k] == QLatin1String("-f"))
            message.flags = value;
    }
    return true;
}

int ThreadCountOverride(const QString& text)
{
    const QStringList parts = MonitorParts({text});
    int threads = 0;
    for (int k = 1; k < parts.size(); ++k)
        if (parts[k] == QLatin1String("-cpu"))
            threads = parts.value(k + 1).toInt();
    return threads;
}

} // namespace qelripmonitor
