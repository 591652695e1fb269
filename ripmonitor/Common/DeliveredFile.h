#pragma once

// A file the monitor wrote for a row (its job's preview), and its removal
// when the row goes. Whoever may write to the output folder (a dropper of
// hot-folder tickets) can replace the file's folder with a link, or put
// another file under its name, after it was written; so the file's identity
// (device and inode) is kept as it is written, and the row's removal takes
// away only that very file, only in its folder: the folder is opened with no
// link followed in any part of its path, the name is examined in that folder
// without following it (fstatat), and removed relative to the folder's
// descriptor (unlinkat). Anything else at the name is left, with the reason.
// A row's own paths may run through the user's links (a ticket the user
// opened writes where its ticket says): those are resolved first.

#include <QString>

#include <cstdint>

namespace qelripmonitor {

struct TFileIdentity {
    uint64_t device = 0;
    uint64_t inode = 0;
    // Known for a file this run or an earlier one recorded; rows of older
    // queue files have none.
    bool Known() const { return inode != 0; }
    bool operator==(const TFileIdentity& other) const
    {
        return device == other.device && inode == other.inode;
    }
    // "<device>:<inode>" in decimal, the queue file's form; empty when
    // unknown.
    QString Text() const;
    // The identity of a text of that form; unknown for any other text.
    static TFileIdentity FromText(const QString& text);
};

// A file as its job wrote it: its identity, its size and its time of
// modification (in nanoseconds), which a file made later under the same
// inode number (freed and taken again) does not share.
struct TWrittenFile {
    TFileIdentity identity;
    int64_t size = 0;
    int64_t modified = 0;
    bool Known() const { return identity.Known(); }
    bool operator==(const TWrittenFile& other) const
    {
        return identity == other.identity && size == other.size && modified == other.modified;
    }
    // "<device>:<inode>@<size>:<modified>", the queue file's form; empty
    // when unknown.
    QString Text() const;
    // The file of a text of that form; unknown for any other text.
    static TWrittenFile FromText(const QString& text);
};

// A file a row's job wrote: its path and how it was written.
struct TDeliveredFile {
    QString path;
    TWrittenFile written;
};

// The identity of the regular file at `path`, its folder opened without
// links (`resolveLinks`: the links in the path resolved first), the file
// itself not followed. False with the reason in words after the path.
bool IdentityOf(const QString& path, bool resolveLinks, TFileIdentity& identity, QString& why);

// The regular file at `path` as it is now, as IdentityOf finds it.
bool WrittenFileOf(const QString& path, bool resolveLinks, TWrittenFile& written, QString& why);

// Removes the file at `path` when it is still the file of `identity`, as
// above. 0 removed or already gone; -1 left, with the reason in `why`
// (another file, or a link, in its place; a link in its folder's path; no
// identity known).
int RemoveDelivered(const QString& path, bool resolveLinks, const TFileIdentity& identity, QString& why);

} // namespace qelripmonitor
