#pragma once

// The TIFF reader's decoded pixels, one cache for the whole process.
//
// A cache tile is one source's run of whole strips (or block of file tiles),
// in output pixels, in memory the cache allocates and frees itself. A tile is
// known by its source (a number from `AddSource`) and its index in that
// source. Tiles are kept under two budgets, each with least-recently-used
// eviction across every source:
// - a tile decoded for the first time counts against the small budget, so
//   that a page read top to bottom keeps only the few tiles it is reading;
// - a tile decoded again (evicted, then asked for once more: a turned or
//   otherwise random read) counts against the large budget and stays, so
//   such a read does not decode its source band after band;
// - a tile decoded once whose every line has been read (`Served`) counts
//   against the spent budget, a few tiles (a line counts as read once the
//   parts read of it cover the tile's width: a page written in small tiles
//   reads its sources' lines in parts side by side): a page read top to
//   bottom has passed it, so it goes before the tiles still being read, and a page of
//   many sources holds the tiles it reads rather than its first budget's
//   worth of tiles it has passed. Evicted, it counts as decoded again.
//   Only the tile a source has passed last stays with the tiles being read
//   until the source passes another (unless it holds the source's last
//   lines, or those have been served already): a reduction's kernel, or a page's next band starting a little
//   above where the band before stopped, reads its last rows again, and
//   the spent tiles of the other sources on the page must not evict it.
// A tile a reader holds (a `Pin`) is never evicted: while requests run the
// cache may hold more than its budgets, and gives the excess back as they
// end. Concurrent requests for one tile decode it once; the others wait for
// it. Tiles of different sources or indices decode at once, each on the
// thread that asked for it. A source's tiles go with `RemoveSource`.
//
// Threads: every member may be called from any thread.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace qeltiff {

// The default budgets, for the whole process. A page read top to bottom
// meets only a few of its sources at a time, each in its rows a few tiles
// deep (one to eight strips of at least 1 MiB), for each of libvips'
// threads: 64 MiB holds that for a page of many sources, where every
// source keeping its whole image let a sample card of 48 sources peak
// at gigabytes. 700 MiB is what one source could keep before, so a turned
// source of up to that many decoded bytes is still decoded at most twice.
constexpr uint64_t kFirstDecodeBudget = 64ull * 1024 * 1024;
constexpr uint64_t kDecodedAgainBudget = 700ull * 1024 * 1024;
// Four of the largest strip tiles: what a source placed twice side by side
// reads again of a tile just passed.
constexpr uint64_t kSpentBudget = 8ull * 1024 * 1024;

class PixelCache {
    struct Entry;

public:
    // Bytes of tiles decoded once, and of tiles decoded again.
    struct Budgets {
        uint64_t first = 0;
        uint64_t again = 0;
        uint64_t spent = 0;
    };
    // What the cache holds now, the most it has held since the high-water
    // mark was last reset, and how many tiles it has decoded in all.
    struct Figures {
        uint64_t bytes = 0;
        uint64_t highWater = 0;
        uint64_t decodes = 0;
    };
    // Decodes a tile into `into` (its bytes as asked for); false when it
    // could not (the caller records why).
    using Fill = bool (*)(void* context, uint8_t* into);

    // A tile held for reading; empty when it could not be had.
    class Pin {
    public:
        Pin() = default;
        Pin(Pin&& other) noexcept;
        Pin& operator=(Pin&& other) noexcept;
        Pin(const Pin&) = delete;
        Pin& operator=(const Pin&) = delete;
        ~Pin();

        explicit operator bool() const { return _entry != nullptr; }
        const uint8_t* data() const;
        // Lines `first` to `first + count - 1` of the tile have been read:
        // whole, or (`width` not 0) columns `left` to `left + width - 1` of
        // them (see Get's `lines` and `columns`).
        void Served(uint32_t first, uint32_t count, uint32_t left = 0, uint32_t width = 0);

    private:
        friend class PixelCache;
        Pin(PixelCache* cache, std::shared_ptr<Entry> entry);
        void release();

        PixelCache* _cache = nullptr;
        std::shared_ptr<Entry> _entry;
    };

    // The process's cache, with the default budgets.
    static PixelCache& Shared();

    PixelCache();
    ~PixelCache();
    PixelCache(const PixelCache&) = delete;
    PixelCache& operator=(const PixelCache&) = delete;

    static Budgets DefaultBudgets();
    Budgets budgets() const;
    // New budgets (tests set small ones); tiles beyond them go at once.
    void SetBudgets(const Budgets& budgets);

    Figures figures() const;
    void ResetHighWater();

    // A new source's number.
    uint64_t AddSource();
    // Frees every tile of the source; none may be held.
    void RemoveSource(uint64_t source);
    // The source is read from its top once more for a page of its own (its
    // job's preview after the page): its spent tiles go, and those it
    // evicted count as decoded once when asked for again, so that page
    // decodes each once more and passes it within the small budgets as the
    // first did, instead of keeping every one with the large budget as a
    // random read's tiles decoded again.
    void ReadAnew(uint64_t source);

    // Tile `index` of `source`, `bytes` long, decoded by `fill` unless the
    // cache holds it or another thread is decoding it (then this one waits).
    // An empty pin when the decoding failed or the memory could not be had
    // (`*outOfMemory` says which). A tile of `lines` lines (0: not told) is
    // spent once each has been served through a pin, whole or in parts
    // that together cover its `columns` (0: only whole lines count);
    // `bottom` says that it holds the source's last lines, which nothing
    // below reads again.
    Pin Get(uint64_t source, uint64_t index, size_t bytes, Fill fill, void* context, bool* outOfMemory,
            uint32_t lines = 0, bool bottom = false, uint32_t columns = 0);

private:
    enum Tier { kFirst = 0, kAgain = 1, kSpent = 2, kTiers = 3 };
    struct Source {
        std::unordered_set<uint64_t> evicted; // tiles decoded and evicted
        bool passed = false;                  // a tile of it is kept as just passed:
        uint64_t lastPassed = 0;              // this one
        bool finished = false;                // its last lines served since its first tile was asked
    };
    struct Key {
        uint64_t source = 0;
        uint64_t index = 0;
        bool operator==(const Key& other) const { return source == other.source && index == other.index; }
    };
    struct KeyHash {
        size_t operator()(const Key& key) const
        {
            return std::hash<uint64_t>()(key.source * 0x9e3779b97f4a7c15ull ^ key.index);
        }
    };

    void touch(Entry& entry);
    void unlink(Entry& entry);
    void evictLocked();
    void releaseLocked(Entry& entry);
    void servedLocked(Entry& entry, uint32_t first, uint32_t count, uint32_t left, uint32_t width);
    void spendLocked(Entry& entry);
    uint64_t heldLocked() const;

    mutable std::mutex _lock;
    std::condition_variable _decoded;
    Budgets _budgets;
    uint64_t _nextSource = 1;
    std::unordered_map<Key, std::shared_ptr<Entry>, KeyHash> _entries;
    std::unordered_map<uint64_t, Source> _sources;
    std::list<Entry*> _order[kTiers]; // least recently used first
    uint64_t _bytes[kTiers] = {0, 0, 0};
    uint64_t _highWater = 0;
    uint64_t _decodes = 0;
};

} // namespace qeltiff
