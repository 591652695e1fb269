/*
 * Reduces a run of planar pixels to its distinct values plus one entry index a pixel. Build picks
 * the way: pixels of up to 8 bytes are packed into a 64-bit key and go through merge, which looks
 * each key up in a hash table, while wider ones go to keepEach. The vectors are reused from one
 * Build to the next, so pointers taken from the palette hold only until the next Build.
 */
#include "PixelPalette.h"

#include <numeric>

namespace {

constexpr size_t kFirstSlots = 256;

// Multiplying mixes the key's low bits into the high ones, and the shift keeps just enough of
// those to index the table: 256 slots give a shift of 56, hence 0 to 255.
inline size_t slotOf(uint64_t key, unsigned shift)
{
    return size_t((key * 0x9E3779B97F4A7C15ULL) >> shift);
}

// Byte k of an entry is bits 8k.. of its key.
template <int C> struct TPlanes8 {
    const uint8_t* planes;
    size_t stride;
    uint64_t operator()(size_t i) const
    {
        uint64_t key = 0;
        for (int c = 0; c < C; ++c)
            key |= uint64_t(planes[size_t(c) * stride + i]) << (8 * c);
        return key;
    }
};

// Packs in the same order as TPlanes8: with 3 channels of 2 bytes, byte 1 of channel 2 is byte 5
// of the key, bits 40 to 47.
struct TPlanesAny {
    const uint8_t* planes;
    size_t stride;
    int channels, sample;
    uint64_t operator()(size_t i) const
    {
        uint64_t key = 0;
        int k = 0;
        for (int c = 0; c < channels; ++c)
            for (int s = 0; s < sample; ++s)
                key |= uint64_t(planes[size_t(c) * stride + i * size_t(sample) + size_t(s)]) << (8 * k++);
        return key;
    }
};

} // namespace

void PixelPalette::resetTable(size_t capacity)
{
    // Doubling keeps the count a power of two, which the probing mask and the shift both need: a
    // capacity of 300 gives 512 slots and a shift of 55.
    size_t slots = kFirstSlots;
    while (slots < capacity)
        slots *= 2;
    _slots.assign(slots, 0);
    _shift = 64 - unsigned(__builtin_ctzll(slots));
}

void PixelPalette::growTable()
{
    resetTable(_slots.size() * 2);
    const size_t mask = _slots.size() - 1;
    // The stored keys are distinct, so looking for a free slot is enough and no key is compared.
    // Entry numbers do not change, so indexes already written stay valid.
    for (size_t e = 0; e < _size; ++e) {
        size_t s = slotOf(_keys[e], _shift);
        while (_slots[s])
            s = (s + 1) & mask;
        _slots[s] = uint32_t(e + 1);
    }
}

template <class Load> void PixelPalette::merge(Load load, size_t count, size_t bytes)
{
    _keys.clear();
    _entries.clear();
    resetTable(kFirstSlots);
    size_t mask = _slots.size() - 1;
    uint64_t lastKey = 0;
    uint32_t lastIndex = 0;
    for (size_t i = 0; i < count; ++i) {
        // The test on i matters because 0 is a valid key: an all-zero first pixel would otherwise
        // match lastKey before any entry exists.
        const uint64_t key = load(i);
        // Neighbours share their colour most of the time.
        if (i > 0 && key == lastKey) {
            _indexes[i] = lastIndex;
            continue;
        }
        size_t s = slotOf(key, _shift);
        uint32_t index = 0;
        for (;;) {
            const uint32_t slot = _slots[s];
            if (slot == 0) {
                index = uint32_t(_size++);
                _slots[s] = index + 1;
                _keys.push_back(key);
                for (size_t k = 0; k < bytes; ++k)
                    _entries.push_back(uint8_t(key >> (8 * k)));
                // At most half the slots stay used, so a probe always meets a free one and ends.
                // The 129th entry turns 256 slots into 512, and the mask must follow.
                if (_size * 2 > _slots.size()) {
                    growTable();
                    mask = _slots.size() - 1;
                }
                break;
            }
            if (_keys[slot - 1] == key) {
                index = slot - 1;
                break;
            }
            s = (s + 1) & mask;
        }
        _indexes[i] = index;
        lastKey = key;
        lastIndex = index;
    }
}

void PixelPalette::keepEach(const uint8_t* planes, size_t planeStride, int channels, int sample, size_t count)
{
    std::iota(_indexes.begin(), _indexes.begin() + std::ptrdiff_t(count), uint32_t(0));
    _entries.resize(count * size_t(channels) * size_t(sample));
    uint8_t* to = _entries.data();
    for (size_t i = 0; i < count; ++i)
        for (int c = 0; c < channels; ++c)
            for (int s = 0; s < sample; ++s)
                *to++ = planes[size_t(c) * planeStride + i * size_t(sample) + size_t(s)];
    _size = count;
}

void PixelPalette::Build(const uint8_t* planes, size_t planeStride, int channels, int sample, size_t count)
{
    // merge counts up from this zero. The indexes are never shrunk, so after a shorter run only
    // the first count of them are meaningful.
    _size = 0;
    if (_indexes.size() < count)
        _indexes.resize(count);
    const size_t bytes = size_t(channels) * size_t(sample);
    if (bytes > 8)
        return keepEach(planes, planeStride, channels, sample, count);
    if (sample == 1)
        switch (channels) {
        case 1:
            return merge(TPlanes8<1>{planes, planeStride}, count, bytes);
        case 2:
            return merge(TPlanes8<2>{planes, planeStride}, count, bytes);
        case 3:
            return merge(TPlanes8<3>{planes, planeStride}, count, bytes);
        case 4:
            return merge(TPlanes8<4>{planes, planeStride}, count, bytes);
        default:
            break;
        }
    merge(TPlanesAny{planes, planeStride, channels, sample}, count, bytes);
}
