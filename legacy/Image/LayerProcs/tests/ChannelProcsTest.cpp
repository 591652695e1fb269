/*
 * Tests the channel procedures of UPSChannelProcs (filter, fill, copy, hash and composition) and
 * the tile buffer pools they draw on. Channels are mostly filled with Pattern(salt, x, y), a
 * procedure runs, and the pixels read back are compared with values computed from the same
 * patterns and offsets. The host's counts of reads and writes show what was touched and where a
 * failure stopped the work. The fixture keeps the ports it makes and disposes of them before the
 * shared tile buffers.
 */
#include "CMultiplyIC.h"
#include "CPSChannelProcs.h"
#include "CPSLocalChannelProcs.h"
#include "LayerProcsTestSupport.h"
#include "NChecksum.h"
#include "UPSChannelProcs.h"

#include <cstring>
#include <memory>

namespace layerprocstest {
namespace {

// Counts the blocks it hands out.
class CountingController : public CNewDataController {
public:
    int allocations = 0;
    // Freeing does not lower the count, so it shows how many blocks were ever asked for.
    char* Alloc(int size) override
    {
        ++allocations;
        return CNewDataController::Alloc(size);
    }
};

// dst = src + dst (8 bits, wrapping): shows that the filter saw both.
class AddFilter : public CImageFilter {
public:
    // What Prepare answers, and below it how often it was called, so a test can make preparation
    // fail or see that it never ran.
    int16_t prepareResult = 0;
    int prepared = 0;
    int16_t Prepare(char*) override
    {
        ++prepared;
        return prepareResult;
    }
    int16_t Filter(TImageRect* src, TImageRect* dst, VRect* sr, VRect* dr) override
    {
        for (int y = 0; y < dr->bottom - dr->top; ++y)
            for (int x = 0; x < dr->right - dr->left; ++x) {
                // Each rectangle has its own corner, so the two are walked in step from their own
                // tops and lefts. The sum wraps: 200 + 100 is stored as 44.
                const auto s = static_cast<const uint8_t*>(src->data)[(sr->top + y) * src->rowBytes + sr->left + x];
                auto& d = static_cast<uint8_t*>(dst->data)[(dr->top + y) * dst->rowBytes + dr->left + x];
                d = uint8_t(d + s);
            }
        return 0;
    }
};

// result = a weighted sum that shows what each source carried: the first
// source's view byte where it has one, else the first sample, plus twice
// the second source's view byte where it has one.
class ViewComposition : public CImageComposition {
public:
    char* GetFilterDataAddr() override { return nullptr; }
    int16_t Filter(TImageRect* s1, TImageRect* s2, TImageRect* d, VRect*, VRect*, VRect* r) override
    {
        for (int y = r->top; y < r->bottom; ++y)
            for (int x = r->left; x < r->right; ++x) {
                // The first source's view byte takes the place of its sample. With a view byte of
                // 10 there, a second sample of 20 and a second view byte of 30, the result is 10 +
                // 20 + 60 = 90.
                int value = view(s1, x, y).value_or(byte(s1, x, y)) + byte(s2, x, y);
                if (auto b = view(s2, x, y))
                    value += 2 * *b;
                static_cast<uint8_t*>(d->data)[y * d->rowBytes + x] = uint8_t(value);
            }
        return 0;
    }

private:
    static uint8_t byte(TImageRect* t, int x, int y) { return static_cast<uint8_t*>(t->data)[y * t->rowBytes + x]; }
    static std::optional<uint8_t> view(TImageRect* t, int x, int y)
    {
        if (!t->masks)
            return std::nullopt;
        // The view is taken as five 64-bit words: word 1 is the address of its bytes, word 2 the
        // step between rows and word 3 the step between columns. The other two are not used here.
        int64_t words[5];
        std::memcpy(words, t->masks, sizeof words);
        const auto* data = reinterpret_cast<const uint8_t*>(words[1]);
        return data[y * words[2] + x * words[3]];
    }
};

// What canWrite below reports. SetUp makes it 0, so a suite that uses canWrite calls its ports not
// writable, although the call itself succeeds.
Boolean gWritable = 1;
SPErr canWrite(PIChannelPort, Boolean* can)
{
    *can = gWritable;
    return 0;
}

class ChannelProcs : public LayerProcsTest {
protected:
    void SetUp() override
    {
        LayerProcsTest::SetUp();
        // A copy of the working suite with one function replaced; the others still act on the same
        // host ports, so a transfer made through it would show in traffic().
        readOnly = *suite();
        readOnly.CanWrite = canWrite;
        gWritable = 0;
    }
    void TearDown() override
    {
        // The ports go first, while the suite is still there to dispose of them, and the base
        // fixture goes last.
        for (PIChannelPort p : _made)
            suite()->Dispose(p);
        _made.clear();
        UPSChannelProcs::DisposeTileBuffers();
        LayerProcsTest::TearDown();
    }

    // The tile size is set before New, so it is in force when the port is made. The host has a
    // VRect type of its own, hence the copy edge by edge.
    PIChannelPort port(const VRect& bounds, int32_t depth = 8, int32_t tile = 64)
    {
        host().config().tileSize = tile;
        PIChannelPort p = nullptr;
        ::VRect r{bounds.top, bounds.left, bounds.bottom, bounds.right};
        EXPECT_EQ(suite()->New(&p, &r, depth, 0), 0);
        _made.push_back(p);
        return p;
    }

    // A channel whose pixels follow Pattern(salt, x, y).
    PIChannelPort patterned(const VRect& bounds, int salt, int32_t tile = 64)
    {
        PIChannelPort p = port(bounds, 8, tile);
        fill(p, bounds, [salt](int x, int y) { return Pattern(salt, x, y); });
        return p;
    }

    // The procedures keep their buffers in these static slots while they run. A slot still set
    // afterwards means a buffer held past the call.
    static bool slotsEmpty()
    {
        return !UPSChannelProcs::sTile1 && !UPSChannelProcs::sTile2 && !UPSChannelProcs::sTileResult &&
               !UPSChannelProcs::sTileTransparency1 && !UPSChannelProcs::sTileTransparency2;
    }

    PSChannelPortsSuite1 readOnly{};

private:
    std::vector<PIChannelPort> _made;
};

// 150 rows by 200 columns. Tiles of 64 make 3 rows of 4 tiles, the last row 22 high and the last
// column 8 wide, so whole-channel runs meet partial tiles.
const VRect kBounds{0, 0, 150, 200};

TEST_F(ChannelProcs, AMissingOrReadOnlyDestinationAnswersOneBeforeAnyRead)
{
    PIChannelPort src = patterned(kBounds, 1), dst = patterned(kBounds, 2);
    AddFilter filter;
    CMultiplyIC multiply;
    const VRect area{0, 0, 100, 100};
    // patterned() has already written to dst, so the later count is compared with this one and not
    // with 0.
    const int64_t filled = traffic(dst).writes;
    for (PSChannelPortsSuite1* s : {suite(), &readOnly}) {
        // The normal suite gets no destination and the read-only one gets a real one, so each pass
        // has a single reason to answer 1.
        PIChannelPort target = s == suite() ? nullptr : dst;
        SCOPED_TRACE(target ? "read-only" : "missing");
        EXPECT_EQ(UPSChannelProcs::PSFilterPixels(s, &controller, src, target, area, 0, 0, &filter, nullptr), 1);
        EXPECT_EQ(UPSChannelProcs::PSFillPixels(s, &controller, target, 5, area, nullptr), 1);
        EXPECT_EQ(UPSChannelProcs::PSCopyPixels(s, &controller, src, target, area, 0, 0, nullptr), 1);
        EXPECT_EQ(UPSChannelProcs::PSCompositionPixels(s, &controller, src, src, target, area, 0, 0, 0, 0,
                                                       &multiply, nullptr),
                  1);
        EXPECT_EQ(UPSChannelProcs::PSCompositionPixels(s, &controller, src, nullptr, src, nullptr, target, area, 0,
                                                       0, 0, 0, &multiply, nullptr),
                  1);
    }
    EXPECT_EQ(filter.prepared, 0);
    EXPECT_EQ(traffic(src).reads, 0);
    EXPECT_EQ(traffic(dst).reads, 0);
    EXPECT_EQ(traffic(dst).writes, filled);
}

TEST_F(ChannelProcs, FilterSeesSourceAndDestinationAndWritesAtTheOffset)
{
    PIChannelPort src = patterned(kBounds, 1), dst = patterned(kBounds, 2);
    AddFilter filter;
    const VRect area{10, 20, 110, 150}; // several 64-pixel tiles, clipped
    // The area's corner at x 20, y 10 goes to x 40, y 30, so the result covers columns 40 to 170
    // and rows 30 to 130 of dst.
    const int h = 40, v = 30;
    ASSERT_EQ(UPSChannelProcs::PSFilterPixels(suite(), &controller, src, dst, area, h, v, &filter, nullptr), 0);
    EXPECT_EQ(filter.prepared, 1);
    const auto out = read(dst, kBounds);
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 200; ++x) {
            // Maps a destination pixel back to its source: x = 40 gives 20, the area's left edge,
            // and x = 39 gives 19, just outside it.
            const int sx = x - h + area.left, sy = y - v + area.top;
            const bool inside = sx >= area.left && sx < area.right && sy >= area.top && sy < area.bottom;
            const uint32_t expected = inside ? uint8_t(Pattern(2, x, y) + Pattern(1, sx, sy)) : Pattern(2, x, y);
            ASSERT_EQ(out[size_t(y) * 200 + x], expected) << x << "," << y;
        }
    EXPECT_TRUE(slotsEmpty());
}

TEST_F(ChannelProcs, AFailedPrepareEndsTheFilterWithItsCodeBeforeAnyRead)
{
    PIChannelPort src = patterned(kBounds, 1), dst = patterned(kBounds, 2);
    AddFilter filter;
    filter.prepareResult = -50;
    const int64_t filled = traffic(dst).writes;
    EXPECT_EQ(UPSChannelProcs::PSFilterPixels(suite(), &controller, src, dst, kBounds, 0, 0, &filter, nullptr), -50);
    EXPECT_EQ(traffic(src).reads, 0);
    EXPECT_EQ(traffic(dst).reads, 0);
    EXPECT_EQ(traffic(dst).writes, filled);
}

TEST_F(ChannelProcs, FillSetsEveryByteOfEachSampleInTheAreaOnly)
{
    struct Case {
        int32_t depth;
        char value;
        uint32_t sample;
    };
    // The value is one byte, repeated through the sample: 16-bit samples become 0x8080 and 0x0101,
    // not 0x0080 and 0x0001.
    for (const Case c : {Case{8, char(0x80), 0x80}, Case{16, char(0x80), 0x8080}, Case{16, 0x01, 0x0101}}) {
        SCOPED_TRACE(c.depth);
        PIChannelPort p = port(kBounds, c.depth);
        fill(p, kBounds, [](int, int) { return 7; }, c.depth);
        const VRect area{5, 60, 140, 130};
        ASSERT_EQ(UPSChannelProcs::PSFillPixels(suite(), &controller, p, c.value, area, nullptr), 0);
        const auto out = read(p, kBounds, c.depth);
        for (int y = 0; y < 150; ++y)
            for (int x = 0; x < 200; ++x) {
                const bool inside = x >= area.left && x < area.right && y >= area.top && y < area.bottom;
                ASSERT_EQ(out[size_t(y) * 200 + x], inside ? c.sample : 7u) << x << "," << y;
            }
        EXPECT_EQ(traffic(p).reads, 1); // only the test's own read
    }
}

TEST_F(ChannelProcs, HashIsTheCrcOfTheTilesRowsInWalkOrder)
{
    PIChannelPort p = patterned(kBounds, 3);
    // The starting values differ, so equal results below show that what the output held before
    // does not enter the hash.
    unsigned first = 123, second = 456;
    const VRect one{0, 0, 64, 64};
    ASSERT_EQ(UPSChannelProcs::PSHashPixels(suite(), &controller, p, one, &first, nullptr), 0);
    NChecksum crc;
    const auto px = read(p, one);
    for (uint32_t v : px)
        crc.Update(char(v));
    EXPECT_EQ(first, crc.Checksum());

    // Two tiles side by side: the first tile's rows, then the second's.
    const VRect two{0, 0, 64, 128};
    ASSERT_EQ(UPSChannelProcs::PSHashPixels(suite(), &controller, p, two, &first, nullptr), 0);
    ASSERT_EQ(UPSChannelProcs::PSHashPixels(suite(), &controller, p, two, &second, nullptr), 0);
    EXPECT_EQ(first, second);
    NChecksum inOrder;
    // Row 0 of the second tile follows row 63 of the first. Going along whole rows of 128 pixels
    // would feed the same bytes in another order.
    for (const VRect& t : {VRect{0, 0, 64, 64}, VRect{0, 64, 64, 128}})
        for (uint32_t v : read(p, t))
            inOrder.Update(char(v));
    EXPECT_EQ(first, inOrder.Checksum());
}

TEST_F(ChannelProcs, HashOutputIsResetAndSetOnEveryPath)
{
    PIChannelPort p = patterned(kBounds, 3);
    unsigned out = 123;
    // No grid to walk: nothing hashed.
    EXPECT_EQ(UPSChannelProcs::PSHashPixels(suite(), &controller, nullptr, kBounds, &out, nullptr), -109);
    // The output is reset even though the call fails: 123 gives way to the checksum of no bytes.
    EXPECT_EQ(out, NChecksum().Checksum());

    // The second read fails: its tile's rows are the buffer's, still the
    // first tile's pixels.
    CPSLocalChannelProcs local(&controller);
    // Armed just before the call, so the first tile's read works and the second answers -1702.
    qelhost::failPortRead(host(), p, 2, -1702);
    out = 123;
    EXPECT_EQ(UPSChannelProcs::PSHashPixels(suite(), &controller, p, VRect{0, 0, 64, 128}, &out, &local), -1702);
    NChecksum expected;
    const auto first = read(p, VRect{0, 0, 64, 64});
    for (int twice = 0; twice < 2; ++twice)
        for (uint32_t v : first)
            expected.Update(char(v));
    EXPECT_EQ(out, expected.Checksum());
    EXPECT_EQ(UPSChannelProcs::PSHashPixels(suite(), &controller, p, kBounds, nullptr, nullptr), -109);
}

TEST_F(ChannelProcs, OffsetCopyMovesTheAreaAndStopsAtAFailedWrite)
{
    PIChannelPort src = patterned(kBounds, 1), dst = patterned(kBounds, 2);
    const VRect area{0, 0, 100, 130};
    ASSERT_EQ(UPSChannelProcs::PSCopyPixels(suite(), &controller, src, dst, area, 50, 25, nullptr), 0);
    const auto out = read(dst, kBounds);
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 200; ++x) {
            // 130 columns from 50 end at 180, and 100 rows from 25 end at 125.
            const bool inside = x >= 50 && x < 180 && y >= 25 && y < 125;
            ASSERT_EQ(out[size_t(y) * 200 + x], inside ? Pattern(1, x - 50, y - 25) : Pattern(2, x, y));
        }
    PIChannelPort other = patterned(kBounds, 2);
    // Armed after the port was filled, so the fill does not count towards the 2. The area spans 3
    // by 2 tiles, and the four after the failed one are not tried.
    qelhost::failPortWrite(host(), other, 2, -1701);
    EXPECT_EQ(UPSChannelProcs::PSCopyPixels(suite(), &controller, src, other, area, 0, 0, nullptr), -1701);
    EXPECT_EQ(traffic(other).writes, 2 + 1); // the test's fill, one good tile, the failed one
    EXPECT_TRUE(slotsEmpty());
}

TEST_F(ChannelProcs, ScaledCopyReducesAndRefusesToEnlarge)
{
    // 2 x 2 blocks of one value: any reduction by half keeps them.
    PIChannelPort src = port(kBounds), dst = patterned(kBounds, 2);
    // The block at x 4 to 5, y 6 to 7 holds 2 * 3 + 3 * 5 = 21, the value expected at x 2, y 3 of
    // the half-size copy.
    fill(src, kBounds, [](int x, int y) { return uint32_t((x / 2) * 3 + (y / 2) * 5) & 0xFF; });
    const VRect srcArea{0, 0, 128, 192}, dstArea{0, 0, 64, 96};
    ASSERT_EQ(UPSChannelProcs::PSCopyPixels(suite(), &controller, src, dst, srcArea, dstArea, nullptr), 0);
    const auto out = read(dst, dstArea);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 96; ++x)
            ASSERT_EQ(out[size_t(y) * 96 + x], uint32_t(x * 3 + y * 5) & 0xFF) << x << "," << y;

    // The refusal comes before any read, even when a single side grows by one pixel, from 64 to
    // 65.
    const int64_t reads = traffic(src).reads;
    EXPECT_EQ(UPSChannelProcs::PSCopyPixels(suite(), &controller, src, dst, dstArea, srcArea, nullptr), -50);
    EXPECT_EQ(UPSChannelProcs::PSCopyPixels(suite(), &controller, src, dst, VRect{0, 0, 64, 64},
                                            VRect{0, 0, 64, 65}, nullptr),
              -50);
    EXPECT_EQ(traffic(src).reads, reads);

    const int64_t writes = traffic(dst).writes;
    qelhost::failPortRead(host(), src, 1, -1703);
    EXPECT_EQ(UPSChannelProcs::PSCopyPixels(suite(), &controller, src, dst, srcArea, dstArea, nullptr), -1703);
    EXPECT_EQ(traffic(dst).writes, writes);
}

TEST_F(ChannelProcs, CompositionsReadBothSourcesAtTheirPlaces)
{
    PIChannelPort a = patterned(kBounds, 1), b = patterned(kBounds, 2), alpha1 = patterned(kBounds, 3),
                  alpha2 = patterned(kBounds, 4);
    ViewComposition composition;
    const VRect area{0, 0, 70, 90};
    // h2 and v2 place the second source, hd and vd the destination; the first source is read at
    // the area itself. The 90 columns and 70 rows land on columns 100 to 190 and rows 60 to 130.
    const int h2 = 10, v2 = 20, hd = 100, vd = 60;
    struct Case {
        const char* name;
        int form; // 3 or 5 ports
        PIChannelPort t1, t2;
    };
    for (const Case c : {Case{"three", 3, nullptr, nullptr}, Case{"five plain", 5, nullptr, nullptr},
                         Case{"five first", 5, alpha1, nullptr}, Case{"five both", 5, alpha1, alpha2}}) {
        SCOPED_TRACE(c.name);
        // A new destination for each case, so its counts start afresh and an earlier result cannot
        // pass for a new one.
        PIChannelPort dst = patterned(kBounds, 9);
        const int16_t r =
            c.form == 3 ? UPSChannelProcs::PSCompositionPixels(suite(), &controller, a, b, dst, area, h2, v2, hd, vd,
                                                               &composition, nullptr)
                        : UPSChannelProcs::PSCompositionPixels(suite(), &controller, a, c.t1, b, c.t2, dst, area,
                                                               h2, v2, hd, vd, &composition, nullptr);
        ASSERT_EQ(r, 0);
        EXPECT_EQ(traffic(dst).reads, 0); // the destination is not read
        const auto out = read(dst, kBounds);
        for (int y = 0; y < 70; ++y)
            for (int x = 0; x < 90; ++x) {
                // The same sum as in ViewComposition::Filter: pattern 3 replaces pattern 1 once
                // the first source has a transparency.
                int value = (c.t1 ? Pattern(3, x, y) : Pattern(1, x, y)) + Pattern(2, x + h2, y + v2);
                if (c.t2)
                    value += 2 * int(Pattern(4, x + h2, y + v2));
                ASSERT_EQ(out[size_t(y + vd) * 200 + x + hd], uint8_t(value)) << x << "," << y;
            }
        EXPECT_EQ(out[0], Pattern(9, 0, 0));
    }
    EXPECT_TRUE(slotsEmpty());
}

TEST_F(ChannelProcs, PoolsMatchBoundsAndDepthAndReuseFreeBuffers)
{
    CountingController counting;
    CPSLocalChannelProcs local(&counting);
    // The pool may allocate for itself when it is made; subtracting this leaves the blocks made
    // for tile buffers.
    const int listBlocks = counting.allocations;
    CTileBuffer *a = nullptr, *b = nullptr, *c = nullptr;
    ASSERT_EQ(local.GetChannelTile(&a, VRect{0, 0, 64, 64}, 8), 0);
    ASSERT_EQ(local.GetChannelTile(&b, VRect{0, 0, 64, 64}, 8), 0); // a is in use
    EXPECT_NE(a, b);
    EXPECT_EQ(local.DeteachChannelTile(a), 0);
    ASSERT_EQ(local.GetChannelTile(&c, VRect{0, 0, 64, 64}, 16), 0); // other depth
    EXPECT_NE(c, a);
    local.DeteachChannelTile(c);
    // Now `a` is free and matches in bounds and depth, while `b` is still taken, so `a` comes
    // back. That makes three blocks in all: a, b and the 16-bit one.
    ASSERT_EQ(local.GetChannelTile(&c, VRect{0, 0, 64, 64}, 8), 0);
    EXPECT_EQ(c, a);
    EXPECT_EQ(counting.allocations - listBlocks, 3);
    local.DeteachChannelTile(b);
    local.DeteachChannelTile(c);

    // Without a registered pool the process-wide calls fail.
    CTileBuffer* none = nullptr;
    EXPECT_EQ(CPSChannelProcs::GetChannelTile(&none, VRect{0, 0, 8, 8}, 8), -108);
    {
        // The first pool stays the registered one when a second appears. Locals end in reverse
        // order, so `second` goes before `pool`, and after the block nothing is registered.
        CPSChannelProcs pool(&counting), second(&counting);
        EXPECT_EQ(CPSChannelProcs::sStChannelProcs, &pool);
        ASSERT_EQ(CPSChannelProcs::GetChannelTile(&a, VRect{0, 0, 8, 8}, 8), 0);
        CPSChannelProcs::DeteachChannelTile(a);
        ASSERT_EQ(CPSChannelProcs::GetChannelTile(&b, VRect{0, 0, 8, 8}, 8), 0);
        EXPECT_EQ(a, b);
        CPSChannelProcs::DeteachChannelTile(b);
    }
    EXPECT_EQ(CPSChannelProcs::sStChannelProcs, nullptr);
}

TEST_F(ChannelProcs, ProceduresKeepTheirBuffersInTheGivenPool)
{
    PIChannelPort src = patterned(kBounds, 1), dst = patterned(kBounds, 2);
    CMultiplyIC multiply;
    for (const bool processPool : {false, true}) {
        SCOPED_TRACE(processPool ? "process pool" : "local pool");
        // Declared before the pools, so it outlives them and the buffers they got from it.
        CountingController counting;
        std::unique_ptr<CPSChannelProcs> pool;
        std::unique_ptr<CPSLocalChannelProcs> local;
        if (processPool)
            pool = std::make_unique<CPSChannelProcs>(&counting);
        else
            local = std::make_unique<CPSLocalChannelProcs>(&counting);
        // Passed as the procedures' own controller; with a pool at hand they must not allocate
        // from it.
        CountingController unused;
        const int listBlocks = counting.allocations;
        for (int round = 0; round < 2; ++round) {
            // In the process pool pass local.get() is null, so the procedures have to find the
            // registered pool themselves.
            ASSERT_EQ(UPSChannelProcs::PSCompositionPixels(suite(), &unused, src, nullptr, src, nullptr, dst,
                                                           kBounds, 0, 0, 0, 0, &multiply, local.get()),
                      0);
            ASSERT_EQ(UPSChannelProcs::PSCopyPixels(suite(), &unused, src, dst, kBounds, 0, 0, local.get()), 0);
            // The buffers are back in the pool after each round, which lets the next one reuse
            // them.
            EXPECT_TRUE(slotsEmpty());
        }
        // Five buffers for the composition, the copy reuses one of them;
        // the second round makes none.
        EXPECT_EQ(counting.allocations - listBlocks, 5);
        EXPECT_EQ(unused.allocations, 0);
    }
}

} // namespace
} // namespace layerprocstest
