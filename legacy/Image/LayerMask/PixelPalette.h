#pragma once

// PixelPalette: the distinct pixels of a run of pixels held in planes, in
// the order they are first met, and for every pixel the index of its entry.
// The run is `count` pixels of `channels` planes `planeStride` bytes apart,
// `sample` bytes a sample (1 or 2), pixel i at byte i x sample of each plane.
// An entry is the pixel interleaved (channel after channel, each sample's
// bytes in memory order), as an image of the run's bands holds it.
//
// Pixels of at most 8 bytes are merged through an open-addressing table
// that grows with the entries, so a design of a few hundred colours keeps a
// few hundred entries whatever its size; wider pixels are not merged, each
// being its own entry. The storage grows with the run and is kept for the
// next Build on the same palette: nothing is allocated per pixel. One
// palette a thread.

#include <cstddef>
#include <cstdint>
#include <vector>

class PixelPalette {
public:
    void Build(const uint8_t* planes, size_t planeStride, int channels, int sample, size_t count);

    size_t Size() const { return _size; }
    // Size() entries, channels x sample bytes each.
    const uint8_t* Entries() const { return _entries.data(); }
    // For pixel i of the run, the index of its entry.
    const uint32_t* Indexes() const { return _indexes.data(); }

private:
    // Merges the pixels whose keys load(i) gives (bytes: the entry size).
    template <class Load> void merge(Load load, size_t count, size_t bytes);
    void keepEach(const uint8_t* planes, size_t planeStride, int channels, int sample, size_t count);
    // An empty table of at least `capacity` slots (a power of two).
    void resetTable(size_t capacity);
    // Doubles the table and places the entries again.
    void growTable();

    size_t _size = 0;
    std::vector<uint8_t> _entries;
    std::vector<uint64_t> _keys;  // the packed key of each entry
    std::vector<uint32_t> _slots; // entry index + 1, 0 for a free slot
    std::vector<uint32_t> _indexes;
    unsigned _shift = 64; // 64 - log2(slot count)
};
