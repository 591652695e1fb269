// The fill and profile-conversion filters, the reciprocal table and the
// repeat reader.

#include "CCMMConvertColor.h"
#include "CConvertColorProfileIF.h"
#include "CDivision10bits.h"
#include "CFillColorIF.h"
#include "CImageRapp.h"
#include "CStPrefColorSettings.h"
#include "CStProfileList.h"
#include "FilterRunner.h"
#include "FormulaConverter.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace {

using filtertest::Block;
using filtertest::FilterRunner;
using filtertest::FormulaConverter;
using qelTypes::TChannelMap;
using qelTypes::TImageRect;
using qelTypes::TVRapportInfo;
using qelTypes::VRect;

// --- Fill ---------------------------------------------------------------------

TEST(FillColorFilter, FillsOnlyTheRectangleAtEveryDepthAndLayout)
{
    struct Case {
        int planes;
        bool planar;
        int depth;
        int64_t version;
        int width;
    } cases[] = {{1, true, 8, 3, 7}, {1, true, 8, 2, 9}, {3, false, 8, 3, 5}, {4, true, 8, 3, 6},
                 {2, true, 16, 3, 5}, {3, false, 16, 3, 4}, {1, true, 16, 2, 6}};
    // Two rows use version 2. The last of them, {1, true, 16, 2, 6}, also claims depth 16, so it
    // has to be filled with single bytes although its depth field says otherwise; {2, true, 16, 3,
    // 5} has the same depth at version 3 and takes two-byte values.
    for (const Case& c : cases) {
        // A version-2 block is 8-bit whatever its depth field says.
        Block dst(c.width, 4, c.planes, c.planar, c.version < 3 ? 8 : c.depth, c.version, 0x11);
        // The block was laid out for 8 bits when the version is below 3. Writing the case's depth
        // back afterwards gives the filter a version-2 block whose field disagrees with its
        // layout.
        dst.rect.depth = int16_t(c.depth);
        CFillColorIF fill;
        char* colour = fill.GetFilterDataAddr();
        // The colour record starts at 255 throughout, a value no expected sample has. A plane
        // filled from a slot the case did not set would therefore show up as 255 or 0xFFFF.
        std::memset(colour, 255, 56);
        const bool sixteen = c.depth == 16 && c.version >= 3;
        for (int k = 0; k < c.planes; ++k) {
            if (sixteen) {
                // The wide colours are 1007, 2007, 3007 and so on. Their high and low bytes differ
                // (1007 is 0x03EF), so swapped bytes or a fill with one repeated byte cannot pass.
                const uint16_t wide = uint16_t(1000 * (k + 1) + 7);
                std::memcpy(colour + 2 * k, &wide, 2);
            } else {
                colour[k] = char(10 + k);
            }
        }
        // The order is top, left, bottom, right, with bottom and right exclusive. At width 7 this
        // covers rows 1 and 2 and columns 1 to 5, leaving a border one pixel wide to catch writes
        // outside the rectangle.
        VRect rect{1, 1, 3, c.width - 1};
        FilterRunner runner(4);
        // Source block and source rectangle are both null, since a fill reads no pixels.
        ASSERT_EQ(runner.Run(fill, nullptr, &dst.rect, nullptr, &rect), 0);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < c.width; ++x)
                for (int k = 0; k < c.planes; ++k) {
                    const bool inside = y >= 1 && y < 3 && x >= 1 && x < c.width - 1;
                    // The offset is built from the block's own steps, so one formula serves planar
                    // and interleaved layouts. For 16-bit samples the mask clears the lowest bit
                    // of planeBytes, keeping the plane step even: a step of 41 would count as 40.
                    // With `sixteen` false the mask is all ones and changes nothing.
                    const size_t at = size_t(y * dst.rect.rowBytes + x * dst.rect.colBytes +
                                             k * (dst.rect.planeBytes & ~int64_t(sixteen)));
                    if (sixteen) {
                        uint16_t v;
                        std::memcpy(&v, &dst.bytes[at], 2);
                        // An untouched 16-bit sample reads 0x1111 because the block was prefilled
                        // with 0x11 in each byte.
                        EXPECT_EQ(v, inside ? 1000 * (k + 1) + 7 : 0x1111) << x << "," << y << " " << k;
                    } else {
                        EXPECT_EQ(dst.bytes[at], inside ? 10 + k : 0x11)
                            << c.planes << " planes, " << x << "," << y << " " << k;
                    }
                }
    }
}

// A fill answers the source question with an empty rectangle, mode -1 and no channels. A depth of
// 32 is then refused without a byte being written.
TEST(FillColorFilter, NeedsNoSourceAndRefusesOtherDepths)
{
    CFillColorIF fill;
    // The source rectangle starts as nines and the source map as 0xAB bytes, so the zeros and the
    // -1 checked below must have been written by CalculateSrcInfo.
    VRect rect{1, 2, 3, 4}, srcRect{9, 9, 9, 9};
    TChannelMap dstMap{}, srcMap;
    dstMap.mode = 3;
    dstMap.composite = 7;
    std::memset(&srcMap, 0xAB, sizeof srcMap);
    int mode = 3;
    EXPECT_EQ(fill.CalculateSrcInfo(&srcRect, &srcMap, &mode, &rect, &dstMap, 3), 0);
    // The OR of the four edges is 0 only when each edge is 0, so one comparison covers the
    // rectangle. The map's channel fields are tested the same way.
    EXPECT_EQ(srcRect.top | srcRect.left | srcRect.bottom | srcRect.right, 0);
    EXPECT_EQ(srcMap.mode, -1);
    EXPECT_EQ(srcMap.composite | srcMap.transparency | srcMap.groups[0] | srcMap.groups[1] | srcMap.groups[2] |
                  srcMap.extra | srcMap.further,
              0u);
    EXPECT_EQ(mode, -1);

    Block deep(4, 2, 1, true, 32, 3, 0x22);
    std::memset(fill.GetFilterDataAddr(), 255, 56);
    VRect whole{0, 0, 2, 4};
    // The refusal has to come before the first write: the loop below finds 0x22 in every byte of
    // the block.
    EXPECT_EQ(fill.Filter(nullptr, &deep.rect, nullptr, &whole), -1);
    for (uint8_t b : deep.bytes)
        ASSERT_EQ(b, 0x22);
    // FilterVec answers 0 for the very block that Filter refuses with -1, so the two results
    // cannot be read alike.
    EXPECT_EQ(fill.FilterVec(nullptr, &deep.rect, nullptr, &whole), 0);
}

// --- Reciprocals --------------------------------------------------------------

TEST(Division10bits, TableAndQuotients)
{
    CDivision10bits division;
    // Entry d is 2^18 / d rounded down: 262144 / 3 gives 87381 and 262144 / 1024 gives 256. Entry
    // 0 has no reciprocal and holds 0.
    EXPECT_EQ(CDivision10bits::sMult[0], 0);
    EXPECT_EQ(CDivision10bits::sMult[1], 262144);
    EXPECT_EQ(CDivision10bits::sMult[3], 87381);
    EXPECT_EQ(CDivision10bits::sMult[1024], 256);
    // Sums of up to 1024 bytes divided by their count come within one of the
    // quotient.
    for (int d : {1, 2, 3, 7, 255, 1000, 1024})
        for (uint32_t s : {0u, 1u, 254u, 255u * uint32_t(d), 12345u % (255u * uint32_t(d) + 1)}) {
            // The sums stay within 255 x d, the most that d bytes can add up to. The modulo does
            // this for the last one: with d = 1, 12345 % 256 is 57.
            const uint32_t q = CDivision10bits::Divide(s, d);
            EXPECT_LE(q, s / uint32_t(d) + 1) << s << "/" << d;
            // The 1 is added to q instead of being taken from the quotient, because these are
            // unsigned numbers and a quotient of 0 would wrap round.
            EXPECT_GE(q + 1, s / uint32_t(d)) << s << "/" << d;
        }
}

// --- Repeat reader ------------------------------------------------------------

// A tile of w x h pixels of two planes: (column, row).
struct Tile {
    Block block;
    Tile(int w, int h) : block(w, h, 2, false)
    {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Each pixel names its own position, so a read shows directly which tile pixel it
                // came from. A byte is enough for this: the largest tile used here is 100 x 10.
                block.at(x, y, 0) = uint8_t(x);
                block.at(x, y, 1) = uint8_t(y);
            }
    }
};

// With `brick` set, rows of tiles shift sideways; otherwise columns of tiles shift downwards. The
// shift is num / den of the tile's size, so 1 / 2 of a width of 100 is 50. A `den` of 0 makes
// `num` a number of pixels.
TVRapportInfo repeatOf(int w, int h, bool brick, int num, int den, int areaW, int areaH)
{
    TVRapportInfo r{};
    r.horizontal = brick ? 1 : 0;
    r.dropNumerator = num;
    r.dropDenominator = den;
    // Height goes before width because the rectangles are ordered top, left, bottom, right.
    r.rapportRect = {0, 0, h, w};
    r.finalRect = {0, 0, areaH, areaW};
    return r;
}

TEST(ImageRapp, ModesShiftsAndBounds)
{
    Tile tile(100, 10);
    TVRapportInfo half = repeatOf(100, 10, true, 1, 2, 300, 30);
    TVRapportInfo drop = repeatOf(100, 10, false, 3, 0, 300, 30); // 3 pixels down a column
    // Mode 0 repeats the tile beyond the repeat area and at negative coordinates, mode 1 stops at
    // the area's edges and mode 2 reads the unrepeated tile alone. u and v are the expected tile
    // column and row, and count only when `found` is true.
    struct Case {
        TVRapportInfo* repeat;
        long x, y, mode;
        bool found;
        int u, v;
    } cases[] = {
        {&half, 0, 10, 1, true, 50, 0},   // the second row of tiles moves right by 50
        {&half, 0, 10, 0, true, 50, 0},
        {&half, -1, 0, 0, true, 99, 0},   // left of the tile: its last column
        {&half, -1, 0, 1, false, 0, 0},
        {&half, -1, 0, 2, false, 0, 0},
        {&half, 5, -1, 0, true, 55, 9},   // the row of tiles above is shifted too
        {&half, 300, 0, 1, false, 0, 0},  // past the repeat area
        {&half, 300, 0, 0, true, 0, 0},
        {&half, 150, 25, 1, true, 50, 5}, // third row: shifted by 100, i.e. not at all
        {&half, 20, 5, 2, true, 20, 5},
        {&half, 100, 5, 2, false, 0, 0},  // the tile alone
        {&half, 0, 0, 3, false, 0, 0},    // unknown mode
        {&drop, 100, 0, 1, true, 0, 7},   // the next column of tiles moves down by 3
        {&drop, 250, 1, 1, true, 50, 5},
        {&drop, -100, 0, 0, true, 0, 3},
    };
    // A shifted tile is read by subtracting its shift and wrapping. For `drop`, x = 250 lies in
    // tile column 2, which has moved down by 6, so y = 1 becomes -5 and wraps to row 5. Column -1
    // has moved by -3, so y = 0 reads row 3. For `half`, y = -1 lies in tile row -1, so x = 5
    // becomes 55.
    for (const Case& c : cases) {
        CImageRapp reader(&tile.block.rect, c.repeat);
        // 0xEE is 238, beyond any column or row of the tile, so it shows whether a refused read
        // left the output alone.
        uint8_t out[2] = {0xEE, 0xEE};
        EXPECT_EQ(reader.GetPixel(c.x, c.y, out, 0, 0, c.mode), c.found) << c.x << "," << c.y << " mode " << c.mode;
        if (c.found) {
            EXPECT_EQ(out[0], c.u) << c.x << "," << c.y << " mode " << c.mode;
            EXPECT_EQ(out[1], c.v) << c.x << "," << c.y << " mode " << c.mode;
        } else {
            EXPECT_EQ(out[0], 0xEE);
        }
    }
    // The origin moves the repeat.
    CImageRapp reader(&tile.block.rect, &half);
    uint8_t out[2];
    // The origin is subtracted first: (107, 203) less (100, 200) is (7, 3). Mode 2 makes the check
    // strict, since 107 taken without the origin would lie past the tile's width of 100.
    ASSERT_TRUE(reader.GetPixel(107, 203, out, 100, 200, 2));
    EXPECT_EQ(out[0], 7);
    EXPECT_EQ(out[1], 3);
}

TEST(ImageRapp, TheDefaultRepeatShowsNoOffset)
{
    Tile tile(8, 4);
    CImageRapp reader(&tile.block.rect, nullptr);
    // The default shift is one whole tile width, 8 pixels, which disappears when the column is
    // wrapped.
    EXPECT_EQ(reader.Shift(), 8);
    uint8_t out[2];
    for (long y : {0L, 4L, 9L})
        for (long x : {0L, 3L, 13L, 23L}) {
            ASSERT_TRUE(reader.GetPixel(x, y, out, 0, 0, 1));
            // For x = 13 and y = 9 the result is column 5 and row 1. The rows of tiles line up, so
            // the column does not depend on y.
            EXPECT_EQ(out[0], x % 8);
            EXPECT_EQ(out[1], y % 4);
        }
    // Three tiles each way: the area ends at 24 x 12.
    EXPECT_FALSE(reader.GetPixel(24, 0, out, 0, 0, 1));
    EXPECT_FALSE(reader.GetPixel(0, 12, out, 0, 0, 1));
}

TEST(ImageRapp, ANullTileOrATileLargerThanTheImageReadsNothing)
{
    uint8_t out[2] = {0xEE, 0xEE};
    // A reader built without a block or a repeat has to refuse reads in the three known modes.
    CImageRapp nothing;
    for (long mode : {0L, 1L, 2L})
        EXPECT_FALSE(nothing.GetPixel(3, 4, out, 0, 0, mode));
    Tile tile(4, 4);
    // A repeat of zero width or zero height leaves nothing to wrap a coordinate by, so the read is
    // refused although pixel (1, 1) exists in the block.
    for (TVRapportInfo r : {repeatOf(0, 4, true, 1, 2, 12, 12), repeatOf(4, 0, false, 1, 0, 12, 12)}) {
        CImageRapp reader(&tile.block.rect, &r);
        for (long mode : {0L, 1L, 2L})
            EXPECT_FALSE(reader.GetPixel(1, 1, out, 0, 0, mode)) << mode;
    }
    // The repeat is 8 wide but the block has only columns 0 to 3. Column 3 can be read, while
    // column 5 lies inside the repeat and outside the pixels, and is refused even in mode 0.
    TVRapportInfo wide = repeatOf(8, 4, true, 0, 1, 16, 8);
    CImageRapp reader(&tile.block.rect, &wide);
    EXPECT_TRUE(reader.GetPixel(3, 1, out, 0, 0, 0));
    EXPECT_FALSE(reader.GetPixel(5, 1, out, 0, 0, 0));
    // The 3 is left from the successful read; the refused one did not overwrite it.
    EXPECT_EQ(out[0], 3);
}

// --- Profile conversion -------------------------------------------------------

// A record through SetFilterData.
void setUp(CConvertColorProfileIF& filter, int16_t from, int16_t to, bool invert = false, const char* srcProfile = "",
           const char* dstProfile = "")
{
    TConvertProfileData data;
    data.srcSpace = from;
    data.dstSpace = to;
    // Each name has to fit its field together with the closing zero.
    std::strcpy(data.srcProfile, srcProfile);
    std::strcpy(data.dstProfile, dstProfile);
    data.invert = invert;
    // The record is local to this function while the filter runs after it returns, so the filter
    // must not depend on this address staying valid.
    filter.SetFilterData(reinterpret_cast<char*>(&data));
}

void fillRandom(Block& b, unsigned seed)
{
    // A fixed seed gives the same mt19937 sequence on each run, so a failing pixel can be
    // reproduced. The cast keeps the low 8 bits of each number.
    std::mt19937 random(seed);
    for (uint8_t& v : b.bytes)
        v = uint8_t(random());
}

TEST(ConvertColorProfileFilter, DefaultsSourceRequestAndSpaceCodes)
{
    CConvertColorProfileIF filter;
    EXPECT_EQ(filter.Data().srcSpace, 0);
    EXPECT_EQ(filter.Data().intent, -1);
    EXPECT_EQ(filter.Data().blackPointComp, -1);
    EXPECT_FALSE(filter.Data().invert);
    // Unlike the fill filter, this one offers no address to write its settings through; they go in
    // by SetFilterData.
    EXPECT_EQ(filter.GetFilterDataAddr(), nullptr);
    TChannelMap dstMap{}, srcMap{};
    dstMap.mode = 3;
    dstMap.composite = 7;
    dstMap.groups[0] = 1;
    dstMap.groups[1] = 0;
    dstMap.further = 5;
    VRect rect{0, 0, 4, 4}, out{};
    // Each pair is a source space code and the mode the filter must ask its source for. The
    // destination space stays 0 in this loop, so the source code alone decides.
    const int16_t modes[][2] = {{0, 3}, {1, 6}, {2, 4}, {3, 9}, {4, 1}, {5, 5}};
    for (const auto& m : modes) {
        setUp(filter, m[0], 0);
        int mode = 0;
        ASSERT_EQ(filter.CalculateSrcInfo(&out, &srcMap, &mode, &rect, &dstMap, 3), 0);
        EXPECT_EQ(mode, m[1]);
        // The destination's composite mask of 7 is widened to the low 57 bits, while a group of 0
        // and the `further` mask come through unchanged. The shift needs a 64-bit operand, as bit
        // 57 lies outside an int.
        EXPECT_EQ(srcMap.composite, (uint64_t(1) << 57) - 1);
        EXPECT_EQ(srcMap.groups[1], 0u); // empty stays empty
        EXPECT_EQ(srcMap.groups[0], 1u);
        EXPECT_EQ(srcMap.further, 5u);
    }
    setUp(filter, 6, 0);
    int mode = 0;
    EXPECT_EQ(filter.CalculateSrcInfo(&out, &srcMap, &mode, &rect, &dstMap, 3), -50);
    // The mode is written even though the call fails, so a caller has to go by the return value.
    EXPECT_EQ(mode, 6);
    FormulaConverter converter;
    Block src(4, 4, 3, false), dst(4, 4, 3, false, 8, 3, 0x5A);
    // The runner stops at the source question: no conversion is tried.
    EXPECT_EQ(FilterRunner(2).Run(filter, &src.rect, &dst.rect, &rect, &rect), -50);
    EXPECT_EQ(converter.calls, 0);
    // Calling Filter directly skips the source question. The unknown source space then gives -108
    // in place of -50, and so does the unknown destination space 7 below.
    EXPECT_EQ(filter.Filter(&src.rect, &dst.rect, &rect, &rect), -108);
    setUp(filter, 0, 7);
    EXPECT_EQ(filter.Filter(&src.rect, &dst.rect, &rect, &rect), -108);
    // Spaces 0 and 2 are both valid here, which leaves the source's depth of 32 as the reason for
    // the -1.
    Block deep(4, 4, 3, false, 32);
    setUp(filter, 0, 2);
    EXPECT_EQ(filter.Filter(&deep.rect, &dst.rect, &rect, &rect), -1);
    for (uint8_t b : dst.bytes)
        ASSERT_EQ(b, 0x5A);
}

TEST(ConvertColorProfileFilter, CmykWithAlphaToRgbWithAlphaInBands)
{
    // The converter is not passed to the filter: declaring it is enough for conversions to reach
    // it, so it has to live as long as the runs do.
    FormulaConverter converter;
    for (bool invert : {false, true}) {
        // The source is planar with four inks and alpha, the destination interleaved with RGB and
        // alpha, so the filter must change layout as well as colour. Eight rows split into the
        // four bands checked below.
        Block src(6, 8, 5, true), dst(6, 8, 4, false, 8, 3, 0);
        fillRandom(src, 3);
        CConvertColorProfileIF filter;
        setUp(filter, 2, 0, invert);
        FilterRunner runner(4);
        VRect rect{0, 0, 8, 6};
        ASSERT_EQ(runner.Run(filter, &src.rect, &dst.rect, &rect, &rect), 0);
        EXPECT_EQ(runner.lastBands, 4);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 6; ++x) {
                // ConvertColor works in place: `c` goes in as four inks and its first three
                // entries come back as RGB.
                unsigned char c[4] = {src.at(x, y, 0), src.at(x, y, 1), src.at(x, y, 2), src.at(x, y, 3)};
                ASSERT_TRUE(CStConvertColor::ConvertColor(c, 2, 0, "", "", 0, 0, nullptr, 0, 0, false, 0, nullptr));
                for (int k = 0; k < 3; ++k)
                    EXPECT_EQ(dst.at(x, y, k), invert ? 255 - c[k] : c[k]) << x << "," << y;
                // Alpha moves from plane 4 to plane 3 because RGB needs one colour plane fewer
                // than CMYK.
                EXPECT_EQ(dst.at(x, y, 3), src.at(x, y, 4)); // the alpha plane, never inverted
            }
    }
}

TEST(ConvertColorProfileFilter, AFailedConversionAnswersOutOfMemoryAndReleasesTheFlag)
{
    FormulaConverter converter;
    converter.fail = true;
    Block src(4, 4, 3, false), dst(4, 4, 4, false, 8, 3, 0x5A);
    CConvertColorProfileIF filter;
    setUp(filter, 0, 2);
    VRect rect{0, 0, 4, 4};
    FilterRunner runner(2);
    EXPECT_EQ(runner.Run(filter, &src.rect, &dst.rect, &rect, &rect), -108);
    for (uint8_t b : dst.bytes)
        ASSERT_EQ(b, 0x5A);
    // Both bands reached the conversion: the flag came free after each.
    EXPECT_EQ(converter.calls, 2);
    // The same filter and runner are used again, so this run also shows that the failure left no
    // state behind that blocks a later conversion.
    converter.fail = false;
    EXPECT_EQ(runner.Run(filter, &src.rect, &dst.rect, &rect, &rect), 0);
}

// The in-place filter procedures hand no source: the destination's RGB
// becomes CMYK where it lies, band by band, and its alpha plane stays.
TEST(ConvertColorProfileFilter, WithoutASourceConvertsInPlaceAndKeepsTheFurtherPlanes)
{
    FormulaConverter converter;
    Block block(6, 8, 5, true);
    fillRandom(block, 5);
    // The run overwrites its own input, so the original bytes are kept in a second block of the
    // same layout to work out the expected inks.
    Block before(6, 8, 5, true);
    before.bytes = block.bytes;
    CConvertColorProfileIF filter;
    setUp(filter, 0, 2);
    FilterRunner runner(2);
    VRect rect{0, 0, 8, 6};
    ASSERT_EQ(runner.Run(filter, nullptr, &block.rect, nullptr, &rect, 4), 0);
    EXPECT_EQ(runner.lastBands, 2);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 6; ++x) {
            // The fourth entry starts at 0 since RGB fills only three, and receives the fourth
            // ink. Whatever plane 3 held before the run has no part in the result.
            unsigned char c[4] = {before.at(x, y, 0), before.at(x, y, 1), before.at(x, y, 2), 0};
            ASSERT_TRUE(
                CStConvertColor::ConvertColor(c, 0, 2, "", "", 0, 0, nullptr, 0, 0, false, 0, nullptr));
            for (int k = 0; k < 4; ++k)
                ASSERT_EQ(block.at(x, y, k), c[k]) << x << "," << y << " " << k;
            ASSERT_EQ(block.at(x, y, 4), before.at(x, y, 4)) << x << "," << y;
        }
    // Without a destination there is nothing to convert.
    EXPECT_EQ(filter.Filter(nullptr, nullptr, nullptr, &rect), -50);
}

// The members are built in the order written: the folder must exist before the environment
// variable takes its path, and the profile list and preferences are created while the variable
// points there. They are destroyed in reverse, so the folder goes last.
class ProfileConversion : public ::testing::Test {
protected:
    qeltest::TempDir root;
    qeltest::ScopedEnv platform{"QEL_PLATFORM_ROOT", root.path().string()};
    CStProfileList list;
    CStPrefColorSettings prefs;
};

TEST_F(ProfileConversion, EqualsTheConvertersBlockConversionOfTheSamePixels)
{
    CCMMConvertColor converter;
    Block src(16, 12, 3, true), dst(16, 12, 4, true);
    fillRandom(src, 11);
    CConvertColorProfileIF filter;
    setUp(filter, 0, 2, false, "", "Generic CMYK Profile");
    // Twelve rows are converted in bands here and as one block below. Exact equality therefore
    // also shows that the cuts between bands leave no trace.
    FilterRunner runner(3);
    VRect rect{0, 0, 12, 16};
    ASSERT_EQ(runner.Run(filter, &src.rect, &dst.rect, &rect, &rect), 0);
    // The converter's own answer for the same pixels, four samples a pixel.
    Block expected(16, 12, 4, false);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 16; ++x)
            for (int k = 0; k < 3; ++k)
                expected.at(x, y, k) = src.at(x, y, k);
    expected.rect.hiPlane = 3; // room for the result's four channels
    // The spaces and the profile name repeat those given to setUp. The conversion is in place, so
    // `expected` holds RGB before this call and CMYK after it.
    ASSERT_TRUE(CStConvertColor::ConvertImage(&expected.rect, 0, 2, "", "Generic CMYK Profile", -1, -1, nullptr, -1,
                                              -1, false, -1, nullptr));
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 16; ++x)
            for (int k = 0; k < 4; ++k)
                ASSERT_EQ(dst.at(x, y, k), expected.at(x, y, k)) << x << "," << y << " " << k;
}

} // namespace
