/*
 * Checks the static colour drawing functions of the drawer class in two ways: by painting into an
 * offscreen and reading single pixels back, and by having the filter variant write into raw pixel
 * blocks whose untouched bytes stay recognisable. The functions that list a colour's components as
 * captions and values are checked on the returned elements. The gap logic compares each swatch
 * with the colour held in the static sGapLastColor, so the tests that depend on it set that state
 * themselves. Where a drawer is used, it is ended before the pixels are read.
 */
#include "CStConvertColor.h"
#include "LayoutPixels.h"
#include "NDrawer.h"
#include "NOffscreen.h"
#include "ULayoutFilterColorDrawer.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

using layouttest::Pixel;
using Drawer = ULayoutFilterColorDrawer;

namespace {

// Pixels are compared as alpha, red, green, blue, so the first number is opacity: opaque black is
// 255, 0, 0, 0, while four zeros mean that nothing was painted.
const std::array<int, 4> kRed{255, 255, 0, 0};
const std::array<int, 4> kBlack{255, 0, 0, 0};
const std::array<int, 4> kWhite{255, 255, 255, 255};
const std::array<int, 4> kClear{0, 0, 0, 0};

// Zeroes the static last gap colour on entry and again on exit, so a test neither inherits the
// colour of an earlier one nor passes its own on, even when an assertion returns early. Declare it
// before the first call that may use the gap.
struct GapReset {
    GapReset() { std::memset(Drawer::sGapLastColor, 0, 4); }
    ~GapReset() { std::memset(Drawer::sGapLastColor, 0, 4); }
};

// A 3-plane 8-bit or 16-bit pixel block of w x h at (top, left).
struct Block {
    // Lays the samples out interleaved and fills them with 0xEE, so a byte that was never written
    // can be told from a written 0 or 255. A 2 x 2 block with 3 planes of 16 bits has 2 bytes per
    // sample, 6 per pixel, 12 per row and 24 in all.
    Block(int w, int h, int planes, int depth, int top = 0, int left = 0)
        : bytes(size_t(w) * size_t(h) * size_t(planes) * size_t(depth / 8), 0xEE)
    {
        rect.version = 3;
        rect.depth = int16_t(depth);
        rect.bounds = {top, left, top + h, left + w};
        rect.loPlane = 0;
        rect.hiPlane = int16_t(planes - 1);
        rect.planeBytes = depth / 8;
        rect.colBytes = planes * rect.planeBytes;
        rect.rowBytes = rect.colBytes * w;
        for (int i = 0; i < qelTypes::kMaxPlanes; ++i)
            rect.planeMap[i] = int16_t(i);
        // The rectangle points into this object's own vector, so a copied Block would still refer
        // to the bytes of the original. Keep blocks as locals and pass only the address of rect.
        rect.data = bytes.data();
    }
    // Coordinates count from the block's first pixel, not from bounds: in a block placed at top
    // 10, left 20, at(0, 0) is the pixel in row 10, column 20.
    const uint8_t* at(int x, int y) const { return bytes.data() + y * rect.rowBytes + x * rect.colBytes; }
    std::vector<uint8_t> bytes;
    qelTypes::TImageRect rect{};
};

} // namespace

TEST(LayoutFilterColorDrawer, GapOnlyForAColourCloseToThePreviousSwatch)
{
    CStConvertColor converter;
    GapReset reset;
    const qelTypes::VRect rect{0, 0, 20, 30};
    // Lab colours against the last gap colour (0, 0, 0): distance 10 exactly.
    const unsigned char dark[4] = {6, 8, 0, 0};
    unsigned char gap[4];
    short gapSpace = -1;
    qelTypes::VRect strip{};
    // The distance is sqrt(6 x 6 + 8 x 8) = 10, and a limit of 10 gives no gap while 11 does: the
    // colour must be strictly closer than the limit.
    EXPECT_EQ(Drawer::Gap1Color(rect, dark, 3, 4, 0, 10, gap, &gapSpace, &strip, nullptr), 0);
    EXPECT_EQ(Drawer::Gap1Color(rect, dark, 3, 4, 0, 11, gap, &gapSpace, &strip, nullptr), Drawer::kGapLeft);
    EXPECT_EQ(gapSpace, 0);
    EXPECT_EQ(std::memcmp(gap, Drawer::whiteGapRGBFilterColor, 4), 0);
    // With a gap width of 4 and no gap height the strip runs down the left side, 4 wide and the
    // full 20 high. A dark colour gets the white strip.
    EXPECT_EQ(strip.right, 4);
    EXPECT_EQ(strip.bottom, 20);
    // No gap sizes, no gap.
    EXPECT_EQ(Drawer::Gap1Color(rect, dark, 3, 0, 0, 100, gap, &gapSpace, &strip, nullptr), 0);

    // A light colour gets a black strip; with both sizes the top strip.
    const unsigned char light[4] = {200, 128, 128, 0};
    // Only the first component differs, 200 against 190, so the distance is 10 and lies below the
    // limit of 20 passed next.
    Drawer::sGapLastColor[0] = 190;
    Drawer::sGapLastColor[1] = 128;
    Drawer::sGapLastColor[2] = 128;
    EXPECT_EQ(Drawer::Gap1Color(rect, light, 3, 4, 3, 20, gap, &gapSpace, &strip, nullptr), Drawer::kGapTop);
    EXPECT_EQ(std::memcmp(gap, Drawer::blackGapRGBFilterColor, 4), 0);
    EXPECT_EQ(strip.bottom, 3);
    EXPECT_EQ(strip.right, 30);
}

TEST(LayoutFilterColorDrawer, SwatchWithBothGapSizesKeepsItsWidth)
{
    CStConvertColor converter;
    GapReset reset;
    NOffscreen o(30, 20, 0);
    NDrawer* d = o.BeginDrawer();
    const unsigned char red[4] = {255, 0, 0, 0};
    // Red is far from black Lab: make the last colour red so the gap applies.
    unsigned char lab[4] = {255, 0, 0, 0};
    // Converts in place from space 0 (RGB) to space 3 (Lab), because the last gap colour is
    // compared in Lab. Storing the raw RGB bytes would give a distance without meaning.
    CStConvertColor::ConvertColor(lab, 0, 3, nullptr, nullptr, -1, -1, nullptr, -1, -1, false, -1, nullptr);
    std::memcpy(Drawer::sGapLastColor, lab, 4);
    // A gap width of 4 and a gap height of 3 are both given, so the top strip should win and take
    // rows 0 to 2.
    Drawer::Draw1Color(d, Rect{0, 0, 20, 30}, red, 0, 4, 3, 20, false, nullptr, Drawer::TTarget{},
                       Drawer::TProof{});
    o.EndDrawer(d);
    layouttest::SavePng(o);
    // The top strip is the gap (red is light: black); below it the swatch
    // spans the whole width, its left edge unmoved.
    EXPECT_EQ(Pixel(o, 15, 1), kBlack);
    // Column 1 would lie inside a left strip 4 wide, so red here shows that the gap width was not
    // cut off as well.
    EXPECT_EQ(Pixel(o, 1, 10), kRed);
    EXPECT_EQ(Pixel(o, 28, 18), kRed);
}

TEST(LayoutFilterColorDrawer, SplitSwatchControlPointsAndPainting)
{
    CStConvertColor converter;
    GapReset reset;
    NOffscreen o(40, 20, 0);
    NDrawer* d = o.BeginDrawer();
    const unsigned char red[4] = {255, 0, 0, 0};
    const unsigned char blue[4] = {0, 0, 255, 0};
    // Two colours split the square along the diagonal from lower left to upper right, the first
    // colour taking the upper left part.
    Drawer::PaintRect(d, NRect<long>{0, 0, 20, 20}, red, 0, blue, 0, nullptr, nullptr);
    // Rect lists top, left, bottom, right, so the control points fill columns 20 to 29 in two
    // halves and columns 30 to 39 below each other's full height. The value picks the paint: 255
    // gives black, 0 gives white, and 128 leaves the area untouched.
    Drawer::Draw1CtrlPt(d, Rect{0, 20, 10, 30}, 255);
    Drawer::Draw1CtrlPt(d, Rect{10, 20, 20, 30}, 0);
    Drawer::Draw1CtrlPt(d, Rect{0, 30, 20, 40}, 128);
    o.EndDrawer(d);
    layouttest::SavePng(o);
    // The two samples share row 10 and lie on either side of the diagonal: 2 + 10 is below 20, 18
    // + 10 is above it.
    EXPECT_EQ(Pixel(o, 2, 10), kRed);                                     // upper-left half
    EXPECT_EQ(Pixel(o, 18, 10), (std::array<int, 4>{255, 0, 0, 255}));   // lower-right triangle
    EXPECT_EQ(Pixel(o, 25, 5), kBlack);
    EXPECT_EQ(Pixel(o, 25, 15), kWhite);
    EXPECT_EQ(Pixel(o, 35, 10), kClear);
}

TEST(LayoutFilterColorDrawer, CompositionValues)
{
    CStConvertColor converter;
    NOffscreen o(10, 10, 0);
    NDrawer* d = o.BeginDrawer();
    struct Case {
        std::array<float, 4> colour;
        short space, composition;
        int precision;
        std::vector<std::string> values;
    };
    // Each row gives the colour, its own space, the space to show (-1 keeps the colour's own), the
    // number of decimals and the expected texts. The bytes C2 B0 are the degree sign in UTF-8. In
    // the CMYK row a stored 1 means no ink, so 1, 0, 1, 0.5 reads as 0, 100, 0 and 50 percent.
    const Case cases[] = {
        {{1, 0, 0, 0}, 0, 1, 0, {"0\xC2\xB0", "100%", "100%"}},   // HSB of red
        {{0.5f, 0.5f, 0.5f, 0}, 0, 1, 0, {"0\xC2\xB0", "0%", "50%"}}, // mid grey
        {{1, 0, 1, 0.5f}, 2, 2, 0, {"0%", "100%", "0%", "50%"}},   // CMYK stored as 1 - ink
        {{50, -20, 30, 0}, 3, -1, 1, {"50.0", "-20.0", "30.0"}},
        {{1, 0, 0, 0}, 0, 0, 0, {"255", "0", "0"}},
    };
    for (const Case& c : cases) {
        Drawer::TComposition comp;
        comp.space = c.composition;
        comp.precision = c.precision;
        // The colour comes either as floats in the second argument or as bytes in the third, with
        // the other one null.
        const auto elements =
            Drawer::CompositionElements(d, c.colour.data(), nullptr, c.space, nullptr, Drawer::TTarget{}, comp, nullptr);
        // A fatal check, because the loop below indexes the expected values by the number of
        // elements returned.
        ASSERT_EQ(elements.size(), c.values.size());
        for (size_t i = 0; i < elements.size(); ++i)
            EXPECT_EQ(elements[i].value, c.values[i]) << c.space << " " << i;
    }
    // The 8-bit form: integers.
    Drawer::TComposition comp;
    comp.space = 3;
    // Bytes map to Lab ranges: 255 becomes L 100, and the other two components are offset by 128,
    // so 128 reads as 0 and 0 as -128.
    const unsigned char lab[4] = {255, 128, 0, 0};
    const auto elements = Drawer::CompositionElements(d, nullptr, lab, 3, nullptr, Drawer::TTarget{}, comp, nullptr);
    ASSERT_EQ(elements.size(), 3u);
    EXPECT_EQ(elements[0].value, "100");
    EXPECT_EQ(elements[1].value, "0");
    EXPECT_EQ(elements[2].value, "-128");
    EXPECT_EQ(elements[0].caption, "L:");
    o.EndDrawer(d);
}

TEST(LayoutFilterColorDrawer, InkCompositionsListInksByArrangementAndCompactness)
{
    CStConvertColor converter;
    NOffscreen o(10, 10, 0);
    NDrawer* d = o.BeginDrawer();
    qelTypes::TRipInkLevels levels{};
    qelTypes::TRipInkColors inks{};
    inks.count = 3;
    std::strcpy(inks.shortNames[0], "C");
    std::strcpy(inks.shortNames[1], "M");
    std::strcpy(inks.shortNames[2], "Y");
    // Index 1 is left at the zero of the value initialisation, which makes M the ink without
    // coverage that the cases below look for.
    levels.levels[0] = 255;
    levels.levels[2] = 128;
    struct Case {
        int arrangement;
        bool compact;
        std::vector<std::string> captions;
        std::vector<bool> values;
    };
    // The compact flag works in opposite directions. In arrangement 2 it drops the ink at zero,
    // and without it M keeps its caption but has no value. In arrangement 1 it lists M with a
    // value, and without it M is left out.
    const Case cases[] = {
        {2, true, {"C:", "Y:"}, {true, true}},
        {2, false, {"C:", "M:", "Y:"}, {true, false, true}},
        {1, false, {"C:", "Y:"}, {true, true}},
        {1, true, {"C:", "M:", "Y:"}, {true, true, true}},
    };
    const float colour[4] = {1, 1, 1, 0};
    for (const Case& c : cases) {
        Drawer::TComposition comp;
        // With -1 no other space is asked for, which is why the last check below can fall back to
        // the colour's own RGB.
        comp.space = -1;
        comp.inksOn = true;
        comp.levels = &levels;
        comp.inks = &inks;
        comp.arrangement = c.arrangement;
        comp.compact = c.compact;
        const auto elements = Drawer::CompositionElements(d, colour, nullptr, 0, nullptr, Drawer::TTarget{}, comp, nullptr);
        ASSERT_EQ(elements.size(), c.captions.size()) << c.arrangement << c.compact;
        for (size_t i = 0; i < elements.size(); ++i) {
            EXPECT_EQ(elements[i].caption, c.captions[i]);
            EXPECT_EQ(elements[i].hasValue, c.values[i]);
        }
    }
    // Levels scaled for the ink step: (255 x (255 - 0) + 255) >> 8 = 255.
    Drawer::TComposition comp;
    comp.space = -1;
    comp.inksOn = true;
    comp.levels = &levels;
    comp.inks = &inks;
    comp.precision = 0;
    auto elements = Drawer::CompositionElements(d, colour, nullptr, 0, nullptr, Drawer::TTarget{}, comp, nullptr);
    EXPECT_EQ(elements[0].value, "255");
    // The same formula with a step of 255 gives (255 x (255 - 255) + 255) >> 8 = 0, so the full
    // ink reads as 0.
    comp.inkStep = 255;
    elements = Drawer::CompositionElements(d, colour, nullptr, 0, nullptr, Drawer::TTarget{}, comp, nullptr);
    EXPECT_EQ(elements[0].value, "0");
    // Without ink colours the colour's own space is shown.
    comp.inks = nullptr;
    // The levels are still set and inksOn is still true, so the null ink colours alone cause the
    // fallback.
    elements = Drawer::CompositionElements(d, colour, nullptr, 0, nullptr, Drawer::TTarget{}, comp, nullptr);
    ASSERT_EQ(elements.size(), 3u);
    EXPECT_EQ(elements[0].caption, "R:");
    o.EndDrawer(d);
}

TEST(LayoutFilterColorDrawer, CompositionTextDrawsOnlyInKnownArrangements)
{
    CStConvertColor converter;
    const float colour[4] = {1, 0, 0, 0};
    for (int arrangement : {1, 2, 3}) {
        // A new offscreen for each arrangement, since the ink box is measured over the whole
        // picture and earlier text would enlarge it.
        NOffscreen o(120, 60, 0);
        NDrawer* d = o.BeginDrawer();
        Drawer::TComposition comp;
        comp.space = 0;
        comp.arrangement = arrangement;
        comp.fontName = "Helvetica";
        comp.fontSize = 10;
        Drawer::Draw1Composition(d, Rect{0, 0, 60, 120}, colour, 0, nullptr, Drawer::TTarget{}, comp);
        o.EndDrawer(d);
        layouttest::SavePng(o, "_" + std::to_string(arrangement));
        const layouttest::InkBox box = layouttest::Ink(o);
        if (arrangement == 3) {
            // A top of -1 is the ink box of an empty picture: arrangement 3 is unknown and draws
            // no text.
            EXPECT_EQ(box.top, -1);
        } else {
            EXPECT_GE(box.top, 0);
            // Three lines in the vertical arrangement, one row otherwise.
            if (arrangement == 2)
                EXPECT_GT(box.bottom - box.top, 20);
            else
                EXPECT_LT(box.bottom - box.top, 14);
        }
    }
}

TEST(LayoutFilterColorDrawer, FilterWritesExactPixelsByDestinationDepth)
{
    CStConvertColor converter;
    GapReset reset;
    const float red[4] = {1, 0, 0, 0};
    // 8-bit RGB destination at (10, 20): the rectangle moved by the origin and clipped.
    Block rgb(8, 6, 3, 8, 10, 20);
    // The rectangle is top, left, bottom, right, and the 2 and 1 after it shift it right by 2 and
    // down by 1.
    Drawer::Filter1Color(&rgb.rect, 3, qelTypes::VRect{8, 16, 12, 26}, 2, 1, red, 0, 0, 0, 20, nullptr,
                         Drawer::TTarget{}, Drawer::TTarget{});
    // Rows 9..12 and columns 18..27 after the origin, clipped to 10..12 and 20..27.
    EXPECT_EQ(rgb.at(0, 0)[0], 255);
    EXPECT_EQ(rgb.at(0, 0)[1], 0);
    // Block pixel (7, 2) is column 27, row 12, the last one inside both the moved rectangle and
    // the block. The next check looks at row 13, just below the rectangle, which keeps its fill.
    EXPECT_EQ(rgb.at(7, 2)[0], 255);
    EXPECT_EQ(rgb.at(0, 3)[0], 0xEE);

    // 16-bit Lab destination: the signed 16-bit Lab form, L 100 at 32767.
    Block lab(2, 2, 3, 16);
    const float labColour[4] = {100, 0, 0, 0};
    Drawer::Filter1Color(&lab.rect, 9, qelTypes::VRect{0, 0, 2, 2}, 0, 0, labColour, 3, 0, 0, 20, nullptr,
                         Drawer::TTarget{}, Drawer::TTarget{});
    uint16_t l = 0;
    // Copied out byte by byte, since the buffer holds plain bytes and reading it through a
    // uint16_t pointer would break the aliasing rules. L is the first plane of the pixel.
    std::memcpy(&l, lab.at(1, 1), 2);
    EXPECT_EQ(l, 32767);

    // 32-bit destination: nothing written.
    Block wide(2, 2, 3, 32);
    Drawer::Filter1Color(&wide.rect, 3, qelTypes::VRect{0, 0, 2, 2}, 0, 0, red, 0, 0, 0, 20, nullptr,
                         Drawer::TTarget{}, Drawer::TTarget{});
    EXPECT_EQ(wide.bytes[0], 0xEE);

    // A gap strip is left unwritten (black after black Lab).
    Drawer::sGapLastColor[0] = 0;
    Drawer::sGapLastColor[1] = 128;
    Drawer::sGapLastColor[2] = 128;
    Block gap(6, 2, 3, 8);
    const float black[4] = {0, 0, 0, 0};
    // A gap width of 2 reserves columns 0 and 1. Unlike the drawing path, which paints its strip,
    // the filter leaves these pixels as they were and starts the black at column 2.
    Drawer::Filter1Color(&gap.rect, 3, qelTypes::VRect{0, 0, 2, 6}, 0, 0, black, 0, 2, 0, 20, nullptr,
                         Drawer::TTarget{}, Drawer::TTarget{});
    EXPECT_EQ(gap.at(1, 0)[0], 0xEE);
    EXPECT_EQ(gap.at(2, 0)[0], 0);
}
