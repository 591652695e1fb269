// The weighted-mix production routines of the colour sampler's current
// generation, called directly on one-pixel designs.

#include "ColorSamplerTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using samplertest::Colour;
using samplertest::Flat;
using samplertest::Record;
using Bytes = std::vector<uint8_t>;

// Entry j of the ground's table is (j, 255 - j, 0).
samplertest::Table Ramp()
{
    samplertest::Table t(1024);
    for (int j = 0; j < 256; ++j) {
        t[size_t(4 * j)] = uint8_t(j);
        t[size_t(4 * j + 1)] = uint8_t(255 - j);
    }
    return t;
}

// The one pixel painted from a design whose planes hold `values`.
Bytes PaintOne(Record& record, const Bytes& values, int planes, bool lab = false)
{
    return samplertest::PaintPixel(record,
                                   lab           ? &CColorSamplerIF::FilterByteLabProductionV9
                                   : planes == 4 ? &CColorSamplerIF::FilterByteCMYKProductionV9
                                                 : &CColorSamplerIF::FilterByteRGBProductionV9,
                                   values, planes);
}

} // namespace

TEST(ColorSamplerProduction, MixesTheSolidColoursOfTheInks)
{
    struct Case {
        const char* what;
        int planes;
        std::function<void(Record&)> fill;
        Bytes values;
        Bytes expected;
    };
    const Colour red{200, 40, 10, 0};
    const Case cases[] = {
        {"no slots: paper", 3, [](Record&) {}, {}, {255, 255, 255}},
        {"no slots, CMYK: paper", 4, [](Record&) {}, {}, {255, 255, 255, 255}},
        {"one solid ink shows its colour", 3,
         [&](Record& r) {
             r.d.maxInk = 510;
             r.Slot(2, 0, Flat(red));
         },
         {0}, {200, 40, 10}},
        {"an ink limit of one solid ink leaves paper", 3,
         [&](Record& r) {
             r.d.maxInk = 255;
             r.Slot(2, 0, Flat(red));
         },
         {0}, {255, 255, 255}},
        {"no ink at that value", 3, [&](Record& r) { r.Slot(2, 0, Flat(red)); }, {255}, {255, 255, 255}},
        {"the ground alone shows entry 0", 3, [](Record& r) { r.Slot(4, -2, Ramp()); }, {}, {0, 255, 0}},
        {"a disabled or ignored slot lays nothing", 3,
         [&](Record& r) {
             r.Slot(1, 0, Flat(red));
             r.Slot(2, -1, Flat(red));
         },
         {0}, {255, 255, 255}},
    };
    for (const Case& c : cases) {
        Record record(c.planes == 4 ? 2 : 0, 1);
        c.fill(record);
        EXPECT_EQ(PaintOne(record, c.values, c.planes), c.expected) << c.what;
    }
}

TEST(ColorSamplerProduction, TheGroundMovesAlongItsTableWithTheInkLaid)
{
    // A white ink laying 80 over the ground: every 8 of ink move the ground
    // one entry along its table.
    Record record(0, 1);
    record.Slot(4, -2, Ramp());
    record.Slot(2, 0, samplertest::Table(1024, 255), 80);
    const Bytes pixel = PaintOne(record, {0}, 3);
    // The ink is white, so the mix stays paper over its 80 of 255 and the
    // ground's entry 10 = (10, 245, 0) shows through.
    EXPECT_EQ(pixel, (Bytes{10, 245, 0}));
}

TEST(ColorSamplerProduction, TotalsPastTheReciprocalTableAreDividedTruly)
{
    // Eight solid inks of one colour with no ink limit: the ink total grows
    // past 1024 through the overlaps, and the mix stays that colour.
    Record record(2, 1);
    record.d.maxInk = 100000;
    const Colour ink{30, 120, 200, 60};
    for (int s = 0; s < 8; ++s)
        record.Slot(2, 0, Flat(ink));
    const Bytes pixel = PaintOne(record, {0}, 4);
    for (int k = 0; k < 4; ++k)
        EXPECT_NEAR(pixel[size_t(k)], ink[size_t(k)], 1) << k;
}

TEST(ColorSamplerProduction, LabMixesAreCompletedWithPaper)
{
    struct Case {
        const char* what;
        std::function<void(Record&)> fill;
        Bytes values;
        Bytes expected;
    };
    const Colour blue{60, 150, 70, 0};
    const Case cases[] = {
        {"no slots: paper", [](Record&) {}, {}, {255, 128, 128}},
        {"one solid ink shows its colour", [&](Record& r) { r.Slot(2, 0, Flat(blue)); }, {0}, {60, 150, 70}},
        {"no ink at that value", [&](Record& r) { r.Slot(2, 0, Flat(blue)); }, {255}, {255, 128, 128}},
    };
    for (const Case& c : cases) {
        Record record(3, 1);
        c.fill(record);
        EXPECT_EQ(PaintOne(record, c.values, 3, true), c.expected) << c.what;
    }
}
