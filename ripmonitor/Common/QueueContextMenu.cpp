#include "QueueContextMenu.h"

#include "QNQueueItem.h"

namespace qelripmonitor {

namespace {

bool Is(const QString& status, const char* text)
{
    return status.compare(QLatin1String(text), Qt::CaseInsensitive) == 0;
}

bool Deletable(const QString& status)
{
    return Is(status, kStrStatusCompleted) || Is(status, kStrStatusInvalid) ||
           Is(status, kStrStatusWaiting) || Is(status, kStrStatusError);
}

} // namespace

TContextCommands DecideContextCommands(const QStringList& statuses, const QString& current)
{
    TContextCommands commands;
    if (statuses.isEmpty())
        return commands;
    if (statuses.size() == 1) {
        if (Is(current, kStrStatusRunning))
            commands.cancel = true;
        else if (Deletable(current))
            commands.deleteEnabled = true;
        else if (Is(current, kStrStatusCancelled))
            commands.deleteEnabled = commands.restart = true;
        return commands;
    }
    const QString& reference = statuses.first();
    bool same = true;
    for (const QString& status : statuses)
        if (status.compare(reference, Qt::CaseInsensitive) != 0) {
            same = false;
            break;
        }
    if (Is(reference, kStrStatusCancelled))
        commands.restart = true;
    else if (same && Is(reference, kStrStatusRunning))
        commands.cancel = true;
    else if (same && Deletable(reference))
        commands.deleteEnabled = true;
    return commands;
}

} // namespace qelripmonitor
