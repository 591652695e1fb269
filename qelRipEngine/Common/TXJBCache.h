#pragma once

// The engine's list of the folders that zipped job containers have been
// extracted into, with the number of job handles that use each folder, so
// that a folder is removed only when no handle uses it. Every job extracts
// its container into a fresh folder of its own (NRipJobXJB), so an item is
// one container and one folder: a container opened by several handles has
// an item for each, and a container rewritten in place is never read from
// an earlier job's extraction. One list a loaded library (`Process`);
// containers and folders compare by their path exactly, letter case
// included.
//
// Push counts one more user of the container's folder (a new item with
// count 1 for a new folder), Pop one less. Flush removes the folder of every
// item taken that no handle uses and forgets that item; an item still in
// use keeps its folder and stays listed, so its last Pop and a later flush
// still find it (a flush that forgot it would leave the folder behind for
// good). A folder is listed only by the handle whose job made it, after the
// job has made it, and counted out only once that job is gone: a flush on
// another thread never takes a folder that a job still extracts into or
// reads. A removal refuses a folder that has become a link.
//
// The folders outlive a process that is killed. So a folder is recorded,
// when it is made and again at its first Push, with the process that uses
// it: a file of the folder's name and ".owner" holding the process id
// (RipOwnerRecord.h); the folder's removal takes it along. SweepLeftovers,
// at the engine's start, removes the folders whose recorded process is
// gone, a program's own temporary folder (RipProcessTemp.h) among them with
// the extractions it holds; a folder of a live process (the id taken again
// by another included, which only delays its removal) or without a record
// (one whose record is not written yet) is kept.
//
// Every operation holds the list's mutex, so handles may be created, closed
// and flushed from several threads. Failures go to the error handler; Flush
// answers -1 for them, leaving the items not yet taken as they were. The
// destructor frees the list and removes no folder.

#include "NPath.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

struct TXJBItemsCache {
    TXJBItemsCache(const NPath& container, const NPath& folder) : folder(folder), container(container) {}
    int32_t useCount = 0;
    NPath folder;
    NPath container;
};

class TXJBCache {
public:
    TXJBCache() = default;
    ~TXJBCache() = default;
    TXJBCache(const TXJBCache&) = delete;
    TXJBCache& operator=(const TXJBCache&) = delete;

    // The list of this loaded library.
    static TXJBCache& Process();

    // The three trailing arguments (an object, a source callback and its
    // data) are not used.
    void Push(const NPath& container, const NPath& folder, void* object = nullptr, void* callback = nullptr,
              void* user = nullptr);
    void Pop(const NPath& container, const NPath& folder);
    // Every item of one container, or of every one for null: 0, or -1 when
    // a folder could not be removed (reported).
    int32_t Flush(const NPath* container);

    // Removes the extraction folders and the programs' own temporary
    // folders below `temp` (the engine's temporary folder, or the one that
    // holds the program's own) whose recorded process has ended; the
    // number removed. A folder
    // that cannot be removed is reported and left.
    static int SweepLeftovers(const NPath& temp);

    // The use count of the container's first item, -1 when it is not listed.
    int32_t UseCount(const NPath& container) const;
    size_t Size() const;

    // The folder removed with its contents, and its owner record; raises
    // QelRuntimeException when that fails or the folder is no folder.
    static void Remove(const NPath& folder);
    // Records this process as the folder's user; a failure is logged.
    static void RecordOwner(const NPath& folder);

private:

    mutable std::mutex _lock;
    std::vector<std::unique_ptr<TXJBItemsCache>> _items;
};
