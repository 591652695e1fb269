// The composition kernel against the per-pixel path it replaced: the same
// colorations prepared twice, one filter on each path, must write the same
// bytes for every blend method, background and unknown method, simulation
// type, ink limit, tone curve, space, depth and source plane count, on
// random and on repeating-colour images, with the result cache on and off;
// and the cache must never hand back a result made under another set-up,
// nor keep its place where colours do not repeat.
#include "ColorationImage.h"
#include "ColourTestSupport.h"
#include "NColorChannelFilter.h"
#include "NColoration.h"
#include "NColorationFilter.h"
#include "NColorationFilterKernel.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using TImage = colourtest::TColorationImage;

uint32_t Next(uint64_t& state)
{
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return static_cast<uint32_t>(state >> 16);
}

enum class TFill { kRandom, kRepeating };

// Random samples over the whole range, with the extremes (no ink, full ink)
// mixed in; or a few colours in runs, as a design has them.
void Fill(TImage& image, TFill fill, uint64_t seed)
{
    uint64_t state = seed * 0x9E3779B97F4A7C15ull + 1;
    const uint32_t maximum = image.rect.depth == 16 ? 65535 : 255;
    std::vector<std::vector<uint32_t>> palette(7, std::vector<uint32_t>(image.rect.planes));
    for (auto& colour : palette)
        for (uint32_t& v : colour)
            v = Next(state) % 4 == 0 ? (Next(state) % 2 ? maximum : 0) : Next(state) % (maximum + 1);
    for (uint32_t y = 0; y < image.rect.height; ++y)
        for (uint32_t x = 0; x < image.rect.width; ++x)
            for (uint32_t p = 0; p < image.rect.planes; ++p) {
                uint32_t v = 0;
                if (fill == TFill::kRepeating) {
                    v = palette[((x / 3) + (y / 2) * 5) % palette.size()][p];
                } else {
                    const uint32_t r = Next(state);
                    v = r % 8 == 0 ? maximum : r % 8 == 1 ? 0 : Next(state) % (maximum + 1);
                }
                image.set(x, y, p, v);
            }
}

std::string Gradient(const char* space, const char* full, const char* white)
{
    return std::string("<Gradient Space=\"") + space + "\" MaxIndex=\"255\">" + full + "@0.00;" + white +
           "@255.00</Gradient>";
}

std::string Item(int channel, const char* method, const std::string& gradient, const char* extra = "",
                 const char* inner = "")
{
    return "<ColorationItem ChannelNo=\"" + std::to_string(channel) + "\" Method=\"" + method + "\" " +
           extra + ">" + gradient + inner + "</ColorationItem>";
}

struct TSpace {
    const char* name;
    const char* profile;
    const char* space;
    uint32_t native;
    uint16_t planes; // of the destination
    std::string full[4], white;
};

const TSpace kSpaces[] = {
    {"RGB",
     "@sRGB",
     "RGB",
     1,
     3,
     {Gradient("RGB", "200,30,40", "255,255,255"), Gradient("RGB", "20,120,200", "255,255,255"),
      Gradient("RGB", "90,60,30", "255,255,255"), Gradient("RGB", "10,200,90", "255,255,255")},
     Gradient("RGB", "230,220,180", "255,255,255")},
    {"CMYK",
     "@EuroscaleCoated",
     "CMYK",
     4,
     4,
     {Gradient("CMYK", "255,0,255,255", "255,255,255,255"),
      Gradient("CMYK", "0,255,255,200", "255,255,255,255"),
      Gradient("CMYK", "255,255,0,230", "255,255,255,255"),
      Gradient("CMYK", "120,60,200,90", "255,255,255,255")},
     Gradient("CMYK", "240,230,250,255", "255,255,255,255")},
    {"LAB",
     "@CIELAB",
     "LAB",
     3,
     3,
     {Gradient("LAB", "128,100,200", "255,128,128"), Gradient("LAB", "60,180,90", "255,128,128"),
      Gradient("LAB", "200,128,40", "255,128,128"), Gradient("LAB", "90,70,160", "255,128,128")},
     Gradient("LAB", "240,130,120", "255,128,128")},
};

// Every method on the source's planes, twice over for some, one item with a
// tone curve of its own, a transparent pigment, an unknown method, an item
// beyond the source's planes, and optionally the background.
std::string Items(const TSpace& s, bool background)
{
    std::string items =
        Item(0, "Multiply", s.full[0]) + Item(1, "Add", s.full[1]) +
        Item(2, "Pigment", s.full[2], "Transparency=\"90\"") + Item(3, "Corrosion", s.full[3]) +
        Item(1, "Multiply", s.full[3], "", "<Curve>0,0;100,160;255,255</Curve>") +
        Item(0, "Pigment", s.full[1]) + Item(2, "Smudge", s.full[0]) + Item(7, "Multiply", s.full[2]);
    if (background)
        items += Item(-2, "Multiply", s.white);
    return items;
}

const char* const kSettings[] = {
    "",
    "SimulationType=\"Production\"",
    "SimulationType=\"ProductionDarken\" DarkPredominance=\"180\"",
    "SimulationType=\"ProductionPigment\"",
    "SimulationType=\"Abstract\"",
    "MaxInk=\"300\" SupportDensity=\"200\"",
    "MaxInk=\"128\" SupportDensity=\"255\" DarkPredominance=\"40\" SortMethod=\"Dark2Light\"",
    "MaxInk=\"400\" SortMethod=\"Light2Dark\"",
};

std::unique_ptr<NColoration> Load(const TSpace& s, const std::string& items, const char* settings)
{
    const std::string text = std::string("<Coloration ") + settings + "><ProfileInfo Alias=\"" + s.profile +
                             "\" Space=\"" + s.space + "\"/>" + items + "</Coloration>";
    NXML xml = colourtest::XmlOf(text);
    return std::make_unique<NColoration>(xml, nullptr, nullptr, 0, nullptr);
}

// The destination bytes of a filter on a path, with the cache as given.
struct TRun {
    std::unique_ptr<NColorationFilter> filter = std::make_unique<NColorationFilter>();
    int32_t prepared = 0;
    TRun(NColoration& coloration, uint32_t native, uint16_t depth, NColorationFilter::TCompositionPath path,
         bool cache)
    {
        prepared = filter->Prepare(&coloration, nullptr, native, depth, 0, 0x7);
        filter->SetCompositionPath(path);
        filter->SetResultCache(cache);
    }
    std::vector<uint8_t> run(TImage& source, uint16_t planes, int32_t& result)
    {
        TImage destination(source.rect.width, source.rect.height, filter->Depth(), planes);
        std::memset(destination.bytes.data(), 0x5A, destination.bytes.size());
        result = filter->Filter(&source.rect, &destination.rect);
        return destination.bytes;
    }
};

TEST(ColorationFilterKernel, WritesThePerPixelPathsBytesForEveryDesign)
{
    using TPath = NColorationFilter::TCompositionPath;
    int compared = 0;
    int cached = 0;
    int prepared = 0;
    for (const TSpace& space : kSpaces)
        for (const char* settings : kSettings)
            for (bool background : {false, true})
                for (uint16_t depth : {8, 16}) {
                    std::unique_ptr<NColoration> coloration = Load(space, Items(space, background), settings);
                    TRun reference(*coloration, space.native, depth, TPath::kPerPixel, false);
                    TRun plain(*coloration, space.native, depth, TPath::kKernel, false);
                    TRun cache(*coloration, space.native, depth, TPath::kKernel, true);
                    SCOPED_TRACE(std::string(space.name) + " [" + settings + "] depth " +
                                 std::to_string(depth) + (background ? " background" : ""));
                    // Some set-ups do not prepare (an Abstract CMYK
                    // coloration): the paths agree on that too.
                    ASSERT_EQ(plain.prepared, reference.prepared);
                    ASSERT_EQ(cache.prepared, reference.prepared);
                    if (reference.prepared != 0)
                        continue;
                    ++prepared;
                    ASSERT_GT(reference.filter->FiltersCount(), 4u);
                    int seed = 0;
                    for (uint16_t planes : {1, 3, 4})
                        for (bool planar : {false, true})
                            for (TFill fill : {TFill::kRandom, TFill::kRepeating}) {
                                SCOPED_TRACE(std::to_string(planes) + " planes" + (planar ? " planar" : "") +
                                             (fill == TFill::kRandom ? " random" : " repeating"));
                                // Two rectangles through the same filters:
                                // the second meets the first one's results.
                                for (int pass = 0; pass < 2; ++pass) {
                                    TImage source(23, 13, depth, planes, planar);
                                    source.rect.left = 5 * pass;
                                    source.rect.top = 3;
                                    Fill(source, fill, static_cast<uint64_t>(++seed));
                                    int32_t r0 = 0, r1 = 0, r2 = 0;
                                    const std::vector<uint8_t> expected =
                                        reference.run(source, space.planes, r0);
                                    ASSERT_EQ(r0, 0);
                                    EXPECT_EQ(plain.run(source, space.planes, r1), expected);
                                    EXPECT_EQ(cache.run(source, space.planes, r2), expected);
                                    EXPECT_EQ(r1, 0);
                                    EXPECT_EQ(r2, 0);
                                    ++compared;
                                }
                            }
                    if (cache.filter->ResultCache().Hits() > 0)
                        ++cached;
                }
    EXPECT_GE(prepared, 80);
    EXPECT_GT(compared, 0);
    // The cache took part where the set-up allows it (RGB and CMYK at 8
    // bits without simulation among them).
    EXPECT_GT(cached, 0);
}

// Rows longer than the kernel's runs of pixels, in every RGB 8-bit set-up,
// planar and interleaved, without the cache and with it.
TEST(ColorationFilterKernel, LongRowsGiveThePerPixelPathsBytes)
{
    using TPath = NColorationFilter::TCompositionPath;
    const TSpace& rgb = kSpaces[0];
    for (const char* settings : kSettings)
        for (bool background : {false, true}) {
            SCOPED_TRACE(std::string("[") + settings + "]" + (background ? " background" : ""));
            std::unique_ptr<NColoration> coloration = Load(rgb, Items(rgb, background), settings);
            TRun reference(*coloration, 1, 8, TPath::kPerPixel, false);
            if (reference.prepared != 0)
                continue;
            TRun plain(*coloration, 1, 8, TPath::kKernel, false);
            TRun cache(*coloration, 1, 8, TPath::kKernel, true);
            for (bool planar : {false, true}) {
                TImage source(613, 3, 8, 4, planar);
                Fill(source, TFill::kRandom, planar ? 21 : 22);
                int32_t r0 = 0, r1 = 0, r2 = 0;
                const std::vector<uint8_t> expected = reference.run(source, 3, r0);
                ASSERT_EQ(r0, 0);
                EXPECT_EQ(plain.run(source, 3, r1), expected);
                EXPECT_EQ(cache.run(source, 3, r2), expected);
            }
        }
}

// A repeating image through a cached filter: results are served from the
// cache, which stays within its slots however large the image.
TEST(ColorationFilterKernel, RepeatingColoursAreServedFromABoundedCache)
{
    using TPath = NColorationFilter::TCompositionPath;
    std::unique_ptr<NColoration> coloration = Load(kSpaces[0], Items(kSpaces[0], false), "");
    TRun reference(*coloration, 1, 8, TPath::kPerPixel, false);
    TRun cache(*coloration, 1, 8, TPath::kKernel, true);
    ASSERT_EQ(cache.prepared, 0);
    TImage source(300, 200, 8, 4);
    Fill(source, TFill::kRepeating, 11);
    int32_t r0 = 0, r1 = 0;
    EXPECT_EQ(cache.run(source, 3, r1), reference.run(source, 3, r0));
    const NColorationFilterCache& results = cache.filter->ResultCache();
    EXPECT_GT(results.Hits(), 0u);
    EXPECT_LE(results.Used(), 7u); // seven colours in the image
    TImage random(300, 200, 8, 4);
    Fill(random, TFill::kRandom, 12);
    EXPECT_EQ(cache.run(random, 3, r1), reference.run(random, 3, r0));
    EXPECT_LE(results.Used(), static_cast<size_t>(NColorationFilterCache::kSlots));
}

// No stale results: a second preparation with another coloration, and a
// channel function replaced by outside code, each start from an empty cache
// (or leave it), and the bytes stay those of the per-pixel path.
TEST(ColorationFilterKernel, TheCacheNeverServesAnotherSetUp)
{
    using TPath = NColorationFilter::TCompositionPath;
    const TSpace& rgb = kSpaces[0];
    std::unique_ptr<NColoration> first = Load(rgb, Item(0, "Multiply", rgb.full[0]), "");
    std::unique_ptr<NColoration> second = Load(rgb, Item(0, "Add", rgb.full[1]), "");
    TImage source(64, 16, 8, 3);
    Fill(source, TFill::kRepeating, 5);

    NColorationFilter cached;
    ASSERT_EQ(cached.Prepare(first.get(), nullptr, 1, 8, 0, 0x7), 0);
    TImage out(64, 16, 8, 3);
    ASSERT_EQ(cached.Filter(&source.rect, &out.rect), 0);
    ASSERT_GT(cached.ResultCache().Used(), 0u);

    // Prepared again with another coloration: the same colours, other results.
    ASSERT_EQ(cached.Prepare(second.get(), nullptr, 1, 8, 0, 0x7), 0);
    EXPECT_EQ(cached.ResultCache().Used(), 0u);
    ASSERT_EQ(cached.Filter(&source.rect, &out.rect), 0);
    TRun reference(*second, 1, 8, TPath::kPerPixel, false);
    int32_t result = 0;
    EXPECT_EQ(out.bytes, reference.run(source, 3, result));

    // A channel's colour function replaced from outside: the results of the
    // old function are not used, and the outside function is called for
    // every pixel (its results are not kept either).
    static int calls = 0;
    calls = 0;
    const auto outside = [](uint32_t, uint32_t, uint8_t* d, uint32_t planeBytes, uint32_t*, int32_t*, double,
                            uint32_t, const void*, const void**, int32_t x, int32_t) {
        ++calls;
        d[0] = static_cast<uint8_t>(x);
        d[planeBytes] = 7;
    };
    ASSERT_EQ(cached.FiltersCount(), 1u);
    cached.FiltersAddr()[0]->SetColorFilter(outside);
    const uint64_t clears = cached.ResultCache().Clears();
    ASSERT_EQ(cached.Filter(&source.rect, &out.rect), 0);
    EXPECT_EQ(calls, 64 * 16);
    for (uint32_t x = 0; x < 64; ++x)
        EXPECT_EQ(out.bytes[x * 3], static_cast<uint8_t>(x)) << x;
    // Another function in the slot: the bytes are the per-pixel path's with
    // the same function, not the results kept from before the change.
    cached.FiltersAddr()[0]->SetColorFilter(UChannelPixel::_atomicColor_FilterMultiply_RGB8_FN);
    reference.filter->FiltersAddr()[0]->SetColorFilter(UChannelPixel::_atomicColor_FilterMultiply_RGB8_FN);
    ASSERT_EQ(cached.Filter(&source.rect, &out.rect), 0);
    EXPECT_EQ(out.bytes, reference.run(source, 3, result));
    EXPECT_EQ(cached.ResultCache().Clears(), clears);
}

// Float (XYZ) compositions of RGB designs with several items, among them
// items with a tone curve of their own or the coloration's, prepare and
// write the per-pixel path's bytes on the kernel too.
TEST(ColorationFilterKernel, AbstractCompositionsWithToneCurvesPrepareAndMatchThePerPixelPath)
{
    using TPath = NColorationFilter::TCompositionPath;
    const TSpace& rgb = kSpaces[0];
    const std::string colorationCurve = "<Curve>0,0;128,90;255,255</Curve>";
    for (const char* settings :
         {"SimulationType=\"Abstract\"", "SimulationType=\"Abstract\" SortMethod=\"Dark2Light\""})
        for (uint16_t depth : {8, 16}) {
            std::vector<uint8_t> withoutShared;
            for (bool shared : {false, true}) {
                SCOPED_TRACE(std::string("[") + settings + "] depth " + std::to_string(depth) +
                             (shared ? " coloration curve" : ""));
                std::unique_ptr<NColoration> coloration =
                    Load(rgb, Items(rgb, true) + (shared ? colorationCurve : ""), settings);
                TRun reference(*coloration, rgb.native, depth, TPath::kPerPixel, false);
                TRun kernel(*coloration, rgb.native, depth, TPath::kKernel, false);
                ASSERT_EQ(reference.prepared, 0);
                ASSERT_EQ(kernel.prepared, 0);
                EXPECT_EQ(reference.filter->ComputationDepth(), 32);
                ASSERT_GT(reference.filter->FiltersCount(), 4u);
                for (uint16_t planes : {1, 3, 4}) {
                    TImage source(23, 13, depth, planes);
                    Fill(source, TFill::kRandom, planes + depth);
                    int32_t r0 = -1, r1 = -1;
                    const std::vector<uint8_t> expected = reference.run(source, rgb.planes, r0);
                    ASSERT_EQ(r0, 0);
                    EXPECT_EQ(kernel.run(source, rgb.planes, r1), expected) << planes << " planes";
                    EXPECT_EQ(r1, 0);
                    // The coloration's curve reaches the channels without one.
                    if (planes == 4 && !shared)
                        withoutShared = expected;
                    if (planes == 4 && shared) {
                        EXPECT_NE(expected, withoutShared);
                    }
                }
            }
        }
}

// The runs' loops of every width this processor has (the plain ones, AVX2,
// AVX-512) write the per-pixel path's bytes: rows of widths around the wide
// loops' groups of 16 and the runs' 256 pixels, sources of three and four
// interleaved planes and planar ones, every blend the wide loops take under
// free and tight ink limits, with the cache off and on (the cache then gives
// way to the runs within a row), starting from white or from a copy of the
// source.
TEST(ColorationFilterKernel, EveryWidthOfRunLoopsWritesThePerPixelPathsBytes)
{
    using TPath = NColorationFilter::TCompositionPath;
    struct TRestore {
        ~TRestore() { SetWidestColorationRunLoops(TColorationRunLoops::kAvx512); }
    } restore;
    std::set<TColorationRunLoops> available;
    for (TColorationRunLoops widest :
         {TColorationRunLoops::kPlain, TColorationRunLoops::kAvx2, TColorationRunLoops::kAvx512})
        available.insert(SetWidestColorationRunLoops(widest));
    if (available.size() < 2)
        GTEST_SKIP() << "the processor has no wide loops for the runs";

    const TSpace& rgb = kSpaces[0];
    const std::string items = Item(0, "Multiply", rgb.full[0]) + Item(1, "Add", rgb.full[1]) +
                              Item(2, "Pigment", rgb.full[2], "Transparency=\"90\"") +
                              Item(0, "Corrosion", rgb.full[3]) +
                              Item(1, "Multiply", rgb.full[3], "", "<Curve>0,0;100,160;255,255</Curve>") +
                              Item(2, "Pigment", rgb.full[1]);
    for (const char* settings : {"", "MaxInk=\"300\" SupportDensity=\"200\"",
                                 "MaxInk=\"128\" SupportDensity=\"255\" DarkPredominance=\"40\"",
                                 "CopySource=\"Y\" UseSourceProfile=\"Y\""})
        for (bool background : {false, true}) {
            std::unique_ptr<NColoration> coloration =
                Load(rgb, items + (background ? Item(-2, "Multiply", rgb.white) : ""), settings);
            TRun reference(*coloration, 1, 8, TPath::kPerPixel, false);
            ASSERT_EQ(reference.prepared, 0);
            uint64_t seed = 40;
            for (uint32_t width : {1u, 15u, 16u, 17u, 31u, 33u, 255u, 256u, 257u, 529u})
                for (uint16_t planes : {3, 4})
                    for (bool planar : {false, true})
                        for (TFill fill : {TFill::kRandom, TFill::kRepeating}) {
                            TImage source(width, 5, 8, planes, planar);
                            Fill(source, fill, ++seed);
                            int32_t r0 = -1;
                            const std::vector<uint8_t> expected = reference.run(source, 3, r0);
                            ASSERT_EQ(r0, 0);
                            for (TColorationRunLoops loops : available)
                                for (bool cache : {false, true}) {
                                    SCOPED_TRACE(std::string("[") + settings + "]" +
                                                 (background ? " background" : "") + " width " +
                                                 std::to_string(width) + ", " + std::to_string(planes) +
                                                 (planar ? " planar" : "") + " planes, loops " +
                                                 std::to_string(static_cast<int>(loops)) +
                                                 (cache ? ", cache" : ""));
                                    ASSERT_EQ(SetWidestColorationRunLoops(loops), loops);
                                    TRun kernel(*coloration, 1, 8, TPath::kKernel, cache);
                                    ASSERT_EQ(kernel.prepared, 0);
                                    int32_t r1 = -1;
                                    EXPECT_EQ(kernel.run(source, 3, r1), expected);
                                    EXPECT_EQ(r1, 0);
                                }
                        }
        }
}

// The cache steps aside, within the first rows, where colours do not
// repeat, and keeps serving where they do; the choice follows from what the
// cache met alone (two filters on the same image look up the same pixels)
// and the bytes stay the per-pixel path's either way.
TEST(ColorationFilterKernel, TheCacheStepsAsideWhereColoursDoNotRepeat)
{
    using TPath = NColorationFilter::TCompositionPath;
    const TSpace& rgb = kSpaces[0];
    for (const char* settings : {"", "SimulationType=\"ProductionDarken\" DarkPredominance=\"180\""}) {
        SCOPED_TRACE(settings);
        std::unique_ptr<NColoration> coloration = Load(rgb, Items(rgb, true), settings);
        TRun reference(*coloration, 1, 8, TPath::kPerPixel, false);
        ASSERT_EQ(reference.prepared, 0);
        constexpr uint32_t kWidth = 512, kHeight = 64;
        for (TFill fill : {TFill::kRandom, TFill::kRepeating}) {
            const bool random = fill == TFill::kRandom;
            SCOPED_TRACE(random ? "random" : "repeating");
            TImage source(kWidth, kHeight, 8, 3);
            Fill(source, fill, 77);
            int32_t r0 = -1;
            const std::vector<uint8_t> expected = reference.run(source, 3, r0);
            ASSERT_EQ(r0, 0);
            uint64_t found[2] = {}, missed[2] = {};
            for (int i = 0; i < 2; ++i) {
                TRun cached(*coloration, 1, 8, TPath::kKernel, true);
                int32_t r1 = -1;
                EXPECT_EQ(cached.run(source, 3, r1), expected);
                EXPECT_EQ(r1, 0);
                found[i] = cached.filter->ResultCache().Hits();
                missed[i] = cached.filter->ResultCache().Misses();
            }
            EXPECT_EQ(found[0], found[1]);
            EXPECT_EQ(missed[0], missed[1]);
            if (random) {
                // At most a few windows of lookups out of 32768 pixels.
                EXPECT_LE(found[0] + missed[0], 4096u);
            } else {
                // Seven colours in runs of three: every run of a colour is
                // looked up in the cache, to the last row.
                EXPECT_LE(missed[0], 7u);
                EXPECT_GE(found[0] + missed[0], kWidth * kHeight / 3 - kHeight);
            }
        }
    }
}

} // namespace
