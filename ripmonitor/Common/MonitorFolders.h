#pragma once

// Where the queue monitor keeps its files. The home folder is the user's
// (below QEL_PLATFORM_ROOT when that is set, as every special folder of the
// platform stand-ins). The preference file is ~/qelRipMonitor/Preferences/
// qelRipMonitor.xml. The queue file "rm00.xml" lies in the monitor's own
// folder of the platform's state folder, private to the user (0700) and
// kept across reboots: never in the shared temporary folder, where anyone can
// plant a link under the fixed name and a reboot empties it. An "rm00.xml"
// of the temporary folder (where older runs kept it) is read once, while the
// own file is missing, and only when it is the user's own and private.

#include <QString>

#include <string>

namespace qelripmonitor {

// The application name, which names the program's folders and files.
extern const char* const kApplicationName;

QString HomeFolder();
// ~/qelRipMonitor and ~/qelRipMonitor/Preferences.
QString ApplicationFolder();
QString PreferencesFolder();
QString PreferencesFile();
// Makes the two program folders when missing.
void InitFolders();

// The monitor's private state folder, made (0700) when `create`; empty when
// it cannot be made or is not a private folder of the user's.
QString QueueFolder(bool create);
// The same folder for the single-instance lock and socket, made (0700) when
// missing but never repaired: empty, with the reason in `why`, when it is not
// a real folder of this user's or others may use it.
QString InstanceFolder(QString* why);
// Whether `folder` is a real folder (not a link) of this user's that nobody
// else may use (no group or other permission bits); the reason when not.
bool IsPrivateFolder(const QString& folder, QString* why);
// The folder of the user's locks that every start of this user's finds,
// whatever its state folder: "qelRipMonitor" in the runtime folder the
// session gives (XDG_RUNTIME_DIR, one a user for all its sessions, made by
// the system where no other user can place anything), made (0700) when
// missing; without a session's runtime folder (cron) "qelRipMonitor" in the
// user's private folder of the temporary folder the program was given
// (qelfolders::UserTemporaryFolder: "<tmp>/qel-<uid>", or a fresh folder of
// an unguessable name every start finds when another user took that name),
// so that starts under two state folders still find one lock. Never a
// folder of a fixed name in the shared temporary folder, where any user
// could make it first and keep the monitor from starting. Empty, with the
// reason in `why`, when it is a link, another user's or open to others.
QString LockFolder(QString* why);
// The same runtime folder alone; empty without one (no reason then) or,
// with the reason, when it is not private.
QString RuntimeLockFolder(QString* why);
// Where RuntimeLockFolder lies, made or not, so a caller can tell whether a
// name fits there before anything is made; empty without a session's
// runtime folder.
QString RuntimeLockFolderPath();
// The runtime folder the session gave the process: XDG_RUNTIME_DIR unless
// the program pointed it at a folder of its own (UseOwnRuntimeFolder).
QString SessionRuntimeFolder();
// Tells SessionRuntimeFolder that the program made `folder` its own.
void SetOwnRuntimeFolder(const std::string& folder);
// A fresh short private folder "/tmp/qelRipMonitor-<uid>.XXXXXX" of a name
// nobody can predict (mkdtemp, 0700), for a socket whose path is too long
// where its lock lies and that has no session's runtime folder; empty, with
// the reason in `why`, when none can be made. Whatever another user made
// under /tmp, a fresh one can.
QString FreshSocketFolder(QString* why);
// Whether `folder` is one FreshSocketFolder made: of that form and a
// private folder of this user's.
bool IsFreshSocketFolder(const QString& folder);
// The queue file in it; empty without a folder.
QString QueueFile(bool create);
// The queue file where older runs kept it: in the temporary folder the
// program was given.
QString LegacyQueueFile();

// Renames a file of the queue that does not load, "<name>.xml", to
// "<name>-<yyyyMMdd-hhmmss>.xml" beside it (a counter added when that
// exists), so the next write does not destroy it. The new path, or empty
// when it could not be moved.
QString KeepAside(const QString& file);

} // namespace qelripmonitor
