// The colour sampler's earlier generations, called directly on one-pixel
// designs: the layered method routines, the weighted averages, the coverage
// mixes and the trial routines, byte for byte.

#include "CStConvertColor.h"
#include "ColorSamplerTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using samplertest::Colour;
using samplertest::Flat;
using samplertest::Levels;
using samplertest::Record;
using samplertest::Table;
using Bytes = std::vector<uint8_t>;
using samplertest::Routine;

// These numbers go in as the first argument of Slot and select how a layer is combined. Its second
// argument is the design channel the slot reads: 0 and up match positions in a case's values, -2
// marks a background that reads no channel, and -1 marks a slot the routine ignores.
constexpr int kDisable = 1, kAdd = 2, kMultiply = 3, kPigment = 4, kCorrosion = 5;
constexpr int kRGB = 0, kCMYK = 2;

// Entry j is (j, 255 - j, 0, 0).
Table Ramp()
{
    // 256 entries of four bytes. Because no two entries are alike, the painted pixel reveals which
    // entry was looked up: (10, 245, 0) can only be entry 10. The ground cases below depend on
    // this.
    Table t(1024);
    for (int j = 0; j < 256; ++j) {
        t[size_t(4 * j)] = uint8_t(j);
        t[size_t(4 * j + 1)] = uint8_t(255 - j);
    }
    return t;
}

// One painted pixel and its expectation. values holds one byte per design channel, counted
// inversely: 0 is full ink and 255 is none. expected holds one byte per output plane, so its
// length has to match planes.
struct TCase {
    std::string what;
    Routine routine;
    int planes;
    // Runs on a fresh record before painting. A lambda that captures by reference works here only
    // because RunCases finishes while the captured tables are still in scope.
    std::function<void(Record&)> fill;
    Bytes values;
    Bytes expected;
};

// Lab cases pass three planes and therefore get a kRGB record; it is the routine under test that
// makes the result Lab, not the record.
void RunCases(const std::vector<TCase>& cases)
{
    for (const TCase& c : cases) {
        // A new record per case keeps settings such as maxInk or a predominance from leaking into
        // the next one.
        Record record(c.planes == 4 ? kCMYK : kRGB, 0);
        c.fill(record);
        // EXPECT rather than ASSERT, so one failing case does not hide those after it; c.what
        // tells which case failed.
        EXPECT_EQ(samplertest::PaintPixel(record, c.routine, c.values, c.planes), c.expected) << c.what;
    }
}

const Table kCyan = Flat({0, 255, 255, 0});
const Table kYellow = Flat({255, 255, 0, 0});
// The fourth byte is filled as well, so the same table can show whether a routine handles the
// fourth plane.
const Table kLight = Flat({200, 200, 200, 200});
const Table kDark = Flat({100, 100, 100, 100});

// A grey table at every level: each entry the same factor.
struct GreyTables {
    // Owns the numbers, while a record holds only raw pointers into them. The object must
    // therefore outlive every paint that uses an attached record.
    std::vector<std::vector<double>> tables;
    explicit GreyTables(double factor) : tables(256, std::vector<double>(256, factor)) {}
    void Attach(Record& r)
    {
        for (int g = 0; g < 256; ++g)
            r.d.greyTables[g] = tables[size_t(g)].data();
    }
};

} // namespace

TEST(ColorSamplerLayered, LaysTheChannelsByTheirMethods)
{
    // Static for two reasons: the tables stay alive while records point at them, and the lambda
    // below can use the object without capturing it.
    static GreyTables half(0.5);
    const auto V1 = &CColorSamplerIF::FilterByteV1;
    const auto V2 = &CColorSamplerIF::FilterByteRGBV2;
    const auto V8 = &CColorSamplerIF::FilterByteRGBMethodV8;
    const auto V8cmyk = &CColorSamplerIF::FilterByteCMYKMethodV8;
    const auto V8lab = &CColorSamplerIF::FilterByteLabMethodV8;
    RunCases({
        {"empty", V1, 3, [](Record&) {}, {}, {255, 255, 255}},
        {"Add of cyan and yellow",
         V1,
         3,
         [](Record& r) {
             // Add sums the two layers and subtracts 255 per byte: (0, 255, 255) and (255, 255, 0)
             // give (0, 255, 0).
             r.Slot(kAdd, 0, kCyan);
             r.Slot(kAdd, 1, kYellow);
         },
         {0, 0},
         {0, 255, 0}},
        {"Multiply",
         V1,
         3,
         [](Record& r) {
             // Multiply takes the product over 255, rounded up: 200 * 100 / 255 = 78.4 gives 79.
             // Truncation would give 78, so the case also pins the rounding.
             r.Slot(kMultiply, 0, kLight);
             r.Slot(kMultiply, 1, kDark);
         },
         {0, 0},
         {79, 79, 79}},
        {"the grey tables correct a second layer",
         V1,
         3,
         [](Record& r) {
             // The bare product would be 79 again, which is 176 short of white. The factor 0.5
             // halves that distance: 255 - 88 = 167.
             r.Slot(kMultiply, 0, kDark);
             r.Slot(kMultiply, 1, kLight);
             half.Attach(r);
         },
         {0, 0},
         {167, 167, 167}},
        {"a slot without ink still sets the value before",
         V1,
         3,
         [](Record& r) {
             // The middle channel is 255, so its layer has no ink and its 9s leave no trace. The
             // last layer is added to the first: 200 + 100 - 255 = 45.
             r.d.forePredominance = 0;
             r.Slot(kMultiply, 0, kLight);
             r.Slot(kMultiply, 1, Flat({9, 9, 9, 0}));
             r.Slot(kAdd, 2, kDark);
         },
         {0, 255, 0},
         {45, 45, 45}},
        {"Pigment blends toward the solid colour",
         V1,
         3,
         [](Record& r) {
             // A value of 128 means 127 parts of ink. Each byte moves from white by that share,
             // truncated: for 100 it is 155 * 127 / 255 = 77, and 255 - 77 = 178.
             r.Slot(kPigment, 0, Flat({0, 100, 200, 0}));
         },
         {128},
         {128, 178, 228}},
        {"background Corrosion where no ink",
         V1,
         3,
         [](Record& r) {
             // Together with the next case this pins Corrosion as a replacement: the background
             // shows only where the layer has no ink. Under full ink the result is the plain 200,
             // not a product with the background.
             r.Slot(kCorrosion, -2, Flat({10, 20, 30, 0}));
             r.Slot(kMultiply, 0, kLight);
         },
         {255},
         {10, 20, 30}},
        {"background Corrosion under ink",
         V1,
         3,
         [](Record& r) {
             r.Slot(kCorrosion, -2, Flat({10, 20, 30, 0}));
             r.Slot(kMultiply, 0, kLight);
         },
         {0},
         {200, 200, 200}},
        {"background Pigment at the coverage",
         V1,
         3,
         [](Record& r) {
             // The background is looked up at the layer's coverage of 128, not at full ink. Each
             // byte ends at 128/255 of the layer colour, so 200 gives 100, 100 gives 50 and 50
             // gives 25.
             r.Slot(kPigment, -2, Levels());
             r.Slot(kMultiply, 0, Flat({200, 100, 50, 0}), 128);
         },
         {0},
         {100, 50, 25}},
        {"disabled and ignored slots",
         V1,
         3,
         [](Record& r) {
             // Either slot would darken the pixel to 200 if it were painted, so white proves that
             // both were passed over.
             r.Slot(kDisable, 0, kLight);
             r.Slot(kMultiply, -1, kLight);
         },
         {0},
         {255, 255, 255}},
        {"CMYK: three planes only",
         V1,
         4,
         [](Record& r) { r.Slot(kMultiply, 0, kLight); },
         {0},
         {200, 200, 200, 0x5A}},
        // The ink of the second generation divides by 255, the eighth's
        // table rounds up.
        {"support density, divided",
         V2,
         3,
         [](Record& r) {
             // The ink is 200 * 100 / 255 = 78.4. Truncated to 78 it leaves 255 - 78 = 177;
             // rounded up to 79 it leaves the 176 of the next case.
             r.d.supportDensity = 100;
             r.Slot(kMultiply, 0, Levels(), 200);
         },
         {0},
         {177, 177, 177}},
        {"support density, rounded",
         V8,
         3,
         [](Record& r) {
             r.d.supportDensity = 100;
             r.Slot(kMultiply, 0, Levels(), 200);
         },
         {0},
         {176, 176, 176}},
        {"ink limit: the first solid slot",
         V2,
         3,
         [](Record& r) {
             // Both layers together would give 79, as in the Multiply case. The 200 shows that the
             // first was kept and the second dropped.
             r.d.maxInk = 510;
             r.Slot(kMultiply, 0, kLight);
             r.Slot(kMultiply, 1, kDark);
         },
         {0, 0},
         {200, 200, 200}},
        {"ink limit: none",
         V8,
         3,
         [](Record& r) {
             // At 255 even the first solid layer is dropped, and the pixel stays white.
             r.d.maxInk = 255;
             r.Slot(kMultiply, 0, kLight);
             r.Slot(kMultiply, 1, kDark);
         },
         {0, 0},
         {255, 255, 255}},
        {"CMYK Multiply",
         V8cmyk,
         4,
         [](Record& r) {
             // Here the fourth plane is multiplied like the others, whereas FilterByteV1 left it
             // at the filler byte 0x5A.
             r.Slot(kMultiply, 0, kLight);
             r.Slot(kMultiply, 1, kDark);
         },
         {0, 0},
         {79, 79, 79, 79}},
        {"CMYK empty", V8cmyk, 4, [](Record&) {}, {}, {255, 255, 255, 255}},
        {"Lab empty", V8lab, 3, [](Record&) {}, {}, {255, 128, 128}},
        {"Lab Add: chroma fills the room",
         V8lab,
         3,
         [](Record& r) {
             // Lightness adds as in RGB and stops at zero: 100 + 150 - 255 is below it. Chroma
             // counts as an offset from the neutral 128, and the second offset gets only its share
             // of the room left: 72 + 32 * (128 - 72) / 128 = 86, hence 214. A plain sum would
             // give 232.
             r.Slot(kAdd, 0, Flat({100, 200, 60, 0}));
             r.Slot(kAdd, 1, Flat({150, 160, 100, 0}));
         },
         {0, 0},
         {0, 214, 46}},
        {"Lab Add with predominance: the offsets are scaled first",
         V8lab,
         3,
         [](Record& r) {
             // The first layer is drawn toward paper by 128/255 before the second is added. Its
             // lightness 100 becomes 177, and 177 + 150 - 255 = 72. Its chroma offset 72 becomes
             // 36, and 36 + 32 * (128 - 36) / 128 = 59 gives 187.
             r.d.backPredominance = 128;
             r.Slot(kAdd, 0, Flat({100, 200, 60, 0}));
             r.Slot(kAdd, 1, Flat({150, 160, 100, 0}));
         },
         {0, 0},
         {72, 187, 74}},
    });
}

TEST(ColorSamplerLayered, RecordsOfAnotherVersionArePaintedByTheFirstGeneration)
{
    // Goes through Paint, which picks the routine from the record, instead of naming one. The
    // expected pixel is the one FilterByteV1 gives for the same two layers.
    for (int version : {0, 1, 3}) {
        Record record(kRGB, 0);
        record.d.version = version;
        record.Slot(kAdd, 0, kCyan);
        record.Slot(kAdd, 1, kYellow);
        filtertest::Block design(1, 1, 2, true);
        const samplertest::Painted p = samplertest::Paint(record, design, 3);
        EXPECT_EQ(p.result, 0) << version;
        EXPECT_EQ(p.pixels, (Bytes{0, 255, 0})) << version;
    }
}

TEST(ColorSamplerLayered, EveryPixelOfEveryLayoutAndBandIsPaintedAlike)
{
    // A 5 x 3 design of two planes under an older record: planar or
    // interleaved, on one band task or three, each pixel equals the pixel
    // painted alone.
    Record record(kRGB, 0);
    // Makes Paint choose the first generation, so that its output can be compared with direct
    // calls of FilterByteV1 below.
    record.d.version = 1;
    record.d.backPredominance = 100;
    record.Slot(kMultiply, 0, Levels());
    record.Slot(kAdd, 1, Flat({40, 120, 220, 0}), 200);
    for (bool planar : {true, false})
        for (int tasks : {1, 3}) {
            filtertest::Block design(5, 3, 2, planar);
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < 5; ++x) {
                    // Both formulas stay within a byte: plane 0 runs from 0 to 188 and plane 1
                    // from 255 down to 81. No two pixels share a plane 0 value, so a shifted or
                    // swapped pixel reads different input.
                    design.at(x, y, 0) = uint8_t(17 * x + 60 * y);
                    design.at(x, y, 1) = uint8_t(255 - 40 * x - 7 * y);
                }
            const samplertest::Painted p = samplertest::Paint(record, design, 3, planar, tasks);
            // ASSERT, because the slices below index into p.pixels and make sense only after a
            // successful paint.
            ASSERT_EQ(p.result, 0);
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < 5; ++x) {
                    const Bytes alone = samplertest::PaintPixel(record, &CColorSamplerIF::FilterByteV1,
                                                                design.pixel(x, y, 2), 3);
                    // The painted bytes are read as packed rows of five three-byte pixels for both
                    // layouts; pixel (2, 1) starts at 3 * (5 + 2) = 21.
                    EXPECT_EQ(
                        Bytes(p.pixels.begin() + 3 * (5 * y + x), p.pixels.begin() + 3 * (5 * y + x) + 3),
                        alone)
                        << x << "," << y << " planar " << planar << " tasks " << tasks;
                }
        }
}

TEST(ColorSamplerWeighted, MixesTheSolidColoursWithTheSupport)
{
    const auto LabV2 = &CColorSamplerIF::FilterByteLabV2;
    const auto LabV3 = &CColorSamplerIF::FilterByteLabV3;
    const auto LabV4 = &CColorSamplerIF::FilterByteLabV4;
    const auto CMYKV2 = &CColorSamplerIF::FilterByteCMYKV2;
    const auto CMYKV3 = &CColorSamplerIF::FilterByteCMYKV3;
    const auto CMYKV4 = &CColorSamplerIF::FilterByteCMYKV4;
    const Table cyan = Flat({0, 255, 255, 255}), magenta = Flat({255, 0, 255, 255});
    // The inner lambda outlives this call, so it must hold copies; a reference to dark would
    // dangle. In CMYK 255 is a plane without ink. At dark 0 each plane keeps its own ink, giving
    // (0, 0, 255, 255), where an average would leave both half inked. At 255 only the magenta
    // remains.
    auto twoInks = [=](int dark) {
        return [=](Record& r) {
            r.d.darkPredominance = dark;
            r.Slot(kAdd, 0, cyan);
            r.Slot(kAdd, 1, magenta);
        };
    };
    RunCases({
        {"Lab running average: equal lightness",
         LabV2,
         3,
         [](Record& r) {
             // Lightness 255 means zero darkness for both colours, so darkness cannot serve as a
             // weight. The expected result is the plain mean: (100 + 150) / 2 = 125 and (200 + 50)
             // / 2 = 125.
             r.Slot(kAdd, 0, Flat({255, 100, 200, 0}));
             r.Slot(kAdd, 1, Flat({255, 150, 50, 0}));
         },
         {0, 0},
         {255, 125, 125}},
        {"Lab running average: by darkness",
         LabV2,
         3,
         [](Record& r) {
             // The weights are the distances from lightness 255, here 155 and 55. Lightness
             // becomes (155 * 100 + 55 * 200) / 210 = 126.2, stored as 126; the chroma bytes use
             // the same weights, 136.9 being cut to 136.
             r.Slot(kAdd, 0, Flat({100, 150, 130, 0}));
             r.Slot(kMultiply, 1, Flat({200, 100, 120, 0}));
         },
         {0, 0},
         {126, 136, 127}},
        {"Lab running average: empty", LabV2, 3, [](Record&) {}, {}, {255, 128, 128}},
        {"Lab cover: one solid slot",
         LabV3,
         3,
         [](Record& r) {
             r.Slot(kAdd, 0, Flat({60, 150, 70, 0}));
         },
         {0},
         {60, 150, 70}},
        {"Lab cover: a limit below one channel takes the ink",
         LabV3,
         3,
         [](Record& r) {
             // The ink is only 50 and thus below the limit of 200, yet paper comes out: a limit
             // under one full channel of 255 removes the layer altogether.
             r.d.maxInk = 200;
             r.Slot(kAdd, 0, Flat({60, 150, 70, 0}));
         },
         {205},
         {255, 128, 128}},
        {"Lab cover: without predominance the weights are the inks",
         LabV3,
         3,
         [](Record& r) {
             // Equal inks give equal weights whatever the lightness: (100 + 200) / 2 = 150, where
             // weighting by darkness gave 126. The odd 121 pins truncation, since 125.5 becomes
             // 125.
             r.Slot(kAdd, 0, Flat({100, 150, 130, 0}));
             r.Slot(kAdd, 1, Flat({200, 100, 121, 0}));
         },
         {0, 0},
         {150, 125, 125}},
        {"Lab, fourth generation: the solid colour counts once more",
         LabV4,
         3,
         [](Record& r) {
             r.Slot(kAdd, 0, Flat({60, 150, 70, 0}));
         },
         {0},
         {30, 75, 35}},
        {"CMYK cover: one solid slot",
         CMYKV2,
         4,
         [](Record& r) {
             r.Slot(kAdd, 0, Flat({0, 100, 200, 50}));
         },
         {0},
         {0, 100, 200, 50}},
        {"CMYK cover: half ink under the limit",
         CMYKV2,
         4,
         [](Record& r) {
             // A limit of one full channel leaves a single half-inked layer alone. With ink 128
             // the byte for 100 is 255 - 155 * 128 / 255 = 177.2, stored as 177.
             r.d.maxInk = 255;
             r.Slot(kAdd, 0, Flat({0, 100, 200, 50}));
         },
         {127},
         {127, 177, 227, 152}},
        {"CMYK darkness: empty", CMYKV3, 4, [](Record&) {}, {}, {255, 255, 255, 255}},
        {"CMYK darkness: one solid slot",
         CMYKV3,
         4,
         [](Record& r) {
             r.Slot(kAdd, 0, Flat({0, 100, 200, 50}));
         },
         {0},
         {0, 100, 200, 50}},
        {"CMYK darkness: both inks", CMYKV3, 4, twoInks(0), {0, 0}, {0, 0, 255, 255}},
        {"CMYK darkness: the darker wins", CMYKV3, 4, twoInks(255), {0, 0}, {255, 0, 255, 255}},
        {"CMYK two stages: both inks", CMYKV4, 4, twoInks(0), {0, 0}, {0, 0, 255, 255}},
        {"CMYK two stages: the darker wins", CMYKV4, 4, twoInks(255), {0, 0}, {255, 0, 255, 255}},
    });
}

TEST(ColorSamplerCoverage, SharesOverlapsByPredominanceAndDarkness)
{
    const Table red = Flat({200, 40, 10, 0}), grey = Flat({100, 100, 100, 0});
    // Red counts as the darker colour. At dark 0 the result is the plain mean (150, 70, 55), at
    // 255 it is red itself, and at 100 it lies between. Mode 1 shifts it slightly further toward
    // red in the sixth generation and changes nothing in the fifth.
    auto two = [=](int dark, int mode) {
        return [=](Record& r) {
            r.d.darkPredominance = dark;
            r.d.darkMode = mode;
            r.Slot(kAdd, 0, red);
            r.Slot(kMultiply, 1, grey);
        };
    };
    // Coverage 128 takes 55 * 128 / 255 = 27.6 off white in the first byte. The dividing
    // generation cuts this to 27 and gives 228; the rounding one takes 28 and gives 227.
    auto half = [=](Record& r) { r.Slot(kAdd, 0, red, 128); };
    const auto V5 = &CColorSamplerIF::FilterByteRGBV5, V6 = &CColorSamplerIF::FilterByteRGBV6;
    const auto V7 = &CColorSamplerIF::FilterByteRGBV7, V8 = &CColorSamplerIF::FilterByteRGBProductionV8;
    std::vector<TCase> cases = {
        {"darkness shared", V5, 3, two(100, 0), {0, 0}, {163, 63, 45}},
        {"the dark mode ignored before the sixth generation", V5, 3, two(100, 1), {0, 0}, {163, 63, 45}},
        {"the dark mode scales by the darker colour", V6, 3, two(100, 1), {0, 0}, {165, 62, 43}},
        {"the darker takes the overlap", V7, 3, two(255, 0), {0, 0}, {200, 40, 10}},
        {"partial cover, divided", V5, 3, half, {0}, {228, 148, 133}},
        {"partial cover, rounded", V7, 3, half, {0}, {227, 147, 132}},
        {"averages through the reciprocal table", V8, 3, two(0, 0), {0, 0}, {150, 70, 55}},
        {"the ground alone", V8, 3, [](Record& r) { r.Slot(kAdd, -2, Ramp()); }, {}, {0, 255, 0}},
        {"the ground moves with the ink",
         V8,
         3,
         [](Record& r) {
             // The ink table is all 255, so the layer itself adds no colour and the pixel shows
             // the ground entry. Without ink that was entry 0 of Ramp; coverage 80 moves the
             // lookup to entry 10, which reads (10, 245, 0).
             r.Slot(kPigment, -2, Ramp());
             r.Slot(kAdd, 0, Table(1024, 255), 80);
         },
         {0},
         {10, 245, 0}},
    };
    // What every generation shares.
    for (Routine rgb : {V5, V6, V7, V8}) {
        cases.push_back({"empty", rgb, 3, [](Record&) {}, {}, {255, 255, 255}});
        cases.push_back(
            {"one solid slot", rgb, 3, [=](Record& r) { r.Slot(kAdd, 0, red); }, {0}, {200, 40, 10}});
        cases.push_back({"no ink", rgb, 3, [=](Record& r) { r.Slot(kAdd, 0, red); }, {255}, {255, 255, 255}});
    }
    // FilterByteRGBProductionV8 is left out because the list above already holds the same mix for
    // it.
    for (int gen = 5; gen <= 7; ++gen) {
        const Routine rgb = gen == 5 ? V5 : gen == 6 ? V6 : V7;
        cases.push_back({"averages without predominance", rgb, 3, two(0, 0), {0, 0}, {150, 70, 55}});
    }
    for (Routine cmyk : {&CColorSamplerIF::FilterByteCMYKV5, &CColorSamplerIF::FilterByteCMYKV6,
                         &CColorSamplerIF::FilterByteCMYKV7, &CColorSamplerIF::FilterByteCMYKProductionV8}) {
        cases.push_back({"CMYK empty", cmyk, 4, [](Record&) {}, {}, {255, 255, 255, 255}});
        cases.push_back({"CMYK one solid slot",
                         cmyk,
                         4,
                         [](Record& r) {
                             r.Slot(kAdd, 0, Flat({0, 100, 200, 50}));
                         },
                         {0},
                         {0, 100, 200, 50}});
    }
    RunCases(cases);
}

TEST(ColorSamplerCoverage, LabMixesAreCompletedWithPaper)
{
    // The lambdas below capture this by reference, so it has to stay in scope until RunCases
    // returns.
    const Table blue = Flat({60, 150, 70, 0});
    for (Routine lab : {&CColorSamplerIF::FilterByteLabV5, &CColorSamplerIF::FilterByteLabV6,
                        &CColorSamplerIF::FilterByteLabV7, &CColorSamplerIF::FilterByteLabProductionV8}) {
        RunCases({
            {"empty", lab, 3, [](Record&) {}, {}, {255, 128, 128}},
            {"one solid slot", lab, 3, [&](Record& r) { r.Slot(kAdd, 0, blue); }, {0}, {60, 150, 70}},
            {"half ink over paper",
             lab,
             3,
             [&](Record& r) { r.Slot(kAdd, 0, blue, 128); },
             {0},
             {157, 139, 98}},
        });
    }
    // The ground under a Lab mix: lightness multiplied, chroma laid over it.
    RunCases({{"Lab ground alone",
               &CColorSamplerIF::FilterByteLabProductionV8,
               3,
               [](Record& r) {
                   // With no layer above, the ground meets bare paper: lightness 200 times 255 /
                   // 255 stays 200, and the chroma offsets 22 and -28 are laid over neutral.
                   r.Slot(kAdd, -2, Flat({200, 150, 100, 0}));
               },
               {},
               {200, 150, 100}}});
}

TEST(ColorSamplerCoverage, TotalsPastTheReciprocalTableAreDividedTruly)
{
    // Eight solid inks of one colour with no ink limit: the total grows past
    // 1024 through the overlaps, and the mix stays that colour.
    const Colour ink{30, 120, 200, 60};
    for (Routine cmyk : {&CColorSamplerIF::FilterByteCMYKProductionV8, &CColorSamplerIF::FilterByteCMYKV7}) {
        Record record(kCMYK, 1);
        // Far above the 8 * 255 = 2040 that eight solid inks can reach, so the limit never reduces
        // them.
        record.d.maxInk = 100000;
        for (int s = 0; s < 8; ++s)
            record.Slot(kAdd, 0, Flat(ink));
        // All eight slots read channel 0, so this single zero gives each of them full ink.
        const Bytes pixel = samplertest::PaintPixel(record, cmyk, {0}, 4);
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(pixel[size_t(k)], ink[size_t(k)], 1) << k;
    }
}

TEST(ColorSamplerCoverage, TheVectorRoutinesWriteNothing)
{
    // The slot has full ink and would paint cyan if anything were written; the pixel keeps the
    // filler byte 0x5A instead.
    Record record(kRGB, 1);
    record.Slot(kAdd, 0, kCyan);
    for (Routine vec : {&CColorSamplerIF::FilterByteRGBVecV7, &CColorSamplerIF::FilterByteRGBVecV8})
        EXPECT_EQ(samplertest::PaintPixel(record, vec, {0}, 3), (Bytes{0x5A, 0x5A, 0x5A}));
}

TEST(ColorSamplerTrial, TriesOtherOverlapModels)
{
    CStConvertColor converter;
    const auto rgb = &CColorSamplerIF::FilterByteRGBProductionV9_TEST;
    const auto polar = &CColorSamplerIF::FilterByteLabProductionV9_TEST;
    const auto math = &CColorSamplerIF::FilterByteLabPureMathV9_TEST;
    // For backPredominance 255 is the setting without effect, while for darkPredominance above it
    // is 0. At 100 the first colour comes through unchanged.
    auto arithmetic = [](int back) {
        return [=](Record& r) {
            r.d.backPredominance = back;
            r.Slot(kAdd, 0, Flat({100, 138, 128, 0}));
            r.Slot(kAdd, 1, Flat({150, 128, 118, 0}));
        };
    };
    RunCases({
        {"RGB empty", rgb, 3, [](Record&) {}, {}, {255, 255, 255}},
        {"RGB one solid slot",
         rgb,
         3,
         [](Record& r) {
             r.Slot(kAdd, 0, Flat({200, 40, 10, 0}));
         },
         {0},
         {200, 40, 10}},
        {"RGB: the ground shows through paper",
         rgb,
         3,
         [](Record& r) { r.Slot(kAdd, -2, Ramp()); },
         {},
         {0, 255, 0}},
        {"RGB: the overlap is the product",
         rgb,
         3,
         [](Record& r) {
             // Both slots say Add, which in the layered routines would give 200 + 100 - 255 = 45.
             // This routine multiplies the overlap whatever the method, with the same 79 as
             // Multiply.
             r.Slot(kAdd, 0, kLight);
             r.Slot(kAdd, 1, kDark);
         },
         {0, 0},
         {79, 79, 79}},
        {"Lab empty", polar, 3, [](Record&) {}, {}, {255, 128, 128}},
        {"Lab one solid slot",
         polar,
         3,
         [](Record& r) {
             r.Slot(kAdd, 0, Flat({60, 150, 70, 0}));
         },
         {0},
         {60, 150, 70}},
        {"Lab: the darker lightness, the stronger chroma, the hue between",
         polar,
         3,
         [](Record& r) {
             // As offsets from 128 the colours are (40, 0) and (0, 30): chroma 40 and 30, a right
             // angle apart. The result takes lightness 100 and chroma 40 at 45 degrees, so each
             // offset is 40 * 0.707 = 28 and each byte 156.
             r.Slot(kAdd, 0, Flat({100, 168, 128, 0}));
             r.Slot(kAdd, 1, Flat({150, 128, 158, 0}));
         },
         {0, 0},
         {100, 156, 156}},
        {"arithmetic: empty", math, 3, [](Record&) {}, {}, {255, 128, 128}},
        {"arithmetic: without predominance", math, 3, arithmetic(255), {0, 0}, {150, 137, 117}},
        {"arithmetic: with predominance the first stays", math, 3, arithmetic(100), {0, 0}, {100, 138, 128}},
    });
}

TEST(ColorSamplerTrial, PartialCoverIsLightenedInHSB)
{
    CStConvertColor converter;
    const Colour red{220, 60, 30, 0};
    Record record(kRGB, 1);
    record.Slot(kAdd, 0, Flat(red), 128); // coverage 128
    const Bytes pixel =
        samplertest::PaintPixel(record, &CColorSamplerIF::FilterByteRGBProductionV9_TEST, {0}, 3);
    // The expectation is built by converting this buffer in place to HSB, changing it, and
    // converting it back, so the order of the steps matters.
    uint8_t hsb[4] = {red[0], red[1], red[2], 0};
    ASSERT_TRUE(CStConvertColor::ConvertColor(hsb, 0, 1, nullptr, nullptr, -1, -1, nullptr, -1, -1, false, -1,
                                              nullptr));
    // Saturation shrinks to the covered share of 128/255, while hue in the first byte is left
    // alone.
    hsb[1] = uint8_t(hsb[1] * 128 / 255);
    // Brightness rises by the uncovered share, 127/255 of its distance to 255. For this red it
    // starts at the largest channel, 220, and becomes 220 + 17 = 237.
    hsb[2] = uint8_t(hsb[2] + (255 - hsb[2]) * 127 / 255);
    ASSERT_TRUE(CStConvertColor::ConvertColor(hsb, 1, 0, nullptr, nullptr, -1, -1, nullptr, -1, -1, false, -1,
                                              nullptr));
    EXPECT_EQ(pixel, (Bytes{hsb[0], hsb[1], hsb[2]}));
    // Guards against an empty pass in which the lightening does nothing and both sides are simply
    // the solid red.
    EXPECT_NE(pixel, (Bytes{red[0], red[1], red[2]}));
}

TEST(ColorSamplerEarlier, EveryRoutineRefusesAnImpossibleCount)
{
    Record record(kRGB, 0);
    // Set once for the whole loop: each routine must refuse this count with -50 before it touches
    // the output. The list is kept by hand, so a new routine is covered only once it is added; the
    // two vector routines are not in it.
    record.d.channelCount = 58;
    for (Routine routine : {&CColorSamplerIF::FilterByteV1,
                            &CColorSamplerIF::FilterByteRGBV2,
                            &CColorSamplerIF::FilterByteRGBMethodV8,
                            &CColorSamplerIF::FilterByteLabMethodV8,
                            &CColorSamplerIF::FilterByteCMYKMethodV8,
                            &CColorSamplerIF::FilterByteLabV2,
                            &CColorSamplerIF::FilterByteCMYKV2,
                            &CColorSamplerIF::FilterByteLabV3,
                            &CColorSamplerIF::FilterByteCMYKV3,
                            &CColorSamplerIF::FilterByteLabV4,
                            &CColorSamplerIF::FilterByteCMYKV4,
                            &CColorSamplerIF::FilterByteRGBV5,
                            &CColorSamplerIF::FilterByteLabV5,
                            &CColorSamplerIF::FilterByteCMYKV5,
                            &CColorSamplerIF::FilterByteRGBV6,
                            &CColorSamplerIF::FilterByteLabV6,
                            &CColorSamplerIF::FilterByteCMYKV6,
                            &CColorSamplerIF::FilterByteRGBV7,
                            &CColorSamplerIF::FilterByteLabV7,
                            &CColorSamplerIF::FilterByteCMYKV7,
                            &CColorSamplerIF::FilterByteRGBProductionV8,
                            &CColorSamplerIF::FilterByteLabProductionV8,
                            &CColorSamplerIF::FilterByteCMYKProductionV8,
                            &CColorSamplerIF::FilterByteRGBProductionV9_TEST,
                            &CColorSamplerIF::FilterByteLabProductionV9_TEST,
                            &CColorSamplerIF::FilterByteLabPureMathV9_TEST}) {
        // Four output planes give the CMYK routines room as well, and the 0x5A filling makes any
        // stray write visible.
        filtertest::Block design(1, 1, 1, false), out(1, 1, 4, false, 8, 3, 0x5A);
        CColorSamplerIF filter;
        // The filter is handed the address of the record's data, so the record is declared outside
        // the loop and outlives every filter.
        filter.SetFilterData(reinterpret_cast<char*>(&record.d));
        qelTypes::VRect rect{0, 0, 1, 1};
        // The routine is called directly instead of through PaintPixel because the return code
        // itself is under test.
        EXPECT_EQ((filter.*routine)(&design.rect, &out.rect, &rect, &rect), -50);
        for (uint8_t b : out.bytes)
            ASSERT_EQ(b, 0x5A);
    }
}
