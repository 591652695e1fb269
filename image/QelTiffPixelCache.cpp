#include "QelTiffPixelCache.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <vector>

namespace qeltiff {

struct PixelCache::Entry {
    Key key;
    uint64_t source = 0;
    uint64_t index = 0;
    uint8_t* data = nullptr;
    size_t bytes = 0;
    Tier tier = kFirst;
    int pins = 0;
    bool ready = false;
    bool failed = false;
    bool listed = false; // in the map, the order and the byte count
    std::list<Entry*>::iterator place;
    // The lines of a tile decoded once, and which of them were served; a
    // line served in parts so far keeps the runs of its columns served
    // (disjoint, in order) until they cover the tile's `columns`.
    uint32_t lines = 0;
    uint32_t columns = 0;
    uint32_t servedLines = 0;
    std::vector<bool> served;
    std::vector<std::vector<std::pair<uint32_t, uint32_t>>> parts;
    bool bottom = false; // holds the source's last lines

    ~Entry() { std::free(data); }
};

namespace {

// Adds the columns [left, end) to a line's served runs; true when the runs
// then cover [0, columns).
bool addColumns(std::vector<std::pair<uint32_t, uint32_t>>& runs, uint32_t left, uint32_t end,
                uint32_t columns)
{
    auto at = std::lower_bound(runs.begin(), runs.end(), std::make_pair(left, left));
    // A run before that reaches the new one joins it.
    if (at != runs.begin() && std::prev(at)->second >= left)
        --at;
    auto last = at;
    while (last != runs.end() && last->first <= end) {
        left = std::min(left, last->first);
        end = std::max(end, last->second);
        ++last;
    }
    at = runs.erase(at, last);
    runs.insert(at, {left, end});
    return runs.size() == 1 && runs.front().first == 0 && runs.front().second >= columns;
}

} // namespace

PixelCache::Pin::Pin(PixelCache* cache, std::shared_ptr<Entry> entry)
    : _cache(cache), _entry(std::move(entry))
{
}

PixelCache::Pin::Pin(Pin&& other) noexcept : _cache(other._cache), _entry(std::move(other._entry))
{
    other._cache = nullptr;
}

PixelCache::Pin& PixelCache::Pin::operator=(Pin&& other) noexcept
{
    if (this != &other) {
        release();
        _cache = other._cache;
        _entry = std::move(other._entry);
        other._cache = nullptr;
    }
    return *this;
}

PixelCache::Pin::~Pin()
{
    release();
}

const uint8_t* PixelCache::Pin::data() const
{
    return _entry ? _entry->data : nullptr;
}

void PixelCache::Pin::Served(uint32_t first, uint32_t count, uint32_t left, uint32_t width)
{
    if (!_entry || _entry->lines == 0)
        return;
    std::lock_guard<std::mutex> guard(_cache->_lock);
    _cache->servedLocked(*_entry, first, count, left, width);
}

void PixelCache::Pin::release()
{
    if (!_entry)
        return;
    std::shared_ptr<Entry> entry = std::move(_entry);
    std::lock_guard<std::mutex> guard(_cache->_lock);
    _cache->releaseLocked(*entry);
    _cache->evictLocked();
    // The lock is let go before `entry`: a tile evicted here is freed
    // outside it.
}

PixelCache& PixelCache::Shared()
{
    // Never destroyed: images may still be closed while the process exits.
    static PixelCache* cache = new PixelCache;
    return *cache;
}

PixelCache::PixelCache() : _budgets(DefaultBudgets()) {}

PixelCache::~PixelCache() = default;

PixelCache::Budgets PixelCache::DefaultBudgets()
{
    return Budgets{kFirstDecodeBudget, kDecodedAgainBudget, kSpentBudget};
}

PixelCache::Budgets PixelCache::budgets() const
{
    std::lock_guard<std::mutex> guard(_lock);
    return _budgets;
}

void PixelCache::SetBudgets(const Budgets& budgets)
{
    std::lock_guard<std::mutex> guard(_lock);
    _budgets = budgets;
    evictLocked();
}

PixelCache::Figures PixelCache::figures() const
{
    std::lock_guard<std::mutex> guard(_lock);
    return Figures{heldLocked(), _highWater, _decodes};
}

void PixelCache::ResetHighWater()
{
    std::lock_guard<std::mutex> guard(_lock);
    _highWater = heldLocked();
}

uint64_t PixelCache::heldLocked() const
{
    return _bytes[kFirst] + _bytes[kAgain] + _bytes[kSpent];
}

uint64_t PixelCache::AddSource()
{
    std::lock_guard<std::mutex> guard(_lock);
    const uint64_t source = _nextSource++;
    _sources[source];
    return source;
}

void PixelCache::RemoveSource(uint64_t source)
{
    std::vector<std::shared_ptr<Entry>> gone;
    {
        std::lock_guard<std::mutex> guard(_lock);
        for (auto it = _entries.begin(); it != _entries.end();) {
            if (it->second->source == source) {
                unlink(*it->second);
                gone.push_back(std::move(it->second));
                it = _entries.erase(it);
            } else {
                ++it;
            }
        }
        _sources.erase(source);
    }
    // The tiles' memory is freed here, outside the lock.
}

void PixelCache::ReadAnew(uint64_t source)
{
    std::vector<std::shared_ptr<Entry>> gone;
    std::lock_guard<std::mutex> guard(_lock);
    const auto found = _sources.find(source);
    if (found == _sources.end())
        return;
    found->second.evicted.clear();
    found->second.passed = false;
    found->second.finished = false;
    // Its spent tiles go too: found again, they would be served without
    // their lines counted, and the tile above one holding the source's last
    // lines would stay as just passed to the end of the page.
    for (auto it = _entries.begin(); it != _entries.end();) {
        Entry& entry = *it->second;
        if (entry.source == source && entry.tier == kSpent && entry.pins == 0 && entry.ready) {
            unlink(entry);
            gone.push_back(std::move(it->second));
            it = _entries.erase(it);
        } else {
            ++it;
        }
    }
}

void PixelCache::touch(Entry& entry)
{
    std::list<Entry*>& order = _order[entry.tier];
    order.splice(order.end(), order, entry.place);
}

// Out of the order and the byte count; the map is the caller's.
void PixelCache::unlink(Entry& entry)
{
    if (!entry.listed)
        return;
    _order[entry.tier].erase(entry.place);
    _bytes[entry.tier] -= entry.bytes;
    entry.listed = false;
}

void PixelCache::releaseLocked(Entry& entry)
{
    --entry.pins;
}

// A tile decoded once whose lines have all been served moves to the spent
// tier; the lines are counted once each, whatever thread served them, and
// a line served in parts once its parts cover the tile's columns.
void PixelCache::servedLocked(Entry& entry, uint32_t first, uint32_t count, uint32_t left, uint32_t width)
{
    if (entry.tier != kFirst || !entry.listed || first >= entry.lines)
        return;
    const uint32_t end = count > entry.lines - first ? entry.lines : first + count;
    const bool whole = width == 0 || (left == 0 && width >= entry.columns);
    if (!whole && (entry.columns == 0 || left >= entry.columns))
        return;
    const uint32_t right = whole ? 0 : (width > entry.columns - left ? entry.columns : left + width);
    try {
        if (entry.served.empty())
            entry.served.resize(entry.lines, false);
        if (!whole && entry.parts.empty())
            entry.parts.resize(entry.lines);
        for (uint32_t line = first; line < end; ++line) {
            if (entry.served[line])
                continue;
            if (!whole && !addColumns(entry.parts[line], left, right, entry.columns))
                continue;
            if (!entry.parts.empty())
                std::vector<std::pair<uint32_t, uint32_t>>().swap(entry.parts[line]);
            entry.served[line] = true;
            ++entry.servedLines;
        }
    } catch (const std::bad_alloc&) {
        return; // not followed: the tile stays with the tiles being read
    }
    if (entry.servedLines < entry.lines)
        return;
    // The tile the source passed before is spent now; this one stays with
    // the tiles being read while the source may read its last rows again.
    const auto source = _sources.find(entry.source);
    if (source != _sources.end()) {
        Source& passing = source->second;
        if (passing.passed && passing.lastPassed != entry.index) {
            const auto before = _entries.find(Key{entry.source, passing.lastPassed});
            if (before != _entries.end())
                spendLocked(*before->second);
        }
        // Once the last lines have been served the source is passed whole:
        // a tile above them whose lines finish later (requests end in any
        // order) is spent at once, not kept as just passed for a read that
        // will not come, which held one tile of every source on a page of
        // hundreds until the first budget filled.
        if (entry.bottom)
            passing.finished = true;
        passing.passed = !passing.finished;
        passing.lastPassed = entry.index;
        if (passing.passed)
            return;
    }
    spendLocked(entry);
}

// A tile of the first tier whose lines have all been served moves to the
// spent tier.
void PixelCache::spendLocked(Entry& entry)
{
    if (entry.tier != kFirst || !entry.listed || entry.servedLines < entry.lines)
        return;
    _order[kFirst].erase(entry.place);
    _bytes[kFirst] -= entry.bytes;
    entry.tier = kSpent;
    std::vector<bool>().swap(entry.served);
    decltype(entry.parts)().swap(entry.parts);
    entry.place = _order[kSpent].insert(_order[kSpent].end(), &entry);
    _bytes[kSpent] += entry.bytes;
}

void PixelCache::evictLocked()
{
    const uint64_t budget[kTiers] = {_budgets.first, _budgets.again, _budgets.spent};
    for (int tier : {kSpent, kFirst, kAgain}) {
        std::list<Entry*>& order = _order[tier];
        for (auto it = order.begin(); it != order.end() && _bytes[tier] > budget[tier];) {
            Entry& entry = **it;
            ++it;
            if (entry.pins > 0 || !entry.ready)
                continue;
            auto source = _sources.find(entry.source);
            if (source != _sources.end()) {
                try {
                    source->second.evicted.insert(entry.index);
                } catch (const std::bad_alloc&) {
                    // Not remembered: the tile counts as new when asked again.
                }
            }
            unlink(entry);
            _entries.erase(entry.key); // frees the entry: nobody holds it
        }
    }
}

PixelCache::Pin PixelCache::Get(uint64_t source, uint64_t index, size_t bytes, Fill fill, void* context,
                                bool* outOfMemory, uint32_t lines, bool bottom, uint32_t columns)
{
    *outOfMemory = false;
    const Key key{source, index};
    std::shared_ptr<Entry> entry;
    {
        std::unique_lock<std::mutex> guard(_lock);
        // The first tile asked for again: the source is read from the top
        // once more.
        if (index == 0)
            if (auto read = _sources.find(source); read != _sources.end())
                read->second.finished = false;
        auto found = _entries.find(key);
        if (found != _entries.end()) {
            entry = found->second;
            ++entry->pins;
            touch(*entry);
            _decoded.wait(guard, [&] { return entry->ready || entry->failed; });
            if (entry->failed) {
                releaseLocked(*entry);
                return Pin();
            }
            return Pin(this, std::move(entry));
        }
        try {
            entry = std::make_shared<Entry>();
            auto place = _sources.find(source);
            const bool again = place != _sources.end() && place->second.evicted.count(index) > 0;
            entry->key = key;
            entry->source = source;
            entry->index = index;
            entry->bytes = bytes;
            entry->tier = again ? kAgain : kFirst;
            entry->lines = again ? 0 : lines;
            entry->columns = columns;
            entry->bottom = bottom;
            entry->pins = 1;
            std::list<Entry*>& order = _order[entry->tier];
            entry->place = order.insert(order.end(), entry.get());
            try {
                _entries.emplace(key, entry);
            } catch (const std::bad_alloc&) {
                order.erase(entry->place);
                throw;
            }
        } catch (const std::bad_alloc&) {
            *outOfMemory = true;
            return Pin();
        }
        entry->listed = true;
        _bytes[entry->tier] += bytes;
        _highWater = std::max(_highWater, heldLocked());
        // Room for the new tile: it is not ready, so it stays.
        evictLocked();
    }
    entry->data = static_cast<uint8_t*>(std::malloc(bytes ? bytes : 1));
    const bool filled = entry->data && fill(context, entry->data);
    {
        std::lock_guard<std::mutex> guard(_lock);
        if (entry->data)
            ++_decodes;
        if (filled) {
            entry->ready = true;
        } else {
            entry->failed = true;
            *outOfMemory = entry->data == nullptr;
            releaseLocked(*entry);
            if (entry->listed) {
                unlink(*entry);
                _entries.erase(key);
            }
        }
    }
    _decoded.notify_all();
    if (!filled)
        return Pin();
    return Pin(this, std::move(entry));
}

} // namespace qeltiff
