/*
 * Tests the selected rows' status texts against the statuses a command suits; one row that fails
 * takes the command from the whole selection.
 */
#include "QueueContextMenu.h"

#include "QNQueueItem.h"

#include <algorithm>

namespace qelripmonitor {

namespace {

bool Is(const QString& status, const char* text)
{
    return status.compare(QLatin1String(text), Qt::CaseInsensitive) == 0;
}

bool Deletable(const QString& status)
{
    return Is(status, kStrStatusCompleted) || Is(status, kStrStatusInvalid) ||
           Is(status, kStrStatusWaiting) || Is(status, kStrStatusError) || Is(status, kStrStatusCancelled);
}

} // namespace

bool IsRestartable(const QString& status)
{
    return Is(status, kStrStatusCancelled) || Is(status, kStrStatusError);
}

TContextCommands DecideContextCommands(const QStringList& statuses, const QString& current)
{
    TContextCommands commands;
    // all_of is true for an empty range, so without this return an empty selection would offer all
    // three commands.
    if (statuses.isEmpty())
        return commands;
    // For one row the list's own text is ignored: {Waiting} with a current of Running gives cancel
    // alone.
    const QStringList rows = statuses.size() == 1 ? QStringList{current} : statuses;
    commands.deleteEnabled = std::all_of(rows.begin(), rows.end(), Deletable);
    commands.restart = std::all_of(rows.begin(), rows.end(), IsRestartable);
    commands.cancel = std::all_of(rows.begin(), rows.end(),
                                  [](const QString& status) { return Is(status, kStrStatusRunning); });
    return commands;
}

} // namespace qelripmonitor
