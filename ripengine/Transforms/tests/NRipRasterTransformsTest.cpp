// The repeat, strip cache and blur transforms over small images: the repeat's
// twelve arguments as the transform hands them to the image engine, its
// tiles against libvips' replicate, the cache's strip counts, and the blur
// against libvips' integer Gaussian convolution.
#include "GeometryTestSupport.h"
#include "NRipBlurTransform.h"
#include "NRipCacheTransform.h"
#include "NRipQelRapportTransform.h"

using namespace transformtest;
using geometrytest::Applied;
using geometrytest::MaxDifference;
using geometrytest::Vips;

namespace {

// Pixels per millimetre, the unit in which libvips keeps a resolution: about 2.83.
constexpr double k72dpi = 72 / 25.4;

// Needs a loaded fixture with the repeat as its first transform; for another type the cast gives
// null, and the callers use the result unchecked.
NRipQelRapportTransform* Repeat(TJobFixture& fixture)
{
    return dynamic_cast<NRipQelRapportTransform*>(fixture.manager->GetTransformationsPtr()->front());
}

// Gives an empty string when nothing was reported, so it can be used in a failure message without
// a check.
std::string First(const TCapturedErrors& errors)
{
    return errors.texts.empty() ? std::string() : errors.texts.front();
}

} // namespace

TEST(RepeatTransform, ArgumentsFollowTheElementAndTheObject)
{
    const QelVImage tile = Rgb(300, 40, 0, k72dpi);
    // The braces fill the expected arguments in the order of that type's declaration, so a field
    // inserted there would shift the values in these rows.
    struct Row {
        const char* element;
        const char* object;
        TRipRapportArguments expected;
    };
    // One point is one pixel at the output's and the tile's 72 dpi.
    const Row rows[] = {
        {"direction=\"V\"", "width=\"100\" height=\"50\"", {0, 1, 1, 0, 0, 0, 0, 100, 50, 0, 0, 0}},
        {"direction=\"horizontal\" fraction_high=\"1\" fraction_low=\"3\" repX=\"2\" repY=\"4\"",
         "width=\"100\" height=\"50\"",
         {1, 1, 3, 2, 4, 0, 0, 100, 50, 0, 0, 0}},
        // Bounds of 0 pixels take the source image's size.
        {"direction=\"H\"", "", {1, 1, 1, 0, 0, 0, 0, 300, 40, 0, 0, 0}},
        // Negative inside offsets of an unrotated object wrap by the C
        // remainder plus the tile's size.
        {"direction=\"H\"",
         "width=\"10\" height=\"10\" insideLeft=\"-10\" insideTop=\"-45\"",
         {1, 1, 1, 0, 0, 290, 35, 10, 10, 0, 0, 0}},
        {"direction=\"H\"",
         "width=\"10\" height=\"10\" insideLeft=\"-300\" insideTop=\"-40\"",
         {1, 1, 1, 0, 0, 300, 40, 10, 10, 0, 0, 0}},
        {"direction=\"H\"",
         "width=\"10\" height=\"10\" insideLeft=\"7\" insideTop=\"3\"",
         {1, 1, 1, 0, 0, 7, 3, 10, 10, 0, 0, 0}},
        // A quarter turn swaps the direction and turns the drop over; the
        // inside offset turns with the object and is not wrapped.
        {"direction=\"H\" fraction_high=\"1\" fraction_low=\"3\"",
         "width=\"10\" height=\"10\" rotation=\"90\" insideLeft=\"-4\"",
         {0, 2, 3, 0, 0, 290, -4, 10, 10, 0, 0, 0}},
        {"direction=\"V\" fraction_high=\"10\" fraction_low=\"0\"",
         "width=\"10\" height=\"10\" rotation=\"270\"",
         {1, 30, 0, 0, 0, 0, 30, 10, 10, 0, 0, 0}},
        // Half a turn moves the offset by the tile less the object on both axes.
        {"direction=\"H\"",
         "width=\"10\" height=\"10\" rotation=\"180\" insideLeft=\"5\" insideTop=\"5\"",
         {1, 1, 1, 0, 0, 285, 25, 10, 10, 0, 0, 0}},
        // Gaps are lengths at the tile's resolution; the read-only sizes
        // and offsets change nothing.
        {"direction=\"H\" distanceX=\"1in\" distanceY=\"2\" offsetX=\"-7.5\" width=\"900\" sourceWidth=\"5\"",
         "width=\"10\" height=\"10\"",
         {1, 1, 1, 0, 0, 0, 0, 10, 10, 72, 2, 0}},
    };
    // On the tile of 300 x 40, -45 % 40 is -5 and plus 40 gives 35, while -300 % 300 is 0 and
    // gives 300, a whole tile and not 0. At 90 degrees the drop 1/3 becomes 2/3 and the left
    // offset is 300 - 10 = 290. At 270 a drop of 10 pixels becomes 40 - 10 = 30. At 180 the
    // offsets are 300 - 10 - 5 = 285 and 40 - 10 - 5 = 25.
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.element) + " / " + row.object);
        TJobFixture fixture(std::string("<Rapport ") + row.element + "/>", row.object);
        ASSERT_EQ(fixture.Load(), 0);
        TCapturedErrors errors;
        // Asks for the arguments alone, so the numbers are checked without repeating any pixels.
        const TRipRapportArguments a = Repeat(fixture)->Arguments(tile);
        const TRipRapportArguments& e = row.expected;
        // Compared as two lists, so a failure prints all twelve values side by side. A new
        // argument has to be added to both.
        EXPECT_EQ(
            (std::vector<int32_t>{a.direction, a.fractionHigh, a.fractionLow, a.repeatsAcross, a.repeatsDown,
                                  a.offsetX, a.offsetY, a.width, a.height, a.gapX, a.gapY, a.cache}),
            (std::vector<int32_t>{e.direction, e.fractionHigh, e.fractionLow, e.repeatsAcross, e.repeatsDown,
                                  e.offsetX, e.offsetY, e.width, e.height, e.gapX, e.gapY, e.cache}));
        EXPECT_TRUE(errors.texts.empty()) << First(errors);
    }
}

TEST(RepeatTransform, PlacementScalesTheSizeAndADropInPixels)
{
    const QelVImage tile = Rgb(30, 20, 0, k72dpi);
    TJobFixture fixture("<Rapport direction=\"H\" fraction_high=\"6\" fraction_low=\"0\"/>",
                        "left=\"5\" top=\"2\" width=\"100\" height=\"50\"");
    ASSERT_EQ(fixture.Load(), 0);
    // The matrix is set after loading, and Arguments picks it up without another Refactor: 100 x
    // 50 becomes 200 x 100 and the drop of 6 becomes 12.
    fixture.object->SetGlobalMatrix(QelVTransform(2, 0, 0, 2, 0, 0));
    TRipRapportArguments a = Repeat(fixture)->Arguments(tile);
    EXPECT_EQ(a.width, 200);
    EXPECT_EQ(a.height, 100);
    EXPECT_EQ(a.fractionHigh, 12);
    // A local scale multiplies the drop as well.
    fixture.object->SetLocalMatrix(QelVTransform(1.5, 0, 0, 1.5, 0, 0));
    // Both scales apply to the drop: 6 x 2 x 1.5 = 18.
    a = Repeat(fixture)->Arguments(tile);
    EXPECT_EQ(a.fractionHigh, 18);
    // With a fraction, the drop is a fraction and stays.
    TJobFixture fraction("<Rapport direction=\"H\" fraction_high=\"1\" fraction_low=\"2\"/>",
                         "width=\"100\" height=\"50\"");
    ASSERT_EQ(fraction.Load(), 0);
    fraction.object->SetGlobalMatrix(QelVTransform(2, 0, 0, 2, 0, 0));
    // With a low part of 2 the pair means one half of the tile, which is the same at any scale;
    // only a low part of 0 makes the high part a length.
    EXPECT_EQ(Repeat(fraction)->Arguments(tile).fractionHigh, 1);
}

TEST(RepeatTransform, TheCacheFlagComesFromJobFlag0x800)
{
    const QelVImage tile = Rgb(8, 8, 0, k72dpi);
    TJobFixture fixture("<Rapport direction=\"H\"/>", "width=\"16\" height=\"16\"");
    ASSERT_EQ(fixture.Load(), 0);
    EXPECT_EQ(Repeat(fixture)->Arguments(tile).cache, 0);
    // Set after loading, so the flag must be read on each call and not kept from Refactor.
    fixture.job->SetFlags(0x800);
    EXPECT_EQ(Repeat(fixture)->Arguments(tile).cache, 1);
    // Every bit below 0x800 is set and that one is not, so a test for any nonzero flags would fail
    // here.
    fixture.job->SetFlags(0x7ff);
    EXPECT_EQ(Repeat(fixture)->Arguments(tile).cache, 0);
    // Without a job above the object: 0.
    NRipObject lone("Object", fixture.objectXml.get(), nullptr);
    ASSERT_EQ(lone.NRipBaseObject::Refactor(0, nullptr), 0); // its copy as written, as the fixture's
    // The manager now hangs under an object that has no parent, so the search for a job finds
    // none.
    fixture.manager->SetParent(&lone);
    EXPECT_EQ(Repeat(fixture)->Arguments(tile).cache, 0);
    // The object declared last is destroyed first, so the manager gets its own parent back before
    // the other one goes; otherwise it would be left pointing at a dead object.
    fixture.manager->SetParent(fixture.object.get());
}

TEST(RepeatTransform, TilesSideBySideAsLibvipsReplicates)
{
    const QelVImage tile = Rgb(10, 6, 5, k72dpi);
    TJobFixture fixture("<Rapport direction=\"H\"/>", "width=\"30\" height=\"18\"");
    ASSERT_EQ(fixture.Load(), 0);
    const QelVImage repeated = Applied(fixture, tile);
    ASSERT_TRUE(repeated.isValid());
    // 30 / 10 and 18 / 6 are both 3, so the result is made of whole tiles and can be compared with
    // a plain 3 x 3 replicate.
    const QelVImage expected =
        Vips(tile, [](VipsImage* in, VipsImage** out) { return vips_replicate(in, out, 3, 3, nullptr); });
    // The sizes are checked on their own because equal bytes do not prove an equal shape.
    ASSERT_EQ(repeated.Xsize(), 30);
    ASSERT_EQ(repeated.Ysize(), 18);
    EXPECT_EQ(Bytes(repeated), Bytes(expected));
}

TEST(RepeatTransform, SizesAndGapsThatCannotBeRepeatedFailWithTheirMessage)
{
    const QelVImage tile = Rgb(10, 10, 0, k72dpi);
    struct Row {
        const char* element;
        const char* object;
        const char* message;
    };
    // The width of twenty-one digits must stop at the largest 32-bit value, 2147483647, and not
    // wrap to a small size that would pass. The gap of -2 points is -2 pixels at 72 dpi, and the
    // gap that is not given counts as 0.
    for (const Row& row : {Row{"direction=\"H\"", "width=\"-20\" height=\"10\"",
                               "Rapport size -20 x 10 is not a size that can be repeated"},
                           Row{"direction=\"H\"", "width=\"20000000\" height=\"10\"",
                               "Rapport size 20000000 x 10 is not a size that can be repeated"},
                           Row{"direction=\"H\" distanceX=\"-2\"", "width=\"20\" height=\"10\"",
                               "Rapport gap -2 x 0 must not be negative"},
                           Row{"direction=\"H\"", "width=\"100000000000000000000\" height=\"10\"",
                               "Rapport size 2147483647 x 10 is not a size that can be repeated"}}) {
        SCOPED_TRACE(std::string(row.element) + " / " + row.object);
        TJobFixture fixture(std::string("<Rapport ") + row.element + "/>", row.object);
        // These sizes load without complaint; they are refused only when the transform is applied.
        ASSERT_EQ(fixture.Load(), 0);
        TCapturedErrors errors;
        EXPECT_FALSE(Applied(fixture, tile).isValid());
        EXPECT_EQ(First(errors), std::string("Rapport transformation error: ") + row.message);
    }
}

TEST(RepeatTransform, ASourceTheJobLacksFailsNamingIt)
{
    const QelVImage tile = Rgb(10, 10, 0, k72dpi);
    TJobFixture missing("<Rapport direction=\"H\"/>", "SourceID=\"nowhere\" width=\"20\" height=\"10\"");
    ASSERT_EQ(missing.Load(), 0);
    TCapturedErrors errors;
    QelVImage output;
    // The unknown source is no error while loading. Apply reports it once, without the "Rapport
    // transformation error" prefix that the transform's own messages carry.
    EXPECT_EQ(missing.manager->Apply(tile, output, nullptr), -1);
    EXPECT_FALSE(output.isValid());
    ASSERT_EQ(errors.texts.size(), 1u);
    EXPECT_EQ(errors.texts.front(), "ID not valid: nowhere");
}

TEST(RepeatTransform, WithoutAnObjectTheResultIsEmptyWithoutAMessage)
{
    const QelVImage tile = Rgb(10, 10, 0, k72dpi);
    TCapturedErrors errors;
    // Not under an object's manager.
    NRipQelRapportTransform orphan;
    auto xml = Xml("<Rapport direction=\"H\"/>");
    ASSERT_EQ(orphan.SetData(xml.get()), 0);
    ASSERT_EQ(orphan.Refactor(0, nullptr), 0);
    QelVImage output;
    // Here 1 is the only sign of failure, so a caller has to look at the result and cannot rely on
    // a message.
    EXPECT_EQ(orphan.Link(tile, output), 1);
    EXPECT_TRUE(errors.texts.empty()) << First(errors);
    // Without "direction" it does not load.
    TJobFixture bare("<Rapport/>");
    // Load(false) leaves out Refactor, so the -1 comes from reading the element.
    EXPECT_EQ(bare.Load(false), -1);
}

TEST(CacheTransform, AutomaticCountsFillTheBudgetWithAtLeastTwoStrips)
{
    struct Row {
        int64_t budget, bytes, bands, width, strips;
    };
    // A strip takes bytes x bands x width x 128. The first row has 5120000 bytes a strip, and
    // 734003200 / 5120000 = 143.4 is rounded up to 144. A budget of 0 gives the same count as that
    // budget. In the third row one strip is already larger than the budget, and the minimum of 2
    // applies. The last row is 2.67, rounded up to 3.
    for (const Row& row :
         {Row{734003200, 1, 4, 10000, 144}, Row{0, 1, 4, 10000, 144}, Row{1000, 2, 3, 100000, 2},
          Row{int64_t(1) << 40, 1, 1, 1, (int64_t(1) << 40) / 128},
          // 2 x 12 x 2^24 x 128 bytes does not fit in 32 bits.
          Row{int64_t(1) << 37, 2, 12, int64_t(1) << 24, 3}}) {
        SCOPED_TRACE(row.strips);
        EXPECT_EQ(ripcache::AutomaticStrips(row.budget, row.bytes, row.bands, row.width), row.strips);
    }
}

TEST(CacheTransform, StripsPassThePixelsOnAndNoCacheIsTheInputItself)
{
    const QelVImage input = Rgb(50, 300, 1, k72dpi);
    for (const char* tiles : {"0", "1", "5", "-1"}) {
        SCOPED_TRACE(tiles);
        TJobFixture fixture(std::string("<Cache Tiles=\"") + tiles + "\"/>");
        ASSERT_EQ(fixture.Load(), 0);
        const QelVImage output = Applied(fixture, input);
        ASSERT_TRUE(output.isValid());
        const bool none = std::string(tiles) == "0" || std::string(tiles) == "1";
        // Compares the image pointers: counts of 0 and 1 must hand back the very same image, while
        // 5 and -1 must put a new one in front of it. The pixels are equal in both cases.
        EXPECT_EQ(output.image() == input.image(), none);
        EXPECT_EQ(Bytes(output), Bytes(input));
    }
    // A missing count, 1000 and -2 are refused while loading, so -1 is the one negative value
    // accepted.
    for (const char* list : {"<Cache/>", "<Cache Tiles=\"1000\"/>", "<Cache Tiles=\"-2\"/>"}) {
        TJobFixture fixture(list);
        TCapturedErrors errors;
        EXPECT_EQ(fixture.Load(false), -1) << list;
    }
    // Not refactored: the empty image, no message.
    TJobFixture raw("<Cache Tiles=\"4\"/>");
    ASSERT_EQ(raw.Load(false), 0);
    TCapturedErrors errors;
    QelVImage output;
    // Link is called on the transform itself, so the 1 is its own result and not that of the
    // manager's Apply.
    EXPECT_EQ(raw.manager->GetTransformationsPtr()->front()->Link(input, output), 1);
    EXPECT_TRUE(errors.texts.empty()) << First(errors);
}

TEST(BlurTransform, SigmaDefaultsToThreeAndMatchesLibvipsIntegerConvolution)
{
    const QelVImage input = Rgb(24, 16, 0, k72dpi);
    struct Row {
        const char* radius;
        double sigma;
    };
    // The radius is used as the sigma without conversion. Both "0" and an empty value fall back to
    // 3, and 100 is the largest value accepted.
    for (const Row& row : {Row{"0", 3}, Row{"", 3}, Row{"1.5", 1.5}, Row{"100", 100}}) {
        SCOPED_TRACE(row.radius);
        TJobFixture fixture(std::string("<Blur radius=\"") + row.radius + "\"/>");
        ASSERT_EQ(fixture.Load(), 0);
        const QelVImage blurred = Applied(fixture, input);
        ASSERT_TRUE(blurred.isValid());
        const QelVImage expected = Vips(input, [&](VipsImage* in, VipsImage** out) {
            VipsImage* mask = nullptr;
            // On failure there is no mask to release, so returning at once leaks nothing.
            if (vips_gaussmat(&mask, row.sigma, 0.1, "precision", VIPS_PRECISION_INTEGER, nullptr) != 0)
                return -1;
            const int result = vips_conv(in, out, mask, "precision", VIPS_PRECISION_INTEGER, nullptr);
            // The convolution holds its own reference to the mask, so this one can be dropped
            // before the pixels are computed.
            g_object_unref(mask);
            return result;
        });
        ASSERT_EQ(blurred.Xsize(), expected.Xsize());
        // Samples may differ by one step, which leaves room for rounding but not for a different
        // sigma.
        EXPECT_LE(MaxDifference(blurred, expected), 1);
    }
    // An absent radius is refused although an empty one is accepted, and 100.5 lies just above the
    // limit.
    for (const char* list : {"<Blur radius=\"100.5\"/>", "<Blur radius=\"-1\"/>", "<Blur/>"}) {
        TJobFixture fixture(list);
        TCapturedErrors errors;
        EXPECT_EQ(fixture.Load(false), -1) << list;
    }
}

TEST(BlurTransform, WithoutRefactoredDataTheWholeListStops)
{
    const QelVImage input = Rgb(8, 8);
    TJobFixture fixture("<Invert/><Blur radius=\"1\"/><Invert/>");
    // Loads the three transforms without refactoring them, so that the blur in the middle can be
    // left unprepared.
    ASSERT_EQ(fixture.Load(false), 0);
    // Only the inverters are refactored.
    auto& list = *fixture.manager->GetTransformationsPtr();
    list.front()->Refactor(0, nullptr);
    list.back()->Refactor(0, nullptr);
    QelVImage output;
    // The first inverter could run, but its result must not come out as the output: one failing
    // transform makes the whole Apply fail.
    EXPECT_EQ(fixture.manager->Apply(input, output, nullptr), -1);
    EXPECT_FALSE(output.isValid());
    // The last inverter was ready to run, so a null image here shows that the list stopped at the
    // blur and did not just skip it.
    EXPECT_EQ(list.back()->GetPreImage(), nullptr);
}
