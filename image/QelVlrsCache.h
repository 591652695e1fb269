#pragma once

// The colour cache of the mask separation: 2^24 slots indexed by the masked
// RGB key, each null, the busy mark of a search in progress, or a published
// list (whose owner the cache's record is). Slots are read before they are
// written, so they start null; the cache takes them from calloc, whose pages
// come zeroed from the system and are touched only where a colour is met, so
// that the 128 MiB are neither cleared nor made resident up front. An array
// made with new[] can be adopted instead (reset).

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace qelvips::vlrs {

struct ColorDescriptionList;

class ColorCache {
public:
    using Slot = std::atomic<ColorDescriptionList*>;
    static constexpr size_t kSlots = size_t(1) << 24;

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
    }

    Slot* get() const { return _slots; }
    Slot& operator[](size_t key) const { return _slots[key]; }

private:
    Slot* _slots = nullptr;
    bool _adopted = false;
};

} // namespace qelvips::vlrs
