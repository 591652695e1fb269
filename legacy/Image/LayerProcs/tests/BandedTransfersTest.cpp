// Split runs of the filter procedures (the filter call in row bands on the
// process's workers, the host's transfers on the calling thread) against
// runs on the calling thread alone.

#include "LayerProcsTestSupport.h"

#include "NThreadPool.h"

#include <dirent.h>

namespace layerprocstest {
namespace {

using BandedTransfers = LayerProcsTest;

// Inverts every plane of its destination rectangle (8-bit, any layout).
class Invert : public CImageFilter {
public:
    int16_t Filter(TImageRect*, TImageRect* dst, VRect*, VRect* r) override
    {
        auto* data = static_cast<uint8_t*>(dst->data);
        for (int k = 0; k <= dst->hiPlane - dst->loPlane; ++k)
            for (int y = r->top; y < r->bottom; ++y)
                for (int x = r->left; x < r->right; ++x) {
                    uint8_t& s = data[y * dst->rowBytes + x * dst->colBytes + k * dst->planeBytes];
                    s = uint8_t(255 - s);
                }
        return 0;
    }
};

// Each destination sample becomes itself plus the source sample and the
// one above it (from the band above at a band's first row): it needs the
// whole source tile and the destination's own pixels read before it runs.
class AddRowAbove : public CImageFilter {
public:
    int16_t Filter(TImageRect* src, TImageRect* dst, VRect* sr, VRect* dr) override
    {
        const auto* in = static_cast<const uint8_t*>(src->data);
        auto* out = static_cast<uint8_t*>(dst->data);
        const int planes = std::min(src->hiPlane, dst->hiPlane) + 1;
        for (int k = 0; k < planes; ++k)
            for (int y = dr->top; y < dr->bottom; ++y)
                for (int x = dr->left; x < dr->right; ++x) {
                    const int sy = sr->top + (y - dr->top), above = std::max(sy - 1, 0);
                    auto sample = [&](int row) {
                        return in[row * src->rowBytes + (sr->left + x - dr->left) * src->colBytes +
                                  k * src->planeBytes];
                    };
                    uint8_t& d = out[y * dst->rowBytes + x * dst->colBytes + k * dst->planeBytes];
                    d = uint8_t(d + sample(sy) + sample(above));
                }
        return 0;
    }
};

TEST_F(BandedTransfers, GiveTheBytesOfASerialRunForEveryBandCount)
{
    // Tiles of 64 over 195 rows: a first row of tiles cut by the area, and a
    // last one of 3 rows, fewer than most band counts.
    const VRect bounds{0, 0, 195, 170}, area{3, 5, 195, 170};
    // The channels of every port after one run with `bands`.
    auto runWith = [&](int32_t bands, bool portToPort, bool interlaced) {
        UPSLayerProcs::sAsyncFilterCount = bands;
        CPILayerPort& src = layer(bounds, 7, false, 3, 8, 64);
        CPILayerPort& dst = layer(bounds, 7, false, 3, 8, 64);
        fillAll(src, Map(7), 3, bounds);
        fillAll(dst, Map(7), 3, bounds, 5);
        int16_t result = 0;
        if (portToPort) {
            AddRowAbove add;
            result = UPSLayerProcs::PSFilterPixels(suite(), &controller, &src, Map(7), &dst, Map(7), area,
                                                   area.left, area.top, interlaced, interlaced, &add);
        } else {
            Invert invert;
            result =
                UPSLayerProcs::PSFilterPixels(suite(), &controller, &dst, Map(7), area, interlaced, &invert);
        }
        EXPECT_EQ(result, 0) << bands;
        std::vector<std::vector<uint32_t>> pixels;
        for (CPILayerPort* port : {&src, &dst})
            for (int c = 0; c < 3; ++c)
                pixels.push_back(read(channel(*port, Map(7), c), bounds));
        return pixels;
    };
    for (bool portToPort : {false, true})
        for (bool interlaced : {false, true}) {
            const auto serial = runWith(0, portToPort, interlaced);
            std::vector<uint32_t> filled;
            for (int y = bounds.top; y < bounds.bottom; ++y)
                for (int x = bounds.left; x < bounds.right; ++x)
                    filled.push_back(Pattern(5, x, y));
            EXPECT_NE(serial[3], filled) << "the run changed the destination";
            for (int32_t bands : {2, 3, 5, 7, 8, 16})
                EXPECT_EQ(runWith(bands, portToPort, interlaced), serial)
                    << bands << " bands, port to port " << portToPort << ", interlaced " << interlaced;
        }
}

size_t ThreadsOfTheProcess()
{
    size_t count = 0;
    if (DIR* dir = opendir("/proc/self/task")) {
        while (dirent* entry = readdir(dir))
            if (entry->d_name[0] != '.')
                ++count;
        closedir(dir);
    }
    return count;
}

TEST_F(BandedTransfers, APassStartsNoThreadOnceThePoolExists)
{
    UPSLayerProcs::sAsyncFilterCount = 8;
    const VRect bounds{0, 0, 256, 256};
    CPILayerPort& port = layer(bounds, 7, false, 3, 8, 64);
    fillAll(port, Map(7), 3, bounds);
    Invert invert;
    ASSERT_EQ(UPSLayerProcs::PSFilterPixels(suite(), &controller, &port, Map(7), bounds, false, &invert), 0);
    const uint64_t started = NThreadPool::ThreadsStarted();
    const size_t threads = ThreadsOfTheProcess();
    ASSERT_GT(threads, 8u) << "the pool's workers are there";
    // Sixteen tiles of eight bands each.
    ASSERT_EQ(UPSLayerProcs::PSFilterPixels(suite(), &controller, &port, Map(7), bounds, true, &invert), 0);
    EXPECT_EQ(NThreadPool::ThreadsStarted(), started);
    EXPECT_LE(ThreadsOfTheProcess(), threads);
    EXPECT_EQ(at(channel(port, Map(7), 2), 200, 131), Pattern(2, 200, 131)) << "inverted twice";
}

} // namespace
} // namespace layerprocstest
