// The trapping filter on small blocks: which pixels are candidates under the
// tolerance, the sample formula, the methods, the path search's order, the
// descriptor codes, and records that do not fit the blocks.
#include "CNewDataController.h"
#include "CTrappingPreciseIF.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Runs CTrappingPreciseIF over tiny hand-made images and checks the bytes it writes and the code
// it answers. TrappingRun joins the pieces: it flattens an image to interleaved samples, describes
// each element's pattern in a TTrappingFilterData record, hands the record to the filter and
// returns the destination rows. Samples count down from paper, so 255 is no ink and 0 is full ink.
// Most pixel tests go through Centre, which leaves one destination pixel; the descriptor and
// misfit tests build a sound record first, spoil one part of it and call the filter directly.
constexpr uint8_t P = 255; // paper
constexpr uint32_t kWhite = 0xFFFFFF00u;

// A square window's pattern cells: grey w inside the shape, white outside.
struct Pattern {
    // Length of one edge in cells. It is odd for a radius, 2 * radius + 1, so the window has a
    // middle cell that lies on the pixel being worked out.
    int side = 1;
    std::vector<uint32_t> cells;

    static Pattern Square(int radius, uint8_t grey = 0)
    {
        Pattern p;
        p.side = 2 * radius + 1;
        // The grey sits in the top byte and the low byte starts at zero. Grey 64, for example,
        // gives 0x40000000.
        p.cells.assign(size_t(p.side * p.side), uint32_t(grey) << 24);
        return p;
    }
    static Pattern Round(int radius)
    {
        Pattern p = Square(radius);
        // Squared distances avoid any rounding. At radius 2 the corner gives 4 + 4 = 8, more than
        // 4, and turns white, while the middle of an edge gives exactly 4 and stays inside.
        for (int y = 0; y < p.side; ++y)
            for (int x = 0; x < p.side; ++x)
                if ((x - radius) * (x - radius) + (y - radius) * (y - radius) > radius * radius)
                    p.cells[size_t(y * p.side + x)] = kWhite;
        return p;
    }
    // The descriptor borrows the cells and does not copy them, so the Pattern must outlive every
    // record that holds it. It is not const because the data pointer gives write access to the
    // cells.
    qelTypes::TImageRect Descriptor()
    {
        qelTypes::TImageRect r{};
        r.version = 2;
        r.bounds = {0, 0, side, side};
        r.hiPlane = 3;
        // Four bytes lead from one cell to the next and one byte from plane to plane within a
        // cell. The descriptor test spoils exactly these two steps.
        r.colBytes = 4;
        r.planeBytes = 1;
        r.rowBytes = 4 * side;
        r.data = cells.data();
        return r;
    }
};

// Owns its pattern by value, which keeps the cells alive for as long as the TrappingRun that holds
// the element.
struct Element {
    int channel;
    Pattern pattern;
    int method = trapping::kMethodMinimum;
};

// Runs the filter for target channel 0 over a source image of interleaved
// channels (rows of pixels, each a vector of samples) given whole: the
// destination is the image without its margin on every side.
class TrappingRun {
public:
    TrappingRun(std::vector<std::vector<std::vector<uint8_t>>> image, int margin, int tolerance)
        : _image(std::move(image)), _margin(margin)
    {
        _data.margin = margin;
        _data.tolerance = tolerance;
        _data.targetChannel = 0;
    }
    void Add(Element e) { _elements.push_back(std::move(e)); }
    // The destination rows; the code the filter answered in *code.
    std::vector<std::vector<uint8_t>> Run(int16_t* code = nullptr, int32_t elementCount = -1)
    {
        // Sizes come from the first row and its first pixel, so the image must have at least one
        // pixel and all its rows and pixels must be equally long.
        const int h = int(_image.size()), w = int(_image[0].size()), n = int(_image[0][0].size());
        std::vector<uint8_t> src;
        for (auto& row : _image)
            for (auto& px : row)
                src.insert(src.end(), px.begin(), px.end());
        // A negative count means the number of elements added. Zero or more is passed on as given,
        // even when it disagrees with the slots filled below, which is how the count tests reach
        // the filter.
        _data.elementCount = elementCount >= 0 ? elementCount : int32_t(_elements.size());
        // Stops at the record's slots, so adding more elements than kMaxElements can't write past
        // its arrays.
        for (size_t j = 0; j < _elements.size() && j < size_t(trapping::kMaxElements); ++j) {
            _data.elementChannel[j] = _elements[j].channel;
            // Each element gets the run's own tolerance as its threshold, so one number decides
            // for the target and for all elements.
            _data.threshold[j] = _data.tolerance;
            _data.method[j] = _elements[j].method;
            _data.shape[j] = _elements[j].pattern.Descriptor();
        }
        // The margin comes off both sides: a 5 x 5 image with margin 2 leaves a single pixel. The
        // image must be larger than twice the margin, or no destination remains.
        const int dh = h - 2 * _margin, dw = w - 2 * _margin;
        // 0x11 is neither full ink nor paper, so a pixel the filter leaves out shows up as a value
        // these tests don't expect.
        std::vector<uint8_t> dst(size_t(dh * dw), 0x11);
        qelTypes::TImageRect s{}, d{};
        s.data = src.data();
        s.colBytes = n;
        s.rowBytes = n * w;
        s.planeBytes = 1;
        s.bounds = {0, 0, h, w};
        d.data = dst.data();
        d.colBytes = 1;
        d.rowBytes = dw;
        d.planeBytes = 1;
        d.bounds = {0, 0, dh, dw};
        VRect sr{0, 0, h, w}, dr{0, 0, dh, dw};
        CNewDataController memory;
        CTrappingPreciseIF filter(&memory);
        filter.SetFilterData(reinterpret_cast<char*>(&_data));
        const int16_t result = filter.Filter(&s, &d, &sr, &dr);
        // A caller that passes no place for the code expects success, and a failure is then
        // reported here. With a place given, judging the code is left to the caller.
        if (code)
            *code = result;
        else
            EXPECT_EQ(result, 0);
        std::vector<std::vector<uint8_t>> out(static_cast<size_t>(dh));
        for (int y = 0; y < dh; ++y)
            out[size_t(y)].assign(dst.begin() + y * dw, dst.begin() + (y + 1) * dw);
        return out;
    }
    // The record as the last Run left it. Its shape pointers lead into this object's elements, so
    // a copy of it is usable only while the TrappingRun lives or after its data pointers are
    // replaced.
    TTrappingFilterData& Data() { return _data; }

private:
    using VRect = qelTypes::VRect;
    std::vector<std::vector<std::vector<uint8_t>>> _image;
    int _margin;
    TTrappingFilterData _data{};
    std::vector<Element> _elements;
};

// A 2-channel image from two rows-of-samples tables (target, element).
std::vector<std::vector<std::vector<uint8_t>>> Image(const std::vector<std::vector<uint8_t>>& target,
                                                     const std::vector<std::vector<uint8_t>>& element)
{
    std::vector<std::vector<std::vector<uint8_t>>> image(target.size());
    // Pairs the tables sample by sample, target as channel 0 and element as channel 1. Both tables
    // must have the same size, since only the target's lengths are looked at.
    for (size_t y = 0; y < target.size(); ++y)
        for (size_t x = 0; x < target[y].size(); ++x)
            image[y].push_back({target[y][x], element[y][x]});
    return image;
}

// A single centre pixel (margin 1) with its 3 x 3 neighbourhood.
uint8_t Centre(const std::vector<std::vector<uint8_t>>& target,
               const std::vector<std::vector<uint8_t>>& element, int tolerance,
               Pattern pattern = Pattern::Square(1))
{
    TrappingRun run(Image(target, element), 1, tolerance);
    // Channel 1 is where Image puts the element table. With a 3 x 3 image and margin 1 the only
    // destination pixel is the one in the middle, hence [0][0].
    run.Add({1, std::move(pattern)});
    return run.Run()[0][0];
}

// Ink is compared with the tolerance from both ends. At tolerance 10 a target pixel is light
// enough from 255 - 10 = 245 upwards, and a neighbour is solid enough from 10 downwards, so 245
// and 10 pass while 244 and 11 fail. The last case shows that an element sample of 255 is no ink
// even at tolerance 255.
TEST(TrappingPixel, ToleranceDecidesCandidatesSolidElementsAndSampledInk)
{
    struct Case {
        const char* what;
        uint8_t centreTarget, centreElement, neighbourTarget;
        int tolerance;
        uint8_t expected;
    } cases[] = {
        {"paper pixel, solid element, solid target beside: full spread", P, 0, 0, 0, 0},
        {"T 0: a target pixel with any ink is no candidate", 254, 0, 0, 0, 254},
        {"T 0: an element sample of 1 is not solid", P, 1, 0, 0, P},
        {"T 0: target ink of 1 beside is not sampled", P, 0, 1, 0, P},
        {"T 10: ink of 10 beside is sampled whole", P, 0, 10, 10, 10},
        {"T 10: ink of 11 beside is not", P, 0, 11, 10, P},
        {"T 10: a light target pixel (245) takes the darker ink", 245, 0, 0, 10, 0},
        {"T 10: a pixel darker than 245 keeps its ink", 244, 0, 0, 10, 244},
        {"T 255: any ink counts", 200, 200, 100, 255, 100},
        {"no element ink at the centre: nothing", P, P, 0, 255, P},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::vector<uint8_t>> target{
            {P, P, P}, {P, c.centreTarget, c.neighbourTarget}, {P, P, P}};
        // Element ink surrounds the centre, so the walk is never held up by paper and only the
        // three varied samples and the tolerance decide the result.
        const std::vector<std::vector<uint8_t>> element{{0, 0, 0}, {0, c.centreElement, 0}, {0, 0, 0}};
        EXPECT_EQ(Centre(target, element, c.tolerance), c.expected);
    }
}

TEST(TrappingPixel, SampleIsTheTargetInkWeakenedByTheShapeGrey)
{
    const std::vector<std::vector<uint8_t>> target{{P, P, P}, {P, P, 0}, {P, P, P}};
    const std::vector<std::vector<uint8_t>> element{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    for (int w : {0, 64, 128, 200, 254}) {
        SCOPED_TRACE(w);
        // Adding 255 before the shift makes full strength come out whole: (255 * 255 + 255) >> 8
        // is 255, which gives 0 for grey 0. For grey 128 it is (255 * 127 + 255) >> 8 = 127, which
        // gives 128. With solid target ink the result equals the grey itself.
        const int expected = 255 - (((255 - 0) * (255 - w) + 255) >> 8);
        EXPECT_EQ(Centre(target, element, 0, Pattern::Square(1, uint8_t(w))), expected);
    }
}

// Full ink lies all around a light centre at the widest tolerance, so anything but 250 would mean
// that a neighbour was read. A radius of 0 gives a one-cell window holding just the centre; a
// count of 0 must ignore the element that was added.
TEST(TrappingPixel, RadiusZeroNeverDarkensAndCountZeroCopies)
{
    const std::vector<std::vector<uint8_t>> target{{0, 0, 0}, {0, 250, 0}, {0, 0, 0}};
    const std::vector<std::vector<uint8_t>> element{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    EXPECT_EQ(Centre(target, element, 255, Pattern::Square(0)), 250);

    TrappingRun run(Image(target, element), 1, 255);
    run.Add({1, Pattern::Square(1)});
    EXPECT_EQ(run.Run(nullptr, 0)[0][0], 250);
}

TEST(TrappingPixel, InkBeyondARingOfPaperIsNeverSampled)
{
    // Radius 2: the target ink in the outer ring sits behind a ring where
    // both channels are paper.
    std::vector<std::vector<uint8_t>> target(5, std::vector<uint8_t>(5, P));
    // All paper except the centre, which needs element ink to be a candidate at all. Without it
    // the first expectation would hold for the wrong reason.
    std::vector<std::vector<uint8_t>> element(5, std::vector<uint8_t>(5, P));
    target[0][2] = 0;
    element[2][2] = 0;
    TrappingRun ringed(Image(target, element), 2, 0);
    ringed.Add({1, Pattern::Square(2)});
    EXPECT_EQ(ringed.Run()[0][0], P);

    // A bridge of element ink through the ring lets the walk reach it.
    element[1][2] = 0;
    TrappingRun bridged(Image(target, element), 2, 0);
    bridged.Add({1, Pattern::Square(2)});
    EXPECT_EQ(bridged.Run()[0][0], 0);
}

TEST(TrappingPixel, OnlyInkInsideTheRoundShapeCounts)
{
    // The corner of a radius-2 window lies outside the round shape.
    std::vector<std::vector<uint8_t>> target(5, std::vector<uint8_t>(5, P));
    // Element ink everywhere lets the walk go wherever the shape allows, so the two runs differ in
    // nothing but the shape's corner cells.
    std::vector<std::vector<uint8_t>> element(5, std::vector<uint8_t>(5, 0));
    target[0][0] = 0;
    TrappingRun round(Image(target, element), 2, 0);
    round.Add({1, Pattern::Round(2)});
    EXPECT_EQ(round.Run()[0][0], P);
    TrappingRun square(Image(target, element), 2, 0);
    square.Add({1, Pattern::Square(2)});
    EXPECT_EQ(square.Run()[0][0], 0);
}

TEST(TrappingPixel, LaterAverageReplacesTheMinimumAndTheMinimumWinsOtherwise)
{
    // Target inks 0 and 100 beside the centre; element channels 1 and 2
    // both solid everywhere; tolerance 100, so both inks are sampled.
    // Average alone is 50.
    std::vector<std::vector<std::vector<uint8_t>>> image(3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            image[size_t(y)].push_back({P, 0, 0});
    // The two inks sit left and right of the centre, one step away each, so both are reached
    // directly.
    image[1][0][0] = 0;
    image[1][2][0] = 100;
    struct Case {
        int first, second;
        // The third case gives 25, halfway between the minimum 0 and the average 50. The first and
        // second hold the same two methods in opposite order and differ, 50 against 0, so the
        // order of the elements matters.
        uint8_t expected;
    } cases[] = {{trapping::kMethodMinimum, trapping::kMethodAverage, 50},
                 {trapping::kMethodAverage, trapping::kMethodMinimum, 0},
                 {trapping::kMethodMinimum, trapping::kMethodMeanOfBoth, 25},
                 {trapping::kMethodMinimum, 7, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << " then " << c.second);
        TrappingRun run(image, 1, 100);
        run.Add({1, Pattern::Square(1), c.first});
        run.Add({2, Pattern::Square(1), c.second});
        EXPECT_EQ(run.Run()[0][0], c.expected);
    }
}

TEST(TrappingPath, ACellEnteredSidewaysDoesNotLookBackUp)
{
    // 3 x 3 window. The centre's neighbours above, left and below are paper
    // in both channels; the one to its right holds element ink only; the
    // target ink lies above that one, in the corner.
    std::vector<std::vector<uint8_t>> target{{P, P, 0}, {P, P, P}, {P, P, P}};
    // The centre holds element ink itself, otherwise it would be no candidate and would stay paper
    // whichever way the walk went.
    std::vector<std::vector<uint8_t>> element{{P, P, P}, {P, 0, 0}, {P, P, P}};
    // Entered rightwards at the window's edge, the right cell goes straight
    // back: the corner is never examined.
    EXPECT_EQ(Centre(target, element, 0), P);
    // With element ink above the centre the walk comes from above and
    // reaches the corner from the left.
    element[0][1] = 0;
    EXPECT_EQ(Centre(target, element, 0), 0);
}

TEST(TrappingPath, EveryPixelOfALongRunWalksAsIfAlone)
{
    // Hundreds of walks in one run (the visited marks of one walk must never
    // be taken for another's): each pixel equals the same window run alone.
    // Inks of 0 and 100 above an element row, averaged.
    constexpr int kColumns = 600;
    // Two columns more than are checked, one for the margin on each side, so the destination is
    // exactly kColumns wide.
    std::vector<std::vector<uint8_t>> target(3, std::vector<uint8_t>(kColumns + 2, P));
    std::vector<std::vector<uint8_t>> element(3, std::vector<uint8_t>(kColumns + 2, P));
    for (int x = 0; x < kColumns + 2; ++x) {
        // Periods of 3 and 7 keep changing which inks lie above a pixel and which cells connect
        // them. An average depends on every cell visited, so a cell wrongly skipped or counted
        // twice would tend to show, where a minimum could hide it.
        target[0][size_t(x)] = x % 3 == 0 ? 0 : 100;
        element[1][size_t(x)] = 0;
        element[0][size_t(x)] = x % 7 == 0 ? 0 : P;
    }
    // 600 walks share one pattern here. That is more than the 256 values of a cell's low byte,
    // where the visited mark is kept, so a mark given per walk can't stay unique through the whole
    // run.
    TrappingRun whole(Image(target, element), 1, 100);
    whole.Add({1, Pattern::Square(1), trapping::kMethodAverage});
    const std::vector<uint8_t> row = whole.Run()[0];
    for (int x = 0; x < kColumns; ++x) {
        std::vector<std::vector<uint8_t>> t(3), e(3);
        for (int y = 0; y < 3; ++y) {
            // Destination column x has its centre at source column x + 1, so its window covers
            // columns x to x + 2. The end of assign is exclusive, hence + 3.
            t[size_t(y)].assign(target[size_t(y)].begin() + x, target[size_t(y)].begin() + x + 3);
            e[size_t(y)].assign(element[size_t(y)].begin() + x, element[size_t(y)].begin() + x + 3);
        }
        // A new run for every column brings a fresh pattern with clear marks, which makes its
        // answer independent of any earlier walk.
        TrappingRun alone(Image(t, e), 1, 100);
        alone.Add({1, Pattern::Square(1), trapping::kMethodAverage});
        ASSERT_EQ(row[size_t(x)], alone.Run()[0][0]) << x;
    }
}

TEST(TrappingPath, TheLargestZoomedWindowIsSearchedWhole)
{
    // Radius 100: a 201 x 201 window (40401 cells) all element ink; the
    // target ink in the far corner is reached by the walk.
    const int r = 100, side = 2 * r + 1;
    std::vector<std::vector<uint8_t>> target(size_t(side), std::vector<uint8_t>(size_t(side), P));
    std::vector<std::vector<uint8_t>> element(size_t(side), std::vector<uint8_t>(size_t(side), 0));
    target[0][0] = 0;
    TrappingRun run(Image(target, element), r, 0);
    run.Add({1, Pattern::Square(r)});
    EXPECT_EQ(run.Run()[0][0], 0);
}

TEST(TrappingFilter, DescriptorStepsAnswerTheirCodes)
{
    const std::vector<std::vector<uint8_t>> target{{P, P, P}, {P, P, 0}, {P, P, P}};
    const std::vector<std::vector<uint8_t>> element(3, std::vector<uint8_t>(3, 0));
    struct Case {
        int64_t colBytes, planeBytes;
        // A sound pattern has steps 4 and 1. The first case changes the column step alone, the
        // second the plane step alone and the third both together.
        int16_t code;
    } cases[] = {{2, 1, trapping::kBadColumnStep}, {4, 2, trapping::kBadPlaneStep}, {3, 3, 30006}};
    for (const Case& c : cases) {
        TrappingRun run(Image(target, element), 1, 0);
        run.Add({1, Pattern::Square(1)});
        run.Run(); // fills the record
        // Changed after Run, because Run writes the descriptors anew from the elements and would
        // undo it. The record still points at cells owned by run, which therefore has to live
        // until the filter call below.
        run.Data().shape[0].colBytes = c.colBytes;
        run.Data().shape[0].planeBytes = c.planeBytes;
        CNewDataController memory;
        CTrappingPreciseIF filter(&memory);
        filter.SetFilterData(reinterpret_cast<char*>(&run.Data()));
        std::vector<uint8_t> src;
        for (auto& row : Image(target, element))
            for (auto& px : row)
                src.insert(src.end(), px.begin(), px.end());
        uint8_t out = 0x11;
        qelTypes::TImageRect s{}, d{};
        s.data = src.data();
        s.colBytes = 2;
        s.rowBytes = 6;
        s.planeBytes = 1;
        d.data = &out;
        d.colBytes = 1;
        d.rowBytes = 1;
        d.planeBytes = 1;
        qelTypes::VRect sr{0, 0, 3, 3}, dr{0, 0, 1, 1};
        EXPECT_EQ(filter.Filter(&s, &d, &sr, &dr), c.code);
        EXPECT_EQ(out, 0x11) << "nothing is written for the failing pixel";
    }
}

// Every record starts sound for a 5 x 5 source with margin 2, and each case breaks one relation
// between record and blocks. The answer has to be kParamErr with the destination byte untouched.
TEST(TrappingFilter, RecordsThatDoNotFitTheBlocksAreRefused)
{
    const std::vector<std::vector<uint8_t>> target(5, std::vector<uint8_t>(5, P));
    const std::vector<std::vector<uint8_t>> element(5, std::vector<uint8_t>(5, 0));
    struct Case {
        const char* what;
        void (*spoil)(TTrappingFilterData&);
    } cases[] = {
        {"a window wider than the margin",
         [](TTrappingFilterData& d) {
             // A side of 7 needs a margin of 3 but has 2. The row length follows the side, 7 * 4 =
             // 28, so the width is the one thing wrong.
             d.shape[0].bounds = {0, 0, 7, 7}, d.shape[0].rowBytes = 28;
         }},
        {"pattern rows shorter than the window", [](TTrappingFilterData& d) { d.shape[0].rowBytes = 8; }},
        {"no pattern cells", [](TTrappingFilterData& d) { d.shape[0].data = nullptr; }},
        {"an element channel outside the pixel", [](TTrappingFilterData& d) { d.elementChannel[0] = 56; }},
        {"a negative target channel", [](TTrappingFilterData& d) { d.targetChannel = -1; }},
        {"a margin beyond the source", [](TTrappingFilterData& d) { d.margin = 3; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TrappingRun run(Image(target, element), 2, 0);
        run.Add({1, Pattern::Square(2)});
        // Shows that the record is accepted before it is spoiled, so the refusal below can be put
        // down to the spoiling.
        std::vector<std::vector<uint8_t>> out = run.Run(); // a sound record first
        ASSERT_EQ(out[0][0], P);
        Pattern kept = Pattern::Square(2);
        TTrappingFilterData data = run.Data();
        // Copying the record copies just the pointer, so the copy gets cells of its own. This has
        // to come before spoil, or the case that clears the pointer would be undone.
        data.shape[0].data = kept.cells.data();
        c.spoil(data);
        CNewDataController memory;
        CTrappingPreciseIF filter(&memory);
        filter.SetFilterData(reinterpret_cast<char*>(&data));
        // Full ink in both channels, so a pixel written by mistake would hardly keep the 0x11 that
        // dst starts with.
        std::vector<uint8_t> src(5 * 5 * 2, 0);
        uint8_t dst = 0x11;
        qelTypes::TImageRect s{}, d{};
        s.data = src.data();
        s.colBytes = 2;
        s.rowBytes = 10;
        s.planeBytes = 1;
        d.data = &dst;
        d.colBytes = 1;
        d.rowBytes = 1;
        qelTypes::VRect sr{0, 0, 5, 5}, dr{0, 0, 1, 1};
        EXPECT_EQ(filter.Filter(&s, &d, &sr, &dr), CImageFilter::kParamErr);
        EXPECT_EQ(dst, 0x11);
    }
}

TEST(TrappingFilter, AnElementCountBeyondTheSlotsIsTakenAsTheSlots)
{
    const std::vector<std::vector<uint8_t>> target{{P, P, P}, {P, P, 0}, {P, P, P}};
    const std::vector<std::vector<uint8_t>> element(3, std::vector<uint8_t>(3, 0));
    TrappingRun run(Image(target, element), 1, 0);
    // Fills every slot with a usable element, since a count cut down to the slots still visits all
    // of them and an empty slot has no cells.
    for (int j = 0; j < trapping::kMaxElements; ++j)
        run.Add({1, Pattern::Square(1)});
    EXPECT_EQ(run.Run(nullptr, 100000)[0][0], 0);
}

TEST(TrappingFilter, SourceIsTheDestinationGrownByTheMarginAndTheFilterRunsAlone)
{
    CNewDataController memory;
    CTrappingPreciseIF filter(&memory);
    TTrappingFilterData data{};
    // Only the margin is set, as it is all that decides the rectangle: top 10 - 4 = 6, left 20 - 4
    // = 16, bottom 30 + 4 = 34, right 40 + 4 = 44.
    data.margin = 4;
    filter.SetFilterData(reinterpret_cast<char*>(&data));
    qelTypes::VRect dst{10, 20, 30, 40}, src{};
    qelTypes::TChannelMap dmap{}, smap{};
    dmap.extra = 0xF;
    // An arbitrary number that must come back as it went in, which shows that the call leaves the
    // mode alone.
    int mode = 123;
    EXPECT_EQ(filter.CalculateSrcInfo(&src, &smap, &mode, &dst, &dmap, 7), 0);
    EXPECT_EQ(src.top, 6);
    EXPECT_EQ(src.left, 16);
    EXPECT_EQ(src.bottom, 34);
    EXPECT_EQ(src.right, 44);
    EXPECT_EQ(smap.extra, 0xFu);
    EXPECT_EQ(mode, 123);
    // Walks leave their visited marks in the pattern cells of the record, so two walks at once
    // over the same record would read each other's marks.
    EXPECT_FALSE(filter.IsParallelFilter());
    EXPECT_EQ(filter.FilterVec(nullptr, nullptr, nullptr, nullptr), -1);
}

} // namespace
