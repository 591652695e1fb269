// The index of installed profile files: what each holds, read from its
// header and description, so that lookups by file name, description or
// checksum need not open every file.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace qelcmm {

struct TIndexEntry {
    std::string path;
    uint64_t size = 0;
    int64_t mtime = 0; // nanoseconds since the epoch
    uint32_t checksum = 0;
    int space = 0;
    uint32_t classFlag = 0;
    int channels = 0;
    std::string description;

    std::string FileKey() const;
    std::string NameKey() const;
};

class UCmmMask {
public:
    // Whether a search mask accepts a profile of that space and class.
    // Bit 31 (installed files only) is the caller's to check.
    static bool Accepts(uint32_t mask, int space, uint32_t classFlag);
};

class NCmmProfileIndex {
public:
    using TTest = std::function<bool(const TIndexEntry&)>;
    // Size and modification time of a file.
    struct TStamp {
        uint64_t size = 0;
        int64_t mtime = 0; // nanoseconds since the epoch
        bool operator==(const TStamp&) const = default;
    };
    using TListing = std::vector<std::pair<std::string, TStamp>>;

    static NCmmProfileIndex& Instance();

    // The path of the first installed profile that the mask and the test
    // accept, or empty. The folders are scanned when no index exists yet or
    // the set of profile folders is another one (the environment naming them
    // changed). A miss looks whether files came, went or changed in the
    // folders since they were last read, and reads only those; a miss in
    // unchanged folders reads nothing.
    std::string Find(uint32_t mask, const TTest& test);
    // Every entry, brought up to date with the folders as a miss would.
    std::vector<TIndexEntry> Entries();
    std::vector<std::string> Folders();
    // Takes entries read from a profile list; the index then counts as made
    // for the present folders.
    void Adopt(std::vector<TIndexEntry> entries);

    // The entry of one file, or none when it is not a readable profile.
    static std::optional<TIndexEntry> Read(const std::string& path);
    // The regular files in the folders and their sub-folders, each once, in
    // the order they are met.
    static TListing List(const std::vector<std::string>& folders);

    // For tests: forgets the index, and counts the times files were read
    // from the folders.
    void Reset();
    int Scans() const { return _scans; }

private:
    NCmmProfileIndex() = default;
    // Makes the index when there is none or its folders are no longer the
    // profile folders; true when it did.
    bool ensureLocked();
    // Whether the listing differs from what the index knows of the folders.
    bool changedLocked(const TListing& listing) const;
    // Brings the index to the listing, reading only new and changed files.
    void updateLocked(const TListing& listing);
    // After a miss: true when the folders changed and the index was updated.
    bool catchUpLocked();
    std::string searchLocked(uint32_t mask, const TTest& test);
    // Re-reads a stale entry; false when its file has gone or is no profile.
    bool refreshLocked(TIndexEntry& entry);

    std::mutex _mutex;
    std::vector<std::string> _folders; // what the index was made from
    std::vector<TIndexEntry> _entries;
    // Files of the folders that are no profiles, so that a look at the
    // folders tells them from new files, and a profile that was still being
    // written when it was seen is read again once it changed.
    std::unordered_map<std::string, TStamp> _others;
    bool _made = false;
    int _scans = 0;
};

} // namespace qelcmm
