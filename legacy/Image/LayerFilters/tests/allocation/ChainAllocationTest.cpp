// What the coloration chain [document layer reader, coloration pre-profile,
// coloration with a texture item, proofing] allocates in a pass, watched
// through the test heap's allocation observer (this program replaces the
// global allocation functions): the
// chain's own allocations, not the host's (Host.h, hostEntryDepth), stay
// within a tile's buffers whatever the image size, and the plug-ins' tile
// pool holds as many buffers after many passes and at every image size as
// after the first pass.

#include "../../../LayerColoration/tests/ColorationLayerTestSupport.h"

#include "CPILayerNColorationPreProfile.h"
#include "FailingAllocation.h"
#include "CPILayerNProofing.h"
#include "CPSLayerProcs.h"
#include "Host.h"
#include "UColorationMessages.h"

#include <atomic>
#include <cstddef>

namespace {

std::atomic<bool> gWatching{false};
std::atomic<size_t> gLargest{0};

// Keeps the largest allocation the chain makes while a pass is watched.
void observe(std::size_t size)
{
    if (gWatching.load(std::memory_order_relaxed) && qelhost::hostEntryDepth() == 0) {
        size_t seen = gLargest.load(std::memory_order_relaxed);
        while (size > seen && !gLargest.compare_exchange_weak(seen, size, std::memory_order_relaxed)) {
        }
    }
}

// Watching starts with the program, before any test runs.
const bool gObserving = (qeltest::ObserveAllocations(&observe), true);

} // namespace

namespace colorationlayertest {
namespace {

using qelTypes::VPoint;
using qelTypes::VRect;

constexpr int kTile = 64;

// The largest allocation of the chain's own in the last pass, and the
// buffers in the tile pool after the first and the last pass.
struct PassAllocations {
    size_t largest = 0;
    int firstPool = 0, pool = 0;
};

class ChainAllocation : public ColorationLayerTest, public ::testing::WithParamInterface<int> {
protected:
    // Runs `passes` passes of the chain over a document of the width and
    // 384 rows on `bands` bands; what the chain allocated in the last one.
    PassAllocations lastPass(int width, int bands, int passes)
    {
        open(width, kHeight);
        host().config().tileSize = kTile;
        WriteTexture(dir / "linen.v", 8, 6, 5.0);
        TColoration coloration(
            Coloration(Item(0, "Multiply", "255,0,0") +
                       Item(1, "Texture", "0,160,0", "Path=\"linen.v\" RepeatMode=\"Infinite\"") +
                       Item(2, "Multiply", "0,0,255")),
            dir.path());
        PassAllocations seen;
        {
            CPSLayerProcs pool(&controller);
            UPSLayerProcs::sAsyncFilterCount = bands;
            const VRect whole{0, 0, kHeight, width};
            CPILayerFilterCTNR chain(suite(), &controller, &docMap, nullptr);
            CPILayerReader reader(suite(), &controller);
            reader.SetRapportInfo(&rapport);
            CPILayerNColorationPreProfile pre(suite(), &controller);
            CPILayerNColoration item(suite(), &controller, files.get(), images.get(), 1.0, 1.0, 72.0);
            CPILayerNProofing proofing(suite(), &controller);
            for (CPILayerFilter* f :
                 {static_cast<CPILayerFilter*>(&reader), static_cast<CPILayerFilter*>(&pre),
                  static_cast<CPILayerFilter*>(&item), static_cast<CPILayerFilter*>(&proofing)})
                chain.EnableFilter(1, chain.AddFilter(f));
            for (CPILayerFilter* f : {static_cast<CPILayerFilter*>(&pre), static_cast<CPILayerFilter*>(&item),
                                      static_cast<CPILayerFilter*>(&proofing)})
                f->ListenToMessage(UColorationMessages::kMsgColoration, coloration.get());
            const int v = chain.CreateView(nullptr, CPILayerViewCTNR::kAutomaticID);
            chain.SetTileSize(VPoint{kTile, kTile});
            TChannelMap lab{};
            lab.mode = 9;
            lab.composite = 7;
            unsigned char changed = 0;
            EXPECT_EQ(chain.DoPrepare(whole, whole, &lab, 9, 1.0, &docMap, 8, &changed, v), 0);
            for (int pass = 0; pass < passes; ++pass) {
                chain.Dirty(1, nullptr);
                gLargest = 0;
                gWatching = true;
                const int16_t code = chain.DoFilter(nullptr, &whole, &docMap, &changed, nullptr, nullptr, v);
                gWatching = false;
                EXPECT_EQ(code, 0);
                seen.largest = gLargest.load();
                seen.pool = CPSLayerProcs::sTileList ? CPSLayerProcs::sTileList->CountItems() : 0;
                if (pass == 0)
                    seen.firstPool = seen.pool;
            }
            chain.DisposeView(v);
        }
        close();
        return seen;
    }
    static constexpr int kHeight = 384;
};

TEST_P(ChainAllocation, APassAllocatesNoMoreThanATilesBuffersWhateverTheImageSize)
{
    const int bands = GetParam();
    // The second pass: the first also makes the colour transforms' tables,
    // once for the process.
    const PassAllocations narrow = lastPass(640, bands, 2);
    const PassAllocations wide = lastPass(1600, bands, 2);
    // A tile buffer holds at most the 56 channels of a port's list, a byte
    // each here; one plane of the smaller document is 640 x 384 bytes.
    const size_t tileBuffer = size_t(kTile) * kTile * 56 + 4096;
    EXPECT_GT(narrow.largest, 0u) << "the pass's allocations were not seen";
    EXPECT_LE(narrow.largest, tileBuffer);
    EXPECT_LT(narrow.largest, size_t(640) * kHeight);
    EXPECT_EQ(wide.largest, narrow.largest);
}

TEST_P(ChainAllocation, TheTileBuffersOfTheFirstPassServeTheNextAndEveryImageSize)
{
    const PassAllocations narrow = lastPass(640, GetParam(), 2), wide = lastPass(1600, GetParam(), 2);
    ASSERT_GT(narrow.firstPool, 0);
    EXPECT_EQ(narrow.pool, narrow.firstPool);
    EXPECT_EQ(wide.pool, narrow.pool);
}

INSTANTIATE_TEST_SUITE_P(Bands, ChainAllocation, ::testing::Values(1, 8));

} // namespace
} // namespace colorationlayertest
