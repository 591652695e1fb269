#pragma once

// One monitor a hot folder. The single-instance lock lies beside the queue
// file, in the user's state folder; a start under another state folder
// (another XDG_STATE_HOME) finds none and would watch the same hot folder
// as the running monitor, queue its tickets again and print them twice. So
// the monitor that watches a hot folder also holds that folder's lock: an
// flock on "hotfolder-<key>.lock" in the user's folder of locks (LockFolder:
// the session's runtime folder, else the user's private folder of the
// temporary folder, both of which every start of the user's finds whatever
// its state folder; never the state folder); the key is the
// first 32 hexadecimal digits of the SHA-256 of the folder's canonical path
// (its clean absolute path while it does not exist), so the same folder
// named through a link or with ".." has one lock. The holder writes into it
// the socket it listens on, its process number and the folder, so a later
// start can hand its ticket to it. The lock is held while the hot folder is
// watched and goes with the process (the kernel drops an flock with its
// last descriptor); a release removes the file while it still holds it, and
// a start that locked a file removed meanwhile locks the new one. The lock
// file is opened without following a link and only a regular file of the
// user's is taken.

#include <QString>

namespace qelripmonitor {

class THotFolderLock {
public:
    THotFolderLock() = default;
    ~THotFolderLock();
    THotFolderLock(const THotFolderLock&) = delete;
    THotFolderLock& operator=(const THotFolderLock&) = delete;

    // Holds the lock of `folder` for this process, recording `socketName`,
    // where this monitor listens (may be empty); the lock held before, of
    // another folder, goes. true when held (already, or now). false when
    // another process holds it: `holderSocket` is the socket it recorded
    // (empty when it recorded none) and `why` says who holds it; false too
    // when the lock cannot be had at all, with the reason in `why`.
    bool Hold(const QString& folder, const QString& socketName, QString& holderSocket, QString& why);
    // Gives the lock up; nothing when none is held.
    void Release();
    bool Held() const { return m_Descriptor >= 0; }
    // The folder whose lock is held, as given; empty when none.
    QString Folder() const { return m_Folder; }

    // The lock file of `folder`; empty, with the reason, when the private
    // folder cannot be had.
    static QString LockFileOf(const QString& folder, QString* why);

private:
    int m_Descriptor = -1;
    QString m_Folder;
    QString m_File;
};

// The process's one hot-folder lock: main takes it before the window, the
// window keeps it with its hot folder.
THotFolderLock& HotFolderLock();

} // namespace qelripmonitor
