// The index of installed profile files: what each holds, read from its
// header and description, so that lookups by file name, description or
// checksum need not open every file.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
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

    static NCmmProfileIndex& Instance();

    // The path of the first installed profile that the mask and the test
    // accept. The folders are scanned when no index exists yet; a miss
    // scans them once more, once per process. Empty when none.
    std::string Find(uint32_t mask, const TTest& test);
    // Every entry, the index made when there is none, stale ones read again
    // and vanished ones dropped.
    std::vector<TIndexEntry> Entries();
    std::vector<std::string> Folders();
    // Takes entries read from a profile list; the index then counts as made.
    void Adopt(std::vector<TIndexEntry> entries);

    // The entry of one file, or none when it is not a readable profile.
    static std::optional<TIndexEntry> Read(const std::string& path);

    // For tests: forgets the index and the rescan, and counts scans.
    void Reset();
    int Scans() const { return _scans; }

private:
    NCmmProfileIndex() = default;
    void ensureLocked();
    void scanLocked();
    // Re-reads a stale entry; false when its file has gone or is no profile.
    bool refreshLocked(TIndexEntry& entry);

    std::mutex _mutex;
    std::vector<TIndexEntry> _entries;
    bool _made = false;
    bool _rescanned = false;
    int _scans = 0;
};

} // namespace qelcmm
