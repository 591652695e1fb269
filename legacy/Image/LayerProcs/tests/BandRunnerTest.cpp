/*
 * Tests how UPSLayerProcs splits a filter or composition call into row bands, how many bands it
 * picks and which result it returns. The filters and tasks here record what they were called with,
 * and the tests compare that with rows, thread ids and codes worked out by hand. The band count
 * comes from the static UPSLayerProcs::sAsyncFilterCount, so the fixture saves and restores it
 * around each test. Bands may run at the same time on other threads, so shared records use a mutex
 * or atomics.
 */
#include "UPSLayerProcs.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

using qelTypes::TImageRect;
using qelTypes::VRect;

// Keeps the configured band count of the test.
class BandRunner : public ::testing::Test {
protected:
    void SetUp() override { _saved = UPSLayerProcs::sAsyncFilterCount; }
    void TearDown() override { UPSLayerProcs::sAsyncFilterCount = _saved; }

private:
    int32_t _saved = 0;
};

// Records every call: its destination band, its source band and its thread.
struct Calls {
    std::mutex mutex;
    std::vector<VRect> dst, src;
    std::vector<std::thread::id> threads;
    void add(const VRect* s, const VRect* d)
    {
        // One lock covers all the pushes, so entry i of dst and of src belongs to the same call
        // when both rectangles are given. A null rectangle adds nothing, which leaves `threads` as
        // the vector with one entry per call.
        std::lock_guard<std::mutex> lock(mutex);
        if (d)
            dst.push_back(*d);
        if (s)
            src.push_back(*s);
        threads.push_back(std::this_thread::get_id());
    }
};

class RecordingFilter : public CImageFilter {
public:
    explicit RecordingFilter(bool parallel = true) : _parallel(parallel) {}
    int16_t Filter(TImageRect*, TImageRect*, VRect* srcRect, VRect* dstRect) override
    {
        calls.add(srcRect, dstRect);
        return 0;
    }
    bool IsParallelFilter() override { return _parallel; }
    Calls calls;

private:
    bool _parallel;
};

TEST_F(BandRunner, SplitsIntoBandsWhoseLastTakesTheRemainder)
{
    struct Case {
        VRect rect;
        unsigned count;
        std::vector<std::pair<int, int>> rows; // top, bottom of each band
    };
    // A VRect lists top, left, bottom, right. The band height is rows divided by bands, rounded
    // down: 256 / 6 = 42, so the last band runs from 210 to 256 with 46 rows. 3 rows in 8 bands
    // give a height of 0, hence seven empty bands and one of 3 rows. A count of 0 acts as 1.
    const Case cases[] = {
        {{0, 0, 256, 64}, 6, {{0, 42}, {42, 84}, {84, 126}, {126, 168}, {168, 210}, {210, 256}}},
        {{0, 0, 3, 10}, 8, {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 3}}},
        {{10, 5, 20, 9}, 1, {{10, 20}}},
        {{0, 0, 8, 8}, 0, {{0, 8}}},
        {{0, 0, 128, 128}, 4, {{0, 32}, {32, 64}, {64, 96}, {96, 128}}},
    };
    for (const auto& c : cases) {
        VRect bands[8] = {};
        UPSLayerProcs::_splitVRect(&c.rect, bands, c.count);
        for (size_t i = 0; i < c.rows.size(); ++i) {
            EXPECT_EQ(bands[i].top, c.rows[i].first) << i;
            EXPECT_EQ(bands[i].bottom, c.rows[i].second) << i;
            EXPECT_EQ(bands[i].left, c.rect.left);
            EXPECT_EQ(bands[i].right, c.rect.right);
        }
    }
}

TEST_F(BandRunner, DecidesTheBandCountFromTheSettingAndTheRectangles)
{
    struct Case {
        int32_t setting;
        bool parallel;
        VRect src;
        bool withSrc;
        VRect dst;
        bool withDst;
        size_t calls;
    };
    const VRect origin{0, 0, 64, 64};
    // These cases expect a split only with a setting of at least 2, a filter that agrees and given
    // rectangles that start at the origin. A missing rectangle does not prevent it.
    const Case cases[] = {
        {0, true, origin, true, origin, true, 1},  // one or two hardware threads
        {1, true, origin, true, origin, true, 1},  // three
        {2, true, origin, true, origin, true, 2},
        {6, true, origin, true, origin, true, 6},
        {16, true, origin, true, origin, true, 8}, // never more than 8
        {4, false, origin, true, origin, true, 1}, // the filter refuses
        {4, true, {1, 0, 64, 64}, true, origin, true, 1},  // source not at the origin
        {4, true, {0, 3, 64, 64}, true, origin, true, 1},
        {4, true, origin, true, {0, 5, 64, 64}, true, 1},  // destination left 5
        {4, true, origin, false, origin, true, 4},         // in place: no source
        {4, true, origin, true, origin, false, 4},         // calculation only: no destination
    };
    for (const auto& c : cases) {
        UPSLayerProcs::sAsyncFilterCount = c.setting;
        RecordingFilter filter(c.parallel);
        VRect src = c.src, dst = c.dst;
        EXPECT_EQ(UPSLayerProcs::_asyncImageFilter(&filter, nullptr, nullptr, c.withSrc ? &src : nullptr,
                                                   c.withDst ? &dst : nullptr),
                  0);
        EXPECT_EQ(filter.calls.threads.size(), c.calls) << c.setting;
        // In a split run no band may be on the calling thread, not even the first.
        if (c.calls == 1)
            EXPECT_EQ(filter.calls.threads[0], std::this_thread::get_id()) << "a serial run stays on the caller";
        else
            for (auto id : filter.calls.threads)
                EXPECT_NE(id, std::this_thread::get_id());
    }
}

TEST_F(BandRunner, RowsOfTheBandsCoverTheTileOnceEach)
{
    UPSLayerProcs::sAsyncFilterCount = 6;
    RecordingFilter filter;
    VRect src{0, 0, 256, 100}, dst{0, 0, 256, 100};
    ASSERT_EQ(UPSLayerProcs::_asyncImageFilter(&filter, nullptr, nullptr, &src, &dst), 0);
    // Calls arrive in any order, so coverage is counted by row: a gap leaves a 0 and an overlap a
    // 2.
    std::vector<int> covered(256, 0);
    ASSERT_EQ(filter.calls.dst.size(), 6u);
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(filter.calls.src[i].top, filter.calls.dst[i].top) << "band i of every rectangle goes together";
        for (int y = filter.calls.dst[i].top; y < filter.calls.dst[i].bottom; ++y)
            ++covered[size_t(y)];
    }
    for (int n : covered)
        EXPECT_EQ(n, 1);
}

// Band results by the band's top row; every task marks that it ended.
struct BandPlan {
    // Atomic because several bands count at once; results and throwing are set before the run and
    // only read during it.
    std::atomic<int> ended{0};
    std::atomic<int> started{0};
    int16_t results[4] = {0, 0, 0, 0};
    int throwing = -1;
};

int planned(TImageRect*, TImageRect*, VRect*, VRect* dst, void* data)
{
    auto* plan = static_cast<BandPlan*>(data);
    ++plan->started;
    // The band number comes from the rectangle, not from the order of calls. It fits bands of 16
    // rows, as 64 rows in 4 bands give, and then stays inside results[4].
    const int band = dst->top / 16;
    // Counts the end in a destructor, so a band that throws is counted as well.
    struct Ender {
        BandPlan* plan;
        ~Ender() { ++plan->ended; }
    } ender{plan};
    if (band == plan->throwing)
        throw std::runtime_error("band failed");
    // Gives other threads a chance to run, so bands may end in an order other than their own.
    if (band > 0)
        std::this_thread::yield();
    return plan->results[band];
}

// Band order decides, not which band ends first: with -43 from band 2 and -50 from band 3 the
// answer is -43. An exception counts as -1 at its band's place, so -43 from band 1 wins over a
// throw in band 3.
TEST_F(BandRunner, AnswersTheFirstFailureInBandOrderAfterEveryBandEnded)
{
    UPSLayerProcs::sAsyncFilterCount = 4;
    struct Case {
        int16_t results[4];
        int throwing;
        int16_t expected;
    };
    const Case cases[] = {
        {{0, 0, 0, 0}, -1, 0},
        {{0, 0, -43, -50}, -1, -43},
        {{0, -50, -43, 0}, -1, -50},
        {{0, 0, 0, 0}, 0, -1},   // band 0 throws
        {{0, 0, 0, 0}, 3, -1},   // the last band throws
        {{0, -43, 0, 0}, 3, -43}, // an earlier failure hides a later exception
    };
    for (const auto& c : cases) {
        BandPlan plan;
        std::copy(std::begin(c.results), std::end(c.results), plan.results);
        plan.throwing = c.throwing;
        VRect dst{0, 0, 64, 8};
        EXPECT_EQ(UPSLayerProcs::_asyncFilterHandler(planned, nullptr, nullptr, nullptr, &dst, &plan, true),
                  c.expected);
        // A failure in one band does not keep the others from starting.
        EXPECT_EQ(plan.started.load(), 4);
        EXPECT_EQ(plan.ended.load(), 4) << "every task has finished before the runner returns";
    }
}

// The last argument, false, keeps the run in one call despite a setting of 8. Its rectangle starts
// at row 0, so it counts as band 0 and answers results[0]. The same plan serves both runs, hence
// two starts.
TEST_F(BandRunner, SerialRunsPassTheirResultAndTurnExceptionsIntoMinusOne)
{
    UPSLayerProcs::sAsyncFilterCount = 8;
    BandPlan plan;
    plan.results[0] = -34;
    VRect dst{0, 0, 64, 8};
    EXPECT_EQ(UPSLayerProcs::_asyncFilterHandler(planned, nullptr, nullptr, nullptr, &dst, &plan, false), -34);
    plan.throwing = 0;
    EXPECT_EQ(UPSLayerProcs::_asyncFilterHandler(planned, nullptr, nullptr, nullptr, &dst, &plan, false), -1);
    EXPECT_EQ(plan.started.load(), 2);
}

// A composition that writes its band's rows of the destination.
class RowComposition : public CImageComposition {
public:
    char* GetFilterDataAddr() override { return nullptr; }
    int16_t FilterByte(TImageRect*, TImageRect*, TImageRect* dst, VRect* r1, VRect* r2, VRect* rd) override
    {
        // Band i of all three rectangles has to start at the same row; a mismatch shows as -50.
        if (r1->top != rd->top || r2->top != rd->top)
            return -50;
        auto* data = static_cast<uint8_t*>(dst->data);
        for (int y = rd->top; y < rd->bottom; ++y)
            for (int x = rd->left; x < rd->right; ++x)
                data[y * dst->rowBytes + x] = uint8_t(y);
        return 0;
    }
};

// 40 rows in 3 bands are 0 to 13, 13 to 26 and 26 to 40. The fill 0xEE is 238, which no row number
// here equals, so a row left out shows.
TEST_F(BandRunner, CompositionsRunOnBandsOfAllThreeRectangles)
{
    UPSLayerProcs::sAsyncFilterCount = 3;
    std::vector<uint8_t> pixels(40 * 10, 0xEE);
    TImageRect dst{};
    dst.data = pixels.data();
    dst.rowBytes = 10;
    RowComposition composition;
    VRect r1{0, 0, 40, 10}, r2{0, 0, 40, 10}, rd{0, 0, 40, 10};
    ASSERT_EQ(UPSLayerProcs::_asyncImageComposition(&composition, &dst, &dst, &dst, &r1, &r2, &rd), 0);
    // Column 9 is the last one, so this also shows that each band kept the full width.
    for (int y = 0; y < 40; ++y)
        EXPECT_EQ(pixels[size_t(y) * 10 + 9], y);
    // A second source away from the origin runs it once, whole.
    VRect shifted{1, 0, 41, 10};
    EXPECT_EQ(UPSLayerProcs::_asyncImageComposition(&composition, &dst, &dst, &dst, &r1, &shifted, &rd), -50);
}

} // namespace
