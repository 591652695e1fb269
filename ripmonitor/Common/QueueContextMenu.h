#pragma once

// Which commands the queue list's context menu offers for a selection, from
// the status texts of the selected rows (compared without regard to case).
// A command is there only when it suits every selected row: Delete is
// enabled for Completed, Invalid, Waiting, Error and Cancelled rows, Restart
// offered for Cancelled and Error rows, Cancel for Running rows. So a row
// that runs is never deleted or set waiting through a mixed selection.
// "Show in folder" ("Reveal in Finder" on macOS) and "Copy message" are
// always there.

#include <QString>
#include <QStringList>

namespace qelripmonitor {

struct TContextCommands {
    bool deleteEnabled = false;
    bool restart = false;
    bool cancel = false;
    bool operator==(const TContextCommands& other) const
    {
        return deleteEnabled == other.deleteEnabled && restart == other.restart && cancel == other.cancel;
    }
};

// `statuses` are the selected rows' status texts from the lowest row up;
// `current` is the status of the current index's row, used for one row.
TContextCommands DecideContextCommands(const QStringList& statuses, const QString& current);

// Whether the queue's restart command may set a row of this status Waiting.
bool IsRestartable(const QString& status);

} // namespace qelripmonitor
