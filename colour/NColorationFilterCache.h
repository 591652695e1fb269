#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

// The composition results of a coloration filter kept by input colour, for
// designs that repeat colours: a composed pixel is stored under the samples
// of every source plane the composition reads (the planes of the channels,
// and the first components when the composition starts from a copy of the
// source), packed into one 64-bit key, and handed back whenever the same
// samples come again.
//
// Rules:
// - The filter uses it only where a pixel's result depends on nothing but
//   those samples (see NColorationFilter::_cacheable); the result then is the
//   one the composition would have written, byte for byte.
// - It holds a fixed number of slots (kSlots), one result of at most
//   kMaxResultBytes bytes each, placed by a hash of the key; a newer result
//   takes the slot of an older one. Its size never grows with the image.
// - Within a rectangle the filter stops asking it once a window of lookups
//   has cost more than composing those pixels without it would (colours
//   that do not repeat), judged by its hits and misses alone.
// - Every result belongs to one composition set-up, named by a signature
//   (the functions, tables and limits of the call): a call with another
//   signature, and every preparation, empties it first.
class NColorationFilterCache {
public:
    static constexpr uint32_t kSlotBits = 14;
    static constexpr uint32_t kSlots = 1u << kSlotBits;
    static constexpr uint32_t kMaxResultBytes = 24;

    // Forgets every result and the signature.
    void Clear();
    // Starts a call: empties the cache unless the signature is the one its
    // results were made under; resultBytes is the size of one result
    // (at most kMaxResultBytes). False when the results do not fit.
    bool Begin(const std::vector<uint64_t>& signature, uint32_t resultBytes);

    // The stored result of the key, or null.
    const uint8_t* Find(uint64_t key)
    {
        TSlot& slot = _slots[Index(key)];
        if (slot.used && slot.key == key) {
            ++_hits;
            return slot.result;
        }
        ++_misses;
        return nullptr;
    }
    // Stores a result under the key: kMaxResultBytes bytes are read, the
    // first resultBytes of them are the result.
    void Store(uint64_t key, const uint8_t* result)
    {
        TSlot& slot = _slots[Index(key)];
        slot.key = key;
        slot.used = true;
        std::memcpy(slot.result, result, kMaxResultBytes);
        _empty = false;
    }

    uint64_t Hits() const { return _hits; }
    uint64_t Misses() const { return _misses; }
    // How many times the cache was emptied because the set-up changed or
    // the filter was prepared again.
    uint64_t Clears() const { return _clears; }
    size_t Used() const;

private:
    struct TSlot {
        uint64_t key = 0;
        alignas(8) uint8_t result[kMaxResultBytes] = {};
        bool used = false;
    };
    static uint32_t Index(uint64_t key)
    {
        return static_cast<uint32_t>((key * 0x9E3779B97F4A7C15ull) >> (64 - kSlotBits));
    }

    std::vector<TSlot> _slots;
    std::vector<uint64_t> _signature;
    uint32_t _resultBytes = 0;
    bool _empty = true;
    uint64_t _hits = 0, _misses = 0, _clears = 0;
};
