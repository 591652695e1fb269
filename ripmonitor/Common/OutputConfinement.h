#pragma once

// Where a job that came from the hot folder may write: only under the
// monitor's output folder. Whoever can drop a ticket into the hot folder
// chooses its output folder and file name, so the ticket's folder is taken
// relative to the output folder (an absolute folder, a drive or a ".." part
// is refused) and the resolved place, links followed, must still lie inside
// the output folder, which is made when missing. Texts are paths in the
// platform's form; a refusal carries the reason shown in the job's row.

#include <QString>

namespace qelripmonitor {

// The output folder when the preferences name none: ~/qelRipMonitor/Output.
QString DefaultOutputFolder();

// The output file under `root` for a ticket's output folder (empty for
// `root` itself), base name and extension, its links resolved; false with
// the reason when the ticket would write elsewhere.
bool ConfinedOutput(const QString& root, const QString& ticketFolder, const QString& fileName,
                    QString& output, QString& reason);

// The path with links followed (made absolute against the current folder),
// as qelfolders::CanonicalPath places it: a link by what it says whether
// anything is there or not, the missing rest as written. False when nothing
// of it can be resolved.
bool ResolvedPath(const QString& path, QString& resolved);

// Whether `path`, links in its existing part followed, lies inside `root`;
// false with the reason when not.
bool LiesUnder(const QString& root, const QString& path, QString& reason);

} // namespace qelripmonitor
