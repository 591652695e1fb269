#pragma once

// The colour cache of the mask separation: 2^24 slots indexed by the masked
// RGB key, each null, the busy mark of a search in progress, or a published
// list (whose owner the cache's record is). Slots are read before they are
// written, so they start null; the cache takes them from calloc, whose pages
// come zeroed from the system and are touched only where a colour is met, so
// that the 128 MiB are neither cleared nor made resident up front. An array
// made with new[] can be adopted instead (reset).
//
// The cache also marks each 4 KiB page of slots that was asked for (a slot
// reference taken), so that the walks over every colour met (the end of a
// run releasing the lists, the statistics) visit those pages only: a slot
// of a page never asked for is null. Reading the untouched slots would map
// 32768 pages of zeros and then unmap them, on the thread that ends the run.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace qelvips::vlrs {

struct ColorDescriptionList;

class ColorCache {
public:
    using Slot = std::atomic<ColorDescriptionList*>;
    static constexpr size_t kSlots = size_t(1) << 24;
    // Slots a marked page: 4 KiB of them.
    static constexpr size_t kPageSlots = 4096 / sizeof(void*);

    // Zero bytes are a null slot only for a lock-free atomic that is the
    // bare pointer.
    static_assert(Slot::is_always_lock_free && sizeof(Slot) == sizeof(ColorDescriptionList*));

    ColorCache() = default;
    ColorCache(const ColorCache&) = delete;
    ColorCache& operator=(const ColorCache&) = delete;
    ~ColorCache() { reset(); }

    // Every slot null; throws std::bad_alloc without the memory.
    void allocate()
    {
        void* memory = std::calloc(kSlots, sizeof(Slot));
        if (!memory)
            throw std::bad_alloc();
        reset();
        _slots = static_cast<Slot*>(memory);
        _adopted = false;
    }

    // Releases the slots (not the lists they point to) and adopts slots made
    // with new Slot[kSlots], or none.
    void reset(Slot* slots = nullptr)
    {
        if (_adopted)
            delete[] _slots;
        else
            std::free(_slots);
        _slots = slots;
        _adopted = slots != nullptr;
        for (auto& word : _asked)
            word.store(0, std::memory_order_relaxed);
    }

    // The slot of a key; its page is marked as asked for (a store that is
    // already there is not repeated, so that concurrent askers only read it).
    Slot& operator[](size_t key) const
    {
        const size_t page = key / kPageSlots;
        const uint64_t bit = uint64_t(1) << (page % 64);
        std::atomic<uint64_t>& word = _asked[page / 64];
        if (!(word.load(std::memory_order_relaxed) & bit))
            word.fetch_or(bit, std::memory_order_relaxed);
        return _slots[key];
    }

    // visit(key, value) for every slot that is not null, in key order, while
    // visit answers true; only the pages asked for are read. Called when
    // the slots' writers have finished.
    template <class Visit> void forEachSet(Visit&& visit) const
    {
        if (!_slots)
            return;
        for (size_t w = 0; w < _asked.size(); ++w)
            for (uint64_t bits = _asked[w].load(std::memory_order_relaxed); bits != 0; bits &= bits - 1) {
                const size_t first = (w * 64 + size_t(__builtin_ctzll(bits))) * kPageSlots;
                for (size_t key = first; key < first + kPageSlots; ++key)
                    if (ColorDescriptionList* value = _slots[key].load(std::memory_order_acquire))
                        if (!visit(key, value))
                            return;
            }
    }

private:
    static_assert(kSlots % (kPageSlots * 64) == 0);
    Slot* _slots = nullptr;
    bool _adopted = false;
    mutable std::array<std::atomic<uint64_t>, kSlots / kPageSlots / 64> _asked{};
};

} // namespace qelvips::vlrs
