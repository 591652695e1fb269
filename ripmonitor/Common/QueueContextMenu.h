#pragma once

// Which commands the queue list's context menu offers for a selection, from
// the status texts of the selected rows (compared without regard to case):
// one Running row can be cancelled; one finished, waiting or failed row
// deleted; one Cancelled row deleted or restarted; several rows of one such
// status the same, except that deleting several Cancelled rows is not
// offered while restarting them is (even with other statuses among them).
// "Reveal in finder" is always there.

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

} // namespace qelripmonitor
