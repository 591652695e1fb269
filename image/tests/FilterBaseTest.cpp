// The filter protocol: the base filter's copy and source/destination answers,
// the composition's routine choice, the environment query, and the band
// split of the runner that the filters are written for.

#include "CImageComposition.h"
#include "CImageFilter.h"
#include "FilterRunner.h"
#include "UEnvironmemt.h"

#include <gtest/gtest.h>

#include <cstring>
#include <mutex>
#include <stdexcept>

namespace {

using filtertest::Block;
using filtertest::FilterRunner;
using qelTypes::TChannelMap;
using qelTypes::TImageRect;
using qelTypes::VRect;

TEST(ImageFilterBase, CopiesTheSourceRectangleAsInterleavedPixels)
{
    Block src(5, 4, 3, false), dst(6, 5, 3, false);
    for (size_t i = 0; i < src.bytes.size(); ++i)
        src.bytes[i] = uint8_t(i + 1);
    CImageFilter filter;
    VRect from{1, 2, 3, 5}, to{2, 1, 4, 4};
    ASSERT_EQ(filter.Filter(&src.rect, &dst.rect, &from, &to), 0);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x)
            for (int k = 0; k < 3; ++k) {
                const bool inside = y >= 2 && y < 4 && x >= 1 && x < 4;
                const uint8_t want = inside ? src.at(x - 1 + 2, y - 2 + 1, k) : 0;
                EXPECT_EQ(dst.at(x, y, k), want) << x << "," << y << " plane " << k;
            }
}

TEST(ImageFilterBase, AnEmptyHeightOrDifferentPlaneCountsWriteNothing)
{
    Block src(4, 4, 3, false, 8, 3, 7), dst(4, 4, 3, false, 8, 3, 0x5A), two(4, 4, 2, false, 8, 3, 0x5A);
    CImageFilter filter;
    VRect flat{2, 0, 2, 4}, whole{0, 0, 4, 4};
    EXPECT_EQ(filter.Filter(&src.rect, &dst.rect, &whole, &flat), 0);
    EXPECT_EQ(filter.Filter(nullptr, &dst.rect, nullptr, &whole), 0); // in place: nothing moves
    // Pixels of three bytes cannot be copied into pixels of two.
    EXPECT_EQ(filter.Filter(&src.rect, &two.rect, &whole, &whole), -50);
    for (uint8_t b : dst.bytes)
        ASSERT_EQ(b, 0x5A);
    for (uint8_t b : two.bytes)
        ASSERT_EQ(b, 0x5A);
}

TEST(ImageFilterBase, SourceAndDestinationQuestionsMirrorTheOtherSide)
{
    CImageFilter filter;
    TChannelMap given{};
    given.mode = 4;
    given.composite = 0xF;
    given.further = 3;
    for (size_t i = 0; i < sizeof given.reserved; ++i)
        given.reserved[i] = uint8_t(i);
    TChannelMap answer;
    std::memset(&answer, 0xEE, sizeof answer);
    VRect rect{1, 2, 30, 40}, out{9, 9, 9, 9};
    int mode = 77;
    EXPECT_EQ(filter.CalculateSrcInfo(&out, &answer, &mode, &rect, &given, 4), 0);
    EXPECT_EQ(std::memcmp(&answer, &given, sizeof given), 0);
    EXPECT_EQ(mode, 4);
    EXPECT_EQ(std::memcmp(&out, &rect, sizeof rect), 0);
    std::memset(&answer, 0xEE, sizeof answer);
    EXPECT_EQ(filter.CalculateDstInfo(&out, &answer, &mode, &rect, &given, 9), 0);
    EXPECT_EQ(std::memcmp(&answer, &given, sizeof given), 0);
    EXPECT_EQ(mode, 9);
    EXPECT_EQ(filter.Prepare(nullptr), 0);
    EXPECT_EQ(filter.GetFilterDataAddr(), nullptr);
    EXPECT_TRUE(filter.IsParallelFilter());
}

class NoRoutines : public CImageComposition {
public:
    char* GetFilterDataAddr() override { return _data; }
};

class ByteRoutine : public NoRoutines {
public:
    int16_t FilterVec(TImageRect*, TImageRect*, TImageRect*, VRect*, VRect*, VRect*) override { return 11; }
    int16_t FilterByte(TImageRect*, TImageRect* second, TImageRect*, VRect*, VRect*, VRect*) override
    {
        return second ? 22 : 23;
    }
};

TEST(ImageComposition, ByteRoutinesRunWithoutTheVectorUnitAndTheBaseRefuses)
{
    EXPECT_FALSE(UEnvironmemt::IsAltiVecPresent());
    EXPECT_EQ(UEnvironmemt::GetSystemVersion(), 0);
    UEnvironmemt::DisableAltiVec();
    EXPECT_FALSE(UEnvironmemt::IsAltiVecPresent());
    UEnvironmemt::EnableAltiVec();
    EXPECT_FALSE(UEnvironmemt::IsAltiVecPresent());

    Block a(2, 2, 1, true), b(2, 2, 1, true), c(2, 2, 1, true);
    VRect r{0, 0, 2, 2};
    NoRoutines none;
    EXPECT_EQ(none.Filter(&a.rect, &b.rect, &c.rect, &r, &r, &r), -50);
    ByteRoutine bytes;
    EXPECT_EQ(bytes.Filter(&a.rect, &b.rect, &c.rect, &r, &r, &r), 22);
    EXPECT_EQ(bytes.Filter(&a.rect, nullptr, &c.rect, &r, nullptr, &r), 23);
    EXPECT_TRUE(bytes.IsParallelFilter());
}

TEST(ImageComposition, KeepsTheCallersParameterPointerUntilDisposed)
{
    char params[8] = "abc";
    NoRoutines byConstructor;
    EXPECT_EQ(byConstructor.GetFilterDataAddr(), nullptr);
    byConstructor.SetFilterData(params);
    EXPECT_EQ(byConstructor.GetFilterDataAddr(), params);
    byConstructor.DisposeImageFilter();
    EXPECT_EQ(byConstructor.GetFilterDataAddr(), nullptr);
    byConstructor.InitImageFilter(params + 1);
    EXPECT_EQ(byConstructor.GetFilterDataAddr(), params + 1);
}

// Records the rectangles it is called with and answers a code per band top.
class Probe : public CImageFilter {
public:
    explicit Probe(bool parallel = true) : _parallel(parallel) {}
    int16_t Filter(TImageRect*, TImageRect*, VRect* s, VRect* d) override
    {
        std::lock_guard<std::mutex> lock(_mutex);
        const VRect r = d ? *d : *s;
        calls.push_back(r);
        if (throwAt >= 0 && r.top == throwAt)
            throw std::runtime_error("band");
        for (const auto& [top, code] : codes)
            if (r.top == top)
                return code;
        return 0;
    }
    bool IsParallelFilter() override { return _parallel; }

    std::vector<VRect> calls;
    std::vector<std::pair<int, int16_t>> codes;
    int throwAt = -1;

private:
    bool _parallel;
    std::mutex _mutex;
};

TEST(FilterRunner, CutsRectanglesAtTheOriginIntoEqualBandsAndTheLastTakesTheRest)
{
    Block img(4, 10, 1, true);
    struct Case {
        int tasks;
        int height;
        int bands;
        int32_t lastTop;
    } cases[] = {{4, 10, 4, 6}, {12, 18, 8, 14}, {3, 2, 3, 0}, {1, 10, 1, 0}};
    for (const Case& c : cases) {
        Probe probe;
        FilterRunner runner(c.tasks);
        VRect rect{0, 0, c.height, 4};
        ASSERT_EQ(runner.Run(probe, &img.rect, &img.rect, &rect, &rect), 0);
        ASSERT_EQ(int(probe.calls.size()), c.bands) << c.tasks;
        int32_t covered = 0, lastTop = -1;
        for (const VRect& r : probe.calls) {
            covered += r.bottom - r.top;
            if (r.bottom == c.height)
                lastTop = r.top;
            EXPECT_EQ(r.left, 0);
            EXPECT_EQ(r.right, 4);
        }
        EXPECT_EQ(covered, c.height);
        EXPECT_EQ(lastTop, c.lastTop) << c.tasks;
    }
}

TEST(FilterRunner, AnswersTheFirstFailingBandInBandOrder)
{
    Block img(4, 8, 1, true);
    Probe probe;
    probe.codes = {{2, -108}, {6, -50}};
    FilterRunner runner(4);
    VRect rect{0, 0, 8, 4};
    EXPECT_EQ(runner.Run(probe, &img.rect, &img.rect, &rect, &rect), -108);
    EXPECT_EQ(probe.calls.size(), 4u);
    Probe thrower;
    thrower.throwAt = 4;
    EXPECT_EQ(runner.Run(thrower, &img.rect, &img.rect, &rect, &rect), -1);
    EXPECT_EQ(thrower.calls.size(), 4u);
}

TEST(FilterRunner, CallsOnceOffTheOriginOrForAFilterThatIsNotParallel)
{
    Block img(8, 8, 1, true);
    FilterRunner runner(8);
    Probe offset;
    VRect inner{1, 0, 8, 8}, whole{0, 0, 8, 8};
    EXPECT_EQ(runner.Run(offset, &img.rect, &img.rect, &whole, &inner), 0);
    EXPECT_EQ(offset.calls.size(), 1u);
    Probe serial(false);
    EXPECT_EQ(runner.Run(serial, nullptr, &img.rect, nullptr, &whole), 0);
    EXPECT_EQ(serial.calls.size(), 1u);
    // In place (no source) at the origin: bands.
    Probe inPlace;
    EXPECT_EQ(runner.Run(inPlace, nullptr, &img.rect, nullptr, &whole), 0);
    EXPECT_EQ(inPlace.calls.size(), 8u);
}

} // namespace
