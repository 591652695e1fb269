#include "QelPngAhead.h"

#include "QelStagePool.h"

#include <algorithm>
#include <array>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>

namespace qelvips {

namespace {

// The calls decoding ahead: as many as the pool has threads (a large
// image's stages that find none free are done by its reader).
constexpr int kRunners = kStageThreads;
// The readers whose last sources asked for are followed, and how far after
// those the sources decoded ahead lie.
constexpr size_t kCursors = 8;
constexpr uint64_t kLookahead = 8;
// A decode not taken while this many others were asked for is let go: its
// reader, if it comes, decodes the file itself.
constexpr uint64_t kStaleAsks = 64;

// Whether the decodes throw as one that runs out of memory does, for tests.
std::atomic<bool> gThrowInDecodes{false};

// The entries queued or held (Ahead's, changed under its lock): spares are
// kept only while there are some.
std::atomic<size_t> gEntries{0};

// The memory of blocks let go, kept for the decodes to come, at most
// kPngSpareBytes of it. Its lock is taken after Ahead's, never before.
class Spares {
public:
    static Spares& Instance()
    {
        // Never destroyed: blocks may still be let go while the process exits.
        static Spares* spares = new Spares;
        return *spares;
    }

    void Keep(uint8_t* memory, size_t capacity) noexcept
    {
        {
            std::lock_guard<std::mutex> hold(_lock);
            if (gEntries.load(std::memory_order_relaxed) > 0 && _bytes + capacity <= kPngSpareBytes &&
                _count < _kept.size()) {
                _kept[_count++] = {memory, capacity};
                _bytes += capacity;
                return;
            }
        }
        delete[] memory;
    }

    // The smallest spare of at least `size` bytes and at most twice that,
    // taken; null where none is.
    uint8_t* Take(size_t size, size_t& capacity)
    {
        std::lock_guard<std::mutex> hold(_lock);
        size_t best = _count;
        for (size_t i = 0; i < _count; ++i)
            if (_kept[i].capacity >= size && _kept[i].capacity / 2 <= size &&
                (best == _count || _kept[i].capacity < _kept[best].capacity))
                best = i;
        if (best == _count)
            return nullptr;
        const Kept found = _kept[best];
        _kept[best] = _kept[--_count];
        _bytes -= found.capacity;
        _reused.fetch_add(1, std::memory_order_relaxed);
        capacity = found.capacity;
        return found.memory;
    }

    // Frees every spare: no decode is queued or held.
    void Clear() noexcept
    {
        std::array<Kept, kMaxKept> kept;
        size_t count = 0;
        {
            std::lock_guard<std::mutex> hold(_lock);
            kept = _kept;
            count = std::exchange(_count, 0);
            _bytes = 0;
        }
        for (size_t i = 0; i < count; ++i)
            delete[] kept[i].memory;
    }

    uint64_t Reused() const { return _reused.load(std::memory_order_relaxed); }
    size_t Bytes()
    {
        std::lock_guard<std::mutex> hold(_lock);
        return _bytes;
    }

private:
    static constexpr size_t kMaxKept = 64;
    struct Kept {
        uint8_t* memory = nullptr;
        size_t capacity = 0;
    };
    std::mutex _lock;
    // Fixed room: keeping a spare allocates nothing.
    std::array<Kept, kMaxKept> _kept{};
    size_t _count = 0;
    size_t _bytes = 0;
    std::atomic<uint64_t> _reused{0};
};

struct Entry {
    const void* key = nullptr;
    std::string filename;
    PngDataStart start;
    const std::atomic<bool>* stop = nullptr;
    size_t bytes = 0;
    uint64_t seq = 0;
    // The asks there had been when it was decoded.
    uint64_t doneAt = 0;
    enum class State { Queued, Decoding, Done } state = State::Queued;
    PngBlock pixels;
};

class Ahead {
public:
    static Ahead& Instance()
    {
        // Never destroyed: images may still close while the process exits.
        static Ahead* ahead = new Ahead;
        return *ahead;
    }

    void Queue(VipsImage* owner, const char* filename, const std::atomic<bool>* stop, size_t bytes,
               const PngDataStart& start)
    {
        const void* key = owner;
        if (bytes > kPngAheadLargestBytes || !filename)
            return;
        std::unique_lock<std::mutex> lock(_mutex);
        if (_entries.count(key))
            return;
        try {
            auto entry = std::make_unique<Entry>();
            entry->key = key;
            entry->filename = filename;
            entry->start = start;
            entry->stop = stop;
            entry->bytes = bytes;
            entry->seq = _queued++;
            _queue.emplace(entry->seq, entry.get());
            _entries.emplace(key, std::move(entry));
            gEntries.store(_entries.size(), std::memory_order_relaxed);
        } catch (const std::bad_alloc&) {
            // Not decoded ahead: its reader decodes it itself.
            return;
        }
        g_signal_connect(owner, "close", G_CALLBACK(ownerClosed), const_cast<void*>(key));
        startRunners(lock);
    }

    bool Take(const void* key, PngBlock& pixels)
    {
        std::unique_lock<std::mutex> lock(_mutex);
        auto at = _entries.find(key);
        if (at == _entries.end())
            return false;
        Entry& entry = *at->second;
        ask(entry.seq);
        if (entry.state == Entry::State::Queued) {
            drop(key);
            startRunners(lock);
            return false;
        }
        _changed.wait(lock, [&] { return entry.state == Entry::State::Done; });
        const bool decoded = !entry.pixels.empty();
        if (decoded) {
            _held -= entry.bytes;
            pixels = std::move(entry.pixels);
        }
        _entries.erase(at);
        entriesChanged();
        startRunners(lock);
        return decoded;
    }

    uint64_t Begun() const { return _begun.load(std::memory_order_relaxed); }

    void WaitForRunners()
    {
        std::unique_lock<std::mutex> lock(_mutex);
        _changed.wait(lock, [&] {
            for (const Runner& runner : _runners)
                if (runner.running)
                    return false;
            return true;
        });
    }

private:
    static void ownerClosed(VipsImage*, void* key) { Instance().forget(key); }

    void forget(const void* key)
    {
        std::unique_lock<std::mutex> lock(_mutex);
        auto at = _entries.find(key);
        if (at == _entries.end())
            return;
        Entry& entry = *at->second;
        _changed.wait(lock, [&] { return entry.state != Entry::State::Decoding; });
        drop(key);
        startRunners(lock);
    }

    // Removes the entry of `key`, under the lock, giving back its bytes.
    void drop(const void* key)
    {
        auto at = _entries.find(key);
        Entry* entry = at->second.get();
        if (entry->state == Entry::State::Queued) {
            _queue.erase(entry->seq);
        } else if (entry->state == Entry::State::Decoding || !entry->pixels.empty()) {
            _held -= entry->bytes;
        }
        _entries.erase(at);
        entriesChanged();
    }

    // After an entry went, under the lock: the spares go with the last.
    void entriesChanged()
    {
        gEntries.store(_entries.size(), std::memory_order_relaxed);
        if (_entries.empty())
            Spares::Instance().Clear();
    }

    // The next queued entry whose bytes fit, taken for decoding; null
    // where none does.
    Entry* next()
    {
        Entry* entry = upNext();
        if (!entry)
            return nullptr;
        _queue.erase(entry->seq);
        entry->state = Entry::State::Decoding;
        _held += entry->bytes;
        return entry;
    }

    // Notes that the calling thread asked for the entry of order `seq`, and
    // lets go of decodes taken by none for long.
    void ask(uint64_t seq)
    {
        ++_asks;
        const std::thread::id self = std::this_thread::get_id();
        Cursor* mine = nullptr;
        for (Cursor& cursor : _cursors)
            if (cursor.asks > 0 && cursor.thread == self)
                mine = &cursor;
        if (!mine) {
            mine = &_cursors[0];
            for (Cursor& cursor : _cursors)
                if (cursor.asks < mine->asks)
                    mine = &cursor;
            *mine = Cursor{self, seq, seq, 0, _asks};
        } else if (seq != mine->seq + 1) {
            // A jump: the reader's next line of sources; the one after
            // it is as far again.
            mine->width = seq > mine->lineStart ? mine->seq + 1 - mine->lineStart : 0;
            mine->stride = seq > mine->lineStart ? seq - mine->lineStart : 0;
            mine->lineStart = seq;
        }
        mine->seq = seq;
        mine->asks = _asks;
        while (!_done.empty() && _asks - _done.front().doneAt > kStaleAsks) {
            const auto at = _entries.find(_done.front().key);
            // Gone already where it was taken or its image closed.
            if (at != _entries.end() && at->second->seq == _done.front().seq && !at->second->pixels.empty()) {
                _held -= at->second->bytes;
                at->second->pixels.reset();
            }
            _done.pop_front();
        }
    }

    // The queued entry to decode next, where its bytes fit: one of the few
    // queued after what a reader asked for last, each reader in turn, or,
    // where none is and few decodes are held, the first queued. Readers
    // take their sources in the order of their page's tiles, a source's
    // neighbours on its tile's line after it in the order of the headers,
    // its next line as far after its line's start as that was after the
    // line before, and as long. Past the end of a reader's line lie the
    // sources of the tile beside, which another reader takes or this one
    // takes only once its tile is done: decoded now, they would hold the
    // budget the sources asked for next need.
    Entry* upNext()
    {
        if (_queue.empty())
            return nullptr;
        Entry* entry = nullptr;
        for (size_t turn = 0; turn < kCursors && !entry; ++turn) {
            const Cursor& cursor = _cursors[(_turn + turn) % kCursors];
            if (cursor.asks == 0)
                continue;
            const uint64_t ahead = cursor.width > 0 ? std::min(kLookahead, cursor.width) : kLookahead;
            const uint64_t lineEnd =
                cursor.width > 0 ? cursor.lineStart + cursor.width - 1 : cursor.seq + kLookahead;
            entry = queuedIn(cursor.seq + 1, std::min(cursor.seq + kLookahead, lineEnd));
            if (!entry && cursor.stride > 0)
                entry =
                    queuedIn(cursor.lineStart + cursor.stride, cursor.lineStart + cursor.stride + ahead - 1);
            if (entry)
                _turn = (_turn + turn + 1) % kCursors;
        }
        if (!entry && _held < kLookahead * _queue.begin()->second->bytes)
            entry = _queue.begin()->second;
        return entry && _held + entry->bytes <= kPngAheadBytes ? entry : nullptr;
    }

    // Notes a decode held, under the lock; the notes of decodes taken or
    // gone since are let go once they outnumber the entries, so that they
    // do not pile up where nothing is asked for.
    void noteDone(const Entry& entry)
    {
        _done.push_back(Done{entry.key, entry.seq, entry.doneAt});
        if (_done.size() <= 2 * _entries.size() + kCursors)
            return;
        std::deque<Done> held;
        for (const Done& done : _done) {
            const auto at = _entries.find(done.key);
            if (at != _entries.end() && at->second->seq == done.seq && !at->second->pixels.empty())
                held.push_back(done);
        }
        _done.swap(held);
    }

    // The first entry queued of an order from `first` to `last`; null where none is.
    Entry* queuedIn(uint64_t first, uint64_t last) const
    {
        auto at = _queue.lower_bound(first);
        return at != _queue.end() && at->first <= last ? at->second : nullptr;
    }

    // Idle runners started while queued entries fit, under the lock.
    void startRunners(std::unique_lock<std::mutex>&)
    {
        for (Runner& runner : _runners) {
            if (!upNext())
                return;
            if (!runner.running && StartStage(runner.call, run, &runner))
                runner.running = true;
        }
    }

    struct Runner {
        StageCall call;
        bool running = false;
    };

    // A runner's call: decodes queued entries while they fit.
    static void run(void* data)
    {
        auto& runner = *static_cast<Runner*>(data);
        Ahead& ahead = Instance();
        std::unique_lock<std::mutex> lock(ahead._mutex);
        while (Entry* entry = ahead.next()) {
            const std::atomic<bool>* stop = entry->stop;
            const size_t bytes = entry->bytes;
            lock.unlock();
            ahead._begun.fetch_add(1, std::memory_order_relaxed);
            PngBlock pixels;
            try {
                // The name stays with the entry, which stays while it is
                // decoded; a copy could fail for want of memory.
                if (gThrowInDecodes.load(std::memory_order_relaxed))
                    throw std::bad_alloc();
                if (!DecodePngWhole(entry->filename.c_str(), stop, bytes, entry->start, pixels))
                    pixels.reset();
            } catch (const std::exception& failure) {
                // This decode alone fails: its reader decodes the file
                // itself, and the runner goes on with the next.
                g_log("qelvips", G_LOG_LEVEL_DEBUG, "a decode ahead failed: %s", failure.what());
                pixels.reset();
            }
            lock.lock();
            // The entry stays while it is decoded: neither its reader nor
            // its image's close takes it away before it is done.
            entry->pixels = std::move(pixels);
            entry->state = Entry::State::Done;
            entry->doneAt = ahead._asks;
            if (entry->pixels.empty())
                ahead._held -= entry->bytes;
            else
                ahead.noteDone(*entry);
            ahead._changed.notify_all();
        }
        runner.running = false;
        ahead._changed.notify_all();
    }

    std::mutex _mutex;
    std::condition_variable _changed;
    std::unordered_map<const void*, std::unique_ptr<Entry>> _entries;
    // The entries not begun, by the order they were queued in.
    std::map<uint64_t, Entry*> _queue;
    uint64_t _queued = 0;
    // What each of the last readers asked for last.
    struct Cursor {
        std::thread::id thread;
        uint64_t seq = 0;
        // Where its current line of sources began, and how far its last
        // line's start was before it.
        uint64_t lineStart = 0;
        uint64_t stride = 0;
        uint64_t asks = 0;
        // How many sources its last line had (0 before its first jump).
        uint64_t width = 0;
    };
    Cursor _cursors[kCursors];
    // The decodes held, in the order they were done (some since taken).
    struct Done {
        const void* key;
        uint64_t seq;
        uint64_t doneAt;
    };
    std::deque<Done> _done;
    size_t _turn = 0;
    uint64_t _asks = 0;
    size_t _held = 0;
    Runner _runners[kRunners];
    std::atomic<uint64_t> _begun{0};
};

} // namespace

void PngBlockReturn::operator()(uint8_t* memory) const noexcept
{
    if (memory)
        Spares::Instance().Keep(memory, capacity);
}

PngBlock PngBlock::Make(size_t size)
{
    PngBlock block;
    size_t capacity = 0;
    uint8_t* memory = Spares::Instance().Take(size, capacity);
    if (!memory) {
        memory = new uint8_t[size];
        capacity = size;
    }
    block.bytes = std::unique_ptr<uint8_t[], PngBlockReturn>(memory, PngBlockReturn{capacity});
    block.size = size;
    return block;
}

uint64_t PngBlocksReused()
{
    return Spares::Instance().Reused();
}

size_t PngSpareBytesKept()
{
    return Spares::Instance().Bytes();
}

void QueuePngDecodeAhead(VipsImage* owner, const char* filename, const std::atomic<bool>* stop, size_t bytes,
                         const PngDataStart& start)
{
    Ahead::Instance().Queue(owner, filename, stop, bytes, start);
}

bool TakePngDecodeAhead(const VipsImage* owner, PngBlock& pixels)
{
    return Ahead::Instance().Take(owner, pixels);
}

void WaitForPngDecodesAheadForTests()
{
    Ahead::Instance().WaitForRunners();
}

void ThrowInPngDecodesAheadForTests(bool on)
{
    gThrowInDecodes.store(on, std::memory_order_relaxed);
}

uint64_t PngDecodesAheadBegun()
{
    return Ahead::Instance().Begun();
}

} // namespace qelvips
