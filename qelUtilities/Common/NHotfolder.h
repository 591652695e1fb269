#pragma once

#include "NBaseObject.h"
#include "NFile.h"
#include "NPath.h"
#include "NTimer.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

// One file or folder a hot folder has reported, with what it looked like
// when it was reported (a hash of its size and modification time, for a
// folder those of every file below it). Two items are equal when their path
// texts are equal byte for byte (in one encoding), whatever their looks.
class NHFItem {
public:
    explicit NHFItem(const NFile& file, uint64_t look = 0) : _file(file), _look(look) {}
    const NFile& File() const { return _file; }
    uint64_t Look() const { return _look; }
    bool operator==(const NHFItem& other) const;

private:
    NFile _file;
    uint64_t _look;
};

// Watches one folder by polling and reports through a callback every file
// (in group mode also every sub-folder) that arrives there, once, after it
// has become available and stopped changing: a file must be available
// (free, not empty) with the same size and modification time at two scans
// in a row; a folder must hold only available files and look the same at two
// scans in a row. What disappears is forgotten, so it is reported again when
// it comes back.
//
// The scans run on the timer's pool thread. The callbacks and removals of all
// hot folders, and every look at the known items, are serialised by one
// process-wide recursive mutex, so a callback may call Remove. Recursion
// walks each folder (by device and inode) once, so links that loop end, and
// a symbolic link whose target lies outside the watched folder (or nowhere)
// is neither reported nor walked.
class NHotfolder : public NBaseObject {
    NDECLARE_DYNAMIC(NHotfolder)

public:
    // The path's bytes (UTF-8 led by EF BB BF, zero-terminated), their length
    // with the mark and without the zero, and the user data; the result is
    // not used.
    using Callback = int (*)(const char* path, int length, void* data);

    NHotfolder();
    NHotfolder(const NPath& path, long milliseconds, Callback callback, void* data);
    // Copies path, flags, period, callback, user data and the stop flag, not
    // the known items nor the timer's state.
    NHotfolder(const NHotfolder& other);
    // Stops the timer before the members go.
    ~NHotfolder() override;
    NHotfolder& operator=(const NHotfolder& other);
    void Clone(NHotfolder& source) { *this = source; }
    // The root's Clone of any object stays as it is; this one copies a
    // NHotfolder.
    using NBaseObject::Clone;

    void SetPath(const NPath& path) { _path = path; }
    void SetTimeMilliseconds(long milliseconds) { _milliseconds = milliseconds; }
    void SetRecursive(bool recursive) { _recursive = recursive; }
    void SetGroupFolders(bool group) { _groupFolders = group; }
    void SetHolfolderCbFunction(Callback callback) { _callback = callback; }
    void SetUserData(void* data) { _data = data; }

    const NPath& GetPath() const { return _path; }
    long GetTimeMilliseconds() const { return _milliseconds; }
    bool IsRecursive() const { return _recursive; }
    bool IsGroupFolders() const { return _groupFolders; }
    bool IsStopped() const { return _stop; }

    // First scan after a second, then one each period.
    void Start();
    void Stop();
    // One scan: 1 when it ran to its end, -1 when an exception ended it.
    int32_t CheckFolderChanges();
    // Forgets a known item whose absolute path (folder form for a folder)
    // equals the given path's text and, unless keep, deletes it (a folder with
    // its contents). A kept item is not reported again while it stays: only
    // once it has been missing at one scan and comes back. 0, or -1 after a
    // failure.
    int32_t Remove(const NFile& file, bool keep);

private:
    static int _onTimer(void* self);
    void _report(const NFile& item, bool folder);
    // The known item equal to `item`, or null (also once the scan is asked
    // to stop): a look-up by its path text, so a scan costs time linear in
    // the folder's files.
    const NHFItem* _findKnown(const NHFItem& item) const;

    // The reported items by their path texts (what makes two items equal).
    std::unordered_map<std::string, NHFItem> _known;
    // Items seen available but not yet reported, with what they looked like.
    std::map<std::string, uint64_t> _pending;
    // Items forgotten by Remove with keep that are still in the folder.
    std::set<std::string> _released;
    NPath _path;
    long _milliseconds = 10000;
    Callback _callback = nullptr;
    void* _data = nullptr;
    NTimer _timer;
    bool _recursive = false;
    bool _groupFolders = false;
    std::atomic<bool> _stop{false}; // set by Stop; a scan ends at the next item
};
