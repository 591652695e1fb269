#include "QelVlrsCache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

using qelvips::vlrs::ColorCache;
using qelvips::vlrs::ColorDescriptionList;

namespace {

// A distinct non-null value for a key (never dereferenced).
ColorDescriptionList* valueOf(size_t key)
{
    return reinterpret_cast<ColorDescriptionList*>(uintptr_t(key) * 8 + 8);
}

std::vector<size_t> visited(const ColorCache& cache, size_t stopAfter = SIZE_MAX)
{
    std::vector<size_t> keys;
    cache.forEachSet([&](size_t key, ColorDescriptionList* value) {
        EXPECT_EQ(value, valueOf(key)) << key;
        keys.push_back(key);
        return keys.size() < stopAfter;
    });
    return keys;
}

// The walk over the set slots meets every one set through the cache, in key
// order, at the edges of the marked pages and of the whole key range, and
// the marks of slots only read add nothing.
TEST(VlrsCache, VisitsEverySetSlotInKeyOrder)
{
    const size_t page = ColorCache::kPageSlots;
    std::vector<size_t> keys = {0,
                                1,
                                page - 1,
                                page,
                                2 * page,
                                64 * page,
                                64 * page - 1,
                                ColorCache::kSlots - 1,
                                ColorCache::kSlots - page};
    std::mt19937 random(7);
    for (int i = 0; i < 300; ++i)
        keys.push_back(size_t(random()) % ColorCache::kSlots);
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());

    ColorCache cache;
    cache.allocate();
    for (size_t i = keys.size(); i-- > 0;) // out of order
        cache[keys[i]].store(valueOf(keys[i]));
    for (int i = 0; i < 300; ++i) // only read: their pages are walked, and hold nothing else
        (void)cache[size_t(random()) % ColorCache::kSlots].load();
    EXPECT_EQ(visited(cache), keys);
    // A walk that is told to stop stops.
    EXPECT_EQ(visited(cache, 3), std::vector<size_t>(keys.begin(), keys.begin() + 3));

    // Slots set to null again are not visited.
    cache[keys[1]].store(nullptr);
    std::vector<size_t> rest = keys;
    rest.erase(rest.begin() + 1);
    EXPECT_EQ(visited(cache), rest);
}

// New slots (allocated or adopted) start with no page marked: nothing of the
// cache before is visited.
TEST(VlrsCache, FreshSlotsHaveNothingToVisit)
{
    ColorCache cache;
    EXPECT_TRUE(visited(cache).empty());
    cache.allocate();
    cache[5].store(valueOf(5));
    cache[ColorCache::kSlots - 1].store(valueOf(ColorCache::kSlots - 1));
    EXPECT_EQ(visited(cache), (std::vector<size_t>{5, ColorCache::kSlots - 1}));

    cache.allocate();
    EXPECT_TRUE(visited(cache).empty());
    cache[700].store(valueOf(700));
    EXPECT_EQ(visited(cache), std::vector<size_t>{700});

    cache.reset(new ColorCache::Slot[ColorCache::kSlots]);
    EXPECT_TRUE(visited(cache).empty());
    cache[ColorCache::kSlots - 2].store(valueOf(ColorCache::kSlots - 2));
    EXPECT_EQ(visited(cache), std::vector<size_t>{ColorCache::kSlots - 2});
}

} // namespace
