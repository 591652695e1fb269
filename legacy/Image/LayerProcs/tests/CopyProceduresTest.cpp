/*
 * Checks the UPSLayerProcs calls that copy, scale, repeat and compose pixels between layers,
 * drawing buffers and caller-supplied blocks. The fixture supplies the layers, the controller and
 * the callback suite; a typical test fills channels with Pattern, a function of channel and
 * position, makes one call and reads single pixels or whole areas back. Because the expected value
 * is computed from coordinates, a shifted, swapped or missing pixel shows up. Rectangles are given
 * as top, left, bottom, right, while placements and pixel lookups take the horizontal value first.
 */
#include "CMaxIC.h"
#include "CMultiplyIC.h"
#include "CNormalIC.h"
#include "LayerProcsTestSupport.h"
#include "NOffscreen.h"

namespace layerprocstest {
namespace {

using qelTypes::TVRapportInfo;

using CopyProcedures = LayerProcsTest;

TEST_F(CopyProcedures, OffsetCopyWritesOnlyTheChannelsItRead)
{
    const VRect bounds{0, 0, 100, 150};
    // CMYK layers: four channels to three, and three to four.
    CPILayerPort& four = layer(bounds, 15, false, 4, 8, 64);
    CPILayerPort& three = layer(bounds, 7, false, 4, 8, 64);
    fillAll(four, Map(15), 4, bounds);
    ASSERT_EQ(UPSLayerProcs::PSCopyPixels(suite(), &controller, &four, Map(15), &three, Map(7), VRect{0, 0, 50, 50}, 60,
                                          40),
              0);
    // The 50 by 50 area is placed at column 60, row 40, so (109, 89) is its last pixel; a short
    // copy or swapped offsets would miss it.
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(at(channel(three, Map(7), c), 60 + 49, 40 + 49), Pattern(c, 49, 49));

    CPILayerPort& target = layer(bounds, 15, false, 4, 8, 64);
    fill(channel(target, Map(15), 3), bounds, [](int, int) { return 77u; });
    // The last argument shifts the pattern number, so channel 2 holds Pattern(7). The source then
    // differs from what the first copy left in the same layer.
    fillAll(three, Map(7), 3, bounds, 5);
    ASSERT_EQ(UPSLayerProcs::PSCopyPixels(suite(), &controller, &three, Map(7), &target, Map(15), bounds, 0, 0), 0);
    EXPECT_EQ(at(channel(target, Map(15), 2), 10, 10), Pattern(7, 10, 10));
    EXPECT_EQ(at(channel(target, Map(15), 3), 10, 10), 77u) << "a plane never read is not written";
}

TEST_F(CopyProcedures, ScaledCopyReducesTileByTileAndRefusesToEnlarge)
{
    const VRect big{0, 0, 256, 256}, small{0, 0, 128, 128};
    CPILayerPort& src = layer(big, 1, false, 3, 8, 128);
    CPILayerPort& dst = layer(small, 1, false, 3, 8, 128);
    fill(channel(src, Map(1), 0), big, [](int x, int y) { return Pattern(0, x, y); });
    ASSERT_EQ(UPSLayerProcs::PSCopyPixels(suite(), &controller, &src, Map(1), &dst, Map(1), big, small), 0);
    PIChannelPort s = channel(src, Map(1), 0), d = channel(dst, Map(1), 0);
    // A 256 by 256 source in 128-pixel tiles has four tiles. The count is taken for the source, so
    // reading the destination back below does not disturb it.
    EXPECT_EQ(traffic(s).reads, 4) << "one scaled read per source tile";
    // Each destination pixel is the mean of the 2 x 2 source pixels it
    // covers, rounded half up.
    const auto pixels = read(d, small);
    for (int y = 0; y < 128; y += 7)
        for (int x = 0; x < 128; x += 5) {
            const uint32_t sum = Pattern(0, 2 * x, 2 * y) + Pattern(0, 2 * x + 1, 2 * y) +
                                 Pattern(0, 2 * x, 2 * y + 1) + Pattern(0, 2 * x + 1, 2 * y + 1);
            // Adding 2 before the division rounds a half up: a sum of 10 is a mean of 2.5 and
            // gives 12 / 4 = 3.
            EXPECT_EQ(pixels[size_t(y) * 128 + x], (sum + 2) / 4) << x << "," << y;
        }
    // Enlarging would overrun the one-tile buffer.
    EXPECT_EQ(UPSLayerProcs::PSCopyPixels(suite(), &controller, &dst, Map(1), &src, Map(1), small, big), -50);
    // This layer was the source of the refused call. A count still at 1 shows that the refusal
    // came before any pixel was read.
    EXPECT_EQ(traffic(d).reads, 1) << "only the test's own read";
}

// Describes a square tile repeated on a straight grid: the drop is 0 / 1, so neighbouring repeats
// are not shifted against each other. Value initialisation leaves the offsets at 0, and a test
// that needs a moved origin sets them afterwards.
TVRapportInfo plainRepeat(int size)
{
    TVRapportInfo r{};
    r.horizontal = 1;
    r.dropNumerator = 0;
    r.dropDenominator = 1;
    r.rapportRect = VRect{0, 0, size, size};
    return r;
}

TEST_F(CopyProcedures, RepeatCopyWritesTheRepeatedImageOrTheTile)
{
    const VRect tileBounds{0, 0, 100, 100}, image{0, 0, 300, 300};
    CPILayerPort& tile = layer(tileBounds, 1, false, 3, 8, 128);
    CPILayerPort& repeated = layer(image, 1, false, 3, 8, 128);
    fill(channel(tile, Map(1), 0), tileBounds, [](int x, int y) { return Pattern(0, x, y); });
    TVRapportInfo repeat = plainRepeat(100);
    // The final 0 selects tile to repeated image, and the 1 further down selects the way back.
    // Here pixel (245, 132) of the image must hold tile pixel (45, 32).
    ASSERT_EQ(UPSLayerProcs::PSCopyPixels(suite(), &controller, &tile, Map(1), &repeated, Map(1), image, &repeat, 0), 0);
    const auto pixels = read(channel(repeated, Map(1), 0), image);
    for (int y = 0; y < 300; y += 3)
        for (int x = 0; x < 300; x += 7)
            ASSERT_EQ(pixels[size_t(y) * 300 + x], Pattern(0, x % 100, y % 100)) << x << "," << y;

    // Back: the repeated image into the tile, moved by the record's origin.
    CPILayerPort& back = layer(VRect{0, 0, 200, 200}, 1, false, 3, 8, 128);
    fill(channel(repeated, Map(1), 0), image, [](int x, int y) { return Pattern(3, x, y); });
    repeat.offsetVertical = 10;
    repeat.offsetHorizontal = 20;
    // With offsets of 20 across and 10 down, the 100 by 100 area lands on columns 20 to 119 and
    // rows 10 to 109. The checks take both corners and the pixel just left of the first, which
    // must keep the new layer's 0.
    ASSERT_EQ(UPSLayerProcs::PSCopyPixels(suite(), &controller, &repeated, Map(1), &back, Map(1), tileBounds, &repeat, 1),
              0);
    PIChannelPort b = channel(back, Map(1), 0);
    EXPECT_EQ(at(b, 20, 10), Pattern(3, 0, 0));
    EXPECT_EQ(at(b, 119, 109), Pattern(3, 99, 99));
    EXPECT_EQ(at(b, 19, 10), 0u);
}

TEST_F(CopyProcedures, ThreeLayerCompositionReadsEachLayerAtItsPlace)
{
    const VRect bounds{0, 0, 200, 200};
    CPILayerPort& a = layer(bounds, 1, false, 3, 8, 64);
    CPILayerPort& b = layer(bounds, 1, false, 3, 8, 64);
    CPILayerPort& d = layer(bounds, 1, false, 3, 8, 64);
    fill(channel(a, Map(1), 0), bounds, [](int x, int y) { return Pattern(0, x, y); });
    fill(channel(b, Map(1), 0), bounds, [](int x, int y) { return Pattern(1, x, y); });
    UPSLayerProcs::sAsyncFilterCount = 4;
    CMultiplyIC multiply;
    const VRect area{0, 0, 100, 100};
    // The three places are independent: the first layer is read at the area itself, the second 50
    // to the right and 60 down, and the result goes to an origin of (100, 100). Pixel (3, 6) of
    // the area multiplies a(3, 6) by b(53, 66) and is stored at d(103, 106).
    ASSERT_EQ(UPSLayerProcs::PSCompositionPixels(suite(), &controller, &a, Map(1), &b, Map(1), &d, Map(1), area, 50, 60,
                                                 100, 100, &multiply),
              0);
    const auto pixels = read(channel(d, Map(1), 0), VRect{100, 100, 200, 200});
    for (int y = 0; y < 100; y += 3)
        for (int x = 0; x < 100; x += 3)
            ASSERT_EQ(pixels[size_t(y) * 100 + x], (Pattern(0, x, y) * Pattern(1, x + 50, y + 60) + 255) >> 8);
}

TEST_F(CopyProcedures, NormalCompositionKeepsTheDestinationWhereNothingCovers)
{
    const VRect bounds{0, 0, 64, 64};
    CPILayerPort& a = layer(bounds, 1, true, 3, 8, 64);
    CPILayerPort& b = layer(bounds, 1, true, 3, 8, 64);
    CPILayerPort& d = layer(bounds, 1, false, 3, 8, 64);
    fill(channel(d, Map(1), 0), bounds, [](int, int) { return 33u; });
    // Both transparencies 0: no source covers any pixel.
    CNormalIC normal;
    // Map(1, 1) brings the transparency channel into the call, where Map(1) would leave it out.
    // The test never fills those channels, so it relies on a new layer reading as 0.
    ASSERT_EQ(UPSLayerProcs::PSCompositionPixels(suite(), &controller, &a, Map(1, 1), &b, Map(1, 1), &d, Map(1), bounds,
                                                 0, 0, 0, 0, &normal),
              0);
    EXPECT_EQ(at(channel(d, Map(1), 0), 40, 40), 33u);
}

TEST_F(CopyProcedures, RepeatCompositionLaysTheTileOverTheLayer)
{
    const VRect tileBounds{0, 0, 100, 100}, image{0, 0, 250, 250};
    CPILayerPort& tile = layer(tileBounds, 1, false, 3, 8, 64);
    CPILayerPort& layerPort = layer(image, 1, false, 3, 8, 64);
    fill(channel(tile, Map(1), 0), tileBounds, [](int x, int y) { return Pattern(0, x, y); });
    fill(channel(layerPort, Map(1), 0), image, [](int x, int y) { return Pattern(2, x, y); });
    UPSLayerProcs::sAsyncFilterCount = 2;
    TVRapportInfo repeat = plainRepeat(100);
    CMaxIC max;
    // The layer is both the second source and the destination, so its old values are gone
    // afterwards and the expected maximum is computed from Pattern(2). As 250 is no multiple of
    // 100, the third repeat is cut to 50 pixels in both directions.
    ASSERT_EQ(UPSLayerProcs::PSCompositionPixels(suite(), &controller, &tile, Map(1), &layerPort, Map(1), image, &repeat,
                                                 &max, 0),
              0);
    const auto pixels = read(channel(layerPort, Map(1), 0), image);
    for (int y = 0; y < 250; y += 3)
        for (int x = 0; x < 250; x += 4)
            ASSERT_EQ(pixels[size_t(y) * 250 + x], std::max(Pattern(0, x % 100, y % 100), Pattern(2, x, y)));
}

TEST_F(CopyProcedures, OffscreenCopyReadsRowsBottomUpAndScalesTo16Bits)
{
    NOffscreen offscreen(40, 30, 0);
    {
        auto* base = static_cast<uint8_t*>(offscreen.BeginBaseAddressAccess());
        for (int row = 0; row < 30; ++row)
            for (int x = 0; x < 40; ++x) {
                // Rows are stepped by the buffer's own byte width, not by 40 * 4. Bytes 1, 2 and 3
                // arrive in layer channels 0, 1 and 2, so channel 0 tells the stored row and
                // channel 1 the column.
                uint8_t* p = base + row * offscreen.GetByteWidth() + x * 4;
                p[0] = 0;
                p[1] = uint8_t(row);
                p[2] = uint8_t(x);
                p[3] = uint8_t(x == 0 ? 255 : 1);
            }
        // The access is closed before the buffer is handed to the copy, which then finds none
        // open.
        offscreen.EndBaseAddressAccess();
    }
    const VRect area{0, 0, 30, 40};
    CPILayerPort& rgb = layer(VRect{0, 0, 60, 60}, 7, true, 3, 8, 64);
    ASSERT_EQ(UPSLayerProcs::PSCopyPixelsGW(suite(), &controller, &offscreen, &rgb, Map(7, 1), area, 5, 6), 0);
    EXPECT_EQ(at(channel(rgb, Map(7, 1), 0), 5 + 3, 6 + 0), 29u) << "area row 0 is the last stored row";
    EXPECT_EQ(at(channel(rgb, Map(7, 1), 0), 5 + 3, 6 + 29), 0u);
    EXPECT_EQ(at(channel(rgb, Map(7, 1), 1), 5 + 17, 6 + 4), 17u);
    // Byte 0 of each stored pixel is 0, so this 255 is supplied by the copy and not taken from the
    // buffer.
    EXPECT_EQ(at(channel(rgb, Map(7, 1), 3), 5 + 17, 6 + 4), 255u) << "opaque";
    EXPECT_EQ(at(channel(rgb, Map(7, 1), 3), 4, 6), 0u);

    CPILayerPort& deep = layer(VRect{0, 0, 30, 40}, 7, true, 11, 16, 64);
    ASSERT_EQ(UPSLayerProcs::PSCopyPixelsGW(suite(), &controller, &offscreen, &deep, Map(7, 1), area, 0, 0), 0);
    EXPECT_EQ(read(channel(deep, Map(7, 1), 2), VRect{0, 0, 1, 1}, 16)[0], 32768u) << "255";
    // The 16-bit range ends at 32768, so 1 becomes 32768 / 255 = 128.5, rounded to 129. Column 5
    // is used because column 0 was stored as 255.
    EXPECT_EQ(read(channel(deep, Map(7, 1), 2), VRect{0, 5, 1, 6}, 16)[0], 129u) << "1";
    EXPECT_EQ(read(channel(deep, Map(7, 1), 3), VRect{0, 5, 1, 6}, 16)[0], 32768u);

    NOffscreen rgbOnly(10, 10, 2);
    EXPECT_EQ(UPSLayerProcs::PSCopyPixelsGW(suite(), &controller, &rgbOnly, &rgb, Map(7), VRect{0, 0, 10, 10}, 0, 0),
              -108);
    // The access was ended: a new one can begin.
    EXPECT_NE(rgbOnly.BeginBaseAddressAccess(), nullptr);
    rgbOnly.EndBaseAddressAccess();
    EXPECT_EQ(UPSLayerProcs::PSCopyPixelsGW(suite(), &controller, &offscreen, &rgb, Map(7), VRect{0, 0, 31, 40}, 0, 0),
              -50)
        << "an area outside the drawing buffer";
}

// A caller's block of w x h pixels and n planes, interleaved or planar.
struct CallerBlock {
    // The rectangle and the view point into this object's own vectors and array, so a block must
    // not be copied or have its vectors resized while the rectangle is in use.
    std::vector<uint8_t> bytes;
    std::vector<uint8_t> alpha;
    int64_t view[5] = {};
    TImageRect rect{};
    CallerBlock(int w, int h, int n, bool interleaved, bool withView)
    {
        bytes.assign(size_t(w) * h * n, 0);
        rect.version = 3;
        rect.depth = 8;
        rect.bounds = VRect{0, 0, h, w};
        rect.hiPlane = int16_t(n - 1);
        rect.colBytes = interleaved ? n : 1;
        rect.rowBytes = interleaved ? int64_t(w) * n : w;
        rect.planeBytes = interleaved ? 1 : int64_t(w) * h;
        rect.data = bytes.data();
        if (withView) {
            alpha.assign(size_t(w) * h, 0);
            view[1] = int64_t(reinterpret_cast<intptr_t>(alpha.data()));
            view[2] = w;
            view[3] = 1;
            rect.masks = view;
        }
    }
    uint8_t at(int x, int y, int k) const
    {
        return bytes[size_t(y * rect.rowBytes + x * rect.colBytes + k * rect.planeBytes)];
    }
};

TEST_F(CopyProcedures, ImageRectanglesComeOutInterleavedOrPlanar)
{
    const VRect bounds{0, 0, 100, 100};
    CPILayerPort& port = layer(bounds, 7, true, 3, 8, 64);
    fillAll(port, Map(7, 1), 4, bounds);
    for (bool interleaved : {true, false}) {
        CallerBlock block(60, 50, 3, interleaved, true);
        // Columns 30 to 79 and rows 40 to 89 of the layer go into the block from column 10, so
        // block pixel (13, 7) comes from layer pixel (33, 47). Column 9 lies outside the placement
        // and must stay 0.
        ASSERT_EQ(UPSLayerProcs::PSGetImageRect(suite(), &controller, &port, Map(7, 1), &block.rect,
                                                VRect{40, 30, 90, 80}, 10, 0),
                  0);
        for (int y = 0; y < 50; y += 7)
            for (int x = 0; x < 50; x += 3) {
                for (int k = 0; k < 3; ++k)
                    ASSERT_EQ(block.at(10 + x, y, k), Pattern(k, 30 + x, 40 + y)) << interleaved;
                ASSERT_EQ(block.alpha[size_t(y) * 60 + 10 + x], Pattern(3, 30 + x, 40 + y));
            }
        EXPECT_EQ(block.at(9, 0, 0), 0u);
    }
    // A version-2 block is read as 8-bit whatever its depth field says.
    CallerBlock old(10, 10, 3, true, false);
    old.rect.version = 2;
    old.rect.depth = 16;
    EXPECT_EQ(UPSLayerProcs::PSGetImageRect(suite(), &controller, &port, Map(7), &old.rect, VRect{0, 0, 10, 10}, 0, 0), 0);
    EXPECT_EQ(old.at(4, 5, 1), Pattern(1, 4, 5));
    EXPECT_EQ(UPSLayerProcs::PSGetImageRect(suite(), &controller, &port, Map(0), &old.rect, VRect{0, 0, 10, 10}, 0, 0),
              -1);
}

TEST_F(CopyProcedures, ImageRectanglesGoBackIntoTheLayer)
{
    const VRect bounds{0, 0, 100, 100};
    CPILayerPort& port = layer(bounds, 7, true, 3, 8, 64);
    CallerBlock block(40, 40, 3, false, true);
    // The area passed below is in these bounds' coordinates, not in block indices: row 110, column
    // 210 is block row 10, column 10. That pixel's first plane is byte 410, holding 410 * 3 =
    // 1230, which wraps to 206, and it must arrive at (60, 70).
    block.rect.bounds = VRect{100, 200, 140, 240};
    for (size_t i = 0; i < block.bytes.size(); ++i)
        block.bytes[i] = uint8_t(i * 3);
    for (size_t i = 0; i < block.alpha.size(); ++i)
        block.alpha[i] = uint8_t(i);
    ASSERT_EQ(UPSLayerProcs::PSSetImageRect(suite(), &controller, &block.rect, &port, Map(7, 1),
                                            VRect{110, 210, 140, 240}, 60, 70),
              0);
    EXPECT_EQ(at(channel(port, Map(7, 1), 0), 60, 70), block.at(10, 10, 0));
    EXPECT_EQ(at(channel(port, Map(7, 1), 2), 89, 99), block.at(39, 39, 2));
    EXPECT_EQ(at(channel(port, Map(7, 1), 3), 61, 70), block.alpha[10 * 40 + 11]);
    // An empty map counts as success when writing to a layer, while reading with one returns -1 in
    // the test above.
    EXPECT_EQ(UPSLayerProcs::PSSetImageRect(suite(), &controller, &block.rect, &port, Map(0), VRect{110, 210, 140, 240},
                                            0, 0),
              0);
}

TEST_F(CopyProcedures, ImageRectanglesRefuseToReachOutsideTheCallersBlock)
{
    const VRect bounds{0, 0, 100, 100};
    CPILayerPort& port = layer(bounds, 7, true, 3, 8, 64);
    struct Case {
        VRect area;
        int h, v, planes;
        bool shortView;
        const char* why;
    };
    const Case cases[] = {
        {{0, 0, 20, 20}, 15, 0, 3, false, "placed past the right edge"},
        {{0, 0, 20, 20}, 0, -1, 3, false, "placed above the block"},
        {{0, 0, 31, 20}, 0, 0, 3, false, "taller than the block"},
        {{0, 0, 20, 20}, 0, 0, 3, true, "a view narrower than the block"},
    };
    for (const auto& c : cases) {
        CallerBlock block(30, 30, c.planes, true, true);
        // The view then steps 10 bytes per row for a block 30 pixels wide, so its rows would run
        // into one another.
        if (c.shortView)
            block.view[2] = 10;
        EXPECT_EQ(UPSLayerProcs::PSGetImageRect(suite(), &controller, &port, Map(7, 1), &block.rect, c.area, c.h, c.v),
                  -50)
            << c.why;
        block.rect.bounds = VRect{0, 0, 30, 30};
        // Writing takes no placement inside the block, so the offset is added to the area and the
        // same overhang results: 20 columns placed at 15 end at 35 in a block of 30.
        VRect moved{c.area.top + c.v, c.area.left + c.h, c.area.bottom + c.v, c.area.right + c.h};
        EXPECT_EQ(UPSLayerProcs::PSSetImageRect(suite(), &controller, &block.rect, &port, Map(7, 1), moved, 0, 0), -50)
            << c.why;
    }
    // Planes that overlap each other cannot be told apart.
    CallerBlock overlapping(30, 30, 3, true, false);
    // With three planes one byte apart and pixels two bytes apart, plane 2 of pixel 0 and plane 0
    // of pixel 1 are both byte 2.
    overlapping.rect.colBytes = 2;
    EXPECT_EQ(UPSLayerProcs::PSGetImageRect(suite(), &controller, &port, Map(7), &overlapping.rect, VRect{0, 0, 5, 5}, 0,
                                            0),
              -50);
}

} // namespace
} // namespace layerprocstest
